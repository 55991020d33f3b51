#include "terms/codelists.h"

#include "terms/mofile.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace terms {

namespace {

struct Code {
    const char* code;
    const char* name;
};

// UNTDID 1001, the document types used in invoicing
const Code kDocumentTypes[] = {
    {"71", "Anforderung einer Zahlung"},
    {"80", "Belastungsanzeige für Waren oder Dienstleistungen"},
    {"81", "Gutschrift für Waren oder Dienstleistungen"},
    {"82", "Abrechnung über Zählerstände"},
    {"83", "Gutschrift für finanzielle Anpassungen"},
    {"84", "Belastungsanzeige für finanzielle Anpassungen"},
    {"102", "Abrechnung über Gebühren"},
    {"130", "Rechnungsdatenblatt"},
    {"202", "Direktzahlungsanweisung"},
    {"203", "Zahlungsanforderung nach Leistungsstand"},
    {"204", "Zahlungsanforderung"},
    {"211", "Abschlagszahlungsanforderung"},
    {"261", "Selbst ausgestellte Gutschrift"},
    {"262", "Zusammengefasste Gutschrift"},
    {"295", "Vorauszahlungsrechnung (Preisänderung)"},
    {"296", "Gutschrift"},
    {"308", "Delkredere-Gutschrift"},
    {"325", "Proformarechnung"},
    {"326", "Teilrechnung"},
    {"380", "Rechnung"},
    {"381", "Gutschrift"},
    {"383", "Belastungsanzeige"},
    {"384", "Rechnungskorrektur"},
    {"385", "Konsolidierte Rechnung"},
    {"386", "Vorauszahlungsrechnung"},
    {"387", "Mietrechnung"},
    {"388", "Steuerrechnung"},
    {"389", "Selbst ausgestellte Rechnung (Gutschriftsverfahren)"},
    {"390", "Delkredere-Rechnung"},
    {"393", "Factoring-Rechnung"},
    {"394", "Leasingrechnung"},
    {"395", "Konsignationsrechnung"},
    {"396", "Factoring-Gutschrift"},
    {"420", "Optische Zeichenerkennungsrechnung"},
    {"456", "Belastungskorrektur"},
    {"457", "Storno einer Belastung"},
    {"458", "Storno einer Gutschrift"},
    {"527", "Selbst ausgestellte Belastungsanzeige"},
    {"532", "Gutschrift des Spediteurs"},
    {"553", "Schadensrechnung des Spediteurs"},
    {"575", "Rechnung des Versicherers"},
    {"623", "Rechnung des Spediteurs"},
    {"633", "Hafenkostenrechnung"},
    {"751", "Rechnungsinformation für Buchungszwecke"},
    {"780", "Frachtrechnung"},
    {"817", "Schadensmitteilung"},
    {"870", "Konsulatsrechnung"},
    {"875", "Abschlagsrechnung (Bauleistung)"},
    {"876", "Teilschlussrechnung (Bauleistung)"},
    {"877", "Schlussrechnung (Bauleistung)"},
    {"935", "Zollrechnung"},
};

// UNTDID 5305
const Code kVatCategories[] = {
    {"S", "Umsatzsteuer zum Normalsatz"},
    {"Z", "Nullsatz"},
    {"E", "Von der Umsatzsteuer befreit"},
    {"AE", "Umkehrung der Steuerschuldnerschaft"},
    {"K", "Innergemeinschaftliche Lieferung"},
    {"G", "Ausfuhr außerhalb der EU"},
    {"O", "Nicht steuerbar"},
    {"L", "Kanarische Inseln (IGIC)"},
    {"M", "Ceuta und Melilla (IPSI)"},
    {"B", "Übertragene Umsatzsteuer (Italien)"},
};

// UNTDID 4461
const Code kPaymentMeans[] = {
    {"1", "Nicht definiert"},
    {"2", "Automatische Clearing-Stelle (ACH) Gutschrift"},
    {"3", "Automatische Clearing-Stelle (ACH) Lastschrift"},
    {"10", "Barzahlung"},
    {"20", "Scheck"},
    {"21", "Bankscheck"},
    {"23", "Bankscheck der Zentralbank"},
    {"30", "Überweisung"},
    {"31", "Lastschrift (Debit Transfer)"},
    {"42", "Zahlung auf ein Bankkonto"},
    {"48", "Zahlung mit Bankkarte"},
    {"49", "Lastschrift"},
    {"50", "Zahlung per Postgiro"},
    {"54", "Kreditkarte"},
    {"55", "Debitkarte"},
    {"56", "Bankgiro"},
    {"57", "Dauerauftrag"},
    {"58", "SEPA-Überweisung"},
    {"59", "SEPA-Lastschrift"},
    {"68", "Online-Zahlungsdienst"},
    {"97", "Verrechnung zwischen Partnern"},
    {"ZZZ", "Gegenseitig vereinbart"},
};

// UNTDID 5189
const Code kAllowanceReasons[] = {
    {"41", "Bonus für vorzeitige Arbeit"},
    {"42", "Sonstiger Bonus"},
    {"60", "Nachlass des Herstellers"},
    {"62", "Nachlass wegen Militärstatus"},
    {"63", "Nachlass wegen Arbeitsunfall"},
    {"64", "Sondervereinbarung"},
    {"65", "Nachlass wegen Produktionsfehler"},
    {"66", "Nachlass für neue Verkaufsstelle"},
    {"67", "Mustermengennachlass"},
    {"68", "Auslaufnachlass"},
    {"70", "Incoterm-Nachlass"},
    {"71", "Nachlass bei Erreichen einer Kassenschwelle"},
    {"88", "Material-Zuschlag/-Abschlag"},
    {"95", "Rabatt"},
    {"100", "Sonderrabatt"},
    {"102", "Langfristig fest vereinbart"},
    {"103", "Vorübergehend"},
    {"104", "Standard"},
    {"105", "Jahresumsatz"},
};

// UNTDID 7161, the reasons most used on invoices
const Code kChargeReasons[] = {
    {"AA", "Werbung"},
    {"AAA", "Telekommunikation"},
    {"AAC", "Technische Änderung"},
    {"AAD", "Auftragsfertigung"},
    {"AAE", "Auslagen"},
    {"AAF", "Außer Haus"},
    {"AAH", "Zusätzliche Bearbeitung"},
    {"AAI", "Beglaubigung"},
    {"AAS", "Abnahme"},
    {"AAT", "Eilzustellung"},
    {"AAV", "Sonderanfertigung"},
    {"ABA", "Pflichtlagerung"},
    {"ABD", "Überstunden"},
    {"ABF", "Werkzeuge"},
    {"ABK", "Sonstiges"},
    {"ABL", "Zusätzliche Verpackung"},
    {"ACS", "Anpassung"},
    {"ADC", "Konsolidierung"},
    {"ADE", "Frachtbrief"},
    {"ADK", "Transfer"},
    {"ADR", "Sonstige Leistungen"},
    {"ADT", "Abholung"},
    {"AEF", "Miete und Leasing"},
    {"AEK", "Nachnahme"},
    {"AEL", "Bearbeitung von Kleinaufträgen"},
    {"AEM", "Verwaltungsleistungen"},
    {"AEN", "Garantie"},
    {"AEO", "Sammlung und Recycling"},
    {"AEP", "Urheberrechtsabgabe"},
    {"AEV", "Umweltschutzleistung"},
    {"CAD", "Zertifizierung"},
    {"CAW", "Rücknahmegebühr"},
    {"CG", "Reinigung"},
    {"DL", "Lieferung"},
    {"EG", "Gravur"},
    {"EP", "Beschleunigung"},
    {"FC", "Frachtkosten"},
    {"FI", "Finanzierung"},
    {"HD", "Handhabung"},
    {"IAA", "Installation"},
    {"IS", "Rechnungsstellung"},
    {"LA", "Etikettierung"},
    {"LAA", "Arbeitsleistung"},
    {"MI", "Rechnungsversand per Post"},
    {"PC", "Verpackung"},
    {"PL", "Palettierung"},
    {"RAC", "Reparatur"},
    {"RAD", "Mehrwegbehälter"},
    {"SAA", "Versand und Handhabung"},
    {"SH", "Sonderbehandlung"},
    {"TAC", "Prüfung"},
    {"WH", "Lagerung"},
    {"ZZZ", "Gegenseitig vereinbart"},
};

// UN/ECE Recommendation 20 and 21: the corpus's units and the common ones
const Code kUnits[] = {
    {"C62", "Stück"},
    {"H87", "Stück"},
    {"EA", "Stück"},
    {"XPP", "Stück"},
    {"NAR", "Anzahl Artikel"},
    {"NPR", "Anzahl Paare"},
    {"PR", "Paar"},
    {"SET", "Satz"},
    {"LS", "Pauschale"},
    {"P1", "Prozent"},
    {"SEC", "Sekunde"},
    {"MIN", "Minute"},
    {"HUR", "Stunde"},
    {"DAY", "Tag"},
    {"WEE", "Woche"},
    {"MON", "Monat"},
    {"QAN", "Quartal"},
    {"ANN", "Jahr"},
    {"GRM", "Gramm"},
    {"KGM", "Kilogramm"},
    {"TNE", "Tonne"},
    {"MMT", "Millimeter"},
    {"CMT", "Zentimeter"},
    {"MTR", "Meter"},
    {"KMT", "Kilometer"},
    {"MTK", "Quadratmeter"},
    {"MTQ", "Kubikmeter"},
    {"MLT", "Milliliter"},
    {"LTR", "Liter"},
    {"HLT", "Hektoliter"},
    {"KWH", "Kilowattstunde"},
    {"MWH", "Megawattstunde"},
    {"KWT", "Kilowatt"},
    {"WTT", "Watt"},
    {"E48", "Serviceeinheit"},
    {"E49", "Arbeitstag"},
    {"IE", "Person"},
    {"ZZ", "Gegenseitig vereinbart"},
    {"XBX", "Kiste"},
    {"XCT", "Karton"},
    {"XPK", "Packung"},
    {"XPA", "Päckchen"},
    {"XPX", "Palette"},
    {"XBG", "Beutel"},
    {"XBO", "Flasche"},
    {"XBC", "Flaschenkasten"},
    {"XRO", "Rolle"},
    {"XCR", "Kiste (Lattenverschlag)"},
    {"XBE", "Bündel"},
    {"XSA", "Sack"},
    {"XTU", "Tube"},
    {"XCS", "Kasten"},
    {"XDR", "Fass"},
};

// Identifier schemes: ISO 6523 ICD, electronic address schemes, tax schemes
const Code kSchemes[] = {
    {"0002", "SIRENE"},
    {"0007", "Organisationsnummer SE"},
    {"0009", "SIRET"},
    {"0013", "Finnische Firmenkennung"},
    {"0060", "DUNS-Nummer"},
    {"0088", "GLN"},
    {"0096", "DANISH CHAMBER OF COMMERCE"},
    {"0106", "Handelsregisternummer NL"},
    {"0130", "EU-Richtlinien"},
    {"0135", "SIA"},
    {"0142", "SECETI"},
    {"0151", "ABN"},
    {"0160", "GTIN"},
    {"0183", "Schweizer Unternehmens-Identifikationsnummer"},
    {"0184", "CVR-Nummer"},
    {"0188", "Japanische Unternehmensnummer"},
    {"0190", "OIN Niederlande"},
    {"0191", "Handelsregisternummer EE"},
    {"0192", "Organisationsnummer NO"},
    {"0195", "UEN Singapur"},
    {"0196", "Kennitala IS"},
    {"0198", "Umsatzsteuernummer DK"},
    {"0200", "Unternehmensnummer LT"},
    {"0201", "Codice Univoco Ufficio IPA"},
    {"0204", "Leitweg-ID"},
    {"0208", "Unternehmensnummer BE"},
    {"0209", "GS1-Kennung"},
    {"0210", "Codice Fiscale IT"},
    {"0211", "Partita IVA IT"},
    {"0212", "Finnische Organisationskennung"},
    {"0213", "Umsatzsteuernummer FI"},
    {"9901", "Dänische Handelsregisternummer"},
    {"9906", "Partita IVA IT"},
    {"9910", "Umsatzsteuernummer HU"},
    {"9913", "Unternehmensregister EU"},
    {"9914", "Umsatzsteuernummer AT"},
    {"9915", "Österreichisches Verwaltungskennzeichen"},
    {"9925", "Umsatzsteuernummer BE"},
    {"9930", "USt-IdNr."},
    {"9938", "Umsatzsteuernummer LU"},
    {"9944", "Umsatzsteuernummer NL"},
    {"9957", "Umsatzsteuernummer FR"},
    {"9958", "Deutsche Leitweg-ID"},
    {"EM", "E-Mail"},
    {"SMTP", "E-Mail"},
    {"VA", "USt-IdNr."},
    {"FC", "Steuernummer"},
    {"SEPA", "SEPA-Gläubiger-ID"},
    {"IK", "Institutionskennzeichen"},
};

// UNTDID 4451, note subjects
const Code kNoteSubjects[] = {
    {"AAA", "Beschreibung der Waren"},
    {"AAB", "Zahlungsbedingungen"},
    {"AAC", "Hinweise zu gefährlichen Gütern"},
    {"AAI", "Allgemeine Information"},
    {"AAJ", "Zusätzliche Lieferbedingungen"},
    {"AAK", "Preisbedingungen"},
    {"ABL", "Behördliche Informationen"},
    {"ABN", "Buchungsinformationen"},
    {"ACB", "Zusätzliche Information"},
    {"ADU", "Anmerkung"},
    {"CUS", "Zollangaben"},
    {"PMD", "Zahlungsinformation"},
    {"PMT", "Zahlungsinformation"},
    {"REG", "Regulatorische Informationen"},
    {"SUR", "Anmerkung des Verkäufers"},
    {"TXD", "Steuerliche Angaben"},
};

// UNTDID 2005 (UBL) and 2475 (CII): what the VAT point date is
const Code kVatPointDates[] = {
    {"3", "Rechnungsdatum"}, {"35", "Lieferdatum"}, {"432", "Zahlungsdatum"},
    {"5", "Rechnungsdatum"}, {"29", "Lieferdatum"}, {"72", "Zahlungsdatum"},
};

// VATEX, reasons for VAT exemption
const Code kVatExemptions[] = {
    {"VATEX-EU-79-C", "Ausgenommen nach Art. 79 Buchst. c der Richtlinie 2006/112/EG"},
    {"VATEX-EU-132", "Befreit nach Art. 132 der Richtlinie 2006/112/EG"},
    {"VATEX-EU-143", "Befreit nach Art. 143 der Richtlinie 2006/112/EG"},
    {"VATEX-EU-148", "Befreit nach Art. 148 der Richtlinie 2006/112/EG"},
    {"VATEX-EU-151", "Befreit nach Art. 151 der Richtlinie 2006/112/EG"},
    {"VATEX-EU-309", "Befreit nach Art. 309 der Richtlinie 2006/112/EG"},
    {"VATEX-EU-AE", "Umkehrung der Steuerschuldnerschaft"},
    {"VATEX-EU-D", "Differenzbesteuerung: Reisebüros"},
    {"VATEX-EU-F", "Differenzbesteuerung: Gebrauchtgegenstände"},
    {"VATEX-EU-G", "Ausfuhr außerhalb der EU"},
    {"VATEX-EU-I", "Differenzbesteuerung: Kunstgegenstände"},
    {"VATEX-EU-IC", "Innergemeinschaftliche Lieferung"},
    {"VATEX-EU-J", "Differenzbesteuerung: Sammlungsstücke und Antiquitäten"},
    {"VATEX-EU-O", "Nicht steuerbar"},
};

// UNTDID 7143, item classification schemes
const Code kItemClassifications[] = {
    {"AA", "Produktversion"},
    {"CG", "Warengruppe"},
    {"CV", "CPV (Vergabevokabular)"},
    {"GN", "Nationale Produktgruppe"},
    {"HS", "Harmonisiertes System (Zolltarif)"},
    {"IB", "ISBN"},
    {"MP", "Produkt-Kennnummer"},
    {"SRV", "GS1 Global Trade Item Number"},
    {"STI", "Warennummer"},
    {"TST", "UNSPSC"},
    {"ZZZ", "Gegenseitig vereinbart"},
};

template <size_t N> std::string find(const Code (&list)[N], std::string_view code) {
    for (const Code& c : list)
        if (code == c.code) return c.name;
    return {};
}

// Countries and currencies from iso-codes, with the German names.
struct IsoNames {
    std::unordered_map<std::string, std::string> countries, currencies;
};

// Loaded once under the lock, then read without it. The lists of an earlier
// root (tests change it) are kept to the end: a caller may still read them.
std::mutex g_isoMutex;
std::string g_isoRoot = "/usr/share";
std::vector<std::unique_ptr<IsoNames>> g_isoLoaded;
std::atomic<const IsoNames*> g_iso{nullptr};

void loadIsoList(const std::string& root, const char* list, const char* codeKey,
                 std::unordered_map<std::string, std::string>& out) {
    const auto german = readMoFile(root + "/locale/de/LC_MESSAGES/" + list + ".mo");
    std::ifstream in(root + "/iso-codes/json/" + list + ".json");
    if (!in) return;
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object() || j.empty()) return;
    const nlohmann::json& entries = j.begin().value();
    if (!entries.is_array()) return;
    for (const nlohmann::json& e : entries) {
        if (!e.is_object() || !e.contains(codeKey) || !e.contains("name")) continue;
        if (!e[codeKey].is_string() || !e["name"].is_string()) continue;
        const std::string name = e["name"].get<std::string>();
        auto tr = german.find(name);
        out[e[codeKey].get<std::string>()] = tr != german.end() ? tr->second : name;
    }
}

const IsoNames& iso() {
    if (const IsoNames* loaded = g_iso.load(std::memory_order_acquire)) return *loaded;
    std::lock_guard<std::mutex> lock(g_isoMutex);
    if (const IsoNames* loaded = g_iso.load(std::memory_order_relaxed)) return *loaded;
    auto names = std::make_unique<IsoNames>();
    loadIsoList(g_isoRoot, "iso_3166-1", "alpha_2", names->countries);
    loadIsoList(g_isoRoot, "iso_4217", "alpha_3", names->currencies);
    g_isoLoaded.push_back(std::move(names));
    g_iso.store(g_isoLoaded.back().get(), std::memory_order_release);
    return *g_isoLoaded.back();
}

std::string findIso(const std::unordered_map<std::string, std::string>& m, std::string_view code) {
    auto it = m.find(std::string(code));
    return it == m.end() ? std::string() : it->second;
}

} // namespace

void setIsoCodesRoot(const std::string& dir) {
    std::lock_guard<std::mutex> lock(g_isoMutex);
    g_isoRoot = dir;
    g_iso.store(nullptr, std::memory_order_release);
}

std::string codeName(CodeList list, std::string_view code) {
    switch (list) {
    case CodeList::None:
        return {};
    case CodeList::DocumentType:
        return find(kDocumentTypes, code);
    case CodeList::Currency:
        return findIso(iso().currencies, code);
    case CodeList::Country:
        return findIso(iso().countries, code);
    case CodeList::VatCategory:
        return find(kVatCategories, code);
    case CodeList::PaymentMeans:
        return find(kPaymentMeans, code);
    case CodeList::AllowanceReason:
        return find(kAllowanceReasons, code);
    case CodeList::ChargeReason:
        return find(kChargeReasons, code);
    case CodeList::Unit:
        return find(kUnits, code);
    case CodeList::Scheme:
        return find(kSchemes, code);
    case CodeList::NoteSubject:
        return find(kNoteSubjects, code);
    case CodeList::VatPointDate:
        return find(kVatPointDates, code);
    case CodeList::VatExemption:
        return find(kVatExemptions, code);
    case CodeList::ItemClassification:
        return find(kItemClassifications, code);
    }
    return {};
}

} // namespace terms
