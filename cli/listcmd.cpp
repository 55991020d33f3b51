#include "cli/listcmd.h"

#include "cli/args.h"
#include "inbox/export.h"
#include "inbox/inorder.h"

#include <optional>
#include <ostream>

int runList(std::vector<std::string> args, std::ostream& out) {
    std::optional<inbox::Dialect> csv;
    if (takeFlag(args, "--csv")) csv = inbox::Dialect::German;
    if (takeFlag(args, "--csv=rfc4180")) {
        if (csv) return 2;
        csv = inbox::Dialect::Rfc4180;
    }
    const bool recursive = takeFlag(args, "--recursive");
    if (args.empty()) return 2;
    for (const std::string& a : args)
        if (a.empty() || a.starts_with("--")) return 2;

    FileWalk walk(std::move(args), recursive);
    if (csv) out << inbox::csvHeader(*csv);
    bool allValid = true;
    inbox::readInOrder(walk, [&](inbox::Row&& row) {
        allValid = allValid && row.valid;
        if (csv)
            out << inbox::csvLine(row, *csv);
        else
            out << inbox::rowJson(row).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                << "\n";
        out.flush();
    });
    return allValid ? 0 : 1;
}
