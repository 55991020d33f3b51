// Validation in the view window: the verdict band above the tabs, the
// "Prüfung" tab with its findings, the jump from a finding to its term in
// "Alle Angaben", and a window closed while the check runs.
#include "viewfixture.h"

#include "report/previewwindow.h"
#include "viewer/besidejob.h"
#include "viewer/checkview.h"
#include "viewer/termsview.h"
#include "viewer/xmlviewer.h"

#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

using viewtest::ViewTest;

namespace {

class CheckViewTest : public ViewTest {
  protected:
    void TearDown() override {
        delete view_.data();
        beside::waitForAll();
        ViewTest::TearDown();
    }

    TXMLViewer* open(const std::string& xml) {
        view_ = new TXMLViewer;
        view_->OpenAndShowXML(QString::fromStdString(write("rechnung.xml", xml)));
        return view_;
    }

    static bool waitChecked(TXMLViewer* v) {
        return QTest::qWaitFor([v] { return v->verdictBand()->state() != VerdictBand::State::Checking; },
                               60000);
    }

    QPointer<TXMLViewer> view_;
};

// The project's CII example with its line total changed, so that the sum of
// the line net amounts (BR-CO-10) no longer holds.
std::string invalidInvoice() {
    std::string xml = viewtest::ciiInvoice(2);
    const std::string from = "<ram:LineTotalAmount>";
    const auto summation = xml.find("<ram:SpecifiedTradeSettlementHeaderMonetarySummation>");
    const auto at = xml.find(from, summation) + from.size();
    xml.replace(at, xml.find('<', at) - at, "1.00");
    return xml;
}

} // namespace

TEST_F(CheckViewTest, ValidInvoiceShowsAGreenBandAndAThirdTab) {
    TXMLViewer* v = open(viewtest::readText(std::string(TARVO_EXAMPLES) + "/rechnung-cii.xml"));
    ASSERT_TRUE(desktop.messages.empty());
    auto* tabs = v->findChild<QTabWidget*>(QStringLiteral("tabs"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Prüfung"));
    ASSERT_TRUE(v->verdictBand()->isVisibleTo(v));
    ASSERT_TRUE(waitChecked(v));
    ASSERT_NE(v->checkView()->report(), nullptr);
    EXPECT_EQ(v->checkView()->report()->errors(), 0);
    EXPECT_EQ(v->verdictBand()->state(), VerdictBand::State::Valid);
    EXPECT_EQ(v->verdictBand()->text().toStdString(),
              "Gültige E-Rechnung nach EN 16931 – geprüft: Schema, EN 16931");

    // the band opens the findings: none, said in place of an empty table
    QTest::mouseClick(v->verdictBand(), Qt::LeftButton);
    EXPECT_EQ(tabs->currentWidget(), v->checkView());
    EXPECT_TRUE(v->checkView()->noFindings()->isVisibleTo(v->checkView()));
    EXPECT_FALSE(v->checkView()->table()->isVisibleTo(v->checkView()));
}

TEST_F(CheckViewTest, FindingsAreListedErrorsFirstAndLeadToTheirTerm) {
    TXMLViewer* v = open(invalidInvoice());
    ASSERT_TRUE(waitChecked(v));
    EXPECT_EQ(v->verdictBand()->state(), VerdictBand::State::Invalid);
    EXPECT_FALSE(v->checkView()->noFindings()->isVisibleTo(v->checkView()));
    EXPECT_TRUE(v->checkView()->table()->isVisibleTo(v->checkView()));
    EXPECT_TRUE(v->verdictBand()->text().startsWith(QStringLiteral("Ungültige E-Rechnung nach EN 16931: ")))
        << v->verdictBand()->text().toStdString();

    const QTableWidget* table = v->checkView()->table();
    const validate::Report& report = *v->checkView()->report();
    ASSERT_EQ(table->rowCount(), int(report.findings.size()));
    int rule = -1;
    bool warningSeen = false;
    for (int r = 0; r < table->rowCount(); ++r) {
        const QString kind = table->item(r, 0)->text();
        if (kind == QStringLiteral("Warnung")) warningSeen = true;
        if (kind == QStringLiteral("Fehler")) {
            EXPECT_FALSE(warningSeen) << "an error after a warning";
        }
        if (table->item(r, 1)->text() == QStringLiteral("BR-CO-10")) rule = r;
    }
    ASSERT_GE(rule, 0);
    EXPECT_NE(table->item(rule, 3)->text().indexOf(QStringLiteral("BT-106")), -1);

    // activating the finding opens "Alle Angaben" at the term's row
    auto* tabs = v->findChild<QTabWidget*>(QStringLiteral("tabs"));
    v->checkView()->activate(rule);
    EXPECT_EQ(tabs->currentWidget(), v->termsView());
    ASSERT_TRUE(QTest::qWaitFor([v] { return v->termsView()->isBuilt(); }, 60000));
    const QModelIndex current = v->termsView()->tree()->currentIndex();
    ASSERT_TRUE(current.isValid());
    const auto& row = v->termsView()->rows()[size_t(current.row())];
    ASSERT_NE(row.entry, nullptr);
    EXPECT_EQ(row.id, report.findings[size_t(rule)].terms.front());
    EXPECT_TRUE(v->termsView()->tree()->selectionModel()->isRowSelected(current.row(), {}));
}

// Term rows are found by the place in the file first, then by the term.
TEST_F(CheckViewTest, RowOfATermByPlaceThenById) {
    TXMLViewer* v = open(viewtest::ciiInvoice(3));
    TermsView* terms = v->termsView();
    terms->build();
    ASSERT_TRUE(QTest::qWaitFor([terms] { return terms->isBuilt(); }, 60000));
    const auto& rows = terms->rows();
    auto pathOf = [&](int r) { return rows[size_t(r)].entry->path(); };
    // the second line's net amount, by its place
    int second = -1, seen = 0;
    for (int r = 0; r < int(rows.size()); ++r)
        if (rows[size_t(r)].id == "BT-131" && ++seen == 2) second = r;
    ASSERT_GE(second, 0);
    EXPECT_EQ(terms->rowOfTerm("BT-131", pathOf(second)), second);
    // a place below a term's element leads to that term
    EXPECT_EQ(terms->rowOfTerm("BT-131", pathOf(second) + "/@currencyID"), second);
    // an unknown place: the first row of the term
    EXPECT_EQ(rows[size_t(terms->rowOfTerm("BT-131", "gibt/es/nicht"))].id, "BT-131");
    EXPECT_EQ(terms->rowOfTerm("BT-999", "gibt/es/nicht"), -1);
}

// An element beyond the terms (a schema finding's unknown element) is found
// under "Weitere Angaben" by its place.
TEST_F(CheckViewTest, RowOfAnElementBeyondTheTerms) {
    std::string xml = viewtest::ciiInvoice(1);
    const std::string at = "<ram:TypeCode>380</ram:TypeCode>";
    ASSERT_NE(xml.find(at), std::string::npos);
    xml.replace(xml.find(at), at.size(), at + "<ram:Unbekannt>x</ram:Unbekannt>");
    TXMLViewer* v = open(xml);
    TermsView* terms = v->termsView();
    terms->build();
    ASSERT_TRUE(QTest::qWaitFor([terms] { return terms->isBuilt(); }, 60000));
    const auto& rows = terms->rows();
    int extra = -1;
    for (int r = 0; r < int(rows.size()); ++r)
        if (rows[size_t(r)].kind == terms::PageRow::Extra && rows[size_t(r)].value == "x") extra = r;
    ASSERT_GE(extra, 0);
    EXPECT_EQ(terms->rowOfTerm("", rows[size_t(extra)].id), extra);
}

// A window closed while its check is held on the worker thread: nothing is
// delivered to it afterwards.
TEST_F(CheckViewTest, WindowClosedWhileCheckingDropsTheReport) {
    bool release = false;
    std::mutex m;
    std::condition_variable cv;
    beside::setStartHook([&] {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return release; });
    });
    TXMLViewer* v = open(invalidInvoice());
    EXPECT_EQ(v->verdictBand()->state(), VerdictBand::State::Checking);
    EXPECT_EQ(v->verdictBand()->text(), QStringLiteral("Wird geprüft …"));
    EXPECT_EQ(v->checkView()->statusText(), QStringLiteral("Wird geprüft …"));
    delete v;
    {
        std::lock_guard<std::mutex> lock(m);
        release = true;
    }
    cv.notify_all();
    beside::waitForAll();
    beside::setStartHook({});
    QCoreApplication::processEvents();
    EXPECT_TRUE(view_.isNull());
}

TEST_F(CheckViewTest, ReportInThePreviewAndAsPdf) {
    {
        CheckView idle;
        EXPECT_FALSE(idle.printButton()->isEnabled());
        EXPECT_FALSE(idle.pdfButton()->isEnabled());
        EXPECT_TRUE(idle.reportPages().empty());
    }
    TXMLViewer* v = open(invalidInvoice());
    ASSERT_TRUE(waitChecked(v));
    CheckView* c = v->checkView();
    EXPECT_EQ(c->printButton()->text(), QStringLiteral("Drucken …"));
    EXPECT_EQ(c->pdfButton()->text(), QStringLiteral("Als PDF speichern …"));
    ASSERT_TRUE(c->printButton()->isEnabled());
    ASSERT_TRUE(c->pdfButton()->isEnabled());

    QTest::mouseClick(c->printButton(), Qt::LeftButton);
    const auto previews = c->findChildren<report::PreviewWindow*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(previews.size(), 1);
    ASSERT_GE(previews.front()->pageCount(), 1);
    std::string all;
    for (const report::Item& it : previews.front()->pages().front().items) all += it.text + "\n";
    for (const std::string& want :
         {std::string("E-Rechnung Prüfbericht"), std::string("BR-CO-10"), (dir / "rechnung.xml").string()})
        EXPECT_NE(all.find(want), std::string::npos) << want << "\n" << all;
    delete previews.front();

    // cancelled: nothing written
    QTest::mouseClick(c->pdfButton(), Qt::LeftButton);
    ASSERT_EQ(desktop.proposed.size(), 1);
    EXPECT_EQ(desktop.proposed.front(), QString::fromStdString((dir / "Prüfbericht_rechnung.pdf").string()));
    desktop.saveAs = QString::fromStdString((dir / "bericht.pdf").string());
    QTest::mouseClick(c->pdfButton(), Qt::LeftButton);
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(viewtest::readText((dir / "bericht.pdf").string()).substr(0, 5), "%PDF-");

    // a folder that cannot be written: said in a message
    desktop.saveAs = QString::fromStdString((dir / "fehlt" / "bericht.pdf").string());
    QTest::mouseClick(c->pdfButton(), Qt::LeftButton);
    ASSERT_EQ(desktop.messages.size(), 1u);
}
