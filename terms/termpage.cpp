#include "terms/termpage.h"
#include "terms/skonto.h"

#include <map>

namespace terms {

namespace {

struct Section {
    const char* title;
    std::vector<const char*> groups; // the invoice's own terms go to the first section
};

const std::vector<Section> kSections = {
    {"Rechnung", {"BG-1", "BG-2", "BG-3"}},
    {"Verkäufer", {"BG-4"}},
    {"Käufer", {"BG-7"}},
    {"Zahlungsempfänger", {"BG-10"}},
    {"Steuervertreter", {"BG-11"}},
    {"Lieferung", {"BG-13"}},
    {"Zahlung", {"BG-16", "BG-DEX-09"}},
    {"Nachlässe und Zuschläge", {"BG-20", "BG-21"}},
    {"Umsatzsteuer", {"BG-23"}},
    {"Summen", {"BG-22"}},
    {"Positionen", {"BG-25"}},
    {"Anlagen", {"BG-24"}},
};

const char* const kTransport = "Übertragung";
const char* const kExtras = "Weitere Angaben";

size_t sectionOf(const TermEntry& e) {
    if (!e.isGroup()) return 0;
    for (size_t i = 0; i < kSections.size(); ++i)
        for (const char* g : kSections[i].groups)
            if (std::string_view(g) == e.def->id) return i;
    return 0;
}

// The lines of a shown value, without blank lines around it and trailing blanks.
std::vector<std::string> valueLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    auto flush = [&] {
        while (!cur.empty() && (cur.back() == ' ' || cur.back() == '\t')) cur.pop_back();
        lines.push_back(cur);
        cur.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            flush();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            cur += c == '\t' ? ' ' : c;
        }
    }
    flush();
    while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    size_t first = 0;
    while (first + 1 < lines.size() && lines[first].empty()) ++first;
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(first));
    return lines;
}

void addTerm(const TermEntry& e, int depth, std::string_view currency, std::vector<PageRow>& out) {
    const std::vector<std::string> lines = valueLines(displayOf(e, currency));
    for (size_t i = 0; i < lines.size(); ++i) {
        PageRow r;
        r.kind = PageRow::Term;
        r.depth = depth;
        r.caption = i == 0 ? e.def->name : "";
        r.value = lines[i];
        r.id = e.def->id;
        r.entry = &e;
        r.continuation = i > 0;
        out.push_back(std::move(r));
    }
}

void addChildren(const TermEntry& g, int depth, std::string_view currency, std::vector<PageRow>& out);

void addGroup(const TermEntry& e, int number, int depth, std::string_view currency,
              std::vector<PageRow>& out) {
    PageRow r;
    r.kind = PageRow::Group;
    r.depth = depth;
    r.caption = e.def->name;
    if (number > 0) r.caption += " " + std::to_string(number);
    r.id = e.def->id;
    r.entry = &e;
    out.push_back(std::move(r));
    addChildren(e, depth + 1, currency, out);
}

void addChildren(const TermEntry& g, int depth, std::string_view currency, std::vector<PageRow>& out) {
    std::map<std::string_view, int> total, seen;
    for (const TermEntry& c : g.children)
        if (c.isGroup()) ++total[c.def->id];
    for (const TermEntry& c : g.children) {
        if (c.isGroup())
            addGroup(c, total[c.def->id] > 1 ? ++seen[c.def->id] : 0, depth, currency, out);
        else
            addTerm(c, depth, currency, out);
    }
}

} // namespace

const std::vector<const char*>& pageSections() {
    static const std::vector<const char*> titles = [] {
        std::vector<const char*> t;
        for (const Section& s : kSections) t.push_back(s.title);
        t.push_back(kTransport);
        t.push_back(kExtras);
        return t;
    }();
    return titles;
}

std::vector<PageRow> buildPage(const TermList& list) {
    std::vector<PageRow> out;
    std::vector<std::vector<const TermEntry*>> bySection(kSections.size());
    for (const TermEntry& c : list.invoice.children) bySection[sectionOf(c)].push_back(&c);
    // Skonto statements of the payment terms, in words under "Zahlung"
    std::vector<PageRow> skonto;
    std::string currency;
    for (const TermEntry& c : list.invoice.children)
        if (c.def && std::string_view(c.def->id) == "BT-5") currency = c.value;
    for (const TermEntry& c : list.invoice.children)
        if (c.def && std::string_view(c.def->id) == "BT-20")
            for (const Skonto& k : skontoLines(c.value))
                skonto.push_back(
                    {PageRow::Term, 1, "Skonto", describeSkonto(k, currency), "BT-20", &c, false});
    for (size_t s = 0; s < kSections.size(); ++s) {
        const auto& entries = bySection[s];
        const bool payment = std::string_view(kSections[s].title) == "Zahlung";
        if (entries.empty() && !(payment && !skonto.empty())) continue;
        out.push_back({PageRow::Section, 0, kSections[s].title, "", "", nullptr, false});
        // A section that is one group occurring once shows its content without a group heading.
        const bool plain = entries.size() == 1 && entries[0]->isGroup() && kSections[s].groups.size() == 1;
        if (plain) {
            addChildren(*entries[0], 1, list.currency, out);
        } else {
            std::map<std::string_view, int> total, seen;
            for (const TermEntry* e : entries)
                if (e->isGroup()) ++total[e->def->id];
            for (const TermEntry* e : entries) {
                if (e->isGroup())
                    addGroup(*e, total[e->def->id] > 1 ? ++seen[e->def->id] : 0, 1, list.currency, out);
                else
                    addTerm(*e, 1, list.currency, out);
            }
        }
        if (payment) out.insert(out.end(), skonto.begin(), skonto.end());
    }
    if (!list.transport.empty()) {
        out.push_back({PageRow::Section, 0, kTransport, "", "", nullptr, false});
        for (const syntax::EnvelopeValue& v : list.transport) {
            const std::vector<std::string> lines = valueLines(displayOf(v));
            for (size_t i = 0; i < lines.size(); ++i)
                out.push_back(
                    {PageRow::Info, 1, i == 0 ? std::string(v.name) : "", lines[i], v.path, nullptr, i > 0});
        }
    }
    if (!list.extras.empty()) {
        out.push_back({PageRow::Section, 0, kExtras, "", "", nullptr, false});
        for (const ExtraEntry& x : list.extras) {
            const std::vector<std::string> lines = valueLines(x.value);
            for (size_t i = 0; i < lines.size(); ++i)
                out.push_back({PageRow::Extra, 1, i == 0 ? x.path : "", lines[i], x.path, nullptr, i > 0});
        }
    }
    return out;
}

} // namespace terms
