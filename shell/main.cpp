// Program entry: the application object and the main window.
#include "shell/er_hau.h"

#include <QApplication>
#include <QScreen>

int Tarvolinmesko(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Tarvmek"));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(16);
    QApplication::setFont(f);
    // The first argument names the invoice to open; further ones are ignored.
    Ter_hau main(QApplication::arguments().value(1));
    // Maximised; without a window manager that honours the state, the
    // window still covers the screen.
    if (const QScreen* screen = main.screen()) main.setGeometry(screen->availableGeometry());
    main.showMaximized();
    return app.exec();
}

int main(int argc, char** argv) {
    return Tarvolinmesko(argc, argv);
}
