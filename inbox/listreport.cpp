#include "inbox/listreport.h"

#include "format/german.h"
#include "inbox/export.h"

#include <algorithm>

namespace inbox {

namespace {

report::Value text(std::string s) {
    report::Value v;
    v.blank = s.empty();
    v.text = std::move(s);
    return v;
}

std::string fileName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string amount(const std::string& a, const std::string& currency, bool withCurrency) {
    if (a.empty()) return {};
    return germanAmount(a, true, 2) + (withCurrency ? de::currencySuffix(currency) : "");
}

} // namespace

ListHeadSource::ListHeadSource(const std::string& folder, const std::vector<Row>& rows,
                               std::time_t printedAt) {
    const auto bad = std::count_if(rows.begin(), rows.end(), [](const Row& r) {
        return r.state == Row::State::Invalid || r.state == Row::State::Unreadable;
    });
    std::tm tm{};
    localtime_r(&printedAt, &tm);
    char when[64];
    std::strftime(when, sizeof when, "%d.%m.%Y, %H:%M Uhr", &tm);
    rows_ = {
        {"Ordner", folder},
        {"Dateien", std::to_string(rows.size()) + (rows.size() == 1 ? " Datei" : " Dateien") + ", davon " +
                        std::to_string(bad) + " ungültig oder nicht lesbar"},
        {"Gedruckt am", when},
    };
}

report::Value ListHeadSource::value(int rec, std::string_view field) const {
    if (rec < 0 || rec >= count()) return text({});
    if (field == "BEZ") return text(rows_[size_t(rec)].first);
    if (field == "WERTM") return text(rows_[size_t(rec)].second);
    return text({});
}

report::Value ListRowSource::value(int rec, std::string_view field) const {
    if (rec < 0 || rec >= count()) return text({});
    const Row& r = rows_[size_t(rec)];
    if (field == "PR") {
        std::string s = stateName(r.state);
        if (r.state == Row::State::Invalid) s += " (" + std::to_string(r.errors) + " Fehler)";
        return text(s);
    }
    if (field == "FORMAT") return text(r.state == Row::State::Unreadable ? shortError(r.error) : r.format);
    if (field == "NR") return text(r.number);
    if (field == "DATUM") return text(germanDate(r.date));
    if (field == "FAELLIG") return text(germanDate(r.due));
    if (field == "VERK") return text(r.seller);
    if (field == "KAEUF") return text(r.buyer);
    if (field == "NETTO") return text(amount(r.net, r.currency, false));
    if (field == "BRUTTO") return text(amount(r.gross, r.currency, false));
    if (field == "ZAHL") return text(amount(r.payable, r.currency, true));
    if (field == "DATEI") return text(fileName(r.file));
    return text({});
}

} // namespace inbox
