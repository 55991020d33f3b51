// tarvolinmesko-cli: the invoice reader on the command line.
//   tarvolinmesko-cli fields FILE   prints what the read gives, as one JSON object
//   tarvolinmesko-cli terms FILE    prints every business term of the invoice (JSON array)
//   tarvolinmesko-cli print [--all] FILE --pdf OUT.pdf [--template FILE]
//                                   writes the printout of the invoice (--all: every
//                                   business term, "Alle Angaben") as a PDF
#include "cli/fieldsjson.h"
#include "cli/print.h"
#include "cli/termsjson.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

int usage() {
    std::cerr << "Aufruf: tarvolinmesko-cli fields DATEI\n"
                 "        tarvolinmesko-cli terms DATEI\n"
                 "        tarvolinmesko-cli print [--all] DATEI --pdf AUSGABE.pdf [--template VORLAGE]\n";
    return 2;
}

// Only the tool's own messages go to stderr; Qt's notes and warnings (such
// as a missing runtime folder) would be noise in batch use.
void quietQt(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << msg.toStdString() << "\n";
}

int print(int argc, char** argv) {
    PrintOptions opt;
    if (!parsePrintArgs(std::vector<std::string>(argv + 2, argv + argc), opt)) return usage();
    // Font metrics and PDF output need a GUI application, but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietQt);
    QGuiApplication app(argc, argv);
    return printInvoice(opt, QCoreApplication::applicationDirPath().toStdString(), std::cerr);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string cmd = argv[1];
    try {
        if (cmd == "fields" && argc == 3) {
            bool ok = false;
            std::cout << fieldsJson(argv[2], ok)
                             .dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                      << "\n";
            return ok ? 0 : 1;
        }
        if (cmd == "terms" && argc == 3) {
            bool ok = false;
            std::string message;
            const auto list = termsOfFile(argv[2], ok, message);
            std::cout << list.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
            if (!ok) std::cerr << message << "\n";
            return ok ? 0 : 1;
        }
        if (cmd == "print") return print(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "Fehler: " << e.what() << "\n";
        return 2;
    }
    return usage();
}
