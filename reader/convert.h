// Conversions of element texts to numbers and dates, and the text helpers.
#pragma once

#include "format/german.h"

#include <optional>
#include <string>
#include <string_view>

// Amount conversion: every "." becomes ",", then the text is read as a German
// number (blanks around, optional sign, digits, decimal comma, exponent).
double xmlvaBetrag(std::string_view cText);

// Date text (YYYY-MM-DD..., or YYYYMMDD) to a day count from 30.12.1899.
double xmlvastod(std::string_view cSuch);

// Rounds to two decimals, half away from zero, judged on the digits the value
// shows in the general format.
double xmlvaRunden2NK(double Ein, bool lWaehrung);

std::string xmlvaGibToken(std::string_view cInput, std::string_view cTrennZeichen, int nPos);
std::string xmlvaStrTran(std::string cIn, std::string_view cSuch, std::string_view cErsetz);
std::string xmlvaCrLf(int nAnz);

// An indicator (xs:boolean) as XML Schema reads it: "true" or "1" is true,
// "false" or "0" false, blanks around allowed; anything else is no indicator.
std::optional<bool> xmlvaIndicator(std::string_view cText);
