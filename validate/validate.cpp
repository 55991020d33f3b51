// Runs the rule table over an invoice and gathers the findings.
#include "validate/reading.h"
#include "validate/rules.h"
#include "validate/scenarios.h"
#include "validate/schema.h"

#include "terms/termformat.h"
#include "terms/termtable.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace validate {

namespace detail {

namespace {

const std::vector<const Entry*> kNone;

// From this many line items on, the rules run on up to kMaxThreads cores.
constexpr size_t kLinesForHelpers = 1000;
constexpr size_t kMaxThreads = 4;

// Each occurrence below `g` of one of the definitions `defs`, in order.
void collect(const Entry& g, const std::vector<const terms::TermDef*>& defs, std::vector<const Entry*>& out) {
    for (const Entry& c : g.children) {
        if (c.def && std::find(defs.begin(), defs.end(), c.def) != defs.end()) out.push_back(&c);
        if (c.isGroup()) collect(c, defs, out);
    }
}

} // namespace

const NodeList& Doc::elements(std::string_view key) const {
    static const NodeList none;
    auto it = index.find(key);
    return it == index.end() ? none : it->second;
}

const std::vector<const Entry*>& Doc::all(std::string_view id) const {
    if (!inv) return kNone;
    const std::lock_guard<std::mutex> lock(byIdMutex);
    auto it = byId.find(id);
    if (it == byId.end()) {
        it = byId.emplace(std::string(id), std::vector<const Entry*>()).first;
        // the definitions of that id (one id may stand for more than one), compared as such
        std::vector<const terms::TermDef*> defs;
        for (const terms::TermDef& t : terms::termTable())
            if (std::string_view(t.id) == id) defs.push_back(&t);
        if (!defs.empty()) collect(*inv, defs, it->second);
    }
    return it->second;
}

void Check::add(std::string_view path, std::string expected, std::string found, bool numeric,
                bool allDecimals) {
    Hit h{{}, std::move(expected), std::move(found), numeric, allDecimals};
    // what the place shares with the place before it is not kept twice (a
    // hit pushed by a rule itself breaks the chain: then the whole place)
    const std::string_view before = last_;
    size_t same = 0, sameEnd = 0;
    if (!hits.empty() && hits.size() == counted_) {
        constexpr size_t kMost = UINT16_MAX;
        const size_t shorter = std::min(path.size(), before.size());
        while (same < shorter && same < kMost && path[same] == before[same]) ++same;
        while (sameEnd < shorter - same && sameEnd < kMost &&
               path[path.size() - 1 - sameEnd] == before[before.size() - 1 - sameEnd])
            ++sameEnd;
    }
    h.path = path.substr(same, path.size() - same - sameEnd);
    h.samePrefix = uint16_t(same);
    h.sameSuffix = uint16_t(sameEnd);
    hits.push_back(std::move(h));
    last_.assign(path);
    counted_ = hits.size();
}

void Check::Hit::placeAfter(std::string& previous) const {
    if (samePrefix == 0 && sameSuffix == 0) {
        previous.assign(path.view());
        return;
    }
    std::string place;
    place.reserve(samePrefix + path.view().size() + sameSuffix);
    place.append(previous, 0, samePrefix);
    place += path.view();
    place.append(previous, previous.size() - sameSuffix, sameSuffix);
    previous = std::move(place);
}

void Check::fail(std::string path, std::string expected, std::string found) {
    add(path, std::move(expected), std::move(found), false, false);
}

void Check::failNumbers(std::string path, std::string expected, std::string found) {
    add(path, std::move(expected), std::move(found), true, false);
}

void Check::failDecimals(std::string path, std::string found) {
    add(path, {}, std::move(found), true, true);
}

namespace {

// Whether an entry is of the term `id`, without measuring the table's text first.
bool isTerm(const Entry& e, std::string_view id) {
    if (!e.def) return false;
    const char* p = e.def->id;
    for (const char ch : id)
        if (*p++ != ch) return false;
    return *p == 0;
}

} // namespace

namespace {

// The members of groups with many (the invoice with its lines) by term id,
// found once per run of the rules on this thread: the rules ask the invoice
// for its few header terms again and again.
using Members = std::unordered_map<std::string_view, std::vector<const Entry*>>;
thread_local std::unordered_map<const Entry*, Members>* tlMembers = nullptr;
constexpr size_t kManyMembers = 64;

const Members* membersOf(const Entry* g) {
    if (!tlMembers || g->children.size() <= kManyMembers) return nullptr;
    auto [it, fresh] = tlMembers->try_emplace(g);
    if (fresh)
        for (const Entry& c : g->children)
            if (c.def) it->second[c.def->id].push_back(&c);
    return &it->second;
}

// Sets tlMembers for one run of the rules.
class MembersScope {
  public:
    MembersScope() { tlMembers = &members_; }
    ~MembersScope() { tlMembers = nullptr; }
    MembersScope(const MembersScope&) = delete;
    MembersScope& operator=(const MembersScope&) = delete;

  private:
    std::unordered_map<const Entry*, Members> members_;
};

} // namespace

const Entry* get(const Entry* g, std::string_view id) {
    if (!g) return nullptr;
    if (const Members* m = membersOf(g)) {
        const auto it = m->find(id);
        return it == m->end() ? nullptr : it->second.front();
    }
    for (const Entry& c : g->children)
        if (isTerm(c, id)) return &c;
    return nullptr;
}

std::vector<const Entry*> all(const Entry* g, std::string_view id) {
    std::vector<const Entry*> out;
    if (!g) return out;
    if (const Members* m = membersOf(g)) {
        const auto it = m->find(id);
        if (it != m->end()) out = it->second;
        return out;
    }
    for (const Entry& c : g->children)
        if (isTerm(c, id)) out.push_back(&c);
    return out;
}

std::string_view val(const Entry* e) {
    if (!e) return {};
    std::string_view s = e->value;
    const char* ws = " \t\r\n";
    const size_t a = s.find_first_not_of(ws);
    if (a == std::string_view::npos) return {};
    return s.substr(a, s.find_last_not_of(ws) - a + 1);
}

std::optional<Decimal> num(const Entry* e) {
    if (!e) return std::nullopt;
    auto d = Decimal::parse(e->value);
    return d ? *d : Decimal::invalid();
}

std::string expand(std::string_view text, std::vector<std::string>* ids) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const size_t open = text.find('{', i);
        if (open == std::string_view::npos) {
            out += text.substr(i);
            break;
        }
        const size_t close = text.find('}', open);
        out += text.substr(i, open - i);
        // {BT-1} or, where the sentence needs another form of the name, {BT-1|form}
        std::string_view inner = text.substr(open + 1, close - open - 1);
        std::string_view form;
        if (const size_t bar = inner.find('|'); bar != std::string_view::npos) {
            form = inner.substr(bar + 1);
            inner = inner.substr(0, bar);
        }
        const std::string id(inner);
        const terms::TermDef* d = terms::findTerm(id);
        if (d) {
            out += form.empty() ? std::string_view(d->name) : form;
            out += " (" + id + ")";
        } else {
            out += id;
        }
        if (ids && std::find(ids->begin(), ids->end(), id) == ids->end()) ids->push_back(id);
        i = close + 1;
    }
    return out;
}

} // namespace detail

using namespace detail;

int Report::errors() const {
    return int(std::count_if(findings.begin(), findings.end(), [](const Finding& f) {
        return f.severity == Finding::Severity::Fatal && !f.superseded && !f.informative;
    }));
}

int Report::warnings() const {
    return int(std::count_if(findings.begin(), findings.end(), [](const Finding& f) {
        return f.severity == Finding::Severity::Warning && !f.superseded && !f.informative;
    }));
}

int Report::schemaErrors() const {
    return int(std::count_if(findings.begin(), findings.end(), [](const Finding& f) {
        return f.rule() == "XSD" && f.severity == Finding::Severity::Fatal;
    }));
}

int Report::xrechnungErrors() const {
    return int(std::count_if(findings.begin(), findings.end(), [](const Finding& f) {
        return f.xrechnung && f.severity == Finding::Severity::Fatal;
    }));
}

std::string rulesApplied(const Report& r) {
    std::string out;
    for (const std::string& s : r.ruleSets) out += (out.empty() ? "" : " + ") + s;
    return out;
}

const char* severityName(Finding::Severity s) {
    return s == Finding::Severity::Fatal ? "Fehler" : "Warnung";
}

std::string shownValue(const Finding& f, std::string_view value) {
    if (!f.numeric) return std::string(value);
    constexpr size_t kMostDecimals = 40;
    int decimals = 0;
    if (f.allDecimals) {
        const std::string t = trimmed(value);
        const size_t dot = t.find('.');
        decimals = dot == std::string::npos ? 0 : int(std::min(t.size() - dot - 1, kMostDecimals + 1));
    }
    std::string n = terms::germanDecimal(value, decimals, false);
    if (n.empty()) return std::string(value);
    const size_t comma = n.find(',');
    if (f.allDecimals && comma != std::string::npos && n.size() - comma - 1 > kMostDecimals)
        n = n.substr(0, comma + 1 + kMostDecimals) + "…";
    return n;
}

std::string valueText(const Finding& f, const std::string& separator) {
    std::string out;
    if (!f.found.empty()) out = "angegeben " + shownValue(f, f.found);
    if (!f.expected.empty()) out += (out.empty() ? "" : separator) + "berechnet " + shownValue(f, f.expected);
    return out;
}

std::string verdictText(const Report& r) {
    if (r.zugferd1) return std::string(kZugferd1Verdict);
    if (r.cancelled) return "Prüfung abgebrochen";
    if (r.schemaErrorCount > 0) {
        const int rules = r.errors() - r.schemaErrors(), w = r.warnings();
        return "Ungültige E-Rechnung: " + std::to_string(r.schemaErrorCount) + " Schemafehler, " +
               std::to_string(rules) + " Fehler, " + std::to_string(w) + (w == 1 ? " Warnung" : " Warnungen");
    }
    if (r.bookingAid)
        return "ZUGFeRD-Profil " + r.profile +
               ": keine vollständige E-Rechnung nach EN 16931 (Buchungshilfe)";
    const int w = r.warnings();
    // a valid invoice's warnings in brackets: "Gültige XRechnung 3.0 (2 Warnungen)"
    const std::string warned =
        w == 0 ? "" : " (" + std::to_string(w) + (w == 1 ? " Warnung)" : " Warnungen)");
    if (r.xrechnung && r.valid()) return "Gültige XRechnung 3.0" + warned;
    if (r.xrechnung && r.errors() == r.xrechnungErrors())
        return "Gültige E-Rechnung nach EN 16931, aber keine gültige XRechnung 3.0: " +
               std::to_string(r.errors()) + " Fehler";
    if (r.peppol && r.valid()) return "Gültige Peppol-BIS-Rechnung 3.0" + warned;
    if (r.valid()) return "Gültige E-Rechnung nach EN 16931" + warned;
    if (r.peppol)
        return "Ungültige Peppol-BIS-Rechnung 3.0: " + std::to_string(r.errors()) + " Fehler, " +
               std::to_string(w) + (w == 1 ? " Warnung" : " Warnungen");
    return "Ungültige E-Rechnung nach EN 16931: " + std::to_string(r.errors()) + " Fehler, " +
           std::to_string(w) + (w == 1 ? " Warnung" : " Warnungen");
}

std::vector<std::string> ruleIds() {
    std::vector<std::string> out;
    for (const Rule& r : rules())
        if (out.empty() || out.back() != r.id) out.push_back(r.id);
    return out;
}

namespace {

// The schema stage's findings, once the check begun beside the rules is
// there: those that come first, and a warning for the end when the schema
// could not check.
struct SchemaStage {
    std::vector<Finding> first;
    std::optional<Finding> last;
};
SchemaStage takeSchemaStage(Report& rep, SchemaRun* schema, const dom::Document& doc) {
    SchemaStage stage;
    if (!schema || !schema->started()) return stage;
    const dom::SchemaOutcome outcome = schema->take();
    if (rep.cancelled) return stage;
    stage.first = schemaFindings(outcome, doc);
    rep.schemaChecked = outcome.checked;
    rep.schemaErrorCount = outcome.errorCount;
    if (outcome.checked) {
        rep.ruleSets.insert(rep.ruleSets.begin(), "Schema");
    } else {
        // No verdict of the schema: said as a warning, after the fatal findings.
        Finding f("XSD",
                  "Die Prüfung gegen das Schema war nicht möglich" +
                      (outcome.failure.empty() ? std::string(": das Schema fehlt (" + schemaFolder() + ").")
                                               : ": " + outcome.failure));
        f.severity = Finding::Severity::Warning;
        stage.first.clear();
        stage.last = std::move(f);
    }
    return stage;
}

} // namespace

namespace {

// The check; `release`, when given, is called once the document and the
// terms are no longer needed, before the findings are made.
Report check(const dom::Document& doc, const terms::TermList& list, const std::atomic<bool>* cancel,
             SchemaRun* schema, const std::function<void()>& release) {
    Report rep;
    rep.recognised = list.recognised;
    rep.syntax = list.syntax;
    rep.zugferd1 = list.zugferd1;
    rep.envelope = static_cast<bool>(syntax::envelopeHeader(doc));
    if (!list.recognised || list.zugferd1) {
        if (schema) schema->take(); // nothing to check it for
        return rep;
    }
    Doc d;
    d.doc = &doc;
    // the document is held by the caller throughout; no node is kept in the report
    for (const dom::Node& c : doc.children())
        if (c.isElement()) d.root = c.borrowed();
    d.list = &list;
    d.ubl = list.syntax == terms::Syntax::UBL;
    d.creditNote = d.ubl && d.root && d.root.localName() == "CreditNote";
    rep.creditNote = d.creditNote;
    d.inv = &list.invoice;
    d.seller = get(d.inv, "BG-4");
    d.buyer = get(d.inv, "BG-7");
    d.payee = get(d.inv, "BG-10");
    d.taxRep = get(d.inv, "BG-11");
    d.delivery = get(d.inv, "BG-13");
    d.payment = get(d.inv, "BG-16");
    d.totals = get(d.inv, "BG-22");
    d.lines = all(d.inv, "BG-25");
    d.allowances = all(d.inv, "BG-20");
    d.charges = all(d.inv, "BG-21");
    d.vat = all(d.inv, "BG-23");
    if (d.root) indexElements(d);
    const std::string_view specId = d.all("BT-24").empty() ? std::string_view() : val(d.all("BT-24").front());
    const Scenario scenario = scenarioFor(d.ubl, specId);
    d.xrechnung = scenario.xrechnung;
    d.xrExtension = specId == kXRechnungExtensionId;
    d.xrCvd = specId == kXRechnungCvdId;
    rep.xrechnung = d.xrechnung;
    d.peppol = scenario.peppol && peppolBisEnabled();
    rep.peppol = d.peppol;
    rep.bookingAid = scenario.bookingAid;
    rep.profile = scenario.profile;
    if (const std::string older = olderXRechnung(specId); !older.empty()) rep.profile = "XRechnung " + older;
    // A booking aid is decided by its schema alone; the rules of EN 16931 inform.
    if (!scenario.bookingAid) rep.ruleSets = {"EN 16931"};
    if (d.xrechnung) rep.ruleSets.push_back("XRechnung 3.0");
    if (d.peppol) rep.ruleSets.push_back("Peppol BIS 3.0");

    // Each rule's hits in its own slot, so that the findings come in the
    // table's order however the rules were shared out.
    const std::vector<Rule>& table = rules();
    std::vector<std::vector<Check::Hit>> hits(table.size());
    // A large invoice is checked on more than one core: the rules only read
    // the document and the terms.
    const size_t helpers =
        d.lines.size() >= kLinesForHelpers
            ? std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), kMaxThreads) - 1
            : 0;
    // The order they run in: on several threads, first what the late ones
    // read, made on two of them side by side (kMakeVat, kMakeUnused), while
    // the others take the first rules; the late ones after all others.
    constexpr int32_t kMakeVat = -1, kMakeUnused = -2;
    std::vector<int32_t> order;
    order.reserve(table.size() + 2);
    if (helpers > 0) order.insert(order.end(), {kMakeVat, kMakeUnused});
    for (const bool late : {false, true})
        for (uint32_t i = 0; i < table.size(); ++i)
            if (table[i].late == late) order.push_back(int32_t(i));
    std::atomic<size_t> next{0};
    std::atomic<bool> cancelled{false};
    auto work = [&] {
        const PathScope places(d);
        const MembersScope members;
        for (size_t k; (k = next.fetch_add(1, std::memory_order_relaxed)) < order.size();) {
            if (cancel && cancel->load(std::memory_order_relaxed)) {
                cancelled = true;
                break;
            }
            if (order[k] < 0) {
                (order[k] == kMakeVat ? prepareVatFacts : prepareUnusedPlaces)(d);
                continue;
            }
            const size_t i = size_t(order[k]);
            const Rule& r = table[i];
            if ((r.only == Only::UBL && !d.ubl) || (r.only == Only::CII && d.ubl)) continue;
            if (r.xrechnung && !d.xrechnung) continue;
            if (r.peppol && !d.peppol) continue;
            Check c(d);
            r.run(c);
            hits[i] = std::move(c.hits);
        }
    };
    std::vector<std::thread> threads;
    std::vector<std::exception_ptr> failed(helpers);
    for (size_t k = 0; k < helpers; ++k) {
        try {
            threads.emplace_back([&, k] {
                try {
                    work();
                } catch (...) {
                    failed[k] = std::current_exception();
                    next = order.size(); // the others stop too
                }
            });
        } catch (const std::system_error&) {
            break; // no thread to be had: the rules run on fewer
        }
    }
    std::exception_ptr mine;
    try {
        work();
    } catch (...) {
        mine = std::current_exception();
        next = order.size();
    }
    for (std::thread& t : threads) t.join();
    if (mine) std::rethrow_exception(mine);
    for (const std::exception_ptr& e : failed)
        if (e) std::rethrow_exception(e);
    rep.cancelled = cancelled;

    // An XRechnung before 3.0: said first among the warnings.
    std::optional<Finding> older;
    if (const std::string version = olderXRechnung(specId); !version.empty()) {
        std::vector<std::string> ids;
        std::string text = expand("Die Rechnung nennt als {BT-24} XRechnung " + version +
                                      "; aktuell ist XRechnung 3.0. Geprüft wurde nach EN 16931.",
                                  &ids);
        Finding f("XR-VERSION", std::move(text), std::move(ids));
        f.severity = Finding::Severity::Warning;
        f.path = d.all("BT-24").front()->path();
        f.found = std::string(specId);
        older = std::move(f);
    }
    // One list, made once at its size: the schema's findings, the fatal ones,
    // the warnings (a check of many lines holds hundreds of thousands).
    SchemaStage stage = takeSchemaStage(rep, schema, doc);
    std::vector<char> superseded(table.size());
    for (size_t i = 0; i < table.size(); ++i)
        superseded[i] = !hits[i].empty() && supersededInXRechnung(d, table[i].id);
    const bool informative = scenario.bookingAid;
    // what follows reads neither the document nor its terms
    if (release) release();
    size_t count = stage.first.size() + (stage.last ? 1 : 0) + (older ? 1 : 0);
    for (const auto& h : hits) count += h.size();
    rep.findings.reserve(count);
    for (Finding& f : stage.first) rep.findings.push_back(std::move(f));
    std::vector<Finding>().swap(stage.first);
    for (const Finding::Severity kind : {Finding::Severity::Fatal, Finding::Severity::Warning}) {
        if (kind == Finding::Severity::Warning && older) rep.findings.push_back(std::move(*older));
        for (size_t i = 0; i < table.size(); ++i) {
            const Rule& r = table[i];
            if (hits[i].empty() || r.severity != kind) continue;
            // the rule's id, text and terms once, for all its findings
            std::vector<std::string> ids;
            std::string text = expand(r.text, &ids);
            const auto about =
                std::make_shared<const RuleText>(RuleText{r.id, std::move(text), std::move(ids)});
            std::string place;
            for (Check::Hit& h : hits[i]) {
                Finding f;
                f.about = about;
                f.severity = r.severity;
                h.placeAfter(place);
                f.path = place;
                f.expected = std::move(h.expected);
                f.found = std::move(h.found);
                f.numeric = h.numeric;
                f.allDecimals = h.allDecimals;
                f.xrechnung = r.xrechnung;
                f.superseded = superseded[i];
                f.informative = informative;
                rep.findings.push_back(std::move(f));
            }
            std::vector<Check::Hit>().swap(hits[i]); // its room goes at once
        }
    }
    if (stage.last) rep.findings.push_back(std::move(*stage.last));
    return rep;
}

} // namespace

Report validateDocument(const dom::Document& doc, const terms::TermList& list,
                        const std::atomic<bool>* cancel, SchemaRun* schema) {
    return check(doc, list, cancel, schema, {});
}

Report validateDocument(std::shared_ptr<const dom::Document> doc, std::shared_ptr<const terms::TermList> list,
                        const std::atomic<bool>* cancel, SchemaRun* schema) {
    const dom::Document& d = *doc;
    const terms::TermList& l = *list;
    return check(d, l, cancel, schema, [&] {
        list.reset();
        doc.reset();
    });
}

Report validateDocument(const dom::Document& doc, const std::atomic<bool>* cancel) {
    return validateDocument(doc, terms::extractTerms(doc, terms::ExtractOptions{.keepEmptyGroups = true}),
                            cancel);
}

} // namespace validate
