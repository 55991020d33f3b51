// A PDF invoice in the view window: opened through the invoice it carries,
// its heading, and "PDF anzeigen" opening the PDF itself.
#include "pdffixture.h"
#include "viewfixture.h"

#include "viewer/panelgrid.h"
#include "viewer/xmlviewer.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gmock/gmock.h>

using viewtest::ViewTest;

namespace {

class PdfViewTest : public ViewTest {
  protected:
    QPointer<TXMLViewer> open(const std::string& file) {
        QPointer<TXMLViewer> v = new TXMLViewer;
        v->OpenAndShowXML(QString::fromStdString(file));
        return v;
    }
    bool hasLabel(TXMLViewer* v, const QString& text) {
        for (QLabel* l : v->form()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (l->text() == text) return true;
        return false;
    }
};

TEST_F(PdfViewTest, OpensTheInvoiceAndThePdfButtonOpensThePdfItself) {
    // named .xml: the content decides
    const std::string file = write(
        "rechnung.xml",
        pdftest::makePdf({{"bild.png", "\x89PNG"}, {"factur-x.xml", viewtest::ciiInvoice(3, "RE-PDF-1")}}));
    const std::string before = viewtest::readText(file);
    QPointer<TXMLViewer> v = open(file);
    ASSERT_TRUE(desktop.messages.empty()) << desktop.messages[0].text.toStdString();
    EXPECT_EQ(v->windowTitle(), "RE-PDF-1");
    EXPECT_TRUE(hasLabel(v, "Rechnung (CII, aus PDF)"));
    EXPECT_FALSE(hasLabel(v, "Rechnung (CII)"));
    EXPECT_EQ(v->tables().pos()->count(), 3);
    ASSERT_NE(v->pdfButton(), nullptr);
    EXPECT_EQ(v->pdfButton()->text(), "PDF anzeigen");
    EXPECT_EQ(v->pdfButton()->geometry(), QRect(665, 12, 160, 40));
    QTest::mouseClick(v->pdfButton(), Qt::LeftButton);
    EXPECT_EQ(desktop.opened, QStringList{QString::fromStdString(file)});
    // no copy of the PDF, nothing but the two tables in ertemp
    EXPECT_TRUE(v->pdfFile().isEmpty());
    EXPECT_EQ(tempFiles().size(), 4u);
    v->close();
    flushDeletes();
    EXPECT_THAT(tempFiles(), ::testing::IsEmpty());
    EXPECT_EQ(viewtest::readText(file), before);
}

TEST_F(PdfViewTest, HeadingShowsWholeInANarrowWindow) {
    const std::string file =
        write("rechnung.pdf", pdftest::makePdf({{"factur-x.xml", viewtest::ciiInvoice(3, "RE-PDF-2")}}));
    QPointer<TXMLViewer> v = open(file);
    ASSERT_TRUE(desktop.messages.empty()) << desktop.messages[0].text.toStdString();
    QLabel* heading = nullptr;
    for (QLabel* l : v->form()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (l->text() == "Rechnung (CII, aus PDF)") heading = l;
    ASSERT_NE(heading, nullptr);
    v->show();
    for (int width : {1366, 1700}) {
        SCOPED_TRACE(width);
        v->resize(width, 740);
        QCoreApplication::processEvents();
        EXPECT_LE(heading->fontMetrics().horizontalAdvance(heading->text()), heading->width());
        EXPECT_LT(heading->x() + heading->width(), v->grid()->x());
    }
    delete v.data();
}

TEST_F(PdfViewTest, UblCreditNoteCarryingItsOwnPdfOpensThePdfTheUserOpened) {
    // the UBL invoice inside carries a PDF of its own: nothing is extracted
    std::string ubl = viewtest::readText(std::string(TARVO_EXAMPLES) + "/rechnung-ubl-pdf.xml");
    const size_t code = ubl.find("<cbc:InvoiceTypeCode>380</cbc:InvoiceTypeCode>");
    ASSERT_NE(code, std::string::npos);
    ubl.replace(code, 46, "<cbc:InvoiceTypeCode>381</cbc:InvoiceTypeCode>");
    const std::string file = write("gutschrift.pdf", pdftest::makePdf({{"xrechnung.xml", ubl, false, true}}));
    QPointer<TXMLViewer> v = open(file);
    ASSERT_TRUE(desktop.messages.empty()) << desktop.messages[0].details.toStdString();
    EXPECT_TRUE(hasLabel(v, "Wertgutschrift (UBL, aus PDF)"));
    ASSERT_NE(v->pdfButton(), nullptr);
    QTest::mouseClick(v->pdfButton(), Qt::LeftButton);
    EXPECT_EQ(desktop.opened, QStringList{QString::fromStdString(file)});
    EXPECT_EQ(tempFiles().size(), 4u);
    delete v.data();
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(PdfViewTest, RefusedPdfIsReportedAndHandedToTheDesktop) {
    const std::string file = write("leer.pdf", pdftest::makePdf({}));
    QPointer<TXMLViewer> v = open(file);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].text, "Die PDF-Datei enthält keine E-Rechnung.");
    EXPECT_EQ(desktop.messages[0].details, "keine Anlagen");
    EXPECT_EQ(desktop.opened, QStringList{QString::fromStdString(file)});
    EXPECT_TRUE(v->isClosed());
    flushDeletes();
    EXPECT_THAT(tempFiles(), ::testing::IsEmpty());
    EXPECT_TRUE(std::filesystem::exists(file));
}

} // namespace
