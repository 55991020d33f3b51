#include "german.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The decimal digits of a value at 15 significant digits:
// value = 0.d1 d2 d3 ... × 10^point, trailing zeros dropped.
struct Digits {
    bool neg = false;
    std::string digits; // empty for zero
    int point = 0;
};

Digits digits15(double v) {
    Digits d;
    if (v == 0 || !std::isfinite(v)) return d;
    d.neg = v < 0;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
    // buf: "d.dddddddddddddde+XX"
    std::string_view s(buf);
    size_t e = s.find('e');
    d.digits.push_back(s[0]);
    d.digits.append(s.substr(2, e - 2));
    d.point = std::atoi(buf + e + 1) + 1;
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// Integer and fraction digits of the fixed form, rounded half away from zero
// to `decimals` places.
void fixedParts(double v, int decimals, std::string& intPart, std::string& frac, bool& neg) {
    Digits d = digits15(v);
    neg = d.neg;
    const int n = static_cast<int>(d.digits.size());
    if (d.digits.empty()) {
        intPart.assign(1, '0');
        frac.clear();
    } else if (d.point <= 0) {
        intPart.assign(1, '0');
        frac = std::string(-d.point, '0') + d.digits;
    } else if (d.point >= n) {
        intPart = d.digits + std::string(d.point - n, '0');
        frac.clear();
    } else {
        intPart = d.digits.substr(0, d.point);
        frac = d.digits.substr(d.point);
    }
    if (static_cast<int>(frac.size()) > decimals) {
        bool up = frac[decimals] >= '5';
        frac.resize(decimals);
        if (up) {
            std::string all = intPart + frac;
            int i = static_cast<int>(all.size()) - 1;
            while (i >= 0 && all[i] == '9') all[i--] = '0';
            if (i >= 0)
                ++all[i];
            else
                all.insert(all.begin(), '1');
            intPart = all.substr(0, all.size() - frac.size());
            frac = all.substr(all.size() - frac.size());
        }
    }
    frac.resize(decimals, '0');
    if (intPart.find_first_not_of('0') == std::string::npos &&
        frac.find_first_not_of('0') == std::string::npos)
        neg = false;
}

std::string groupThousands(const std::string& intPart) {
    std::string out;
    const int n = static_cast<int>(intPart.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out.push_back('.');
        out.push_back(intPart[i]);
    }
    return out;
}

// Days from 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

const long long kEpoch = daysFromCivil(1899, 12, 30);

} // namespace

namespace de {

double parseNumber(std::string_view text) {
    size_t i = 0, n = text.size();
    while (i < n && text[i] == ' ') ++i;
    while (n > i && text[n - 1] == ' ') --n;
    std::string_view t = text.substr(i, n - i);
    if (t.empty()) throw ConversionError("leerer Text");
    std::string c; // the number in C notation for from_chars
    size_t p = 0;
    bool neg = false;
    if (t[p] == '+' || t[p] == '-') neg = t[p++] == '-';
    size_t intStart = p;
    while (p < t.size() && isDigit(t[p])) c.push_back(t[p++]);
    bool mantissa = p > intStart;
    if (p < t.size() && t[p] == ',') {
        ++p;
        mantissa = true; // a lone decimal comma reads as 0
        c.push_back('.');
        while (p < t.size() && isDigit(t[p])) c.push_back(t[p++]);
    }
    if (!mantissa) throw ConversionError("keine Zahl");
    if (c.empty() || c.front() == '.') c.insert(c.begin(), '0');
    if (c.back() == '.') c.push_back('0');
    if (p < t.size() && (t[p] == 'e' || t[p] == 'E')) {
        c.push_back('e');
        ++p;
        if (p < t.size() && (t[p] == '+' || t[p] == '-')) c.push_back(t[p++]);
        size_t expStart = p;
        while (p < t.size() && isDigit(t[p])) c.push_back(t[p++]);
        if (p == expStart) throw ConversionError("unvollständiger Exponent");
    }
    if (p != t.size()) throw ConversionError("keine Zahl");
    double v = 0;
    auto res = std::from_chars(c.data(), c.data() + c.size(), v);
    if (res.ec != std::errc() || res.ptr != c.data() + c.size() || !std::isfinite(v))
        throw ConversionError("Zahl außerhalb des Wertebereichs");
    return neg ? -v : v;
}

std::string formatGeneral(double v) {
    Digits d = digits15(v);
    if (d.digits.empty()) return "0";
    std::string out = d.neg ? "-" : "";
    const int n = static_cast<int>(d.digits.size());
    if (d.point > 15 || d.point < -4) {
        out.push_back(d.digits[0]);
        if (n > 1) {
            out.push_back(',');
            out.append(d.digits.substr(1));
        }
        out.push_back('E');
        out.append(std::to_string(d.point - 1));
        return out;
    }
    if (d.point <= 0) {
        out.append("0,").append(static_cast<size_t>(-d.point), '0').append(d.digits);
    } else if (d.point >= n) {
        out += d.digits + std::string(d.point - n, '0');
    } else {
        out += d.digits.substr(0, d.point) + "," + d.digits.substr(d.point);
    }
    return out;
}

std::string formatFixed(double v, int decimals, bool thousands) {
    std::string intPart, frac;
    bool neg = false;
    fixedParts(v, decimals, intPart, frac, neg);
    std::string out = neg ? "-" : "";
    out += thousands ? groupThousands(intPart) : intPart;
    if (decimals > 0) out += "," + frac;
    return out;
}

std::string currencySuffix(std::string_view currency) {
    if (currency.empty() || currency == "EUR") return " €";
    return " " + std::string(currency);
}

std::string formatCurrency(double v, std::string_view currency) {
    return formatFixed(v, 2, true) + currencySuffix(currency);
}

bool encodeDate(int year, int month, int day, double& days) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    static const int len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int maxDay = len[month - 1] + (month == 2 && leap ? 1 : 0);
    if (day > maxDay) return false;
    days = static_cast<double>(daysFromCivil(year, month, day) - kEpoch);
    return true;
}

void decodeDate(double days, int& year, int& month, int& day) {
    civilFromDays(static_cast<long long>(std::floor(days)) + kEpoch, year, month, day);
}

std::string formatDate(double days) {
    int y, m, d;
    decodeDate(days, y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d, m, y);
    return buf;
}

} // namespace de
