// tarvolinmesko-cli: the invoice reader on the command line.
//   tarvolinmesko-cli fields FILE   prints what the read gives, as one JSON object
//   tarvolinmesko-cli terms FILE    prints every business term of the invoice (JSON array)
//   tarvolinmesko-cli print [--all] FILE --pdf OUT.pdf [--template FILE]
//                                   writes the printout of the invoice (--all: every
//                                   business term, "Alle Angaben") as a PDF
// The tool itself loads no GUI library, so that it starts quickly; `print`,
// the only command that paints, runs in the program tarvolinmesko-print
// beside it.
#include "cli/fieldsjson.h"
#include "cli/termsjson.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

int usage() {
    std::cerr << "Aufruf: tarvolinmesko-cli fields DATEI\n"
                 "        tarvolinmesko-cli terms DATEI\n"
                 "        tarvolinmesko-cli print [--all] DATEI --pdf AUSGABE.pdf [--template VORLAGE]\n";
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
