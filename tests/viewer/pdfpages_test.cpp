// The PDF in the view window: the tab "PDF" with its pages rendered when they
// come into view, zoom, search and the side-by-side switch; for a PDF
// invoice the line under the verdict band and the list in "Prüfung", whose
// values found lead to their page with the value marked.
#include "textpdf.h"
#include "viewfixture.h"

#include "viewer/besidejob.h"
#include "viewer/checkview.h"
#include "viewer/pdfcheckview.h"
#include "viewer/pdfpageview.h"
#include "viewer/xmlviewer.h"

#include <QLineEdit>
#include <QPointer>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using viewtest::ViewTest;

namespace {

class PdfTabTest : public ViewTest {
  protected:
    void TearDown() override {
        delete view_.data();
        beside::waitForAll();
        ViewTest::TearDown();
    }

    TXMLViewer* open(const std::string& file) {
        view_ = new TXMLViewer;
        view_->OpenAndShowXML(QString::fromStdString(file));
        return view_;
    }

    static bool waitCompared(TXMLViewer* v) {
        return QTest::qWaitFor([v] { return v->pdfCheckLine()->state() != PdfCheckLine::State::Checking; },
                               60000);
    }

    // The invoice's values on page 2 of 6.
    std::string invoicePdf(const std::string& shownXml, const std::string& attachedXml) {
        std::vector<std::vector<std::string>> pages = {{"Rechnung"}, pdftest::valueLines(shownXml)};
        for (int k = 3; k <= 6; ++k) pages.push_back({"Seite " + std::to_string(k)});
        return write("rechnung.pdf", pdftest::textPdf(pages, {{"factur-x.xml", attachedXml}}));
    }

    QPointer<TXMLViewer> view_;
};

TEST_F(PdfTabTest, APdfInvoiceShowsItsPagesAndThatPdfAndXmlAgree) {
    const std::string xml = viewtest::ciiInvoice(3, "RE-PDF-7");
    const size_t values = pdftest::valueLines(xml).size();
    TXMLViewer* v = open(invoicePdf(xml, xml));
    ASSERT_TRUE(desktop.messages.empty()) << desktop.messages[0].text.toStdString();
    QTabWidget* tabs = v->tabs();
    ASSERT_EQ(tabs->tabText(tabs->count() - 1), "PDF");
    ASSERT_NE(v->pdfView(), nullptr);
    EXPECT_EQ(tabs->widget(tabs->count() - 1), v->pdfView());

    ASSERT_NE(v->pdfCheckLine(), nullptr);
    ASSERT_TRUE(waitCompared(v));
    EXPECT_EQ(v->pdfCheckLine()->state(), PdfCheckLine::State::Agrees);
    EXPECT_EQ(v->pdfCheckLine()->text().toStdString(),
              "PDF und XML stimmen überein: " + std::to_string(values) + " von " + std::to_string(values) +
                  " Angaben gefunden");
    QTableWidget* list = v->pdfCheckList()->table();
    ASSERT_EQ(list->rowCount(), int(values));
    EXPECT_EQ(list->item(3, 0)->text(), "Zahlbetrag");
    EXPECT_EQ(list->item(3, 2)->text(), "gefunden");
    EXPECT_EQ(list->item(3, 3)->text(), "2");
    // a click on the line opens "Prüfung", where the list is
    v->show();
    QTest::mouseClick(v->pdfCheckLine(), Qt::LeftButton);
    EXPECT_EQ(tabs->currentWidget(), v->checkView());
    EXPECT_TRUE(v->pdfCheckList()->isVisible());

    // nothing of the PDF is shown before the tab is
    PdfPageView* pages = v->pdfView();
    EXPECT_FALSE(pages->isLoaded());
    EXPECT_TRUE(pages->renderedPages().empty());
    v->resize(1000, 800);
    tabs->setCurrentWidget(pages);
    ASSERT_TRUE(QTest::qWaitFor([pages] { return pages->isLoaded(); }, 60000));
    EXPECT_EQ(pages->pageCount(), 6);
    ASSERT_TRUE(QTest::qWaitFor([pages] { return !pages->renderedPages().empty(); }, 60000));
    // only the pages in view: the first, fitted to the width, and the top of the next
    for (int k : pages->renderedPages()) EXPECT_LE(k, 1);
    EXPECT_EQ(pages->fit(), PdfPageView::Fit::Width);

    // the amount due from the list: its page, with the value marked
    v->pdfCheckList()->activate(3);
    EXPECT_EQ(tabs->currentWidget(), pages);
    EXPECT_EQ(pages->markedPage(), 1);
    ASSERT_EQ(pages->marks().size(), 1u);
    EXPECT_GT(pages->marks()[0].x, 56);
    EXPECT_EQ(pages->currentPage(), 1);
    ASSERT_TRUE(QTest::qWaitFor(
        [pages] {
            const auto r = pages->renderedPages();
            return std::find(r.begin(), r.end(), 1) != r.end();
        },
        60000));

    // zoom
    const double width = pages->zoom();
    pages->zoomIn();
    EXPECT_NEAR(pages->zoom(), width * 1.25, 1e-9);
    EXPECT_EQ(pages->fit(), PdfPageView::Fit::None);
    pages->fitPage();
    EXPECT_LT(pages->zoom(), width);
    pages->zoomOut();
    EXPECT_EQ(pages->fit(), PdfPageView::Fit::None);

    // Ctrl+F and the search in the text
    QApplication::setActiveWindow(v);
    pages->setFocus();
    QTest::keyClick(pages, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(pages->searchField()->hasFocus());
    pages->find(QStringLiteral("seite"));
    ASSERT_TRUE(QTest::qWaitFor([pages] { return pages->matchCount() > 0; }, 60000));
    EXPECT_EQ(pages->matchCount(), 4);
    EXPECT_EQ(pages->markedPage(), 2);
    pages->find(QStringLiteral("seite"));
    EXPECT_EQ(pages->markedPage(), 3);

    // side by side: the data left, the PDF right, and back into its tab
    pages->setSideBySide(true);
    EXPECT_EQ(tabs->indexOf(pages), -1);
    EXPECT_TRUE(qobject_cast<QSplitter*>(pages->parentWidget()));
    EXPECT_TRUE(pages->isVisible());
    tabs->setCurrentIndex(0);
    EXPECT_TRUE(pages->isVisible());
    v->pdfCheckList()->activate(0);
    EXPECT_EQ(tabs->currentIndex(), 0); // the data stay
    EXPECT_EQ(pages->markedPage(), 1);
    pages->setSideBySide(false);
    EXPECT_EQ(tabs->indexOf(pages), tabs->count() - 1);
    EXPECT_EQ(tabs->currentWidget(), pages);
}

TEST_F(PdfTabTest, AnAttachmentWithAnotherAmountDueShowsInRed) {
    const std::string xml = viewtest::ciiInvoice(1, "RE-PDF-8");
    TXMLViewer* v = open(invoicePdf(xml, pdftest::withAmountDue(xml, "147.65")));
    ASSERT_TRUE(desktop.messages.empty());
    ASSERT_TRUE(waitCompared(v));
    EXPECT_EQ(v->pdfCheckLine()->state(), PdfCheckLine::State::Differs);
    EXPECT_EQ(v->pdfCheckLine()->text(), "PDF und XML weichen ab: Zahlbetrag 147,65 € steht nicht im PDF");
    QTableWidget* list = v->pdfCheckList()->table();
    EXPECT_EQ(list->item(3, 2)->text(), "nicht gefunden");
    EXPECT_EQ(list->item(3, 3)->text(), "");
    v->pdfCheckList()->activate(3); // nothing to show
    EXPECT_NE(v->tabs()->currentWidget(), v->pdfView());

    // the value the PDF lacks is a warning of "Prüfung" too, whichever came first
    auto pdfFindings = [v] {
        std::vector<const validate::Finding*> out;
        if (const validate::Report* r = v->checkView()->report())
            for (const validate::Finding& f : r->findings)
                if (f.rule() == "PDF") out.push_back(&f);
        return out;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pdfFindings().empty(); }, 60000));
    ASSERT_EQ(pdfFindings().size(), 1u);
    EXPECT_EQ(pdfFindings()[0]->severity, validate::Finding::Severity::Warning);
    EXPECT_EQ(pdfFindings()[0]->text(), "Zahlbetrag 147,65 € steht nicht im Text des PDF.");
    EXPECT_EQ(pdfFindings()[0]->terms(), std::vector<std::string>{"BT-115"});
    EXPECT_GE(v->checkView()->report()->warnings(), 1);
    EXPECT_TRUE(v->verdictBand()->text().contains(QStringLiteral("Warnung")))
        << v->verdictBand()->text().toStdString();
}

TEST_F(PdfTabTest, APdfWithoutTextLayerSaysSo) {
    TXMLViewer* v = open(write("scan.pdf", pdftest::makePdf({{"factur-x.xml", viewtest::ciiInvoice(1)}})));
    ASSERT_TRUE(waitCompared(v));
    EXPECT_EQ(v->pdfCheckLine()->state(), PdfCheckLine::State::NoText);
    EXPECT_EQ(v->pdfCheckList()->table()->rowCount(), 0);
}

TEST_F(PdfTabTest, AnInvoiceCarryingAPdfShowsItWithoutComparison) {
    TXMLViewer* v = open(std::string(TARVO_EXAMPLES) + "/rechnung-ubl-pdf.xml");
    ASSERT_NE(v->pdfView(), nullptr);
    EXPECT_EQ(v->tabs()->tabText(v->tabs()->count() - 1), "PDF");
    EXPECT_EQ(v->pdfCheckLine(), nullptr);
    TXMLViewer* x = new TXMLViewer;
    x->OpenAndShowXML(QString::fromStdString(std::string(TARVO_EXAMPLES) + "/rechnung-cii.xml"));
    EXPECT_EQ(x->pdfView(), nullptr);
    EXPECT_EQ(x->tabs()->count(), 3);
    delete x;
}

} // namespace
