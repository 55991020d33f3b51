// Keyboard and menus of the main window: Ctrl+O, Ctrl+W, Ctrl+P, Ctrl+Tab, Ctrl+Q,
// the window list, "Über Tarvolinmesko".
#include "viewer/viewfixture.h"

#include "report/previewwindow.h"
#include "shell/er_hau.h"
#include "viewer/checkview.h"
#include "viewer/xmlviewer.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

using viewtest::ViewTest;

namespace {

class KeysTest : public ViewTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        write("TarvDruck.rtm", viewtest::readText(TARVO_SOURCE_DIR "/report/TarvDruck.rtm"));
        main_ = new Ter_hau(QStringList{file("a.xml", "R-A"), file("b.xml", "R-B")});
        main_->show();
        QCoreApplication::processEvents();
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_));
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<report::PreviewWindow*>(w)) delete w;
        delete main_.data();
        ViewTest::TearDown();
    }
    QString file(const std::string& name, const std::string& number) {
        return QString::fromStdString(write(name, viewtest::ciiInvoice(2, number)));
    }
    // A key with Ctrl, where the keyboard focus is.
    void ctrl(Qt::Key key) {
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : main_.data();
        QTest::keyClick(to, key, Qt::ControlModifier);
        QCoreApplication::processEvents();
        flushDeletes();
    }
    int views() const { return int(main_->mdiArea()->subWindowList().size()); }
    QString current() const {
        QMdiSubWindow* w = main_->mdiArea()->activeSubWindow();
        return w ? w->windowTitle() : QString();
    }
    static int previews() {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<report::PreviewWindow*>(w) && w->isVisible()) ++n;
        return n;
    }
    // The key where the keyboard focus is.
    void press(Qt::Key key, Qt::KeyboardModifiers mods) {
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : main_.data();
        QTest::keyClick(to, key, mods);
        QCoreApplication::processEvents();
        flushDeletes();
    }
    // Closes the previews and brings the main window back to the front.
    void backToMain() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<report::PreviewWindow*>(w)) w->close();
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_));
    }
    QMenu* menu(const QString& title) const {
        for (QAction* a : main_->menuBar()->actions())
            if (QString(a->text()).remove(QLatin1Char('&')) == title) return a->menu();
        return nullptr;
    }
    // The window list: the items after the last separator of "Fenster".
    QList<QAction*> windowList() const {
        QMenu* m = menu(QStringLiteral("Fenster"));
        emit m->aboutToShow();
        QList<QAction*> items;
        for (QAction* a : m->actions()) {
            if (a->isSeparator())
                items.clear();
            else
                items << a;
        }
        return items;
    }
    QPointer<Ter_hau> main_;
};

} // namespace

TEST_F(KeysTest, EachKeyDoesWhatItsMenuItemOrButtonDoes) {
    ASSERT_EQ(views(), 2);
    EXPECT_EQ(current(), "R-B");

    // Ctrl+Tab moves to the other view window, and back.
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : main_.data();
    QTest::keyPress(focus, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyRelease(focus, Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(current(), "R-A");

    // Ctrl+P: the print preview of the current view window.
    ctrl(Qt::Key_P);
    EXPECT_EQ(previews(), 1);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<report::PreviewWindow*>(w)) w->close();
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_));

    // Ctrl+W closes the current view window only.
    ctrl(Qt::Key_W);
    EXPECT_EQ(views(), 1);
    EXPECT_EQ(main_->mdiArea()->subWindowList()[0]->windowTitle(), "R-B");

    // Ctrl+O asks for a file and opens it.
    desktop.chosenFile = file("c.xml", "R-C");
    ctrl(Qt::Key_O);
    EXPECT_EQ(desktop.dialogs, 1);
    EXPECT_EQ(views(), 2);

    // Ctrl+Q closes the main window and with it every view window.
    std::vector<QPointer<QMdiSubWindow>> open;
    for (QMdiSubWindow* w : main_->mdiArea()->subWindowList()) open.emplace_back(w);
    ctrl(Qt::Key_Q);
    EXPECT_FALSE(main_->isVisible());
    for (const auto& w : open) EXPECT_TRUE(w.isNull());
}

TEST_F(KeysTest, WithoutATemplateCtrlPDoesNothing) {
    std::filesystem::remove(dir / "TarvDruck.rtm");
    desktop.chosenFile = file("c.xml", "R-C");
    ctrl(Qt::Key_O); // a view window without "Drucken"
    ASSERT_EQ(current(), "R-C");
    ctrl(Qt::Key_P);
    EXPECT_EQ(previews(), 0);
    EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(KeysTest, ViewWindowSmallerThanItsContentScrolls) {
    main_->showNormal();
    main_->resize(1024, 600);
    QCoreApplication::processEvents();
    auto* view = qobject_cast<TXMLViewer*>(main_->mdiArea()->activeSubWindow());
    ASSERT_TRUE(view);
    // Maximised in the frame, as the installed program shows it: its own
    // scroll bars reach the whole invoice.
    view->showMaximized();
    QCoreApplication::processEvents();
    auto* scroll = view->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    EXPECT_GE(scroll->horizontalScrollBar()->maximum() + scroll->viewport()->width(), view->form()->width());
    EXPECT_GE(scroll->verticalScrollBar()->maximum() + scroll->viewport()->height(), view->form()->height());
    // In its normal state and larger than the frame: the frame scrolls.
    view->showNormal();
    view->resize(1500, 900);
    QCoreApplication::processEvents();
    EXPECT_TRUE(main_->mdiArea()->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(main_->mdiArea()->verticalScrollBar()->isVisible());
}

// Every menu item with a key: in its menu, showing the key, and the key
// triggers it wherever the focus is. Ctrl+Q comes last, as it ends the window.
TEST_F(KeysTest, EachMenuItemIsWiredToItsKey) {
    struct Case {
        const char* name;
        const char* menu;
        const char* text;
        QKeySequence shown; // the first key, which the menu shows
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    const Case cases[] = {
        {"acNaechstes", "Fenster", "Nächstes", QKeySequence(Qt::CTRL | Qt::Key_Tab), Qt::Key_Tab,
         Qt::ControlModifier},
        {"acVorheriges", "Fenster", "Vorheriges", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
         Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
        {"acVorheriges", "Fenster", "Vorheriges", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
         Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier},
        {"acDrucken", "Datei", "Drucken …", QKeySequence(Qt::CTRL | Qt::Key_P), Qt::Key_P,
         Qt::ControlModifier},
        {"ffnen1", "Datei", "Öffnen", QKeySequence(Qt::CTRL | Qt::Key_O), Qt::Key_O, Qt::ControlModifier},
        {"acOrdner", "Datei", "Ordner öffnen …", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), Qt::Key_O,
         Qt::ControlModifier | Qt::ShiftModifier},
        {"acSchliessen", "Datei", "Schließen", QKeySequence(Qt::CTRL | Qt::Key_W), Qt::Key_W,
         Qt::ControlModifier},
        {"acBeenden", "Datei", "Beenden", QKeySequence(Qt::CTRL | Qt::Key_Q), Qt::Key_Q, Qt::ControlModifier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(main_);
        auto* action = main_->findChild<QAction*>(QString::fromLatin1(c.name));
        ASSERT_NE(action, nullptr);
        ASSERT_NE(menu(QString::fromUtf8(c.menu)), nullptr);
        EXPECT_TRUE(menu(QString::fromUtf8(c.menu))->actions().contains(action));
        EXPECT_EQ(action->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(action->shortcut(), c.shown);
        QSignalSpy spy(action, &QAction::triggered);
        press(c.key, c.mods);
        EXPECT_EQ(spy.count(), 1);
        if (main_ && main_->isVisible()) backToMain();
    }
    EXPECT_FALSE(main_ && main_->isVisible()); // Ctrl+Q closed it
}

TEST_F(KeysTest, CtrlTabWorksAfterAMenuWasLeftWithEscape) {
    ASSERT_EQ(current(), "R-B");
    QMenuBar* bar = main_->menuBar();
    QAction* datei = bar->actions().value(0);
    ASSERT_TRUE(datei);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(datei).center());
    QCoreApplication::processEvents();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_EQ(popup, datei->menu());
    QTest::keyClick(popup, Qt::Key_Escape);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(current(), "R-A");
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(current(), "R-B");
}

TEST_F(KeysTest, WindowMenuListsTheOpenInvoicesWithTheActiveOneChecked) {
    // an "&" in the invoice number stays a character, no mnemonic
    desktop.chosenFile = file("c.xml", "R&amp;C");
    ctrl(Qt::Key_O);
    ASSERT_EQ(current(), "R&C");
    QList<QAction*> items = windowList();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), "&1 R-A — a.xml");
    EXPECT_EQ(items[1]->text(), "&2 R-B — b.xml");
    EXPECT_EQ(items[2]->text(), "&3 R&&C — c.xml");
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(items[i]->isCheckable());
        EXPECT_EQ(items[i]->isChecked(), i == 2);
    }
    items[0]->trigger();
    EXPECT_EQ(current(), "R-A");
    // rebuilt when it opens again: one item per window, the mark moved
    items = windowList();
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_FALSE(items[2]->isChecked());
    ctrl(Qt::Key_W);
    items = windowList();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[1]->text(), "&2 R&&C — c.xml");
}

TEST_F(KeysTest, TiledWindowsSideBySideCascadedOverlapping) {
    const QList<QMdiSubWindow*> views = main_->mdiArea()->subWindowList();
    ASSERT_EQ(views.size(), 2);
    main_->findChild<QAction*>(QStringLiteral("acNebeneinander"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(views[0]->geometry().intersects(views[1]->geometry()));
    EXPECT_TRUE(main_->mdiArea()->viewport()->rect().contains(views[0]->geometry()));
    EXPECT_TRUE(main_->mdiArea()->viewport()->rect().contains(views[1]->geometry()));
    main_->findChild<QAction*>(QStringLiteral("acUeberlappend"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(views[0]->geometry().intersects(views[1]->geometry()));
    EXPECT_NE(views[0]->geometry().topLeft(), views[1]->geometry().topLeft());
    // each whole on the screen, however large the invoice's design
    for (QMdiSubWindow* w : views) EXPECT_TRUE(main_->mdiArea()->viewport()->rect().contains(w->geometry()));
}

// Alt and a letter open the menus: each title has its mnemonic.
TEST_F(KeysTest, MenusHaveMnemonics) {
    QStringList titles;
    for (QAction* a : main_->menuBar()->actions()) titles << a->text();
    EXPECT_EQ(titles, QStringList({"&Datei", "&Fenster", "&Hilfe"}));
    for (const char* name : {"menuDatei", "menuFenster", "menuHilfe"}) {
        SCOPED_TRACE(name);
        auto* m = main_->findChild<QMenu*>(QString::fromLatin1(name));
        ASSERT_NE(m, nullptr);
        const QChar letter = m->title().at(1);
        press(Qt::Key(letter.toUpper().unicode()), Qt::AltModifier);
        EXPECT_EQ(QApplication::activePopupWidget(), m);
        if (QApplication::activePopupWidget()) QApplication::activePopupWidget()->close();
        QCoreApplication::processEvents();
        backToMain();
    }
}

// "Zuletzt geöffnet": the last ten invoices, newest first, each once; one
// chosen opens again; the list survives the window and can be cleared.
TEST_F(KeysTest, RecentFilesHoldTheLastTenNewestFirst) {
    auto entries = [this] {
        auto* m = main_->findChild<QMenu*>(QStringLiteral("menuZuletzt"));
        emit m->aboutToShow();
        QList<QAction*> items;
        for (QAction* a : m->actions())
            if (!a->isSeparator() && a->objectName() != QLatin1String("acZuletztLeeren")) items << a;
        return items;
    };
    // a.xml and b.xml, opened at the start
    QList<QAction*> items = entries();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("&1 b.xml — ") + QString::fromStdString(dir.string()));
    EXPECT_TRUE(items[1]->text().startsWith(QStringLiteral("&2 a.xml — ")));
    for (int i = 0; i < 11; ++i) {
        desktop.chosenFile = file("n" + std::to_string(i) + ".xml", "R-N" + std::to_string(i));
        ctrl(Qt::Key_O);
    }
    // a refused file is no entry
    desktop.chosenFile = QString::fromStdString(write("kaputt.xml", "<kein"));
    ctrl(Qt::Key_O);
    items = entries();
    ASSERT_EQ(items.size(), 10);
    EXPECT_TRUE(items[0]->text().startsWith(QStringLiteral("&1 n10.xml")));
    EXPECT_TRUE(items[9]->text().startsWith(QStringLiteral("1&0 n1.xml")));
    // chosen again: one more window, the file moves to the top, not twice
    const int before = views();
    items[9]->trigger();
    flushDeletes();
    EXPECT_EQ(views(), before + 1);
    EXPECT_EQ(current(), "R-N1");
    items = entries();
    ASSERT_EQ(items.size(), 10);
    EXPECT_TRUE(items[0]->text().startsWith(QStringLiteral("&1 n1.xml")));
    EXPECT_TRUE(items[1]->text().startsWith(QStringLiteral("&2 n10.xml")));
    // kept in the settings for the next start; cleared on request
    delete main_.data();
    main_ = new Ter_hau(QStringList{file("a.xml", "R-A")});
    main_->show();
    QCoreApplication::processEvents();
    items = entries();
    ASSERT_EQ(items.size(), 10);
    EXPECT_TRUE(items[0]->text().startsWith(QStringLiteral("&1 a.xml")));
    main_->findChild<QAction*>(QStringLiteral("acZuletztLeeren"))->trigger();
    items = entries();
    ASSERT_EQ(items.size(), 1);
    EXPECT_FALSE(items[0]->isEnabled()); // "(keine)"
}

// F5 reads the current invoice again from its file: a changed file shows its
// new content in a window in the old one's place, on the same tab.
TEST_F(KeysTest, F5ReloadsTheCurrentInvoiceFromDisk) {
    ASSERT_EQ(current(), "R-B");
    auto* old = qobject_cast<TXMLViewer*>(main_->mdiArea()->activeSubWindow());
    ASSERT_TRUE(old);
    old->showNormal();
    old->setGeometry(20, 30, 700, 500);
    old->tabs()->setCurrentIndex(1);
    const QPointer<TXMLViewer> gone(old);
    file("b.xml", "R-B2"); // the file changed on disk
    press(Qt::Key_F5, Qt::NoModifier);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(views(), 2);
    EXPECT_EQ(current(), "R-B2");
    auto* view = qobject_cast<TXMLViewer*>(main_->mdiArea()->activeSubWindow());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->geometry(), QRect(20, 30, 700, 500));
    EXPECT_EQ(view->tabs()->currentIndex(), 1);
    // the band anew: checked again
    EXPECT_TRUE(QTest::qWaitFor(
        [view] { return view->verdictBand()->state() != VerdictBand::State::Checking; }, 60000));
    // a file gone: said, the window stays
    std::filesystem::remove(dir / "b.xml");
    press(Qt::Key_F5, Qt::NoModifier);
    EXPECT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(current(), "R-B2");
}

// "PDF exportieren …" writes the current invoice's printout where the user
// says, proposed beside the invoice.
TEST_F(KeysTest, PdfExportWritesThePrintout) {
    QAction* item = main_->findChild<QAction*>(QStringLiteral("acPdfExport"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "PDF exportieren …");
    item->trigger(); // cancelled
    ASSERT_EQ(desktop.proposed.size(), 1);
    EXPECT_EQ(QFileInfo(desktop.proposed[0]).absolutePath(), QString::fromStdString(dir.string()));
    desktop.saveAs = QString::fromStdString((dir / "export.pdf").string());
    item->trigger();
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(viewtest::readText((dir / "export.pdf").string()).substr(0, 5), "%PDF-");
}

TEST_F(KeysTest, AboutNamesVersionLibrariesAndLicenses) {
    QMenu* hilfe = menu(QStringLiteral("Hilfe"));
    ASSERT_NE(hilfe, nullptr);
    ASSERT_EQ(hilfe->actions().size(), 1);
    EXPECT_EQ(hilfe->actions()[0]->text(), "Über Tarvolinmesko");
    hilfe->actions()[0]->trigger();
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_TRUE(desktop.messages[0].text.startsWith(QStringLiteral("Tarvolinmesko " TARVO_VERSION "\n")));
    for (const char* part : {"Qt ", "libxml2 ", "qpdf", "Poppler", "LGPL-3.0", "MIT", "Apache-2.0", "GPL-2"})
        EXPECT_TRUE(desktop.messages[0].details.contains(QString::fromLatin1(part))) << part;
    // the program's own license, a free one, in the box and its details
    EXPECT_TRUE(desktop.messages[0].text.contains(QStringLiteral("(GPL-3.0-or-later)")));
    EXPECT_TRUE(
        desktop.messages[0].details.contains(QStringLiteral("Tarvolinmesko selbst: GPL-3.0-or-later")));
    EXPECT_FALSE(desktop.messages[0].details.contains(QStringLiteral("proprietär")));
}
