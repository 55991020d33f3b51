// Hostile invoice files through the whole read, the view window and the
// command-line tool: each is refused with a clear message or read safely,
// nothing is fetched, nothing secret shows, nothing outside ertemp is written.
#include "envfixture.h"
#include "hostilefixture.h"

#include "viewer/desktop.h"
#include "viewer/lenientchoice.h"
#include "viewer/xmlviewer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSettings>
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
    std::string xml;
    bool loads;             // the read succeeds (with the example's invoice number)
    std::string_view error; // when refused: the message, followed by the file's path
    std::string detail;     // when refused: part of er_detail
};

std::string bomb() {
    std::string decl = "<!DOCTYPE ubl:Invoice [<!ENTITY a0 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'>";
    for (int i = 1; i < 16; ++i) {
        decl += "<!ENTITY a" + std::to_string(i) + " '";
        for (int k = 0; k < 10; ++k) decl += "&a" + std::to_string(i - 1) + ";";
        decl += "'>";
    }
    return withNote("&a15;", withDoctype(decl + "]>"));
}

// The example in a Peppol envelope whose header holds `sender`, with a
// document type declaration `decl` before the envelope.
std::string enveloped(const std::string& sender, const std::string& decl = "",
                      std::vector<std::string> invoices = {ublExample()}) {
    std::string xml = envfix::wrap(invoices, replaced(envfix::header(), "0088:4035811991021", sender));
    return decl.empty()
               ? xml
               : replaced(xml, "<sh:StandardBusinessDocument ", decl + "\n<sh:StandardBusinessDocument ");
}

std::string deep(int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<cbc:X>";
        close += "</cbc:X>";
    }
    return withNote(open + close);
}

class HostileRead : public HostileTest {
  protected:
    std::vector<Case> cases() const {
        const std::string_view K = ER_MSG_KEIN_FORMAT, L = ER_MSG_LESEFEHLER;
        const std::string xi = "xmlns:xi=\"http://www.w3.org/2001/XInclude\"";
        return {
            {"entity-bomb", bomb(), false, K, "Zeile"},
            {"external-entity-file",
             withNote("&x;",
                      withDoctype("<!DOCTYPE ubl:Invoice [<!ENTITY x SYSTEM 'file://" + secret + "'>]>")),
             false, K, "externe Ressource"},
            {"external-entity-relative",
             withNote("&x;", withDoctype("<!DOCTYPE ubl:Invoice [<!ENTITY x SYSTEM 'geheim.txt'>]>")), false,
             K, "externe Ressource"},
            {"external-entity-url",
             withNote("&x;",
                      withDoctype("<!DOCTYPE ubl:Invoice [<!ENTITY x SYSTEM '" + listener.url("x") + "'>]>")),
             false, K, "externe Ressource"},
            {"external-parameter-entity",
             withDoctype("<!DOCTYPE ubl:Invoice [<!ENTITY % p SYSTEM '" + listener.url("p.dtd") + "'> %p;]>"),
             false, K, "externe Ressource"},
            // an external DTD is never fetched: entities it would declare stay unknown
            {"external-dtd-file",
             withNote("&offen;", withDoctype("<!DOCTYPE ubl:Invoice SYSTEM 'geheim.dtd'>")), false, L,
             "cbc:Note"},
            {"external-dtd-url",
             withDoctype("<!DOCTYPE ubl:Invoice SYSTEM '" + listener.url("x.dtd") + "'>"),
             true,
             {},
             ""},
            {"xinclude-in-field",
             withNote("<xi:include " + xi + " href='file://" + secret + "' parse='text'/>"), false, L,
             "cbc:Note"},
            {"xinclude-beside-fields",
             replaced(ublExample(), "<cbc:Note>",
                      "<xi:include " + xi + " href='geheim.txt' parse='text'/><cbc:Note>"),
             true,
             {},
             ""},
            {"deep-nesting", deep(10000), false, K, "Zeile"},
            // the Peppol envelope: the loading's safety for all of it, few names of many invoices
            {"envelope", enveloped("0088:1"), true, {}, ""},
            {"envelope-external-entity",
             enveloped("&x;",
                       "<!DOCTYPE sh:StandardBusinessDocument [<!ENTITY x SYSTEM 'file://" + secret + "'>]>"),
             false, K, "externe Ressource"},
            {"envelope-many-invoices", enveloped("0088:1", "", std::vector<std::string>(2000, ublExample())),
             false, "Der Peppol-Umschlag enthält mehr als eine E-Rechnung: ", "und 1995 weitere."},
            {"invalid-utf8", withNote("Gr\xC3\x28\xFF\xFE"), false, K, "Zeile"},
            {"unknown-encoding",
             replaced(ublExample(), "encoding=\"UTF-8\"", "encoding=\"x-tarvo-unbekannt\""), false, K,
             "Zeile"},
            {"utf16-declared-utf8-bytes", replaced(ublExample(), "encoding=\"UTF-8\"", "encoding=\"UTF-16\""),
             false, K, "Zeile"},
        };
    }
    Listener listener;
};

TEST_F(HostileRead, EachFileIsRefusedWithAMessageOrReadSafely) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const Tree before = snapshot(root);
        const std::string file = write(c.name + ".xml", c.xml);
        EXPECT_EQ(ReadERechXML(file), c.loads) << er_detail;
        if (c.loads) {
            EXPECT_EQ(er_rnr, "RE-2024-10357");
            for (bool first = true; NextItem(first); first = false) {}
        } else {
            EXPECT_EQ(er_error, std::string(c.error) + file);
            EXPECT_THAT(er_detail, HasSubstr(c.detail));
        }
        EXPECT_EQ(allHeaderText().find(kSecret), std::string::npos);
        CloseERechXML();
        EXPECT_FALSE(listener.connected());
        fs::remove(file);
        EXPECT_THAT(changesOutsideErtemp(before), IsEmpty());
    }
}

// Records what the view window asks of the desktop instead of doing it.
class RecordingDesktop : public Desktop {
  public:
    std::vector<std::string> messages;
    int opened = 0;
    bool openFile(const QString&) override {
        ++opened;
        return true;
    }
    void showMessage(QWidget*, const QString& text, const QString& details) override {
        messages.push_back(text.toStdString() + "\n" + details.toStdString());
    }
    QString chooseXmlFile(QWidget*) override { return {}; }
};

// For a new user, whose incomplete invoices are always shown, a file that
// only the strict reading refuses opens leniently; switched off, every
// refusal is a message. Either way nothing secret shows.
TEST_F(HostileRead, ViewWindowShowsTheMessageAndLeavesNoFilesBehind) {
    RecordingDesktop desktop;
    Desktop::setCurrent(&desktop);
    const fs::path settings = root.string() + "-einstellungen";
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(settings.string()));
    for (const bool alwaysShown : {true, false}) {
        if (!alwaysShown) setAlwaysShowIncomplete(false);
        for (const Case& c : cases()) {
            SCOPED_TRACE(c.name + (alwaysShown ? ", new user" : ", switched off"));
            desktop.messages.clear();
            const std::string file = write(c.name + ".xml", c.xml);
            const Tree before = snapshot(root);
            QPointer<TXMLViewer> v = new TXMLViewer;
            v->OpenAndShowXML(QString::fromStdString(file));
            const bool lenient = !c.loads && alwaysShown && c.error == ER_MSG_LESEFEHLER;
            if (c.loads || lenient) {
                EXPECT_THAT(desktop.messages, IsEmpty());
                EXPECT_EQ(v->windowTitle().toStdString(), "RE-2024-10357");
                EXPECT_FALSE(v->isClosed());
                EXPECT_EQ(v->findings().join('\n').toStdString().find(kSecret), std::string::npos);
            } else {
                ASSERT_EQ(desktop.messages.size(), 1u);
                EXPECT_THAT(desktop.messages[0], HasSubstr(std::string(c.error) + file));
                EXPECT_THAT(desktop.messages[0], HasSubstr(c.detail));
                EXPECT_TRUE(v->isClosed());
            }
            for (const std::string& m : desktop.messages) EXPECT_EQ(m.find(kSecret), std::string::npos);
            EXPECT_THAT(changesOutsideErtemp(before), IsEmpty());
            delete v.data();
            QCoreApplication::sendPostedEvents(nullptr, 0);
            EXPECT_FALSE(listener.connected());
            // closing the window removes its temporary tables again
            EXPECT_THAT(changes(before, snapshot(root)), ::testing::Each(HasSubstr("ertemp")));
            fs::remove(file);
        }
    }
    Desktop::setCurrent(nullptr);
    std::error_code ec;
    fs::remove_all(settings, ec);
}

TEST_F(HostileRead, CommandLineToolAnswersWithJson) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const std::string file = write(c.name + ".xml", c.xml);
        const testutil::ShellRun run = runFields(file);
        const std::string& out = run.out;
        ASSERT_NE(run.status, -1) << out;
        EXPECT_EQ(run.status, c.loads ? 0 : 1);
        const auto j = nlohmann::json::parse(out);
        EXPECT_EQ(j["ok"], c.loads);
        if (!c.loads) {
            EXPECT_THAT(j["er_detail"].get<std::string>(), HasSubstr(c.detail));
        }
        EXPECT_EQ(out.find(kSecret), std::string::npos);
        EXPECT_FALSE(listener.connected());
        fs::remove(file);
    }
}

// Above the reader's size limit the file is refused before it is read; the
// file is sparse, so it takes no room on disk.
TEST_F(HostileRead, HugeDeclaredSizeIsRefusedWithoutReading) {
    const std::string file =
        write("riesig.xml", replaced(ublExample(), "</ubl:Invoice>",
                                     "<cac:AdditionalDocumentReference><cbc:ID>1</cbc:ID>"
                                     "<cac:Attachment><cbc:EmbeddedDocumentBinaryObject "
                                     "mimeCode=\"application/pdf\" filename=\"gross.pdf\">"
                                     "JVBERi0xLjQK"));
    fs::resize_file(file, 1024ull * 1024 * 1024);
    const Tree before = snapshot(root);
    EXPECT_FALSE(ReadERechXML(file));
    EXPECT_EQ(er_error, std::string(ER_MSG_KEIN_FORMAT) + file);
    EXPECT_THAT(er_detail, HasSubstr("zu groß"));
    EXPECT_EQ(GetEmbeddedPDF(), "");
    EXPECT_THAT(changes(before, snapshot(root)), IsEmpty());
}

} // namespace
