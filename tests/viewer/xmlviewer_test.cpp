// The view window's open flow, its buttons, grid, sizing and closing.
#include "faults.h"
#include "viewwindows.h"

#include "viewer/cuttext.h"
#include "viewer/panelgrid.h"
#include "viewer/xmlviewer.h"
#include "viewmodel/poscells.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <gmock/gmock.h>

using viewtest::ViewTest;

namespace {

class ViewerTest : public viewtest::ViewWindowTest {
  protected:
    void TearDown() override {
        TXMLViewer::setScreenWidthOverride(0);
        ViewWindowTest::TearDown();
    }

    std::string invoice(int lines, const std::string& number = "") {
        return write("rechnung.xml", viewtest::ciiInvoice(lines, number));
    }
};

} // namespace

TEST_F(ViewerTest, RefusedFileIsReportedHandedOverAndTheWindowCloses) {
    const std::string file = write("kein.xml", "<?xml version=\"1.0\"?><Bestellung/>");
    QPointer<TXMLViewer> v = open(file);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].text.toStdString(), er_error);
    EXPECT_EQ(desktop.messages[0].text.toStdString(), std::string(ER_MSG_UNGUELTIG));
    EXPECT_EQ(desktop.messages[0].details.toStdString(), er_detail);
    EXPECT_FALSE(desktop.messages[0].details.isEmpty());
    EXPECT_EQ(desktop.opened, QStringList{QString::fromStdString(file)});
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->isClosed());
    flushDeletes();
    EXPECT_TRUE(v.isNull());
    EXPECT_THAT(tempFiles(), ::testing::IsEmpty());
}

TEST_F(ViewerTest, FileThatIsNoXmlAtAllIsHandedOverByItsFullName) {
    write("bild.png", "\x89PNG");
    const QString rel = QString::fromStdString((dir / "bild.png").string());
    QPointer<TXMLViewer> v = open(rel.toStdString());
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_TRUE(desktop.messages[0].text.startsWith(
        QString::fromUtf8(ER_MSG_KEIN_FORMAT.data(), int(ER_MSG_KEIN_FORMAT.size()))));
    EXPECT_EQ(desktop.opened, QStringList{rel});
    EXPECT_TRUE(v->isClosed());
}

TEST_F(ViewerTest, CancelledDialogLeavesAnEmptyWindow) {
    desktop.chosenFile.clear();
    QPointer<TXMLViewer> v = open("");
    EXPECT_EQ(desktop.dialogs, 1);
    EXPECT_EQ(v->windowTitle(), "XMLViewer");
    EXPECT_FALSE(v->isClosed());
    EXPECT_TRUE(v->grid()->isHidden());
    EXPECT_TRUE(v->captionBar()->isHidden());
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_THAT(tempFiles(), ::testing::IsEmpty());
    delete v.data();
}

TEST_F(ViewerTest, DialogChoiceIsOpened) {
    desktop.chosenFile = QString::fromStdString(invoice(2));
    QPointer<TXMLViewer> v = open("");
    EXPECT_EQ(desktop.dialogs, 1);
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_FALSE(v->grid()->isHidden());
    EXPECT_EQ(v->tables().pos()->count(), 2);
    delete v.data();
}

TEST_F(ViewerTest, OpenedInvoiceBuildsTablesGridAndCaption) {
    QPointer<TXMLViewer> v = open(invoice(3));
    ASSERT_TRUE(desktop.messages.empty()) << desktop.messages[0].text.toStdString();
    EXPECT_FALSE(v->isClosed());
    EXPECT_EQ(v->windowTitle(), "RE-2024-10387");
    EXPECT_EQ(v->tables().pos()->count(), 3);
    EXPECT_GT(v->tables().kopf()->count(), 40);
    EXPECT_THAT(tempFiles(), ::testing::SizeIs(4));
    EXPECT_EQ(v->printButton(), nullptr);
    EXPECT_EQ(v->pdfButton(), nullptr);

    // Grid right of the header display, its caption bar above it.
    const int t = v->headerHeight();
    PanelGrid* g = v->grid();
    EXPECT_EQ(g->geometry(), QRect(900, 42, 1305, t - 24));
    EXPECT_EQ(g->rowCount(), std::max(1, (t - 24) / 160));
    EXPECT_EQ(g->memoHeight(), (t - 24) / g->rowCount() - 39);
    EXPECT_EQ(v->captionBar()->geometry(), QRect(900, 12, 1305, 30));
    EXPECT_FALSE(v->captionBar()->isHidden());
    EXPECT_TRUE(v->moveForm());
    // Not the program's own name: normal state at the top-left corner.
    EXPECT_FALSE(v->isMaximized());
    EXPECT_EQ(v->pos(), QPoint(0, 0));
    EXPECT_EQ(v->size(), QSize(900 + 1305 + 24, t + 80));

    v->close();
    EXPECT_THAT(tempFiles(), ::testing::IsEmpty());
    flushDeletes();
    EXPECT_TRUE(v.isNull());
}

TEST_F(ViewerTest, PositionsTableGetsAnExtraEmptyRecordOnlyForOneRecord) {
    struct Case {
        int lines, records;
    } cases[] = {{0, 2}, {1, 2}, {2, 2}, {5, 5}};
    for (const Case& c : cases) {
        QPointer<TXMLViewer> v = open(invoice(c.lines));
        ASSERT_TRUE(desktop.messages.empty());
        const xbase::Table& pos = *v->tables().pos();
        EXPECT_EQ(pos.count(), c.records) << c.lines;
        if (c.lines <= 1) {
            for (const auto& f : pos.fields()) EXPECT_TRUE(pos.text(1, f.name).empty()) << f.name;
            EXPECT_TRUE(pos.isBlank(1, "GSUM"));
        }
        delete v.data();
    }
    EXPECT_THAT(tempFiles(), ::testing::IsEmpty());
}

TEST_F(ViewerTest, UnsafeInvoiceNumberStaysInsideTheTemporaryFolder) {
    QPointer<TXMLViewer> v = open(invoice(1, "RE/2023:17"));
    ASSERT_TRUE(desktop.messages.empty());
    EXPECT_EQ(v->windowTitle(), "RE/2023:17");
    for (const std::string& f : tempFiles()) EXPECT_THAT(f, ::testing::HasSubstr("RE_2023_17"));
    EXPECT_THAT(tempFiles(), ::testing::SizeIs(4));
    delete v.data();
}

TEST_F(ViewerTest, PrintButtonOnlyWithATemplateBesideTheProgramOrInTools) {
    struct Case {
        const char* where;
        bool button;
    } cases[] = {
        {"", false}, {"TarvDruck.rtm", true}, {"tools/TarvDruck.rtm", true}, {"other/TarvDruck.rtm", false}};
    for (const Case& c : cases) {
        std::error_code ec;
        std::filesystem::remove(dir / "TarvDruck.rtm", ec);
        std::filesystem::remove_all(dir / "tools", ec);
        if (*c.where) write(c.where, "template");
        QPointer<TXMLViewer> v = open(invoice(1));
        if (c.button) {
            ASSERT_NE(v->printButton(), nullptr) << c.where;
            EXPECT_EQ(v->printButton()->text(), "Drucken");
            EXPECT_EQ(v->printButton()->geometry(), QRect(365, 12, 160, 40));
        } else {
            EXPECT_EQ(v->printButton(), nullptr) << c.where;
        }
        delete v.data();
    }
}

TEST_F(ViewerTest, PdfButtonOpensTheExtractedFileAndClosingDeletesIt) {
    const std::string example = std::string(TARVO_EXAMPLES) + "/rechnung-ubl-pdf.xml";
    if (!std::filesystem::exists(example)) GTEST_SKIP() << "no example invoice with a PDF";
    QPointer<TXMLViewer> v = open(example);
    ASSERT_TRUE(desktop.messages.empty());
    ASSERT_NE(v->pdfButton(), nullptr);
    EXPECT_EQ(v->pdfButton()->text(), "PDF anzeigen");
    EXPECT_EQ(v->pdfButton()->geometry(), QRect(665, 12, 160, 40));
    EXPECT_TRUE(std::filesystem::exists(v->pdfFile().toStdString()));
    QTest::mouseClick(v->pdfButton(), Qt::LeftButton);
    QTest::mouseClick(v->pdfButton(), Qt::LeftButton);
    EXPECT_EQ(desktop.opened, (QStringList{v->pdfFile(), v->pdfFile()}));
    v->close();
    EXPECT_THAT(tempFiles(), ::testing::IsEmpty());
}

// "PDF anzeigen" when the desktop has no application for PDF files: a
// German message; the window and its PDF stay.
TEST_F(ViewerTest, PdfButtonWithoutAPdfProgramSaysSo) {
    const std::string example = std::string(TARVO_EXAMPLES) + "/rechnung-ubl-pdf.xml";
    if (!std::filesystem::exists(example)) GTEST_SKIP() << "no example invoice with a PDF";
    for (const bool canOpen : {true, false}) {
        SCOPED_TRACE(canOpen);
        desktop.messages.clear();
        desktop.canOpen = canOpen;
        QPointer<TXMLViewer> v = open(example);
        ASSERT_TRUE(desktop.messages.empty());
        ASSERT_NE(v->pdfButton(), nullptr);
        QTest::mouseClick(v->pdfButton(), Qt::LeftButton);
        if (canOpen) {
            EXPECT_TRUE(desktop.messages.empty());
        } else {
            ASSERT_EQ(desktop.messages.size(), 1u);
            EXPECT_EQ(desktop.messages[0].text, "Für PDF-Dateien ist kein Anzeigeprogramm eingerichtet.");
        }
        EXPECT_FALSE(v->isClosed());
        EXPECT_TRUE(std::filesystem::exists(v->pdfFile().toStdString()));
        delete v.data();
    }
}

TEST_F(ViewerTest, FailureWhileBuildingIsShownAndTheWindowStays) {
    // The header table cannot be made.
    testutil::InjectFaults faults({{fileio::Op::Open, "ertemp/K", EACCES}});
    QPointer<TXMLViewer> v = open(invoice(1));
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_FALSE(desktop.messages[0].text.isEmpty());
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_FALSE(v->isClosed());
    delete v.data();
}

TEST_F(ViewerTest, WideScreenScalesUntilTheGridFits) {
    struct Case {
        int screen;
        bool scaled;
    } cases[] = {{1920, true}, {1600, false}, {1900, false}, {2560, false}};
    for (const Case& c : cases) {
        TXMLViewer::setScreenWidthOverride(c.screen);
        QPointer<TXMLViewer> v = open(invoice(3));
        const QRect g = v->grid()->geometry();
        if (c.scaled) {
            EXPECT_LE(g.x() + g.width() + 24, c.screen);
            EXPECT_EQ(g.x(), 771); // three times 95/100
            EXPECT_EQ(v->form()->font().pixelSize(), 13);
            EXPECT_EQ(v->captionBar()->geometry().left(), g.x());
        } else {
            EXPECT_EQ(g.x(), 900) << c.screen;
            EXPECT_EQ(g.width(), 1305) << c.screen;
            EXPECT_EQ(v->form()->font().pixelSize(), 16);
        }
        delete v.data();
    }
}

// A window narrower than designed (a laptop's 1366 or 1400 pixels): every
// column of the grid in view without scrolling, Bezeichnung narrower, no
// heading cut; as wide as designed again, the design comes back.
TEST_F(ViewerTest, NarrowWindowShowsEveryGridColumnWithWholeHeadings) {
    write("TarvDruck.rtm", viewtest::readText(TARVO_SOURCE_DIR "/report/TarvDruck.rtm")); // "Drucken"
    // read leniently: the yellow band above the header display too
    std::string xml = viewtest::ciiInvoice(3);
    const std::string info = "<ram:Information>SEPA-Überweisung</ram:Information>";
    xml.erase(xml.find(info), info.size());
    desktop.answer = 1; // "Trotzdem anzeigen"
    QPointer<TXMLViewer> v = open(write("rechnung.xml", xml));
    ASSERT_TRUE(v->incompleteBand());
    ASSERT_TRUE(v->printButton());
    v->show();
    auto* scroll = v->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    for (int width : {1366, 1400, 1700}) {
        SCOPED_TRACE(width);
        v->resize(width, 740);
        QCoreApplication::processEvents();
        const int room = scroll->viewport()->width();
        ASSERT_LT(room, width);
        const QRect g = v->grid()->geometry();
        EXPECT_LE(g.x() + g.width(), room);
        const int panel = v->grid()->panelWidth();
        EXPECT_LE(panel, g.width());
        for (int f : {P_ARNR, P_BEZ, P_MENGE, P_VK, P_RAB, P_GSUM, P_MWPROZ}) {
            const QRect cell = v->grid()->cellRect(f);
            EXPECT_GE(cell.x(), 0) << f;
            EXPECT_LE(cell.x() + cell.width(), panel) << f;
        }
        EXPECT_LT(v->grid()->cellRect(P_BEZ).width(), 514);
        EXPECT_GE(v->grid()->cellRect(P_BEZ).width(), 150);
        EXPECT_EQ(v->grid()->cellRect(P_MENGE).width(), 121); // the numbers keep their width
        for (QLabel* l : v->captionBar()->findChildren<QLabel*>()) {
            EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width()) << l->text().toStdString();
            EXPECT_LE(l->x() + l->width(), panel) << l->text().toStdString();
        }
        // a header label shows its whole text or has it in its tooltip; the
        // band's notice cut with "…" stands whole in its tooltip
        for (QLabel* l : v->form()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (!l->isVisible() || l == v->incompleteBand() || l->text().contains(QLatin1Char('\n')))
                continue;
            if (l->fontMetrics().horizontalAdvance(l->text()) > l->width()) {
                EXPECT_EQ(l->toolTip(), l->text()) << l->text().toStdString();
            }
        }
        QLabel* band = v->incompleteBand();
        EXPECT_LE(band->fontMetrics().horizontalAdvance(band->text()), band->contentsRect().width());
        if (band->text() != v->noticeText()) {
            EXPECT_TRUE(band->text().endsWith(QChar(0x2026))) << band->text().toStdString();
            EXPECT_TRUE(v->noticeText().startsWith(band->text().chopped(1)));
        }
        EXPECT_TRUE(band->toolTip().contains(v->noticeText().toHtmlEscaped()));
        // the header display, its band and buttons end before the grid begins
        for (QWidget* w : v->form()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w->isVisible() && w != v->grid() && w != v->captionBar()) {
                EXPECT_LE(w->x() + w->width(), g.x()) << w->objectName().toStdString();
            }
        }
    }
    v->resize(2400, 900);
    QCoreApplication::processEvents();
    EXPECT_EQ(v->grid()->geometry().x(), 900);
    EXPECT_EQ(v->grid()->geometry().width(), 1305);
    EXPECT_EQ(v->grid()->cellRect(P_BEZ).width(), 514);
    delete v.data();
}

TEST(ViewerWindowState, MaximisedOnlyUnderTheProgramsOwnName) {
    struct Case {
        const char* path;
        bool maximised;
    } cases[] = {{"/opt/tarvo/bin/tarvolinmesko", true},
                 {"C:/Programme/Tarvo/TARVOLINMESKO.EXE", true},
                 {"/opt/tarvolinmesko/bin/viewer", false},
                 {"/usr/bin/tarvolinmesko-cli", false},
                 {"/usr/bin/tarvolinmesko2", false}};
    for (const Case& c : cases)
        EXPECT_EQ(TXMLViewer::maximisedForProgram(QString::fromLatin1(c.path)), c.maximised) << c.path;
}

TEST_F(ViewerTest, HeaderLabelsFollowTheRows) {
    QPointer<TXMLViewer> v = open(invoice(1));
    ASSERT_TRUE(desktop.messages.empty());
    auto labels = [&](const QString& text) {
        QList<QLabel*> out;
        for (QLabel* l : v->form()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (l->text() == text) out << l;
        return out;
    };
    const auto title = labels("Rechnung (CII)");
    ASSERT_EQ(title.size(), 1);
    EXPECT_EQ(title[0]->geometry(), QRect(12, 52, 210, 20));
    EXPECT_TRUE(title[0]->font().bold());
    const auto beleg = labels("Belegnummer");
    ASSERT_EQ(beleg.size(), 1);
    EXPECT_EQ(beleg[0]->geometry(), QRect(12, 72, 210, 20));
    EXPECT_EQ(beleg[0]->palette().color(QPalette::Window), QColor(238, 238, 238));
    const auto nummer = labels("RE-2024-10387");
    ASSERT_EQ(nummer.size(), 1);
    EXPECT_EQ(nummer[0]->geometry(), QRect(222, 72, 600, 20));

    // The two-line invoice text is 40 high; the next section follows after a gap.
    const auto text = labels("Rechnungstext");
    ASSERT_EQ(text.size(), 1);
    EXPECT_EQ(text[0]->geometry(), QRect(12, 72 + 10 * 20, 210, 40));
    const auto absender = labels("Absender");
    ASSERT_EQ(absender.size(), 1);
    EXPECT_EQ(absender[0]->y(), text[0]->y() + 40 + 10);

    // An amount: value label and the right-aligned overlay on top of it.
    const auto total = labels("703,18 €");
    ASSERT_EQ(total.size(), 2);
    EXPECT_EQ(total[0]->width(), 600);
    EXPECT_EQ(total[1]->width(), 300);
    EXPECT_TRUE(total[1]->alignment() & Qt::AlignRight);
    EXPECT_EQ(v->headerHeight(), total[0]->y() + 20);
    delete v.data();
}

TEST_F(ViewerTest, GridMakesWidgetsOnlyForVisiblePanels) {
    QPointer<TXMLViewer> v = open(invoice(2000));
    ASSERT_TRUE(desktop.messages.empty());
    PanelGrid* g = v->grid();
    EXPECT_EQ(v->tables().pos()->count(), 2000);
    EXPECT_EQ(g->panelWidgetCount(), g->rowCount());
    EXPECT_LT(v->findChildren<QWidget*>().size(), 400);

    // Moving through the records rebinds the same panels.
    g->setCurrentRecord(1999);
    EXPECT_EQ(g->currentRecord(), 1999);
    EXPECT_EQ(g->topRecord(), 2000 - g->rowCount());
    QWidget* last = g->panelWidget(g->rowCount() - 1);
    EXPECT_EQ(last->palette().color(QPalette::Window), QColor(255, 255, 255));
    if (g->rowCount() > 1) {
        EXPECT_EQ(g->panelWidget(0)->palette().color(QPalette::Window), QColor(192, 192, 192));
    }
    QTest::keyClick(g, Qt::Key_Home);
    EXPECT_EQ(g->currentRecord(), 0);
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(g->currentRecord(), 1);
    delete v.data();
}

TEST_F(ViewerTest, ValueWiderThanItsLabelShowsWholeInTheTooltip) {
    const std::string number(120, '7'); // far wider than 600 pixels
    QPointer<TXMLViewer> v = open(write("lang.xml", viewtest::ciiInvoice(1, number)));
    ASSERT_TRUE(desktop.messages.empty());
    QLabel* wide = nullptr;
    QLabel* narrow = nullptr;
    for (QLabel* l : v->form()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (l->text() == QString::fromStdString(number)) wide = l;
        if (l->text() == "Belegnummer") narrow = l;
    }
    ASSERT_TRUE(wide && narrow);
    EXPECT_EQ(wide->toolTip(), QString::fromStdString(number));
    EXPECT_TRUE(narrow->toolTip().isEmpty());
    delete v.data();
}

// When the desktop's default for PDF files is this program, "PDF anzeigen"
// never hands the PDF back to it: it says there is no viewer instead.
TEST_F(ViewerTest, PdfButtonNeverHandsThePdfBackToThisProgram) {
    const std::string example = std::string(TARVO_EXAMPLES) + "/rechnung-ubl-pdf.xml";
    desktop.defaultIsThisProgram = true;
    QPointer<TXMLViewer> v = open(example);
    ASSERT_NE(v->pdfButton(), nullptr);
    QTest::mouseClick(v->pdfButton(), Qt::LeftButton);
    EXPECT_TRUE(desktop.opened.isEmpty());
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].text, "Für PDF-Dateien ist kein Anzeigeprogramm eingerichtet.");
    EXPECT_EQ(desktop.defaultAsked, QStringList{v->pdfFile()});
    delete v.data();
}

// A text cut at its field's width can be read whole by keyboard too: the
// field takes the focus by Tab and then shows its tooltip; screen readers
// get the whole text as its description. A label shown whole takes no focus.
TEST_F(ViewerTest, CutTextsAreReachedAndReadByKeyboard) {
    const std::string name = "Gelierzucker Extra 2:1 mit Zitronensäure, Vorratspackung für Großküchen";
    const std::string number(120, '7');
    std::string xml = viewtest::ciiInvoice(2, number);
    const std::string first = "<ram:Name>Bürodrehstuhl ErgoSit Pro, schwarz</ram:Name>";
    ASSERT_NE(xml.find(first), std::string::npos);
    xml.replace(xml.find(first), first.size(), "<ram:Name>" + name + "</ram:Name>");
    QPointer<TXMLViewer> v = open(write("lang.xml", xml));
    v->show();
    v->resize(1366, 740);
    QCoreApplication::processEvents();
    // the description in the grid, cut at 1366 pixels
    QLineEdit* bez = nullptr;
    for (auto* e : v->grid()->findChildren<QLineEdit*>(QStringLiteral("DBEdit2")))
        if (e->text() == QString::fromStdString(name)) bez = e;
    ASSERT_TRUE(bez);
    EXPECT_GT(bez->fontMetrics().horizontalAdvance(bez->text()), bez->width());
    EXPECT_EQ(bez->toolTip(), QString::fromStdString(name));
    EXPECT_EQ(bez->accessibleDescription(), QString::fromStdString(name));
    EXPECT_TRUE(bez->focusPolicy() & Qt::TabFocus);
    bez->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(focusTipText(), QString::fromStdString(name));
    // End shows the text's end in the field itself
    QTest::keyClick(bez, Qt::Key_End);
    EXPECT_EQ(bez->cursorPosition(), int(bez->text().size()));
    // the header value: reached by Tab while it is cut, not otherwise
    QLabel* wide = nullptr;
    QLabel* whole = nullptr;
    for (QLabel* l : v->form()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (l->text() == QString::fromStdString(number)) wide = l;
        if (l->text() == "Belegnummer") whole = l;
    }
    ASSERT_TRUE(wide && whole);
    EXPECT_TRUE(wide->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(whole->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(wide->accessibleDescription(), QString::fromStdString(number));
    wide->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(wide->hasFocus());
    EXPECT_EQ(focusTipText(), QString::fromStdString(number));
    // a key press does not close it; the focus going does
    QTest::keyClick(wide, Qt::Key_Shift);
    QTest::keyClick(wide, Qt::Key_Right);
    EXPECT_EQ(focusTipText(), QString::fromStdString(number));
    v->grid()->setFocus();
    EXPECT_TRUE(focusTipText().isEmpty());
    delete v.data();
}

namespace {

// Records given as their cells' texts.
class ListSource : public PanelGridSource {
  public:
    std::vector<std::vector<QString>> records;
    int recordCount() const override { return int(records.size()); }
    QString cellText(int rec, int field) const override { return records[rec][field]; }
};

} // namespace

// A text row (its text and nothing else) shows its text over the number
// columns, which are not there; a panel bound to a position again has them
// back, and the text in its own column.
TEST(PanelGridTextRow, TextReachesOverTheNumberColumns) {
    ListSource src;
    std::vector<QString> text(P_FIELD_COUNT), position(P_FIELD_COUNT, QStringLiteral("1"));
    text[P_TEXT] = QStringLiteral("Hinweis zwischen den Positionen");
    std::vector<QString> textAndRate = text;
    textAndRate[P_MWPROZ] = QStringLiteral("19,00 %");
    src.records = {text, position, textAndRate};
    PanelGrid grid;
    grid.resize(grid.designWidth(), 3 * PanelGrid::PANEL_HEIGHT);
    grid.setRowCount(3);
    grid.setSource(&src);
    auto memo = [&grid](int panel) { return grid.panelWidget(panel)->findChild<QWidget*>("DBMemo1"); };
    auto quantity = [&grid](int panel) { return grid.panelWidget(panel)->findChild<QWidget*>("DBEdit3"); };
    const QRect own = grid.cellRect(P_TEXT);
    EXPECT_EQ(memo(0)->geometry().left(), own.left());
    EXPECT_EQ(memo(0)->geometry().right(), grid.cellRect(P_GSUM).right());
    EXPECT_TRUE(quantity(0)->isHidden());
    for (int panel : {1, 2}) {
        SCOPED_TRACE(panel);
        EXPECT_EQ(memo(panel)->geometry(), own); // a position, or a text with a number
        EXPECT_FALSE(quantity(panel)->isHidden());
    }
    // the panels bound anew: the first shows a position now
    src.records = {position, text, position};
    grid.setSource(&src);
    EXPECT_EQ(memo(0)->geometry(), own);
    EXPECT_FALSE(quantity(0)->isHidden());
    EXPECT_TRUE(quantity(1)->isHidden());
}
