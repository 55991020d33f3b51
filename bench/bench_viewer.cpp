// Opens generated invoices with many line items in the view window
// (offscreen) and prints the time the open takes against `xmllint --noout`
// on the same file, the peak memory, and the memory of the idle window
// against the file size (target: within 2x at 100,000 lines).
//
//   bench_viewer [EXAMPLE.xml] [N...]
//
// The invoice is the example with its line item repeated N times (default
// 1000, 10000, 100000). Each size runs in a process of its own, so that the
// peak memory is that of one window.
#include "bench/benchkit.h"
#include "reader/xmlva.h"
#include "viewer/desktop.h"
#include "viewer/panelgrid.h"
#include "viewer/xmlviewer.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Resident memory now, in MiB.
double residentMiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Wall time of `xmllint --noout FILE`, the yardstick; negative when it cannot run.
double xmllintSeconds(const std::string& file) {
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        execlp("xmllint", "xmllint", "--noout", file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

int runOne(int argc, char** argv, const std::string& example, int n) {
    const BenchFolder folder("viewer");
    const fs::path& dir = folder.dir;
    const std::string file = (dir / "rechnung.xml").string();
    std::ofstream(file, std::ios::binary) << repeatLineItems(example, n);
    const double fileMiB = double(fs::file_size(file)) / 1048576.0;
    const double yardstick = xmllintSeconds(file);

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SilentDesktop desktop;
    Desktop::setCurrent(&desktop);

    const auto t0 = std::chrono::steady_clock::now();
    auto* view = new TXMLViewer;
    view->OpenAndShowXML(QString::fromStdString(file));
    view->show();
    QCoreApplication::processEvents();
    const auto t1 = std::chrono::steady_clock::now();

    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    const double idle = residentMiB();
    const double seconds = std::chrono::duration<double>(t1 - t0).count();
    const int records = view->tables().pos() ? view->tables().pos()->count() : 0;
    const int widgets = int(view->findChildren<QWidget*>().size());
    std::printf("%8d lines  %7.1f MiB  %8.3f s (xmllint %6.3f s, %5.2fx)  peak %7.1f MiB  idle %7.1f MiB"
                "  records %8d  widgets %4d  panels %d\n",
                n, fileMiB, seconds, yardstick, yardstick > 0 ? seconds / yardstick : 0.0,
                ru.ru_maxrss / 1024.0, idle, records, widgets, view->grid()->panelWidgetCount());
    if (n >= 100000)
        std::printf("          Ziel: Speicher des offenen Fensters/Datei %5.2f (Grenze 2.0) %s\n",
                    idle / fileMiB, idle / fileMiB <= 2.0 ? "ok" : "ÜBER");
    delete view;
    Desktop::setCurrent(nullptr);
    return records == (n == 1 ? 2 : n) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::string example = std::string(TARVO_SOURCE_DIR) + "/examples/rechnung-cii.xml";
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.size() > 4 && a.substr(a.size() - 4) == ".xml")
            example = a;
        else
            sizes.push_back(std::stoi(a));
    }
    if (sizes.empty()) sizes = {1000, 10000, 100000};
    std::printf("example %s\n", example.c_str());
    int status = 0;
    for (int n : sizes) {
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid == 0) {
            const int rc = runOne(argc > 0 ? 1 : 0, argv, example, n);
            std::fflush(stdout);
            _exit(rc);
        }
        int st = 0;
        waitpid(pid, &st, 0);
        if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) status = 1;
    }
    return status;
}
