// The XRechnung rules on small invoices: the fixtures made XRechnung are
// valid XRechnung; each case changes one detail so that one rule fires; an
// invoice that does not name XRechnung is checked by EN 16931 alone.
#include "invoices.h"

#include "validate/scenarios.h"
#include "validate/validate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

using validate::Finding;
using vtest::with;

const std::string kXr = "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0";
const std::string kExt = kXr + "#conformant#urn:xeinkauf.de:kosit:extension:xrechnung_3.0";
const std::string kCvd = kXr + "#compliant#urn:xeinkauf.de:kosit:xrechnung:cvd_0.9";

std::string withAll(std::string text, const std::vector<std::pair<std::string, std::string>>& changes) {
    for (const auto& [from, to] : changes) text = with(text, from, to);
    return text;
}

const std::string kUblPayment = "<cac:PaymentMeans><cbc:PaymentMeansCode>58</cbc:PaymentMeansCode><cac:"
                                "PayeeFinancialAccount><cbc:ID>DE02120300000000202051</cbc:ID></"
                                "cac:PayeeFinancialAccount></cac:PaymentMeans>";
const std::string kUblContact =
    "<cac:Contact><cbc:Name>Frau Muster</cbc:Name><cbc:Telephone>0221 123456</"
    "cbc:Telephone><cbc:ElectronicMail>muster@verkaeufer.de</cbc:ElectronicMail></"
    "cac:Contact>";

// The UBL fixture with what XRechnung asks for besides EN 16931.
const std::string kXrUbl = withAll(
    vtest::kUbl,
    {{"<cbc:CustomizationID>urn:cen.eu:en16931:2017</cbc:CustomizationID>",
      "<cbc:CustomizationID>" + kXr +
          "</cbc:CustomizationID><cbc:ProfileID>urn:fdc:peppol.eu:2017:poacc:billing:01:1.0</cbc:ProfileID>"},
     {"<cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode>",
      "<cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode><cbc:BuyerReference>04011000-12345-34</"
      "cbc:BuyerReference>"},
     {"<cac:AccountingSupplierParty><cac:Party>",
      "<cac:AccountingSupplierParty><cac:Party><cbc:EndpointID schemeID=\"EM\">rechnung@verkaeufer.de</"
      "cbc:EndpointID>"},
     {"<cbc:CityName>Köln</cbc:CityName>",
      "<cbc:CityName>Köln</cbc:CityName><cbc:PostalZone>50667</cbc:PostalZone>"},
     {"<cbc:RegistrationName>Verkäufer GmbH</cbc:RegistrationName></cac:PartyLegalEntity>",
      "<cbc:RegistrationName>Verkäufer GmbH</cbc:RegistrationName></cac:PartyLegalEntity>" + kUblContact},
     {"<cac:AccountingCustomerParty><cac:Party>", "<cac:AccountingCustomerParty><cac:Party><cbc:EndpointID "
                                                  "schemeID=\"EM\">eingang@kaeufer.de</cbc:EndpointID>"},
     {"<cbc:CityName>Bonn</cbc:CityName>",
      "<cbc:CityName>Bonn</cbc:CityName><cbc:PostalZone>53111</cbc:PostalZone>"},
     {"<cac:PaymentMeans>", "<cac:Delivery><cbc:ActualDeliveryDate>2024-04-30</cbc:ActualDeliveryDate></"
                            "cac:Delivery><cac:PaymentMeans>"}});

const std::string kCiiContact =
    "<ram:DefinedTradeContact><ram:PersonName>Herr "
    "Muster</ram:PersonName><ram:TelephoneUniversalCommunication><"
    "ram:CompleteNumber>0228 987654</ram:CompleteNumber></ram:TelephoneUniversalCommunication><ram:"
    "EmailURIUniversalCommunication><ram:URIID>muster@verlag.de</ram:URIID></"
    "ram:EmailURIUniversalCommunication></"
    "ram:DefinedTradeContact>";
const std::string kCiiPayment =
    "<ram:SpecifiedTradeSettlementPaymentMeans><ram:TypeCode>58</"
    "ram:TypeCode><ram:PayeePartyCreditorFinancialAccount>"
    "<ram:IBANID>DE02120300000000202051</ram:IBANID></ram:PayeePartyCreditorFinancialAccount></"
    "ram:SpecifiedTradeSettlementPaymentMeans>";

// The CII fixture made XRechnung.
const std::string kXrCii = withAll(
    vtest::kCii,
    {{"<rsm:ExchangedDocumentContext><ram:GuidelineSpecifiedDocumentContextParameter><ram:ID>urn:cen.eu:"
      "en16931:2017<",
      "<rsm:ExchangedDocumentContext><ram:BusinessProcessSpecifiedDocumentContextParameter><ram:ID>urn:fdc:"
      "peppol.eu:"
      "2017:poacc:billing:01:1.0</ram:ID></ram:BusinessProcessSpecifiedDocumentContextParameter><ram:"
      "GuidelineSpecifiedDocumentContextParameter><ram:ID>" +
          kXr + "<"},
     {"<ram:ApplicableHeaderTradeAgreement>",
      "<ram:ApplicableHeaderTradeAgreement><ram:BuyerReference>04011000-12345-34</ram:BuyerReference>"},
     {"<ram:Name>Verlag KG</ram:Name>\n    <ram:PostalTradeAddress><ram:CountryID>DE</ram:CountryID></"
      "ram:PostalTradeAddress>",
      "<ram:Name>Verlag KG</ram:Name>" + kCiiContact +
          "<ram:PostalTradeAddress><ram:PostcodeCode>53111</ram:PostcodeCode><ram:CityName>Bonn</"
          "ram:CityName><ram:"
          "CountryID>DE</ram:CountryID></ram:PostalTradeAddress><ram:URIUniversalCommunication><ram:URIID "
          "schemeID=\"EM\">rechnung@verlag.de</ram:URIID></ram:URIUniversalCommunication>"},
     {"<ram:Name>Leser</ram:Name><ram:PostalTradeAddress><ram:CountryID>DE</ram:CountryID></"
      "ram:PostalTradeAddress>",
      "<ram:Name>Leser</ram:Name><ram:PostalTradeAddress><ram:PostcodeCode>50667</"
      "ram:PostcodeCode><ram:CityName>"
      "Köln</ram:CityName><ram:CountryID>DE</ram:CountryID></"
      "ram:PostalTradeAddress><ram:URIUniversalCommunication>"
      "<ram:URIID schemeID=\"EM\">leser@example.de</ram:URIID></ram:URIUniversalCommunication>"},
     {"<ram:ApplicableHeaderTradeDelivery/>",
      "<ram:ApplicableHeaderTradeDelivery><ram:ActualDeliverySupplyChainEvent><ram:OccurrenceDateTime><udt:"
      "DateTimeString format=\"102\">20240430</udt:DateTimeString></ram:OccurrenceDateTime></"
      "ram:ActualDeliverySupplyChainEvent></ram:ApplicableHeaderTradeDelivery>"},
     {"<ram:InvoiceCurrencyCode>EUR</ram:InvoiceCurrencyCode>",
      "<ram:InvoiceCurrencyCode>EUR</ram:InvoiceCurrencyCode>" + kCiiPayment}});

validate::Report check(const std::string& xml) {
    dom::LoadError err;
    auto doc = dom::Document::loadMemory(xml, err);
    EXPECT_TRUE(doc) << err.message;
    if (!doc) return {};
    return validate::validateDocument(*doc);
}

std::string fired(const validate::Report& r) {
    std::string s;
    for (const Finding& f : r.findings) s += " " + f.rule() + (f.superseded ? "(ersetzt)" : "");
    return s;
}

bool has(const validate::Report& r, const std::string& rule) {
    return std::any_of(r.findings.begin(), r.findings.end(),
                       [&](const Finding& f) { return f.rule() == rule; });
}

} // namespace

TEST(XRechnung, TheFixturesAreValidXRechnung) {
    for (const std::string* xml : {&kXrUbl, &kXrCii}) {
        ASSERT_EQ(xml->find("«"), std::string::npos) << *xml;
        const validate::Report r = check(*xml);
        EXPECT_TRUE(r.xrechnung);
        EXPECT_TRUE(r.valid()) << fired(r);
        EXPECT_EQ(validate::verdictText(r), "Gültige XRechnung 3.0") << fired(r);
        EXPECT_EQ(validate::rulesApplied(r), "EN 16931 + XRechnung 3.0");
    }
}

TEST(XRechnung, OtherInvoicesAreCheckedByEn16931Alone) {
    // no seller contact, no buyer reference, no electronic addresses: still valid
    const validate::Report r = check(vtest::kUbl);
    EXPECT_FALSE(r.xrechnung);
    EXPECT_TRUE(r.valid()) << fired(r);
    EXPECT_EQ(validate::verdictText(r), "Gültige E-Rechnung nach EN 16931");
    EXPECT_EQ(validate::rulesApplied(r), "EN 16931");
    for (const Finding& f : r.findings) EXPECT_FALSE(f.xrechnung) << f.rule();
}

// An XRechnung before 3.0 is checked by EN 16931 and told that 3.0 is current.
TEST(XRechnung, AnOlderVersionIsNamedInAWarning) {
    const struct {
        const char* specId;
        const char* older;
    } ids[] = {
        {"urn:cen.eu:en16931:2017#compliant#urn:xoev-de:kosit:standard:xrechnung_2.1", "2.1"},
        {"urn:cen.eu:en16931:2017#compliant#urn:xoev-de:kosit:standard:xrechnung_1.2", "1.2"},
        {"urn:cen.eu:en16931:2017#conformant#urn:xoev-de:kosit:extension:xrechnung_2.3", "2.3"},
        {"urn:cen.eu:en16931:2017:compliant:xoev-de:kosit:standard:xrechnung_1.1", "1.1"},
        {"urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0", ""},
        {"urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0#conformant#urn:xeinkauf.de:"
         "kosit:extension:xrechnung_3.0",
         ""},
        {"urn:cen.eu:en16931:2017#compliant#urn:xoev-de:kosit:standard:xrechnung_10.0", ""},
        {"urn:cen.eu:en16931:2017#compliant#urn:example:xrechnung_2.1", ""},
        {"urn:cen.eu:en16931:2017#compliant#urn:xoev-de:kosit:standard:xrechnung_2", ""},
        {"urn:cen.eu:en16931:2017", ""},
    };
    for (const auto& i : ids) EXPECT_EQ(validate::olderXRechnung(i.specId), i.older) << i.specId;

    const validate::Report r = check(with(vtest::kCii, "<ram:ID>urn:cen.eu:en16931:2017</ram:ID>",
                                          std::string("<ram:ID>") + ids[0].specId + "</ram:ID>"));
    EXPECT_TRUE(r.valid()) << fired(r);
    EXPECT_FALSE(r.xrechnung);
    EXPECT_EQ(r.profile, "XRechnung 2.1");
    EXPECT_EQ(validate::rulesApplied(r), "EN 16931");
    const auto named = [](const validate::Report& rep) -> const Finding* {
        for (const Finding& f : rep.findings)
            if (f.rule() == "XR-VERSION") return &f;
        return nullptr;
    };
    const Finding* w = named(r);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->severity, Finding::Severity::Warning);
    EXPECT_EQ(w->text(), "Die Rechnung nennt als Spezifikationskennung (BT-24) XRechnung 2.1; aktuell ist "
                         "XRechnung 3.0. Geprüft wurde nach EN 16931.");
    EXPECT_EQ(w->terms(), std::vector<std::string>{"BT-24"});
    EXPECT_EQ(validate::verdictText(r), "Gültige E-Rechnung nach EN 16931 (1 Warnung)");
    EXPECT_EQ(named(check(vtest::kCii)), nullptr);
}

TEST(XRechnung, VerdictCountsTheXRechnungErrors) {
    const validate::Report r = check(with(kXrUbl, kUblContact, ""));
    EXPECT_EQ(validate::verdictText(r),
              "Gültige E-Rechnung nach EN 16931, aber keine gültige XRechnung 3.0: 1 Fehler")
        << fired(r);
    // an EN 16931 error too: the EN 16931 verdict, counting all errors
    const validate::Report both = check(with(with(kXrUbl, kUblContact, ""), "<cbc:ID>R-1</cbc:ID>", ""));
    EXPECT_EQ(validate::verdictText(both).rfind("Ungültige E-Rechnung nach EN 16931: 2 Fehler", 0), 0u)
        << validate::verdictText(both);
}

TEST(XRechnung, RuleCases) {
    struct Case {
        const char* rule;
        const std::string* base;
        std::string from, to;
        bool fatal = true;
    };
    const std::string& u = kXrUbl;
    const std::string& c = kXrCii;
    const std::string price = "<cac:Price><cbc:PriceAmount currencyID=\"EUR\">50.00</cbc:PriceAmount>";
    const std::string docAllowance = "<cbc:AllowanceChargeReason>Rabatt</cbc:AllowanceChargeReason>";
    const Case cases[] = {
        {"BR-DE-1", &u, kUblPayment, ""},
        {"BR-DE-1", &c, kCiiPayment, ""},
        {"BR-DE-2", &u, kUblContact, ""},
        {"BR-DE-2", &c, kCiiContact, ""},
        {"BR-DE-3", &u, "<cbc:CityName>Köln</cbc:CityName>", ""},
        {"BR-DE-4", &c, "<ram:PostcodeCode>53111</ram:PostcodeCode>", ""},
        {"BR-DE-5", &u, "<cbc:Name>Frau Muster</cbc:Name>", "<cbc:Name> </cbc:Name>"},
        {"BR-DE-5", &c, "<ram:PersonName>Herr Muster</ram:PersonName>", ""},
        {"BR-DE-6", &u, "<cbc:Telephone>0221 123456</cbc:Telephone>", ""},
        {"BR-DE-7", &c, "<ram:URIID>muster@verlag.de</ram:URIID>", "<ram:URIID/>"},
        {"BR-DE-8", &u, "<cbc:CityName>Bonn</cbc:CityName>", ""},
        {"BR-DE-9", &c, "<ram:PostcodeCode>50667</ram:PostcodeCode>", ""},
        {"BR-DE-10", &u, "<cac:Delivery>",
         "<cac:Delivery><cac:DeliveryLocation><cac:Address><cbc:PostalZone>1</"
         "cbc:PostalZone><cac:Country><cbc:"
         "IdentificationCode>DE</cbc:IdentificationCode></cac:Country></cac:Address></cac:DeliveryLocation>"},
        {"BR-DE-14", &c,
         "<ram:BasisAmount>30.00</ram:BasisAmount><ram:CategoryCode>S</ram:CategoryCode><ram:"
         "RateApplicablePercent>7</ram:RateApplicablePercent>",
         "<ram:BasisAmount>30.00</ram:BasisAmount><ram:CategoryCode>S</ram:CategoryCode>"},
        {"BR-DE-15", &u, "04011000-12345-34", " "},
        {"BR-DE-15", &c, "<ram:BuyerReference>04011000-12345-34</ram:BuyerReference>", ""},
        {"BR-DE-16", &u, "<cbc:CompanyID>DE123456789</cbc:CompanyID>", ""},
        {"BR-DE-16", &c, "schemeID=\"VA\">DE987654321", "schemeID=\"FC\"> "},
        {"BR-DE-17", &u, "<cbc:InvoiceTypeCode>380<", "<cbc:InvoiceTypeCode>386<", false},
        {"BR-DE-18", &c, "14 Tage netto", "#SKONTO#TAGE=7#PROZENT=2#\n"},
        {"BR-DE-18", &u, "<cac:PaymentMeans>",
         "<cac:PaymentMeans><cbc:PaymentMeansCode>1</cbc:PaymentMeansCode></"
         "cac:PaymentMeans><cac:PaymentTerms><cbc:"
         "Note>#SKONTO#TAGE=7#PROZENT=2.00#</cbc:Note></cac:PaymentTerms><cac:PaymentMeans>"},
        {"BR-DE-19", &u, "DE02120300000000202051", "DE02120300000000202052", false},
        {"BR-DE-19", &c, "DE02120300000000202051", "DE0212030000", false},
        {"BR-DE-22", &u, "<cac:Delivery>",
         "<cac:AdditionalDocumentReference><cbc:ID>A</"
         "cbc:ID><cac:Attachment><cbc:EmbeddedDocumentBinaryObject "
         "mimeCode=\"application/pdf\" "
         "filename=\"a.pdf\">QQ==</cbc:EmbeddedDocumentBinaryObject></cac:Attachment></"
         "cac:AdditionalDocumentReference><cac:AdditionalDocumentReference><cbc:ID>B</"
         "cbc:ID><cac:Attachment><cbc:"
         "EmbeddedDocumentBinaryObject mimeCode=\"application/pdf\" filename=\"a.pdf\">QQ==</"
         "cbc:EmbeddedDocumentBinaryObject></cac:Attachment></"
         "cac:AdditionalDocumentReference><cac:Delivery>"},
        {"BR-DE-23-a", &u,
         "<cac:PayeeFinancialAccount><cbc:ID>DE02120300000000202051</cbc:ID></"
         "cac:PayeeFinancialAccount>",
         ""},
        {"BR-DE-24-a", &c, "<ram:TypeCode>58</ram:TypeCode>", "<ram:TypeCode>54</ram:TypeCode>"},
        {"BR-DE-24-b", &c, "<ram:TypeCode>58</ram:TypeCode>", "<ram:TypeCode>54</ram:TypeCode>"},
        {"BR-DE-25-a", &u, "<cbc:PaymentMeansCode>58<", "<cbc:PaymentMeansCode>59<"},
        {"BR-DE-26", &u, "<cbc:InvoiceTypeCode>380<", "<cbc:InvoiceTypeCode>384<", false},
        {"BR-DE-27", &u, "0221 123456", "Zentrale", false},
        {"BR-DE-28", &u, "muster@verkaeufer.de", "muster@verkaeufer", false},
        {"BR-DE-28", &c, "muster@verlag.de", "muster@@verlag.de", false},
        {"BR-DE-30", &c, "<ram:Description>14 Tage netto</ram:Description>",
         "<ram:Description>14 Tage "
         "netto</ram:Description><ram:DirectDebitMandateID>M-1</ram:DirectDebitMandateID>"},
        {"BR-DE-23-b", &c, "<ram:Description>14 Tage netto</ram:Description>",
         "<ram:Description>14 Tage "
         "netto</ram:Description><ram:DirectDebitMandateID>M-1</ram:DirectDebitMandateID>"},
        {"BR-DE-31", &u, kUblPayment,
         "<cac:PaymentMeans><cbc:PaymentMeansCode>59</cbc:PaymentMeansCode><cac:PaymentMandate><cbc:ID>M-1</"
         "cbc:ID></"
         "cac:PaymentMandate></cac:PaymentMeans>"},
        {"BR-DE-TMP-32", &u, "<cbc:ActualDeliveryDate>2024-04-30</cbc:ActualDeliveryDate>", "", false},
        {"BR-TMP-2", &u, "<cac:Delivery>",
         "<cac:AdditionalDocumentReference><cbc:ID>A</"
         "cbc:ID><cac:Attachment><cac:ExternalReference><cbc:URI>www."
         "example.com/a.pdf</cbc:URI></cac:ExternalReference></cac:Attachment></"
         "cac:AdditionalDocumentReference><cac:"
         "Delivery>",
         false},
        {"BR-TMP-3", &c, "<ram:NetPriceProductTradePrice><ram:ChargeAmount>10.00</ram:ChargeAmount>",
         "<ram:GrossPriceProductTradePrice><ram:ChargeAmount>10.00</ram:ChargeAmount><ram:BasisQuantity>1</"
         "ram:BasisQuantity></"
         "ram:GrossPriceProductTradePrice><ram:NetPriceProductTradePrice><ram:ChargeAmount>10.00</"
         "ram:ChargeAmount><ram:BasisQuantity>1.0</ram:BasisQuantity>"},
        // the variant for clean vehicles
        {"BR-DE-CVD-01", &u, kXr + "<", kCvd + "<"},
        {"BR-DE-CVD-03", &c, kXr + "<", kCvd + "<"},
        // the extension
        {"BR-DEX-01", &u, "<cac:Delivery>",
         "<cac:AdditionalDocumentReference><cbc:ID>A</"
         "cbc:ID><cac:Attachment><cbc:EmbeddedDocumentBinaryObject "
         "mimeCode=\"application/zip\" "
         "filename=\"a.zip\">QQ==</cbc:EmbeddedDocumentBinaryObject></cac:Attachment></"
         "cac:AdditionalDocumentReference><cac:Delivery>"},
        {"BR-DEX-02", &u, "<cbc:Name>Tisch</cbc:Name>", "<cbc:Name>Tisch</cbc:Name>",
         false}, // replaced below
        {"BR-DEX-07", &c, "<ram:URIID schemeID=\"EM\">rechnung", "<ram:URIID schemeID=\"XR99\">rechnung"},
        // Peppol
        {"PEPPOL-EN16931-R001", &u,
         "<cbc:ProfileID>urn:fdc:peppol.eu:2017:poacc:billing:01:1.0</cbc:ProfileID>", ""},
        {"PEPPOL-EN16931-R005", &c, "<ram:InvoiceCurrencyCode>EUR</ram:InvoiceCurrencyCode>",
         "<ram:TaxCurrencyCode>EUR</ram:TaxCurrencyCode><ram:InvoiceCurrencyCode>EUR</"
         "ram:InvoiceCurrencyCode>"},
        {"PEPPOL-EN16931-R008", &u, "<cbc:ID>1</cbc:ID>", "<cbc:ID>1</cbc:ID><cbc:Note/>"},
        {"PEPPOL-EN16931-R010", &u, "<cbc:EndpointID schemeID=\"EM\">eingang@kaeufer.de</cbc:EndpointID>",
         ""},
        {"PEPPOL-EN16931-R020", &c,
         "<ram:URIUniversalCommunication><ram:URIID schemeID=\"EM\">rechnung@verlag.de</ram:URIID></"
         "ram:URIUniversalCommunication>",
         ""},
        {"PEPPOL-EN16931-R040", &u, docAllowance,
         docAllowance + "<cbc:MultiplierFactorNumeric>5</cbc:MultiplierFactorNumeric>"
                        "<cbc:BaseAmount currencyID=\"EUR\">100.00</cbc:BaseAmount>"},
        {"PEPPOL-EN16931-R041", &u, docAllowance,
         docAllowance + "<cbc:MultiplierFactorNumeric>10</cbc:MultiplierFactorNumeric>"},
        {"PEPPOL-EN16931-R042", &u, docAllowance,
         docAllowance + "<cbc:BaseAmount currencyID=\"EUR\">100.00</cbc:BaseAmount>"},
        {"PEPPOL-EN16931-R043", &u, "<cbc:ChargeIndicator>false<", "<cbc:ChargeIndicator>0<"},
        {"PEPPOL-EN16931-R044", &u, price,
         price +
             "<cac:AllowanceCharge><cbc:ChargeIndicator>true</cbc:ChargeIndicator><cbc:Amount "
             "currencyID=\"EUR\">5.00</cbc:Amount><cbc:BaseAmount currencyID=\"EUR\">45.00</cbc:BaseAmount></"
             "cac:AllowanceCharge>"},
        {"PEPPOL-EN16931-R046", &u, price,
         price +
             "<cac:AllowanceCharge><cbc:ChargeIndicator>false</cbc:ChargeIndicator><cbc:Amount "
             "currencyID=\"EUR\">5.00</cbc:Amount><cbc:BaseAmount currencyID=\"EUR\">60.00</cbc:BaseAmount></"
             "cac:AllowanceCharge>"},
        {"PEPPOL-EN16931-R061", &u, kUblPayment,
         "<cac:PaymentMeans><cbc:PaymentMeansCode>59</cbc:PaymentMeansCode><cac:PaymentMandate><cac:"
         "PayerFinancialAccount><cbc:ID>DE02120300000000202051</cbc:ID></cac:PayerFinancialAccount></"
         "cac:PaymentMandate></cac:PaymentMeans>"},
        {"PEPPOL-EN16931-R101", &u, "<cbc:ID>2</cbc:ID>",
         "<cbc:ID>2</cbc:ID><cac:DocumentReference><cbc:ID>X</cbc:ID><cbc:DocumentTypeCode>131</"
         "cbc:DocumentTypeCode></cac:DocumentReference>"},
        {"PEPPOL-EN16931-R120", &c, "<ram:LineTotalAmount>30.00</ram:LineTotalAmount>",
         "<ram:LineTotalAmount>30.03</ram:LineTotalAmount>"},
        {"PEPPOL-EN16931-R121", &u, "50.00</cbc:PriceAmount>",
         "50.00</cbc:PriceAmount><cbc:BaseQuantity unitCode=\"C62\">0</cbc:BaseQuantity>"},
        {"PEPPOL-EN16931-R130", &c, "<ram:ChargeAmount>10.00</ram:ChargeAmount>",
         "<ram:ChargeAmount>10.00</ram:ChargeAmount><ram:BasisQuantity "
         "unitCode=\"C62\">1</ram:BasisQuantity>"},
        {"PEPPOL-EN16931-R043-1", &c, "<ram:InvoiceCurrencyCode>EUR</ram:InvoiceCurrencyCode>",
         "<ram:InvoiceCurrencyCode>EUR</ram:InvoiceCurrencyCode><ram:SpecifiedTradeAllowanceCharge><ram:"
         "ChargeIndicator><udt:Indicator>ja</udt:Indicator></ram:ChargeIndicator><ram:ActualAmount>0.00</"
         "ram:ActualAmount></ram:SpecifiedTradeAllowanceCharge>"},
    };
    for (const Case& k : cases) {
        std::string xml = with(*k.base, k.from, k.to);
        if (std::string(k.rule) == "BR-DEX-02") // a sub-line whose amount is not its line's
            xml = with(
                with(kXrUbl, kXr + "<", kExt + "<"), "<cac:Price><cbc:PriceAmount currencyID=\"EUR\">50.00",
                "<cac:SubInvoiceLine><cbc:ID>2.1</cbc:ID><cbc:LineExtensionAmount currencyID=\"EUR\">40.00</"
                "cbc:LineExtensionAmount><cac:Item><cbc:Name>Platte</"
                "cbc:Name><cac:ClassifiedTaxCategory><cbc:"
                "ID>S</cbc:ID><cbc:Percent>19</cbc:Percent><cac:TaxScheme><cbc:ID>VAT</cbc:ID></"
                "cac:TaxScheme>"
                "</cac:ClassifiedTaxCategory></cac:Item></cac:SubInvoiceLine><cac:Price><cbc:PriceAmount "
                "currencyID=\"EUR\">50.00");
        if (std::string(k.rule).starts_with("BR-DEX") && std::string(k.rule) != "BR-DEX-02")
            xml = with(xml, kXr + "<", kExt + "<");
        ASSERT_EQ(xml.find("«"), std::string::npos) << k.rule << " " << k.from;
        const validate::Report r = check(xml);
        EXPECT_TRUE(has(r, k.rule)) << k.rule << " did not fire; fired:" << fired(r);
        if (k.fatal) {
            EXPECT_FALSE(r.valid()) << k.rule;
        }
        for (const Finding& f : r.findings)
            if (f.rule() == k.rule) {
                EXPECT_TRUE(f.xrechnung);
                EXPECT_EQ(f.severity, k.fatal ? Finding::Severity::Fatal : Finding::Severity::Warning)
                    << k.rule;
                EXPECT_EQ(f.text().find('{'), std::string::npos) << f.text();
            }
    }
}

TEST(XRechnung, TheExtensionAllowsItsOwnSchemesAndXml) {
    const std::string ext = with(kXrCii, kXr + "<", kExt + "<");
    const validate::Report r =
        check(with(ext, "<ram:Name>Leser</ram:Name>",
                   "<ram:GlobalID schemeID=\"XR01\">1234</ram:GlobalID><ram:Name>Leser</ram:Name>"));
    EXPECT_TRUE(r.valid()) << fired(r);
    EXPECT_EQ(validate::verdictText(r), "Gültige XRechnung 3.0");
    // the EN 16931 rule is still reported, as replaced
    bool replaced = false;
    for (const Finding& f : r.findings) replaced = replaced || (f.rule() == "BR-CL-10" && f.superseded);
    EXPECT_TRUE(replaced) << fired(r);
    // a plain XRechnung does not allow XR01
    const validate::Report plain =
        check(with(kXrCii, "<ram:Name>Leser</ram:Name>",
                   "<ram:GlobalID schemeID=\"XR01\">1234</ram:GlobalID><ram:Name>Leser</ram:Name>"));
    EXPECT_FALSE(plain.valid());
}

// The check that lets go of its document and terms once the rules are done
// reports the same as the one that borrows them: rules the extension
// replaces, an older version's warning with its place, findings of one rule
// on several lines, which share one record of its id, text and terms.
TEST(XRechnung, ACheckLettingGoOfItsDocumentReportsTheSame) {
    const std::string ext = with(kXrCii, kXr + "<", kExt + "<");
    const std::vector<std::string> cases = {
        with(ext, "<ram:Name>Leser</ram:Name>",
             "<ram:GlobalID schemeID=\"XR01\">1234</ram:GlobalID><ram:Name>Leser</ram:Name>"),
        with(vtest::kCii, "<ram:ID>urn:cen.eu:en16931:2017</ram:ID>",
             "<ram:ID>urn:cen.eu:en16931:2017#compliant#urn:xoev-de:kosit:standard:xrechnung_2.1</ram:ID>"),
        withAll(kXrUbl, {{"<cbc:Name>Stuhl</cbc:Name>", ""}, {"<cbc:Name>Tisch</cbc:Name>", ""}}),
    };
    size_t shared = 0;
    for (const std::string& xml : cases) {
        dom::LoadError err;
        std::shared_ptr<const dom::Document> doc = dom::Document::loadMemory(xml, err);
        ASSERT_TRUE(doc) << err.message;
        auto list = std::make_shared<const terms::TermList>(
            terms::extractTerms(*doc, terms::ExtractOptions{.keepEmptyGroups = true}));
        const validate::Report kept = validate::validateDocument(*doc, *list);
        const std::weak_ptr<const dom::Document> held = doc;
        const std::weak_ptr<const terms::TermList> heldTerms = list;
        const validate::Report let = validate::validateDocument(std::move(doc), std::move(list));
        EXPECT_TRUE(held.expired() && heldTerms.expired());
        EXPECT_EQ(validate::verdictText(let), validate::verdictText(kept));
        ASSERT_EQ(let.findings.size(), kept.findings.size()) << fired(let) << " /" << fired(kept);
        ASSERT_FALSE(let.findings.empty());
        for (size_t i = 0; i < let.findings.size(); ++i) {
            const Finding &a = let.findings[i], &b = kept.findings[i];
            EXPECT_EQ(a.rule(), b.rule()) << i;
            EXPECT_EQ(a.text(), b.text()) << i;
            EXPECT_EQ(a.terms(), b.terms()) << i;
            EXPECT_EQ(a.path, b.path) << i;
            EXPECT_EQ(a.expected, b.expected) << i;
            EXPECT_EQ(a.found, b.found) << i;
            EXPECT_EQ(a.severity, b.severity) << i;
            EXPECT_EQ(a.superseded, b.superseded) << a.rule();
            EXPECT_EQ(a.informative, b.informative) << a.rule();
            EXPECT_EQ(a.xrechnung, b.xrechnung) << a.rule();
            if (i > 0 && a.rule() == let.findings[i - 1].rule()) {
                EXPECT_EQ(a.about, let.findings[i - 1].about) << a.rule();
                ++shared;
            }
        }
    }
    EXPECT_GT(shared, 0u);
}

// As the XRechnung statements test the elements: the seller's role without
// a party lacks its contact; a CII creditor identifier alone is not a direct
// debit; the extension's scheme list lets an empty scheme pass.
TEST(XRechnung, TheStatementsAsWritten) {
    // A clean vehicle's line: "@listID = 'CVD'" takes the scheme as written, BR-DE-CVD-04 trims it.
    for (const char* scheme : {"CVD", " CVD "}) {
        const validate::Report cvd = check(withAll(
            kXrCii,
            {{kXr + "<", kCvd + "<"},
             {"<ram:Name>Buch</ram:Name>",
              std::string("<ram:Name>Buch</ram:Name><ram:ApplicableProductCharacteristic><ram:Description>"
                          "cva</ram:Description><ram:Value>clean</ram:Value></"
                          "ram:ApplicableProductCharacteristic><ram:DesignatedProductClassification><ram:"
                          "ClassCode listID=\"") +
                  scheme + "\">M1</ram:ClassCode></ram:DesignatedProductClassification>"}}));
        const bool written = std::string_view(scheme) == "CVD";
        EXPECT_EQ(has(cvd, "BR-DE-CVD-03"), !written) << scheme << ":" << fired(cvd);
        EXPECT_EQ(has(cvd, "BR-DE-CVD-06-b"), !written) << scheme << ":" << fired(cvd);
        EXPECT_FALSE(has(cvd, "BR-DE-CVD-04")) << scheme << ":" << fired(cvd);
    }
    const validate::Report noParty = check(withAll(
        kXrUbl,
        {{"<cac:AccountingSupplierParty><cac:Party>", "<cac:AccountingSupplierParty><cac:Partei>"},
         {"</cac:Party></cac:AccountingSupplierParty>", "</cac:Partei></cac:AccountingSupplierParty>"}}));
    EXPECT_TRUE(has(noParty, "BR-DE-2")) << fired(noParty);
    const validate::Report creditor = check(with(
        kXrCii, "<ram:InvoiceCurrencyCode>",
        "<ram:CreditorReferenceID>DE98ZZZ09999999999</ram:CreditorReferenceID><ram:InvoiceCurrencyCode>"));
    EXPECT_TRUE(has(creditor, "BR-DE-30")) << fired(creditor);
    EXPECT_TRUE(has(creditor, "BR-DE-31")) << fired(creditor);
    const std::string ext = with(kXrUbl, kXr + "</cbc:CustomizationID>", kExt + "</cbc:CustomizationID>");
    const validate::Report empty =
        check(with(ext, "<cbc:RegistrationName>Verkäufer GmbH</cbc:RegistrationName>",
                   "<cbc:RegistrationName>Verkäufer GmbH</cbc:RegistrationName><cbc:CompanyID schemeID=\" "
                   "\">HRB 1</cbc:CompanyID>"));
    EXPECT_FALSE(has(empty, "BR-DEX-05")) << fired(empty);
    const validate::Report wrong =
        check(with(ext, "<cbc:RegistrationName>Verkäufer GmbH</cbc:RegistrationName>",
                   "<cbc:RegistrationName>Verkäufer GmbH</cbc:RegistrationName><cbc:CompanyID "
                   "schemeID=\"XR09\">HRB 1</cbc:CompanyID>"));
    EXPECT_TRUE(has(wrong, "BR-DEX-05")) << fired(wrong);
    // BR-DE-16: an invoice's allowance counts whatever its tax scheme; in CII
    // only the lines count
    const validate::Report allowance = check(withAll(
        kXrUbl,
        {{"<cac:ClassifiedTaxCategory><cbc:ID>S</cbc:ID>", "<cac:ClassifiedTaxCategory><cbc:ID>O</cbc:ID>"},
         {"<cac:ClassifiedTaxCategory><cbc:ID>S</cbc:ID>", "<cac:ClassifiedTaxCategory><cbc:ID>O</cbc:ID>"},
         {"<cbc:ID>S</cbc:ID><cbc:Percent>19</cbc:Percent><cac:TaxScheme><cbc:ID>VAT</cbc:ID>",
          "<cbc:ID>S</cbc:ID><cbc:Percent>19</cbc:Percent><cac:TaxScheme><cbc:ID>FC</cbc:ID>"},
         {"5.00</cbc:Amount><cac:TaxCategory><cbc:ID>S</cbc:ID>",
          "5.00</cbc:Amount><cac:TaxCategory><cbc:ID>O</cbc:ID>"},
         {"<cac:PartyTaxScheme><cbc:CompanyID>DE123456789</cbc:CompanyID><cac:TaxScheme><cbc:ID>VAT</"
          "cbc:ID></cac:TaxScheme></cac:PartyTaxScheme>",
          ""}}));
    EXPECT_TRUE(has(allowance, "BR-DE-16")) << fired(allowance);
    const validate::Report charge = check(withAll(
        kXrCii,
        {{"<ram:TypeCode>VAT</ram:TypeCode><ram:CategoryCode>S</ram:CategoryCode>",
          "<ram:TypeCode>VAT</ram:TypeCode><ram:CategoryCode>O</ram:CategoryCode>"},
         {"<ram:SpecifiedTaxRegistration><ram:ID schemeID=\"VA\">DE987654321</ram:ID></"
          "ram:SpecifiedTaxRegistration>",
          ""},
         {"<ram:SpecifiedTradePaymentTerms>",
          "<ram:SpecifiedTradeAllowanceCharge><ram:ChargeIndicator><udt:Indicator>true</udt:Indicator></"
          "ram:ChargeIndicator><ram:ActualAmount>1.00</ram:ActualAmount><ram:Reason>Fracht</"
          "ram:Reason><ram:CategoryTradeTax><ram:TypeCode>VAT</ram:TypeCode><ram:CategoryCode>S</"
          "ram:CategoryCode></ram:CategoryTradeTax></ram:SpecifiedTradeAllowanceCharge><ram:"
          "SpecifiedTradePaymentTerms>"}}));
    EXPECT_FALSE(has(charge, "BR-DE-16")) << fired(charge);
    // file names are compared between references, not within one
    const std::string file = "<ram:AttachmentBinaryObject mimeCode=\"application/pdf\" "
                             "filename=\"a.pdf\">AA==</ram:AttachmentBinaryObject>";
    auto reference = [](const std::string& id, const std::string& files) {
        return "<ram:AdditionalReferencedDocument><ram:IssuerAssignedID>" + id +
               "</ram:IssuerAssignedID><ram:TypeCode>916</ram:TypeCode>" + files +
               "</ram:AdditionalReferencedDocument>";
    };
    const validate::Report within =
        check(with(kXrCii, "</ram:ApplicableHeaderTradeAgreement>",
                   reference("1", file + file) + "</ram:ApplicableHeaderTradeAgreement>"));
    EXPECT_FALSE(has(within, "BR-DE-22")) << fired(within);
    const validate::Report between =
        check(with(kXrCii, "</ram:ApplicableHeaderTradeAgreement>",
                   reference("1", file) + reference("2", file) + "</ram:ApplicableHeaderTradeAgreement>"));
    EXPECT_TRUE(has(between, "BR-DE-22")) << fired(between);
    // BR-DE-21 compares the identifier as written: with a space after it, still an XRechnung, but warned
    for (const std::string* base : {&kXrUbl, &kXrCii}) {
        const validate::Report spaced = check(with(*base, kXr + "<", kXr + " <"));
        EXPECT_TRUE(has(spaced, "BR-DE-21")) << fired(spaced);
        EXPECT_FALSE(has(check(*base), "BR-DE-21"));
    }
}

TEST(Skonto, Lines) {
    const struct {
        const char* line;
        bool ok;
    } cases[] = {
        {"#SKONTO#TAGE=14#PROZENT=2.00#", true},
        {"#SKONTO#TAGE=7#PROZENT=3.00#BASISBETRAG=123.45#", true},
        {"#SKONTO#TAGE=7#PROZENT=3.00#BASISBETRAG=-10.00#", true},
        {"#SKONTO#TAGE=14#PROZENT=2#", false},     // two decimal places
        {"#SKONTO#TAGE=14#PROZENT=2,00#", false},  // a point
        {"#skonto#TAGE=14#PROZENT=2.00#", false},  // capitals
        {"#SKONTO#TAGE=14#PROZENT=2.00", false},   // closing #
        {"#SKONTO#TAGE=14 #PROZENT=2.00#", false}, // no spaces
        {"#SKONTO#TAGE=#PROZENT=2.00#", false},    // days
        {"#SKONTO#TAGE=14#PROZENT=-2.00#", false}, // no sign
        {"#SKONTO#TAGE=14#PROZENT=2.00#BASISBETRAG=10#", false},
        {"#SKONTO#TAGE=14#PROZENT=2.00#RABATT=1.00#", false},
    };
    for (const auto& c : cases) EXPECT_EQ(validate::skontoLine(c.line), c.ok) << c.line;
}

TEST(Skonto, Texts) {
    EXPECT_TRUE(validate::skontoTextOk("Zahlbar innerhalb von 30 Tagen"));
    EXPECT_TRUE(validate::skontoTextOk("#SKONTO#TAGE=14#PROZENT=2.00#\n"));
    EXPECT_TRUE(validate::skontoTextOk("#SKONTO#TAGE=14#PROZENT=2.00#\r\n#SKONTO#TAGE=30#PROZENT=1.00#\n"));
    EXPECT_TRUE(validate::skontoTextOk("Zahlbar in 30 Tagen\n  #SKONTO#TAGE=14#PROZENT=2.00#  \nDanke"));
    EXPECT_FALSE(validate::skontoTextOk("#SKONTO#TAGE=14#PROZENT=2.00#"));        // no line break after
    EXPECT_FALSE(validate::skontoTextOk("#SKONTO#TAGE=14#PROZENT=2.00#Danke\n")); // text after
    EXPECT_FALSE(validate::skontoTextOk("#SKONTO#TAGE=14#PROZENT=2.00#\n#SKONTO#TAGE=1#\n"));
}
