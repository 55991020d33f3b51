// Program entry: the application object and the main window.
#include "shell/er_hau.h"
#include "shell/german.h"
#include "shell/singleinstance.h"
#include "tempdir/tempdir.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QScreen>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalFd[2] = {-1, -1};

void onTerminate(int) {
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(g_signalFd[0], &c, 1);
}

// A session that ends (logout, shutdown) sends SIGTERM or SIGHUP: the main
// window is then closed as by the user, so every view window deletes its
// temporary files before the program ends.
void closeOnTerminate(Ter_hau& window) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalFd) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalFd[1], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char c;
        [[maybe_unused]] ssize_t n = ::read(g_signalFd[1], &c, 1);
        window.close();
    });
    struct sigaction sa = {};
    sa.sa_handler = onTerminate;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

const char* const USAGE = "Aufruf: tarvolinmesko [DATEI|ORDNER...]\n"
                          "Zeigt elektronische Rechnungen (UBL oder CII), jede in einem eigenen Fenster des\n"
                          "E-Rechnung Viewers; ein Ordner zeigt alle Rechnungen darin im Fenster „Eingang“.\n"
                          "Ohne DATEI fragt das Programm nach einer Datei. Läuft das Programm schon, öffnet\n"
                          "es die Dateien dort.\n"
                          "\n"
                          "  --help     diese Hilfe zeigen\n"
                          "  --version  die Version zeigen\n";

// --help and --version, answered before any window or display is needed;
// -1 when neither is given.
int infoOption(int argc, char** argv) {
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "--version")) {
            std::puts("tarvolinmesko " TARVO_VERSION);
            return 0;
        }
    }
    return -1;
}

// The invoices named on the command line, as absolute paths (a running
// program has another working folder).
QStringList fileArguments() {
    QStringList files;
    for (const QString& a : QApplication::arguments().mid(1))
        if (a != QLatin1String("--")) files << QDir::current().absoluteFilePath(a);
    return files;
}

} // namespace

int Tarvolinmesko(int argc, char** argv) {
    if (const int rc = infoOption(argc, argv); rc >= 0) return rc;
    QApplication app(argc, argv);
    setProgramName();
    QApplication::setApplicationVersion(QStringLiteral(TARVO_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tarvolinmesko.Tarvolinmesko"));
    QApplication::setWindowIcon(programIcon());
    const QStringList files = fileArguments();
    // Already running for this user and display: the files open there.
    if (instance::handOver(files)) return 0;
    InstanceServer server;
    if (!server.listen() && instance::handOver(files)) return 0;

    installGermanTranslations(app);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(16);
    QApplication::setFont(f);
    // Choosing the temporary folder removes what programs that ended without
    // cleaning up left there; a missing folder is reported when a view needs it.
    try {
        tempdir::folder();
    } catch (const std::exception&) {}
    // Every argument names an invoice to open, one view window each.
    Ter_hau main(files);
    QObject::connect(&server, &InstanceServer::filesReceived, &main, &Ter_hau::openFiles);
    closeOnTerminate(main);
    // Maximised; without a window manager that honours the state, the
    // window still covers the screen.
    if (const QScreen* screen = main.screen()) main.setGeometry(screen->availableGeometry());
    main.showMaximized();
    return app.exec();
}

int main(int argc, char** argv) {
    return Tarvolinmesko(argc, argv);
}
