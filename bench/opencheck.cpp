// Opens every invoice of the given folders in the program's main window
// (offscreen), as a new user with empty settings would, and checks that each
// file the lenient reading reads opens without a message box, with nothing
// above the tabs but the verdict band (and a PDF's comparison line); a file
// the lenient reading refuses must be refused with a message.
//
//   opencheck [FOLDER...]     (default: ubl, cii, other and pdf of the shared corpus)
//
// Prints one line per folder and every file that does not behave so; exit
// status 1 when there is one.
#include "reader/xmlva.h"
#include "shell/er_hau.h"
#include "viewer/desktop.h"
#include "viewer/lenientchoice.h"
#include "viewer/xmlviewer.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QTabWidget>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Counts the message boxes; files "open" in other programs.
class CountingDesktop : public Desktop {
  public:
    int messages = 0;
    std::string last;
    bool openFile(const QString&) override { return true; }
    void showMessage(QWidget*, const QString& text, const QString&) override {
        ++messages;
        last = text.toStdString();
    }
    QString chooseXmlFile(QWidget*) override { return {}; }
    bool opensWithThisProgram(const QString&) override { return false; }
};

bool leniently(const std::string& file) {
    ReadOptions o;
    o.lenient = true;
    const bool ok = ReadERechXML(file, o);
    CloseERechXML();
    return ok;
}

// The visible widgets above the tabs, by class.
std::vector<std::string> aboveTheTabs(const TXMLViewer& v) {
    std::vector<std::string> out;
    QLayout* column = v.widget()->layout();
    for (int i = 0; i < column->count(); ++i) {
        QWidget* w = column->itemAt(i)->widget();
        if (w && !w->isHidden() && !w->isAncestorOf(v.tabs())) out.push_back(w->metaObject()->className());
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    // A new user: a home and configuration folder of nothing.
    const fs::path home = fs::temp_directory_path() / ("tarvo-opencheck-" + std::to_string(::getpid()));
    fs::create_directories(home / "config");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    xmlvaSetProgramDir(home.string());
    qputenv("QT_QPA_PLATFORM", "offscreen");

    std::vector<fs::path> folders;
    for (int i = 1; i < argc; ++i) folders.emplace_back(argv[i]);
    if (folders.empty()) {
        // the shared corpus beside the repository (or beside its worktrees' folder)
        fs::path corpus = fs::path(TARVO_SOURCE_DIR) / ".." / "shared" / "corpus";
        if (!fs::is_directory(corpus))
            corpus = fs::path(TARVO_SOURCE_DIR) / ".." / ".." / "shared" / "corpus";
        for (const char* d : {"ubl", "cii", "other", "pdf"})
            if (fs::is_directory(corpus / d)) folders.push_back(corpus / d);
    }

    QApplication app(argc, argv);
    CountingDesktop desktop;
    Desktop::setCurrent(&desktop);
    std::printf("Unvollständige Rechnungen immer anzeigen: %s (neue Einstellungen)\n",
                alwaysShowIncomplete() ? "an" : "aus");
    auto* main = new Ter_hau(QString());
    main->show();
    QCoreApplication::processEvents();

    int faults = 0;
    for (const fs::path& folder : folders) {
        std::vector<fs::path> files;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder, ec)) {
            std::string ext = e.path().extension().string();
            std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
            if (ext == ".xml" || ext == ".pdf") files.push_back(e.path());
        }
        std::sort(files.begin(), files.end());
        int readable = 0, opened = 0, refused = 0, quiet = 0;
        for (const fs::path& f : files) {
            const bool lenient = leniently(f.string());
            readable += lenient;
            desktop.messages = 0;
            QPointer<TXMLViewer> view = main->openView(QString::fromStdString(f.string()));
            QCoreApplication::processEvents();
            const bool open = view && !view->isClosed();
            std::string fault;
            if (open) {
                ++opened;
                if (view->incompleteBand()) ++quiet;
                const std::vector<std::string> above = aboveTheTabs(*view);
                const bool pdf = !view->sourcePdf().isEmpty();
                const std::vector<std::string> expected =
                    pdf ? std::vector<std::string>{"VerdictBand", "PdfCheckLine"}
                        : std::vector<std::string>{"VerdictBand"};
                if (above != expected) fault = "über den Reitern steht mehr als das Prüfergebnis";
                if (view->incompleteBand() && !view->quietNotice()) fault = "gelbes Band statt der Zeile";
            } else {
                ++refused;
            }
            if (lenient && !open) fault = "nicht geöffnet: " + desktop.last;
            if (lenient && desktop.messages > 0) fault = "Meldung: " + desktop.last;
            if (!lenient && (open || desktop.messages != 1)) fault = "nicht mit einer Meldung abgewiesen";
            if (!fault.empty()) {
                ++faults;
                std::printf("   FEHLER %s: %s\n", f.filename().c_str(), fault.c_str());
            }
            if (view) view->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
        std::printf("%s: %zu Dateien, %d nachsichtig lesbar, %d geöffnet (%d mit der Zeile „Nicht in dieser "
                    "Ansicht“), %d abgewiesen\n",
                    folder.filename().c_str(), files.size(), readable, opened, quiet, refused);
        std::fflush(stdout);
    }
    delete main;
    std::error_code ec;
    fs::remove_all(home, ec);
    std::printf("%d Abweichungen\n", faults);
    return faults ? 1 : 0;
}
