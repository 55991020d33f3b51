// Validation in the view window: the verdict band above the tabs, the
// "Prüfung" tab with its findings, the jump from a finding to its term in
// "Alle Angaben", and a window closed while the check runs.
#include "viewfixture.h"

#include "report/previewwindow.h"
#include "viewer/besidejob.h"
#include "viewer/checkview.h"
#include "viewer/noticeband.h"
#include "viewer/panelgrid.h"
#include "viewer/termsview.h"
#include "viewer/xmlviewer.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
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

    const FindingsModel* table = v->checkView()->model();
    const validate::Report& report = *v->checkView()->report();
    ASSERT_EQ(table->shownCount(), report.findings.size());
    int rule = -1, ruleRow = -1;
    bool warningSeen = false;
    for (int r = 0; r < table->rowCount(); ++r) {
        const QString kind = table->index(r, 0).data().toString();
        if (kind == QStringLiteral("Warnung")) warningSeen = true;
        if (kind == QStringLiteral("Fehler")) {
            EXPECT_FALSE(warningSeen) << "an error after a warning";
        }
        if (table->index(r, 1).data().toString() == QStringLiteral("BR-CO-10")) {
            rule = table->findingAt(table->index(r, 0));
            ruleRow = r;
        }
    }
    ASSERT_GE(rule, 0);
    EXPECT_NE(table->index(ruleRow, 3).data().toString().indexOf(QStringLiteral("BT-106")), -1);

    // activating the finding opens "Alle Angaben" at the term's row
    auto* tabs = v->findChild<QTabWidget*>(QStringLiteral("tabs"));
    v->checkView()->activate(rule);
    EXPECT_EQ(tabs->currentWidget(), v->termsView());
    ASSERT_TRUE(QTest::qWaitFor([v] { return v->termsView()->isBuilt(); }, 60000));
    const QModelIndex current = v->termsView()->tree()->currentIndex();
    ASSERT_TRUE(current.isValid());
    const auto& row = v->termsView()->rows()[size_t(current.row())];
    ASSERT_NE(row.entry, nullptr);
    EXPECT_EQ(row.id, report.findings[size_t(rule)].terms().front());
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

// Many findings of one rule are one row that opens on demand, a thousand
// further places at a time; each row leads to its own finding.
TEST_F(CheckViewTest, RepeatingRuleIsOneRowWithItsPlacesBelow) {
    auto report = std::make_shared<validate::Report>();
    report->recognised = true;
    auto add = [&](const std::string& rule, int line) {
        validate::Finding f(rule, "Text " + rule, {"BT-153"});
        f.path = "cac:InvoiceLine[" + std::to_string(line) + "]/cac:Item";
        report->findings.push_back(f);
    };
    add("BR-CO-10", 0);
    for (int i = 1; i <= 2500; ++i) add("BR-25", i);
    add("BR-CO-15", 0);
    CheckView view;
    view.setFile("/tmp/rechnung.xml");
    view.resize(1200, 600);
    view.show();
    view.setReport(report);
    FindingsModel* m = view.model();
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->index(1, 1).data().toString(), QStringLiteral("BR-25 — 2.499 weitere Stellen"));
    EXPECT_EQ(m->index(0, 1).data().toString(), QStringLiteral("BR-CO-10"));
    const QModelIndex group = m->index(1, 0);
    EXPECT_TRUE(m->hasChildren(group));
    EXPECT_FALSE(m->hasChildren(m->index(0, 0)));
    EXPECT_EQ(m->rowCount(group), 0); // nothing made before it is opened
    view.table()->expand(group);
    EXPECT_GE(m->rowCount(group), 1000); // a thousand, and more as the view reaches their end
    EXPECT_LT(m->rowCount(group), 2499);
    while (m->canFetchMore(group)) m->fetchMore(group);
    EXPECT_EQ(m->rowCount(group), 2499);
    EXPECT_FALSE(m->canFetchMore(group));
    EXPECT_EQ(m->findingAt(group), 1);
    EXPECT_EQ(m->findingAt(m->index(0, 0, group)), 2);
    EXPECT_EQ(m->findingAt(m->index(2498, 0, group)), 2500);
    EXPECT_EQ(m->index(7, 5, group).data().toString(), QStringLiteral("cac:InvoiceLine[9]/cac:Item"));
    // a row found by its finding, its group fetched as far as needed
    view.setReport(report);
    const QModelIndex deep = m->indexOfFinding(2300);
    ASSERT_TRUE(deep.isValid());
    EXPECT_EQ(m->findingAt(deep), 2300);
    EXPECT_EQ(m->indexOfFinding(2501).row(), 2);
    // activating a row asks for its own finding's term and place
    QSignalSpy asked(&view, &CheckView::termRequested);
    emit view.table()->activated(deep);
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked[0][0].toString(), QStringLiteral("BT-153"));
    EXPECT_EQ(asked[0][1].toString(), QStringLiteral("cac:InvoiceLine[2300]/cac:Item"));
}

// Ctrl+F goes to the search field; typing keeps the matching rows (rule,
// text, term, value, place), Escape brings all back.
TEST_F(CheckViewTest, SearchFiltersRowsAsTheUserTypes) {
    TXMLViewer* v = open(invalidInvoice());
    ASSERT_TRUE(waitChecked(v));
    v->tabs()->setCurrentWidget(v->checkView());
    v->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(v));
    CheckView* c = v->checkView();
    const int all = c->model()->rowCount();
    ASSERT_GT(all, 1);
    c->table()->setFocus();
    QTest::keyClick(c->table(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(c->searchField()->hasFocus());
    QTest::keyClicks(c->searchField(), QStringLiteral("br-co-10"));
    EXPECT_TRUE(QTest::qWaitFor([c] { return c->model()->rowCount() == 1; }, 5000));
    EXPECT_EQ(c->model()->index(0, 1).data().toString(), QStringLiteral("BR-CO-10"));
    // by a term id, and by nothing found
    c->setFilter(QStringLiteral("BT-106"));
    EXPECT_GE(c->model()->rowCount(), 1);
    for (int r = 0; r < c->model()->rowCount(); ++r)
        EXPECT_FALSE(
            filterFindings({c->report()->findings[size_t(c->findingAt(c->model()->index(r, 0)))]}, "BT-106")
                .empty());
    c->setFilter(QStringLiteral("gibt es nicht"));
    EXPECT_EQ(c->model()->rowCount(), 0);
    QTest::keyClick(c->searchField(), Qt::Key_Escape);
    EXPECT_TRUE(c->searchField()->text().isEmpty());
    EXPECT_EQ(c->model()->rowCount(), all);
}

// "Alle Angaben": Ctrl+F and typing keep the rows whose name, id or value
// holds the text, under their sections; Escape clears; a jump to a hidden
// row clears the search.
TEST_F(CheckViewTest, AllTermsSearchFiltersRows) {
    TXMLViewer* v = open(viewtest::ciiInvoice(3));
    TermsView* terms = v->termsView();
    v->tabs()->setCurrentWidget(terms);
    v->show();
    ASSERT_TRUE(QTest::qWaitFor([terms] { return terms->isBuilt(); }, 60000));
    const int all = terms->shownRows();
    terms->tree()->setFocus();
    QTest::keyClick(terms->tree(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(terms->searchField()->hasFocus());
    QTest::keyClicks(terms->searchField(), QStringLiteral("bt-131"));
    ASSERT_TRUE(QTest::qWaitFor([terms, all] { return terms->shownRows() < all; }, 5000));
    int found = 0;
    for (int r = 0; r < terms->shownRows(); ++r) {
        const auto& row = terms->rows()[size_t(terms->rowAt(r))];
        if (row.kind == terms::PageRow::Section) continue;
        EXPECT_EQ(row.id, "BT-131");
        ++found;
    }
    EXPECT_EQ(found, 3); // one a line
    EXPECT_EQ(terms->rows()[size_t(terms->rowAt(0))].kind, terms::PageRow::Section);
    // by the German name, in any letter case
    terms->setFilter(QStringLiteral("NETTOBETRAG DER POSITION"));
    EXPECT_GE(terms->shownRows(), 4);
    QTest::keyClick(terms->searchField(), Qt::Key_Escape);
    EXPECT_TRUE(terms->searchField()->text().isEmpty());
    EXPECT_EQ(terms->shownRows(), all);
    // a jump to a row the search hides brings all rows back
    terms->setFilter(QStringLiteral("BT-131"));
    terms->showTerm(QStringLiteral("BT-1"), QString());
    EXPECT_EQ(terms->shownRows(), all);
    EXPECT_EQ(terms->rows()[size_t(terms->tree()->currentIndex().row())].id, "BT-1");
}

// Screen readers name the bands, the tabs, the tables and the buttons.
TEST_F(CheckViewTest, BandsTabsTablesAndButtonsHaveAccessibleNames) {
    write("TarvDruck.rtm", viewtest::readText(TARVO_SOURCE_DIR "/report/TarvDruck.rtm")); // "Drucken"
    TXMLViewer* v = open(viewtest::ciiInvoice(2));
    ASSERT_TRUE(v->printButton());
    const QList<QWidget*> named{v->verdictBand(),
                                v->noticeBand(),
                                v->tabs(),
                                v->grid(),
                                v->printButton(),
                                v->checkView()->table(),
                                v->checkView()->printButton(),
                                v->checkView()->pdfButton(),
                                v->checkView()->searchField(),
                                v->termsView()->tree(),
                                v->termsView()->printButton(),
                                v->termsView()->searchField()};
    for (QWidget* w : named) EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
    EXPECT_EQ(v->verdictBand()->accessibleName(), QStringLiteral("Prüfergebnis"));
}

// A report of thousands of findings is laid out and written beside the
// window: the buttons wait meanwhile, then the file or the preview is there.
TEST_F(CheckViewTest, LargeReportIsMadeBesideTheWindow) {
    auto report = std::make_shared<validate::Report>();
    report->recognised = true;
    report->ruleSets = {"EN 16931"};
    for (size_t i = 0; i < CheckView::kReportBesideFrom + 10; ++i) {
        validate::Finding f("BR-25", "Jede Rechnungsposition muss einen Artikelnamen haben.");
        f.path = "cac:InvoiceLine[" + std::to_string(i + 1) + "]";
        report->findings.push_back(f);
    }
    CheckView view;
    view.setFile((dir / "rechnung.xml").string(), "R-1");
    view.setReport(report);
    desktop.saveAs = QString::fromStdString((dir / "gross.pdf").string());
    view.saveReportPdf();
    EXPECT_TRUE(view.isReportBusy());
    EXPECT_FALSE(view.printButton()->isEnabled());
    EXPECT_FALSE(view.pdfButton()->isEnabled());
    view.printReport(); // waits its turn: nothing meanwhile
    ASSERT_TRUE(QTest::qWaitFor([&view] { return !view.isReportBusy(); }, 120000));
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(viewtest::readText((dir / "gross.pdf").string()).substr(0, 5), "%PDF-");
    EXPECT_TRUE(view.findChildren<report::PreviewWindow*>(Qt::FindDirectChildrenOnly).isEmpty());
    EXPECT_TRUE(view.pdfButton()->isEnabled());
    view.printReport();
    ASSERT_TRUE(QTest::qWaitFor(
        [&view] { return !view.findChildren<report::PreviewWindow*>(Qt::FindDirectChildrenOnly).isEmpty(); },
        120000));
    auto* preview = view.findChildren<report::PreviewWindow*>(Qt::FindDirectChildrenOnly).front();
    EXPECT_GT(preview->pageCount(), 10);
    EXPECT_EQ(preview->defaultPdfPath(), QString::fromStdString((dir / "Prüfbericht_rechnung.pdf").string()));
    delete preview;
}
