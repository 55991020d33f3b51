// Hostile names in an invoice: the attachment's file name and the invoice
// number become file names in ertemp, and nothing lands anywhere else.
#include "hostilefixture.h"

#include "viewer/desktop.h"
#include "viewer/xmlviewer.h"

#include <QCoreApplication>
#include <QPointer>
#include <gmock/gmock.h>

using namespace hostile;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

class RecordingDesktop : public Desktop {
  public:
    std::vector<std::string> messages;
    bool openFile(const QString&) override { return true; }
    void showMessage(QWidget*, const QString& text, const QString&) override {
        messages.push_back(text.toStdString());
    }
    QString chooseXmlFile(QWidget*) override { return {}; }
};

class HostileNames : public HostileTest {
  protected:
    void SetUp() override {
        HostileTest::SetUp();
        Desktop::setCurrent(&desktop);
    }
    void TearDown() override {
        Desktop::setCurrent(nullptr);
        HostileTest::TearDown();
    }

    // The example with an attachment named by `filename` (XML-escaped) and
    // the invoice number `number` (XML-escaped).
    static std::string invoice(const std::string& filename, const std::string& number = "RE-1") {
        std::string xml =
            replaced(ublExample(), "<cbc:ID>RE-2024-10357</cbc:ID>", "<cbc:ID>" + number + "</cbc:ID>");
        return replaced(xml, "<cac:AccountingSupplierParty>",
                        "<cac:AdditionalDocumentReference><cbc:ID>1</cbc:ID><cac:Attachment>"
                        "<cbc:EmbeddedDocumentBinaryObject mimeCode=\"application/pdf\" filename=\"" +
                            filename +
                            "\">JVBERi0xLjQK</cbc:EmbeddedDocumentBinaryObject></cac:Attachment>"
                            "</cac:AdditionalDocumentReference><cac:AccountingSupplierParty>");
    }

    // Opens `xml` in a view window and checks that it wrote only into ertemp
    // and that closing the window leaves ertemp as it was.
    QPointer<TXMLViewer> open(const std::string& xml) {
        desktop.messages.clear();
        const std::string file = write("rechnung.xml", xml);
        before = snapshot(root);
        QPointer<TXMLViewer> v = new TXMLViewer;
        v->OpenAndShowXML(QString::fromStdString(file));
        EXPECT_THAT(changesOutsideErtemp(before), IsEmpty());
        return v;
    }
    void closeAndCheck(QPointer<TXMLViewer>& v) {
        v->close();
        delete v.data();
        QCoreApplication::sendPostedEvents(nullptr, 0);
        std::vector<std::string> left;
        for (const std::string& c : changes(before, snapshot(root)))
            if (c != "+programm/ertemp") left.push_back(c);
        EXPECT_THAT(left, IsEmpty()) << "closing removes every temporary file";
    }
    fs::path ertemp() const { return programDir / "ertemp"; }

    RecordingDesktop desktop;
    Tree before;
};

TEST_F(HostileNames, AttachmentNameBecomesAPlainNameInErtemp) {
    struct Case {
        std::string attr, name;
    } cases[] = {
        {"Rech&#9;nung&#10;neu&#13;.pdf", "Rech_nung_neu_.pdf"},
        {"&#10;..&#10;", "_.._.pdf"},
        {"..\\..\\..\\..\\Windows\\win.ini", "win.ini.pdf"},
        {"/etc/passwd", "passwd.pdf"},
        {"../../../../../../tmp/x.pdf", "x.pdf"},
        {"...", "....pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attr);
        QPointer<TXMLViewer> v = open(invoice(c.attr));
        EXPECT_THAT(desktop.messages, IsEmpty());
        EXPECT_EQ(fs::path(v->pdfFile().toStdString()), ertemp() / c.name);
        EXPECT_EQ(readText(ertemp() / c.name), "%PDF-1.4\n");
        closeAndCheck(v);
    }
}

TEST_F(HostileNames, UnusableAttachmentNameIsReportedAndWritesNothing) {
    struct Case {
        std::string attr, message;
    } cases[] = {
        {"..", "ungültig"},
        {"C:..", "ungültig"},
        {"a/b/..", "ungültig"},
        {"..\\", "leer"},
        {"\\\\server\\share\\", "leer"},
        {std::string(300, 'x'), "kann nicht angelegt werden: Der Name ist zu lang."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attr);
        QPointer<TXMLViewer> v = open(invoice(c.attr));
        ASSERT_EQ(desktop.messages.size(), 1u);
        EXPECT_THAT(desktop.messages[0], HasSubstr(c.message));
        EXPECT_TRUE(v->pdfFile().isEmpty());
        std::vector<std::string> files;
        for (const std::string& ch : changes(before, snapshot(root)))
            if (ch != "+programm/ertemp") files.push_back(ch);
        EXPECT_THAT(files, IsEmpty());
        closeAndCheck(v);
    }
}

TEST_F(HostileNames, InvoiceNumberFullOfSeparatorsNamesTablesInsideErtemp) {
    const std::string numbers[] = {
        "../../../../tmp/boese",      "..\\..\\..\\Windows\\boese", "..",        ".", "////////",
        "a:b*c?d&quot;e&lt;f&gt;g|h", "RE&#9;1&#10;2&#13;3",        "~/.bashrc",
    };
    for (const std::string& number : numbers) {
        SCOPED_TRACE(number);
        QPointer<TXMLViewer> v = open(invoice("rechnung.pdf", number));
        EXPECT_THAT(desktop.messages, IsEmpty());
        const TempTables& t = v->tables();
        for (const std::string& f : {t.cKDbf, t.cKSMT, t.cPDbf, t.cPSMT}) {
            EXPECT_EQ(fs::path(f).parent_path(), ertemp()) << f;
            EXPECT_TRUE(fs::is_regular_file(f)) << f;
        }
        closeAndCheck(v);
    }
}

// An absurdly long number is cut for the file names; the window opens.
TEST_F(HostileNames, OverlongInvoiceNumberIsCutForTheFileNames) {
    for (const std::string& number : {std::string(400, '7'), "R" + std::string(200, '/') + "x", [] {
                                          std::string s;
                                          for (int i = 0; i < 150; ++i) s += "ü";
                                          return s;
                                      }()}) {
        SCOPED_TRACE(number.substr(0, 20));
        QPointer<TXMLViewer> v = open(invoice("rechnung.pdf", number));
        EXPECT_THAT(desktop.messages, IsEmpty());
        EXPECT_EQ(er_rnr, number);
        const TempTables& t = v->tables();
        for (const std::string& f : {t.cKDbf, t.cKSMT, t.cPDbf, t.cPSMT}) {
            EXPECT_EQ(fs::path(f).parent_path(), ertemp()) << f;
            EXPECT_TRUE(fs::is_regular_file(f)) << f;
            EXPECT_LE(fs::path(f).filename().string().size(), 255u);
        }
        closeAndCheck(v);
    }
}

} // namespace
