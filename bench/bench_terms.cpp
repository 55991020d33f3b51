// "Alle Angaben" on large invoices: the time to read every term of the file,
// to switch the view window to the tab and to lay out its printout, each
// beside the strict read of the same file as the yardstick.
//
//   bench_terms [N...]        (default 10000; both example invoices)
//   bench_terms --tab FILE...  for each invoice file: the time from showing the
//                              tab to its rows, and the longest the window's
//                              event loop waited meanwhile (bench_textsize.py)
#include "bench/benchkit.h"
#include "reader/xmlva.h"
#include "report/painter.h"
#include "terms/termlist.h"
#include "terms/termpage.h"
#include "viewer/desktop.h"
#include "viewer/termsview.h"
#include "viewer/xmlviewer.h"
#include "viewmodel/termpagesource.h"

#include <QApplication>
#include <QTabWidget>
#include <QTimer>
#include <QTableView>
#include <QTreeView>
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

template <class F> double seconds(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

// "Alle Angaben" of each file: seconds until the rows are shown, and the
// longest gap between two turns of the event loop while they are read.
int tabTimes(int argc, char** argv) {
    int status = 0;
    for (int i = 2; i < argc; ++i) {
        auto* view = new TXMLViewer;
        view->OpenAndShowXML(QString::fromLocal8Bit(argv[i]));
        view->show();
        QCoreApplication::processEvents();
        if (!view->termsView()) {
            std::printf("%s tab_s - stall_ms -\n", argv[i]);
            status = 1;
        } else {
            double stall = 0;
            auto last = std::chrono::steady_clock::now();
            QTimer tick;
            QObject::connect(&tick, &QTimer::timeout, [&] {
                const auto now = std::chrono::steady_clock::now();
                stall = std::max(stall, std::chrono::duration<double>(now - last).count());
                last = now;
            });
            tick.start(5);
            const double tab = seconds([&] {
                view->tabs()->setCurrentIndex(1);
                last = std::chrono::steady_clock::now();
                while (!view->termsView()->isBuilt())
                    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
                QCoreApplication::processEvents(); // the rows painted
            });
            std::printf("%s tab_s %.3f stall_ms %.0f\n", argv[i], tab, stall * 1000);
        }
        std::fflush(stdout);
        delete view;
    }
    return status;
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int one = 1;
    QApplication app(one, argv);
    SilentDesktop desktop;
    Desktop::setCurrent(&desktop);
    if (argc > 1 && std::string(argv[1]) == "--tab") {
        const int status = tabTimes(argc, argv);
        Desktop::setCurrent(nullptr);
        return status;
    }
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::stoi(argv[i]));
    if (sizes.empty()) sizes = {10000};
    const BenchFolder folder("terms");
    const fs::path& dir = folder.dir;
    int status = 0;
    for (const char* example : {"rechnung-ubl.xml", "rechnung-cii.xml"}) {
        for (int n : sizes) {
            const std::string file = (dir / "rechnung.xml").string();
            std::ofstream(file, std::ios::binary)
                << repeatLineItems(std::string(TARVO_SOURCE_DIR) + "/examples/" + example, n);

            // yardstick: the strict read of the same file
            const double read = seconds([&] { ReadERechXML(file); });
            size_t count = 0;
            const double extract =
                seconds([&] { count = terms::flatten(terms::extractTerms(*er_ixml)).size(); });
            CloseERechXML();

            auto* view = new TXMLViewer;
            const double open = seconds([&] {
                view->OpenAndShowXML(QString::fromStdString(file));
                view->show();
                QCoreApplication::processEvents();
            });
            // until the rows read beside the window are shown
            const double tab = seconds([&] {
                view->tabs()->setCurrentIndex(1);
                while (!view->termsView()->isBuilt())
                    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            });
            const auto& rows = view->termsView()->rows();
            size_t pages = 0;
            const double print = seconds([&] {
                const TermPageSource kopf(rows);
                const EmptySource pos;
                report::QtTextMeasurer measurer;
                pages =
                    report::layoutReport(allTermsLayout(report::builtinLayout()), kopf, pos, measurer).size();
            });
            std::printf(
                "%s %6d lines: read %.3f s | terms %.3f s (%.2f× read, %zu occurrences) | open window "
                "%.3f s | switch to \"Alle Angaben\" %.3f s (%.2f× read, %zu rows) | print layout %.3f s "
                "(%zu pages)\n",
                example, n, read, extract, extract / read, count, open, tab, tab / read, rows.size(), print,
                pages);
            if (!view->termsView()->isBuilt() || rows.empty()) status = 1;
            delete view;
        }
    }
    Desktop::setCurrent(nullptr);
    return status;
}
