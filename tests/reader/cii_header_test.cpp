#include "fixtures/cii/ciifixture.h"
#include "reader/convert.h"
#include "reader/xmlva.h"

#include <gtest/gtest.h>

#include <string>

using ciifx::invoice;

namespace {

std::string dateText(double d) {
    return de::formatDate(d);
}

constexpr std::string_view kSellerUri = R"(<ram:URIUniversalCommunication>
          <ram:URIID schemeID="EM">rechnung@muster-werkzeug.de</ram:URIID>
        </ram:URIUniversalCommunication>)";
constexpr std::string_view kBuyerUri = R"(<ram:URIUniversalCommunication>
          <ram:URIID schemeID="EM">einkauf@kaeufer.de</ram:URIID>
        </ram:URIUniversalCommunication>)";
constexpr std::string_view kSellerContactMail = R"(<ram:EmailURIUniversalCommunication>
            <ram:URIID>erika@muster-werkzeug.de</ram:URIID>
          </ram:EmailURIUniversalCommunication>)";
constexpr std::string_view kBuyerReference = "<ram:BuyerReference>04011000-12345-34</ram:BuyerReference>";
constexpr std::string_view kNotes = R"(<ram:Content>Erste Zeile</ram:Content>
      <ram:Content>Zweite Zeile</ram:Content>)";
constexpr std::string_view kAccount = R"(<ram:PayeePartyCreditorFinancialAccount>
          <ram:IBANID>DE02120300000000202051</ram:IBANID>
          <ram:AccountName>Muster Werkzeug GmbH</ram:AccountName>
        </ram:PayeePartyCreditorFinancialAccount>)";

TEST(CiiHeader, CompleteInvoiceFillsEveryHeaderField) {
    ASSERT_TRUE(testutil::readXml(ciifx::base())) << er_detail;
    EXPECT_EQ(er_xmlart, "CII");
    EXPECT_EQ(er_error, "");

    EXPECT_EQ(er_typ, "380");
    EXPECT_EQ(er_rnr, "RE-2024-0815");
    EXPECT_EQ(dateText(er_datum), "15.03.2024");
    // no payment terms with a due date: none, never the issue date
    EXPECT_EQ(er_valuta, 0);
    EXPECT_FALSE(er_valuta_angegeben);
    EXPECT_EQ(dateText(er_leistdat), "10.03.2024");
    EXPECT_EQ(er_liefdat, er_leistdat);
    EXPECT_EQ(er_sortnr, "04011000-12345-34");
    EXPECT_EQ(er_cur, "EUR");
    EXPECT_EQ(er_beltext, "Erste Zeile\r\nZweite Zeile");

    EXPECT_EQ(er_li_mail, "rechnung@muster-werkzeug.de");
    EXPECT_EQ(er_li_name, "Muster Werkzeug GmbH");
    EXPECT_EQ(er_li_str, "Hauptstraße 1");
    EXPECT_EQ(er_li_ort, "DE 10115 Berlin");
    EXPECT_EQ(er_li_ort_land, "DE");
    EXPECT_EQ(er_li_ort_plz, "10115");
    EXPECT_EQ(er_li_ort_stadt, "Berlin");
    EXPECT_EQ(er_li_ustid, "DE123456789");
    EXPECT_EQ(er_li_anname, "Erika Muster");
    EXPECT_EQ(er_li_antel, "+49 30 1234567");
    EXPECT_EQ(er_li_anmail, "erika@muster-werkzeug.de");

    EXPECT_EQ(er_ku_mail, "einkauf@kaeufer.de");
    EXPECT_EQ(er_ku_name, "Käufer AG");
    EXPECT_EQ(er_ku_str, "Marienplatz 8");
    EXPECT_EQ(er_ku_ort, "München");
    EXPECT_EQ(er_ku_plz, "80331");
    EXPECT_EQ(er_ku_land, "DE");
    EXPECT_EQ(er_ku_ustid, "DE987654321");
    EXPECT_EQ(er_ku_anname, "Hans Käufer");
    EXPECT_EQ(er_ku_antel, "+49 89 7654321");
    EXPECT_EQ(er_ku_anmail, "hans@kaeufer.de");

    EXPECT_EQ(er_zab, "SEPA-Überweisung");
    EXPECT_EQ(er_pmcode, "58");
    EXPECT_EQ(er_empf, "Muster Werkzeug GmbH");
    EXPECT_EQ(er_iban, "DE02120300000000202051");
    EXPECT_EQ(er_bic, "BYLADEM1001");

    // Not part of a CII invoice's mapping; the base invoice has no ship-to party.
    for (const std::string* f : {&er_ordref, &er_contref, &er_projref, &er_ku_lname, &er_ku_lstr, &er_ku_lplz,
                                 &er_ku_lort, &er_ku_lland})
        EXPECT_EQ(*f, "");
    EXPECT_FALSE(er_embpdf);
}

struct FieldCase {
    const char* name;
    std::initializer_list<ciifx::Edit> edits;
    std::string expected;
};

TEST(CiiHeader, BuyerReferenceFallsBackToBuyerId) {
    const FieldCase cases[] = {
        {"reference", {}, "04011000-12345-34"},
        {"no reference", {{kBuyerReference, ""}}, "K-4711"},
        {"empty reference", {{kBuyerReference, "<ram:BuyerReference/>"}}, "K-4711"},
        {"neither", {{kBuyerReference, ""}, {"<ram:ID>K-4711</ram:ID>", ""}}, ""},
        {"id by node name, other prefix",
         {{kBuyerReference, ""},
          {"<ram:ID>K-4711</ram:ID>", R"(<x:ID xmlns:x="urn:un:unece:uncefact:data:standard:)"
                                      R"(ReusableAggregateBusinessInformationEntity:100">K-9</x:ID>)"}},
         "K-9"},
        {"id in another namespace is not the buyer's",
         {{kBuyerReference, ""}, {"<ram:ID>K-4711</ram:ID>", R"(<ID xmlns="urn:example">K-9</ID>)"}},
         ""},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testutil::readXml(invoice(c.edits))) << er_detail;
        EXPECT_EQ(er_sortnr, c.expected);
    }
}

TEST(CiiHeader, PartyMailFallsBackToContactMail) {
    const FieldCase sellerCases[] = {
        {"own address", {}, "rechnung@muster-werkzeug.de"},
        {"no address", {{kSellerUri, ""}}, "erika@muster-werkzeug.de"},
        {"empty address",
         {{R"(<ram:URIID schemeID="EM">rechnung@muster-werkzeug.de</ram:URIID>)", "<ram:URIID/>"}},
         "erika@muster-werkzeug.de"},
        {"neither", {{kSellerUri, ""}, {kSellerContactMail, ""}}, ""},
    };
    for (const FieldCase& c : sellerCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testutil::readXml(invoice(c.edits))) << er_detail;
        EXPECT_EQ(er_li_mail, c.expected);
    }
    ASSERT_TRUE(testutil::readXml(invoice({{kBuyerUri, ""}}))) << er_detail;
    EXPECT_EQ(er_ku_mail, "hans@kaeufer.de");
    EXPECT_EQ(er_li_mail, "rechnung@muster-werkzeug.de");
}

TEST(CiiHeader, VatRegistrationBeforeOthers) {
    ASSERT_TRUE(testutil::readXml(invoice({{R"(<ram:ID schemeID="VA">DE123456789</ram:ID>
        </ram:SpecifiedTaxRegistration>)",
                                            R"(<ram:ID schemeID="FC">30/123/45678</ram:ID>
        </ram:SpecifiedTaxRegistration>
        <ram:SpecifiedTaxRegistration>
          <ram:ID schemeID="VA">DE123456789</ram:ID>
        </ram:SpecifiedTaxRegistration>)"}})))
        << er_detail;
    EXPECT_EQ(er_li_ustid, "DE123456789");
}

TEST(CiiHeader, EmptyPostcodeKeepsBothBlanks) {
    ASSERT_TRUE(
        testutil::readXml(invoice({{"<ram:PostcodeCode>10115</ram:PostcodeCode>", "<ram:PostcodeCode/>"}})))
        << er_detail;
    EXPECT_EQ(er_li_ort, "DE  Berlin");
    EXPECT_EQ(er_li_ort_plz, "");
}

TEST(CiiHeader, OptionalPartsLeaveTheirFieldsEmpty) {
    ASSERT_TRUE(testutil::readXml(invoice({
        {R"(<ram:DefinedTradeContact>
          <ram:PersonName>Erika Muster</ram:PersonName>)",
         "<ram:DefinedTradeContact>"},
        {R"(<ram:TelephoneUniversalCommunication>
            <ram:CompleteNumber>+49 30 1234567</ram:CompleteNumber>
          </ram:TelephoneUniversalCommunication>)",
         ""},
        {R"(<ram:SpecifiedTaxRegistration>
          <ram:ID schemeID="VA">DE987654321</ram:ID>
        </ram:SpecifiedTaxRegistration>)",
         ""},
    }))) << er_detail;
    EXPECT_EQ(er_li_anname, "");
    EXPECT_EQ(er_li_antel, "");
    EXPECT_EQ(er_li_anmail, "erika@muster-werkzeug.de");
    EXPECT_EQ(er_ku_ustid, "");
    EXPECT_EQ(er_ku_anname, "Hans Käufer");
}

TEST(CiiHeader, MissingMandatoryElementFailsTheRead) {
    ciifx::expectReadErrors({
        {"seller postcode", {{"<ram:PostcodeCode>10115</ram:PostcodeCode>", ""}}, "ram:PostcodeCode"},
        {"buyer street", {{"<ram:LineOne>Marienplatz 8</ram:LineOne>", ""}}, "ram:LineOne"},
        {"delivery event",
         {{R"(<ram:ActualDeliverySupplyChainEvent>
        <ram:OccurrenceDateTime>
          <udt:DateTimeString format="102">20240310</udt:DateTimeString>
        </ram:OccurrenceDateTime>
      </ram:ActualDeliverySupplyChainEvent>)",
           ""}},
         "ram:ActualDeliverySupplyChainEvent"},
        {"payment information",
         {{"<ram:Information>SEPA-Überweisung</ram:Information>", ""}},
         "ram:Information"},
        {"account name",
         {{"<ram:AccountName>Muster Werkzeug GmbH</ram:AccountName>", ""}},
         "ram:PayeePartyCreditorFinancialAccount / ram:AccountName"},
        {"address inside the electronic address",
         {{R"(<ram:URIID schemeID="EM">einkauf@kaeufer.de</ram:URIID>)", ""}},
         "ram:URIUniversalCommunication / ram:URIID"},
        {"telephone number",
         {{"<ram:CompleteNumber>+49 30 1234567</ram:CompleteNumber>", ""}},
         "ram:CompleteNumber"},
        {"tax registration id", {{R"(<ram:ID schemeID="VA">DE123456789</ram:ID>)", ""}}, "ram:ID"},
        {"issue date",
         {{R"(<udt:DateTimeString format="102">20240315</udt:DateTimeString>)", ""}},
         "udt:DateTimeString"},
        {"unreadable issue date", {{">20240315<", ">15.03.2024<"}}, "DateTimeString"},
        {"currency",
         {{"<ram:InvoiceCurrencyCode>EUR</ram:InvoiceCurrencyCode>", ""}},
         "ram:InvoiceCurrencyCode"},
    });
}

TEST(CiiHeader, InvoiceTextFromTheFirstNoteOnly) {
    const FieldCase cases[] = {
        {"two contents, then another element; second note ignored", {}, "Erste Zeile\r\nZweite Zeile"},
        {"empty first content adds nothing", {{kNotes, "<ram:Content/>\n<ram:Content>B</ram:Content>"}}, "B"},
        {"empty later content adds its line break",
         {{kNotes, "<ram:Content>A</ram:Content><ram:Content></ram:Content><ram:Content>C</ram:Content>"}},
         "A\r\n\r\nC"},
        {"comment between contents is passed over",
         {{kNotes, "<ram:Content>A</ram:Content><!-- x --><ram:Content>B</ram:Content>"}},
         "A\r\nB"},
        {"processing instruction between contents is passed over",
         {{kNotes, "<ram:Content>A</ram:Content><?pi x?><ram:Content>B</ram:Content>"}},
         "A\r\nB"},
        {"commented-out content", {{kNotes, "<!-- <ram:Content>A</ram:Content> -->"}}, ""},
        {"note without content", {{kNotes, ""}}, ""},
        {"no note",
         {{R"(<ram:IncludedNote>
      <ram:Content>Erste Zeile</ram:Content>
      <ram:Content>Zweite Zeile</ram:Content>
      <ram:SubjectCode>AAI</ram:SubjectCode>
    </ram:IncludedNote>
    <ram:IncludedNote>
      <ram:Content>Zweite Notiz</ram:Content>
    </ram:IncludedNote>)",
           ""}},
         ""},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testutil::readXml(invoice(c.edits))) << er_detail;
        EXPECT_EQ(er_beltext, c.expected);
    }
    // Text with a comment inside is not a single text.
    ciifx::expectReadError(invoice({{"<ram:Content>Erste Zeile</ram:Content>",
                                     "<ram:Content>Erste <!-- x -->Zeile</ram:Content>"}}),
                           "ram:Content");
}

TEST(CiiHeader, AccountAndInstitutionAreLookedUpIndependently) {
    ASSERT_TRUE(testutil::readXml(invoice({{kAccount, ""}}))) << er_detail;
    EXPECT_EQ(er_bic, "BYLADEM1001");
    EXPECT_EQ(er_empf, "");
    EXPECT_EQ(er_iban, "");

    ASSERT_TRUE(testutil::readXml(invoice({{R"(<ram:PayeeSpecifiedCreditorFinancialInstitution>
          <ram:BICID>BYLADEM1001</ram:BICID>
        </ram:PayeeSpecifiedCreditorFinancialInstitution>)",
                                            ""}})))
        << er_detail;
    EXPECT_EQ(er_bic, "");
    EXPECT_EQ(er_iban, "DE02120300000000202051");
}

TEST(CiiHeader, NoEmbeddedPdfRightAfterAUblInvoiceWithOne) {
    const std::string basic(cbc);
    const std::string ubl = R"(<?xml version="1.0" encoding="UTF-8"?>
<ubl:Invoice xmlns:ubl=")" + basic.substr(0, basic.find("CommonBasic")) +
                            R"(Invoice-2" xmlns:cac=")" + std::string(cac) + R"(" xmlns:cbc=")" + basic +
                            R"(">
  <cac:AdditionalDocumentReference>
    <cbc:ID>1</cbc:ID>
    <cac:Attachment>
      <cbc:EmbeddedDocumentBinaryObject mimeCode="application/pdf" filename="r.pdf">JVBERi0xLjQK</cbc:EmbeddedDocumentBinaryObject>
    </cac:Attachment>
  </cac:AdditionalDocumentReference>
</ubl:Invoice>)";
    testutil::readXml(ubl);
    ASSERT_EQ(er_xmlart, "UBL");
    // Whatever the UBL mapping made of it: the attachment is recorded as it
    // would be for a complete UBL invoice.
    er_embpdf = er_ixml->childByName("ubl:Invoice")
                    .child("AdditionalDocumentReference", cac)
                    .child("Attachment", cac)
                    .child("EmbeddedDocumentBinaryObject", cbc);
    ASSERT_TRUE(er_embpdf);

    ASSERT_TRUE(testutil::readXml(ciifx::base())) << er_detail;
    EXPECT_FALSE(er_embpdf);
    EmbeddedPdf pdf;
    EXPECT_FALSE(DecodeEmbeddedPDF(pdf));
}

} // namespace
