// What the benchmark programs share: a desktop seam without dialogs, and
// large invoices made from an example.
#pragma once

#include "reader/xmlva.h"
#include "viewer/desktop.h"
#include "viewer/lenientchoice.h"

#include <QApplication>
#include <QSettings>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

// No dialogs, files "open", messages go to stderr so that a refused invoice
// is seen in the output.
class SilentDesktop : public Desktop {
  public:
    bool openFile(const QString&) override { return true; }
    void showMessage(QWidget*, const QString& text, const QString&) override {
        std::fprintf(stderr, "Meldung: %s\n", text.toUtf8().constData());
    }
    QString chooseXmlFile(QWidget*) override { return {}; }
    // The save dialog answers with `saveAs` (empty: cancelled).
    QString saveAs;
    QString chooseSaveFile(QWidget*, const QString&, const QString&, const QString&) override {
        return saveAs;
    }
};

// The example invoice (UBL or CII) with its first line item repeated n times
// in place of its line items.
inline std::string repeatLineItems(const std::string& example, int n) {
    std::ifstream in(example, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string xml = ss.str();
    for (const char* tag : {"cac:InvoiceLine", "ram:IncludedSupplyChainTradeLineItem"}) {
        const std::string open = std::string("<") + tag + ">", close = std::string("</") + tag + ">";
        const auto first = xml.find(open);
        if (first == std::string::npos) continue;
        const auto end = xml.rfind(close) + close.size();
        const std::string line = xml.substr(first, xml.find(close, first) + close.size() - first);
        std::string out = xml.substr(0, first);
        out.reserve(xml.size() + line.size() * std::size_t(n));
        for (int i = 0; i < n; ++i) out += line;
        return out + xml.substr(end);
    }
    return xml;
}

// A fresh folder that stands for the program's folder (its "ertemp" is the
// temporary folder), removed with everything in it at the end.
struct BenchFolder {
    std::filesystem::path dir;
    explicit BenchFolder(const std::string& name)
        : dir(std::filesystem::temp_directory_path() /
              ("tarvo-bench-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir);
        xmlvaSetProgramDir(dir.string());
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// Set before the application is made: no screen needed.
struct Offscreen {
    Offscreen() { qputenv("QT_QPA_PLATFORM", "offscreen"); }
};

// A benchmark of view windows: its folder, an offscreen application, the
// desktop without dialogs, and settings of its own in which incomplete
// invoices are shown (most real PDF invoices lack an element the strict
// reading needs).
struct ViewerBench : Offscreen {
    BenchFolder folder;
    QApplication app;
    SilentDesktop desktop;
    ViewerBench(const std::string& name, int& argc, char** argv) : folder(name), app(argc, argv) {
        Desktop::setCurrent(&desktop);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString((folder.dir / "settings").string()));
        setAlwaysShowIncomplete(true);
    }
};
