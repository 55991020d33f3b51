// How a term's value is shown: German numbers, dd.MM.yyyy dates, codes with
// their names, identifiers with their scheme.
#pragma once

#include "terms/termlist.h"

#include <string>
#include <string_view>

namespace terms {

// A decimal number as written in XML ("-1234.5") in the German form with
// thousands points and at least `minDecimals` decimals ("-1.234,50"); the
// written decimals are kept ("321.40" → "321,40") except for zeros beyond
// the second ("1.000" → "1,00"); `trimZeros` drops all trailing zeros of the
// fraction first. Returns "" when the text is no plain decimal number.
std::string germanDecimal(std::string_view text, int minDecimals, bool trimZeros);

// A date as written (UBL "2024-03-01", CII "20240301" with format 102) as
// YYYY-MM-DD; "" when it is no valid date.
std::string isoDate(std::string_view text, std::string_view format);

// "01.03.2024" of a YYYY-MM-DD date.
std::string germanDate(std::string_view iso);

// Gives a date's value as YYYY-MM-DD where its written form is a valid date
// (marking it Attr::IsoDate); other values stay as written.
void normalise(TermEntry& e);

// "Name (code)", or the code alone when the list does not know it.
std::string codeWithName(CodeList list, std::string_view code);

} // namespace terms
