// One program per user: a second start hands its files to the running main
// window and ends.
#include "viewer/viewfixture.h"

#include "shell/er_hau.h"
#include "shell/singleinstance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <chrono>

using viewtest::ViewTest;

namespace {

class InstanceTest : public ViewTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        runtime = QString::fromStdString((dir / "run").string());
        QDir().mkpath(runtime);
        hadRuntime_ = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        oldRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    }
    void TearDown() override {
        delete main_.data();
        if (hadRuntime_)
            qputenv("XDG_RUNTIME_DIR", oldRuntime_);
        else
            qunsetenv("XDG_RUNTIME_DIR");
        ViewTest::TearDown();
    }

    // The running program: a main window with the first invoice, listening.
    void startRunning(InstanceServer& server) {
        main_ = new Ter_hau(QString::fromStdString(invoice("a.xml", "R-A")));
        QObject::connect(&server, &InstanceServer::filesReceived, main_.data(), &Ter_hau::openFiles);
        main_->show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(server.listen());
    }

    // Starts the program again in the test's folder, serving this process's
    // events meanwhile; its exit code (-1 when it did not end by itself).
    int secondStart(const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(QString::fromStdString(dir.string()));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TARVO_PROGRAM), args);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (p.state() != QProcess::NotRunning && std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents();
            p.waitForFinished(10);
        }
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        QCoreApplication::processEvents(); // the queued openings
        flushDeletes();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QStringList titles() const {
        QStringList out;
        for (QMdiSubWindow* w : main_->mdiArea()->subWindowList(QMdiArea::CreationOrder))
            out << w->windowTitle();
        return out;
    }
    std::string invoice(const std::string& name, const std::string& number) {
        return write(name, viewtest::ciiInvoice(1, number));
    }

    QString runtime;
    QPointer<Ter_hau> main_;

  private:
    bool hadRuntime_ = false;
    QByteArray oldRuntime_;
};

} // namespace

TEST_F(InstanceTest, SecondStartOpensItsFilesInTheRunningWindowAndEnds) {
    InstanceServer server;
    startRunning(server);
    invoice("b.xml", "R-B");
    invoice("sub/c.xml", "R-C");
    const std::string bad = write("bad.xml", "<Rechnung/>");
    main_->showMinimized();
    QSignalSpy received(&server, &InstanceServer::filesReceived);

    EXPECT_EQ(secondStart({"b.xml", "sub/c.xml", "bad.xml"}), 0);
    // By their full names, in their order, one view window each.
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(
        received[0][0].toStringList(),
        QStringList({QString::fromStdString((dir / "b.xml").string()),
                     QString::fromStdString((dir / "sub/c.xml").string()), QString::fromStdString(bad)}));
    EXPECT_EQ(titles(), QStringList({"R-A", "R-B", "R-C"}));
    EXPECT_EQ(desktop.messages.size(), 1u); // the refused one
    EXPECT_FALSE(main_->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(main_->isVisible());
}

TEST_F(InstanceTest, SecondStartWithoutFilesHasTheRunningWindowAsk) {
    InstanceServer server;
    startRunning(server);
    desktop.chosenFile = QString::fromStdString(invoice("b.xml", "R-B"));
    EXPECT_EQ(secondStart({}), 0);
    EXPECT_EQ(desktop.dialogs, 1);
    EXPECT_EQ(titles(), QStringList({"R-A", "R-B"}));
}

TEST_F(InstanceTest, OnlyOneListensAndALeftOverSocketIsReplaced) {
    const QString path = instance::socketPath();
    EXPECT_TRUE(path.startsWith(runtime + "/"));
    EXPECT_FALSE(instance::handOver({"x.xml"}, path)); // nobody there

    // A socket file left by a program that ended without removing it.
    QFile(path).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::exists(path));
    {
        InstanceServer first;
        EXPECT_TRUE(first.listen(path));
        InstanceServer second;
        EXPECT_FALSE(second.listen(path));
    }
    EXPECT_FALSE(instance::handOver({"x.xml"}, path));
}
