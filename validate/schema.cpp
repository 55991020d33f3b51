#include "validate/schema.h"

#include "syntax/envelope.h"
#include "syntax/syntax.h"
#include "validate/rules.h"

#include <libxml/xmlerror.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <unistd.h>

#ifndef TARVO_SCHEMA_SOURCE_DIR
#define TARVO_SCHEMA_SOURCE_DIR ""
#endif

namespace fs = std::filesystem;

namespace validate {

namespace {

// The schema of each root, by namespace and local name; the file below the
// schema folder.
struct SchemaFile {
    std::string_view uri, local, file;
};
const SchemaFile kSchemaFiles[] = {
    {syntax::ublInvoice, "Invoice", "ubl-2.1/maindoc/UBL-Invoice-2.1.xsd"},
    {syntax::ublCreditNote, "CreditNote", "ubl-2.1/maindoc/UBL-CreditNote-2.1.xsd"},
    {syntax::rsm, "CrossIndustryInvoice", "cii-d16b/CrossIndustryInvoice_100pD16B.xsd"},
};
constexpr size_t kSchemaCount = std::size(kSchemaFiles);

struct Compiled {
    std::once_flag once;
    std::shared_ptr<const dom::Schema> schema;
    std::string error;
};

std::string exeFolder() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    buf[n] = 0;
    return fs::path(buf).parent_path().string();
}

// The compact copies made at build time (share/tarvolinmesko/schemas-compact
// beside the program's bin/), when made from the files of `originals`.
std::string compactCopies(const std::string& originals) {
    const std::string exe = exeFolder();
    if (exe.empty()) return {};
    std::error_code ec;
    const fs::path folder =
        fs::weakly_canonical(fs::path(exe) / ".." / "share" / "tarvolinmesko" / "schemas-compact", ec);
    if (ec || !dom::compactCopiesMatch(folder.string(), originals)) return {};
    return folder.string();
}

Compiled& compiled(size_t i) {
    // Kept to the end of the process and never freed: freeing a compiled
    // schema takes longer than a small invoice's check.
    static Compiled* const all = new Compiled[kSchemaCount];
    Compiled& c = all[i];
    std::call_once(c.once, [&] {
        const std::string folder = schemaFolder(), file = "/" + std::string(kSchemaFiles[i].file);
        // The compact copy when there is one made from these files; the
        // originals when there is none, or it does not compile.
        if (const std::string compact = compactCopies(folder); !compact.empty()) {
            std::string error;
            c.schema = dom::Schema::compile(compact + file, error);
            if (c.schema) return;
        }
        c.schema = dom::Schema::compile(folder + file, c.error);
    });
    return c;
}

// The names a schema expects, as the document would write them: "{uri}ID"
// with the prefix the document declares for uri, else the usual one.
std::string written(std::string_view name, const dom::SchemaOutcome& o) {
    if (name.size() < 2 || name[0] != '{') return std::string(name);
    const size_t close = name.find('}');
    if (close == std::string_view::npos) return std::string(name);
    const std::string_view uri = name.substr(1, close - 1);
    std::string local(name.substr(close + 1));
    if (auto it = o.prefixes.find(uri); it != o.prefixes.end())
        return it->second.empty() ? local : it->second + ":" + local;
    for (const syntax::Prefix& p : syntax::prefixes)
        if (p.uri == uri) return std::string(p.prefix) + ":" + local;
    return local;
}

// "( {u}A, {u}B )" → "„cbc:A“ oder „cbc:B“"
std::string expectedList(std::string_view list, const dom::SchemaOutcome& o) {
    std::string out;
    std::vector<std::string> names;
    size_t i = 0;
    while (i < list.size()) {
        size_t end = list.find(", ", i);
        if (end == std::string_view::npos) end = list.size();
        std::string_view item = list.substr(i, end - i);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        if (!item.empty())
            names.push_back(item.starts_with("##other") ? "ein Element eines anderen Namensraums"
                                                        : "„" + written(item, o) + "“");
        i = end + 2;
    }
    for (size_t k = 0; k < names.size(); ++k)
        out += (k == 0 ? "" : (k + 1 == names.size() ? " oder " : ", ")) + names[k];
    return out;
}

// The German words for a value that is not of its built-in type.
struct TypeWords {
    std::string_view type, words;
};
const TypeWords kTypeWords[] = {
    {"xs:date", "kein gültiges Datum"},
    {"xs:dateTime", "kein gültiger Zeitpunkt"},
    {"xs:time", "keine gültige Uhrzeit"},
    {"xs:decimal", "keine gültige Dezimalzahl"},
    {"xs:integer", "keine gültige ganze Zahl"},
    {"xs:nonNegativeInteger", "keine gültige ganze Zahl ab 0"},
    {"xs:positiveInteger", "keine gültige ganze Zahl über 0"},
    {"xs:int", "keine gültige ganze Zahl"},
    {"xs:boolean", "kein gültiger Wahrheitswert"},
    {"xs:base64Binary", "keine gültigen Base64-Daten"},
    {"xs:anyURI", "keine gültige URI"},
    {"xs:language", "kein gültiger Sprachcode"},
    {"xs:token", "kein gültiger Text"},
    {"xs:normalizedString", "kein gültiger Text"},
    {"xs:string", "kein gültiger Text"},
};

// The built-in type under a UBL or CII element's own type, by the
// representation term that ends its name.
std::string representedType(std::string_view element) {
    struct Term {
        std::string_view ending, type;
    };
    static const Term terms[] = {
        {"Amount", "xs:decimal"},  {"Quantity", "xs:decimal"}, {"Measure", "xs:decimal"},
        {"Numeric", "xs:decimal"}, {"Percent", "xs:decimal"},  {"Rate", "xs:decimal"},
        {"Date", "xs:date"},       {"Time", "xs:time"},        {"Indicator", "xs:boolean"},
    };
    for (const Term& t : terms)
        if (element.ends_with(t.ending)) return std::string(t.type);
    return {};
}

std::string facetName(std::string_view f) {
    struct Name {
        std::string_view facet, german;
    };
    static const Name names[] = {
        {"minInclusive", "kleiner als erlaubt"},
        {"maxInclusive", "größer als erlaubt"},
        {"minExclusive", "zu klein"},
        {"maxExclusive", "zu groß"},
        {"totalDigits", "hat zu viele Ziffern"},
        {"fractionDigits", "hat zu viele Nachkommastellen"},
        {"length", "hat nicht die verlangte Länge"},
        {"minLength", "ist zu kurz"},
        {"maxLength", "ist zu lang"},
    };
    for (const Name& n : names)
        if (n.facet == f) return std::string(n.german);
    return "verletzt eine Einschränkung des Schemas";
}

std::string inQuotes(std::string_view s) {
    constexpr size_t kMax = 80;
    if (s.size() <= kMax) return "„" + std::string(s) + "“";
    size_t cut = kMax;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut; // whole characters
    return "„" + std::string(s.substr(0, cut)) + "…“";
}

} // namespace

std::string schemaFolder() {
    if (const char* env = std::getenv("TARVOLINMESKO_SCHEMAS"); env && *env) return env;
    const std::string exe = exeFolder();
    if (!exe.empty()) {
        const fs::path installed = fs::path(exe) / ".." / "share" / "tarvolinmesko" / "schemas";
        std::error_code ec;
        if (fs::is_directory(installed, ec)) return fs::weakly_canonical(installed, ec).string();
    }
    return TARVO_SCHEMA_SOURCE_DIR;
}

dom::SchemaChooser schemaChooser() {
    // A Peppol envelope is no invoice: its invoice, a child of its root, is
    // checked (the positions stay those of the file).
    auto envelope = std::make_shared<bool>(false);
    return [envelope](std::string_view uri, std::string_view local,
                      int depth) -> std::shared_ptr<const dom::Schema> {
        if (depth == 0) *envelope = local == "StandardBusinessDocument" && dom::uriEquals(uri, syntax::sbdh);
        if (depth != (*envelope ? 1 : 0)) return nullptr;
        for (size_t i = 0; i < kSchemaCount; ++i)
            if (kSchemaFiles[i].uri == uri && kSchemaFiles[i].local == local) return compiled(i).schema;
        return nullptr;
    };
}

namespace {

dom::StopQuery stopQuery(std::shared_ptr<std::atomic<bool>> own, const std::atomic<bool>* cancel) {
    return [own, cancel] {
        return own->load(std::memory_order_relaxed) || (cancel && cancel->load(std::memory_order_relaxed));
    };
}

} // namespace

namespace {
std::launch launchOf(SchemaRun::Where where) {
    return where == SchemaRun::Where::Beside ? std::launch::async : std::launch::deferred;
}
} // namespace

SchemaRun SchemaRun::ofFile(const std::string& path, const std::atomic<bool>* cancel, Where where) {
    SchemaRun r;
    r.stop_ = std::make_shared<std::atomic<bool>>(false);
    r.future_ = std::async(launchOf(where), [path, q = stopQuery(r.stop_, cancel)] {
        return dom::checkSchemaFile(path, schemaChooser(), q);
    });
    return r;
}

SchemaRun SchemaRun::ofBytes(std::shared_ptr<const std::string> bytes, const std::atomic<bool>* cancel,
                             Where where) {
    SchemaRun r;
    r.stop_ = std::make_shared<std::atomic<bool>>(false);
    r.future_ = std::async(launchOf(where), [bytes, q = stopQuery(r.stop_, cancel)] {
        return dom::checkSchemaMemory(*bytes, schemaChooser(), q);
    });
    return r;
}

SchemaRun SchemaRun::ofOutcome(dom::SchemaOutcome outcome) {
    SchemaRun r;
    r.stop_ = std::make_shared<std::atomic<bool>>(false);
    std::promise<dom::SchemaOutcome> made;
    r.future_ = made.get_future();
    made.set_value(std::move(outcome));
    return r;
}

void SchemaRun::stop() {
    if (!future_.valid()) return;
    // One to run on taking that was not taken is not run at all.
    if (future_.wait_for(std::chrono::seconds(0)) == std::future_status::deferred) {
        future_ = {};
        return;
    }
    stop_->store(true);
    future_.wait();
}

SchemaRun& SchemaRun::operator=(SchemaRun&& o) noexcept {
    if (this != &o) {
        stop();
        future_ = std::move(o.future_);
        stop_ = std::move(o.stop_);
    }
    return *this;
}

SchemaRun::~SchemaRun() {
    stop();
}

dom::SchemaOutcome SchemaRun::take() {
    if (!future_.valid()) return {};
    return future_.get();
}

namespace {

// libxml2's messages read by their fixed words, without regular expressions:
// a value in them may be as long as the file.
bool startsWith(std::string_view s, std::string_view p) {
    return s.substr(0, p.size()) == p;
}

// s is `head` + what + `tail`: what.
bool framed(std::string_view s, std::string_view head, std::string_view tail, std::string_view* what) {
    if (s.size() < head.size() + tail.size() || !startsWith(s, head) || !s.ends_with(tail)) return false;
    *what = s.substr(head.size(), s.size() - head.size() - tail.size());
    return true;
}

// "( A, B )." or "one of ( A, B )." after "Expected is ".
bool expectedNames(std::string_view s, std::string_view* list) {
    if (startsWith(s, "one of ")) s.remove_prefix(7);
    return framed(s, "( ", " ).", list);
}

} // namespace

std::string schemaSentence(const dom::SchemaError& e, const dom::SchemaOutcome& o, bool* own) {
    const std::string el = inQuotes(e.element);
    auto mine = [&](std::string s) {
        if (own) *own = true;
        return s;
    };
    const std::string_view t = e.message;
    std::string_view a, b;
    if (startsWith(t, "This element is not expected.")) {
        std::string_view rest = t.substr(29);
        if (rest.empty()) return mine("Das Element " + el + " ist hier nicht vorgesehen.");
        if (startsWith(rest, " Expected is ") && expectedNames(rest.substr(13), &a))
            return mine("Das Element " + el + " steht hier nicht an seinem Platz; erwartet wird " +
                        expectedList(a, o) + ".");
    }
    if (startsWith(t, "Missing child element(s). Expected is ") && expectedNames(t.substr(38), &a))
        return mine("Im Element " + el + " fehlt ein Pflichtelement; erwartet wird " + expectedList(a, o) +
                    ".");
    // libxml2 cuts the message of a long value short: the sentence then lacks its end.
    size_t at = t.rfind("' is not a valid value of the ");
    const bool cut = at == std::string_view::npos && e.code == XML_SCHEMAV_CVC_DATATYPE_VALID_1_2_1;
    if (cut) at = t.size();
    if (startsWith(t, "'") && at != std::string_view::npos) {
        const std::string value = std::string(t.substr(1, at - 1)) + (cut ? "…" : "");
        std::string_view kind = at + 30 <= t.size() ? t.substr(at + 30) : std::string_view(), named;
        if (startsWith(kind, "local ")) kind.remove_prefix(6);
        std::string type;
        if (framed(kind, "atomic type '", "'.", &named) || framed(kind, "list type '", "'.", &named) ||
            framed(kind, "union type '", "'.", &named))
            type = std::string(named);
        else
            // A type of its own in the schema has no name in the message: the
            // element's representation term (UBL and CII name by it) says its base.
            type = representedType(e.element);
        for (const TypeWords& w : kTypeWords)
            if (w.type == type)
                return mine(inQuotes(value) + " ist " + std::string(w.words) + " (" + type + ").");
        return mine(inQuotes(value) + " ist kein gültiger Wert" +
                    (type.empty() ? std::string() : " des Typs " + inQuotes(written(type, o))) + " in " + el +
                    ".");
    }
    if (startsWith(t, "[facet '")) {
        const size_t close = t.find("'] ", 8);
        if (close != std::string_view::npos) {
            const std::string_view facet = t.substr(8, close - 8), rest = t.substr(close + 3);
            if (facet == "enumeration" && framed(rest, "The value '", "}.", &a)) {
                const size_t end = a.rfind("' is not an element of the set {");
                return mine(inQuotes(a.substr(0, end)) + " ist in " + el + " kein zulässiger Wert.");
            }
            if (facet == "pattern" && framed(rest, "The value '", "'.", &a)) {
                const size_t end = a.rfind("' is not accepted by the pattern '");
                return mine(inQuotes(a.substr(0, end)) + " hat in " + el + " nicht die verlangte Form.");
            }
            if (startsWith(rest, "The value has a length of "))
                return mine("Der Wert in " + el + " " + facetName(facet) + ".");
            if (startsWith(rest, "The value '")) {
                const size_t end = rest.rfind("' is ");
                if (end != std::string_view::npos && end >= 11)
                    return mine(inQuotes(rest.substr(11, end - 11)) + " in " + el + " " + facetName(facet) +
                                ".");
            }
        }
    }
    if (framed(t, "The attribute '", "' is not allowed.", &a))
        return mine("Das Attribut " + inQuotes(a) + " ist am Element " + el + " nicht erlaubt.");
    if (framed(t, "The attribute '", "' is required but missing.", &a))
        return mine("Am Element " + el + " fehlt das Pflichtattribut " + inQuotes(a) + ".");
    switch (e.code) {
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_2_1:
        return mine("Das Element " + el + " muss leer sein.");
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_2_2:
        return mine("Das Element " + el + " darf nur einen Wert enthalten, keine Elemente.");
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_2_3:
        return mine("Das Element " + el + " darf keinen Text enthalten, nur Elemente.");
    case XML_SCHEMAV_CVC_ELT_1:
        return mine("Das Wurzelelement " + el + " ist im Schema nicht deklariert.");
    default:
        break;
    }
    if (own) *own = false;
    return "Das Element " + el + " entspricht nicht dem Schema.";
}

std::vector<Finding> schemaFindings(const dom::SchemaOutcome& outcome, const dom::Document& doc) {
    std::vector<Finding> out;
    std::vector<uint32_t> ordinals;
    for (const dom::SchemaError& e : outcome.errors) ordinals.push_back(e.ordinal);
    const std::vector<dom::Node> nodes = doc.elementsByOrdinal(ordinals);
    const detail::PathScope places;
    for (size_t k = 0; k < outcome.errors.size(); ++k) {
        const dom::SchemaError& e = outcome.errors[k];
        bool own = false;
        const std::string sentence = schemaSentence(e, outcome, &own);
        // The place in words: where the parser stood when the error came.
        Finding f("XSD", sentence.substr(0, sentence.size() - 1) + " (Zeile " + std::to_string(e.line) +
                             ", Spalte " + std::to_string(e.column) + ").");
        f.severity = Finding::Severity::Fatal;
        if (!own) f.found = e.message;
        if (nodes[k]) {
            f.path = detail::placeOf(nodes[k]);
            if (f.path.empty()) f.path = nodes[k].nodeName();
        }
        f.line = e.line;
        out.push_back(std::move(f));
    }
    if (outcome.errorCount > outcome.errors.size()) {
        Finding f("XSD", "Weitere " + std::to_string(outcome.errorCount - outcome.errors.size()) +
                             " Schemafehler sind nicht einzeln aufgeführt.");
        out.push_back(std::move(f));
    }
    return out;
}

} // namespace validate
