// The Peppol BIS 3.0 rules on small Peppol invoices: the fixtures made Peppol
// are valid Peppol invoices; each case changes one detail. The identifier
// schemes are checked through their table, one valid and one broken value each.
#include "invoices.h"

#include "validate/peppol_schemes.h"
#include "validate/validate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using validate::Finding;
using vtest::with;

std::string withAll(std::string text, const std::vector<std::pair<std::string, std::string>>& changes) {
    for (const auto& [from, to] : changes) text = with(text, from, to);
    return text;
}

const std::string kPeppolId = "urn:cen.eu:en16931:2017#compliant#urn:fdc:peppol.eu:2017:poacc:billing:3.0";
const std::string kProcess = "urn:fdc:peppol.eu:2017:poacc:billing:01:1.0";

// The UBL fixture with what Peppol and its German rules (seller and buyer in Germany) ask for.
const std::string kPpUbl = withAll(
    vtest::kUbl,
    {{"<cbc:CustomizationID>urn:cen.eu:en16931:2017</cbc:CustomizationID>",
      "<cbc:CustomizationID>" + kPeppolId + "</cbc:CustomizationID><cbc:ProfileID>" + kProcess +
          "</cbc:ProfileID>"},
     {"<cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode>",
      "<cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode><cbc:BuyerReference>B-77</"
      "cbc:BuyerReference>"},
     {"<cac:AccountingSupplierParty><cac:Party>", "<cac:AccountingSupplierParty><cac:Party><cbc:EndpointID "
                                                  "schemeID=\"0088\">4000001000005</cbc:EndpointID>"},
     {"<cbc:CityName>Köln</cbc:CityName>", "<cbc:StreetName>Domweg 1</cbc:StreetName><cbc:CityName>Köln</"
                                           "cbc:CityName><cbc:PostalZone>50667</cbc:PostalZone>"},
     {"<cbc:RegistrationName>Verkäufer GmbH</cbc:RegistrationName></cac:PartyLegalEntity>",
      "<cbc:RegistrationName>Verkäufer "
      "GmbH</cbc:RegistrationName></cac:PartyLegalEntity><cac:Contact><cbc:Name>"
      "Frau Muster</cbc:Name><cbc:Telephone>0221 "
      "123456</cbc:Telephone><cbc:ElectronicMail>muster@verkaeufer.de"
      "</cbc:ElectronicMail></cac:Contact>"},
     {"<cac:AccountingCustomerParty><cac:Party>", "<cac:AccountingCustomerParty><cac:Party><cbc:EndpointID "
                                                  "schemeID=\"9930\">DE111111125</cbc:EndpointID>"},
     {"<cbc:CityName>Bonn</cbc:CityName>",
      "<cbc:CityName>Bonn</cbc:CityName><cbc:PostalZone>53111</cbc:PostalZone>"}});

// The CII fixture made Peppol.
const std::string kPpCii = withAll(
    vtest::kCii,
    {{"<ram:GuidelineSpecifiedDocumentContextParameter><ram:ID>urn:cen.eu:en16931:2017<",
      "<ram:BusinessProcessSpecifiedDocumentContextParameter><ram:ID>" + kProcess +
          "</ram:ID></ram:BusinessProcessSpecifiedDocumentContextParameter>"
          "<ram:GuidelineSpecifiedDocumentContextParameter><ram:ID>" +
          kPeppolId + "<"},
     {"<ram:ApplicableHeaderTradeAgreement>",
      "<ram:ApplicableHeaderTradeAgreement><ram:BuyerReference>B-77</ram:BuyerReference>"},
     {"<ram:CountryID>DE</ram:CountryID></ram:PostalTradeAddress>",
      "<ram:CountryID>DE</ram:CountryID></ram:PostalTradeAddress><ram:URIUniversalCommunication><ram:URIID "
      "schemeID=\"0088\">4000001000005</ram:URIID></ram:URIUniversalCommunication>"},
     {"<ram:Name>Leser</ram:Name><ram:PostalTradeAddress><ram:CountryID>DE</ram:CountryID></"
      "ram:PostalTradeAddress>",
      "<ram:Name>Leser</ram:Name><ram:PostalTradeAddress><ram:CountryID>DE</ram:CountryID></"
      "ram:PostalTradeAddress><ram:URIUniversalCommunication><ram:URIID "
      "schemeID=\"9930\">DE111111125</ram:URIID>"
      "</ram:URIUniversalCommunication>"}});

validate::Report check(const std::string& xml) {
    dom::LoadError err;
    auto doc = dom::Document::loadMemory(xml, err);
    EXPECT_TRUE(doc) << err.message;
    if (!doc) return {};
    return validate::validateDocument(*doc);
}

std::string fired(const validate::Report& r) {
    std::string s;
    for (const Finding& f : r.findings) s += (s.empty() ? "" : " ") + f.rule();
    return s;
}

const Finding* findingOf(const validate::Report& r, const std::string& rule) {
    for (const Finding& f : r.findings)
        if (f.rule() == rule) return &f;
    return nullptr;
}

// The seller (and, with the buyer, both) moved to another country: address and VAT identifier.
std::string ublSellerIn(const std::string& country, const std::string& vat, bool buyerToo = false) {
    std::string s =
        withAll(kPpUbl, {{"<cbc:IdentificationCode>DE<", "<cbc:IdentificationCode>" + country + "<"},
                         {"DE123456789", vat}});
    return buyerToo ? with(s, "<cbc:IdentificationCode>DE<", "<cbc:IdentificationCode>" + country + "<") : s;
}

} // namespace

TEST(Peppol, FixturesAreValidPeppolInvoices) {
    for (const std::string* xml : {&kPpUbl, &kPpCii}) {
        const validate::Report r = check(*xml);
        EXPECT_TRUE(r.valid()) << fired(r);
        EXPECT_TRUE(r.peppol);
        EXPECT_EQ(r.ruleSets, (std::vector<std::string>{"EN 16931", "Peppol BIS 3.0"}));
        EXPECT_EQ(validate::verdictText(r), "Gültige Peppol-BIS-Rechnung 3.0");
    }
    // an invoice that does not name Peppol gets none of its rules, however it breaks them
    const validate::Report plain =
        check(with(vtest::kUbl, "<cbc:ID>R-1", "<cbc:AccountingCost/><cbc:ID>R-1"));
    EXPECT_FALSE(plain.peppol);
    EXPECT_EQ(findingOf(plain, "PEPPOL-EN16931-R008"), nullptr) << fired(plain);
}

struct Case {
    const char* name;
    std::string xml;
    const char* rule;           // fires
    const char* absent;         // does not fire ("" none)
    Finding::Severity severity; // of `rule`
};

TEST(Peppol, RulesAsTheirStatementsRead) {
    const auto F = Finding::Severity::Fatal;
    const std::vector<Case> cases = {
        {"GLN with a wrong check digit", with(kPpUbl, "4000001000005", "4000001000006"), "PEPPOL-COMMON-R040",
         "", F},
        {"GLN with a wrong check digit (CII)", with(kPpCii, "4000001000005", "4000001000006"),
         "PEPPOL-COMMON-R040", "", F},
        {"an empty element",
         with(kPpUbl, "<cbc:BuyerReference>",
              "<cbc:AccountingCost> </cbc:AccountingCost><cbc:BuyerReference>"),
         "PEPPOL-EN16931-R008", "", F},
        {"neither buyer reference nor order",
         with(kPpUbl, "<cbc:BuyerReference>B-77</cbc:BuyerReference>", ""), "PEPPOL-EN16931-R003", "", F},
        {"process not in Peppol form", with(kPpUbl, "billing:01:1.0", "billing:1:1.0"), "PEPPOL-EN16931-R007",
         "", F},
        // the first rule whose context fits an allowance decides: R041, and R043 is not asked
        {"percentage without base, indicator 1",
         with(kPpUbl,
              "<cbc:ChargeIndicator>false</cbc:ChargeIndicator><cbc:AllowanceChargeReason>Rabatt</"
              "cbc:AllowanceChargeReason>",
              "<cbc:ChargeIndicator>1</cbc:ChargeIndicator><cbc:AllowanceChargeReason>Rabatt</"
              "cbc:AllowanceChargeReason>"
              "<cbc:MultiplierFactorNumeric>5</cbc:MultiplierFactorNumeric>"),
         "PEPPOL-EN16931-R041", "PEPPOL-EN16931-R043", F},
        {"indicator 1 alone", with(kPpUbl, "<cbc:ChargeIndicator>false<", "<cbc:ChargeIndicator>1<"),
         "PEPPOL-EN16931-R043", "", F},
        {"an attachment type Peppol does not know",
         with(kPpUbl, "<cac:AccountingSupplierParty>",
              "<cac:AdditionalDocumentReference><cbc:ID>A1</"
              "cbc:ID><cac:Attachment><cbc:EmbeddedDocumentBinaryObject "
              "mimeCode=\"application/xml\" filename=\"a.xml\">PGEvPg==</cbc:EmbeddedDocumentBinaryObject>"
              "</cac:Attachment></cac:AdditionalDocumentReference><cac:AccountingSupplierParty>"),
         "PEPPOL-EN16931-CL001", "", F},
        {"an address scheme outside the list", with(kPpUbl, "schemeID=\"9930\"", "schemeID=\"EM\""),
         "PEPPOL-EN16931-CL008", "", F},
        {"a line period before the invoice's",
         withAll(kPpUbl, {{"<cac:AccountingSupplierParty>",
                           "<cac:InvoicePeriod><cbc:StartDate>2024-04-01</cbc:StartDate></cac:InvoicePeriod>"
                           "<cac:AccountingSupplierParty>"},
                          {"<cbc:LineExtensionAmount currencyID=\"EUR\">50.00</cbc:LineExtensionAmount>",
                           "<cbc:LineExtensionAmount "
                           "currencyID=\"EUR\">50.00</cbc:LineExtensionAmount><cac:InvoicePeriod>"
                           "<cbc:StartDate>2024-03-31</cbc:StartDate></cac:InvoicePeriod>"}}),
         "PEPPOL-EN16931-R110", "", F},
        {"CII line periods compared as texts",
         withAll(
             kPpCii,
             {{"<ram:InvoiceCurrencyCode>EUR</ram:InvoiceCurrencyCode>",
               "<ram:InvoiceCurrencyCode>EUR</ram:InvoiceCurrencyCode><ram:BillingSpecifiedPeriod><ram:"
               "StartDateTime><udt:DateTimeString format=\"102\">20240401</udt:DateTimeString></ram:"
               "StartDateTime></ram:BillingSpecifiedPeriod>"},
              {"<ram:SpecifiedTradeSettlementLineMonetarySummation>",
               "<ram:BillingSpecifiedPeriod><ram:StartDateTime><udt:DateTimeString format=\"102\">20240331"
               "</udt:DateTimeString></ram:StartDateTime></ram:BillingSpecifiedPeriod>"
               "<ram:SpecifiedTradeSettlementLineMonetarySummation>"}}),
         "PEPPOL-EN16931-R110", "", F},
        {"CII date not in format 102", with(kPpCii, "format=\"102\">20240502", "format=\"610\">20240502"),
         "PEPPOL-EN16931-F001", "", F},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.xml.find("«"), std::string::npos) << c.name;
        const validate::Report r = check(c.xml);
        const Finding* f = findingOf(r, c.rule);
        ASSERT_NE(f, nullptr) << c.name << ": " << fired(r);
        EXPECT_EQ(f->severity, c.severity) << c.name;
        if (*c.absent) {
            EXPECT_EQ(findingOf(r, c.absent), nullptr) << c.name << ": " << fired(r);
        }
        EXPECT_FALSE(f->text().empty());
    }
}

// The national rules apply by the seller's country as the rule files decide it:
// its VAT identifier's prefix first, then the address; the German ones only
// when buyer and seller are in Germany, and in UBL only.
TEST(Peppol, NationalRulesBySellerCountry) {
    const auto F = Finding::Severity::Fatal, W = Finding::Severity::Warning;
    const std::string noContact =
        with(kPpUbl, "<cac:Contact><cbc:Name>Frau Muster</cbc:Name>", "<cac:Contact><cbc:Name></cbc:Name>");
    const std::vector<Case> cases = {
        {"German seller and buyer, no contact name", noContact, "DE-R-005", "", F},
        {"German seller and buyer, no buyer reference",
         with(kPpUbl, "<cbc:BuyerReference>B-77</cbc:BuyerReference>", ""), "DE-R-015", "", F},
        {"German seller and buyer, telephone without digits", with(kPpUbl, "0221 123456", "keine"),
         "DE-R-027", "", W},
        {"German seller, buyer abroad: no German rules",
         with(with(noContact, "<cbc:CityName>Bonn</cbc:CityName>", "<cbc:CityName>Wien</cbc:CityName>"),
              "<cbc:IdentificationCode>DE</cbc:IdentificationCode></cac:Country></cac:PostalAddress>\n  "
              "<cac:PartyLegalEntity><cbc:RegistrationName>Käufer",
              "<cbc:IdentificationCode>AT</cbc:IdentificationCode></cac:Country></cac:PostalAddress>\n  "
              "<cac:PartyLegalEntity><cbc:RegistrationName>Käufer"),
         "PEPPOL-EN16931-R008", "DE-R-005", F},
        {"Norway: Foretaksregisteret missing", ublSellerIn("NO", "NO976543211MVA"), "NO-R-002", "NO-R-001",
         W},
        {"Norway: VAT number without MVA", ublSellerIn("NO", "NO976543211"), "NO-R-001", "", F},
        // the VAT prefix decides the country before the address does
        {"Norwegian VAT number, German address", with(kPpUbl, "DE123456789", "NO976543211"), "NO-R-001", "",
         F},
        // two VAT schemes: the official test of the country is an error, and no rule asking for it applies
        {"Norwegian VAT number twice",
         with(ublSellerIn("NO", "NO976543211"), "</cac:PartyTaxScheme>",
              "</cac:PartyTaxScheme><cac:PartyTaxScheme><cbc:CompanyID>NO976543211</"
              "cbc:CompanyID><cac:TaxScheme><cbc:ID>"
              "VAT</cbc:ID></cac:TaxScheme></cac:PartyTaxScheme>"),
         "", "NO-R-001", F},
        {"Sweden: organisation number with a wrong check digit",
         with(ublSellerIn("SE", "SE556036079301"),
              "<cbc:RegistrationName>Verkäufer GmbH</cbc:RegistrationName>",
              "<cbc:RegistrationName>Verkäufer "
              "GmbH</cbc:RegistrationName><cbc:CompanyID>5560360794</cbc:CompanyID>"),
         "SE-R-013", "SE-R-004", F},
        {"Sweden: rate 19 % not Swedish", ublSellerIn("SE", "SE556036079301"), "SE-R-006", "", F},
        {"Italy: no street",
         with(ublSellerIn("IT", "IT12345678903"), "<cbc:StreetName>Domweg 1</cbc:StreetName>", ""),
         "IT-R-002", "", F},
        {"Denmark: no CVR", ublSellerIn("DK", "DK12345678"), "DK-R-002", "", F},
        {"Netherlands: no street",
         with(ublSellerIn("NL", "NL123456789B01"), "<cbc:StreetName>Domweg 1</cbc:StreetName>", ""),
         "NL-R-002", "", F},
        {"Greece: invoice number not in six parts", ublSellerIn("GR", "EL094014201"), "GR-R-001-1", "", F},
        {"Iceland: no kennitala", ublSellerIn("IS", "IS123456"), "IS-R-002", "", F},
        {"CII: a German seller without contact is not checked by Peppol", kPpCii, "", "DE-R-002", F},
        {"CII Denmark: no legal registration",
         withAll(kPpCii, {{"<ram:CountryID>DE</ram:CountryID></"
                           "ram:PostalTradeAddress><ram:URIUniversalCommunication><ram:URIID "
                           "schemeID=\"0088\">",
                           "<ram:CountryID>DK</ram:CountryID></"
                           "ram:PostalTradeAddress><ram:URIUniversalCommunication><ram:URIID "
                           "schemeID=\"0088\">"},
                          {"DE987654321", "DK12345678"}}),
         "DK-R-002", "", F},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.xml.find("«"), std::string::npos) << c.name;
        const validate::Report r = check(c.xml);
        if (*c.rule) {
            const Finding* f = findingOf(r, c.rule);
            ASSERT_NE(f, nullptr) << c.name << ": " << fired(r);
            EXPECT_EQ(f->severity, c.severity) << c.name;
        }
        if (*c.absent) {
            EXPECT_EQ(findingOf(r, c.absent), nullptr) << c.name << ": " << fired(r);
        }
    }
    // a warning is counted as a warning: the Norwegian invoice stays valid
    const validate::Report no = check(ublSellerIn("NO", "NO976543211MVA"));
    EXPECT_TRUE(no.valid()) << fired(no);
    EXPECT_EQ(no.warnings(), 1);
    const validate::Report de = check(noContact);
    EXPECT_FALSE(de.valid());
    EXPECT_EQ(validate::verdictText(de).rfind("Ungültige Peppol-BIS-Rechnung 3.0: ", 0), 0u)
        << validate::verdictText(de);
}

TEST(Peppol, SchemeTable) {
    struct S {
        const char* scheme;
        bool ubl;
        const char* good;
        const char* bad;
    };
    const std::vector<S> cases = {
        {"0088", true, "4000001000005", "4000001000006"},     // GS1 check digit
        {"0088", false, "4000001000005", "40000010A0005"},    // digits only
        {"0192", true, "976543211", "976543212"},             // mod 11
        {"0184", true, "DK12345678", "DK1234567X"},           // CVR with DK
        {"0184", false, "12345678", " 12345678"},             // as written: a space counts
        {"0208", true, "0456789034", "0456789035"},           // mod 97
        {"0201", true, "UFXYZ9", "UFXYZ"},                    // six letters or digits
        {"0210", true, "RSSMRA85T10A562S", "RSSMRA85T10A56"}, // 16 characters or 11 digits
        {"0210", false, "12345678901", "1234567890A"},
        {"9907", true, "RSSMRA85T10A562S", "R55MRA85T10A562S"},
        {"0211", true, "IT12345678903", "IT12345678904"}, // Partita IVA check digit
        {"0211", true, "DE123", "IT123"},                 // only IT numbers are checked
        {"9906", false, "IT12345678903", "IT1234567890"},
        {"0007", true, "5560360793", "5560360794"},     // Luhn
        {"0151", true, "51824753556", "518247535560"},  // UBL: eleven digits
        {"0151", false, "518247535560", "51824753557"}, // CII: the first eleven count
    };
    for (const S& c : cases) {
        const validate::peppol::SchemeCheck* row = validate::peppol::schemeCheck(c.scheme, c.ubl);
        ASSERT_NE(row, nullptr) << c.scheme;
        EXPECT_TRUE(row->ok(c.good, c.ubl)) << c.scheme << " " << c.good;
        EXPECT_FALSE(row->ok(c.bad, c.ubl)) << c.scheme << " " << c.bad;
    }
    EXPECT_EQ(validate::peppol::schemeCheck("9906", true), nullptr); // not in the UBL rules
    EXPECT_EQ(validate::peppol::schemeCheck("9930", true), nullptr); // no check
    EXPECT_TRUE(validate::peppol::schemeCheck("9907", true)->addressOnly);
    EXPECT_TRUE(validate::peppol::schemeCheck("0201", false)->warning);
    EXPECT_TRUE(validate::peppol::greekTinOk("094014201"));
    EXPECT_FALSE(validate::peppol::greekTinOk("094014202"));
    EXPECT_FALSE(validate::peppol::greekTinOk("09401420"));
}
