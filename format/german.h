// The German number and date formats (decimal comma, dd.MM.yyyy,
// "1.234,56 €"), fixed here and never taken from the machine's locale.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// A text that cannot be converted to a number or a date.
class ConversionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

namespace de {

// General number form: up to 15 significant digits, decimal comma, trailing
// zeros dropped ("19", "2,5", "33,33"); exponent form outside 1e-5..1e15.
std::string formatGeneral(double v);

// Fixed number of decimals, rounded half away from zero on the value's
// 15-significant-digit decimal form; optional thousands points.
std::string formatFixed(double v, int decimals, bool thousands = false);

// The sign written after an amount: " €" for the euro (code "EUR" or no
// code), else a blank and the currency code as written (" HUF").
std::string currencySuffix(std::string_view currency);

// "1.234,56 €", "-10,00 €"; in another currency "10.781,25 HUF".
std::string formatCurrency(double v, std::string_view currency = {});

// dd.MM.yyyy of a day count from 30.12.1899.
std::string formatDate(double days);

// Day count from 30.12.1899 of a calendar date; the date must exist.
bool encodeDate(int year, int month, int day, double& days);
void decodeDate(double days, int& year, int& month, int& day);

// Reads a German-format number (as the amount conversion after replacing the
// points); throws ConversionError.
double parseNumber(std::string_view text);

} // namespace de
