#include "inbox/export.h"

#include <string_view>

namespace inbox {

namespace {

using json = nlohmann::ordered_json;

enum class Kind { Text, Date, Amount, Count };

// The columns of the CSV, in order: heading and what it holds.
struct Column {
    const char* heading;
    Kind kind;
    std::string (*value)(const Row&);
};

const Column kColumns[] = {
    {"Prüfung", Kind::Text, [](const Row& r) { return std::string(stateName(r.state)); }},
    {"Fehler", Kind::Count,
     [](const Row& r) {
         return r.state == Row::State::Unreadable ? std::string() : std::to_string(r.errors);
     }},
    {"Warnungen", Kind::Count,
     [](const Row& r) {
         return r.state == Row::State::Unreadable ? std::string() : std::to_string(r.warnings);
     }},
    {"Format", Kind::Text, [](const Row& r) { return r.format; }},
    {"Rechnungsnummer", Kind::Text, [](const Row& r) { return r.number; }},
    {"Datum", Kind::Date, [](const Row& r) { return r.date; }},
    {"Fällig", Kind::Date, [](const Row& r) { return r.due; }},
    {"Verkäufer", Kind::Text, [](const Row& r) { return r.seller; }},
    {"Käufer", Kind::Text, [](const Row& r) { return r.buyer; }},
    {"Netto", Kind::Amount, [](const Row& r) { return r.net; }},
    {"Brutto", Kind::Amount, [](const Row& r) { return r.gross; }},
    {"Zahlbetrag", Kind::Amount, [](const Row& r) { return r.payable; }},
    {"Währung", Kind::Text, [](const Row& r) { return r.currency; }},
    {"Datei", Kind::Text, [](const Row& r) { return r.file; }},
    {"Meldung", Kind::Text, [](const Row& r) { return r.error.empty() ? r.note : r.error; }},
};

char separatorOf(Dialect d) {
    return d == Dialect::German ? ';' : ',';
}

} // namespace

const char* stateName(Row::State s) {
    switch (s) {
    case Row::State::Valid:
        return "gültig";
    case Row::State::Invalid:
        return "ungültig";
    case Row::State::Unchecked:
        return "nicht geprüft";
    case Row::State::Unreadable:
        break;
    }
    return "nicht lesbar";
}

std::string csvField(const std::string& text, char separator) {
    const bool quote = text.find_first_of(std::string{separator, '"', '\n', '\r'}) != std::string::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string csvHeader(Dialect d) {
    std::string out = d == Dialect::German ? "\xEF\xBB\xBF" : "";
    bool first = true;
    for (const Column& c : kColumns) {
        if (!first) out += separatorOf(d);
        first = false;
        out += csvField(c.heading, separatorOf(d));
    }
    return out + "\r\n";
}

std::string csvLine(const Row& row, Dialect d) {
    std::string out;
    bool first = true;
    for (const Column& c : kColumns) {
        if (!first) out += separatorOf(d);
        first = false;
        std::string v = c.value(row);
        if (d == Dialect::German && c.kind == Kind::Amount) v = germanAmount(v, false);
        if (d == Dialect::German && c.kind == Kind::Date) v = germanDate(v);
        // A spreadsheet would take a text beginning like a formula as one: an
        // invoice's text is never to be evaluated, so it is marked as text.
        if (d == Dialect::German && c.kind == Kind::Text && !v.empty() &&
            std::string_view("=+-@\t\r").find(v.front()) != std::string_view::npos)
            v = "'" + v;
        out += csvField(v, separatorOf(d));
    }
    return out + "\r\n";
}

json rowJson(const Row& row) {
    json o = json::object();
    o["file"] = row.file;
    o["valid"] = row.valid;
    if (row.state == Row::State::Unreadable) {
        o["error"] = row.error;
        return o;
    }
    auto text = [](const std::string& s) { return s.empty() ? json(nullptr) : json(s); };
    o["format"] = row.format;
    o["number"] = text(row.number);
    o["date"] = text(row.date);
    o["due"] = text(row.due);
    o["seller"] = text(row.seller);
    o["buyer"] = text(row.buyer);
    o["net"] = text(row.net);
    o["gross"] = text(row.gross);
    o["payable"] = text(row.payable);
    o["currency"] = text(row.currency);
    o["errors"] = row.errors;
    o["warnings"] = row.warnings;
    if (!row.note.empty()) o["note"] = row.note;
    return o;
}

} // namespace inbox
