// The VAT category rules decide as the official statements of each syntax
// do, not as a reading of the rules' prose would. Each case changes the
// small fixtures where the two part (which elements a statement counts,
// the VAT scheme asked or not, a code as written or trimmed, presence
// against value, exact decimals against doubles, a context that makes a
// rule silent) and names every rule of the families that fires, as the
// official artefacts decide on the same file.
#include "invoices.h"

#include "validate/validate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using vtest::with;

struct Edit {
    std::string from, to;
    bool all = false; // every occurrence
};

std::string apply(std::string xml, const std::vector<Edit>& edits) {
    for (const Edit& e : edits) {
        if (!e.all) {
            xml = with(xml, e.from, e.to);
            continue;
        }
        if (xml.find(e.from) == std::string::npos) return "«" + e.from + "» fehlt";
        for (size_t at = xml.find(e.from); at != std::string::npos; at = xml.find(e.from, at + e.to.size()))
            xml.replace(at, e.from.size(), e.to);
    }
    return xml;
}

// The rules of the VAT families that fire, in order, once each.
std::string vatRulesFired(const std::string& xml) {
    dom::LoadError err;
    auto doc = dom::Document::loadMemory(xml, err);
    if (!doc) return "(" + err.message + ")";
    static const char* const families[] = {"BR-S-", "BR-Z-", "BR-E-",  "BR-AE-", "BR-IC-",
                                           "BR-G-", "BR-O-", "BR-AF-", "BR-AG-", "BR-B-"};
    std::set<std::string> ids;
    for (const validate::Finding& f : validate::validateDocument(*doc).findings)
        for (const char* fam : families)
            if (f.rule().rfind(fam, 0) == 0) ids.insert(f.rule());
    std::string out;
    for (const std::string& id : ids) out += (out.empty() ? "" : " ") + id;
    return out;
}

// UBL pieces: a breakdown's category (the last of the fixture's), a line's
// category, a subtotal, an allowance or charge of a line.
std::string ublCategory(const std::string& tag, const std::string& code, const char* percent,
                        const std::string& scheme = "VAT", const std::string& extra = "") {
    std::string s = "<cac:" + tag + "><cbc:ID>" + code + "</cbc:ID>";
    if (percent) s += std::string("<cbc:Percent>") + percent + "</cbc:Percent>";
    return s + extra + "<cac:TaxScheme><cbc:ID>" + scheme + "</cbc:ID></cac:TaxScheme></cac:" + tag + ">";
}
const std::string kBreakdown = ublCategory("TaxCategory", "S", "19") + "</cac:TaxSubtotal>";
Edit breakdownTo(const std::string& code, const char* percent = "19", const std::string& extra = "",
                 const std::string& scheme = "VAT") {
    return {kBreakdown, ublCategory("TaxCategory", code, percent, scheme, extra) + "</cac:TaxSubtotal>"};
}
Edit lineTo(int n, const std::string& code, const char* percent = "19", const std::string& scheme = "VAT") {
    const std::string name = n == 1 ? "<cbc:Name>Stuhl</cbc:Name>" : "<cbc:Name>Tisch</cbc:Name>";
    return {name + ublCategory("ClassifiedTaxCategory", "S", "19"),
            name + ublCategory("ClassifiedTaxCategory", code, percent, scheme)};
}
Edit addSubtotal(const std::string& code, const std::string& base, const std::string& tax,
                 const char* percent, const std::string& extra = "") {
    return {"</cac:TaxTotal>", "<cac:TaxSubtotal><cbc:TaxableAmount currencyID=\"EUR\">" + base +
                                   "</cbc:TaxableAmount><cbc:TaxAmount currencyID=\"EUR\">" + tax +
                                   "</cbc:TaxAmount>" +
                                   ublCategory("TaxCategory", code, percent, "VAT", extra) +
                                   "</cac:TaxSubtotal></cac:TaxTotal>"};
}
Edit taxableTo(const std::string& amount) {
    return {"<cbc:TaxableAmount currencyID=\"EUR\">195.00",
            "<cbc:TaxableAmount currencyID=\"EUR\">" + amount};
}
const std::string kLine2Amount =
    "<cbc:LineExtensionAmount currencyID=\"EUR\">50.00</cbc:LineExtensionAmount>\n  <cac:Item>";
Edit lineAllowance(const std::string& code, const char* indicator = "false") {
    return {kLine2Amount, "<cbc:LineExtensionAmount currencyID=\"EUR\">50.00</cbc:LineExtensionAmount><cac:"
                          "AllowanceCharge><cbc:ChargeIndicator>" +
                              std::string(indicator) +
                              "</cbc:ChargeIndicator><cbc:AllowanceChargeReason>x</"
                              "cbc:AllowanceChargeReason><cbc:Amount currencyID=\"EUR\">0</cbc:Amount>" +
                              ublCategory("TaxCategory", code, "0") + "</cac:AllowanceCharge>\n  <cac:Item>"};
}
const Edit kNoSellerVatId = {
    "<cac:PartyTaxScheme><cbc:CompanyID>DE123456789</cbc:CompanyID><cac:TaxScheme><cbc:"
    "ID>VAT</cbc:ID></cac:TaxScheme></cac:PartyTaxScheme>",
    ""};
const Edit kItalianAddresses = {">DE</cbc:IdentificationCode></cac:Country>",
                                ">IT</cbc:IdentificationCode></cac:Country>", true};
const std::string kCharge =
    "<cbc:ChargeIndicator>true</cbc:ChargeIndicator><cbc:AllowanceChargeReason>Fracht</"
    "cbc:AllowanceChargeReason><cbc:Amount currencyID=\"EUR\">5.00</cbc:Amount>";

// The fixture as a credit note.
std::string creditNote(std::string xml) {
    const std::vector<Edit> edits = {
        {"xsd:Invoice-2", "xsd:CreditNote-2"},
        {"<Invoice ", "<CreditNote "},
        {"</Invoice>", "</CreditNote>"},
        {"<cbc:DueDate>2024-06-01</cbc:DueDate>\n", ""},
        {"<cbc:InvoiceTypeCode>380</cbc:InvoiceTypeCode>",
         "<cbc:CreditNoteTypeCode>381</cbc:CreditNoteTypeCode>"},
        {"cac:InvoiceLine>", "cac:CreditNoteLine>", true},
        {"cbc:InvoicedQuantity", "cbc:CreditedQuantity", true},
    };
    return apply(std::move(xml), edits);
}

// CII pieces: the line's tax, the header's tax (breakdown).
std::string ciiLineTax(const std::string& code = "S", const char* rate = "7",
                       const std::string& type = "VAT") {
    std::string s = "<ram:ApplicableTradeTax><ram:TypeCode>" + type + "</ram:TypeCode><ram:CategoryCode>" +
                    code + "</ram:CategoryCode>";
    if (rate) s += std::string("<ram:RateApplicablePercent>") + rate + "</ram:RateApplicablePercent>";
    return s + "</ram:ApplicableTradeTax>";
}
std::string ciiHeaderTax(const std::string& code = "S", const char* rate = "7",
                         const std::string& tax = "2.10", const std::string& basis = "30.00",
                         const std::string& type = "VAT", const std::string& reason = "") {
    std::string s = "<ram:ApplicableTradeTax><ram:CalculatedAmount>" + tax +
                    "</ram:CalculatedAmount><ram:TypeCode>" + type + "</ram:TypeCode>" + reason +
                    "<ram:BasisAmount>" + basis + "</ram:BasisAmount><ram:CategoryCode>" + code +
                    "</ram:CategoryCode>";
    if (rate) s += std::string("<ram:RateApplicablePercent>") + rate + "</ram:RateApplicablePercent>";
    return s + "</ram:ApplicableTradeTax>";
}
const std::string kReason = "<ram:ExemptionReason>frei</ram:ExemptionReason>";
Edit lineTaxTo(const std::string& to) {
    return {ciiLineTax(), to};
}
Edit headerTaxTo(const std::string& to) {
    return {ciiHeaderTax(), to};
}
std::string ciiAllowance(const char* indicator, const std::string& code, const std::string& amount = "0") {
    return "<ram:SpecifiedTradeAllowanceCharge><ram:ChargeIndicator><udt:Indicator>" +
           std::string(indicator) + "</udt:Indicator></ram:ChargeIndicator><ram:ActualAmount>" + amount +
           "</ram:ActualAmount><ram:Reason>x</ram:Reason><ram:CategoryTradeTax><ram:TypeCode>VAT</"
           "ram:TypeCode><ram:CategoryCode>" +
           code + "</ram:CategoryCode><ram:RateApplicablePercent>" + (code == "S" ? "7" : "0") +
           "</ram:RateApplicablePercent></ram:CategoryTradeTax></ram:SpecifiedTradeAllowanceCharge>";
}
const Edit kSellerTaxNumberOnly = {"schemeID=\"VA\">DE987654321", "schemeID=\"FC\">DE987654321"};
std::string secondCiiLine(const std::string& tax) {
    return "<ram:IncludedSupplyChainTradeLineItem><ram:AssociatedDocumentLineDocument><ram:LineID>2</"
           "ram:LineID></"
           "ram:AssociatedDocumentLineDocument><ram:SpecifiedTradeProduct><ram:Name>Heft</ram:Name></"
           "ram:SpecifiedTradeProduct><ram:SpecifiedLineTradeAgreement><ram:NetPriceProductTradePrice><ram:"
           "ChargeAmount>0</ram:ChargeAmount></ram:NetPriceProductTradePrice></"
           "ram:SpecifiedLineTradeAgreement><ram:SpecifiedLineTradeDelivery><ram:BilledQuantity "
           "unitCode=\"H87\">1</ram:BilledQuantity></ram:SpecifiedLineTradeDelivery><ram:"
           "SpecifiedLineTradeSettlement>" +
           tax +
           "<ram:SpecifiedTradeSettlementLineMonetarySummation><ram:LineTotalAmount>0</ram:LineTotalAmount></"
           "ram:SpecifiedTradeSettlementLineMonetarySummation></ram:SpecifiedLineTradeSettlement></"
           "ram:IncludedSupplyChainTradeLineItem><ram:ApplicableHeaderTradeAgreement>";
}

struct Case {
    const char* name;
    bool ubl;
    std::vector<Edit> edits;
    const char* fires; // every rule of the families that fires
    bool credit = false;
};

void expectCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        std::string xml = apply(c.ubl ? vtest::kUbl : vtest::kCii, c.edits);
        if (c.credit) xml = creditNote(xml);
        ASSERT_EQ(xml.find("«"), std::string::npos) << c.name;
        EXPECT_EQ(vatRulesFired(xml), c.fires) << c.name;
    }
}

} // namespace

// Which category elements a UBL statement counts: the breakdown's, those of
// lines, allowances and charges at any level, with the VAT scheme or any.
TEST(VatRules, UblCountsTheCategoriesItsStatementSelects) {
    expectCases({
        {"the fixture", true, {}, ""},
        // -01 fails a breakdown category that no line, allowance or charge uses
        {"breakdown M, nothing M", true, {breakdownTo("M")}, "BR-AG-01 BR-AG-08 BR-S-01"},
        {"breakdown L, nothing L", true, {breakdownTo("L")}, "BR-AF-01 BR-AF-08 BR-S-01"},
        // … but for Z the breakdown's own category is a use: no BR-Z-01
        {"breakdown Z, nothing Z", true, {breakdownTo("Z", "0")}, "BR-S-01 BR-Z-08 BR-Z-09"},
        {"two breakdowns Z",
         true,
         {lineTo(2, "Z", "0"), addSubtotal("Z", "50.00", "0", "0"), addSubtotal("Z", "50.00", "0", "0"),
          taxableTo("145.00")},
         "BR-S-09 BR-Z-01"},
        // an allowance or charge of a line counts like one of the document
        {"line allowance E", true, {lineAllowance("E")}, "BR-E-01"},
        {"line charge Z", true, {lineAllowance("Z", "true")}, "BR-Z-01"},
        {"line allowance O", true, {lineAllowance("O")}, "BR-O-01 BR-O-06"},
        {"line allowance O, seller without VAT identifier",
         true,
         {lineAllowance("O"), kNoSellerVatId},
         "BR-O-01 BR-O-06 BR-S-02 BR-S-03 BR-S-04"},
        // a line category of another scheme: S asks for identifiers all the same
        {"line S of scheme GST", true, {lineTo(1, "S", "19", "GST")}, ""},
        {"line S of scheme GST, seller without VAT identifier",
         true,
         {lineTo(1, "S", "19", "GST"), kNoSellerVatId},
         "BR-S-02 BR-S-03 BR-S-04"},
        // the VAT scheme compared upper-cased, without spaces around
        {"breakdown of scheme \" vat \"", true, {breakdownTo("S", "19", "", " vat ")}, ""},
        // a breakdown of another scheme is no other breakdown for O, and no K
        {"O beside a breakdown of scheme GST",
         true,
         {breakdownTo("S", "19", "", "GST"), addSubtotal("O", "0", "0", nullptr)},
         "BR-O-10 BR-O-12 BR-O-13 BR-O-14"},
        {"K of scheme GST",
         true,
         {{"</cac:TaxTotal>", "<cac:TaxSubtotal><cbc:TaxableAmount currencyID=\"EUR\">0</"
                              "cbc:TaxableAmount><cbc:TaxAmount currencyID=\"EUR\">0</cbc:TaxAmount>" +
                                  ublCategory("TaxCategory", "K", "0", "GST") +
                                  "</cac:TaxSubtotal></cac:TaxTotal>"}},
         ""},
        // a breakdown without ID is another breakdown than O
        {"O beside a breakdown without ID",
         true,
         {{kBreakdown, "<cac:TaxCategory><cbc:Percent>19</cbc:Percent><cac:TaxScheme><cbc:ID>VAT</cbc:ID></"
                       "cac:TaxScheme></cac:TaxCategory></cac:TaxSubtotal>"},
          addSubtotal("O", "0", "0", nullptr)},
         "BR-O-10 BR-O-11 BR-O-12 BR-O-13 BR-O-14 BR-S-01"},
        {"O breakdown and allowance",
         true,
         {addSubtotal("O", "0", "0", nullptr, "<cbc:TaxExemptionReason>x</cbc:TaxExemptionReason>"),
          {"<cbc:ID>S</cbc:ID><cbc:Percent>19</cbc:Percent><cac:TaxScheme><cbc:ID>VAT</cbc:ID></"
           "cac:TaxScheme></cac:TaxCategory></cac:AllowanceCharge>",
           "<cbc:ID>O</cbc:ID><cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme></cac:TaxCategory></"
           "cac:AllowanceCharge>"}},
         "BR-O-03 BR-O-08 BR-O-11 BR-O-12 BR-O-14 BR-S-08"},
        // a line with two categories counts in the sums of each
        {"line with S and Z, breakdown Z",
         true,
         {{"<cbc:Name>Tisch</cbc:Name>" + ublCategory("ClassifiedTaxCategory", "S", "19"),
           "<cbc:Name>Tisch</cbc:Name>" + ublCategory("ClassifiedTaxCategory", "S", "19") +
               ublCategory("ClassifiedTaxCategory", "Z", "0")},
          addSubtotal("Z", "50.00", "0", "0")},
         ""},
        // split payment: every country code of the document, as written
        {"B, Italian addresses, item from DE",
         true,
         {{"<cbc:Name>Stuhl</cbc:Name>" + ublCategory("ClassifiedTaxCategory", "S", "19"),
           "<cbc:Name>Stuhl</cbc:Name><cac:OriginCountry><cbc:IdentificationCode>DE</"
           "cbc:IdentificationCode></"
           "cac:OriginCountry>" +
               ublCategory("ClassifiedTaxCategory", "B", "19")},
          kItalianAddresses},
         "BR-B-01 BR-B-02 BR-S-08"},
        {"B, Italian addresses", true, {lineTo(1, "B"), kItalianAddresses}, "BR-B-02 BR-S-08"},
        {"B, addresses \" IT\"",
         true,
         {lineTo(1, "B"),
          {">DE</cbc:IdentificationCode></cac:Country>", "> IT</cbc:IdentificationCode></cac:Country>",
           true}},
         "BR-B-01 BR-B-02 BR-S-08"},
        {"B padded", true, {lineTo(1, " B")}, "BR-S-08"},
    });
}

// How UBL compares codes, indicators and presence.
TEST(VatRules, UblCodesIndicatorsAndPresence) {
    expectCases({
        // normalize-space(cbc:ID) mostly, cbc:ID as written where a statement says so
        {"breakdown \" S \"", true, {breakdownTo(" S ")}, ""},
        {"breakdown \" L \", lines L",
         true,
         {breakdownTo(" L "), {"<cbc:ID>S</cbc:ID>", "<cbc:ID>L</cbc:ID>", true}},
         "BR-AF-01"},
        {"breakdown \" M \", lines M",
         true,
         {breakdownTo(" M "), {"<cbc:ID>S</cbc:ID>", "<cbc:ID>M</cbc:ID>", true}},
         "BR-AG-01"},
        {"charge \" L\", seller without VAT identifier",
         true,
         {{kCharge + "<cac:TaxCategory><cbc:ID>S</cbc:ID>", kCharge + "<cac:TaxCategory><cbc:ID> L</cbc:ID>"},
          kNoSellerVatId},
         "BR-AF-01 BR-S-02 BR-S-03 BR-S-08"},
        // an indicator as xs:boolean: 1 is true
        {"charge indicator 1, category Z",
         true,
         {{kCharge + ublCategory("TaxCategory", "S", "19"),
           "<cbc:ChargeIndicator>1</cbc:ChargeIndicator><cbc:AllowanceChargeReason>Fracht</"
           "cbc:AllowanceChargeReason><cbc:Amount currencyID=\"EUR\">5.00</cbc:Amount>" +
               ublCategory("TaxCategory", "Z", "5")}},
         "BR-S-08 BR-Z-01 BR-Z-07"},
        // exemption reasons and identifiers: the element, empty or not
        {"E with an empty exemption reason",
         true,
         {lineTo(2, "E", "0"),
          addSubtotal("E", "50.00", "0.00", "0", "<cbc:TaxExemptionReason></cbc:TaxExemptionReason>"),
          taxableTo("145.00")},
         "BR-S-09"},
        {"E without exemption reason",
         true,
         {lineTo(2, "E", "0"), addSubtotal("E", "50.00", "0.00", "0"), taxableTo("145.00")},
         "BR-E-10 BR-S-09"},
        {"S with an exemption reason code",
         true,
         {breakdownTo("S", "19", "<cbc:TaxExemptionReasonCode>VATEX-EU-79-C</cbc:TaxExemptionReasonCode>")},
         "BR-S-10"},
        {"seller's empty VAT identifier, line E",
         true,
         {{"<cbc:CompanyID>DE123456789</cbc:CompanyID>", "<cbc:CompanyID></cbc:CompanyID>"},
          lineTo(2, "E", "0")},
         "BR-E-01 BR-S-08"},
        {"seller's tax number only, line G",
         true,
         {{"<cbc:CompanyID>DE123456789</cbc:CompanyID><cac:TaxScheme><cbc:ID>VAT",
           "<cbc:CompanyID>201/113/40209</cbc:CompanyID><cac:TaxScheme><cbc:ID>FC"},
          lineTo(2, "G", "0")},
         "BR-G-01 BR-G-02 BR-S-08"},
        {"AE with the buyer's legal registration",
         true,
         {lineTo(2, "AE", "0"),
          {"<cbc:RegistrationName>Käufer AG</cbc:RegistrationName>",
           "<cbc:RegistrationName>Käufer AG</cbc:RegistrationName><cbc:CompanyID>HRB 1</cbc:CompanyID>"}},
         "BR-AE-01 BR-S-08"},
        {"AE without buyer identifier", true, {lineTo(2, "AE", "0")}, "BR-AE-01 BR-AE-02 BR-S-08"},
        // rates: absent is not zero
        {"S line rate 0", true, {lineTo(2, "S", "0")}, "BR-S-05 BR-S-08"},
        {"S line rate -0.0", true, {lineTo(2, "S", "-0.0")}, "BR-S-05 BR-S-08"},
        {"S line without rate", true, {lineTo(2, "S", nullptr)}, "BR-S-05 BR-S-08"},
        {"O line with rate 0", true, {lineTo(2, "O", "0")}, "BR-O-01 BR-O-02 BR-O-05 BR-S-08"},
        // K: any element of the invoice period, a country code of two characters
        {"K, invoice period with a code only",
         true,
         {addSubtotal("K", "0", "0", "0", "<cbc:TaxExemptionReason>x</cbc:TaxExemptionReason>"),
          {"<cac:AccountingSupplierParty>",
           "<cac:InvoicePeriod><cbc:DescriptionCode>35</cbc:DescriptionCode></"
           "cac:InvoicePeriod><cac:AccountingSupplierParty>"}},
         "BR-IC-12"},
        {"K, delivery date and country F",
         true,
         {addSubtotal("K", "0", "0", "0", "<cbc:TaxExemptionReason>x</cbc:TaxExemptionReason>"),
          {"<cac:PaymentMeans>",
           "<cac:Delivery><cbc:ActualDeliveryDate>2024-05-01</"
           "cbc:ActualDeliveryDate><cac:DeliveryLocation><cac:"
           "Address><cac:Country><cbc:IdentificationCode>F</cbc:IdentificationCode></cac:Country></"
           "cac:Address></cac:DeliveryLocation></cac:Delivery><cac:PaymentMeans>"}},
         "BR-IC-12"},
    });
}

// UBL reckons in decimals, but ±1 around the taxable amount in doubles cast
// back exactly; a rate the breakdown lacks leaves its sum unchecked.
TEST(VatRules, UblSums) {
    const Edit line2At5010 = {
        kLine2Amount,
        "<cbc:LineExtensionAmount currencyID=\"EUR\">50.10</cbc:LineExtensionAmount>\n  <cac:Item>"};
    expectCases({
        // 196.10 - 1 is 195.0999… in doubles, below the lines' 195.10
        {"taxable 196.10 against 195.10", true, {taxableTo("196.10"), line2At5010}, ""},
        {"taxable 196.00 against 195.00", true, {taxableTo("196.00")}, "BR-S-08"},
        {"taxable 194.10 against 195.10", true, {taxableTo("194.10"), line2At5010}, "BR-S-08"},
        {"negative taxable", true, {taxableTo("-195.00")}, "BR-S-08"},
        {"S breakdown without rate", true, {breakdownTo("S", nullptr)}, "BR-S-09"},
        {"S breakdown rate 7, lines 19", true, {breakdownTo("S", "7")}, "BR-S-08 BR-S-09"},
        {"S breakdown rate 19.0", true, {breakdownTo("S", "19.0")}, ""},
        {"S tax 38.05, one above",
         true,
         {{"<cbc:TaxAmount currencyID=\"EUR\">37.05</cbc:TaxAmount>\n   <cac:TaxCategory>",
           "<cbc:TaxAmount currencyID=\"EUR\">38.05</cbc:TaxAmount>\n   <cac:TaxCategory>"}},
         "BR-S-09"},
        {"S tax 38.04",
         true,
         {{"<cbc:TaxAmount currencyID=\"EUR\">37.05</cbc:TaxAmount>\n   <cac:TaxCategory>",
           "<cbc:TaxAmount currencyID=\"EUR\">38.04</cbc:TaxAmount>\n   <cac:TaxCategory>"}},
         ""},
        {"S negative tax",
         true,
         {{"<cbc:TaxAmount currencyID=\"EUR\">37.05</cbc:TaxAmount>\n   <cac:TaxCategory>",
           "<cbc:TaxAmount currencyID=\"EUR\">-37.05</cbc:TaxAmount>\n   <cac:TaxCategory>"}},
         ""},
        // 195.05 × 19 % = 37.0595, rounded half up 37.06
        {"S tax rounded half up",
         true,
         {taxableTo("195.05"),
          {"<cbc:TaxAmount currencyID=\"EUR\">37.05</cbc:TaxAmount>\n   <cac:TaxCategory>",
           "<cbc:TaxAmount currencyID=\"EUR\">36.06</cbc:TaxAmount>\n   <cac:TaxCategory>"}},
         "BR-S-09"},
        // a line allowance S at 7 % is a use of that rate
        {"line allowance S 7 %, breakdown S 7 % of 0.50",
         true,
         {{kLine2Amount, lineAllowance("S").to},
          {"<cbc:Percent>0</cbc:Percent>", "<cbc:Percent>7</cbc:Percent>"},
          addSubtotal("S", "0.50", "0.04", "7")},
         ""},
        {"Z exact, 50.0 against 50.00",
         true,
         {lineTo(2, "Z", "0"), addSubtotal("Z", "50.0", "0", "0"), taxableTo("145.00")},
         "BR-S-09"},
        {"Z 49 against 50",
         true,
         {lineTo(2, "Z", "0"), addSubtotal("Z", "49.00", "0", "0"), taxableTo("145.00")},
         "BR-S-09 BR-Z-08"},
        {"L 49.50 against 50 within 1",
         true,
         {lineTo(2, "L", "7"), addSubtotal("L", "49.50", "3.47", "7"), taxableTo("145.00")},
         "BR-S-09"},
        // a credit note's lines
        {"credit note", true, {}, "", true},
        {"credit note, taxable 196.00", true, {taxableTo("196.00")}, "BR-S-08", true},
        {"credit note, Z 49 against 50",
         true,
         {lineTo(2, "Z", "0"), addSubtotal("Z", "49.00", "0", "0"), taxableTo("145.00")},
         "BR-S-09 BR-Z-08",
         true},
    });
}

// CII compares codes as written, asks for TypeCode VAT in some statements
// only, and counts its categories in its own ways.
TEST(VatRules, CiiCountsAndCompares) {
    expectCases({
        {"the fixture", false, {}, ""},
        // a line tax of another type is no line of the category, but counts for -01 and the sums
        {"line tax GST", false, {lineTaxTo(ciiLineTax("S", "7", "GST"))}, ""},
        {"line tax \" VAT\"", false, {lineTaxTo(ciiLineTax("S", "7", " VAT"))}, ""},
        {"seller without VAT identifier, line tax GST",
         false,
         {lineTaxTo(ciiLineTax("S", "7", "GST")), {" schemeID=\"VA\"", ""}},
         ""},
        // the S breakdown rules ask for no type
        {"header tax GST, wrong tax",
         false,
         {headerTaxTo(ciiHeaderTax("S", "7", "5.00", "30.00", "GST"))},
         "BR-S-09"},
        {"line \" S\"", false, {lineTaxTo(ciiLineTax(" S"))}, "BR-S-08"},
        {"header \" S\"", false, {headerTaxTo(ciiHeaderTax(" S"))}, "BR-S-01"},
        // -01 for S: a line's tax needs two elements S counted with the breakdown
        {"no breakdown, one line S", false, {headerTaxTo("")}, "BR-S-01"},
        {"no breakdown, two lines S",
         false,
         {headerTaxTo(""), {"<ram:ApplicableHeaderTradeAgreement>", secondCiiLine(ciiLineTax())}},
         ""},
        {"two breakdowns S", false, {headerTaxTo(ciiHeaderTax() + ciiHeaderTax())}, ""},
        {"two breakdowns Z",
         false,
         {lineTaxTo(ciiLineTax("Z", "0")),
          headerTaxTo(ciiHeaderTax("Z", "0", "0", "15.00") + ciiHeaderTax("Z", "0", "0", "15.00"))},
         "BR-Z-01 BR-Z-08"},
        // an allowance of a line counts like one of the document
        {"line allowance Z", false, {lineTaxTo(ciiLineTax() + ciiAllowance("false", "Z"))}, "BR-Z-01"},
        {"line charge Z, breakdown Z",
         false,
         {lineTaxTo(ciiLineTax() + ciiAllowance("true", "Z")),
          headerTaxTo(ciiHeaderTax() + ciiHeaderTax("Z", "0", "0", "0"))},
         ""},
        // identifiers: the scheme as written; FC is the seller's tax number
        {"seller \" VA\"",
         false,
         {{"schemeID=\"VA\">DE987654321", "schemeID=\" VA\">DE987654321"}},
         "BR-S-02"},
        {"seller FC", false, {kSellerTaxNumberOnly}, ""},
        {"seller FC, G",
         false,
         {kSellerTaxNumberOnly, lineTaxTo(ciiLineTax("G", "0")),
          headerTaxTo(ciiHeaderTax("G", "0", "0", "30.00", "VAT", kReason))},
         "BR-G-02"},
        {"AE with the buyer's legal organisation",
         false,
         {lineTaxTo(ciiLineTax("AE", "0")),
          headerTaxTo(ciiHeaderTax("AE", "0", "0", "30.00", "VAT", kReason)),
          {"<ram:BuyerTradeParty><ram:Name>Leser</ram:Name>",
           "<ram:BuyerTradeParty><ram:Name>Leser</ram:Name><ram:SpecifiedLegalOrganization><ram:ID>HRB "
           "1</ram:ID></ram:SpecifiedLegalOrganization>"}},
         ""},
        {"AE without buyer identifier",
         false,
         {lineTaxTo(ciiLineTax("AE", "0")),
          headerTaxTo(ciiHeaderTax("AE", "0", "0", "30.00", "VAT", kReason))},
         "BR-AE-02"},
        // K: a start of the billing period will do; the buyer's VAT identifier
        {"K with a billing period start",
         false,
         {lineTaxTo(ciiLineTax("K", "0")),
          headerTaxTo(ciiHeaderTax("K", "0", "0", "30.00", "VAT", kReason) +
                      "<ram:BillingSpecifiedPeriod><ram:StartDateTime><udt:DateTimeString "
                      "format=\"102\">20240501</udt:DateTimeString></ram:StartDateTime></"
                      "ram:BillingSpecifiedPeriod>")},
         "BR-IC-02 BR-IC-12"},
        {"K with the buyer's VAT identifier",
         false,
         {lineTaxTo(ciiLineTax("K", "0")),
          headerTaxTo(ciiHeaderTax("K", "0", "0", "30.00", "VAT", kReason)),
          {"<ram:CountryID>DE</ram:CountryID></ram:PostalTradeAddress></ram:BuyerTradeParty>",
           "<ram:CountryID>DE</ram:CountryID></ram:PostalTradeAddress><ram:SpecifiedTaxRegistration><ram:ID "
           "schemeID=\"VA\">DE1</ram:ID></ram:SpecifiedTaxRegistration></ram:BuyerTradeParty>"}},
         "BR-IC-11 BR-IC-12"},
        // O: BR-O-12 reads like BR-O-11, BR-O-13 like BR-O-14
        {"O breakdown beside S",
         false,
         {headerTaxTo(ciiHeaderTax() + ciiHeaderTax("O", nullptr, "0", "0", "VAT", kReason))},
         "BR-O-01 BR-O-11 BR-O-12"},
        {"O with a document allowance S",
         false,
         {lineTaxTo(ciiLineTax("O", nullptr)),
          headerTaxTo(ciiHeaderTax("O", nullptr, "0", "30.00", "VAT", kReason) + ciiAllowance("false", "S")),
          kSellerTaxNumberOnly},
         "BR-O-13 BR-O-14 BR-S-01"},
        // split payment: every country code of the document
        {"B", false, {lineTaxTo(ciiLineTax("B"))}, "BR-B-01 BR-B-02 BR-S-08"},
        {"B, Italian",
         false,
         {lineTaxTo(ciiLineTax("B")),
          {"<ram:CountryID>DE</ram:CountryID>", "<ram:CountryID>IT</ram:CountryID>", true}},
         "BR-B-02 BR-S-08"},
    });
}

// CII sums: each part rounded to two places; S and O equal, the others
// within 1; the tax of S in doubles; IGIC and IPSI never checked.
TEST(VatRules, CiiSums) {
    const Edit lineTotal = {"<ram:LineTotalAmount>30.00</ram:LineTotalAmount></"
                            "ram:SpecifiedTradeSettlementLineMonetarySummation>",
                            ""};
    auto lineTotalOf = [&](const std::string& amount) {
        return Edit{lineTotal.from,
                    "<ram:LineTotalAmount>" + amount +
                        "</ram:LineTotalAmount></ram:SpecifiedTradeSettlementLineMonetarySummation>"};
    };
    expectCases({
        {"S basis 30.50", false, {headerTaxTo(ciiHeaderTax("S", "7", "2.10", "30.50"))}, "BR-S-08"},
        {"S rate 7.0", false, {headerTaxTo(ciiHeaderTax("S", "7.0"))}, ""},
        {"S no rate in the breakdown", false, {headerTaxTo(ciiHeaderTax("S", nullptr))}, "BR-S-09"},
        {"line total 30.004", false, {lineTotalOf("30.004")}, ""},
        {"line total 30.005, rounded up", false, {lineTotalOf("30.005")}, "BR-S-08"},
        {"a document charge S 7 %",
         false,
         {headerTaxTo(ciiHeaderTax("S", "7", "2.45", "35.00") + ciiAllowance("1", "S", "5.00"))},
         ""},
        // a line's categories and rates asked apart: S from one tax, 19 % from another
        {"line S 7 % and Z 19 %, breakdown S 19 % of 30",
         false,
         {lineTaxTo(ciiLineTax() + ciiLineTax("Z", "19")),
          headerTaxTo(ciiHeaderTax() + ciiHeaderTax("S", "19", "5.70", "30.00"))},
         "BR-Z-01 BR-Z-05"},
        {"line S 7 % and Z 19 %, breakdown S 19 % of 29",
         false,
         {lineTaxTo(ciiLineTax() + ciiLineTax("Z", "19")),
          headerTaxTo(ciiHeaderTax() + ciiHeaderTax("S", "19", "5.70", "29.00"))},
         "BR-S-08 BR-Z-01 BR-Z-05"},
        {"E 30.50 within 1",
         false,
         {lineTaxTo(ciiLineTax("E", "0")), headerTaxTo(ciiHeaderTax("E", "0", "0", "30.50", "VAT", kReason))},
         ""},
        {"E 31.00",
         false,
         {lineTaxTo(ciiLineTax("E", "0")), headerTaxTo(ciiHeaderTax("E", "0", "0", "31.00", "VAT", kReason))},
         "BR-E-08"},
        {"E without reason",
         false,
         {lineTaxTo(ciiLineTax("E", "0")), headerTaxTo(ciiHeaderTax("E", "0", "0", "30.00"))},
         "BR-E-10"},
        {"O 30.50",
         false,
         {lineTaxTo(ciiLineTax("O", nullptr)),
          headerTaxTo(ciiHeaderTax("O", nullptr, "0", "30.50", "VAT", kReason)), kSellerTaxNumberOnly},
         "BR-O-08"},
        {"Z header of type GST, tax 1",
         false,
         {lineTaxTo(ciiLineTax("Z", "0")), headerTaxTo(ciiHeaderTax("Z", "0", "1", "30.00", "GST"))},
         "BR-Z-09"},
        {"S tax 3.10", false, {headerTaxTo(ciiHeaderTax("S", "7", "3.10"))}, "BR-S-09"},
        {"S tax 3.099999", false, {headerTaxTo(ciiHeaderTax("S", "7", "3.099999"))}, ""},
        // IGIC: a line rate must be above zero; its breakdown's sums and tax are never checked
        {"L, basis 99",
         false,
         {lineTaxTo(ciiLineTax("L")), headerTaxTo(ciiHeaderTax("L", "7", "9.00", "99.00"))},
         ""},
        {"L rate 0",
         false,
         {lineTaxTo(ciiLineTax("L", "0")), headerTaxTo(ciiHeaderTax("L", "0", "0.00"))},
         "BR-AF-05"},
        {"M rate 0",
         false,
         {lineTaxTo(ciiLineTax("M", "0")), headerTaxTo(ciiHeaderTax("M", "0", "0.00"))},
         ""},
    });
}
