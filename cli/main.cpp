// tarvolinmesko-cli: the invoice reader on the command line.
//   tarvolinmesko-cli fields [--lenient] FILE
//                                   prints what the read gives, as one JSON object
//   tarvolinmesko-cli print [--lenient] [--all] FILE --pdf OUT.pdf [--template FILE]
//                                   writes the printout of the invoice (--all: every
//                                   business term, "Alle Angaben") as a PDF
//   tarvolinmesko-cli print --report FILE --pdf OUT.pdf
//                                   checks the invoice, writes the check report as a PDF
//   tarvolinmesko-cli terms [--lenient] FILE
//                                   prints every business term of the invoice (JSON array)
//   tarvolinmesko-cli validate [--json] FILE|FOLDER...
//                                   checks invoices against the rules of EN 16931
//                                   (and XRechnung 3.0); folders recursively
//   tarvolinmesko-cli list [--csv[=rfc4180]] [--recursive] FOLDER...
//                                   one row per invoice file (JSON lines or CSV)
//   tarvolinmesko-cli --help | --version
// --lenient reads an invoice that the strict reading refuses as far as it goes.
// The tool itself loads no GUI library, so that it starts quickly; `print`,
// the only command that paints, runs in the program tarvolinmesko-print
// beside it.
#include "cli/args.h"
#include "cli/fieldsjson.h"
#include "cli/listcmd.h"
#include "cli/termsjson.h"
#include "cli/validatecmd.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// The commands as the usage text lists them: how to call, what it does.
struct Usage {
    const char* call;
    const char* what;
};
const Usage kUsage[] = {
    {"fields [--lenient] DATEI", "gibt die gelesenen Angaben der Rechnung als JSON aus"},
    {"terms [--lenient] DATEI", "gibt alle Angaben der Rechnung (Geschäftsbegriffe) als JSON aus"},
    {"validate [--json] DATEI|ORDNER...",
     "prüft Rechnungen nach den Regeln der EN 16931, Ordner mit allen XML- und PDF-Dateien darin, danach "
     "eine Zusammenfassung (mit --json: ein JSON-Objekt je Datei und Zeile, zuletzt {\"summary\": …})"},
    {"list [--csv[=rfc4180]] [--recursive] ORDNER...",
     "eine Zeile je Rechnungsdatei der Ordner (Prüfung, Format, Nummer, Datum, Fälligkeit, Verkäufer, "
     "Käufer, "
     "Beträge) als JSON-Zeilen; mit --csv als CSV für eine deutsche Tabellenkalkulation, mit --csv=rfc4180 "
     "nach RFC 4180; mit --recursive auch die Unterordner"},
    {"print [--lenient] [--all] DATEI --pdf AUSGABE.pdf [--template VORLAGE]",
     "schreibt den Ausdruck der Rechnung (mit --all: \"Alle Angaben\") als PDF"},
    {"print --report DATEI --pdf AUSGABE.pdf", "prüft die Rechnung und schreibt den Prüfbericht als PDF"},
    {"--help", "zeigt diese Hilfe"},
    {"--version", "zeigt die Version"},
};

void printUsage(std::ostream& out) {
    out << "Aufruf: tarvolinmesko-cli BEFEHL ...\n";
    for (const Usage& u : kUsage) out << "  tarvolinmesko-cli " << u.call << "\n      " << u.what << "\n";
    out << "Rückgabewert: 0 gelungen, 1 Rechnung abgelehnt, ungültig oder nicht lesbar, 2 Aufruffehler oder "
           "Fehler beim Schreiben\n";
}

int usage() {
    printUsage(std::cerr);
    return 2;
}

// Levenshtein distance of two short words.
size_t distance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diag = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diag = up;
        }
    }
    return row[b.size()];
}

// A command that does not exist: said so, with the usage line of the command
// whose name is nearest.
int unknownCommand(const std::string& cmd) {
    const Usage* best = &kUsage[0];
    size_t bestDistance = SIZE_MAX;
    for (const Usage& u : kUsage) {
        const std::string_view call(u.call);
        const size_t d = distance(cmd.substr(0, 64), call.substr(0, call.find(' ')));
        if (d < bestDistance) {
            bestDistance = d;
            best = &u;
        }
    }
    std::cerr << "Unbekannter Befehl „" << cmd << "“\nAufruf: tarvolinmesko-cli " << best->call << "\n";
    return 2;
}

// Replaces this process with the printing program (same arguments after
// "print"); returns only when that program cannot be started.
int print(int argc, char** argv) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string helper = (self.parent_path() / "tarvolinmesko-print").string();
    std::vector<char*> args{const_cast<char*>(helper.c_str())};
    for (int i = 2; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    std::cout.flush();
    ::execv(helper.c_str(), args.data());
    std::cerr << "Fehler: Das Druckprogramm " << helper
              << " lässt sich nicht starten: " << std::strerror(errno) << "\n";
    return 2;
}

} // namespace

namespace {

// Ends the process once its output is out, without freeing what it holds
// piece by piece (the threads' parsers, the schemas, the tables): the
// system takes the memory back at once, which a folder's check notices.
// A sanitizer's build ends normally, so that its leak check runs.
void quickExit(int rc) {
#if !defined(__SANITIZE_ADDRESS__)
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(rc);
#else
    (void)rc;
#endif
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string cmd = argv[1];
    if (argc == 2 && (cmd == "--help" || cmd == "-h")) {
        printUsage(std::cout);
        return 0;
    }
    if (argc == 2 && cmd == "--version") {
        std::cout << "tarvolinmesko-cli " TARVO_VERSION "\n";
        return 0;
    }
    try {
        std::vector<std::string> args(argv + 2, argv + argc);
        if (cmd == "fields") {
            ReadOptions read;
            read.lenient = takeFlag(args, "--lenient");
            if (args.size() != 1 || args[0].empty() || args[0].starts_with("--")) return usage();
            bool ok = false;
            writeJson(std::cout, fieldsJson(args[0], ok, read));
            return ok ? 0 : 1;
        }
        if (cmd == "terms") {
            ReadOptions read;
            read.lenient = takeFlag(args, "--lenient");
            if (args.size() != 1 || args[0].empty() || args[0].starts_with("--")) return usage();
            bool ok = false;
            std::string message;
            const terms::TermList list = termListOfFile(args[0], ok, message, read);
            writeTermsJson(std::cout, list);
            if (!ok) std::cerr << message << "\n";
            return ok ? 0 : 1;
        }
        if (cmd == "validate") {
            const int rc = runValidate(args, std::cout, std::cerr, ::isatty(STDERR_FILENO) != 0);
            if (rc == 2) return usage();
            quickExit(rc);
            return rc;
        }
        if (cmd == "list") {
            const int rc = runList(args, std::cout);
            if (rc == 2) return usage();
            return rc;
        }
        if (cmd == "print") return print(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "Fehler: " << e.what() << "\n";
        return 2;
    }
    if (cmd == "--help" || cmd == "-h" || cmd == "--version") return usage(); // with arguments after it
    return unknownCommand(cmd);
}
