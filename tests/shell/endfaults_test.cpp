// Ending the program after failures of the temporary files: every view
// closes, nothing more is said, no file stays.
#include "faults.h"
#include "viewer/viewfixture.h"

#include "shell/er_hau.h"
#include "viewer/xmlviewer.h"

#include <QMdiArea>
#include <QPointer>
#include <gmock/gmock.h>

using testutil::InjectFaults;
using viewtest::ViewTest;
using Op = fileio::Op;

TEST_F(ViewTest, ClosingTheProgramAfterFileFailuresEndsCleanly) {
    QPointer<Ter_hau> main = new Ter_hau(QString());
    main->show();
    QCoreApplication::processEvents();
    const QString a = QString::fromStdString(write("a.xml", viewtest::ciiInvoice(2000, "A-1")));
    const QString b = QString::fromStdString(write("b.xml", viewtest::ciiInvoice(3, "B-1")));
    {
        // the disk fills up while the first invoice's lines are written
        InjectFaults full({{Op::Write, "ertemp/P*.dbf", ENOSPC, 1}});
        EXPECT_NE(main->openView(a), nullptr);
    }
    EXPECT_NE(main->openView(b), nullptr);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_THAT(tempFiles(), ::testing::SizeIs(8));
    {
        InjectFaults broken({{Op::Close, "ertemp/", EIO}});
        EXPECT_TRUE(main->close());
    }
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(desktop.messages.size(), 1u);
    EXPECT_THAT(tempFiles(), ::testing::IsEmpty());
    EXPECT_FALSE(
        std::filesystem::exists(dir / "ertemp" / (".tarvolinmesko-" + std::to_string(getpid()) + ".lock")));
    delete main.data();
}
