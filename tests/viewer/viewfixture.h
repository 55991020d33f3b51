// Helpers for the view window tests: a desktop that records instead of
// acting, a program folder of the test's own, and invoice files.
#pragma once

#include "reader/xmlva.h"
#include "viewer/desktop.h"

#include "ciilines.h"
#include <QCoreApplication>
#include <QEvent>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace viewtest {

// Records every request; the open dialog answers with `chosenFile`, a
// message box with further buttons with `answer` (0: OK).
class FakeDesktop : public Desktop {
  public:
    struct Message {
        QString text, details;
        QStringList buttons; // the further buttons after OK
    };
    QStringList opened;
    QStringList links;
    std::vector<Message> messages;
    QString chosenFile;
    int answer = 0;
    int dialogs = 0;
    bool canOpen = true; // whether the desktop has an application for the files

    bool openFile(const QString& path) override {
        opened << path;
        return canOpen;
    }
    void openUrl(const QUrl& url) override { links << url.toString(); }
    // Called while the message box would be up.
    std::function<void()> duringMessage;
    void showMessage(QWidget*, const QString& text, const QString& details) override {
        messages.push_back({text, details, {}});
        if (duringMessage) duringMessage();
    }
    int askMessage(QWidget*, const QString& text, const QString& details,
                   const QStringList& buttons) override {
        messages.push_back({text, details, buttons});
        if (duringMessage) duringMessage();
        return answer;
    }
    QString chooseXmlFile(QWidget*) override {
        ++dialogs;
        return chosenFile;
    }
    // The folder dialog answers with `chosenFolder`.
    QString chosenFolder;
    int folderDialogs = 0;
    QString chooseFolder(QWidget*, const QString&) override {
        ++folderDialogs;
        return chosenFolder;
    }
    // The save dialog answers with `saveAs`; what it proposed is kept.
    QString saveAs;
    QStringList proposed;
    QString chooseSaveFile(QWidget*, const QString&, const QString& path, const QString&) override {
        proposed << path;
        return saveAs;
    }
    // What the desktop would open a file with: this program or another one.
    bool defaultIsThisProgram = false;
    QStringList defaultAsked;
    bool opensWithThisProgram(const QString& path) override {
        defaultAsked << path;
        return defaultIsThisProgram;
    }
};

// A fresh folder that stands for the program's folder (its "ertemp" is the
// temporary folder), with the fake desktop installed and the user's settings
// kept in it; all undone at the end.
class ViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static int n = 0;
        dir = std::filesystem::temp_directory_path() /
              ("tarvo-view-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
        std::filesystem::create_directories(dir);
        xmlvaSetProgramDir(dir.string());
        Desktop::setCurrent(&desktop);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString((dir / "settings").string()));
    }
    void TearDown() override {
        flushDeletes();
        Desktop::setCurrent(nullptr);
        xmlvaSetProgramDir("");
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    static void flushDeletes() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    std::string write(const std::string& name, const std::string& content) const {
        auto p = dir / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }

    // Files now in the temporary folder, without the lock file that marks
    // them as the files of a running program.
    std::vector<std::string> tempFiles() const {
        std::vector<std::string> out;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir / "ertemp", ec))
            if (!e.path().filename().string().starts_with(".tarvolinmesko-"))
                out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    FakeDesktop desktop;
    std::filesystem::path dir;
};

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A CII invoice with `lines` line items: the project's example invoice with
// its first line item repeated, and the invoice number replaced when given
// (XML-escaped by the caller).
inline std::string ciiInvoice(int lines, const std::string& number = "") {
    std::string xml = readText(std::string(TARVO_EXAMPLES) + "/rechnung-cii.xml");
    xml = testutil::repeatFirstCiiLine(xml, lines);
    if (!number.empty()) {
        const auto a = xml.find("<ram:ID>", xml.find("<rsm:ExchangedDocument>")) + 8;
        xml.replace(a, xml.find("</ram:ID>", a) - a, number);
    }
    return xml;
}

} // namespace viewtest
