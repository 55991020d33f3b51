// What needs no PDF library: recognising a PDF by its head, and the German
// messages of a search's outcome.
#include "pdfinput/pdfinvoice.h"

#include <filesystem>
#include <fstream>

namespace pdfinput {

bool looksLikePdf(std::string_view head) {
    return head.substr(0, kHeadBytes).find("%PDF-") != std::string_view::npos;
}

bool isPdfFile(const std::string& path) {
    // Only a regular file is looked into: a pipe or a device would block.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    char buf[kHeadBytes];
    in.read(buf, sizeof buf);
    return looksLikePdf(std::string_view(buf, size_t(in.gcount())));
}

std::string Result::message() const {
    switch (outcome) {
    case Outcome::NoInvoice:
        return "Die PDF-Datei enthält keine E-Rechnung.";
    case Outcome::Encrypted:
        return "Die PDF-Datei ist verschlüsselt.";
    case Outcome::Damaged:
        return "Die PDF-Datei ist beschädigt.";
    case Outcome::TooLarge:
        return "Eine Anlage der PDF-Datei ist zu groß.";
    case Outcome::Unavailable:
        return "PDF-Dateien können nicht gelesen werden: die PDF-Unterstützung fehlt.";
    case Outcome::Found:
        break;
    }
    return {};
}

std::string Result::details() const {
    if (outcome != Outcome::NoInvoice) return reason;
    if (names.empty()) return "keine Anlagen";
    std::string s = "Anlagen: ";
    for (size_t i = 0; i < names.size(); ++i) s += (i ? ", „" : "„") + names[i] + "“";
    return s;
}

} // namespace pdfinput
