// tarvolinmesko-cli: the invoice reader on the command line.
//   tarvolinmesko-cli fields FILE   prints what the read gives, as one JSON object
#include "cli/fieldsjson.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace {

int usage() {
    std::cerr << "Aufruf: tarvolinmesko-cli fields DATEI\n";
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
    } catch (const std::exception& e) {
        std::cerr << "Fehler: " << e.what() << "\n";
        return 2;
    }
    return usage();
}
