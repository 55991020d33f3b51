#include "viewmodel/checkreport.h"

#include <filesystem>

namespace {

std::string syntaxName(const validate::Report& r) {
    const std::string envelope = r.envelope ? ", im Peppol-Umschlag" : "";
    if (r.syntax == terms::Syntax::CII) return "CII (UN/CEFACT Cross Industry Invoice)" + envelope;
    return (r.creditNote ? "UBL-Gutschrift (OASIS UBL 2)" : "UBL-Rechnung (OASIS UBL 2)") + envelope;
}

report::Value text(std::string s) {
    report::Value v;
    v.blank = s.empty();
    v.text = std::move(s);
    return v;
}

std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) out += (out.empty() ? "" : ", ") + s;
    return out;
}

} // namespace

std::string checkTimeText(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%d.%m.%Y, %H:%M:%S Uhr", &tm);
    return buf;
}

CheckHeadSource::CheckHeadSource(const CheckReportHead& head, const validate::Report& r) {
    const std::string verdict = validate::verdictText(r);
    rows_ = {
        {"Datei", head.file},
        {"Syntax", syntaxName(r)},
        {"Geprüfte Regeln", validate::rulesApplied(r)},
        {"Ergebnis", verdict},
        {"Geprüft am", checkTimeText(head.checkedAt)},
        {"Programm", head.version.empty() ? "Tarvolinmesko" : "Tarvolinmesko " + head.version},
    };
}

report::Value CheckHeadSource::value(int rec, std::string_view field) const {
    if (rec < 0 || rec >= count()) return text({});
    const auto& [label, value] = rows_[size_t(rec)];
    if (field == "BEZ") return text(label);
    if (field == "WERTM") return text(value);
    return text({});
}

int FindingSource::count() const {
    return std::max(1, int(report_.findings.size()));
}

report::Value FindingSource::value(int rec, std::string_view field) const {
    if (report_.findings.empty()) return text(rec == 0 && field == "TEXT" ? "Keine Befunde." : "");
    if (rec < 0 || rec >= int(report_.findings.size())) return text({});
    const validate::Finding& f = report_.findings[size_t(rec)];
    if (field == "ART") return text(validate::severityName(f.severity));
    if (field == "REGEL") return text(f.rule());
    if (field == "BT") return text(joined(f.terms()));
    if (field == "TEXT") {
        std::string s = f.text();
        if (f.superseded) s += " (für diese XRechnung durch eine eigene Regel ersetzt)";
        if (!f.path.empty()) s += "\nStelle: " + f.path.str();
        return text(std::move(s));
    }
    if (field == "WERT") return text(validate::valueText(f, "\n"));
    return text({});
}

CheckReportName checkReportName(const std::string& file, const std::string& number) {
    const std::filesystem::path p(file);
    const std::string name = p.filename().string();
    std::string stem = p.stem().string();
    for (char& c : stem)
        if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
            c == '|')
            c = '_';
    return {"Prüfbericht " + (number.empty() ? name : number + " – " + name),
            "Prüfbericht_" + (stem.empty() ? "Rechnung" : stem) + ".pdf"};
}

report::Layout checkReportLayout(const CheckReportName& name) {
    report::Layout layout = report::builtinCheckLayout();
    layout.settings.printJobName = name.title;
    layout.settings.exportFile = name.fileName;
    return layout;
}
