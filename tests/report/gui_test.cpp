#include "report/painter.h"
#include "report/previewwindow.h"

#include "reportfixture.h"
#include "shellrun.h"

#include <QApplication>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <unistd.h>

using namespace report;
using namespace reporttest;
namespace fs = std::filesystem;

namespace {

// One application object for the whole program, deleted before exit so that
// the font caches are released.
class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "report_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

  private:
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Number after "Pages:" in pdfinfo's output, -1 when missing.
int pdfPages(const std::string& info) {
    auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// The "emb" column of every font pdffonts lists.
std::vector<std::string> embeddedColumn(const std::string& fonts) {
    std::vector<std::string> out;
    std::istringstream in(fonts);
    std::string line;
    bool body = false;
    while (std::getline(in, line)) {
        if (line.rfind("----", 0) == 0) {
            body = true;
            continue;
        }
        if (!body || line.empty()) continue;
        std::istringstream words(line);
        std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
        if (w.size() >= 5) out.push_back(w[w.size() - 5]);
    }
    return out;
}

class Gui : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tarvo_reportgui_" + std::to_string(::getpid()) + "_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<Page> sample(int positions = 3) {
        Table pos;
        for (int i = 0; i < positions; ++i)
            pos.add(position("ART-" + std::to_string(i), "Schraube M" + std::to_string(i),
                             "verzinkt\r\nDIN 933", 4, 1234.5, 0, 4938, 19));
        return layoutReport(builtinLayout(), sampleKopf(), pos, measurer);
    }

    // Output of a command, empty when it cannot run.
    static std::string capture(const std::string& cmd) { return testutil::runShell(cmd).out; }

    QtTextMeasurer measurer;
    fs::path dir;
};

} // namespace

TEST_F(Gui, ArialMeasuresWithArialMetrics) {
    // advance widths of Arial in 1/1000 em: H 722, e 556, l 222, o 556
    const double em10 = 10 * 25.4 / 72;
    FontSpec f;
    EXPECT_NEAR(measurer.width("Hello", f), 2.278 * em10, 0.03);
    FontSpec big = f;
    big.size = 12;
    EXPECT_NEAR(measurer.width("Hello", big), 2.278 * em10 * 1.2, 0.03);
    FontSpec bold = f;
    bold.bold = true;
    EXPECT_GT(measurer.width("Belegsummen", bold), measurer.width("Belegsummen", f));
    EXPECT_NEAR(measurer.lineHeight(f), 1.15 * em10, 0.1);
}

TEST_F(Gui, PdfHoldsThePagesWithEmbeddedFonts) {
    const auto pages = sample(60);
    const std::string path = (dir / "Report.pdf").string();
    std::string error;
    ASSERT_TRUE(writePdf(pages, path, error)) << error;
    std::ifstream in(path, std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");

    const std::string info = capture("pdfinfo '" + path + "' 2>/dev/null");
    if (info.empty()) GTEST_SKIP() << "poppler-utils missing";
    EXPECT_EQ(pdfPages(info), int(pages.size())) << info;
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
    const std::string text = capture("pdftotext -layout '" + path + "' - 2>/dev/null");
    for (const char* s : {"E-Rechnung Druckansicht", "Rechnung (UBL)", "1.234,50 €", "Dritte Zeile",
                          "Artikelnummer", "Pos.Summe/Mw%", "ART-59", "4.938,00 €", "19,00 %"})
        EXPECT_NE(text.find(s), std::string::npos) << s;
    const std::string fonts = capture("pdffonts '" + path + "' 2>/dev/null");
    EXPECT_NE(fonts.find("LiberationSans-Bold"), std::string::npos) << fonts;
    const auto emb = embeddedColumn(fonts);
    EXPECT_EQ(emb.size(), 2u) << fonts;
    for (const auto& e : emb) EXPECT_EQ(e, "yes") << fonts;
}

TEST_F(Gui, PdfFailureIsReportedAndKeepsAnExistingFile) {
    std::string error;
    EXPECT_FALSE(writePdf(sample(), (dir / "fehlt" / "Report.pdf").string(), error));
    EXPECT_NE(error.find("kann nicht geschrieben werden"), std::string::npos) << error;

    // a directory in the way of the file
    fs::create_directories(dir / "Report.pdf");
    error.clear();
    EXPECT_FALSE(writePdf(sample(), (dir / "Report.pdf").string(), error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory(dir / "Report.pdf"));
}

TEST_F(Gui, PreviewShowsOnePageAtATimeWithGermanControls) {
    auto pages = sample(60);
    const int n = int(pages.size());
    PreviewWindow w(std::move(pages), builtinLayout().settings);
    EXPECT_EQ(w.pageCount(), n);
    EXPECT_EQ(w.currentPage(), 1);
    auto* search = w.findChild<QLineEdit*>("edSuche");
    ASSERT_TRUE(search);
    EXPECT_EQ(search->text(), "<Suchtext>");
    ASSERT_TRUE(w.findChild<QPushButton*>("btDrucken"));
    EXPECT_EQ(w.findChild<QPushButton*>("btDrucken")->text(), QString("Drucken…"));
    EXPECT_EQ(w.findChild<QPushButton*>("btPdf")->text(), QString("PDF speichern…"));
    EXPECT_TRUE(w.defaultPdfPath().endsWith("/Report.pdf"));

    w.showPage(n + 5);
    EXPECT_EQ(w.currentPage(), n);
    w.showPage(0);
    EXPECT_EQ(w.currentPage(), 1);

    // search goes to the page of the next match and on from there
    EXPECT_TRUE(w.findNext("art-5"));
    EXPECT_EQ(w.currentPage(), 2);
    int firstItem = w.matchItem();
    EXPECT_TRUE(w.findNext("ART-5"));
    EXPECT_NE(w.matchItem(), firstItem);
    EXPECT_FALSE(w.findNext("gibt es nicht"));
    EXPECT_EQ(w.matchPage(), 0);
}

TEST_F(Gui, PreviewPaintsOnlyWhatIsShown) {
    auto pages = sample(2000);
    const int n = int(pages.size());
    ASSERT_GT(n, 80);
    PreviewWindow w(std::move(pages), builtinLayout().settings);
    w.resize(1000, 700);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.grab();
    const int painted = w.pagesPainted();
    EXPECT_GE(painted, 2);  // the page and at least one thumbnail
    EXPECT_LT(painted, 20); // far fewer than all pages
}

TEST(PreviewSize, AsDesignedWhereTheScreenHasRoomElseWithinIt) {
    struct Case {
        QSize available, expected;
    } cases[] = {
        {{1920, 1050}, {1100, 800}}, // a wide screen: as designed
        {{1366, 768}, {1100, 720}},  // a laptop: the frame's title bar stays in view
        {{1366, 740}, {1100, 692}},  // the same with a panel
        {{1024, 600}, {1008, 552}},  // a netbook: narrower too
    };
    for (const Case& c : cases) {
        const QSize got = previewWindowSize(c.available);
        EXPECT_EQ(got, c.expected) << c.available.width() << "x" << c.available.height();
        EXPECT_LE(got.height() + 40, c.available.height());
    }
}

TEST_F(Gui, PrintsThroughAPrinter) {
    PreviewWindow w(sample(), builtinLayout().settings);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString out = QString::fromStdString((dir / "druck.pdf").string());
    printer.setOutputFileName(out);
    QString error;
    ASSERT_TRUE(w.print(printer, 2, 2, &error)) << error.toStdString();
    EXPECT_EQ(printer.docName(), "Report");
    const std::string info = capture("pdfinfo '" + out.toStdString() + "' 2>/dev/null");
    if (info.empty()) GTEST_SKIP() << "poppler-utils missing";
    EXPECT_EQ(pdfPages(info), 1) << info;
    const std::string text = capture("pdftotext '" + out.toStdString() + "' - 2>/dev/null");
    EXPECT_NE(text.find("Artikelnummer"), std::string::npos);
    EXPECT_EQ(text.find("E-Rechnung Druckansicht"), std::string::npos);
}

TEST_F(Gui, PreviewFromATemplate) {
    Table pos;
    pos.add(position("1", "Eins", "", 1, 1, 0, 1, 19));
    std::string error;
    std::unique_ptr<PreviewWindow> bad(
        createPrintPreview((dir / "TarvDruck.rtm").string(), sampleKopf(), pos, error));
    EXPECT_FALSE(bad);
    EXPECT_NE(error.find("Die Druckvorlage"), std::string::npos) << error;

    error.clear();
    std::unique_ptr<PreviewWindow> good(
        createPrintPreview(TARVO_TEMPLATE_DELIVERED, sampleKopf(), pos, error));
    ASSERT_TRUE(good) << error;
    EXPECT_EQ(good->pageCount(), 2);
    std::unique_ptr<PreviewWindow> builtin(createPrintPreview("", sampleKopf(), pos, error));
    ASSERT_TRUE(builtin);
    EXPECT_EQ(builtin->pageCount(), 2);
}

TEST_F(Gui, PreviewClosesWithEscapeOrItsCloseButton) {
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "Escape" : "Schließen");
        PreviewWindow w(sample(), builtinLayout().settings);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        auto* close = w.findChild<QPushButton*>("btSchliessen");
        ASSERT_TRUE(close);
        EXPECT_EQ(close->text(), QString("Schließen"));
        if (byKey) {
            // Also while the search field has the focus.
            w.findChild<QLineEdit*>("edSuche")->setFocus();
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Escape);
        } else {
            close->click();
        }
        EXPECT_FALSE(w.isVisible());
    }
}
