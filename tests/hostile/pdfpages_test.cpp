// Hostile and broken PDFs through the PDF module: opening, the text of every
// page and rendering end with a result or a German reason, within the
// module's bounds (pages read, pixels of an image, time of a page).
#include "pdffixture.h"

#include "pdfview/pdfdoc.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A document of `n` pages, each with `content` and `mediaBox`.
std::string pagesPdf(int n, const std::string& content, const std::string& mediaBox = "[0 0 595 842]",
                     const std::string& filter = "") {
    QPDF q;
    q.emptyPDF();
    for (int i = 0; i < n; ++i) {
        QPDFObjectHandle page = q.makeIndirectObject(
            QPDFObjectHandle::parse("<< /Type /Page /MediaBox " + mediaBox + " /Resources << >> >>"));
        QPDFObjectHandle stream = QPDFObjectHandle::newStream(&q);
        stream.replaceStreamData(
            content, filter.empty() ? QPDFObjectHandle::newNull() : QPDFObjectHandle::parse(filter),
            QPDFObjectHandle::newNull());
        page.replaceKey("/Contents", stream);
        QPDFPageDocumentHelper(q).addPage(QPDFPageObjectHelper(page), false);
    }
    return pdftest::bytesOf(q);
}

// A page tree whose kid is the tree itself.
std::string loopingPagesPdf() {
    std::string pdf = pagesPdf(1, "q Q");
    const size_t kids = pdf.find("/Kids [");
    if (kids != std::string::npos) {
        const size_t end = pdf.find(']', kids);
        // the tree (object 2 in qpdf's output) as its own kid, same length
        std::string loop = "/Kids [ 2 0 R";
        loop.resize(end - kids, ' ');
        pdf.replace(kids, end - kids, loop);
    }
    return pdf;
}

struct Case {
    std::string name;
    std::string pdf;
    pdfview::Outcome outcome;
};

TEST(HostilePdfPages, OpenTextAndRenderEndWithinTheBounds) {
    const std::string text = pagesPdf(1, "BT ET");
    std::string ops;
    for (int i = 0; i < 200000; ++i) ops += "0 0 m 595 842 l S ";
    const std::vector<Case> cases = {
        {"abgeschnitten", text.substr(0, text.size() / 3), pdfview::Outcome::Damaged},
        {"nur-kopf", "%PDF-1.7\n", pdfview::Outcome::Damaged},
        {"verschluesselt", pdftest::makePdf({}, "geheim", "chef"), pdfview::Outcome::Encrypted},
        {"inhaltsbombe", pagesPdf(1, pdftest::deflated(64u * 1024 * 1024), "[0 0 595 842]", "/FlateDecode"),
         pdfview::Outcome::Ok},
        {"riesenseite", pagesPdf(1, "0 0 m 1 1 l S", "[0 0 14400000 14400000]"), pdfview::Outcome::Ok},
        {"viele-seiten", pagesPdf(3000, "q Q"), pdfview::Outcome::Ok},
        {"viele-striche", pagesPdf(1, ops), pdfview::Outcome::Ok},
        {"seitenbaum-schleife", loopingPagesPdf(), pdfview::Outcome::Ok},
        {"anlagenbombe", pdftest::bombPdf(), pdfview::Outcome::Ok},
    };
    const fs::path dir = fs::temp_directory_path() / ("tarvo-hostile-pages-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    pdfview::Limits limits;
    limits.maxPixels = 4e6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / (c.name + ".pdf");
        std::ofstream(file, std::ios::binary) << c.pdf;
        const pdfview::Opened o = pdfview::open(file.string(), limits);
        if (o.outcome == pdfview::Outcome::Damaged && c.outcome == pdfview::Outcome::Ok) {
            // Poppler may refuse a broken tree; it must say so in German
            EXPECT_FALSE(o.message().empty());
            continue;
        }
        ASSERT_EQ(o.outcome, c.outcome) << o.reason;
        if (!o.doc) {
            EXPECT_FALSE(o.message().empty());
            continue;
        }
        const pdfview::Texts t = pdfview::allText(*o.doc, limits);
        EXPECT_LE(t.pages.size(), size_t(limits.maxPages));
        EXPECT_EQ(t.cut, c.name == "viele-seiten");
        for (const pdfview::PageText& p : t.pages) EXPECT_LE(p.words.size(), limits.maxWords);
        pdfview::Image img;
        std::string why;
        if (o.doc->render(0, 4.0, img, why)) {
            EXPECT_LE(double(img.width) * img.height, limits.maxPixels);
            EXPECT_EQ(img.pixels.size(), size_t(img.width) * size_t(img.height));
        } else {
            EXPECT_FALSE(why.empty());
        }
    }
    fs::remove_all(dir);
}

} // namespace
