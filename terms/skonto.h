// Skonto statements in the payment terms (BT-20) as XRechnung writes them,
// one a line: "#SKONTO#TAGE=14#PROZENT=2.00#", optionally with
// "BASISBETRAG=100.00#" before the end.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace terms {

struct Skonto {
    std::string days, percent, base; // as written; base "" when not given
};

// One line, spaces around it ignored; nothing unless it is exactly a
// statement (capitals, two decimal places, no spaces inside).
std::optional<Skonto> parseSkonto(std::string_view line);

// The statements among the lines of a text.
std::vector<Skonto> skontoLines(std::string_view text);

// "2,00 % bei Zahlung innerhalb von 14 Tagen", with ", Basisbetrag 100,00 EUR"
// when a base amount is given.
std::string describeSkonto(const Skonto& s, std::string_view currency);

} // namespace terms
