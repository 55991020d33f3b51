// The "Eingang" of a folder against `validate --json` over the same folder,
// in turns in one run: `list` (the command-line rows) and the window (all
// rows there, offscreen), each as the median of several rounds and as a
// ratio beside its limit.
//   bench_eingang CLI FOLDER [ROUNDS]
// bench/bench_eingang.py writes a folder of generated invoices and runs it.
#include "inboxview/inboxwindow.h"
#include "viewer/desktop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double seconds(const std::string& command) {
    const auto t0 = std::chrono::steady_clock::now();
    // the exit status says whether all were valid; only the time counts here
    [[maybe_unused]] const int rc = std::system(command.c_str());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "Aufruf: bench_eingang CLI ORDNER [RUNDEN]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    const std::string cli = quoted(argv[1]), folder = argv[2];
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;

    std::vector<double> validate, list, window;
    int rows = 0;
    for (int i = 0; i < rounds; ++i) {
        validate.push_back(seconds(cli + " validate --json " + quoted(folder) + " >/dev/null"));
        list.push_back(seconds(cli + " list " + quoted(folder) + " >/dev/null"));
        QElapsedTimer t;
        t.start();
        InboxWindow w(QString::fromStdString(folder));
        w.show();
        if (!QTest::qWaitFor([&] { return w.complete(); }, 600000)) {
            std::fprintf(stderr, "Das Fenster wurde nicht fertig.\n");
            return 1;
        }
        window.push_back(t.nsecsElapsed() / 1e9);
        rows = w.model()->rowCount();
    }
    const double v = median(validate), l = median(list), e = median(window);
    std::printf("%d Dateien, Median aus %d Runden\n", rows, rounds);
    std::printf("  validate --json  %7.2f s\n", v);
    std::printf("  list             %7.2f s   %.2f x validate (Grenze 2,0)\n", l, l / v);
    std::printf("  Fenster Eingang  %7.2f s   %.2f x validate (Grenze 2,0)\n", e, e / v);
    return 0;
}
