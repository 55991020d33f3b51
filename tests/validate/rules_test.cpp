// The rules on small invoices: each valid fixture gives no finding, and each
// case changes one detail so that one rule fires, with its terms, place and
// values.
#include "invoices.h"

#include "validate/rules.h"
#include "validate/validate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace {

using validate::Finding;
using vtest::with;

validate::Report check(const std::string& xml) {
    dom::LoadError err;
    auto doc = dom::Document::loadMemory(xml, err);
    EXPECT_TRUE(doc) << err.message;
    if (!doc) return {};
    return validate::validateDocument(*doc);
}

std::vector<std::string> fired(const validate::Report& r) {
    std::vector<std::string> out;
    for (const Finding& f : r.findings)
        if (std::find(out.begin(), out.end(), f.rule()) == out.end()) out.push_back(f.rule());
    return out;
}

const Finding* find(const validate::Report& r, const std::string& rule) {
    for (const Finding& f : r.findings)
        if (f.rule() == rule) return &f;
    return nullptr;
}

std::string join(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += (s.empty() ? "" : " ") + x;
    return s;
}

struct Case {
    const char* name;
    const std::string* base;
    const char* from;
    const char* to;
    const char* rule; // the rule that fires
};

void expectOnly(const Case& c) {
    const std::string xml = with(*c.base, c.from, c.to);
    ASSERT_EQ(xml.find("«"), std::string::npos) << c.name;
    const validate::Report r = check(xml);
    ASSERT_TRUE(r.recognised) << c.name;
    const auto rules = fired(r);
    EXPECT_NE(std::find(rules.begin(), rules.end(), c.rule), rules.end())
        << c.name << ": " << c.rule << " did not fire; fired: " << join(rules);
    EXPECT_FALSE(r.valid()) << c.name;
}

} // namespace

TEST(Rules, TheFixturesAreValid) {
    for (const std::string* xml : {&vtest::kUbl, &vtest::kCii}) {
        const validate::Report r = check(*xml);
        EXPECT_TRUE(r.recognised);
        EXPECT_TRUE(r.valid()) << join(fired(r));
        EXPECT_EQ(r.errors(), 0);
    }
    EXPECT_TRUE(check(vtest::kUbl).syntax == terms::Syntax::UBL);
    EXPECT_TRUE(check(vtest::kCii).syntax == terms::Syntax::CII);
}

TEST(Rules, PresenceAndCardinality) {
    const std::string& u = vtest::kUbl;
    const std::string& c = vtest::kCii;
    const Case cases[] = {
        {"no XRechnung identifier", &u, "<cbc:CustomizationID>urn:cen.eu:en16931:2017</cbc:CustomizationID>",
         "", "BR-01"},
        {"no number", &u, "<cbc:ID>R-1</cbc:ID>", "", "BR-02"},
        {"CII date not in format 102", &c, "format=\"102\"", "format=\"610\"", "BR-03"},
        {"no seller name", &u, "<cbc:RegistrationName>Verkäufer GmbH</cbc:RegistrationName>", "", "BR-06"},
        {"empty seller address", &u,
         "<cac:PostalAddress><cbc:CityName>Köln</cbc:CityName><cac:Country><cbc:IdentificationCode>DE</"
         "cbc:IdentificationCode></cac:Country></cac:PostalAddress>",
         "<cac:PostalAddress/>", "BR-09"},
        {"CII buyer without country", &c,
         "<ram:Name>Leser</ram:Name><ram:PostalTradeAddress><ram:CountryID>DE</ram:CountryID></"
         "ram:PostalTradeAddress>",
         "<ram:Name>Leser</ram:Name>", "BR-11"},
        {"no amount due", &u, "<cbc:PayableAmount currencyID=\"EUR\">232.05</cbc:PayableAmount>", "",
         "BR-15"},
        {"line without name", &u, "<cbc:Name>Tisch</cbc:Name>", "", "BR-25"},
        {"negative net price", &c, "<ram:ChargeAmount>10.00</ram:ChargeAmount>",
         "<ram:ChargeAmount>-10.00</ram:ChargeAmount>", "BR-27"},
        {"allowance without reason", &u, "<cbc:AllowanceChargeReason>Rabatt</cbc:AllowanceChargeReason>", "",
         "BR-33"},
        {"charge without category", &u,
         "<cbc:Amount "
         "currencyID=\"EUR\">5.00</cbc:Amount><cac:TaxCategory><cbc:ID>S</cbc:ID><cbc:Percent>19</"
         "cbc:Percent><cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme></cac:TaxCategory>",
         "<cbc:Amount currencyID=\"EUR\">5.00</cbc:Amount>", "BR-37"},
        {"credit transfer without account", &u,
         "<cac:PayeeFinancialAccount><cbc:ID>DE02120300000000202051</cbc:ID></cac:PayeeFinancialAccount>", "",
         "BR-61"},
        {"two tax numbers of the seller", &u, "<cac:PartyLegalEntity><cbc:RegistrationName>Verkäufer",
         "<cac:PartyTaxScheme><cbc:CompanyID>DE1</cbc:CompanyID><cac:TaxScheme><cbc:ID>VAT</cbc:ID></"
         "cac:TaxScheme></cac:PartyTaxScheme><cac:PartyLegalEntity><cbc:RegistrationName>Verkäufer",
         "UBL-SR-12"},
        {"CII street name element", &c,
         "<ram:PostalTradeAddress><ram:CountryID>DE</ram:CountryID></ram:PostalTradeAddress>\n    "
         "<ram:SpecifiedTaxRegistration>",
         "<ram:PostalTradeAddress><ram:StreetName>Weg "
         "1</ram:StreetName><ram:CountryID>DE</ram:CountryID></ram:PostalTradeAddress>\n    "
         "<ram:SpecifiedTaxRegistration>",
         "CII-DT-088"},
        {"UBL two address lines", &u, "<cbc:CityName>Bonn</cbc:CityName>",
         "<cbc:CityName>Bonn</cbc:CityName><cac:AddressLine><cbc:Line>a</cbc:Line></"
         "cac:AddressLine><cac:AddressLine><cbc:Line>b</cbc:Line></cac:AddressLine>",
         "UBL-SR-51"},
        {"CII two payment means codes", &c, "<ram:SpecifiedTradePaymentTerms>",
         "<ram:SpecifiedTradeSettlementPaymentMeans><ram:TypeCode>10</ram:TypeCode></"
         "ram:SpecifiedTradeSettlementPaymentMeans>"
         "<ram:SpecifiedTradeSettlementPaymentMeans><ram:TypeCode>48</ram:TypeCode></"
         "ram:SpecifiedTradeSettlementPaymentMeans><ram:SpecifiedTradePaymentTerms>",
         "CII-SR-467"},
        {"CII amount with currency", &c,
         "<ram:LineTotalAmount>30.00</ram:LineTotalAmount>\n    <ram:TaxBasis",
         "<ram:LineTotalAmount currencyID=\"EUR\">30.00</ram:LineTotalAmount>\n    <ram:TaxBasis",
         "CII-DT-031"},
    };
    for (const Case& k : cases) expectOnly(k);
}

TEST(Rules, PeriodsAndVatSpecials) {
    const std::string& u = vtest::kUbl;
    const std::string& c = vtest::kCii;
    const Case cases[] = {
        {"period ends before it starts", &u, "<cac:AccountingSupplierParty>",
         "<cac:InvoicePeriod><cbc:StartDate>2024-05-02</cbc:StartDate><cbc:EndDate>2024-05-01</cbc:EndDate></"
         "cac:InvoicePeriod><cac:AccountingSupplierParty>",
         "BR-29"},
        {"empty period", &u, "<cac:AccountingSupplierParty>",
         "<cac:InvoicePeriod/><cac:AccountingSupplierParty>", "BR-CO-19"},
        {"line period without dates", &c, "<ram:SpecifiedTradeSettlementLineMonetarySummation>",
         "<ram:BillingSpecifiedPeriod/><ram:SpecifiedTradeSettlementLineMonetarySummation>", "BR-CO-20"},
        {"tax point date and its code", &u, "<cbc:DocumentCurrencyCode>",
         "<cbc:TaxPointDate>2024-05-01</cbc:TaxPointDate><cac:InvoicePeriod><cbc:DescriptionCode>35</"
         "cbc:DescriptionCode></cac:InvoicePeriod><cbc:DocumentCurrencyCode>",
         "BR-CO-03"},
        {"split payment outside Italy", &u, "<cac:ClassifiedTaxCategory><cbc:ID>S",
         "<cac:ClassifiedTaxCategory><cbc:ID>B", "BR-B-01"},
        {"split payment beside standard rate", &u, "<cac:ClassifiedTaxCategory><cbc:ID>S",
         "<cac:ClassifiedTaxCategory><cbc:ID>B", "BR-B-02"},
        {"not subject beside another breakdown", &u, "</cac:TaxTotal>",
         "<cac:TaxSubtotal><cbc:TaxableAmount currencyID=\"EUR\">0</cbc:TaxableAmount><cbc:TaxAmount "
         "currencyID=\"EUR\">0</cbc:TaxAmount><cac:TaxCategory><cbc:ID>O</cbc:ID><cac:TaxScheme><cbc:ID>VAT</"
         "cbc:ID></cac:TaxScheme></cac:TaxCategory></cac:TaxSubtotal></cac:TaxTotal>",
         "BR-O-11"},
        {"intra-community supply without delivery", &c,
         "<ram:CategoryCode>S</ram:CategoryCode><ram:RateApplicablePercent>7</ram:RateApplicablePercent></"
         "ram:ApplicableTradeTax>\n   <ram:SpecifiedTradePaymentTerms>",
         "<ram:CategoryCode>K</ram:CategoryCode><ram:RateApplicablePercent>0</ram:RateApplicablePercent></"
         "ram:ApplicableTradeTax>\n   <ram:SpecifiedTradePaymentTerms>",
         "BR-IC-11"},
        {"VAT identifier without country", &c, "schemeID=\"VA\">DE987654321", "schemeID=\"VA\">987654321",
         "BR-CO-09"},
    };
    for (const Case& k : cases) expectOnly(k);
}

TEST(Rules, SumsWithTheirValues) {
    const std::string& u = vtest::kUbl;
    const std::string& c = vtest::kCii;
    const Case cases[] = {
        {"line total", &u, "<cbc:LineExtensionAmount currencyID=\"EUR\">200.00",
         "<cbc:LineExtensionAmount currencyID=\"EUR\">200.01", "BR-CO-10"},
        {"allowance total", &u, "<cbc:AllowanceTotalAmount currencyID=\"EUR\">10.00",
         "<cbc:AllowanceTotalAmount currencyID=\"EUR\">11.00", "BR-CO-11"},
        {"charge total missing", &u, "<cbc:ChargeTotalAmount currencyID=\"EUR\">5.00</cbc:ChargeTotalAmount>",
         "", "BR-CO-12"},
        {"net total", &u, "<cbc:TaxExclusiveAmount currencyID=\"EUR\">195.00",
         "<cbc:TaxExclusiveAmount currencyID=\"EUR\">196.00", "BR-CO-13"},
        {"tax total", &u, "<cbc:TaxAmount currencyID=\"EUR\">37.05</cbc:TaxAmount>\n  <cac:TaxSubtotal>",
         "<cbc:TaxAmount currencyID=\"EUR\">37.06</cbc:TaxAmount>\n  <cac:TaxSubtotal>", "BR-CO-14"},
        {"gross total", &c, "<ram:GrandTotalAmount>32.10", "<ram:GrandTotalAmount>32.11", "BR-CO-15"},
        {"amount due", &c, "<ram:DuePayableAmount>32.10", "<ram:DuePayableAmount>32.00", "BR-CO-16"},
        {"tax of a breakdown", &c, "<ram:CalculatedAmount>2.10", "<ram:CalculatedAmount>3.20", "BR-CO-17"},
        {"three decimals", &c, "<ram:BasisAmount>30.00</ram:BasisAmount>",
         "<ram:BasisAmount>30.000</ram:BasisAmount>", "BR-DEC-19"},
    };
    for (const Case& k : cases) expectOnly(k);

    // The computed and the stated value go with the finding.
    const validate::Report r = check(with(u, "<cbc:LineExtensionAmount currencyID=\"EUR\">200.00",
                                          "<cbc:LineExtensionAmount currencyID=\"EUR\">201"));
    const Finding* f = find(r, "BR-CO-10");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->expected, "200.00");
    EXPECT_EQ(f->found, "201");
    EXPECT_EQ(f->path, "cac:LegalMonetaryTotal/cbc:LineExtensionAmount");
    EXPECT_EQ(f->terms(), (std::vector<std::string>{"BT-106", "BT-131"}));
    EXPECT_EQ(f->text(), "Die Summe der Nettobeträge aller Positionen (BT-106) muss gleich der Summe der "
                         "Nettobeträge der Positionen (BT-131) sein.");
    EXPECT_EQ(f->severity, Finding::Severity::Fatal);
}

// A name in the form its sentence needs, the id still listed once.
TEST(Rules, TextsNameTermsInTheFormOfTheirSentence) {
    std::vector<std::string> ids;
    EXPECT_EQ(validate::detail::expand("Der {BT-115|fällige Betrag} muss gleich dem {BT-112} abzüglich des "
                                       "{BT-113|bereits gezahlten Betrags} sein, {BT-115}.",
                                       &ids),
              "Der fällige Betrag (BT-115) muss gleich dem Gesamtbetrag einschließlich Umsatzsteuer (BT-112) "
              "abzüglich des bereits gezahlten Betrags (BT-113) sein, Fälliger Betrag (BT-115).");
    EXPECT_EQ(ids, (std::vector<std::string>{"BT-115", "BT-112", "BT-113"}));
}

// Numbers in German form with their written decimals, zeros beyond the second
// dropped; identifiers, codes and texts as written.
TEST(Rules, ValuesOfAFindingAsWritten) {
    const struct {
        bool numeric;
        const char *expected, *found, *text;
    } cases[] = {
        {true, "1234.50", "1234.5", "angegeben 1.234,5, berechnet 1.234,50"},
        {true, "2000.00", "321.40", "angegeben 321,40, berechnet 2.000,00"},
        {true, "", "1.000000", "angegeben 1,00"},
        {true, "0", "", "berechnet 0"},
        {true, "-3.00", "abc", "angegeben abc, berechnet -3,00"},
        {false, "", "4123456001035", "angegeben 4123456001035"},
        {false, "130", "0088", "angegeben 0088, berechnet 130"},
        {false, "", "PA", "angegeben PA"},
        {false, "", "", ""},
    };
    for (const auto& c : cases) {
        Finding f;
        f.numeric = c.numeric;
        f.expected = c.expected;
        f.found = c.found;
        EXPECT_EQ(validate::valueText(f), c.text) << c.expected << " / " << c.found;
    }
    // a finding about the decimals shows them all (at most 40)
    Finding places;
    places.numeric = places.allDecimals = true;
    places.found = "10.000";
    EXPECT_EQ(validate::valueText(places), "angegeben 10,000");
    places.found = "298.94" + std::string(3000000, '0');
    EXPECT_EQ(validate::valueText(places), "angegeben 298,94" + std::string(38, '0') + "…");
    // from the rules: a sum is a number, a value beyond the terms (a GTIN) a text
    const validate::Report r =
        check(with(with(vtest::kUbl, "<cbc:PayableAmount currencyID=\"EUR\">",
                        "<cbc:PayableAmount currencyID=\"EUR\">1"),
                   "<cbc:ID>R-1</cbc:ID>", "<cbc:ID>R-1</cbc:ID><cbc:UUID>4123456001035</cbc:UUID>"));
    const Finding* sum = find(r, "BR-CO-16");
    ASSERT_NE(sum, nullptr);
    EXPECT_TRUE(sum->numeric);
    EXPECT_EQ(validate::valueText(*sum), "angegeben 1.232,05, berechnet 232,05");
    bool gtin = false;
    for (const Finding& f : r.findings)
        if (f.found == "4123456001035") {
            gtin = true;
            EXPECT_EQ(validate::valueText(f), "angegeben 4123456001035") << f.rule();
        }
    EXPECT_TRUE(gtin);
}

namespace {

// The CII fixture with `n` more lines of `amount` each (nothing else in them).
std::string withLines(int n, const std::string& amount, const std::string& lineTotal) {
    std::string lines;
    for (int i = 0; i < n; ++i)
        lines += "<ram:IncludedSupplyChainTradeLineItem><ram:SpecifiedLineTradeSettlement><ram:"
                 "SpecifiedTradeSettlementLineMonetarySummation><ram:LineTotalAmount>" +
                 amount +
                 "</ram:LineTotalAmount></ram:SpecifiedTradeSettlementLineMonetarySummation></"
                 "ram:SpecifiedLineTradeSettlement></ram:IncludedSupplyChainTradeLineItem>";
    const std::string more = with(vtest::kCii, "<ram:ApplicableHeaderTradeAgreement>",
                                  lines + "<ram:ApplicableHeaderTradeAgreement>");
    return with(more, "<ram:LineTotalAmount>30.00</ram:LineTotalAmount>\n    <ram:TaxBasis",
                "<ram:LineTotalAmount>" + lineTotal + "</ram:LineTotalAmount>\n    <ram:TaxBasis");
}

bool fires(const std::string& xml, const std::string& rule) {
    const auto r = fired(check(xml));
    return std::find(r.begin(), r.end(), rule) != r.end();
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

} // namespace

TEST(Rules, SumsRoundHalfUpAndAllowOneUnitOfTolerance) {
    // 30.00 + 5 × 0.001 = 30.005, rounded half up 30.01
    EXPECT_FALSE(fires(withLines(5, "0.001", "30.01"), "BR-CO-10"));
    EXPECT_TRUE(fires(withLines(5, "0.001", "30.00"), "BR-CO-10"));
    // many lines add up exactly: 30.00 + 2000 × 0.1 = 230
    EXPECT_FALSE(fires(withLines(2000, "0.1", "230.00"), "BR-CO-10"));
    EXPECT_TRUE(fires(withLines(2000, "0.1", "229.99"), "BR-CO-10"));
    // tax within 1 of the computed value is accepted, beyond not
    const std::string near = with(vtest::kCii, "<ram:CalculatedAmount>2.10", "<ram:CalculatedAmount>3.09");
    EXPECT_FALSE(fires(near, "BR-CO-17"));
    EXPECT_FALSE(fires(near, "BR-S-09"));
    const std::string far = with(vtest::kCii, "<ram:CalculatedAmount>2.10", "<ram:CalculatedAmount>3.11");
    EXPECT_TRUE(fires(far, "BR-CO-17"));
    EXPECT_TRUE(fires(far, "BR-S-09"));
    // negative amounts (goods returned): all sums hold with their signs
    std::string negative = replaceAll(vtest::kCii, ">30.00<", ">-30.00<");
    negative = replaceAll(negative, ">32.10<", ">-32.10<");
    negative = replaceAll(negative, ">2.10<", ">-2.10<");
    negative = with(negative, "unitCode=\"H87\">3", "unitCode=\"H87\">-3");
    EXPECT_EQ(join(fired(check(negative))), "");
    EXPECT_TRUE(
        fires(with(negative, ">-2.10</ram:CalculatedAmount>", ">2.10</ram:CalculatedAmount>"), "BR-CO-14"));
}

// A large invoice is checked on several cores: its findings are the same on
// every run, in the table's order (errors first), and a rule's findings in
// the order of the lines.
TEST(Rules, LargeInvoiceFindingsInTableAndLineOrder) {
    const int n = 1500;
    const std::string xml = withLines(n, "0.1", "180.00");
    const validate::Report a = check(xml);
    const validate::Report b = check(xml);
    ASSERT_EQ(a.findings.size(), b.findings.size());
    for (size_t i = 0; i < a.findings.size(); ++i) {
        EXPECT_EQ(a.findings[i].rule(), b.findings[i].rule()) << i;
        EXPECT_EQ(a.findings[i].path, b.findings[i].path) << i;
    }
    const std::vector<std::string> ids = validate::ruleIds();
    auto place = [&](const std::string& id) { return std::find(ids.begin(), ids.end(), id) - ids.begin(); };
    for (size_t i = 1; i < a.findings.size(); ++i) {
        const Finding &f = a.findings[i - 1], &g = a.findings[i];
        EXPECT_LE(int(f.severity), int(g.severity)) << i;
        if (f.severity == g.severity) {
            EXPECT_LE(place(f.rule()), place(g.rule())) << f.rule() << " before " << g.rule();
        }
    }
    // each added line (after the fixture's own) lacks its identifier: one
    // finding per line, line by line
    std::vector<std::string> paths;
    for (const Finding& f : a.findings)
        if (f.rule() == "BR-21") paths.push_back(f.path.str());
    ASSERT_EQ(paths.size(), size_t(n));
    for (int k = 0; k < n; ++k)
        EXPECT_EQ(paths[size_t(k)], "rsm:SupplyChainTradeTransaction/ram:IncludedSupplyChainTradeLineItem[" +
                                        std::to_string(k + 2) + "]")
            << k;
}

// A rule's hits keep of their place only what differs from the place before
// (a line's number); read in order, each gives its whole place back, also
// after a hit the rule pushed itself, for equal, empty and very long places.
TEST(Rules, HitsGiveTheirWholePlaceBackInOrder) {
    const validate::detail::Doc d;
    validate::detail::Check c(d);
    const std::string longPlace(70000, 'a');
    std::string otherLong = longPlace;
    otherLong[69000] = 'b'; // beyond the longest prefix kept as a number
    const std::vector<std::string> places = {"cac:InvoiceLine[9]/cbc:ID",
                                             "cac:InvoiceLine[10]/cbc:ID",
                                             "cac:InvoiceLine[10]/cbc:ID",
                                             "",
                                             "cac:InvoiceLine[11]/cbc:ID",
                                             "pushed by the rule",
                                             "cac:InvoiceLine[12]/cbc:ID",
                                             "cac:InvoiceLine[13]/cbc:ID",
                                             longPlace,
                                             otherLong,
                                             "cac:InvoiceLine[13]/cbc:ID"};
    for (const std::string& p : places) {
        if (p == "pushed by the rule") {
            c.hits.push_back({p, {}, "x"});
        } else {
            c.failNumbers(p, "1.00", "2.00");
        }
    }
    ASSERT_EQ(c.hits.size(), places.size());
    std::string place;
    for (size_t i = 0; i < places.size(); ++i) {
        c.hits[i].placeAfter(place);
        EXPECT_EQ(place, places[i]) << i;
        EXPECT_EQ(c.hits[i].found.view(), places[i] == "pushed by the rule" ? "x" : "2.00") << i;
    }
    // the places of consecutive lines keep no more than the line's number
    EXPECT_EQ(c.hits[1].path.view(), "10");
    EXPECT_EQ(c.hits[7].path.view(), "3");
}

// A UBL root with many lines beside its header: header elements, lines and
// their places are found as in a small invoice.
TEST(Rules, ManyLinesBesideTheHeader) {
    std::string lines;
    for (int i = 3; i <= 102; ++i)
        lines += "<cac:InvoiceLine><cbc:ID>" + std::to_string(i) +
                 "</cbc:ID><cbc:InvoicedQuantity "
                 "unitCode=\"C62\">1</cbc:InvoicedQuantity><cbc:LineExtensionAmount "
                 "currencyID=\"EUR\">0.00</cbc:LineExtensionAmount><cac:Item><cbc:Name>Muster</cbc:Name><cac:"
                 "ClassifiedTaxCategory><cbc:ID>S</cbc:ID><cbc:Percent>19</"
                 "cbc:Percent><cac:TaxScheme><cbc:ID>VAT</"
                 "cbc:ID></cac:TaxScheme></cac:ClassifiedTaxCategory></cac:Item><cac:Price><cbc:PriceAmount "
                 "currencyID=\"EUR\">0.00</cbc:PriceAmount></cac:Price></cac:InvoiceLine>";
    const std::string many = with(vtest::kUbl, "</Invoice>", lines + "</Invoice>");
    EXPECT_EQ(join(fired(check(many))), "");
    // a header element twice, the second after the lines
    const std::string period =
        "<cac:InvoicePeriod><cbc:StartDate>2024-05-01</cbc:StartDate></cac:InvoicePeriod>";
    const validate::Report twice = check(with(with(many, "<cac:PaymentMeans>", period + "<cac:PaymentMeans>"),
                                              "</Invoice>", period + "</Invoice>"));
    ASSERT_TRUE(find(twice, "UBL-SR-08"));
    EXPECT_EQ(find(twice, "UBL-SR-08")->found, "2");
    // the last line counts in the sum, and its place is its own
    const std::string changed = [&] {
        std::string s = many;
        const size_t at = s.rfind("<cbc:Name>Muster</cbc:Name>");
        s.replace(at, std::string("<cbc:Name>Muster</cbc:Name>").size(), "");
        const size_t amount = s.rfind(">0.00</cbc:LineExtensionAmount>");
        s.replace(amount, 5, ">0.01");
        return s;
    }();
    const validate::Report r = check(changed);
    ASSERT_TRUE(find(r, "BR-CO-10"));
    EXPECT_EQ(find(r, "BR-CO-10")->expected, "200.01");
    ASSERT_TRUE(find(r, "BR-25"));
    EXPECT_EQ(find(r, "BR-25")->path, "cac:InvoiceLine[102]");
}

// The VAT categories: one table, a valid and an invalid case per category.
TEST(Rules, VatCategoriesAsOneFamily) {
    const struct {
        const char* category;
        const char* rate;   // of line and breakdown
        const char* tax;    // of the breakdown
        const char* reason; // exemption reason text in the breakdown, "" none
        const char* family; // rule prefix
    } families[] = {
        {"S", "7", "2.10", "", "BR-S"},        {"Z", "0", "0.00", "", "BR-Z"},
        {"E", "0", "0.00", "Befreit", "BR-E"}, {"G", "0", "0.00", "Ausfuhr", "BR-G"},
        {"L", "7", "2.10", "", "BR-AF"},       {"M", "7", "2.10", "", "BR-AG"},
    };
    for (const auto& f : families) {
        std::string xml = vtest::kCii;
        const std::string cat = std::string("<ram:CategoryCode>") + f.category + "</ram:CategoryCode>";
        const std::string rate =
            std::string("<ram:RateApplicablePercent>") + f.rate + "</ram:RateApplicablePercent>";
        for (int i = 0; i < 2; ++i) {
            xml = with(xml,
                       "<ram:CategoryCode>S</ram:CategoryCode><ram:RateApplicablePercent>7</"
                       "ram:RateApplicablePercent>",
                       cat + rate + "<!---->");
        }
        xml = with(xml, "<ram:CalculatedAmount>2.10", std::string("<ram:CalculatedAmount>") + f.tax);
        const std::string total = std::string("<ram:TaxTotalAmount currencyID=\"EUR\">") + f.tax;
        xml = with(xml, "<ram:TaxTotalAmount currencyID=\"EUR\">2.10", total);
        const bool zero = std::string(f.tax) == "0.00";
        if (zero) {
            xml = with(xml, "<ram:GrandTotalAmount>32.10", "<ram:GrandTotalAmount>30.00");
            xml = with(xml, "<ram:DuePayableAmount>32.10", "<ram:DuePayableAmount>30.00");
        }
        if (*f.reason)
            xml = with(xml, "<ram:BasisAmount>30.00</ram:BasisAmount>",
                       std::string("<ram:ExemptionReason>") + f.reason +
                           "</ram:ExemptionReason><ram:BasisAmount>30.00</ram:BasisAmount>");
        const validate::Report ok = check(xml);
        EXPECT_TRUE(ok.valid()) << f.category << ": " << join(fired(ok));

        // -08: the breakdown's base is not the lines' sum (the CII statements of
        // IGIC and IPSI read the settlement's amounts, not the breakdown's, and never fail)
        const auto base = fired(check(with(xml, "<ram:BasisAmount>30.00", "<ram:BasisAmount>40.00")));
        const bool checked = std::string(f.category) != "L" && std::string(f.category) != "M";
        EXPECT_EQ(std::find(base.begin(), base.end(), std::string(f.family) + "-08") != base.end(), checked)
            << f.category;
        // -10: an exemption reason where none may be, or none where one must be
        const std::string flipped =
            *f.reason
                ? with(xml, std::string("<ram:ExemptionReason>") + f.reason + "</ram:ExemptionReason>", "")
                : with(
                      xml, "<ram:BasisAmount>30.00</ram:BasisAmount>",
                      "<ram:ExemptionReason>x</ram:ExemptionReason><ram:BasisAmount>30.00</ram:BasisAmount>");
        const auto reason = fired(check(flipped));
        EXPECT_NE(std::find(reason.begin(), reason.end(), std::string(f.family) + "-10"), reason.end())
            << f.category;
        // -02: the seller's VAT identifier is missing
        const auto ids =
            fired(check(with(xml,
                             "<ram:SpecifiedTaxRegistration><ram:ID "
                             "schemeID=\"VA\">DE987654321</ram:ID></ram:SpecifiedTaxRegistration>",
                             "")));
        EXPECT_NE(std::find(ids.begin(), ids.end(), std::string(f.family) + "-02"), ids.end()) << f.category;
    }
}

TEST(Rules, CodeLists) {
    const std::string& u = vtest::kUbl;
    const Case cases[] = {
        {"currency", &u, "<cbc:DocumentCurrencyCode>EUR", "<cbc:DocumentCurrencyCode>EUX", "BR-CL-04"},
        {"country", &u,
         "<cbc:IdentificationCode>DE</cbc:IdentificationCode></cac:Country></cac:PostalAddress></"
         "cac:PartyTaxScheme>",
         "x", "BR-CL-14"},
        {"unit", &u, "unitCode=\"C62\"", "unitCode=\"PA\"", "BR-CL-23"},
        {"payment means", &u, "<cbc:PaymentMeansCode>58", "<cbc:PaymentMeansCode>99x", "BR-CL-16"},
        {"invoice type of a credit note", &u, "<cbc:InvoiceTypeCode>380", "<cbc:InvoiceTypeCode>381",
         "BR-CL-01"},
        {"VAT category", &u, "<cac:ClassifiedTaxCategory><cbc:ID>S", "<cac:ClassifiedTaxCategory><cbc:ID>Q",
         "BR-CL-18"},
    };
    for (const Case& k : cases) {
        if (std::string(k.name) == "country") continue;
        expectOnly(k);
    }
    const validate::Report r = check(with(u, "<cbc:IdentificationCode>DE</cbc:IdentificationCode>",
                                          "<cbc:IdentificationCode>XX</cbc:IdentificationCode>"));
    const Finding* f = find(r, "BR-CL-14");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->found, "XX");
    EXPECT_EQ(f->path,
              "cac:AccountingSupplierParty/cac:Party/cac:PostalAddress/cac:Country/cbc:IdentificationCode");
}

TEST(Rules, WarningsComeAfterErrorsAndKeepTheVerdict) {
    // an unused attribute is a warning only
    const validate::Report w =
        check(with(vtest::kUbl, "<cbc:ID>R-1</cbc:ID>", "<cbc:ID schemeName=\"x\">R-1</cbc:ID>"));
    EXPECT_TRUE(w.valid());
    EXPECT_EQ(w.warnings(), 1);
    ASSERT_NE(find(w, "UBL-DT-08"), nullptr);
    EXPECT_EQ(find(w, "UBL-DT-08")->severity, Finding::Severity::Warning);
    EXPECT_STREQ(validate::severityName(Finding::Severity::Warning), "Warnung");
    EXPECT_EQ(validate::verdictText(w), "Gültige E-Rechnung nach EN 16931 (1 Warnung)");
    EXPECT_EQ(validate::verdictText(check(with(vtest::kUbl, "<cbc:ID>R-1</cbc:ID>", ""))),
              "Ungültige E-Rechnung nach EN 16931: 1 Fehler, 0 Warnungen");

    // an element the standard does not use: a warning of its rule, with its place and value
    const validate::Report extra =
        check(with(vtest::kUbl, "<cbc:ID>R-1</cbc:ID>", "<cbc:ID>R-1</cbc:ID><cbc:UUID>u-1</cbc:UUID>"));
    EXPECT_TRUE(extra.valid());
    ASSERT_NE(find(extra, "UBL-CR-005"), nullptr);
    EXPECT_EQ(find(extra, "UBL-CR-005")->path, "cbc:UUID");
    EXPECT_EQ(find(extra, "UBL-CR-005")->found, "u-1");

    const validate::Report both =
        check(with(with(vtest::kUbl, "<cbc:ID>R-1</cbc:ID>", "<cbc:ID schemeName=\"x\"></cbc:ID>"),
                   "<cbc:DocumentCurrencyCode>EUR", "<cbc:DocumentCurrencyCode>EUX"));
    ASSERT_GE(both.findings.size(), 2u);
    EXPECT_EQ(both.findings.front().severity, Finding::Severity::Fatal);
    EXPECT_EQ(both.findings.back().severity, Finding::Severity::Warning);
    // the same document gives the same findings in the same order
    const validate::Report again =
        check(with(with(vtest::kUbl, "<cbc:ID>R-1</cbc:ID>", "<cbc:ID schemeName=\"x\"></cbc:ID>"),
                   "<cbc:DocumentCurrencyCode>EUR", "<cbc:DocumentCurrencyCode>EUX"));
    EXPECT_EQ(fired(both), fired(again));
}

TEST(Rules, OtherDocumentsAndCancelling) {
    const validate::Report none = check("<a/>");
    EXPECT_FALSE(none.recognised);
    EXPECT_FALSE(none.valid());
    EXPECT_TRUE(none.findings.empty());

    const validate::Report credit = check(with(
        with(with(vtest::kUbl, "<Invoice xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\"",
                  "<CreditNote xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2\""),
             "</Invoice>", "</CreditNote>"),
        "<cbc:InvoiceTypeCode>380</cbc:InvoiceTypeCode>",
        "<cbc:CreditNoteTypeCode>381</cbc:CreditNoteTypeCode>"));
    EXPECT_TRUE(credit.creditNote);
    EXPECT_TRUE(credit.recognised);

    dom::LoadError err;
    auto doc = dom::Document::loadMemory(vtest::kUbl, err);
    ASSERT_TRUE(doc);
    std::atomic<bool> stop{true};
    const validate::Report cancelled = validate::validateDocument(*doc, &stop);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_FALSE(cancelled.valid());
    EXPECT_FALSE(validate::ruleIds().empty());
}
