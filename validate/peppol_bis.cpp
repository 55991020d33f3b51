// The Peppol BIS 3.0 rows of the rule table and the reading helpers the two
// syntaxes' rules share. The rules of one invoice are checked in one pass
// (peppol_ubl.cpp, peppol_cii.cpp); each row hands on the hits of its rule.
#include "validate/peppol_bis.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace validate::detail {

namespace peppol {

void Hits::fire(std::string_view rule, const Node& at, std::string found) {
    auto it = by.find(rule);
    if (it == by.end()) it = by.emplace(std::string(rule), std::vector<Check::Hit>()).first;
    it->second.push_back({placeOf(at), {}, found.empty() ? found : "„" + found + "“"});
}

void Hits::fireNumber(std::string_view rule, const Node& at, std::string found, std::string expected) {
    auto it = by.find(rule);
    if (it == by.end()) it = by.emplace(std::string(rule), std::vector<Check::Hit>()).first;
    it->second.push_back({placeOf(at), std::move(expected), std::move(found), true});
}

const Hits& hitsOf(const Doc& d) {
    std::call_once(d.peppolOnce, [&] {
        auto h = std::make_shared<Hits>();
        if (d.root) (d.ubl ? ublRules : ciiRules)(d, *h);
        d.peppolHits = std::move(h);
    });
    return *static_cast<const Hits*>(d.peppolHits.get());
}

namespace {
bool space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
} // namespace

std::string nsp(std::string_view s) {
    std::string out;
    bool gap = false;
    for (char c : s) {
        if (space(c)) {
            gap = !out.empty();
            continue;
        }
        if (gap) out += ' ';
        gap = false;
        out += c;
    }
    return out;
}

std::string sval(const Node& n) {
    if (!n) return {};
    if (!hasElementChild(n)) return textOf(n);
    std::string out;
    for (Node c = n.firstChild(); c; c = c.nextSibling()) {
        if (c.isElement())
            out += sval(c);
        else if (c.kind() == dom::NodeKind::Text || c.kind() == dom::NodeKind::CData)
            out += c.text();
    }
    return out;
}

std::string sval(const Nodes& ns) {
    return ns.empty() ? std::string() : sval(ns.front());
}

Nodes ch(const Node& n, std::string_view local) {
    Nodes out;
    if (!n) return out;
    for (Node c = n.firstChild(); c; c.toNextSibling())
        if (c.isElement() && c.localName() == local) out.push_back(c);
    return out;
}

Nodes ch(const Nodes& ns, std::string_view local) {
    Nodes out;
    for (const Node& n : ns)
        for (Node c = n.firstChild(); c; c.toNextSibling())
            if (c.isElement() && c.localName() == local) out.push_back(c);
    return out;
}

Nodes path(const Node& n, std::initializer_list<std::string_view> steps) {
    return path(Nodes{n}, steps);
}

Nodes path(const Nodes& ns, std::initializer_list<std::string_view> steps) {
    Nodes cur = ns;
    for (std::string_view s : steps) cur = ch(cur, s);
    return cur;
}

bool anyIs(const Nodes& ns, std::string_view v) {
    for (const Node& n : ns)
        if (sval(n) == v) return true;
    return false;
}

bool anyIn(const Nodes& ns, std::initializer_list<std::string_view> vs) {
    for (std::string_view v : vs)
        if (anyIs(ns, v)) return true;
    return false;
}

std::optional<std::string> attr(const Node& n, std::string_view name) {
    if (!n) return std::nullopt;
    return n.attribute(name);
}

bool anyAttrIs(const Nodes& ns, std::string_view name, std::string_view v) {
    for (const Node& n : ns)
        if (attr(n, name) == std::optional<std::string>(std::string(v))) return true;
    return false;
}

bool hasElementChild(const Node& n) {
    for (Node c = n.firstChild(); c; c.toNextSibling())
        if (c.isElement()) return true;
    return false;
}

Node parentOf(const Node& n) {
    const Node p = n.parent();
    return p && p.isElement() ? p : Node();
}

NodeList allElements(const Node& n) {
    NodeList out;
    out.push_back(n);
    eachBelow(n, [&](const Node& e) { out.push_back(e); });
    return out;
}

namespace {
// Byte offsets of the characters of a UTF-8 text, and its length at the end.
std::vector<size_t> starts(std::string_view s) {
    std::vector<size_t> out;
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) out.push_back(i);
    out.push_back(s.size());
    return out;
}
} // namespace

size_t chars(std::string_view s) {
    size_t n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

std::string substr(std::string_view s, long start, long len) {
    const std::vector<size_t> at = starts(s);
    const long count = long(at.size()) - 1;
    long from = std::max(start, 1L), to = len < 0 ? count + 1 : std::min(start + len, count + 1);
    if (from >= to || from > count) return {};
    return std::string(s.substr(at[size_t(from - 1)], at[size_t(to - 1)] - at[size_t(from - 1)]));
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c >= 'a' && c <= 'z') {
            out[i] = char(c - 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            // à … þ (not ÷) in two bytes
            unsigned char d = static_cast<unsigned char>(out[i + 1]);
            if (d >= 0xA0 && d <= 0xBE && d != 0xB7) out[i + 1] = char(d - 0x20);
            ++i;
        }
    }
    return out;
}

std::vector<std::string> tokenize(std::string_view s, char sep) {
    std::vector<std::string> out;
    if (s.empty()) return out;
    size_t a = 0;
    for (;;) {
        const size_t b = s.find(sep, a);
        out.emplace_back(s.substr(a, b == std::string_view::npos ? std::string_view::npos : b - a));
        if (b == std::string_view::npos) break;
        a = b + 1;
    }
    return out;
}

namespace {
std::string_view trim(std::string_view s) {
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

std::optional<double> number(std::string_view raw) {
    std::string_view s = trim(raw);
    if (s == "NaN" || s.empty()) return std::nullopt;
    size_t i = 0;
    if (s[i] == '+' || s[i] == '-') ++i;
    if (s.substr(i) == "INF") return s[0] == '-' ? -INFINITY : INFINITY;
    size_t mant = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++mant;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++mant;
    }
    if (mant == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t exp = 0;
        while (i < s.size() && isDigit(s[i])) ++i, ++exp;
        if (exp == 0) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    return std::strtod(std::string(s).c_str(), nullptr);
}

bool castableInteger(std::string_view raw) {
    std::string_view s = trim(raw);
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
    if (s.empty()) return false;
    for (char c : s)
        if (!isDigit(c)) return false;
    return true;
}

std::optional<long long> dateMinutes(std::string_view raw) {
    std::string_view s = trim(raw);
    bool neg = false;
    if (!s.empty() && s[0] == '-') neg = true, s.remove_prefix(1);
    size_t y = 0;
    while (y < s.size() && isDigit(s[y])) ++y;
    if (y < 4 || (y > 4 && s[0] == '0') || s.size() < y + 6 || s[y] != '-' || s[y + 3] != '-')
        return std::nullopt;
    if (!isDigit(s[y + 1]) || !isDigit(s[y + 2]) || !isDigit(s[y + 4]) || !isDigit(s[y + 5]))
        return std::nullopt;
    if (y > 12) return std::nullopt;
    long long year = std::stoll(std::string(s.substr(0, y)));
    if (neg) year = -year;
    const int month = (s[y + 1] - '0') * 10 + (s[y + 2] - '0'),
              day = (s[y + 4] - '0') * 10 + (s[y + 5] - '0');
    if (year == 0 || month < 1 || month > 12 || day < 1) return std::nullopt;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    static const int len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (day > len[month - 1] + (month == 2 && leap)) return std::nullopt;
    std::string_view tz = s.substr(y + 6);
    int offset = 0;
    if (tz == "Z") {
    } else if (tz.size() == 6 && (tz[0] == '+' || tz[0] == '-') && tz[3] == ':' && isDigit(tz[1]) &&
               isDigit(tz[2]) && isDigit(tz[4]) && isDigit(tz[5])) {
        const int h = (tz[1] - '0') * 10 + (tz[2] - '0'), m = (tz[4] - '0') * 10 + (tz[5] - '0');
        if (m > 59 || h > 14 || (h == 14 && m > 0)) return std::nullopt;
        offset = (tz[0] == '-' ? -1 : 1) * (h * 60 + m);
    } else if (!tz.empty()) {
        return std::nullopt;
    }
    // days from the civil date (proleptic Gregorian)
    const long long yy = year - (month <= 2);
    const long long era = (yy >= 0 ? yy : yy - 399) / 400;
    const long long yoe = yy - era * 400;
    const long long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long long days = era * 146097 + doe;
    return days * 1440 - offset;
}

bool castableDate(std::string_view s) {
    return dateMinutes(s).has_value();
}

Decimal dec(std::string_view s) {
    const auto d = Decimal::parse(s);
    return d ? *d : Decimal::invalid();
}

bool onlyOf(std::string_view s, std::string_view allowed) {
    for (char c : s)
        if (allowed.find(c) == std::string_view::npos) return false;
    return true;
}

bool digits(std::string_view s) {
    return !s.empty() && onlyOf(s, "0123456789");
}

} // namespace peppol

namespace {

using Sev = Finding::Severity;

struct Row {
    const char* id;
    bool warning;
    const char* text;
};

// Each rule once, in the order of the rule files; German texts of our own.
const Row kRows[] = {
    {"PEPPOL-EN16931-R001", false, "{BT-23} muss angegeben sein."},
    {"PEPPOL-EN16931-R002", false,
     "Auf Dokumentebene ist höchstens eine {BG-1|Bemerkung zur Rechnung} erlaubt (in UBL mehr, wenn "
     "Verkäufer und Käufer "
     "in Deutschland sitzen; in CII ohne Betreffcode)."},
    {"PEPPOL-EN16931-R003", false, "{BT-10} oder {BT-13} muss angegeben sein."},
    {"PEPPOL-EN16931-R004", false,
     "{BT-24} muss mit "
     "„urn:cen.eu:en16931:2017#compliant#urn:fdc:peppol.eu:2017:poacc:billing:3.0“ beginnen."},
    {"PEPPOL-EN16931-R005", false, "{BT-6} muss sich von {BT-5} unterscheiden, wenn er angegeben ist."},
    {"PEPPOL-EN16931-R006", false, "Auf Dokumentebene ist höchstens eine {BT-18} erlaubt."},
    {"PEPPOL-EN16931-R007", false,
     "{BT-23} muss die Form „urn:fdc:peppol.eu:2017:poacc:billing:NN:1.0“ haben (NN die Prozessnummer)."},
    {"PEPPOL-EN16931-R008", false, "Die Rechnung darf keine leeren Elemente enthalten."},
    {"PEPPOL-EN16931-R010", false, "{BT-49|Elektronische Adresse des Käufers} muss angegeben sein."},
    {"PEPPOL-EN16931-R020", false, "{BT-34|Elektronische Adresse des Verkäufers} muss angegeben sein."},
    {"PEPPOL-EN16931-R040", false,
     "Der Betrag eines Nachlasses oder Zuschlags muss Grundbetrag × Prozentsatz / 100 sein (±0,02), wenn "
     "beide angegeben sind."},
    {"PEPPOL-EN16931-R041", false,
     "Ist der Prozentsatz eines Nachlasses oder Zuschlags angegeben, muss auch der Grundbetrag angegeben "
     "sein."},
    {"PEPPOL-EN16931-R042", false,
     "Ist der Grundbetrag eines Nachlasses oder Zuschlags angegeben, muss auch der Prozentsatz angegeben "
     "sein."},
    {"PEPPOL-EN16931-R043", false,
     "Die Kennzeichnung als Nachlass oder Zuschlag muss „true“ oder „false“ sein."},
    {"PEPPOL-EN16931-R044", false, "Auf den Preis ist nur ein Nachlass zulässig, kein Zuschlag („false“)."},
    {"PEPPOL-EN16931-R046", false,
     "{BT-146} muss {BT-148} abzüglich {BT-147} sein, wenn der Bruttopreis angegeben ist."},
    {"PEPPOL-EN16931-R051", false,
     "Jede Währungsangabe eines Betrags muss {BT-5} sein (ausgenommen {BT-111})."},
    {"PEPPOL-EN16931-R053", false, "Genau eine {BT-110} mit Aufschlüsselung muss angegeben sein."},
    {"PEPPOL-EN16931-R054", false,
     "{BT-111} (eine Steuersumme ohne Aufschlüsselung) muss genau dann angegeben sein, wenn {BT-6} angegeben "
     "ist."},
    {"PEPPOL-EN16931-R055", false, "{BT-110} und {BT-111} müssen dasselbe Vorzeichen haben."},
    {"PEPPOL-EN16931-R061", false, "Bei Lastschrift ({BT-81} 49 oder 59) muss {BT-89} angegeben sein."},
    {"PEPPOL-EN16931-R080", false, "Auf Dokumentebene ist höchstens eine {BT-11} erlaubt."},
    {"PEPPOL-EN16931-R100", false, "Je Position ist höchstens eine {BT-128} erlaubt."},
    {"PEPPOL-EN16931-R101", false,
     "Eine Dokumentreferenz der Position muss die Objektkennung (Code 130) sein."},
    {"PEPPOL-EN16931-R110", false, "{BT-134} muss im Rechnungszeitraum liegen (nicht vor {BT-73})."},
    {"PEPPOL-EN16931-R111", false, "{BT-135} muss im Rechnungszeitraum liegen (nicht nach {BT-74})."},
    {"PEPPOL-EN16931-R120", false,
     "{BT-131} muss {BT-129} × ({BT-146} / {BT-149}) zuzüglich der Zuschläge und abzüglich der Nachlässe der "
     "Position sein (±0,02)."},
    {"PEPPOL-EN16931-R121", false, "{BT-149} muss größer als null sein."},
    {"PEPPOL-EN16931-R130", false, "Die Einheit von {BT-149} muss die von {BT-129} sein."},
    {"PEPPOL-EN16931-P0100", false, "{BT-3} ist in diesem Geschäftsprozess nicht zulässig."},
    {"PEPPOL-EN16931-P0101", false,
     "{BT-3} ist für eine Gutschrift in diesem Geschäftsprozess nicht zulässig."},
    {"PEPPOL-EN16931-P0104", false, "Zum Befreiungsgrund VATEX-EU-G gehört die Umsatzsteuerkategorie G."},
    {"PEPPOL-EN16931-P0105", false, "Zum Befreiungsgrund VATEX-EU-O gehört die Umsatzsteuerkategorie O."},
    {"PEPPOL-EN16931-P0106", false, "Zum Befreiungsgrund VATEX-EU-IC gehört die Umsatzsteuerkategorie K."},
    {"PEPPOL-EN16931-P0107", false, "Zum Befreiungsgrund VATEX-EU-AE gehört die Umsatzsteuerkategorie AE."},
    {"PEPPOL-EN16931-P0108", false, "Zum Befreiungsgrund VATEX-EU-D gehört die Umsatzsteuerkategorie E."},
    {"PEPPOL-EN16931-P0109", false, "Zum Befreiungsgrund VATEX-EU-F gehört die Umsatzsteuerkategorie E."},
    {"PEPPOL-EN16931-P0110", false, "Zum Befreiungsgrund VATEX-EU-I gehört die Umsatzsteuerkategorie E."},
    {"PEPPOL-EN16931-P0111", false, "Zum Befreiungsgrund VATEX-EU-J gehört die Umsatzsteuerkategorie E."},
    {"PEPPOL-EN16931-P0112", false,
     "Die Rechnungsarten 326 und 384 sind nur erlaubt, wenn Verkäufer und Käufer in Deutschland sitzen."},
    {"PEPPOL-EN16931-F001", false,
     "Ein Datum muss die Form JJJJ-MM-TT (UBL) bzw. JJJJMMTT mit Format 102 (CII) haben."},
    {"PEPPOL-EN16931-CL001", false,
     "Die Dateiart einer {BT-125|angehängten Unterlage} ist in Peppol nicht zulässig."},
    {"PEPPOL-EN16931-CL002", false,
     "Der Code des Nachlassgrundes ist nicht in der Peppol-Liste (UNCL 5189)."},
    {"PEPPOL-EN16931-CL003", false, "Der Code des Zuschlagsgrundes ist nicht in UNCL 7161."},
    {"PEPPOL-EN16931-CL006", false,
     "Der Code des Rechnungszeitraums ist nicht in der Peppol-Liste (UNCL 2005)."},
    {"PEPPOL-EN16931-CL007", false, "Die Währung eines Betrags ist kein Code nach ISO 4217."},
    {"PEPPOL-EN16931-CL008", false,
     "Das Schema einer elektronischen Adresse ist nicht in der Liste der Adressschemata (EAS)."},
    {"PEPPOL-COMMON-R040", false,
     "Die GLN (Schema 0088) ist nicht gültig (Format oder Prüfziffer nach GS1)."},
    {"PEPPOL-COMMON-R041", false, "Die norwegische Organisationsnummer (Schema 0192) ist nicht gültig."},
    {"PEPPOL-COMMON-R042", false, "Die dänische CVR-Nummer (Schema 0184) ist nicht gültig."},
    {"PEPPOL-COMMON-R043", false, "Die belgische Unternehmensnummer (Schema 0208) ist nicht gültig."},
    {"PEPPOL-COMMON-R044", true, "Der italienische IPA-Code (Schema 0201) hat nicht die richtige Form."},
    {"PEPPOL-COMMON-R045", true,
     "Der italienische Codice Fiscale (Schema 0210) hat nicht die richtige Form."},
    {"PEPPOL-COMMON-R046", true,
     "Der italienische Codice Fiscale (Schema 9907) hat nicht die richtige Form."},
    {"PEPPOL-COMMON-R047", true, "Die italienische Partita IVA (Schema 0211) ist nicht gültig."},
    {"PEPPOL-COMMON-R048", true, "Die italienische Partita IVA (Schema 9906) ist nicht gültig."},
    {"PEPPOL-COMMON-R049", false, "Die schwedische Organisationsnummer (Schema 0007) ist nicht gültig."},
    {"PEPPOL-COMMON-R050", false, "Die australische ABN (Schema 0151) ist nicht gültig."},
    // Norway
    {"NO-R-001", false,
     "Norwegischer Verkäufer: {BT-31} muss NO, eine gültige "
     "Organisationsnummer (neun Ziffern) und MVA sein."},
    {"NO-R-002", true, "Norwegischer Verkäufer: „Foretaksregisteret“ sollte angegeben sein."},
    // Denmark
    {"DK-R-002", false, "Dänischer Verkäufer: {BT-30} (CVR) muss angegeben sein."},
    {"DK-R-003", true,
     "Dänischer Verkäufer: eine Artikelklassifikation sollte UNSPSC 19.05.01 oder 26.08.01 sein."},
    {"DK-R-004", false,
     "Dänischer Verkäufer: eine andere Steuer als die Umsatzsteuer (Grund ZZZ) muss im Grund als "
     "vierstellige "
     "Steuerkategorie oder mit # (nicht am Anfang oder Ende) stehen."},
    {"DK-R-005", false, "Dänischer Verkäufer: der Code in {BT-81} ist nicht zulässig."},
    {"DK-R-006", false,
     "Dänischer Verkäufer: bei Zahlungsart 31 oder 42 müssen Konto und Bankleitzahl angegeben sein."},
    {"DK-R-007", false,
     "Dänischer Verkäufer: bei Zahlungsart 49 müssen Mandat und belastetes Konto angegeben sein."},
    {"DK-R-008", false,
     "Dänischer Verkäufer: bei Zahlungsart 50 (Giro) fehlen Zahlungsreferenz oder Girokonto."},
    {"DK-R-009", false,
     "Dänischer Verkäufer: eine Girozahlung mit 04# oder 15# braucht die 16-stellige Kennung."},
    {"DK-R-010", false,
     "Dänischer Verkäufer: bei Zahlungsart 93 (FIK) fehlen Zahlungsreferenz oder Kreditorennummer."},
    {"DK-R-011", false,
     "Dänischer Verkäufer: eine FIK-Zahlung mit 71# oder 75# braucht die 15- bis 16-stellige Kennung."},
    {"DK-R-013", false, "Dänischer Verkäufer: eine Kennung von Verkäufer oder Käufer braucht ihr Schema."},
    {"DK-R-014", false, "Dänischer Verkäufer: das Schema von {BT-30} muss 0184 (CVR) sein."},
    {"DK-R-016", false, "Dänischer Verkäufer: {BT-115} einer Gutschrift darf nicht negativ sein."},
    // Greece
    {"GR-R-001-1", false, "Griechischer Verkäufer: {BT-1} muss aus sechs Teilen bestehen."},
    {"GR-R-001-2", false,
     "Griechischer Verkäufer: der erste Teil der Rechnungsnummer muss eine gültige Steuernummer des "
     "Verkäufers "
     "oder seines Steuervertreters sein."},
    {"GR-R-001-3", false,
     "Griechischer Verkäufer: der zweite Teil der Rechnungsnummer muss {BT-2} (TT/MM/JJJJ) sein."},
    {"GR-R-001-4", false,
     "Griechischer Verkäufer: der dritte Teil der Rechnungsnummer muss eine Zahl ab 0 sein."},
    {"GR-R-001-5", false,
     "Griechischer Verkäufer: der vierte Teil der Rechnungsnummer muss eine griechische Belegart sein."},
    {"GR-R-001-6", false,
     "Griechischer Verkäufer: der fünfte Teil der Rechnungsnummer darf nicht leer sein."},
    {"GR-R-001-7", false,
     "Griechischer Verkäufer: der sechste Teil der Rechnungsnummer darf nicht leer sein."},
    {"GR-R-002", false, "Griechischer Verkäufer: {BT-27} muss angegeben sein."},
    {"GR-R-003", false,
     "Griechischer Verkäufer: die Umsatzsteuer-Identifikationsnummer muss mit EL beginnen und gültig sein."},
    {"GR-R-004-1", false, "Griechischer Verkäufer: genau eine MARK-Nummer muss angegeben sein."},
    {"GR-R-004-2", false, "Griechischer Verkäufer: die MARK-Nummer muss eine positive ganze Zahl sein."},
    {"GR-R-005", false, "Griechischer Verkäufer: {BT-44} muss angegeben sein."},
    {"GR-R-006", false,
     "Griechischer Verkäufer und Käufer: die Umsatzsteuer-Identifikationsnummer des Käufers muss mit EL "
     "beginnen und gültig sein."},
    {"GR-R-008-2", false, "Griechischer Verkäufer: höchstens eine Rechnungs-URL ist erlaubt."},
    {"GR-R-008-3", false, "Griechischer Verkäufer: die Rechnungs-URL braucht {BT-124}."},
    {"GR-R-009", false,
     "Griechischer Verkäufer: {BT-34|Elektronische Adresse des Verkäufers} muss eine gültige Steuernummer im "
     "Schema "
     "9933 sein."},
    {"GR-R-010", false,
     "Griechischer Verkäufer und Käufer: {BT-49|Elektronische Adresse des Käufers} muss eine gültige "
     "Steuernummer im "
     "Schema 9933 sein."},
    {"GR-S-008-1", true, "Griechischer Verkäufer: eine Rechnungs-URL sollte angegeben sein."},
    {"GR-S-011", true,
     "Griechischer Verkäufer: die Umsatzsteuer-Identifikationsnummer sollte mit EL beginnen und gültig "
     "sein."},
    // Iceland
    {"IS-R-001", true, "Isländischer Verkäufer: {BT-3} sollte 380 oder 381 sein."},
    {"IS-R-002", false, "Isländischer Verkäufer: {BT-30} muss die Kennitala (Schema 0196) sein."},
    {"IS-R-003", false,
     "Isländischer Verkäufer: {BT-35|Straße des Verkäufers} und {BT-38|Postleitzahl des Verkäufers} müssen "
     "angegeben sein."},
    {"IS-R-004", false,
     "Isländischer Verkäufer und Käufer: die Kennitala des Käufers (Schema 0196) muss angegeben sein."},
    {"IS-R-005", false,
     "Isländischer Verkäufer und Käufer: {BT-50|Straße des Käufers} und {BT-53|Postleitzahl des Käufers} "
     "müssen "
     "angegeben sein."},
    {"IS-R-006", false,
     "Isländischer Verkäufer: bei Zahlungsart 9 muss die Kontonummer zwölf Zeichen haben."},
    {"IS-R-007", false,
     "Isländischer Verkäufer: bei Zahlungsart 42 muss die Kontonummer zwölf Zeichen haben."},
    {"IS-R-008", false, "Isländischer Verkäufer: der EINDAGI muss ein Datum JJJJ-MM-TT sein."},
    {"IS-R-009", false, "Isländischer Verkäufer: mit EINDAGI muss {BT-9} angegeben sein."},
    {"IS-R-010", false, "Isländischer Verkäufer: der EINDAGI darf nicht vor {BT-9} liegen."},
    // Italy
    {"IT-R-001", false, "Italienischer Verkäufer: {BT-32} muss 11 bis 16 Zeichen (A–Z, 0–9) haben."},
    {"IT-R-002", false, "Italienischer Verkäufer: {BT-35|Straße des Verkäufers} muss angegeben sein."},
    {"IT-R-003", false, "Italienischer Verkäufer: {BT-37|Ort des Verkäufers} muss angegeben sein."},
    {"IT-R-004", false, "Italienischer Verkäufer: {BT-38|Postleitzahl des Verkäufers} muss angegeben sein."},
    // Netherlands
    {"NL-R-001", false, "Niederländischer Verkäufer: eine Gutschrift muss {BT-25} nennen."},
    {"NL-R-002", false,
     "Niederländischer Verkäufer: Straße, Ort und Postleitzahl des Verkäufers müssen angegeben sein."},
    {"NL-R-003", false,
     "Niederländischer Verkäufer: {BT-30} muss eine KVK- oder OIN-Nummer (0106, 0190) "
     "sein."},
    {"NL-R-004", false,
     "Niederländischer Verkäufer und Käufer: Straße, Ort und Postleitzahl des Käufers müssen angegeben "
     "sein."},
    {"NL-R-005", false,
     "Niederländischer Verkäufer und Käufer: {BT-47} muss eine KVK- oder "
     "OIN-Nummer sein."},
    {"NL-R-006", false,
     "Niederländischer Verkäufer und Steuervertreter: Straße, Ort und Postleitzahl des Steuervertreters "
     "müssen "
     "angegeben sein."},
    {"NL-R-007", false,
     "Niederländischer Verkäufer: bei einem Zahlbetrag an den Verkäufer muss eine Zahlungsart angegeben "
     "sein."},
    {"NL-R-008", false,
     "Niederländischer Verkäufer und Käufer: {BT-81} muss 30, 48, 49, 57, 58 oder 59 sein."},
    {"NL-R-009", false, "Niederländischer Verkäufer: zu {BT-132} gehört {BT-13}."},
    // Sweden
    {"SE-R-001", false,
     "Schwedischer Verkäufer: die Umsatzsteuer-Identifikationsnummer muss 14 Zeichen haben."},
    {"SE-R-002", false,
     "Schwedischer Verkäufer: die letzten zwölf Zeichen der Umsatzsteuer-Identifikationsnummer müssen "
     "Ziffern sein."},
    {"SE-R-003", false, "Schwedischer Verkäufer: {BT-30} muss eine Zahl sein."},
    {"SE-R-004", false, "Schwedischer Verkäufer: {BT-30} muss zehn Zeichen haben."},
    {"SE-R-005", false, "Schwedischer Verkäufer: {BT-32} muss „Godkänd för F-skatt“ sein."},
    {"SE-R-006", false, "Schwedischer Verkäufer: der Regelsteuersatz muss 6, 12 oder 25 % sein."},
    {"SE-R-007", true, "Schwedischer Verkäufer: die Plusgiro-Kontonummer sollte eine Zahl sein."},
    {"SE-R-008", true, "Schwedischer Verkäufer: die Bankgiro-Kontonummer sollte eine Zahl sein."},
    {"SE-R-009", true, "Schwedischer Verkäufer: die Bankgiro-Kontonummer sollte 7 oder 8 Zeichen haben."},
    {"SE-R-010", true, "Schwedischer Verkäufer: die Plusgiro-Kontonummer sollte 2 bis 8 Zeichen haben."},
    {"SE-R-011", true,
     "Schwedischer Verkäufer: Bankgiro und Plusgiro sollten als Zahlungsart 30 angegeben sein."},
    {"SE-R-012", true, "Schwedischer Verkäufer und Käufer: eine Überweisung sollte Zahlungsart 30 sein."},
    {"SE-R-013", false, "Schwedischer Verkäufer: die Prüfziffer von {BT-30} stimmt nicht (Luhn)."},
    // Germany
    {"DE-R-001", false, "Deutscher Verkäufer und Käufer: {BG-16} muss angegeben sein."},
    {"DE-R-002", false, "Deutscher Verkäufer und Käufer: {BG-6} muss angegeben sein."},
    {"DE-R-003", false, "Deutscher Verkäufer und Käufer: {BT-37|Ort des Verkäufers} muss angegeben sein."},
    {"DE-R-004", false,
     "Deutscher Verkäufer und Käufer: {BT-38|Postleitzahl des Verkäufers} muss angegeben sein."},
    {"DE-R-005", false, "Deutscher Verkäufer und Käufer: {BT-41} muss angegeben sein."},
    {"DE-R-006", false, "Deutscher Verkäufer und Käufer: {BT-42} muss angegeben sein."},
    {"DE-R-007", false, "Deutscher Verkäufer und Käufer: {BT-43} muss angegeben sein."},
    {"DE-R-008", false, "Deutscher Verkäufer und Käufer: {BT-52|Ort des Käufers} muss angegeben sein."},
    {"DE-R-009", false,
     "Deutscher Verkäufer und Käufer: {BT-53|Postleitzahl des Käufers} muss angegeben sein."},
    {"DE-R-010", false,
     "Deutscher Verkäufer und Käufer: {BT-77|Ort der Lieferanschrift} muss angegeben sein."},
    {"DE-R-011", false,
     "Deutscher Verkäufer und Käufer: {BT-78|Postleitzahl der Lieferanschrift} muss angegeben sein."},
    {"DE-R-014", false, "Deutscher Verkäufer und Käufer: {BT-119} muss angegeben sein."},
    {"DE-R-015", false, "Deutscher Verkäufer und Käufer: {BT-10} muss angegeben sein."},
    {"DE-R-016", false,
     "Deutscher Verkäufer und Käufer: bei den Kategorien S, Z, E, AE, K, G, L oder M muss {BT-31}, {BT-32} "
     "oder {BG-11} angegeben sein."},
    {"DE-R-017", true,
     "Deutscher Verkäufer und Käufer: {BT-3} sollte 326, 380, 384, 389, 381, 875, 876 oder 877 sein."},
    {"DE-R-018", false,
     "Deutscher Verkäufer und Käufer: die Skonto-Angaben in {BT-20} haben nicht die vorgeschriebene Form."},
    {"DE-R-019", true,
     "Deutscher Verkäufer und Käufer: bei SEPA-Überweisung (58) sollte {BT-84} eine gültige IBAN sein."},
    {"DE-R-020", true,
     "Deutscher Verkäufer und Käufer: bei SEPA-Lastschrift (59) sollte {BT-91} eine gültige IBAN sein."},
    {"DE-R-022", false,
     "Deutscher Verkäufer und Käufer: die Dateinamen der {BT-125|Angehängten Unterlagen} müssen verschieden "
     "sein."},
    {"DE-R-023-1", false,
     "Deutscher Verkäufer und Käufer: bei Überweisung (30, 58) muss {BG-17} angegeben sein."},
    {"DE-R-023-2", false,
     "Deutscher Verkäufer und Käufer: bei Überweisung (30, 58) sind {BG-18} und {BG-19} nicht erlaubt."},
    {"DE-R-024-1", false,
     "Deutscher Verkäufer und Käufer: bei Kartenzahlung (48, 54, 55) muss {BG-18} angegeben sein."},
    {"DE-R-024-2", false,
     "Deutscher Verkäufer und Käufer: bei Kartenzahlung (48, 54, 55) sind {BG-17} und {BG-19} nicht "
     "erlaubt."},
    {"DE-R-025-1", false,
     "Deutscher Verkäufer und Käufer: bei Lastschrift (59) muss {BG-19} angegeben sein."},
    {"DE-R-025-2", false,
     "Deutscher Verkäufer und Käufer: bei Lastschrift (59) sind {BG-17} und {BG-18} nicht erlaubt."},
    {"DE-R-026", true,
     "Deutscher Verkäufer und Käufer: eine korrigierte Rechnung (384) sollte {BG-3} "
     "nennen."},
    {"DE-R-027", true, "Deutscher Verkäufer und Käufer: {BT-42} sollte mindestens drei Ziffern haben."},
    {"DE-R-028", true, "Deutscher Verkäufer und Käufer: {BT-43} sollte gültig sein."},
    {"DE-R-030", false, "Deutscher Verkäufer und Käufer: bei Lastschrift muss {BT-90} angegeben sein."},
    {"DE-R-031", false, "Deutscher Verkäufer und Käufer: bei Lastschrift muss {BT-91} angegeben sein."},
};

} // namespace

void peppolBisRules(std::vector<Rule>& rows) {
    for (const Row& r : kRows) {
        Rule rule{r.id, r.warning ? Sev::Warning : Sev::Fatal, Only::Any, r.text, nullptr};
        const std::string id = r.id;
        rule.run = [id](Check& c) {
            const peppol::Hits& h = peppol::hitsOf(c.doc);
            const auto it = h.by.find(id);
            if (it == h.by.end()) return;
            for (const Check::Hit& hit : it->second) c.hits.push_back(hit);
        };
        rule.peppol = true;
        rows.push_back(std::move(rule));
    }
}

bool peppolBisEnabled() {
    static const bool on = [] {
        const char* v = std::getenv("TARVOLINMESKO_PEPPOL");
        return !(v && std::string_view(v) == "off");
    }();
    return on;
}

} // namespace validate::detail
