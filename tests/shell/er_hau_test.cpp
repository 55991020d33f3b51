// The main window: first view window, "Öffnen", dropped files, closing.
#include "viewer/viewfixture.h"

#include "inboxview/inboxwindow.h"
#include "shell/er_hau.h"
#include "viewer/lenientchoice.h"
#include "viewer/xmlviewer.h"

#include <QAction>
#include <QDropEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QUrl>
#include <gmock/gmock.h>

using viewtest::ViewTest;

namespace {

class MainWindowTest : public ViewTest {
  protected:
    void TearDown() override {
        delete main_.data();
        ViewTest::TearDown();
    }
    Ter_hau& start(const QString& firstFile) {
        main_ = new Ter_hau(firstFile);
        main_->show();
        QCoreApplication::processEvents();
        return *main_;
    }
    QStringList titles() const {
        QStringList out;
        for (QMdiSubWindow* w : main_->mdiArea()->subWindowList(QMdiArea::CreationOrder))
            out << w->windowTitle();
        return out;
    }
    std::string invoice(const std::string& name, const std::string& number = "") {
        return write(name, viewtest::ciiInvoice(2, number));
    }
    QPointer<Ter_hau> main_;
};

} // namespace

TEST_F(MainWindowTest, LooksAsDesigned) {
    Ter_hau& m = start(QString::fromStdString(invoice("a.xml")));
    EXPECT_EQ(m.windowTitle(), "E-Rechnung Viewer");
    EXPECT_TRUE(m.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(m.font().family(), "Arial");
    EXPECT_EQ(m.font().pixelSize(), 16);
    const auto menus = m.menuBar()->actions();
    ASSERT_EQ(menus.size(), 3);
    EXPECT_EQ(menus[0]->text(), "&Datei");
    EXPECT_EQ(menus[1]->text(), "&Fenster");
    EXPECT_EQ(menus[2]->text(), "&Hilfe");
    QStringList datei;
    for (QAction* a : menus[0]->menu()->actions())
        datei << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(datei, (QStringList{"Öffnen", "Ordner öffnen …", "Zuletzt geöffnet", "Neu laden", "-",
                                  "Drucken …", "PDF exportieren …", "Schließen", "-",
                                  "Unvollständige Rechnungen immer anzeigen", "-", "Beenden"}));
    QStringList fenster;
    for (QAction* a : menus[1]->menu()->actions())
        fenster << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(fenster, (QStringList{"Nächstes", "Vorheriges", "-", "Nebeneinander", "Überlappend", "-"}));
}

// The program's icon, compiled in, on the main window and each view window
// (whose frame would otherwise show Qt's logo).
TEST_F(MainWindowTest, WindowsShowTheProgramsIcon) {
    const QImage icon = programIcon().pixmap(32, 32).toImage();
    ASSERT_FALSE(icon.isNull()); // the SVG is read
    const QImage compiledIn = QIcon(QStringLiteral(":/icons/tarvolinmesko.svg")).pixmap(32, 32).toImage();
    ASSERT_FALSE(compiledIn.isNull());
    Ter_hau& m = start(QString::fromStdString(invoice("a.xml")));
    EXPECT_EQ(m.windowIcon().pixmap(32, 32).toImage(), icon);
    ASSERT_EQ(m.mdiArea()->subWindowList().size(), 1);
    QMdiSubWindow* view = m.mdiArea()->subWindowList()[0];
    EXPECT_EQ(view->windowIcon().pixmap(32, 32).toImage(), icon);
    const QImage qtLogo = view->style()->standardIcon(QStyle::SP_TitleBarMenuButton).pixmap(32, 32).toImage();
    EXPECT_NE(view->windowIcon().pixmap(32, 32).toImage(), qtLogo);
}

TEST_F(MainWindowTest, AlwaysShowIncompleteIsACheckableItemKeptInTheSettings) {
    const std::string incomplete = write("b.xml", [] {
        std::string x = viewtest::ciiInvoice(2);
        const std::string info = "<ram:Information>SEPA-Überweisung</ram:Information>";
        return x.erase(x.find(info), info.size());
    }());
    // a new user: on, and a refused invoice opens without the box
    Ter_hau& m = start(QString::fromStdString(incomplete));
    QAction* item = m.findChild<QAction*>(QStringLiteral("immerAnzeigen"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isCheckable());
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(titles(), QStringList{"RE-2024-10387"});
    EXPECT_TRUE(desktop.messages.empty());
    item->trigger();
    EXPECT_FALSE(alwaysShowIncomplete());
    delete main_.data();

    // switched off, it stays off at the next start: the box comes up
    Ter_hau& again = start(QString::fromStdString(incomplete));
    item = again.findChild<QAction*>(QStringLiteral("immerAnzeigen"));
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(desktop.messages.size(), 1u);
    flushDeletes();
    EXPECT_EQ(titles(), QStringList{});
    item->trigger();
    EXPECT_TRUE(alwaysShowIncomplete());
    // switched elsewhere (the box's "Immer anzeigen"): the item shows it when
    // the menu opens
    setAlwaysShowIncomplete(false);
    auto* datei = again.findChild<QMenu*>(QStringLiteral("menuDatei"));
    ASSERT_NE(datei, nullptr);
    emit datei->aboutToShow();
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(alwaysShowIncomplete());
}

// "Tarvmek" where the desktop shows the application; window titles stay as
// set, as Qt appends only a display name of its own to them.
TEST(ProgramName, NamesTheApplicationWithoutChangingWindowTitles) {
    const QString saved = QCoreApplication::applicationName();
    setProgramName();
    EXPECT_EQ(QCoreApplication::applicationName(), "Tarvmek");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Tarvmek"); // the task bar
    QCoreApplication::setApplicationName(QStringLiteral("Probe"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Probe"); // no display name of its own
    QCoreApplication::setApplicationName(saved);
}

TEST_F(MainWindowTest, FirstViewWindowFromTheArgumentOrTheDialog) {
    const std::string file = invoice("a.xml");
    start(QString::fromStdString(file));
    EXPECT_EQ(desktop.dialogs, 0);
    ASSERT_EQ(titles().size(), 1);
    EXPECT_EQ(titles()[0], "RE-2024-10387");
    delete main_.data();

    desktop.chosenFile.clear();
    start(QString());
    EXPECT_EQ(desktop.dialogs, 1);
    EXPECT_EQ(titles(), QStringList{"XMLViewer"}); // cancelled: an empty window stays
}

TEST_F(MainWindowTest, RefusedFirstFileLeavesTheFrameEmpty) {
    const std::string bad = write("bad.xml", "<Rechnung/>");
    start(QString::fromStdString(bad));
    flushDeletes();
    EXPECT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.opened, QStringList{QString::fromStdString(bad)});
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_TRUE(main_->isVisible());
}

TEST_F(MainWindowTest, OeffnenAddsAWindowAskingForTheFile) {
    start(QString::fromStdString(invoice("a.xml")));
    desktop.chosenFile = QString::fromStdString(invoice("b.xml"));
    main_->menuBar()->actions()[0]->menu()->actions()[0]->trigger();
    EXPECT_EQ(desktop.dialogs, 1);
    EXPECT_EQ(titles().size(), 2);
    desktop.chosenFile.clear();
    main_->ffnen1Click();
    EXPECT_EQ(titles().size(), 3);
    EXPECT_EQ(titles().back(), "XMLViewer");
}

TEST_F(MainWindowTest, DroppedFilesOpenOneWindowEach) {
    start(QString::fromStdString(invoice("a.xml")));
    const std::string bad = write("bad.xml", "<Rechnung/>");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(invoice("b.xml"))),
                  QUrl::fromLocalFile(QString::fromStdString(invoice("c.xml"))),
                  QUrl::fromLocalFile(QString::fromStdString(bad)),
                  QUrl(QStringLiteral("https://example.org/x.xml"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(main_, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(main_, &drop);
    QCoreApplication::processEvents();
    flushDeletes();
    EXPECT_EQ(titles().size(), 3); // the refused one closed itself
    EXPECT_EQ(desktop.dialogs, 0);
    EXPECT_EQ(desktop.opened, QStringList{QString::fromStdString(bad)});
}

// A missing file, given on the command line or dropped: the message names
// the path and its details say what it is. (A folder opens its "Eingang".)
TEST_F(MainWindowTest, MissingFileSaysWhatItIs) {
    const struct {
        std::string path;
        const char* detail;
        bool dropped;
    } cases[] = {{(dir / "fehlt.xml").string(), "Die Datei gibt es nicht.", false},
                 {(dir / "fehlt.xml").string(), "Die Datei gibt es nicht.", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + (c.dropped ? " (gezogen)" : " (Argument)"));
        desktop.messages.clear();
        delete main_.data();
        const QString path = QString::fromStdString(c.path);
        if (c.dropped) {
            desktop.chosenFile.clear();
            start(QString()); // cancelled dialog: one empty window
            QMimeData mime;
            mime.setUrls({QUrl::fromLocalFile(path)});
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(main_, &enter);
            QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(main_, &drop);
            QCoreApplication::processEvents();
        } else {
            start(path);
        }
        flushDeletes();
        ASSERT_EQ(desktop.messages.size(), 1u);
        EXPECT_EQ(desktop.messages[0].text, QString::fromUtf8(ER_MSG_KEIN_FORMAT.data()) + path);
        EXPECT_EQ(desktop.messages[0].details, QString::fromUtf8(c.detail));
        EXPECT_EQ(titles(), c.dropped ? QStringList{"XMLViewer"} : QStringList{});
    }
}

// A folder on the command line, dropped or chosen by "Ordner öffnen …" opens
// its "Eingang" window (once: again, the open one comes to the front); Enter
// there opens the invoice in a view window; Ctrl+P prints the list.
TEST_F(MainWindowTest, AFolderOpensItsEingang) {
    const std::string folder = (dir / "Rechnungen").string();
    invoice("Rechnungen/a.xml", "R-IN");
    const QString path = QString::fromStdString(folder);
    auto inboxes = [this] {
        QList<InboxWindow*> out;
        for (QMdiSubWindow* w : main_->mdiArea()->subWindowList(QMdiArea::CreationOrder))
            if (auto* i = qobject_cast<InboxWindow*>(w->widget())) out << i;
        return out;
    };
    start(path);
    flushDeletes();
    EXPECT_TRUE(desktop.messages.empty());
    ASSERT_EQ(inboxes().size(), 1);
    EXPECT_EQ(titles(), QStringList{"Eingang – " + path});
    InboxWindow* inbox = inboxes()[0];
    ASSERT_TRUE(QTest::qWaitFor([inbox] { return inbox->complete(); }, 60000));

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(main_, &drop);
    QCoreApplication::processEvents();
    desktop.chosenFolder = path + "/";
    main_->chooseFolder();
    EXPECT_EQ(desktop.folderDialogs, 1);
    EXPECT_EQ(inboxes().size(), 1) << "the same folder again: the open window";

    // F5 reads the folder again at once, before the watch would
    invoice("Rechnungen/b.xml", "R-IN-2");
    main_->findChild<QAction*>("acNeuLaden")->trigger();
    EXPECT_TRUE(inbox->model()->contains(path + "/b.xml"));
    ASSERT_TRUE(QTest::qWaitFor([inbox] { return inbox->complete(); }, 60000));

    inbox->table()->setFocus();
    inbox->table()->setCurrentIndex(inbox->filter()->index(0, InboxModel::Nummer));
    QTest::keyClick(inbox->table(), Qt::Key_Return);
    flushDeletes();
    EXPECT_EQ(titles(), (QStringList{"Eingang – " + path, "R-IN"}));
}

TEST_F(MainWindowTest, ClosingTheMainWindowClosesEveryViewAndDeletesTheirFiles) {
    start(QString::fromStdString(invoice("a.xml", "")));
    desktop.chosenFile = QString::fromStdString(invoice("b.xml"));
    main_->ffnen1Click();
    main_->ffnen1Click();
    ASSERT_EQ(titles().size(), 3);
    EXPECT_THAT(tempFiles(), ::testing::SizeIs(12));
    std::vector<QPointer<QMdiSubWindow>> views;
    for (QMdiSubWindow* w : main_->mdiArea()->subWindowList()) views.emplace_back(w);
    EXPECT_TRUE(main_->close());
    for (const auto& v : views) EXPECT_TRUE(v.isNull());
    EXPECT_THAT(tempFiles(), ::testing::IsEmpty());
}

// A refused file leaves the window that was active active, also when it was
// not the first one.
TEST_F(MainWindowTest, RefusedFileLeavesTheActiveWindowAsItWas) {
    start(QString::fromStdString(invoice("a.xml", "R-1")));
    main_->openView(QString::fromStdString(invoice("b.xml", "R-2")));
    main_->openView(QString::fromStdString(invoice("c.xml", "R-3")));
    QMdiArea* area = main_->mdiArea();
    const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(windows.size(), 3);
    area->setActiveSubWindow(windows[1]);
    ASSERT_EQ(area->activeSubWindow(), windows[1]);

    const std::string bad = write("Report.pdf", "%PDF-1.4\n%%EOF\n");
    main_->openView(QString::fromStdString(bad));
    flushDeletes();
    EXPECT_EQ(titles(), (QStringList{"R-1", "R-2", "R-3"}));
    EXPECT_EQ(area->activeSubWindow(), windows[1]);
}
