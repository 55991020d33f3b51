// ZUGFeRD 1.0 invoices: refused by the strict reading as before, read by the
// lenient one through the CII mapping, from an XML file and from a PDF.
#include "pdffixture.h"
#include "reader/readerfixture.h"
#include "reader/xmlva.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

std::string fixture(const char* name) {
    std::ifstream in(std::string(TARVO_FIXTURES) + "/zugferd1/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

ReadOptions lenient() {
    ReadOptions o;
    o.lenient = true;
    return o;
}

} // namespace

TEST(Zugferd1Read, StrictReadingRefusesAsBefore) {
    testutil::TempDir dir;
    const std::string file = dir.write("zf1.xml", fixture("rechnung.xml"));
    EXPECT_FALSE(ReadERechXML(file));
    EXPECT_EQ(er_error, ER_MSG_UNGUELTIG);
    EXPECT_EQ(er_detail, "Das Wurzelelement „rsm:CrossIndustryDocument“ ist weder „ubl:Invoice“ noch "
                         "„rsm:CrossIndustryInvoice“.");
    EXPECT_EQ(er_xmlart, "");
    EXPECT_FALSE(er_zugferd1);
    // the lenient reading can be offered
    EXPECT_TRUE(xmlvaLenientReadable());
    CloseERechXML();
}

TEST(Zugferd1Read, LenientReadingGivesEveryField) {
    testutil::TempDir dir;
    ERechXMLGuard guard;
    ASSERT_TRUE(ReadERechXML(dir.write("zf1.xml", fixture("rechnung.xml")), lenient())) << er_detail;
    EXPECT_EQ(er_xmlart, "CII");
    EXPECT_TRUE(er_zugferd1);
    EXPECT_EQ(er_rnr, "ZF-2014-17");
    EXPECT_EQ(er_typ, "380");
    EXPECT_EQ(er_sortnr, "K-77");
    EXPECT_EQ(er_beltext, "Lieferung gemäß Auftrag");
    EXPECT_EQ(er_datum, xmlvastod("20140312"));
    EXPECT_EQ(er_valuta, xmlvastod("20140411"));
    EXPECT_EQ(er_leistdat, xmlvastod("20140310"));
    EXPECT_EQ(er_li_name, "Alte Mühle GmbH");
    EXPECT_EQ(er_li_ort, "DE 01067 Dresden");
    EXPECT_EQ(er_li_ustid, "DE111222333");
    EXPECT_EQ(er_li_anname, "Eva Korn");
    EXPECT_EQ(er_ku_name, "Bäckerei Brot");
    EXPECT_EQ(er_ku_str, "Markt 1");
    EXPECT_EQ(er_cur, "EUR");
    EXPECT_EQ(er_zab, "Überweisung");
    EXPECT_EQ(er_pmcode, "31");
    EXPECT_EQ(er_empf, "Alte Mühle");
    EXPECT_EQ(er_iban, "DE02120300000000202051");
    EXPECT_EQ(er_bic, "BYLADEM1001");
    // the sums of the invoice, not those of a line
    EXPECT_EQ(er_summe1, 155);
    EXPECT_EQ(er_summe2, 150);
    EXPECT_EQ(er_summe3, 172.5);
    EXPECT_EQ(er_mwproz1, 19);
    EXPECT_EQ(er_mwbetr1, 19);
    EXPECT_EQ(er_mwbas1, 100);
    EXPECT_EQ(er_mwproz2, 7);
    EXPECT_EQ(er_mwbetr2, 3.5);
    EXPECT_EQ(er_mwbas2, 50);
    EXPECT_EQ(er_grab[0][IDX_BETRAG], 10.5);
    EXPECT_EQ(er_grab[0][IDX_PROZ], 10);
    // the logistics charge, which the totals count: 155 - 10,50 + 5,50 = 150
    EXPECT_EQ(er_kosten[0][IDX_BETRAG], 5.5);
    EXPECT_EQ(er_kosten[0][IDX_PROZ], 0);
    EXPECT_EQ(er_kosten[1][IDX_BETRAG], 0);

    // line items: product after the settlement, as ZUGFeRD 1.0 orders them
    EXPECT_EQ(er_arnr, "MEHL-405");
    EXPECT_EQ(er_bez, "Weizenmehl Type 405");
    EXPECT_EQ(er_menge, 70);
    EXPECT_EQ(er_vk, 2); // the gross price, with its allowance
    EXPECT_EQ(er_rab, 25);
    EXPECT_EQ(er_mwproz, 19);
    EXPECT_EQ(er_gsum, 105);
    ASSERT_TRUE(NextItem(false));
    EXPECT_EQ(er_arnr, "HEFE-1");
    EXPECT_EQ(er_menge, 10);
    EXPECT_EQ(er_vk, 5);
    EXPECT_EQ(er_mwproz, 7);
    EXPECT_EQ(er_gsum, 50);
    EXPECT_FALSE(NextItem(false));
    EXPECT_EQ(er_findings, std::vector<std::string>{});
}

// A line item of text alone, as ZUGFeRD 1.0 writes a note between the
// positions: a text row, not a position of zeros.
TEST(Zugferd1Read, NoteLineIsATextRow) {
    std::string xml = fixture("rechnung.xml");
    const std::string first = "<ram:IncludedSupplyChainTradeLineItem>";
    xml.insert(xml.find(first), first +
                                    "<ram:AssociatedDocumentLineDocument><ram:IncludedNote><ram:Content>Bei "
                                    "Bestellungen bis zum 19.12. Auslieferung bis 23.12.</ram:Content>"
                                    "</ram:IncludedNote></ram:AssociatedDocumentLineDocument>"
                                    "<ram:SpecifiedSupplyChainTradeSettlement/>"
                                    "</ram:IncludedSupplyChainTradeLineItem>");
    testutil::TempDir dir;
    ERechXMLGuard guard;
    ASSERT_TRUE(ReadERechXML(dir.write("zf1.xml", xml), lenient())) << er_detail;
    EXPECT_TRUE(er_textzeile);
    EXPECT_EQ(er_text, "Bei Bestellungen bis zum 19.12. Auslieferung bis 23.12.");
    EXPECT_EQ(er_arnr + er_bez, "");
    ASSERT_TRUE(NextItem(false));
    EXPECT_FALSE(er_textzeile);
    EXPECT_EQ(er_arnr, "MEHL-405");
    EXPECT_EQ(er_text, "");
    EXPECT_EQ(er_findings, std::vector<std::string>{});
}

TEST(Zugferd1Read, FromThePdfAttachment) {
    testutil::TempDir dir;
    const std::string xml = fixture("rechnung.xml");
    struct Case {
        const char* name; // of the attachment: by name, or by its root
    } cases[] = {{"ZUGFeRD-invoice.xml"}, {"rechnung.xml"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf =
            dir.write("zf1.pdf", pdftest::makePdf({{c.name, xml}, {"anhang.xml", "<Liste/>"}}));
        // strict: the invoice is found and refused as its XML is
        EXPECT_FALSE(ReadERechXML(pdf));
        EXPECT_EQ(er_error, ER_MSG_UNGUELTIG);
        EXPECT_EQ(er_pdfanlage, c.name);
        EXPECT_TRUE(xmlvaLenientReadable());
        CloseERechXML();
        ASSERT_TRUE(ReadERechXML(pdf, lenient())) << er_detail;
        EXPECT_TRUE(er_auspdf);
        EXPECT_TRUE(er_zugferd1);
        EXPECT_EQ(er_pdfanlage, c.name);
        EXPECT_EQ(er_rnr, "ZF-2014-17");
        EXPECT_EQ(er_summe3, 172.5);
        CloseERechXML();
    }
}

// The document loaded again for the terms and the rules is read in CII names.
TEST(Zugferd1Read, DocumentLoadedAgainIsRenamed) {
    testutil::TempDir dir;
    std::string error;
    const auto doc = xmlvaLoadDocument(dir.write("zf1.xml", fixture("rechnung.xml")), error);
    ASSERT_TRUE(doc) << error;
    const syntax::Root root = syntax::findRoot(*doc, syntax::Rule::Namespace);
    ASSERT_TRUE(root);
    EXPECT_TRUE(root.zugferd1);
    EXPECT_TRUE(root.node.child("SupplyChainTradeTransaction", rsm));
}
