#include "pdfcheck/pdfcheck.h"

#include <algorithm>
#include <functional>

namespace pdfcheck {

namespace {

// The terms looked for, in this order; a term that repeats (IBAN, VAT
// amount) is looked for at each occurrence.
struct Wanted {
    const char* id;
    const char* label;
    Form form;
};
const Wanted kWanted[] = {
    {"BT-1", "Rechnungsnummer", Form::Text},
    {"BT-2", "Rechnungsdatum", Form::Date},
    {"BT-112", "Gesamtbetrag", Form::Amount},
    {"BT-115", "Zahlbetrag", Form::Amount},
    {"BT-84", "IBAN", Form::Iban},
    {"BT-27", "Verkäufer", Form::Name},
    {"BT-44", "Käufer", Form::Name},
    {"BT-117", "Umsatzsteuer", Form::Amount},
};

const char* const kMonths[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                               "Juli",   "August",  "September", "Oktober", "November", "Dezember"};

// Characters a PDF's text layer writes for others: spaces of other widths,
// soft hyphens, ligatures, typographic minus and hyphens.
struct Replacement {
    std::string_view from, to;
};
const Replacement kReplacements[] = {
    {"\u00A0", " "},  {"\u2002", " "},  {"\u2003", " "},  {"\u2009", " "},   {"\u200A", " "},
    {"\u202F", " "},  {"\u2007", " "},  {"\u2008", " "},  {"\u3000", " "},   {"\u00AD", ""},
    {"\uFB00", "ff"}, {"\uFB01", "fi"}, {"\uFB02", "fl"}, {"\uFB03", "ffi"}, {"\uFB04", "ffl"},
    {"\u2212", "-"},  {"\u2010", "-"},  {"\u2011", "-"},  {"\u2013", "-"},
};

bool isWs(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
// ASCII letters and digits, and every byte of a UTF-8 sequence (a letter
// outside ASCII, as far as a boundary is concerned).
bool isWordByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || u >= 0x80;
}
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// A page's text with the replacements made; `at` gives for each byte the
// offset of the byte it came from, and one more for the end.
struct Normal {
    std::string s;
    std::vector<uint32_t> at;
};

Normal normalise(std::string_view text) {
    Normal n;
    n.s.reserve(text.size());
    n.at.reserve(text.size() + 1);
    for (size_t i = 0; i < text.size();) {
        const Replacement* hit = nullptr;
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            for (const Replacement& r : kReplacements)
                if (text.substr(i, r.from.size()) == r.from) {
                    hit = &r;
                    break;
                }
        if (!hit) {
            n.s += text[i];
            n.at.push_back(uint32_t(i));
            ++i;
            continue;
        }
        for (char c : hit->to) {
            n.s += c;
            n.at.push_back(uint32_t(i));
        }
        i += hit->from.size();
    }
    n.at.push_back(uint32_t(text.size()));
    return n;
}

// What must not stand right before or after a match.
enum class Edge {
    None,
    Number, // a digit, or a decimal or group separator with a digit beyond it
    Word,   // a letter or digit
};

// A form of a value: literal bytes and runs of white space.
struct Pattern {
    struct Atom {
        enum Kind { Char, AnySpace, Space } kind; // AnySpace: none or more; Space: one or more
        char c;
    };
    std::vector<Atom> atoms;
    bool fold = false; // letters in any case
    Edge before = Edge::None, after = Edge::None;

    Pattern& lit(std::string_view s) {
        for (char c : s) atoms.push_back({Atom::Char, c});
        return *this;
    }
    Pattern& anySpace() {
        atoms.push_back({Atom::AnySpace, 0});
        return *this;
    }
    Pattern& space() {
        atoms.push_back({Atom::Space, 0});
        return *this;
    }
};

// The end of a match of `p` at `i`, or npos.
size_t matchAt(const Pattern& p, std::string_view s, size_t i) {
    for (const Pattern::Atom& a : p.atoms) {
        switch (a.kind) {
        case Pattern::Atom::Char:
            if (i >= s.size() || (p.fold ? lower(s[i]) != lower(a.c) : s[i] != a.c))
                return std::string_view::npos;
            ++i;
            break;
        case Pattern::Atom::Space:
            if (i >= s.size() || !isWs(s[i])) return std::string_view::npos;
            [[fallthrough]];
        case Pattern::Atom::AnySpace:
            while (i < s.size() && isWs(s[i])) ++i;
            break;
        }
    }
    return i;
}

bool clearBefore(Edge e, std::string_view s, size_t i) {
    if (i == 0 || e == Edge::None) return true;
    const char c = s[i - 1];
    if (e == Edge::Word) return !isWordByte(c);
    if (isDigit(c)) return false;
    return !((c == '.' || c == ',') && i >= 2 && isDigit(s[i - 2]));
}

bool clearAfter(Edge e, std::string_view s, size_t end) {
    if (end >= s.size() || e == Edge::None) return true;
    const char c = s[end];
    if (e == Edge::Word) return !isWordByte(c);
    if (isDigit(c)) return false;
    return !((c == '.' || c == ',') && end + 1 < s.size() && isDigit(s[end + 1]));
}

struct Span {
    size_t begin, end;
};

// The first match of `p` in `s`.
std::optional<Span> search(const Pattern& p, std::string_view s) {
    if (p.atoms.empty() || p.atoms.front().kind != Pattern::Atom::Char) return std::nullopt;
    const char first = p.atoms.front().c;
    for (size_t i = 0; i < s.size(); ++i) {
        if (p.fold ? lower(s[i]) != lower(first) : s[i] != first) continue;
        const size_t end = matchAt(p, s, i);
        if (end != std::string_view::npos && clearBefore(p.before, s, i) && clearAfter(p.after, s, end))
            return Span{i, end};
    }
    return std::nullopt;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isWs(s.front())) s.remove_prefix(1);
    while (!s.empty() && isWs(s.back())) s.remove_suffix(1);
    return s;
}

// Words as written, any run of white space between them; a word boundary
// at either end that is a letter or digit.
Pattern words(std::string_view value, bool fold) {
    Pattern p;
    p.fold = fold;
    value = trimmed(value);
    bool gap = false;
    for (char c : value) {
        if (isWs(c)) {
            gap = true;
            continue;
        }
        if (gap) p.space();
        gap = false;
        p.atoms.push_back({Pattern::Atom::Char, c});
    }
    if (!value.empty()) {
        p.before = isWordByte(value.front()) ? Edge::Word : Edge::None;
        p.after = isWordByte(value.back()) ? Edge::Word : Edge::None;
    }
    return p;
}

bool allDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), isDigit);
}

std::string grouped(const std::string& digits, char sep) {
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += sep;
        out += digits[i];
    }
    return out;
}

// 1234.56 as a PDF may print it: the integer digits grouped by "." ","
// "'" or blanks or not at all, at least two fraction digits; a negative
// amount with its minus before (a currency sign between) or after it.
std::vector<Pattern> amountForms(std::string_view value) {
    std::string_view v = trimmed(value);
    const bool negative = !v.empty() && v.front() == '-';
    if (!v.empty() && (v.front() == '-' || v.front() == '+')) v.remove_prefix(1);
    const size_t point = v.find('.');
    std::string whole(v.substr(0, point));
    std::string fraction(point == std::string_view::npos ? "" : v.substr(point + 1));
    if (!allDigits(whole) || (!fraction.empty() && !allDigits(fraction))) return {words(value, false)};
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    while (fraction.size() < 2) fraction += '0';
    while (fraction.size() > 2 && fraction.back() == '0') fraction.pop_back();

    std::vector<Pattern> out;
    auto add = [&](char group, char decimal) {
        Pattern p;
        p.before = p.after = Edge::Number;
        if (group == ' ') {
            for (size_t i = 0; i < whole.size(); ++i) {
                if (i > 0 && (whole.size() - i) % 3 == 0) p.space();
                p.lit(std::string(1, whole[i]));
            }
        } else {
            p.lit(group ? grouped(whole, group) : whole);
        }
        p.lit(std::string(1, decimal)).lit(fraction);
        out.push_back(std::move(p));
    };
    add(0, ',');
    add(0, '.');
    if (whole.size() > 3)
        for (const auto& [group, decimal] :
             {std::pair{'.', ','}, {',', '.'}, {' ', ','}, {' ', '.'}, {'\'', '.'}})
            add(group, decimal);
    if (!negative || (whole == "0" && fraction.find_first_not_of('0') == std::string::npos)) return out;
    std::vector<Pattern> signed_;
    for (const Pattern& p : out) {
        for (const bool euro : {false, true}) {
            Pattern before = p;
            before.atoms.clear();
            before.lit("-").anySpace();
            if (euro) before.lit("\u20AC").anySpace();
            before.atoms.insert(before.atoms.end(), p.atoms.begin(), p.atoms.end());
            signed_.push_back(std::move(before));
        }
        Pattern after = p;
        after.lit("-");
        signed_.push_back(std::move(after));
    }
    return signed_;
}

// 2018-06-05 as 05.06.2018, 5.6.2018, 05.06.18 (each part with or without
// its leading zero), 2018-06-05, 5. Juni 2018.
std::vector<Pattern> dateForms(std::string_view value) {
    const std::string_view v = trimmed(value);
    if (v.size() != 10 || v[4] != '-' || v[7] != '-' || !allDigits(v.substr(0, 4)) ||
        !allDigits(v.substr(5, 2)) || !allDigits(v.substr(8, 2)))
        return {words(value, false)};
    const std::string year(v.substr(0, 4)), month(v.substr(5, 2)), day(v.substr(8, 2));
    const int monthNumber = std::stoi(month);
    auto variants = [](const std::string& two) {
        std::vector<std::string> out{two};
        if (two[0] == '0') out.push_back(two.substr(1));
        return out;
    };
    std::vector<Pattern> out;
    auto add = [&](Pattern p) {
        p.before = p.after = Edge::Number;
        out.push_back(std::move(p));
    };
    for (const std::string& d : variants(day))
        for (const std::string& m : variants(month))
            for (const std::string& y : {year, year.substr(2)})
                add(Pattern().lit(d).lit(".").anySpace().lit(m).lit(".").anySpace().lit(y));
    add(Pattern().lit(v));
    if (monthNumber >= 1 && monthNumber <= 12)
        for (const std::string& d : variants(day)) {
            Pattern p;
            p.fold = true;
            add(std::move(p.lit(d).lit(".").anySpace().lit(kMonths[monthNumber - 1]).space().lit(year)));
        }
    return out;
}

// The IBAN's characters with any white space between them.
Pattern ibanForm(std::string_view value) {
    Pattern p;
    p.fold = true;
    for (char c : value) {
        if (isWs(c)) continue;
        if (!p.atoms.empty()) p.anySpace();
        p.atoms.push_back({Pattern::Atom::Char, c});
    }
    p.before = p.after = Edge::Word;
    return p;
}

std::vector<Pattern> forms(const Term& t) {
    switch (t.form) {
    case Form::Amount:
        return amountForms(t.value);
    case Form::Date:
        return dateForms(t.value);
    case Form::Iban:
        return {ibanForm(t.value)};
    case Form::Name:
        return {words(t.value, true)};
    case Form::Text:
        break;
    }
    return {words(t.value, false)};
}

// The earliest match of any form in `s`.
std::optional<Span> searchAll(const std::vector<Pattern>& ps, std::string_view s) {
    std::optional<Span> best;
    for (const Pattern& p : ps)
        if (const auto m = search(p, s); m && (!best || m->begin < best->begin)) best = m;
    return best;
}

std::optional<Match> findIn(const Term& term, const std::vector<Normal>& pages) {
    const std::vector<Pattern> ps = forms(term);
    for (size_t k = 0; k < pages.size(); ++k)
        if (const auto m = searchAll(ps, pages[k].s))
            return Match{int(k), pages[k].at[m->begin], pages[k].at[m->end]};
    return std::nullopt;
}

// Every occurrence of a term below `entry`, with the group that holds it.
void visit(const terms::TermEntry& entry,
           const std::function<void(const terms::TermEntry&, const terms::TermEntry&)>& f) {
    for (const terms::TermEntry& c : entry.children) {
        f(c, entry);
        if (!c.children.empty()) visit(c, f);
    }
}

} // namespace

std::vector<Term> termsToCheck(const terms::TermList& list) {
    std::vector<Term> out;
    for (const Wanted& w : kWanted) {
        visit(list.invoice, [&](const terms::TermEntry& e, const terms::TermEntry& group) {
            if (!e.def || e.def->id != std::string_view(w.id) || trimmed(e.value).empty()) return;
            for (const Term& t : out)
                if (t.id == w.id && t.value == e.value) return;
            Term t{w.id, w.label, e.value, list.display(e), w.form, e.path()};
            // a VAT amount is named by its rate
            if (t.id == "BT-117")
                for (const terms::TermEntry& s : group.children)
                    if (s.def && s.def->id == std::string_view("BT-119"))
                        if (const std::string rate = list.display(s); !rate.empty()) t.label += " " + rate;
            out.push_back(std::move(t));
        });
    }
    return out;
}

bool hasText(const std::vector<std::string>& pages) {
    for (const std::string& p : pages)
        if (!trimmed(normalise(p).s).empty()) return true;
    return false;
}

std::optional<Match> find(const Term& term, const std::vector<std::string>& pages) {
    std::vector<Normal> normal;
    for (const std::string& p : pages) normal.push_back(normalise(p));
    return findIn(term, normal);
}

bool holds(const Term& term, std::string_view text) {
    return find(term, {std::string(text)}).has_value();
}

int Result::found() const {
    return int(std::count_if(items.begin(), items.end(), [](const Item& i) { return i.match.has_value(); }));
}

Result check(const std::vector<Term>& terms, const std::vector<std::string>& pages) {
    Result r;
    std::vector<Normal> normal;
    for (const std::string& p : pages) normal.push_back(normalise(p));
    r.hasText =
        std::any_of(normal.begin(), normal.end(), [](const Normal& n) { return !trimmed(n.s).empty(); });
    if (!r.hasText) return r;
    for (const Term& t : terms) r.items.push_back({t, findIn(t, normal)});
    return r;
}

std::string termText(const Term& t) {
    const std::string shown = t.display.empty() ? t.value : t.display;
    return t.label + " " + shown;
}

std::string verdictLine(const Result& r) {
    if (!r.hasText)
        return "Das PDF hat keine Textebene (gescannt?): PDF und XML können nicht verglichen werden";
    const int n = int(r.items.size()), found = r.found();
    if (found == n)
        return "PDF und XML stimmen überein: " + std::to_string(found) + " von " + std::to_string(n) +
               " Angaben gefunden";
    constexpr int kNamed = 3; // missing terms named in the line
    std::string line = "PDF und XML weichen ab: ";
    int named = 0;
    for (const Item& i : r.items) {
        if (i.match) continue;
        if (named == kNamed) {
            line += " und " + std::to_string(n - found - kNamed) + " weitere";
            break;
        }
        line += (named ? ", " : "") + termText(i.term);
        ++named;
    }
    return line + (n - found == 1 ? " steht nicht im PDF" : " stehen nicht im PDF");
}

void addFindings(const Result& r, validate::Report& report) {
    for (const Item& i : r.items) {
        if (i.match) continue;
        validate::Finding f("PDF", termText(i.term) + " steht nicht im Text des PDF.", {i.term.id});
        f.severity = validate::Finding::Severity::Warning;
        f.path = i.term.path;
        report.findings.push_back(std::move(f));
    }
}

} // namespace pdfcheck
