// UBL document data, seller, buyer, delivery location, payment and the
// embedded-document node.
#include "fixtures/ubl/ublfixture.h"
#include "reader/mapping.h"
#include "readerfixture.h"

#include <gtest/gtest.h>

using ublfix::basis;
using ublfix::cut;
using ublfix::edit;

namespace {

const std::string CRLF = "\r\n";

TEST(UblHeader, CompleteInvoiceFillsEveryField) {
    std::string file;
    ASSERT_TRUE(testutil::readXml(basis(), &file)) << er_detail;
    EXPECT_EQ(er_error, "");
    EXPECT_EQ(er_xmlart, "UBL");
    EXPECT_EQ(er_typ, "380");
    EXPECT_EQ(er_rnr, "RE-2024-0815");
    EXPECT_EQ(er_sortnr, "04011000-12345-34");
    EXPECT_EQ(ublfix::date(er_datum), "15.03.2024");
    EXPECT_EQ(ublfix::date(er_valuta), "14.04.2024");
    EXPECT_EQ(ublfix::date(er_leistdat), "10.03.2024");
    EXPECT_EQ(ublfix::date(er_liefdat), "12.03.2024");
    EXPECT_EQ(er_cur, "EUR");
    EXPECT_EQ(er_beltext, "Erste Zeile" + CRLF + "Zweite Zeile");
    EXPECT_EQ(er_ordref, "B-4711");
    EXPECT_EQ(er_contref, "V-2023-07");
    EXPECT_EQ(er_projref, "P-Umbau");

    EXPECT_EQ(er_li_mail, "rechnung@lieferant.example");
    EXPECT_EQ(er_li_name, "Lieferant GmbH");
    EXPECT_EQ(er_li_str, "Hauptstraße 1");
    EXPECT_EQ(er_li_ort, "DE 50667 Köln");
    EXPECT_EQ(er_li_ort_land, "DE");
    EXPECT_EQ(er_li_ort_plz, "50667");
    EXPECT_EQ(er_li_ort_stadt, "Köln");
    EXPECT_EQ(er_li_ustid, "DE123456789");
    EXPECT_EQ(er_li_anname, "Erika Muster");
    EXPECT_EQ(er_li_antel, "0221 123456");
    EXPECT_EQ(er_li_anmail, "erika@lieferant.example");

    EXPECT_EQ(er_ku_mail, "eingang@kunde.example");
    EXPECT_EQ(er_ku_name, "Kunde AG");
    EXPECT_EQ(er_ku_str, "Marktplatz 5");
    EXPECT_EQ(er_ku_plz, "53111");
    EXPECT_EQ(er_ku_ort, "Bonn");
    EXPECT_EQ(er_ku_land, "DE");
    EXPECT_EQ(er_ku_ustid, "DE987654321");
    EXPECT_EQ(er_ku_anname, "Max Käufer");
    EXPECT_EQ(er_ku_antel, "0228 654321");
    EXPECT_EQ(er_ku_anmail, "max@kunde.example");
    EXPECT_EQ(er_ku_lname, "");
    EXPECT_EQ(er_ku_lstr, "Lagerweg 9");
    EXPECT_EQ(er_ku_lplz, "53721");
    EXPECT_EQ(er_ku_lort, "Siegburg");
    EXPECT_EQ(er_ku_lland, "DE");

    EXPECT_EQ(er_zab, "Zahlbar innerhalb von 30 Tagen ohne Abzug.");
    EXPECT_EQ(er_pmcode, "58");
    EXPECT_EQ(er_empf, "Lieferant GmbH");
    EXPECT_EQ(er_iban, "DE02120300000000202051");
    EXPECT_EQ(er_bic, "BYLADEM1001");
    EXPECT_FALSE(er_embpdf);
}

// The notes: the first cbc:Note and the siblings that directly follow it
// while their local name is "Note".
TEST(UblHeader, NotesJoinedWithCrLf) {
    const std::string two = "<cbc:Note>Erste Zeile</cbc:Note>\n  <cbc:Note>Zweite Zeile</cbc:Note>";
    struct Case {
        const char* what;
        std::string notes;
        std::string expected;
    } cases[] = {
        {"three notes", "<cbc:Note>A</cbc:Note><cbc:Note>B</cbc:Note><cbc:Note>C</cbc:Note>",
         "A" + CRLF + "B" + CRLF + "C"},
        {"empty first note", "<cbc:Note/><cbc:Note>B</cbc:Note>", "B"},
        {"empty later note", "<cbc:Note>A</cbc:Note><cbc:Note></cbc:Note><cbc:Note>C</cbc:Note>",
         "A" + CRLF + CRLF + "C"},
        {"empty last note", "<cbc:Note>A</cbc:Note><cbc:Note/>", "A" + CRLF},
        {"note outside the run",
         "<cbc:Note>A</cbc:Note><cbc:Note>B</cbc:Note><cbc:CopyIndicator>false</"
         "cbc:CopyIndicator><cbc:Note>X</cbc:Note>",
         "A" + CRLF + "B"},
        {"comment is passed over", "<cbc:Note>A</cbc:Note><!-- Hinweis --><cbc:Note>B</cbc:Note>",
         "A" + CRLF + "B"},
        {"any namespace with local name Note continues",
         "<cbc:Note>A</cbc:Note><x:Note xmlns:x=\"urn:other\">B</x:Note>", "A" + CRLF + "B"},
        {"no notes", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(testutil::readXml(edit(basis(), two, c.notes))) << er_detail;
        EXPECT_EQ(er_beltext, c.expected);
    }
}

TEST(UblHeader, NoteWithCommentInsideFailsTheRead) {
    std::string file;
    EXPECT_FALSE(testutil::readXml(
        edit(basis(), "<cbc:Note>Erste Zeile</cbc:Note>", "<cbc:Note>Erste <!-- x --> Zeile</cbc:Note>"),
        &file));
    EXPECT_EQ(er_error, "Fehler beim Lesen von " + file);
    EXPECT_EQ(er_cur, "EUR"); // filled before the notes
}

TEST(UblHeader, SellerLocationKeepsBothBlanksWithEmptyPostalZone) {
    ASSERT_TRUE(
        testutil::readXml(edit(basis(), "<cbc:PostalZone>50667</cbc:PostalZone>", "<cbc:PostalZone/>")))
        << er_detail;
    EXPECT_EQ(er_li_ort, "DE  Köln");
    EXPECT_EQ(er_li_ort_plz, "");
    EXPECT_EQ(er_li_ort_land, "DE");
    EXPECT_EQ(er_li_ort_stadt, "Köln");
}

TEST(UblHeader, VatTaxSchemeBeforeOthers) {
    const std::string seller = "<cbc:CompanyID>DE123456789</cbc:CompanyID>";
    // two schemes: the VAT one's identifier, wherever it stands
    ASSERT_TRUE(
        testutil::readXml(edit(basis(), seller,
                               "<cbc:CompanyID>123/456/789</cbc:CompanyID><cac:TaxScheme><cbc:ID>FC</cbc:ID>"
                               "</cac:TaxScheme></cac:PartyTaxScheme><cac:PartyTaxScheme>" +
                                   seller)));
    EXPECT_EQ(er_li_ustid, "DE123456789");
    // without a VAT scheme the first counts; without identifier the field stays empty
    ASSERT_TRUE(
        testutil::readXml(edit(basis(), seller + "\n        <cac:TaxScheme>\n          <cbc:ID>VAT</cbc:ID>",
                               "<cac:TaxScheme><cbc:ID>FC</cbc:ID>")));
    EXPECT_EQ(er_li_ustid, "");
}

TEST(UblHeader, ContactsSellerMandatoryBuyerOptional) {
    const std::string buyerContact =
        "<cac:Contact>\n        <cbc:Name>Max Käufer</cbc:Name>\n        "
        "<cbc:Telephone>0228 654321</cbc:Telephone>\n        "
        "<cbc:ElectronicMail>max@kunde.example</cbc:ElectronicMail>\n      </cac:Contact>";
    ASSERT_TRUE(testutil::readXml(edit(basis(), buyerContact, ""))) << er_detail;
    EXPECT_EQ(er_ku_anname, "");
    EXPECT_EQ(er_ku_antel, "");
    EXPECT_EQ(er_ku_anmail, "");
    EXPECT_EQ(er_zab, "Zahlbar innerhalb von 30 Tagen ohne Abzug."); // later steps ran

    ASSERT_TRUE(testutil::readXml(
        edit(basis(), buyerContact, "<cac:Contact><cbc:Telephone>0228 1</cbc:Telephone></cac:Contact>")));
    EXPECT_EQ(er_ku_anname, "");
    EXPECT_EQ(er_ku_antel, "0228 1");
    EXPECT_EQ(er_ku_anmail, "");

    // the seller's contact itself is mandatory, its children are not
    ASSERT_TRUE(testutil::readXml(edit(basis(), "<cbc:Name>Erika Muster</cbc:Name>", "")));
    EXPECT_EQ(er_li_anname, "");
    EXPECT_EQ(er_li_antel, "0221 123456");
    EXPECT_FALSE(testutil::readXml(cut(basis(), "<cac:Contact>", "</cac:Contact>")));
    EXPECT_EQ(er_detail, "Pflichtelement fehlt: cac:AccountingSupplierParty / cac:Party / cac:Contact");
    EXPECT_EQ(er_li_ustid, "DE123456789");
    EXPECT_EQ(er_ku_name, "");
}

TEST(UblHeader, DeliveryLocationOptionalItsAddressMandatory) {
    const std::string loc = "<cac:DeliveryLocation>";
    ASSERT_TRUE(testutil::readXml(cut(basis(), loc, "</cac:DeliveryLocation>"))) << er_detail;
    EXPECT_EQ(er_ku_lstr, "");
    EXPECT_EQ(er_ku_lplz, "");
    EXPECT_EQ(er_ku_lort, "");
    EXPECT_EQ(er_ku_lland, "");
    EXPECT_EQ(ublfix::date(er_liefdat), "12.03.2024");

    EXPECT_FALSE(testutil::readXml(cut(basis(), "<cac:Address>", "</cac:Address>")));
    EXPECT_EQ(er_detail, "Pflichtelement fehlt: cac:Delivery / cac:DeliveryLocation / cac:Address");
    EXPECT_EQ(er_ku_anmail, "max@kunde.example");
    EXPECT_EQ(er_zab, "");
}

TEST(UblHeader, PayeeAccountOptionalItsBranchMandatory) {
    ASSERT_TRUE(
        testutil::readXml(cut(basis(), "<cac:PayeeFinancialAccount>", "</cac:PayeeFinancialAccount>")))
        << er_detail;
    EXPECT_EQ(er_pmcode, "58");
    EXPECT_EQ(er_empf, "");
    EXPECT_EQ(er_iban, "");
    EXPECT_EQ(er_bic, "");

    EXPECT_FALSE(testutil::readXml(
        cut(basis(), "<cac:FinancialInstitutionBranch>", "</cac:FinancialInstitutionBranch>")));
    EXPECT_EQ(er_detail, "Pflichtelement fehlt: cac:PaymentMeans / cac:PayeeFinancialAccount / "
                         "cac:FinancialInstitutionBranch");
    EXPECT_EQ(er_empf, "Lieferant GmbH");
    EXPECT_EQ(er_iban, "DE02120300000000202051");
    EXPECT_EQ(er_summe1, 0);
}

// Each mandatory element missing: the read fails, names the element's path,
// and keeps the fields filled before it.
TEST(UblHeader, MissingMandatoryElementStopsTheRead) {
    struct Case {
        std::string open, close, detail;
        bool (*earlierFilled)();
    } cases[] = {
        {"<cbc:InvoiceTypeCode>", "</cbc:InvoiceTypeCode>", "cbc:InvoiceTypeCode",
         [] { return er_rnr.empty(); }},
        {"<cbc:BuyerReference>", "</cbc:BuyerReference>", "cbc:BuyerReference",
         [] { return er_rnr == "RE-2024-0815"; }},
        {"<cbc:DueDate>", "</cbc:DueDate>", "cbc:DueDate",
         [] { return er_datum == 45366 && er_valuta == 0; }},
        {"<cbc:TaxPointDate>", "</cbc:TaxPointDate>", "cbc:TaxPointDate",
         [] { return er_valuta == 45396 && er_leistdat == 0 && er_cur.empty(); }},
        {"<cbc:ActualDeliveryDate>", "</cbc:ActualDeliveryDate>", "cac:Delivery / cbc:ActualDeliveryDate",
         [] { return er_leistdat == 45361 && er_liefdat == 0; }},
        {"<cbc:DocumentCurrencyCode>", "</cbc:DocumentCurrencyCode>", "cbc:DocumentCurrencyCode",
         [] { return er_liefdat == 45363 && er_beltext.empty(); }},
        {"<cbc:ID>B-4711", "</cbc:ID>", "cac:OrderReference / cbc:ID",
         [] { return !er_beltext.empty() && er_ordref.empty(); }},
        {"<cbc:EndpointID schemeID=\"EM\">rechnung", "</cbc:EndpointID>",
         "cac:AccountingSupplierParty / cac:Party / cbc:EndpointID", [] { return er_projref == "P-Umbau"; }},
        {"<cbc:PostalZone>50667", "</cbc:PostalZone>",
         "cac:AccountingSupplierParty / cac:Party / cac:PostalAddress / cbc:PostalZone",
         [] { return er_li_str == "Hauptstraße 1" && er_li_ort.empty() && er_li_ort_land.empty(); }},
        {"<cbc:RegistrationName>Kunde AG", "</cbc:RegistrationName>",
         "cac:AccountingCustomerParty / cac:Party / cac:PartyLegalEntity / cbc:RegistrationName",
         [] { return er_ku_mail == "eingang@kunde.example" && er_ku_name.empty(); }},
        {"<cac:PaymentTerms>", "</cac:PaymentTerms>", "cac:PaymentTerms",
         [] { return er_ku_lland == "DE" && er_zab.empty(); }},
        {"<cbc:PaymentMeansCode>", "</cbc:PaymentMeansCode>", "cac:PaymentMeans / cbc:PaymentMeansCode",
         [] { return !er_zab.empty() && er_pmcode.empty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        std::string file;
        EXPECT_FALSE(testutil::readXml(cut(basis(), c.open, c.close), &file));
        EXPECT_EQ(er_error, "Fehler beim Lesen von " + file);
        EXPECT_EQ(er_detail, "Pflichtelement fehlt: " + c.detail);
        EXPECT_EQ(er_xmlart, "UBL");
        EXPECT_TRUE(c.earlierFilled());
        EXPECT_EQ(er_arnr, ""); // no line item positioned
    }
}

TEST(UblHeader, EmptyElementCountsAsPresent) {
    ASSERT_TRUE(testutil::readXml(edit(basis(), "<cbc:BuyerReference>04011000-12345-34</cbc:BuyerReference>",
                                       "<cbc:BuyerReference/>")));
    EXPECT_EQ(er_sortnr, "");
    // an empty date is a failed conversion
    EXPECT_FALSE(testutil::readXml(edit(basis(), "<cbc:DueDate>2024-04-14</cbc:DueDate>", "<cbc:DueDate/>")));
    EXPECT_EQ(er_datum, 45366);
    EXPECT_EQ(er_valuta, 0);
}

TEST(UblHeader, ElementWithChildInsteadOfTextFailsTheRead) {
    EXPECT_FALSE(
        testutil::readXml(edit(basis(), "<cbc:ID>RE-2024-0815</cbc:ID>", "<cbc:ID><b>RE</b></cbc:ID>")));
    EXPECT_EQ(er_typ, "380");
    EXPECT_EQ(er_rnr, "");
}

TEST(UblHeader, EmbeddedDocumentNode) {
    const std::string anchor = "<cac:AccountingSupplierParty>";
    auto withRef = [&](const std::string& ref) { return edit(basis(), anchor, ref + anchor); };
    const std::string pdfRef =
        "<cac:AdditionalDocumentReference><cbc:ID>1</cbc:ID><cac:Attachment>"
        "<cbc:EmbeddedDocumentBinaryObject mimeCode=\"application/pdf\" filename=\"a.pdf\">"
        "JVBERi0=</cbc:EmbeddedDocumentBinaryObject></cac:Attachment>"
        "</cac:AdditionalDocumentReference>";

    ASSERT_TRUE(testutil::readXml(withRef(pdfRef))) << er_detail;
    ASSERT_TRUE(er_embpdf);
    EXPECT_EQ(er_embpdf.localName(), "EmbeddedDocumentBinaryObject");

    // a later invoice without a reference leaves no node of the earlier one
    ASSERT_TRUE(testutil::readXml(basis()));
    EXPECT_FALSE(er_embpdf);

    // only an external reference: reads, no node
    ASSERT_TRUE(
        testutil::readXml(withRef("<cac:AdditionalDocumentReference><cbc:ID>1</cbc:ID><cac:Attachment>"
                                  "<cac:ExternalReference><cbc:URI>https://x.example/a.pdf</cbc:URI>"
                                  "</cac:ExternalReference></cac:Attachment>"
                                  "</cac:AdditionalDocumentReference>")));
    EXPECT_FALSE(er_embpdf);

    // only the first reference is examined
    ASSERT_TRUE(
        testutil::readXml(withRef("<cac:AdditionalDocumentReference><cbc:ID>0</cbc:ID><cac:Attachment/>"
                                  "</cac:AdditionalDocumentReference>" +
                                  pdfRef)));
    EXPECT_FALSE(er_embpdf);

    // a first reference without attachment fails the read, after the totals
    EXPECT_FALSE(testutil::readXml(
        withRef("<cac:AdditionalDocumentReference><cbc:ID>1</cbc:ID></cac:AdditionalDocumentReference>")));
    EXPECT_EQ(er_detail, "Pflichtelement fehlt: cac:AdditionalDocumentReference / cac:Attachment");
    EXPECT_EQ(er_summe3, 302.74);
    EXPECT_FALSE(er_embpdf);
}

} // namespace
