// tarvolinmesko-print FILE --pdf OUT.pdf [--template FILE]: the printout of an
// invoice as a PDF. Started by "tarvolinmesko-cli print"; it is a program of
// its own because only printing needs the GUI libraries (font metrics, PDF).
#include "cli/print.h"

#include <QGuiApplication>

#include <iostream>
#include <string>
#include <vector>

namespace {

// Only the tool's own messages go to stderr; Qt's notes and warnings (such
// as a missing runtime folder) would be noise in batch use.
void quietQt(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << msg.toStdString() << "\n";
}

} // namespace

int main(int argc, char** argv) {
    PrintOptions opt;
    if (!parsePrintArgs(std::vector<std::string>(argv + 1, argv + argc), opt)) {
        std::cerr << "Aufruf: tarvolinmesko-cli print [--lenient] [--all] DATEI --pdf AUSGABE.pdf "
                     "[--template VORLAGE]\n"
                     "       tarvolinmesko-cli print --report DATEI --pdf AUSGABE.pdf\n";
        return 2;
    }
    try {
        // Font metrics and PDF output need a GUI application, but no screen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(quietQt);
        int qargc = 1;
        QGuiApplication app(qargc, argv);
        return printInvoice(opt, QCoreApplication::applicationDirPath().toStdString(), std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "Fehler: " << e.what() << "\n";
        return 2;
    }
}
