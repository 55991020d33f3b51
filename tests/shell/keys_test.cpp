// Keyboard of the main window: Ctrl+O, Ctrl+W, Ctrl+P, Ctrl+Tab, Ctrl+Q.
#include "viewer/viewfixture.h"

#include "report/previewwindow.h"
#include "shell/er_hau.h"
#include "viewer/xmlviewer.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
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
