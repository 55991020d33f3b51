// Failures of the temporary files while a view window opens, prints and
// closes: a German message, a view that says it is incomplete, a program that
// goes on, and no file left behind.
#include "faults.h"
#include "viewwindows.h"

#include "tempdir/tempdir.h"
#include "viewer/noticeband.h"
#include "viewer/xmlviewer.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gmock/gmock.h>
#include <sys/stat.h>

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testutil::Fault;
using testutil::InjectFaults;
using viewtest::ViewTest;
using Op = fileio::Op;

namespace {

const std::string kPartial = "Die Rechnung konnte nicht vollständig angezeigt werden: ";

class FaultTest : public viewtest::ViewWindowTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        // the real template, so that there is a "Drucken" button
        write("TarvDruck.rtm", viewtest::readText(std::string(TARVO_SOURCE_DIR) + "/report/TarvDruck.rtm"));
    }
    // The example invoice with its PDF attachment.
    static std::string withPdf() { return std::string(TARVO_EXAMPLES) + "/rechnung-ubl-pdf.xml"; }
    std::string ertemp() const { return (dir / "ertemp").string() + "/"; }
};

} // namespace

TEST_F(FaultTest, AFailureWhileOpeningIsSaidInGermanAndTheViewSaysItIsIncomplete) {
    struct Case {
        const char* what;
        Fault fault;
        const char* file;  // the file the message names, in ertemp
        const char* cause; // the end of the message
        bool pdfButton;
    } cases[] = {
        {"header table not creatable",
         {Op::Open, "ertemp/K*.dbf", EACCES},
         "K",
         "kann nicht angelegt werden: Keine Berechtigung.",
         true},
        {"disk full while the positions are written",
         {Op::Write, "ertemp/P*.dbf", ENOSPC, 1},
         "P",
         "kann nicht geschrieben werden: Kein Platz mehr auf dem Datenträger.",
         true},
        {"disk full under the header texts",
         {Op::Write, "ertemp/K*.smt", ENOSPC, 1},
         "K",
         "kann nicht geschrieben werden: Kein Platz mehr auf dem Datenträger.",
         true},
        {"PDF not writable",
         {Op::Write, ".pdf", ENOSPC},
         "RE-2024-10357.pdf",
         "kann nicht geschrieben werden: Kein Platz mehr auf dem Datenträger.",
         false},
        {"PDF not closable",
         {Op::Close, ".pdf", EIO},
         "RE-2024-10357.pdf",
         "kann nicht geschrieben werden: Ein- oder Ausgabefehler des Datenträgers.",
         false},
    };
    for (const Case& c : cases) {
        desktop.messages.clear();
        QPointer<TXMLViewer> v;
        {
            InjectFaults faults({c.fault});
            v = open(withPdf());
            EXPECT_EQ(faults.hits, 1) << c.what;
        }
        ASSERT_EQ(desktop.messages.size(), 1u) << c.what;
        const std::string message = desktop.messages[0].text.toStdString();
        EXPECT_THAT(message, ::testing::StartsWith("Die Datei " + ertemp() + c.file)) << c.what;
        EXPECT_THAT(message, ::testing::EndsWith(c.cause)) << c.what;
        EXPECT_THAT(message, ::testing::Not(HasSubstr(".tmp"))) << c.what;
        EXPECT_TRUE(desktop.opened.isEmpty()) << c.what;
        ASSERT_TRUE(v) << c.what;
        EXPECT_FALSE(v->isClosed()) << c.what;
        EXPECT_TRUE(v->noticeBand()->isVisibleTo(v)) << c.what;
        EXPECT_EQ(v->noticeBand()->text().toStdString(), kPartial + message) << c.what;
        ASSERT_NE(v->printButton(), nullptr) << c.what;
        EXPECT_FALSE(v->printButton()->isEnabled()) << c.what;
        EXPECT_EQ(v->pdfButton() != nullptr, c.pdfButton) << c.what;
        v->close();
        EXPECT_THAT(tempFiles(), IsEmpty()) << c.what;
    }
}

TEST_F(FaultTest, AWholeViewHasNoBandAndAllItsFilesPrivate) {
    QPointer<TXMLViewer> v = open(withPdf());
    ASSERT_TRUE(desktop.messages.empty());
    EXPECT_FALSE(v->noticeBand()->isVisibleTo(v));
    EXPECT_TRUE(v->printButton()->isEnabled());
    const std::vector<std::string> files = tempFiles();
    ASSERT_EQ(files.size(), 5u);
    for (const std::string& f : files) {
        struct stat st {};
        ASSERT_EQ(stat((ertemp() + f).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << f;
    }
}

TEST_F(FaultTest, AFullDiskInALargeInvoiceKeepsTheLinesWrittenBefore) {
    InjectFaults faults({{Op::Write, "ertemp/P*.dbf", ENOSPC, 3}}); // header, first batch and count
    QPointer<TXMLViewer> v = open(write("gross.xml", viewtest::ciiInvoice(2000)));
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_THAT(desktop.messages[0].text.toStdString(), HasSubstr("Kein Platz mehr auf dem Datenträger"));
    const int kept = v->tables().pos()->count();
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, 2000);
    EXPECT_EQ(v->tables().pos()->text(kept - 1, "arnr"), v->tables().pos()->text(0, "arnr"));
    // printing directly anyway: the kept records or a message, never an abort
    v->btDruckClick();
    v->close();
    EXPECT_THAT(tempFiles(), IsEmpty());
}

TEST_F(FaultTest, ClosingGoesOnWhateverFailsAndSaysNothing) {
    struct Case {
        const char* what;
        Fault fault;
        size_t left; // files that stay
    } cases[] = {
        {"close fails", {Op::Close, "ertemp/", EIO}, 0},
        {"delete fails", {Op::Remove, "ertemp/K", EACCES}, 2},
    };
    for (const Case& c : cases) {
        QPointer<TXMLViewer> v = open(withPdf());
        ASSERT_TRUE(desktop.messages.empty()) << c.what;
        {
            InjectFaults faults({c.fault});
            v->close();
            EXPECT_GT(faults.hits, 0) << c.what;
        }
        EXPECT_TRUE(v->isClosed()) << c.what;
        EXPECT_TRUE(desktop.messages.empty()) << c.what;
        EXPECT_EQ(tempFiles().size(), c.left) << c.what;
        for (const std::string& f : tempFiles()) tempdir::removeFile(ertemp() + f);
    }
}

TEST_F(FaultTest, WithoutAnyTemporaryFolderTheViewSaysSoAndCloses) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = runtime ? runtime : "";
    setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
    {
        InjectFaults faults({{Op::MakeFolder, "", EACCES}, {Op::Open, "", EACCES}});
        xmlvaSetProgramDir(dir.string()); // chosen anew
        QPointer<TXMLViewer> v = open(withPdf());
        ASSERT_EQ(desktop.messages.size(), 1u);
        EXPECT_THAT(desktop.messages[0].text.toStdString(),
                    HasSubstr("Der Ordner für temporäre Dateien kann nicht angelegt werden: " + dir.string() +
                              "/ertemp: Keine Berechtigung"));
        EXPECT_TRUE(desktop.opened.isEmpty());
        ASSERT_TRUE(v);
        EXPECT_TRUE(v->isClosed());
    }
    if (saved.empty())
        unsetenv("XDG_RUNTIME_DIR");
    else
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

TEST_F(FaultTest, TwoWindowsWithTheSameAttachmentNameEachOwnTheirPdf) {
    QPointer<TXMLViewer> first = open(withPdf());
    QPointer<TXMLViewer> second = open(withPdf());
    ASSERT_TRUE(desktop.messages.empty());
    const QString a = first->pdfFile(), b = second->pdfFile();
    ASSERT_FALSE(a.isEmpty());
    EXPECT_NE(a, b);
    EXPECT_TRUE(b.endsWith(QStringLiteral("_2.pdf"))) << b.toStdString();
    EXPECT_EQ(b.chopped(6), a.chopped(4));
    QTest::mouseClick(first->pdfButton(), Qt::LeftButton);
    QTest::mouseClick(second->pdfButton(), Qt::LeftButton);
    EXPECT_EQ(desktop.opened, (QStringList{a, b}));
    second->close();
    EXPECT_TRUE(QFile::exists(a));
    EXPECT_FALSE(QFile::exists(b));
    // a third window takes the free name again
    QPointer<TXMLViewer> third = open(withPdf());
    EXPECT_EQ(third->pdfFile(), b);
    third->close();
    first->close();
    EXPECT_THAT(tempFiles(), IsEmpty());
}

TEST_F(FaultTest, AWindowClosedWhileItsDialogOrMessageIsUpIsLeftAlone) {
    // The session ends while the open dialog or a message box is up: the main
    // window deletes the view; the open flow must not touch it afterwards.
    struct ClosingDesktop : viewtest::FakeDesktop {
        QPointer<TXMLViewer> view;
        QString file;
        QString chooseXmlFile(QWidget*) override {
            delete view.data();
            return file;
        }
        void showMessage(QWidget* w, const QString& text, const QString& details) override {
            FakeDesktop::showMessage(w, text, details);
            delete view.data();
        }
    } closing;
    Desktop::setCurrent(&closing);
    const std::string refused = write("kein.xml", "<Bestellung/>");
    struct Case {
        const char* what;
        std::string argument, chosen;
        std::vector<Fault> faults;
    } cases[] = {
        {"open dialog", "", withPdf(), {}},
        {"refusal message", refused, "", {}},
        {"failure message", withPdf(), "", {{Op::Open, "ertemp/K", EACCES}}},
    };
    for (const Case& c : cases) {
        InjectFaults faults(c.faults);
        closing.view = new TXMLViewer;
        closing.file = QString::fromStdString(c.chosen);
        closing.view->OpenAndShowXML(QString::fromStdString(c.argument));
        EXPECT_TRUE(closing.view.isNull()) << c.what;
        EXPECT_TRUE(closing.opened.isEmpty()) << c.what;
    }
    Desktop::setCurrent(&desktop);
    EXPECT_THAT(tempFiles(), IsEmpty());
}
