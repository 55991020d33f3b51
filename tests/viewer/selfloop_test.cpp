// A refused file is handed to the desktop only when the desktop would open it
// with another program; the desktop's answer comes from xdg-mime.
#include "viewfixture.h"

#include "viewer/xmlviewer.h"

#include <QFile>
#include <QMimeDatabase>
#include <QPointer>

using viewtest::ViewTest;

namespace {

class SelfLoopTest : public ViewTest {
  protected:
    void TearDown() override {
        delete view_.data();
        ViewTest::TearDown();
    }
    QPointer<TXMLViewer> view_;
};

// Replaces xdg-mime on the PATH with a script of the test's own for the
// life of the object.
class FakeXdgMime {
  public:
    // `filetype`: its answer to "query filetype"; `defaults`: lines
    // "TYPE DESKTOP-ENTRY" for "query default TYPE". Without `present`, no
    // xdg-mime can be found at all.
    FakeXdgMime(const std::filesystem::path& dir, const std::string& filetype, const std::string& defaults,
                bool present = true)
        : oldPath_(qgetenv("PATH")) {
        const std::filesystem::path bin = dir / "bin";
        std::filesystem::create_directories(bin);
        if (present) {
            std::ofstream(dir / "defaults") << defaults;
            const std::filesystem::path script = bin / "xdg-mime";
            std::ofstream(script)
                << "#!/bin/sh\n"
                   "[ \"$1 $2\" = 'query filetype' ] && { echo '"
                << filetype
                << "'; exit 0; }\n"
                   "[ \"$1 $2\" = 'query default' ] && { awk -v t=\"$3\" '$1 == t { print $2 }' '"
                << (dir / "defaults").string() << "'; exit 0; }\nexit 1\n";
            std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        }
        qputenv("PATH", QByteArray::fromStdString(bin.string()) + (present ? ":/usr/bin:/bin" : ""));
    }
    ~FakeXdgMime() { qputenv("PATH", oldPath_); }

  private:
    QByteArray oldPath_;
};

} // namespace

TEST_F(SelfLoopTest, RefusedFileIsHandedOverOnlyWhenAnotherProgramWouldOpenIt) {
    const std::string file = write("kein.xml", "<?xml version=\"1.0\"?><Bestellung/>");
    for (const bool self : {false, true}) {
        SCOPED_TRACE(self ? "default is this program" : "default is another program");
        desktop = {};
        desktop.defaultIsThisProgram = self;
        view_ = new TXMLViewer;
        view_->OpenAndShowXML(QString::fromStdString(file));
        EXPECT_EQ(desktop.messages.size(), 1u); // the message is shown either way
        EXPECT_EQ(desktop.defaultAsked, QStringList{QString::fromStdString(file)});
        EXPECT_EQ(desktop.opened, self ? QStringList() : QStringList{QString::fromStdString(file)});
        EXPECT_TRUE(view_->isClosed());
        flushDeletes();
    }
}

TEST_F(SelfLoopTest, DesktopDefaultComesFromXdgMimeForTheFilesType) {
    const QString file = QString::fromStdString(write("r.xml", "<?xml version=\"1.0\"?><Bestellung/>"));
    const std::string ours = DESKTOP_ENTRY;
    // Whatever Qt's database in this environment calls the file.
    const std::string qtType = QMimeDatabase().mimeTypeForFile(file).name().toStdString();
    struct Case {
        const char* what;
        std::string filetype, defaults;
        bool present, self;
    } cases[] = {
        {"xdg type is ours", "application/x-e-rechnung-ubl+xml",
         "application/x-e-rechnung-ubl+xml " + ours + "\napplication/xml other.desktop\n", true, true},
        {"Qt's type is ours", "text/x-unbekannt", qtType + " " + ours + "\n", true, true},
        {"another program", "application/xml", "application/xml other.desktop\n", true, false},
        {"no default", "application/xml", "", true, false},
        {"a name that only contains ours", "application/xml", "application/xml x" + ours + "\n", true, false},
        {"no xdg-mime", "", "", false, false},
    };
    QtDesktop qt;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeXdgMime fake(dir / ("xdg" + std::to_string(++n)), c.filetype, c.defaults, c.present);
        EXPECT_EQ(qt.opensWithThisProgram(file), c.self);
    }
}
