// Closing the main window (the user, or the session ending) while a view
// window is still opening and waits in its message box.
#include "viewer/viewfixture.h"

#include "shell/er_hau.h"

#include <QMdiArea>
#include <QPointer>

using viewtest::ViewTest;

TEST_F(ViewTest, MainWindowClosedDuringAMessageBoxClosesOnceTheOpeningHasReturned) {
    const QString bad = QString::fromStdString(write("bad.xml", "<Rechnung/>"));
    const QString good = QString::fromStdString(write("gut.xml", viewtest::ciiInvoice(1, "R-1")));
    QPointer<Ter_hau> main = new Ter_hau(QStringList{good, bad, good});
    bool stillOpen = false;
    desktop.duringMessage = [&] {
        main->close();
        stillOpen = main->isVisible();
    };
    main->show();
    QCoreApplication::processEvents();
    flushDeletes();
    EXPECT_TRUE(stillOpen);                 // not under the opening view window
    EXPECT_EQ(desktop.messages.size(), 1u); // the third file is not opened any more
    EXPECT_EQ(desktop.opened, QStringList{bad});
    ASSERT_TRUE(main);
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(tempFiles().empty());
    delete main.data();
}
