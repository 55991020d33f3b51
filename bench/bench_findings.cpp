// A view window on an invoice with very many findings (bench/geninvoice.py
// --faulty: 100,000 lines, four findings a line): how long until the verdict
// band shows, the longest time the GUI thread was busy at a stretch while
// the check arrives, "Prüfung" is shown, a group is opened and scrolled and
// a finding leads to "Alle Angaben" and the check report is written as PDF,
// and the peak memory against the file.
// The stalls are measured by a watchdog timer that should fire every 5 ms.
#include "benchkit.h"

#include "viewer/checkview.h"
#include "viewer/termsview.h"
#include "viewer/xmlviewer.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

// The longest gap between two ticks of a 5 ms timer since the last reset.
struct Watchdog {
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    Watchdog() {
        timer.setInterval(5);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] { tick(); });
        clock.start();
        timer.start();
    }
    void tick() {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    }
    // The longest stall so far, and a fresh start.
    qint64 take() {
        tick();
        return std::exchange(longest, 0);
    }
};

double peakMB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

} // namespace

int main(int argc, char** argv) {
    const int lines = argc > 1 ? std::atoi(argv[1]) : 100000;
    int one = 1;
    ViewerBench bench("findings", one, argv);
    const std::string file = (bench.folder.dir / "viele-befunde.xml").string();
    const std::string gen = std::string("python3 '") + TARVO_SOURCE_DIR + "/bench/geninvoice.py' " +
                            std::to_string(lines) + " --faulty -o '" + file + "'";
    if (std::system(gen.c_str()) != 0) {
        std::fprintf(stderr, "geninvoice.py failed\n");
        return 1;
    }
    const double fileMB = double(std::filesystem::file_size(file)) / (1024.0 * 1024.0);
    const double startMB = peakMB();

    auto* view = new TXMLViewer;
    view->resize(1366, 700);
    QElapsedTimer clock;
    clock.start();
    view->OpenAndShowXML(QString::fromStdString(file));
    view->show();
    const qint64 opened = clock.elapsed();
    Watchdog dog;
    // the band: the check beside the window, its report handed over
    const bool checked = QTest::qWaitFor(
        [view] { return view->verdictBand()->state() != VerdictBand::State::Checking; }, 600000);
    const qint64 band = clock.elapsed();
    QCoreApplication::processEvents();
    const qint64 stallBand = dog.take();
    if (!checked || !view->checkView()->report()) {
        std::fprintf(stderr, "no report\n");
        return 1;
    }
    const size_t findings = view->checkView()->report()->findings.size();
    const size_t groups = view->checkView()->model()->groups().size();

    // "Prüfung" by a click on the band
    QTest::mouseClick(view->verdictBand(), Qt::LeftButton);
    QTest::qWait(200);
    const qint64 stallTab = dog.take();

    // the largest group opened and scrolled to its end three times
    QTreeView* table = view->checkView()->table();
    int largest = 0;
    const auto& g = view->checkView()->model()->groups();
    for (int i = 0; i < int(g.size()); ++i)
        if (g[size_t(i)].count > g[size_t(largest)].count) largest = i;
    const QModelIndex group = view->checkView()->model()->index(largest, 0);
    table->expand(group);
    QTest::qWait(100);
    for (int i = 0; i < 3; ++i) {
        table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
        QTest::qWait(100);
    }
    const qint64 stallGroup = dog.take();
    const int fetched = view->checkView()->model()->rowCount(group);

    // filtering by a rule
    view->checkView()->searchField()->setText(QStringLiteral("BR-25"));
    QTest::qWait(400);
    const qint64 stallFilter = dog.take();
    const size_t filtered = view->checkView()->model()->shownCount();
    view->checkView()->setFilter(QString());
    QTest::qWait(100);
    dog.take();
    const double beforeTermsMB = peakMB();

    // a finding leads to its term in "Alle Angaben"
    QElapsedTimer jumpClock;
    jumpClock.start();
    view->checkView()->activate(int(g[size_t(largest)].first + 5));
    const bool built = QTest::qWaitFor([view] { return view->termsView()->isBuilt(); }, 600000);
    QTest::qWait(200);
    const qint64 jump = jumpClock.elapsed();
    const qint64 stallJump = dog.take();
    const bool selected = view->termsView()->tree()->currentIndex().isValid();

    // the check report of every finding written as PDF, beside the window
    bench.desktop.saveAs = QString::fromStdString((bench.folder.dir / "bericht.pdf").string());
    QElapsedTimer pdfClock;
    pdfClock.start();
    view->checkView()->saveReportPdf();
    if (!QTest::qWaitFor([view] { return !view->checkView()->isReportBusy(); }, 600000))
        std::fprintf(stderr, "the check report was not written within 10 minutes\n");
    const qint64 pdfTime = pdfClock.elapsed();
    const qint64 stallPdf = dog.take();
    std::error_code ec;
    const double pdfMB = double(std::filesystem::file_size(bench.folder.dir / "bericht.pdf", ec)) / 1048576.0;

    std::printf("Rechnung mit %d Positionen: %.1f MB, %zu Befunde in %zu Zeilen (Gruppen)\n", lines, fileMB,
                findings, groups);
    std::printf("Öffnen (Lesen im Fenster, Maßstab):     %7lld ms\n", static_cast<long long>(opened));
    std::printf("bis das Prüfband steht:                 %7lld ms  (%.2f × Öffnen)\n",
                static_cast<long long>(band), double(band) / double(std::max<qint64>(1, opened)));
    std::printf("längste Blockade der GUI (Grenze 50 ms):\n");
    std::printf("  Bericht kommt an, Band:              %7lld ms\n", static_cast<long long>(stallBand));
    std::printf("  Reiter „Prüfung“:                     %7lld ms\n", static_cast<long long>(stallTab));
    std::printf("  Gruppe geöffnet, 3× ans Ende gerollt: %7lld ms  (%d Zeilen geholt)\n",
                static_cast<long long>(stallGroup), fetched);
    std::printf("  Suche „BR-25“:                        %7lld ms  (%zu Befunde)\n",
                static_cast<long long>(stallFilter), filtered);
    std::printf("  Sprung nach „Alle Angaben“:           %7lld ms  (%lld ms bis gelesen, %s)\n",
                static_cast<long long>(stallJump), static_cast<long long>(jump),
                built && selected ? "Zeile gewählt" : "KEINE Zeile");
    std::printf("  Prüfbericht als PDF:                  %7lld ms  (%lld ms bis geschrieben, %.0f MB)\n",
                static_cast<long long>(stallPdf), static_cast<long long>(pdfTime), pdfMB);
    std::printf(
        "Spitze Speicher vor „Alle Angaben“:      %7.0f MB  (%.2f × Datei, Grenze 4; Start %.0f MB)\n",
        beforeTermsMB, beforeTermsMB / fileMB, startMB);
    std::printf("Spitze Speicher mit „Alle Angaben“:      %7.0f MB  (%.2f × Datei)\n", peakMB(),
                peakMB() / fileMB);
    delete view;
    return 0;
}
