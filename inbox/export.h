// The rows of a folder written out: CSV in two dialects and JSON lines.
#pragma once

#include "inbox/row.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace inbox {

enum class Dialect {
    German,  // for a German spreadsheet: UTF-8 with BOM, ";", 1234,56 and dd.MM.yyyy
    Rfc4180, // for other programs: ",", 1234.56 and YYYY-MM-DD
};

// "gültig", "ungültig", "nicht geprüft", "nicht lesbar"
const char* stateName(Row::State s);

// The CSV's start: the byte-order mark of the German dialect and the header line.
std::string csvHeader(Dialect d);
// One row as a CSV line (ended by CR LF, as RFC 4180 says for both dialects).
std::string csvLine(const Row& row, Dialect d);
// A field quoted when it holds the separator, a quote, a line break or
// leading or trailing blanks; quotes doubled.
std::string csvField(const std::string& text, char separator);

// One line of `list`: {"file", "valid", "format", "number", "date", "due",
// "seller", "buyer", "net", "gross", "payable", "currency", "errors",
// "warnings"} (a value the file lacks is null); an unreadable file gives
// {"file", "valid": false, "error"}; an unchecked one has "note".
nlohmann::ordered_json rowJson(const Row& row);

} // namespace inbox
