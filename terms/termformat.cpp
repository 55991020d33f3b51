#include "terms/termformat.h"

#include "terms/codelists.h"

#include <algorithm>
#include <cctype>

namespace terms {

namespace {

std::string_view trim(std::string_view s) {
    const char* ws = " \t\r\n";
    const size_t a = s.find_first_not_of(ws);
    if (a == std::string_view::npos) return {};
    return s.substr(a, s.find_last_not_of(ws) - a + 1);
}

bool allDigits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool validDay(int y, int m, int d) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || m < 1 || m > 12 || d < 1) return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

std::string currencySign(std::string_view cur) {
    if (cur == "EUR") return "€";
    return std::string(cur);
}

} // namespace

std::string germanDecimal(std::string_view text, int minDecimals, bool trimZeros) {
    std::string_view t = trim(text);
    std::string sign;
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
        if (t[0] == '-') sign = "-";
        t.remove_prefix(1);
    }
    const size_t dot = t.find('.');
    std::string_view ip = t.substr(0, dot);
    std::string_view fp = dot == std::string_view::npos ? std::string_view() : t.substr(dot + 1);
    if ((ip.empty() && fp.empty()) || !allDigits(ip) || !allDigits(fp)) return {};
    // Views only: each step below touches every digit at most once.
    const auto notZero = [](char c) { return c != '0'; };
    // zeros at the end say nothing; beyond the second decimal they are never shown
    const size_t kept = size_t(std::find_if(fp.rbegin(), fp.rend(), notZero).base() - fp.begin());
    fp = fp.substr(0, trimZeros ? kept : std::max(kept, std::min<size_t>(fp.size(), 2)));
    const size_t lead = size_t(std::find_if(ip.begin(), ip.end(), notZero) - ip.begin());
    const std::string_view digits = lead == ip.size() ? std::string_view("0") : ip.substr(lead);
    const size_t fracSize = std::max(fp.size(), static_cast<size_t>(std::max(minDecimals, 0)));
    const bool zero = digits == "0" && std::none_of(fp.begin(), fp.end(), notZero);
    std::string out;
    out.reserve(1 + digits.size() + digits.size() / 3 + 1 + fracSize);
    if (!zero) out += sign;
    // groups of three from the right, the first one shorter
    size_t group = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    for (size_t i = 0; i < digits.size(); i += group, group = 3) {
        if (i > 0) out += '.';
        out.append(digits.data() + i, group);
    }
    if (fracSize > 0) {
        out += ',';
        out += fp;
        out.append(fracSize - fp.size(), '0');
    }
    return out;
}

std::string isoDate(std::string_view text, std::string_view format) {
    std::string_view t = trim(text);
    int y = 0, m = 0, d = 0;
    if (t.size() == 10 && t[4] == '-' && t[7] == '-' && allDigits(t.substr(0, 4)) &&
        allDigits(t.substr(5, 2)) && allDigits(t.substr(8, 2)) && (format.empty() || format == "102")) {
        y = std::stoi(std::string(t.substr(0, 4)));
        m = std::stoi(std::string(t.substr(5, 2)));
        d = std::stoi(std::string(t.substr(8, 2)));
    } else if (t.size() == 8 && allDigits(t) && (format.empty() || format == "102")) {
        y = std::stoi(std::string(t.substr(0, 4)));
        m = std::stoi(std::string(t.substr(4, 2)));
        d = std::stoi(std::string(t.substr(6, 2)));
    } else {
        return {};
    }
    if (!validDay(y, m, d)) return {};
    return std::string(t.size() == 10 ? t
                                      : std::string(t.substr(0, 4)) + "-" + std::string(t.substr(4, 2)) +
                                            "-" + std::string(t.substr(6, 2)));
}

std::string germanDate(std::string_view iso) {
    if (iso.size() != 10) return std::string(iso);
    return std::string(iso.substr(8, 2)) + "." + std::string(iso.substr(5, 2)) + "." +
           std::string(iso.substr(0, 4));
}

std::string codeWithName(CodeList list, std::string_view code) {
    const std::string_view c = trim(code);
    const std::string name = codeName(list, c);
    if (name.empty()) return std::string(c);
    return name + " (" + std::string(c) + ")";
}

void normalise(TermEntry& e) {
    if (!e.def || e.def->kind != Kind::Date) return;
    // CII writes dates as 20240301 with a format code; the value is given as 2024-03-01
    const std::string iso = isoDate(trim(e.value), e.format());
    if (iso.empty()) return;
    e.value = iso;
    e.setAttr(Attr::IsoDate, {});
}

std::string displayOf(const TermEntry& e, std::string_view currency) {
    if (!e.def) return {};
    const TermDef& d = *e.def;
    const std::string_view v = trim(e.value);
    switch (d.kind) {
    case Kind::Group:
        return d.name;
    case Kind::Text:
        return std::string(v);
    case Kind::Date:
        return e.has(Attr::IsoDate) ? germanDate(e.value) : std::string(v);
    case Kind::Amount: {
        const std::string n = germanDecimal(v, 2, false);
        const std::string_view cur = trim(e.has(Attr::Currency) ? e.currency() : currency);
        std::string out = n.empty() ? std::string(v) : n;
        if (!cur.empty()) out += " " + currencySign(cur);
        return out;
    }
    case Kind::Quantity: {
        const std::string n = germanDecimal(v, 0, true);
        std::string out = n.empty() ? std::string(v) : n;
        if (e.has(Attr::Unit)) {
            const std::string name = codeName(CodeList::Unit, trim(e.unit()));
            out += " " + (name.empty() ? std::string(trim(e.unit())) : name);
        }
        return out;
    }
    case Kind::Percent: {
        const std::string n = germanDecimal(v, 0, true);
        return (n.empty() ? std::string(v) : n) + " %";
    }
    case Kind::Code:
        return codeWithName(d.codes, v);
    case Kind::Identifier: {
        std::string out(v);
        const std::string_view s = trim(e.scheme());
        if (!s.empty()) {
            const TermDef* schemeDef = nullptr;
            for (const TermDef* a : attributesOf(d.id))
                if (a->role == Role::Scheme) schemeDef = a;
            const CodeList list =
                schemeDef && schemeDef->codes != CodeList::None ? schemeDef->codes : CodeList::Scheme;
            const std::string name = codeName(list, s);
            out += " (" + (name.empty() ? "Schema " + std::string(s) : name) + ")";
        }
        return out;
    }
    case Kind::Binary: {
        size_t chars = 0, pad = 0;
        for (char c : v) {
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/') ++chars;
            if (c == '=') ++pad;
        }
        size_t bytes = (chars + pad) / 4 * 3;
        bytes -= std::min(bytes, std::min<size_t>(pad, 2));
        std::string what =
            trim(e.fileName()).empty() ? std::string("Anlage") : std::string(trim(e.fileName()));
        std::string info;
        if (!trim(e.mime()).empty()) info = std::string(trim(e.mime())) + ", ";
        info += germanDecimal(std::to_string(bytes), 0, true) + " Bytes";
        return what + " (" + info + ")";
    }
    }
    return std::string(v);
}

namespace {

// "10:20:30", "10:20:30.5" of hh:mm:ss with optional fraction; "" otherwise.
std::string_view clockTime(std::string_view t) {
    if (t.size() < 8 || t[2] != ':' || t[5] != ':') return {};
    for (size_t i : {0, 1, 3, 4, 6, 7})
        if (t[i] < '0' || t[i] > '9') return {};
    size_t end = 8;
    if (end < t.size() && t[end] == '.') {
        ++end;
        while (end < t.size() && t[end] >= '0' && t[end] <= '9') ++end;
    }
    return t.substr(0, end);
}

// An xs:dateTime ("2024-03-15T10:20:30+01:00") in German; "" when it is none.
std::string germanDateTime(std::string_view v) {
    if (v.size() < 19 || v[10] != 'T') return {};
    const std::string day = germanDate(isoDate(v.substr(0, 10), {}));
    const std::string_view clock = clockTime(v.substr(11));
    if (day.empty() || clock.empty()) return {};
    const std::string_view zone = v.substr(11 + clock.size());
    std::string out = day + " " + std::string(clock);
    if (zone == "Z" || zone == "+00:00" || zone == "-00:00") return out + " UTC";
    if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':')
        return out + " (UTC" + std::string(zone) + ")";
    return zone.empty() ? out : std::string();
}

} // namespace

std::string displayOf(const syntax::EnvelopeValue& v) {
    if (v.kind == syntax::EnvelopeValue::Kind::DateTime) {
        const std::string t = germanDateTime(trim(v.value));
        return t.empty() ? v.value : t;
    }
    if (v.kind == syntax::EnvelopeValue::Kind::Country) return codeWithName(CodeList::Country, v.value);
    if (v.scheme.empty()) return v.value;
    // A Peppol participant: "0088:4035811991021", the ISO 6523 code first.
    std::string name;
    if (v.scheme == "iso6523-actorid-upis") {
        const size_t colon = v.value.find(':');
        if (colon != std::string::npos) name = codeName(CodeList::Scheme, v.value.substr(0, colon));
    }
    return v.value + " (" + (name.empty() ? "" : name + ", ") + "Schema " + v.scheme + ")";
}

} // namespace terms
