#include "terms/skonto.h"

#include "terms/termformat.h"

#include <algorithm>
#include <cctype>

namespace terms {

namespace {

bool digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Digits, a point, two digits; a minus first when `minus`.
bool twoPlaces(std::string_view s, bool minus) {
    if (minus && !s.empty() && s[0] == '-') s.remove_prefix(1);
    const size_t dot = s.find('.');
    return dot != std::string_view::npos && digits(s.substr(0, dot)) && s.size() - dot == 3 &&
           digits(s.substr(dot + 1));
}

std::string_view trim(std::string_view s) {
    const char* ws = " \t\r\n";
    const size_t a = s.find_first_not_of(ws);
    if (a == std::string_view::npos) return {};
    return s.substr(a, s.find_last_not_of(ws) - a + 1);
}

} // namespace

std::optional<Skonto> parseSkonto(std::string_view line) {
    std::string_view s = trim(line);
    if (!s.starts_with("#SKONTO#TAGE=") || !s.ends_with('#') || s.size() < 14) return std::nullopt;
    s = s.substr(13, s.size() - 14);
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t h = s.find('#', start);
        parts.push_back(s.substr(start, h == std::string_view::npos ? std::string_view::npos : h - start));
        if (h == std::string_view::npos) break;
        start = h + 1;
    }
    if (parts.size() < 2 || parts.size() > 3 || !digits(parts[0])) return std::nullopt;
    if (!parts[1].starts_with("PROZENT=") || !twoPlaces(parts[1].substr(8), false)) return std::nullopt;
    Skonto out{std::string(parts[0]), std::string(parts[1].substr(8)), {}};
    if (parts.size() == 3) {
        if (!parts[2].starts_with("BASISBETRAG=") || !twoPlaces(parts[2].substr(12), true))
            return std::nullopt;
        out.base = std::string(parts[2].substr(12));
    }
    return out;
}

std::vector<Skonto> skontoLines(std::string_view text) {
    std::vector<Skonto> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) nl = text.size();
        if (auto s = parseSkonto(text.substr(start, nl - start))) out.push_back(std::move(*s));
        start = nl + 1;
    }
    return out;
}

std::string describeSkonto(const Skonto& s, std::string_view currency) {
    std::string days = s.days;
    while (days.size() > 1 && days[0] == '0') days.erase(0, 1);
    std::string out = germanDecimal(s.percent, 2, false) + " % bei Zahlung innerhalb von " + days +
                      (days == "1" ? " Tag" : " Tagen");
    if (!s.base.empty()) {
        out += ", Basisbetrag " + germanDecimal(s.base, 2, false);
        if (!currency.empty()) out += " " + std::string(currency);
    }
    return out;
}

} // namespace terms
