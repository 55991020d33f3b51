// The PDF module: pages rendered and their text with the place of each word;
// the comparison of an attached invoice with the text of the PDF carrying it.
#include "textpdf.h"

#include "pdfcheck/pdffile.h"
#include "pdfview/pdfdoc.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class PdfView : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tarvo-pdfview-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string write(const std::string& name, const std::string& bytes) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    static std::string example(const char* name) {
        std::ifstream in(std::string(TARVO_EXAMPLES) + "/" + name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static terms::TermList termsOf(const std::string& xml) {
        dom::LoadError error;
        const auto doc = dom::Document::loadMemory(xml, error);
        return terms::extractTerms(*doc);
    }
    fs::path dir_;
};

TEST_F(PdfView, TextOfEachPageWithTheBoxOfEachWord) {
    const std::string file = write(
        "text.pdf", pdftest::textPdf({{"Rechnung 4711", "Zahlbetrag 1.234,56 €"}, {"Käufer: Kunde AG"}}));
    const pdfview::Opened o = pdfview::open(file);
    ASSERT_EQ(o.outcome, pdfview::Outcome::Ok) << o.reason;
    ASSERT_EQ(o.doc->pageCount(), 2);
    const pdfview::Rect size = o.doc->pageSize(0);
    EXPECT_DOUBLE_EQ(size.w, 595);
    EXPECT_DOUBLE_EQ(size.h, 842);
    const pdfview::PageText first = o.doc->text(0);
    EXPECT_EQ(first.text, "Rechnung 4711\nZahlbetrag 1.234,56 €\n");
    ASSERT_EQ(first.words.size(), 5u);
    const pdfview::Word& amount = first.words[3];
    EXPECT_EQ(first.text.substr(amount.begin, amount.end - amount.begin), "1.234,56");
    // left of the page, the second line under the first
    EXPECT_GT(amount.box.x, 56);
    EXPECT_LT(amount.box.x + amount.box.w, 300);
    EXPECT_GT(amount.box.y, first.words[0].box.y);
    EXPECT_EQ(o.doc->text(1).text, "Käufer: Kunde AG\n");
    EXPECT_TRUE(o.doc->text(2).text.empty());

    const pdfview::Texts all = pdfview::allText(*o.doc);
    EXPECT_EQ(all.pages.size(), 2u);
    EXPECT_FALSE(all.cut);
}

TEST_F(PdfView, RendersAPageAtItsScaleAndWithinThePixelBound) {
    const std::string file = write("text.pdf", pdftest::textPdf({{"Rechnung 4711"}}));
    const pdfview::Opened o = pdfview::open(file);
    ASSERT_TRUE(o.doc);
    pdfview::Image img;
    std::string why;
    ASSERT_TRUE(o.doc->render(0, 1.0, img, why)) << why;
    EXPECT_EQ(img.width, 595);
    EXPECT_EQ(img.height, 842);
    EXPECT_EQ(img.pixels.size(), size_t(595 * 842));
    // some ink on white
    EXPECT_TRUE(std::any_of(img.pixels.begin(), img.pixels.end(),
                            [](uint32_t p) { return (p & 0xFFFFFF) != 0xFFFFFF; }));

    pdfview::Limits small;
    small.maxPixels = 10000;
    const pdfview::Opened bounded = pdfview::open(file, small);
    ASSERT_TRUE(bounded.doc->render(0, 10.0, img, why)) << why;
    EXPECT_LE(double(img.width) * img.height, 10000.0);
    EXPECT_FALSE(bounded.doc->render(5, 1.0, img, why));
}

TEST_F(PdfView, RefusalsInGerman) {
    const std::string ubl = example("rechnung-ubl.xml");
    const pdfview::Opened damaged = pdfview::open(write("kaputt.pdf", "%PDF-1.7\n"));
    EXPECT_EQ(damaged.outcome, pdfview::Outcome::Damaged);
    EXPECT_EQ(damaged.message().rfind("Die PDF-Datei kann nicht angezeigt werden", 0), 0u);
    const pdfview::Opened locked =
        pdfview::open(write("geheim.pdf", pdftest::makePdf({{"factur-x.xml", ubl}}, "geheim", "chef")));
    EXPECT_EQ(locked.outcome, pdfview::Outcome::Encrypted);
    EXPECT_EQ(locked.message(), "Die PDF-Datei ist verschlüsselt.");
}

// The invoice as the PDF shows it: every value found; with the attachment
// replaced by one with another amount due, exactly that one is missing.
TEST_F(PdfView, ThePdfOfTheInvoiceAgreesATamperedAttachmentDoesNot) {
    for (const char* example : {"rechnung-cii.xml", "rechnung-ubl.xml"}) {
        SCOPED_TRACE(example);
        const std::string xml = PdfView::example(example);
        const std::vector<std::string> lines = pdftest::valueLines(xml);
        ASSERT_GE(lines.size(), 7u);
        const std::string faithful = write("echt.pdf", pdftest::textPdf({lines}, {{"factur-x.xml", xml}}));
        const pdfcheck::FileCheck good = pdfcheck::checkFile(faithful, termsOf(xml));
        ASSERT_TRUE(good.error.empty()) << good.error;
        EXPECT_TRUE(good.result.agrees()) << pdfcheck::verdictLine(good.result);
        EXPECT_EQ(good.result.found(), int(lines.size()));
        for (size_t k = 0; k < good.boxes.size(); ++k) EXPECT_FALSE(good.boxes[k].empty()) << k;

        const std::string other = pdftest::withAmountDue(xml, "99999.99");
        const std::string tampered =
            write("falsch.pdf", pdftest::textPdf({lines}, {{"factur-x.xml", other}}));
        const pdfcheck::FileCheck bad = pdfcheck::checkFile(tampered, termsOf(other));
        std::vector<std::string> missing;
        for (const pdfcheck::Item& i : bad.result.items)
            if (!i.match) missing.push_back(i.term.id + " " + i.term.value);
        EXPECT_EQ(missing, std::vector<std::string>{"BT-115 99999.99"});
    }
}

TEST_F(PdfView, APdfWithoutTextLayerSaysSo) {
    const std::string xml = example("rechnung-cii.xml");
    const std::string scan = write("scan.pdf", pdftest::makePdf({{"factur-x.xml", xml}}));
    const pdfcheck::FileCheck c = pdfcheck::checkFile(scan, termsOf(xml));
    EXPECT_TRUE(c.error.empty());
    EXPECT_FALSE(c.result.hasText);
    EXPECT_TRUE(c.result.items.empty());
}

} // namespace
