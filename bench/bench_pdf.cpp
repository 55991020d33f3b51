// Opening a PDF invoice against opening the same invoice XML directly, in
// the view window (offscreen): median open time of each and their ratio.
//
//   bench_pdf [FILE.pdf...]
//
// Always measured: the example CII invoice with its line item repeated
// 10,000 times, embedded as factur-x.xml in a one-page PDF. Each PDF given
// is measured against the attachment the reader takes from it, both read
// leniently where the strict reading refuses them.
#include "bench/benchkit.h"
#include "pdffixture.h"
#include "pdfinput/pdfinvoice.h"
#include "reader/xmlva.h"
#include "viewer/desktop.h"
#include "viewer/xmlviewer.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 5;

// Median seconds of opening the file in a fresh view window.
double openTime(const std::string& file) {
    std::vector<double> t;
    for (int i = 0; i < kRuns; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        auto* view = new TXMLViewer;
        view->OpenAndShowXML(QString::fromStdString(file));
        view->show();
        QCoreApplication::processEvents();
        t.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        delete view;
        QCoreApplication::processEvents();
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

void compare(const std::string& what, const std::string& pdf, const std::string& xml) {
    const double tx = openTime(xml), tp = openTime(pdf);
    std::printf("%-44s %9.1f %9.1f %7.2f\n", what.c_str(), tx * 1000, tp * 1000, tp / tx);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    ViewerBench bench("pdf", argc, argv);
    const fs::path& dir = bench.folder.dir;

    std::printf("%-44s %9s %9s %7s\n", "invoice", "xml_ms", "pdf_ms", "pdf/xml");
    {
        const std::string xml =
            repeatLineItems(std::string(TARVO_SOURCE_DIR) + "/examples/rechnung-cii.xml", 10000);
        const std::string xmlFile = (dir / "lines-10000.xml").string(),
                          pdfFile = (dir / "lines-10000.pdf").string();
        std::ofstream(xmlFile, std::ios::binary) << xml;
        std::ofstream(pdfFile, std::ios::binary) << pdftest::makePdf({{"factur-x.xml", xml}});
        compare("10,000 lines (CII, " + std::to_string(xml.size() / 1024) + " KB)", pdfFile, xmlFile);
    }
    for (int i = 1; i < argc; ++i) {
        const pdfinput::Result r = pdfinput::findInvoice(argv[i], xmlvaIsInvoice);
        if (r.outcome != pdfinput::Outcome::Found) {
            std::printf("%-44s %s\n", fs::path(argv[i]).filename().c_str(), r.message().c_str());
            continue;
        }
        const std::string xmlFile = (dir / r.name).string();
        std::ofstream(xmlFile, std::ios::binary) << r.xml;
        compare(fs::path(argv[i]).filename().string(), argv[i], xmlFile);
    }
    Desktop::setCurrent(nullptr);
    return 0;
}
