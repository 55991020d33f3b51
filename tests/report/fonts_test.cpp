// Texts drawn glyph by glyph must look exactly as Qt's own layout draws them,
// and printing on two threads must give the same document as on one.
#include "report/painter.h"

#include "reportfixture.h"
#include "shellrun.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

using namespace report;
using namespace reporttest;
namespace fs = std::filesystem;

namespace {

FontSpec font(double size = 10, bool bold = false, bool italic = false) {
    FontSpec f;
    f.size = size;
    f.bold = bold;
    f.italic = italic;
    return f;
}

// Plain texts (Latin, Greek, Cyrillic, signs) and texts only Qt's layout can
// set: an Arabic word, a combining accent, a tab, a character the font lacks,
// broken UTF-8.
const char* const kTexts[] = {
    "Artikel 1",
    "AVATAR Tower Wasserwerk",
    "1.234,56 €",
    "Größe: 19,00 %",
    "Ωμέγα Привет",
    "\xC2\xA0no-break",
    "",
    " ",
    "مرحبا",
    "e\xCC\x81t\xC3\xA9",
    "Spalte\tzwei",
    "Zeichen \xE2\x98\x83",
    "kaputt \xC3",
    "\xE0\x80\xAF",
};

TEST(FontWidths, AsQtLaysOut) {
    Fonts fonts;
    for (const FontSpec& fs : {font(), font(8, true), font(12, false, true)}) {
        const QFontMetricsF qt(qtFont(fs));
        for (const char* t : kTexts)
            EXPECT_DOUBLE_EQ(fonts.width(t, fs), qt.horizontalAdvance(QString::fromUtf8(t))) << t;
    }
}

struct Placed {
    const char* text;
    FontSpec font;
    Align align;
    bool clip;
    QRgb color;
    QRectF box; // painter units
};

class InFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tarvo_fonts_" + std::to_string(::getpid()) + "_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// The words of a PDF with their boxes (in points, to a millionth), without
// the file's creation time.
std::string words(const std::string& pdf) {
    const std::string s = testutil::runShell("pdftotext -bbox '" + pdf + "' - 2>/dev/null").out;
    const size_t at = s.find("<doc>");
    return at == std::string::npos ? std::string() : s.substr(at);
}

// The texts drawn glyph by glyph where they allow it, or all through Qt's
// layout, with `p` scaled to hundredths of a millimetre.
void draw(const std::vector<Placed>& texts, bool qtLayout, QPainter& p) {
    Fonts fonts;
    for (const Placed& t : texts) {
        if (!qtLayout) {
            fonts.draw(p, t.box, t.text, t.font, t.align, t.clip, QColor(t.color));
            continue;
        }
        QRectF r = t.box;
        const QFont f = qtFont(t.font);
        r.setHeight(std::max(r.height(), QFontMetricsF(f).height()));
        int flags = Qt::AlignTop | Qt::TextSingleLine | (t.clip ? 0 : Qt::TextDontClip);
        flags |= t.align == Align::Right    ? Qt::AlignRight
                 : t.align == Align::Center ? Qt::AlignHCenter
                                            : Qt::AlignLeft;
        p.setFont(f);
        p.setPen(QColor(t.color));
        p.drawText(r, flags, QString::fromUtf8(t.text));
    }
    fonts.flush(p);
}

// Into a PDF as printing draws (1200 dots per inch).
void drawPdf(const std::vector<Placed>& texts, bool qtLayout, const std::string& path) {
    QPdfWriter writer(QString::fromStdString(path));
    writer.setResolution(1200);
    QPainter p(&writer);
    p.scale(1200 / 25.4 / kUnitsPerMm, 1200 / 25.4 / kUnitsPerMm);
    draw(texts, qtLayout, p);
}

// Onto an image as the preview draws (10 pixels per millimetre).
QImage drawImage(const std::vector<Placed>& texts, bool qtLayout) {
    QImage img(1000, 260, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(0.1, 0.1);
    draw(texts, qtLayout, p);
    return img;
}

using Fonts = InFolder;

TEST_F(Fonts, DrawWhereQtLaysOut) {
    // every alignment, fonts and colours changing from text to text, texts
    // too wide for their box with and without clipping, and texts only Qt's
    // layout can set in between
    const QRgb black = 0xFF000000, red = 0xFFC00000;
    const std::vector<Placed> texts = {
        {"Artikelnummer", font(), Align::Left, true, black, QRectF(100, 100, 3000, 400)},
        {"Effizienz fließt", font(), Align::Left, true, black, QRectF(3200, 1900, 3000, 400)},
        {"1.234,56 €", font(), Align::Right, true, black, QRectF(3200, 100, 2500, 400)},
        {"Menge", font(9, true), Align::Center, true, black, QRectF(5800, 100, 1500, 400)},
        {"Größe: 19,00 %", font(10, false, true), Align::Left, true, red, QRectF(100, 700, 3000, 400)},
        {"Ωμέγα Привет", font(), Align::Right, false, red, QRectF(3200, 700, 2500, 400)},
        {"Überlänge", font(), Align::Left, true, black, QRectF(100, 1300, 600, 400)},
        {"Überbreite", font(), Align::Right, false, black, QRectF(3200, 1300, 600, 400)},
        {"مرحبا", font(), Align::Left, true, black, QRectF(5800, 700, 2000, 400)},
        {"AVATAR Tower", font(14, true), Align::Left, true, red, QRectF(5800, 1300, 4000, 400)},
        {"e\xCC\x81t\xC3\xA9 Ende", font(), Align::Center, true, black, QRectF(100, 1900, 3000, 400)},
    };
    const std::string glyphs = (dir / "glyphs.pdf").string(), qt = (dir / "qt.pdf").string();
    // on screen: the same pixels, so also the same parts cut off
    EXPECT_TRUE(drawImage(texts, false) == drawImage(texts, true));
    EXPECT_FALSE(drawImage(texts, false) == drawImage({}, false));
    // in a PDF: the same words in the same places, to a millionth of a point
    drawPdf(texts, false, glyphs);
    drawPdf(texts, true, qt);
    const std::string drawn = words(glyphs);
    if (drawn.empty()) GTEST_SKIP() << "poppler-utils missing";
    EXPECT_EQ(drawn, words(qt));
    for (const char* w : {">Artikelnummer<", ">1.234,56<", ">Ωμέγα<", ">Überbreite<", ">Tower<"})
        EXPECT_NE(drawn.find(w), std::string::npos) << w << "\n" << drawn;
}

// Remembers the last record the layout read; reading record `failAt` throws.
class WatchedTable : public Table {
  public:
    mutable std::atomic<int> last{-1};
    int failAt = -1;
    Value value(int rec, std::string_view field) const override {
        last = rec;
        if (rec == failAt) throw std::runtime_error("Tabelle defekt");
        return Table::value(rec, field);
    }
};

class TwoThreads : public InFolder {
  protected:
    void SetUp() override {
        InFolder::SetUp();
        for (int i = 0; i < 2000; ++i)
            pos.add(position("ART-" + std::to_string(i), "Schraube M" + std::to_string(i), "verzinkt", 4,
                             12.5, 0, 50, 19));
    }
    WatchedTable pos;
};

TEST_F(TwoThreads, GiveTheSameDocumentAsOne) {
    const QtTextMeasurer measurer;
    const std::vector<Page> pages = layoutReport(builtinLayout(), sampleKopf(), pos, measurer);
    std::string error;
    const std::string one = (dir / "one.pdf").string(), two = (dir / "two.pdf").string();
    ASSERT_TRUE(writePdf(pages, one, error)) << error;
    PdfStream pdf(two);
    layoutIntoPdf(builtinLayout(), sampleKopf(), pos, pdf);
    ASSERT_TRUE(pdf.finish(error)) << error;

    const std::string textOne = words(one);
    if (textOne.empty()) GTEST_SKIP() << "poppler-utils missing";
    const std::string textTwo = words(two);
    // the same words in the same places on as many pages
    EXPECT_EQ(textOne, textTwo);
    EXPECT_GT(pages.size(), 20u);
    EXPECT_NE(textTwo.find(">ART-1999<"), std::string::npos);
}

TEST_F(TwoThreads, LayoutFailureReachesTheCaller) {
    pos.failAt = 1500;
    PdfStream pdf((dir / "out.pdf").string());
    EXPECT_THROW(layoutIntoPdf(builtinLayout(), sampleKopf(), pos, pdf), std::runtime_error);
}

TEST_F(TwoThreads, WritingFailureStopsTheLayout) {
    PdfStream pdf((dir / "fehlt" / "out.pdf").string());
    layoutIntoPdf(builtinLayout(), sampleKopf(), pos, pdf);
    std::string error;
    EXPECT_FALSE(pdf.finish(error));
    EXPECT_NE(error.find("kann nicht geschrieben werden"), std::string::npos) << error;
    // a few pages' positions at most, not all 2,000
    EXPECT_LT(pos.last.load(), 1000);
    EXPECT_FALSE(fs::exists(dir / "fehlt"));
}

} // namespace
