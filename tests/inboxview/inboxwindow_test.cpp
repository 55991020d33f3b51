// The "Eingang" window: rows of a folder read beside the window, sorting by
// amount and date (as numbers and days, not as text), the filter line and
// the quick filters, Enter, the folder watch, CSV, the printout, the sort
// and the widths remembered.
#include "../validate/invoices.h"
#include "viewer/viewfixture.h"

#include "inboxview/inboxwindow.h"
#include "inboxview/listprint.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gmock/gmock.h>

#include <filesystem>

using viewtest::ViewTest;

namespace {

class InboxTest : public ViewTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        folder = dir / "eingang";
        std::filesystem::create_directories(folder);
    }
    void fill() {
        write("eingang/a.xml", vtest::kUbl); // 232.05, 02.05.2024, due 01.06.2024
        write("eingang/b.xml",
              vtest::with(vtest::kCii, ">20240502<", ">20240110<")); // 32.10, 10.01.2024, no due date
        std::string c = vtest::with(vtest::kUbl, "<cbc:PayableAmount currencyID=\"EUR\">232.05",
                                    "<cbc:PayableAmount currencyID=\"EUR\">1000.00");
        c = vtest::with(c, "<cbc:IssueDate>2024-05-02", "<cbc:IssueDate>2023-12-31");
        c = vtest::with(c, "<cbc:DueDate>2024-06-01", "<cbc:DueDate>2024-01-30");
        c = vtest::with(c, "Verkäufer GmbH", "Zeta Bau");
        write("eingang/c.xml", c); // 1000.00 (invalid), 31.12.2023, due 30.01.2024
        write("eingang/d.xml", "<Invoice");
        write("eingang/notiz.txt", "keine Rechnung");
    }
    std::unique_ptr<InboxWindow> open() {
        auto w = std::make_unique<InboxWindow>(QString::fromStdString(folder.string()));
        w->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return w->complete(); }, 60000));
        return w;
    }
    // The file names shown, top to bottom.
    static QStringList shown(const InboxWindow& w) {
        QStringList out;
        for (int r = 0; r < w.filter()->rowCount(); ++r)
            out << QFileInfo(w.filter()->index(r, 0).data(InboxModel::FileRole).toString()).fileName();
        return out;
    }
    static QString cell(const InboxWindow& w, const QString& file, int column, int role = Qt::DisplayRole) {
        for (int r = 0; r < w.filter()->rowCount(); ++r)
            if (w.filter()->index(r, 0).data(InboxModel::FileRole).toString().endsWith("/" + file))
                return w.filter()->index(r, column).data(role).toString();
        return QStringLiteral("(keine Zeile)");
    }
    std::filesystem::path folder;
};

} // namespace

TEST_F(InboxTest, RowsOfTheFolderWithTheirValuesAndVerdicts) {
    fill();
    auto w = open();
    EXPECT_EQ(shown(*w), (QStringList{"a.xml", "b.xml", "c.xml", "d.xml"}));
    EXPECT_EQ(cell(*w, "a.xml", InboxModel::Format), "EN 16931 (UBL)");
    EXPECT_EQ(cell(*w, "a.xml", InboxModel::Nummer), "R-1");
    EXPECT_EQ(cell(*w, "a.xml", InboxModel::Datum), "02.05.2024");
    EXPECT_EQ(cell(*w, "a.xml", InboxModel::Faellig), "01.06.2024");
    EXPECT_EQ(cell(*w, "a.xml", InboxModel::Verkaeufer), "Verkäufer GmbH");
    EXPECT_EQ(cell(*w, "a.xml", InboxModel::Netto), "195,00");
    EXPECT_EQ(cell(*w, "c.xml", InboxModel::Zahlbetrag), "1.000,00 €");
    EXPECT_EQ(cell(*w, "a.xml", InboxModel::Pruefung, Qt::ToolTipRole), "Gültig");
    EXPECT_THAT(cell(*w, "c.xml", InboxModel::Pruefung, Qt::ToolTipRole).toStdString(),
                ::testing::StartsWith("Ungültig: "));
    EXPECT_EQ(cell(*w, "c.xml", InboxModel::Pruefung, InboxModel::StateRole).toInt(),
              int(inbox::Row::State::Invalid));
    EXPECT_EQ(cell(*w, "d.xml", InboxModel::Pruefung, InboxModel::StateRole).toInt(),
              int(inbox::Row::State::Unreadable));
    EXPECT_FALSE(cell(*w, "d.xml", InboxModel::Format).isEmpty()) << "the row says why";
    EXPECT_THAT(cell(*w, "d.xml", InboxModel::Format, Qt::ToolTipRole).toStdString(),
                ::testing::HasSubstr("Kein gültiges Format"));

    // subfolders only when asked for
    write("eingang/unter/e.xml", vtest::kCii);
    w->subfolders()->setChecked(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->complete() && shown(*w).size() == 5; }, 60000));
    w->subfolders()->setChecked(false);
    EXPECT_EQ(shown(*w).size(), 4);
}

TEST_F(InboxTest, SortsByAmountAndDateAsNumbersAndDays) {
    fill();
    auto w = open();
    QTableView* t = w->table();
    t->sortByColumn(InboxModel::Zahlbetrag, Qt::AscendingOrder);
    EXPECT_EQ(shown(*w), (QStringList{"d.xml", "b.xml", "a.xml", "c.xml"})) << "32,10 < 232,05 < 1.000,00";
    t->sortByColumn(InboxModel::Zahlbetrag, Qt::DescendingOrder);
    EXPECT_EQ(shown(*w), (QStringList{"c.xml", "a.xml", "b.xml", "d.xml"}));
    t->sortByColumn(InboxModel::Datum, Qt::AscendingOrder);
    EXPECT_EQ(shown(*w), (QStringList{"d.xml", "c.xml", "b.xml", "a.xml"})) << "31.12.2023 < 10.01.2024";
    t->sortByColumn(InboxModel::Faellig, Qt::DescendingOrder);
    EXPECT_EQ(shown(*w).mid(0, 2), (QStringList{"a.xml", "c.xml"}));
    t->sortByColumn(InboxModel::Pruefung, Qt::AscendingOrder);
    EXPECT_EQ(shown(*w).mid(0, 2), (QStringList{"d.xml", "c.xml"})) << "what needs attention first";
}

TEST_F(InboxTest, FilterLineAndQuickFilters) {
    fill();
    auto w = open();
    const struct {
        const char* text;
        QStringList rows;
    } cases[] = {
        {"zeta", {"c.xml"}},            // seller, any letter case
        {"KÄUFER", {"a.xml", "c.xml"}}, // buyer, umlauts too
        {"R-2", {"b.xml"}},             // number
        {"d.x", {"d.xml"}},             // file name
        {"", {"a.xml", "b.xml", "c.xml", "d.xml"}},
        {"nirgends", {}},
    };
    for (const auto& c : cases) {
        w->filterLine()->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(shown(*w), c.rows) << c.text;
    }
    w->filterLine()->clear();
    w->onlyInvalid()->setChecked(true);
    EXPECT_EQ(shown(*w), (QStringList{"c.xml", "d.xml"}));
    w->filterLine()->setText("zeta");
    EXPECT_EQ(shown(*w), QStringList{"c.xml"}) << "the filters combine";
    w->filterLine()->clear();
    w->onlyInvalid()->setChecked(false);
    w->dueDate()->setDate(QDate(2024, 2, 1));
    w->dueFilter()->setChecked(true);
    EXPECT_EQ(shown(*w), QStringList{"c.xml"}) << "due by 01.02.2024; no due date, no row";
    w->dueDate()->setDate(QDate(2024, 6, 1));
    EXPECT_EQ(shown(*w), (QStringList{"a.xml", "c.xml"})) << "the day itself counts";

    // Ctrl+F goes to the filter line
    w->table()->setFocus();
    QTest::keyClick(w->table(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(w->filterLine()->hasFocus());
}

TEST_F(InboxTest, EnterOrADoubleClickOpensTheInvoice) {
    fill();
    auto w = open();
    QSignalSpy opened(w.get(), &InboxWindow::openInvoice);
    QTableView* t = w->table();
    t->setFocus();
    t->setCurrentIndex(w->filter()->index(1, InboxModel::Nummer));
    QTest::keyClick(t, Qt::Key_Return);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened[0][0].toString(), QString::fromStdString((folder / "b.xml").string()));
    const QRect r = t->visualRect(w->filter()->index(2, InboxModel::Nummer));
    // as the window system sends it: a click, then the double click
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_EQ(opened.count(), 2);
    EXPECT_EQ(opened[1][0].toString(), QString::fromStdString((folder / "c.xml").string()));
}

TEST_F(InboxTest, TheFolderIsWatched) {
    write("eingang/a.xml", vtest::kUbl);
    auto w = open();
    ASSERT_EQ(shown(*w), QStringList{"a.xml"});
    // copied in: its row comes
    std::filesystem::copy_file(folder / "a.xml", folder / "neu.xml");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(*w).size() == 2 && w->complete(); }, 20000));
    EXPECT_EQ(cell(*w, "neu.xml", InboxModel::Nummer), "R-1");
    // changed: read again
    write("eingang/neu.xml", vtest::with(vtest::kUbl, "<cbc:ID>R-1<", "<cbc:ID>R-1-neu<"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return cell(*w, "neu.xml", InboxModel::Nummer) == "R-1-neu"; }, 20000));
    // deleted: its row goes
    std::filesystem::remove(folder / "a.xml");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(*w) == QStringList{"neu.xml"}; }, 20000));
}

TEST_F(InboxTest, CsvOfTheRowsShownAndThePrintout) {
    fill();
    auto w = open();
    w->table()->sortByColumn(InboxModel::Zahlbetrag, Qt::DescendingOrder);
    w->onlyInvalid()->setChecked(true);
    desktop.saveAs = QString::fromStdString((dir / "liste.csv").string());
    w->exportCsv(inbox::Dialect::German);
    ASSERT_EQ(desktop.proposed.size(), 1);
    EXPECT_EQ(desktop.proposed[0], QString::fromStdString((folder / "eingang.csv").string()));
    const std::string csv = viewtest::readText((dir / "liste.csv").string());
    const std::vector<inbox::Row> rows = w->shownRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(csv, inbox::csvHeader(inbox::Dialect::German) +
                       inbox::csvLine(rows[0], inbox::Dialect::German) +
                       inbox::csvLine(rows[1], inbox::Dialect::German));
    EXPECT_EQ(rows[0].payable, "1000.00") << "in the order shown";

    QString error;
    EXPECT_FALSE(w->writeCsv(QString::fromStdString((dir / "fehlt" / "x.csv").string()),
                             inbox::Dialect::Rfc4180, error));
    EXPECT_THAT(error.toStdString(), ::testing::HasSubstr("kann nicht geschrieben werden"));

    const std::vector<report::Page> pages = listPages(w->folder(), rows);
    ASSERT_FALSE(pages.empty());
    std::string text;
    for (const report::Item& i : pages[0].items) text += i.text + "|";
    EXPECT_THAT(text, ::testing::HasSubstr("E-Rechnung Eingang"));
    EXPECT_THAT(text, ::testing::HasSubstr("1.000,00 €"));
    EXPECT_THAT(text, ::testing::HasSubstr("c.xml"));
    EXPECT_GT(pages[0].width, pages[0].height) << "landscape";
}

TEST_F(InboxTest, SortAndWidthsAreRemembered) {
    write("eingang/a.xml", vtest::kUbl);
    {
        auto w = open();
        w->table()->sortByColumn(InboxModel::Brutto, Qt::DescendingOrder);
        w->table()->horizontalHeader()->resizeSection(InboxModel::Verkaeufer, 333);
    }
    auto w = open();
    QHeaderView* h = w->table()->horizontalHeader();
    EXPECT_EQ(h->sortIndicatorSection(), InboxModel::Brutto);
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(h->sectionSize(InboxModel::Verkaeufer), 333);
}
