// The PDF beside the data: time to show the first page of a PDF invoice in
// the tab "PDF" and time to compare its text with the XML, each beside the
// time to open the same invoice in the view window (the yardstick, measured
// in the same run). Medians of several runs; the PDF module is loaded before.
//
//   bench_pdfside [FILE.pdf...]
//
// Without files: the example CII invoice in a made PDF that shows its values.
#include "bench/benchkit.h"
#include "pdfcheck/pdffile.h"
#include "reader/xmlva.h"
#include "textpdf.h"
#include "viewer/besidejob.h"
#include "viewer/desktop.h"
#include "viewer/pdfpageview.h"
#include "viewer/xmlviewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 5;

double median(const std::function<void()>& f) {
    std::vector<double> t;
    for (int i = 0; i < kRuns; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        t.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

void openInvoice(const std::string& file) {
    auto* view = new TXMLViewer;
    view->OpenAndShowXML(QString::fromStdString(file));
    view->show();
    QCoreApplication::processEvents();
    delete view;
    beside::waitForAll();
    QCoreApplication::processEvents();
}

// From showing the tab's widget to its first page painted.
void firstPage(const std::string& file) {
    PdfPageView view(file);
    bool done = false;
    QObject::connect(&view, &PdfPageView::pageRendered, [&done] { done = true; });
    view.resize(900, 1100);
    view.show();
    QElapsedTimer limit;
    limit.start();
    while (!done && limit.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    view.hide();
    beside::waitForAll();
    QCoreApplication::processEvents();
}

int compareTime(const std::string& file, double& seconds) {
    int found = -1;
    seconds = median([&] {
        std::string error;
        const auto doc = xmlvaLoadDocument(file, error);
        if (!doc) return;
        const pdfcheck::FileCheck c = pdfcheck::checkFile(file, terms::extractTerms(*doc));
        found = c.result.found();
    });
    return found;
}

void measure(const std::string& name, const std::string& file) {
    const double open = median([&] { openInvoice(file); });
    const double first = median([&] { firstPage(file); });
    double check = 0;
    const int found = compareTime(file, check);
    std::printf("%-44s %8.1f %8.1f %8.1f %7.2f %7.2f %6d\n", name.c_str(), open * 1000, first * 1000,
                check * 1000, first / open, check / open, found);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    ViewerBench bench("pdfside", argc, argv);
    const fs::path& dir = bench.folder.dir;
    // the module loaded once, as any later PDF finds it
    (void)pdfview::open("/dev/null");

    std::printf("%-44s %8s %8s %8s %7s %7s %6s\n", "invoice", "open_ms", "page1_ms", "check_ms", "p1/open",
                "chk/open", "found");
    if (argc < 2) {
        std::ifstream in(std::string(TARVO_SOURCE_DIR) + "/examples/rechnung-cii.xml", std::ios::binary);
        const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string file = (dir / "beispiel.pdf").string();
        std::ofstream(file, std::ios::binary)
            << pdftest::textPdf({pdftest::valueLines(xml)}, {{"factur-x.xml", xml}});
        measure("example CII in a made PDF", file);
    }
    for (int i = 1; i < argc; ++i) measure(fs::path(argv[i]).filename().string(), argv[i]);
    Desktop::setCurrent(nullptr);
    return 0;
}
