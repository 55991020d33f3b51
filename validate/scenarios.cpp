#include "validate/scenarios.h"

namespace validate {

namespace {

enum class Match { Exact, Prefix };

struct Row {
    Match match;
    std::string_view id; // BT-24
    Scenario scenario;
};

// Factur-X and ZUGFeRD 2 name the same profiles with identifiers of their own.
constexpr Row kRows[] = {
    {Match::Prefix,
     "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0",
     {"XRechnung 3.0", true, false, false}},
    {Match::Prefix,
     "urn:cen.eu:en16931:2017#compliant#urn:fdc:peppol.eu:2017:poacc:billing:3.0",
     {"Peppol BIS 3.0", false, true, false}},
    {Match::Exact, "urn:factur-x.eu:1p0:minimum", {"MINIMUM", false, false, true}},
    {Match::Exact, "urn:zugferd.de:2p0:minimum", {"MINIMUM", false, false, true}},
    {Match::Exact, "urn:factur-x.eu:1p0:basicwl", {"BASIC WL", false, false, true}},
    {Match::Exact, "urn:zugferd.de:2p0:basicwl", {"BASIC WL", false, false, true}},
    {Match::Exact,
     "urn:cen.eu:en16931:2017#compliant#urn:factur-x.eu:1p0:basic",
     {"BASIC", false, false, false}},
    {Match::Exact,
     "urn:cen.eu:en16931:2017#compliant#urn:zugferd.de:2p0:basic",
     {"BASIC", false, false, false}},
    {Match::Exact,
     "urn:cen.eu:en16931:2017#conformant#urn:factur-x.eu:1p0:extended",
     {"EXTENDED", false, false, false}},
    {Match::Exact,
     "urn:cen.eu:en16931:2017#conformant#urn:zugferd.de:2p0:extended",
     {"EXTENDED", false, false, false}},
    {Match::Exact, "urn:cen.eu:en16931:2017", {"EN 16931", false, false, false}},
};

} // namespace

Scenario scenarioFor(bool ubl, std::string_view specId) {
    for (const Row& r : kRows) {
        const bool hit = r.match == Match::Exact ? specId == r.id : specId.starts_with(r.id);
        // The Factur-X profiles below EN 16931 exist in CII only.
        if (hit && !(ubl && r.scenario.bookingAid)) return r.scenario;
    }
    return {};
}

std::string olderXRechnung(std::string_view specId) {
    static constexpr std::string_view kName = "xrechnung_";
    const size_t at = specId.rfind(kName);
    if (at == std::string_view::npos || specId.find("kosit") == std::string_view::npos) return {};
    const std::string_view v = specId.substr(at + kName.size());
    size_t n = 0;
    while (n < v.size() && ((v[n] >= '0' && v[n] <= '9') || v[n] == '.')) ++n;
    const std::string_view version = v.substr(0, n);
    const size_t dot = version.find('.');
    if (dot == 0 || dot == std::string_view::npos || dot + 1 == version.size() || dot > 3) return {};
    return std::stoi(std::string(version.substr(0, dot))) < 3 ? std::string(version) : std::string();
}

} // namespace validate
