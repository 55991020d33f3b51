// Opens and closes the same invoice again and again in one main window
// (offscreen) and prints the resident size after each tenth cycle, against
// the size after the first cycle (the yardstick: what one open and close
// leaves in caches).
//
//   bench_cycles INVOICE.xml [CYCLES]      (default 100 cycles)
//
// bench/bench_cycles.sh generates a 10,000-line invoice and runs it.
#include "bench/benchkit.h"
#include "reader/xmlva.h"
#include "shell/er_hau.h"
#include "viewer/desktop.h"
#include "viewer/xmlviewer.h"

#include <QApplication>
#include <QPointer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Resident size in MB.
double residentMb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "Aufruf: bench_cycles RECHNUNG.xml [ZYKLEN]\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    const int cycles = argc > 2 ? std::atoi(argv[2]) : 100;
    const BenchFolder folder("cycles");

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SilentDesktop desktop;
    Desktop::setCurrent(&desktop);
    auto* main = new Ter_hau(QString());
    main->show();
    QCoreApplication::processEvents();

    const double start = residentMb();
    double first = 0;
    std::printf("%-6s %10s %14s %10s\n", "cycle", "RSS_MB", "vs_cycle1_MB", "records");
    std::printf("%-6d %10.1f %14s %10s\n", 0, start, "-", "-");
    for (int i = 1; i <= cycles; ++i) {
        QPointer<TXMLViewer> view = main->openView(file);
        const int records = view && view->tables().pos() ? view->tables().pos()->count() : 0;
        QCoreApplication::processEvents();
        if (view) view->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        const double now = residentMb();
        if (i == 1) first = now;
        if (i == 1 || i % 10 == 0) std::printf("%-6d %10.1f %+14.1f %10d\n", i, now, now - first, records);
        std::fflush(stdout);
    }
    delete main;
    return 0;
}
