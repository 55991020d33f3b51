// Hostile and broken PDFs through the whole read, the view window and the
// command-line tool: each ends with its message, the refused PDF goes to the
// desktop, and nothing is written or left behind anywhere.
#include "hostilefixture.h"
#include "pdffixture.h"

#include "viewer/desktop.h"
#include "viewer/xmlviewer.h"

#include <QCoreApplication>
#include <QPointer>
#include <array>
#include <cstdio>
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

using namespace hostile;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

struct Case {
    std::string name;
    std::string pdf;
    std::string error;  // empty: the read succeeds with the example's invoice number
    std::string detail; // part of er_detail when refused
};

std::vector<Case> cases() {
    const std::string ubl = ublExample();
    const std::string whole = pdftest::makePdf({{"factur-x.xml", ubl}});
    std::string filters = "[";
    for (int i = 0; i < 100000; ++i) filters += " /FlateDecode";
    return {
        {"keine-anlagen", pdftest::makePdf({}), "Die PDF-Datei enthält keine E-Rechnung.", "keine Anlagen"},
        {"nur-xml-ohne-rechnung", pdftest::makePdf({{"bild.png", "\x89PNG"}, {"daten.xml", "<Liste/>"}}),
         "Die PDF-Datei enthält keine E-Rechnung.", "„daten.xml“"},
        {"verschluesselt", pdftest::makePdf({{"factur-x.xml", ubl}}, "geheim", "chef"),
         "Die PDF-Datei ist verschlüsselt.", "password"},
        {"abgeschnitten", whole.substr(0, whole.size() / 4), "Die PDF-Datei ist beschädigt.",
         "abgeschnitten"},
        {"nur-kopf", "%PDF-1.7\n", "Die PDF-Datei ist beschädigt.", "nur-kopf"},
        {"bombe", pdftest::bombPdf(), "Eine Anlage der PDF-Datei ist zu groß.", "256 MB"},
        {"filterstapel", pdftest::filteredAttachmentPdf("factur-x.xml", "x", filters + "]"),
         "Die PDF-Datei ist beschädigt.", "100000-fach gefiltert"},
        {"namensbaum-schleife", pdftest::loopingNameTreePdf(ubl, pdftest::Loop::Self), "", ""},
        {"namensbaum-schleife-tiefer", pdftest::loopingNameTreePdf(ubl, pdftest::Loop::Grandchild), "", ""},
    };
}

class HostilePdf : public HostileTest {};

TEST_F(HostilePdf, EachPdfEndsWithItsMessageAndWritesNothing) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const std::string file = write(c.name + ".pdf", c.pdf);
        const Tree before = snapshot(root);
        const bool ok = ReadERechXML(file);
        EXPECT_EQ(ok, c.error.empty()) << er_detail;
        if (ok) {
            EXPECT_EQ(er_rnr, "RE-2024-10357");
            EXPECT_EQ(er_pdfanlage, "factur-x.xml");
        } else {
            EXPECT_EQ(er_error, c.error);
            EXPECT_THAT(er_detail, HasSubstr(c.detail));
        }
        CloseERechXML();
        EXPECT_THAT(changes(before, snapshot(root)), IsEmpty());
        fs::remove(file);
    }
}

// Records what the view window asks of the desktop instead of doing it.
class RecordingDesktop : public Desktop {
  public:
    std::vector<std::pair<std::string, std::string>> messages;
    QStringList opened;
    bool openFile(const QString& path) override {
        opened << path;
        return true;
    }
    void showMessage(QWidget*, const QString& text, const QString& details) override {
        messages.emplace_back(text.toStdString(), details.toStdString());
    }
    QString chooseXmlFile(QWidget*) override { return {}; }
};

TEST_F(HostilePdf, ViewWindowShowsTheMessageHandsThePdfOnAndLeavesNothing) {
    RecordingDesktop desktop;
    Desktop::setCurrent(&desktop);
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        desktop.messages.clear();
        desktop.opened.clear();
        const std::string file = write(c.name + ".pdf", c.pdf);
        const Tree before = snapshot(root);
        QPointer<TXMLViewer> v = new TXMLViewer;
        v->OpenAndShowXML(QString::fromStdString(file));
        if (c.error.empty()) {
            EXPECT_THAT(desktop.messages, IsEmpty());
            EXPECT_EQ(v->windowTitle().toStdString(), "RE-2024-10357");
            ASSERT_NE(v->pdfButton(), nullptr);
        } else {
            ASSERT_EQ(desktop.messages.size(), 1u);
            EXPECT_EQ(desktop.messages[0].first, c.error);
            EXPECT_THAT(desktop.messages[0].second, HasSubstr(c.detail));
            EXPECT_EQ(desktop.opened, QStringList{QString::fromStdString(file)});
            EXPECT_TRUE(v->isClosed());
        }
        EXPECT_THAT(changesOutsideErtemp(before), IsEmpty());
        delete v.data();
        QCoreApplication::sendPostedEvents(nullptr, 0);
        // closing leaves everything as it was, the PDF included
        EXPECT_THAT(changes(before, snapshot(root)), ::testing::Each(HasSubstr("ertemp")));
        EXPECT_TRUE(fs::exists(file));
        fs::remove(file);
    }
    Desktop::setCurrent(nullptr);
}

TEST_F(HostilePdf, CommandLineToolAnswersWithJson) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const std::string file = write(c.name + ".pdf", c.pdf);
        const testutil::ShellRun run = runFields(file);
        const std::string& out = run.out;
        ASSERT_NE(run.status, -1) << out;
        EXPECT_EQ(run.status, c.error.empty() ? 0 : 1);
        const auto j = nlohmann::json::parse(out);
        EXPECT_EQ(j["ok"], c.error.empty());
        if (c.error.empty()) {
            EXPECT_EQ(j["pdf_attachment"], "factur-x.xml");
        } else {
            EXPECT_EQ(j["er_error"], c.error);
            EXPECT_THAT(j["er_detail"].get<std::string>(), HasSubstr(c.detail));
            EXPECT_TRUE(j["pdf_attachment"].is_null());
        }
        fs::remove(file);
    }
}

} // namespace
