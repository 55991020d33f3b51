// --help and --version of the program, answered without any display.
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct Result {
    int code = -1;
    QString out, err;
};

// Runs the program where no display could be opened: a window or an
// application object would end it with an error.
Result run(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TARVO_PROGRAM), args);
    Result r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

TEST(ProgramOptions, HelpAndVersionAnswerOnStandardOutput) {
    struct Case {
        QStringList args;
        QString starts;
    } cases[] = {
        {{"--help"}, "Aufruf: tarvolinmesko [DATEI|ORDNER...]\n"},
        {{"-h"}, "Aufruf: tarvolinmesko [DATEI|ORDNER...]\n"},
        {{"rechnung.xml", "--help"}, "Aufruf: tarvolinmesko [DATEI|ORDNER...]\n"},
        {{"--version"}, "tarvolinmesko " TARVO_VERSION "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Result r = run(c.args);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith(c.starts)) << r.out.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    }
    EXPECT_TRUE(run({"--help"}).out.contains("--version"));
    EXPECT_TRUE(run({"--help"}).out.contains("Ohne DATEI fragt das Programm nach einer Datei."));
}
