#include "inbox/row.h"

#include <charconv>
#include <exception>

namespace inbox {

namespace {

// How a profile the check determined is named in the list: the Factur-X /
// ZUGFeRD 2 profiles under their family's name; in a PDF the plain EN 16931
// identifier is that family's profile too.
struct ProfileName {
    std::string_view profile; // as the check names it
    std::string_view xml, pdf;
};
constexpr ProfileName kProfiles[] = {
    {"EN 16931", "EN 16931", "ZUGFeRD EN 16931"},         {"MINIMUM", "ZUGFeRD MINIMUM", "ZUGFeRD MINIMUM"},
    {"BASIC WL", "ZUGFeRD BASIC WL", "ZUGFeRD BASIC WL"}, {"BASIC", "ZUGFeRD BASIC", "ZUGFeRD BASIC"},
    {"EXTENDED", "ZUGFeRD EXTENDED", "ZUGFeRD EXTENDED"},
};

// The first occurrence of each term a row shows, searched in the invoice's
// own terms and the groups that hold them (not in the line items).
struct Wanted {
    std::string_view id;
    std::string Row::*field;
};
const Wanted kWanted[] = {
    {"BT-1", &Row::number},  {"BT-2", &Row::date},      {"BT-9", &Row::due},
    {"BT-27", &Row::seller}, {"BT-44", &Row::buyer},    {"BT-109", &Row::net},
    {"BT-112", &Row::gross}, {"BT-115", &Row::payable}, {"BT-5", &Row::currency},
};
constexpr std::string_view kGroups[] = {"BG-4", "BG-7", "BG-22"};

void take(const terms::TermEntry& group, Row& row) {
    for (const terms::TermEntry& e : group.children) {
        if (!e.def) continue;
        const std::string_view id = e.def->id;
        if (e.isGroup()) {
            bool wanted = false;
            for (std::string_view g : kGroups) wanted = wanted || g == id;
            if (wanted) take(e, row);
            continue;
        }
        for (const Wanted& w : kWanted)
            if (id == w.id && (row.*w.field).empty()) row.*w.field = e.value;
    }
}

} // namespace

std::string formatName(std::string_view profile, terms::Syntax syntax, bool pdf, bool zugferd1,
                       bool envelope) {
    if (zugferd1) return pdf ? "ZUGFeRD 1.0 (PDF)" : "ZUGFeRD 1.0";
    const std::string syntaxName = syntax == terms::Syntax::UBL ? "UBL" : "CII";
    // what the brackets say beside the profile's name: the syntax or "PDF", the envelope
    std::string notes = profile.empty() ? (pdf ? "PDF" : "") : (pdf ? "PDF" : syntaxName);
    if (envelope) notes += notes.empty() ? "Peppol-Umschlag" : ", Peppol-Umschlag";
    std::string name = profile.empty() ? syntaxName : std::string(profile);
    for (const ProfileName& p : kProfiles)
        if (p.profile == profile) name = pdf ? p.pdf : p.xml;
    return notes.empty() ? name : name + " (" + notes + ")";
}

std::string shortError(const std::string& error) {
    const size_t nl = error.find_last_of('\n');
    std::string s = nl == std::string::npos ? error : error.substr(nl + 1);
    return s.empty() ? error : s;
}

Row rowOf(const FileVerdict& v, const terms::TermList* terms) {
    Row row;
    row.file = v.file;
    row.valid = v.valid();
    if (terms && terms->recognised) take(terms->invoice, row);
    if (v.zugferd1) {
        row.state = Row::State::Unchecked;
        row.note = v.error;
        row.format = formatName({}, terms::Syntax::CII, v.pdfInput, true);
        return row;
    }
    if (!v.loaded) {
        row.state = Row::State::Unreadable;
        row.error = v.error;
        return row;
    }
    const validate::Report& r = v.report;
    row.errors = r.errors();
    row.warnings = r.warnings();
    row.format = formatName(r.profile, r.syntax, v.pdfInput, false, r.envelope);
    if (r.bookingAid) {
        row.state = Row::State::Unchecked;
        row.note =
            "ZUGFeRD-Profil " + r.profile + ": keine vollständige E-Rechnung nach EN 16931 (Buchungshilfe)";
    } else {
        row.state = r.valid() ? Row::State::Valid : Row::State::Invalid;
    }
    return row;
}

Row readRow(const std::string& file) {
    Row row;
    try {
        terms::TermList list;
        const FileVerdict v = validateFile(file, &list);
        row = rowOf(v, &list);
    } catch (const std::exception& e) {
        // one file's failure (memory) is its row, not the list's end
        row = Row();
        row.file = file;
        row.error = std::string("Fehler bei der Prüfung: ") + e.what();
    }
    return row;
}

std::string germanAmount(std::string_view text, bool thousands, int decimals) {
    size_t i = 0;
    std::string sign;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        if (text[0] == '-') sign = "-";
        i = 1;
    }
    const size_t point = text.find('.', i);
    const std::string_view whole = text.substr(i, point == std::string_view::npos ? text.npos : point - i);
    const std::string_view frac =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    auto digits = [](std::string_view s) {
        for (char c : s)
            if (c < '0' || c > '9') return false;
        return true;
    };
    if (whole.empty() || !digits(whole) || !digits(frac) || (point != std::string_view::npos && frac.empty()))
        return std::string(text);
    std::string out = sign;
    for (size_t k = 0; k < whole.size(); ++k) {
        if (thousands && k > 0 && (whole.size() - k) % 3 == 0) out += '.';
        out += whole[k];
    }
    std::string f(frac);
    while (int(f.size()) < decimals) f += '0';
    if (!f.empty()) out += "," + f;
    return out;
}

std::string germanDate(std::string_view iso) {
    if (iso.size() != 10 || iso[4] != '-' || iso[7] != '-') return std::string(iso);
    return std::string(iso.substr(8, 2)) + "." + std::string(iso.substr(5, 2)) + "." +
           std::string(iso.substr(0, 4));
}

double amountValue(std::string_view text) {
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() ? v : 0;
}

} // namespace inbox
