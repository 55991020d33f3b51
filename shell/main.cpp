// Program entry: the application object and the main window.
#include "shell/er_hau.h"
#include "shell/german.h"
#include "tempdir/tempdir.h"

#include <QApplication>
#include <QScreen>
#include <QSocketNotifier>

#include <csignal>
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

} // namespace

int Tarvolinmesko(int argc, char** argv) {
    QApplication app(argc, argv);
    setProgramName();
    installGermanTranslations(app);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(16);
    QApplication::setFont(f);
    // Choosing the temporary folder removes what programs that ended without
    // cleaning up left there; a missing folder is reported when a view needs it.
    try {
        tempdir::folder();
    } catch (const std::exception&) {}
    // The first argument names the invoice to open; further ones are ignored.
    Ter_hau main(QApplication::arguments().value(1));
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
