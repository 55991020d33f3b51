#include "reader/mapping.h"

#include "reader/convert.h"
#include "reader/xmlva.h"

#include <cmath>
#include <unordered_set>

namespace xmlva {

std::string_view prefixOf(std::string_view uri) {
    for (const syntax::Prefix& p : syntax::prefixes)
        if (p.uri == uri) return p.prefix;
    return {};
}

namespace {

std::string_view uriOfPrefix(std::string_view prefix) {
    for (const syntax::Prefix& p : syntax::prefixes)
        if (p.prefix == prefix) return p.uri;
    throw std::logic_error("unknown prefix in mapping path");
}

std::string where(const dom::Node& n) {
    std::string p = n.pathFromRoot();
    return p.empty() ? n.nodeName() : p;
}

std::unordered_set<std::string> g_seen;
int g_lineNo = 0;

// An invoice text quoted in a finding, cut when it is long (never inside a
// UTF-8 sequence).
std::string quoted(const std::string& t) {
    constexpr size_t kMax = 40;
    if (t.size() <= kMax) return "„" + t + "“";
    size_t cut = kMax;
    while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80) --cut;
    return "„" + t.substr(0, cut) + "…“";
}

} // namespace

void beginFindings(int lineNo) {
    if (lineNo == 0) g_seen.clear();
    g_lineNo = lineNo;
}

void addFinding(std::string text) {
    if (g_lineNo > 0) text = "Position " + std::to_string(g_lineNo) + ": " + text;
    if (g_seen.insert(text).second) er_findings.push_back(std::move(text));
}

std::string describePath(const dom::Node& parent, std::string_view step) {
    std::string p = parent.pathFromRoot();
    if (!p.empty()) p += " / ";
    return p + std::string(step);
}

dom::Node at(const dom::Node& from, std::string_view path) {
    dom::Node cur = from;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const bool optional = !step.empty() && step.back() == '?';
        if (optional) step.remove_suffix(1);
        size_t colon = step.find(':');
        dom::Node next;
        std::string shown;
        if (colon == std::string_view::npos) {
            next = cur.childByName(step);
            std::string_view parentPrefix = cur.prefix();
            shown = parentPrefix.empty() ? std::string(step)
                                         : std::string(parentPrefix) + ":" + std::string(step);
        } else {
            next = cur.child(step.substr(colon + 1), uriOfPrefix(step.substr(0, colon)));
            shown = std::string(step);
        }
        if (!next) {
            if (optional) return {};
            if (er_lenient) {
                if (cur) addFinding("fehlt: " + describePath(cur, shown));
                return {};
            }
            throw ReadFailure("Pflichtelement fehlt: " + describePath(cur, shown));
        }
        cur = next;
    }
    return cur;
}

std::optional<std::string> textOpt(const dom::Node& n) {
    if (er_lenient && !n) return std::nullopt;
    try {
        return n.text();
    } catch (const dom::TextError& e) {
        if (er_lenient) {
            addFinding("nicht lesbar: kein einfacher Text in " + where(n));
            return std::nullopt;
        }
        throw ReadFailure("Element enthält keinen einfachen Text (" + std::string(e.what()) +
                          "): " + where(n));
    }
}

namespace {

template <double (*Convert)(const std::string&)> std::optional<double> convertOpt(const dom::Node& n) {
    std::optional<std::string> t = textOpt(n);
    if (!t) return std::nullopt;
    try {
        return Convert(*t);
    } catch (const ConversionError& e) {
        if (er_lenient) {
            addFinding("nicht lesbar: " + quoted(*t) + " in " + where(n));
            return std::nullopt;
        }
        throw ReadFailure(std::string(e.what()) + " in " + where(n));
    }
}

double betrag(const std::string& t) {
    return xmlvaBetrag(t);
}
double datum(const std::string& t) {
    return xmlvastod(t);
}

} // namespace

std::optional<double> amountOpt(const dom::Node& n) {
    return convertOpt<betrag>(n);
}

std::optional<double> dateOpt(const dom::Node& n) {
    return convertOpt<datum>(n);
}

std::string textOf(const dom::Node& n) {
    return textOpt(n).value_or(std::string());
}

double amountOf(const dom::Node& n) {
    return amountOpt(n).value_or(0);
}

double dateOf(const dom::Node& n) {
    return dateOpt(n).value_or(0);
}

std::optional<double> percentOf(double a, double b, const dom::Node& divisor, std::string_view what) {
    if (b == 0) {
        if (er_lenient) {
            addFinding("Teiler 0: " + where(divisor));
            return std::nullopt;
        }
        throw ReadFailure(std::string(what) + " ist 0, der Prozentsatz lässt sich nicht berechnen: " +
                          divisor.parent().pathFromRoot());
    }
    const double p = a * 100 / b;
    if (!std::isfinite(p)) {
        if (er_lenient) {
            addFinding("nicht lesbar: Prozentsatz außerhalb des Zahlenbereichs in " + where(divisor));
            return std::nullopt;
        }
        throw ReadFailure("Der Prozentsatz liegt außerhalb des Zahlenbereichs: " +
                          divisor.parent().pathFromRoot());
    }
    return p;
}

bool mapText(const dom::Node& from, std::string_view path, std::string& field) {
    dom::Node n = at(from, path);
    if (!n) return false;
    if (std::optional<std::string> v = textOpt(n)) field = std::move(*v);
    return true;
}

bool mapAmount(const dom::Node& from, std::string_view path, double& field) {
    dom::Node n = at(from, path);
    if (!n) return false;
    if (std::optional<double> v = amountOpt(n)) field = *v;
    return true;
}

bool mapDate(const dom::Node& from, std::string_view path, double& field) {
    dom::Node n = at(from, path);
    if (!n) return false;
    if (std::optional<double> v = dateOpt(n)) field = *v;
    return true;
}

void mapDueDate(const dom::Node& due) {
    if (!due) return;
    if (const std::optional<double> v = dateOpt(due)) {
        er_valuta = *v;
        er_valuta_angegeben = true;
    }
}

dom::Node firstWhere(const dom::Node& first, bool (*wanted)(const dom::Node&)) {
    for (dom::Node n = first; n; n = n.nextItem())
        if (n.isElement() && n.localName() == first.localName() && wanted(n)) return n;
    return first;
}

void keepOnlyMail(const dom::Node& address, std::string& field) {
    if (!address) return;
    const std::optional<std::string> scheme = address.attribute("schemeID");
    if (scheme && *scheme != "EM") field.clear();
}

void mapRows(const dom::Node& from, std::initializer_list<Row> rows) {
    for (const Row& r : rows) {
        if (r.text)
            mapText(from, r.path, *r.text);
        else
            r.map(from, r.path, *r.number);
    }
}

} // namespace xmlva
