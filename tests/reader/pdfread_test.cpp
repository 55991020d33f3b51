// A PDF read through the invoice XML it carries: the same outcome as the XML
// read on its own, the refusals of PDFs, recognition by content.
#include "pdffixture.h"
#include "reader/readerfixture.h"
#include "reader/xmlva.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>

using pdftest::Anlage;

namespace {

std::string example(const char* name) {
    std::ifstream in(std::string(TARVO_EXAMPLES) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Everything a read gives, the file name in the message cut off.
std::string outcome(bool ok, const std::string& file) {
    std::ostringstream s;
    std::string error = er_error;
    if (error.ends_with(file)) error.resize(error.size() - file.size());
    s << ok << "|" << error << "|" << er_detail << "|" << er_xmlart << "\n";
    for (const ERField& f : erHeaderFields()) {
        s << f.name << "=";
        if (f.text) s << *f.text;
        if (f.number) s << *f.number;
        if (f.table)
            for (int r = 0; r <= nGRabMax1; ++r)
                for (int c = 0; c <= nGRabMax2; ++c) s << f.table[r][c] << ",";
        s << "\n";
    }
    if (ok) {
        s << "line " << er_arnr << "|" << er_bez << "|" << er_menge << "|" << er_gsum << "\n";
        while (NextItem(false))
            s << "line " << er_arnr << "|" << er_bez << "|" << er_menge << "|" << er_gsum << "\n";
    }
    CloseERechXML();
    return s.str();
}

TEST(PdfRead, GivesWhatTheAttachmentGivesReadAsXml) {
    testutil::TempDir dir;
    std::string cii = example("rechnung-cii.xml");
    const size_t means = cii.find("<ram:SpecifiedTradeSettlementPaymentMeans>");
    ASSERT_NE(means, std::string::npos);
    struct Case {
        const char* what;
        std::string xml;
        bool ok;
    } cases[] = {
        {"CII", cii, true},
        {"UBL", example("rechnung-ubl.xml"), true},
        {"a mandatory element missing", std::string(cii).insert(means + 1, "x"), false},
        {"no invoice root", "<?xml version=\"1.0\"?><Invoice/>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string xml = dir.write("factur-x.xml", c.xml);
        const std::string asXml = outcome(ReadERechXML(xml), xml);
        EXPECT_FALSE(er_auspdf);
        EXPECT_EQ(er_pdfanlage, "");
        const std::string pdf = dir.write("rechnung.pdf", pdftest::makePdf({{"factur-x.xml", c.xml}}));
        const bool ok = ReadERechXML(pdf);
        EXPECT_EQ(ok, c.ok) << er_detail;
        EXPECT_TRUE(er_auspdf);
        EXPECT_EQ(er_pdfanlage, "factur-x.xml");
        EXPECT_EQ(outcome(ok, pdf), asXml);
    }
}

TEST(PdfRead, RecognisedByContentWhateverTheName) {
    testutil::TempDir dir;
    const std::string cii = example("rechnung-cii.xml");
    EXPECT_TRUE(ReadERechXML(dir.write("rechnung.xml", pdftest::makePdf({{"xrechnung.xml", cii}}))));
    EXPECT_TRUE(er_auspdf);
    EXPECT_EQ(er_pdfanlage, "xrechnung.xml");
    CloseERechXML();
    EXPECT_TRUE(ReadERechXML(dir.write("rechnung.pdf", cii)));
    EXPECT_FALSE(er_auspdf);
    EXPECT_EQ(er_pdfanlage, "");
    CloseERechXML();
}

TEST(PdfRead, RefusalsOfPdfs) {
    testutil::TempDir dir;
    const std::string cii = example("rechnung-cii.xml");
    const std::string full = pdftest::makePdf({{"factur-x.xml", cii}});
    struct Case {
        const char* what;
        std::string pdf;
        std::string error, detail;
    } cases[] = {
        {"no attachments", pdftest::makePdf({}), "Die PDF-Datei enthält keine E-Rechnung.", "keine Anlagen"},
        {"only XML is no invoice", pdftest::makePdf({{"bild.png", "\x89PNG"}, {"daten.xml", "<Liste/>"}}),
         "Die PDF-Datei enthält keine E-Rechnung.", "Anlagen: „bild.png“, „daten.xml“"},
        {"encrypted", pdftest::makePdf({{"factur-x.xml", cii}}, "geheim", "chef"),
         "Die PDF-Datei ist verschlüsselt.", "password"},
        {"truncated", full.substr(0, 300), "Die PDF-Datei ist beschädigt.", "rechnung.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // a read before must not leave anything of its invoice behind
        ASSERT_TRUE(ReadERechXML(dir.write("vorher.pdf", full)));
        const std::string file = dir.write("rechnung.pdf", c.pdf);
        EXPECT_FALSE(ReadERechXML(file));
        EXPECT_EQ(er_error, c.error);
        EXPECT_THAT(er_detail, ::testing::HasSubstr(c.detail));
        EXPECT_TRUE(er_auspdf);
        EXPECT_EQ(er_pdfanlage, "");
        EXPECT_EQ(er_rnr, "");
        EXPECT_EQ(er_xmlart, "");
        EXPECT_EQ(er_ixml, nullptr);
        CloseERechXML();
    }
}

} // namespace
