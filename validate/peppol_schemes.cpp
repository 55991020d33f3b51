// The identifier schemes of Peppol BIS 3.0 and their checks, computed as the
// official statements compute them (digits counted from the right, the
// weights, what a missing or non-digit character gives).
#include "validate/peppol_schemes.h"
#include "validate/peppol_bis.h"

#include <cmath>
#include <regex>

namespace validate::peppol {

using detail::peppol::castableInteger;
using detail::peppol::chars;
using detail::peppol::nsp;
using detail::peppol::number;
using detail::peppol::substr;

namespace {

// The code of a character minus that of '0', as the statements reckon with it.
long code(std::string_view s, long pos) {
    const std::string c = substr(s, pos, 1);
    if (c.empty()) return 0;
    const auto b = static_cast<unsigned char>(c[0]);
    if (b < 0x80) return long(b) - 48;
    // a character beyond ASCII: its code point
    long cp = 0;
    int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    cp = b & (0x3F >> more);
    for (int k = 1; k <= more && k < int(c.size()); ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(c[k]) & 0x3F);
    return cp - 48;
}

// The value of the last character as number() reads it; nothing for NaN.
std::optional<double> lastDigit(std::string_view s) {
    return number(substr(s, long(chars(s)), 1));
}

bool matches(std::string_view s, const char* re) {
    return std::regex_search(s.begin(), s.end(), std::regex(re));
}

bool digitsOnly(std::string_view s, size_t n) {
    if (n && s.size() != n) return false;
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

const SchemeCheck kRows[] = {
    {"0088", "PEPPOL-COMMON-R040", false, false, true, true,
     [](std::string_view v, bool) { return digitsOnly(nsp(v), 0) && glnOk(nsp(v)); }},
    {"0192", "PEPPOL-COMMON-R041", false, false, true, true,
     [](std::string_view v, bool) { return digitsOnly(nsp(v), 9) && mod11Ok(nsp(v)); }},
    // the Danish CVR: as written, not normalised
    {"0184", "PEPPOL-COMMON-R042", false, false, true, true,
     [](std::string_view v, bool) {
         const size_t n = chars(v);
         auto onlyDigits = [](const std::string& s) { return detail::peppol::onlyOf(s, "1234567890"); };
         return (n == 10 && substr(v, 1, 2) == "DK" && onlyDigits(substr(v, 3, 8))) ||
                (n == 8 && onlyDigits(substr(v, 1, 8)));
     }},
    {"0208", "PEPPOL-COMMON-R043", false, false, true, true,
     [](std::string_view v, bool) { return digitsOnly(nsp(v), 10) && mod97BeOk(nsp(v)); }},
    {"0201", "PEPPOL-COMMON-R044", true, false, true, true,
     [](std::string_view v, bool) { return codiceIpaOk(nsp(v)); }},
    {"0210", "PEPPOL-COMMON-R045", true, false, true, true,
     [](std::string_view v, bool) { return codiceFiscaleOk(nsp(v)); }},
    {"9907", "PEPPOL-COMMON-R046", true, true, true, true,
     [](std::string_view v, bool) { return codiceFiscaleOk(nsp(v)); }},
    {"0211", "PEPPOL-COMMON-R047", true, false, true, true,
     [](std::string_view v, bool) { return partitaIvaOk(nsp(v)); }},
    {"9906", "PEPPOL-COMMON-R048", true, true, false, true,
     [](std::string_view v, bool) { return partitaIvaOk(nsp(v)); }},
    {"0007", "PEPPOL-COMMON-R049", false, false, true, true,
     [](std::string_view v, bool) {
         const std::string s = nsp(v);
         return chars(s) == 10 && number(s) && luhnSeOk(s);
     }},
    // the UBL statement asks for eleven digits first, the CII one does not
    {"0151", "PEPPOL-COMMON-R050", false, false, true, true,
     [](std::string_view v, bool ubl) {
         const std::string s = nsp(v);
         return (!ubl || digitsOnly(s, 11)) && abnOk(s);
     }},
};

} // namespace

const SchemeCheck* schemeCheck(std::string_view scheme, bool ubl) {
    for (const SchemeCheck& r : kRows)
        if (r.scheme == scheme && (ubl ? r.ubl : r.cii)) return &r;
    return nullptr;
}

bool glnOk(std::string_view s) {
    const long n = long(chars(s));
    long sum = 0;
    // from the right, the character before the check digit weighs 3
    for (long i = 0; i < n - 1; ++i) sum += code(s, n - 1 - i) * (1 + ((i + 1) % 2) * 2);
    const auto last = lastDigit(s);
    return last && double((10 - sum % 10) % 10) == *last;
}

bool mod11Ok(std::string_view s) {
    const long n = long(chars(s));
    long sum = 0;
    for (long i = 0; i < n - 1; ++i) sum += code(s, n - 1 - i) * ((i % 6) + 2);
    const auto all = number(s), last = lastDigit(s);
    return all && *all > 0 && last && double((11 - sum % 11) % 11) == *last;
}

bool mod97BeOk(std::string_view s) {
    const std::string head = substr(s, 1, 8);
    if (!castableInteger(head)) return false;
    const long long v = std::stoll(nsp(head));
    const auto check = number(substr(s, 9, 2));
    return check && *check == double(97 - v % 97);
}

bool luhnSeOk(std::string_view s) {
    if (!matches(s, "^[0-9]+$")) return false;
    const std::string main = substr(s, 1, 9);
    const long n = long(chars(main));
    double sum = 0;
    for (long pos = 1; pos <= n; ++pos) {
        const auto dgt = number(substr(main, n - pos + 1, 1));
        const double d = dgt ? *dgt : NAN;
        sum += pos % 2 == 1 ? std::fmod(d * 2, 10) + std::floor(d * 2 / 10) : d;
    }
    const auto check = number(substr(s, 10, 1));
    return check && std::fmod(10 - std::fmod(sum, 10), 10) == *check;
}

bool abnOk(std::string_view s) {
    static const int weights[] = {10, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19};
    if (chars(s) < 11) return false; // a missing character leaves no sum
    long sum = 0;
    for (int k = 0; k < 11; ++k) sum += (code(s, k + 1) - (k == 0 ? 1 : 0)) * weights[k];
    return sum % 89 == 0;
}

bool codiceIpaOk(std::string_view s) {
    return chars(s) == 6 &&
           detail::peppol::onlyOf(s, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
}

bool codiceFiscaleOk(std::string_view s) {
    static const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const size_t n = chars(s);
    if (n == 11) return castableInteger(s);
    if (n != 16) return false;
    using detail::peppol::onlyOf;
    return onlyOf(substr(s, 1, 6), letters) && castableInteger(substr(s, 7, 2)) &&
           onlyOf(substr(s, 9, 1), letters) && castableInteger(substr(s, 10, 2)) &&
           castableInteger(substr(s, 15, 1)) && onlyOf(substr(s, 16, 1), letters);
}

bool partitaIvaOk(std::string_view s) {
    const std::string country = substr(s, 1, 2), rest = substr(s, 3);
    if (country != "IT" && country != "it") return true;
    if (chars(rest) != 11 || !castableInteger(rest)) return false;
    // digits in odd places as they are, in even places doubled with the digits summed
    static const char* doubled = "0246813579";
    long sum = 0;
    bool even = false;
    for (std::string r = rest; castableInteger(r); r = substr(r, 2), even = !even) {
        const char c = r[0];
        if (c < '0' || c > '9') return false; // a sign or space: no digit to read
        sum += even ? doubled[c - '0'] - '0' : c - '0';
    }
    return sum % 10 == 0;
}

bool greekTinOk(std::string_view s) {
    double sum = 0;
    for (int k = 1; k <= 8; ++k) {
        const auto d = number(substr(s, k, 1));
        if (!d) return false;
        sum += *d * double(1 << (9 - k));
    }
    const auto check = number(substr(s, 9, 1));
    return check && std::fmod(std::fmod(sum, 11), 10) == *check;
}

} // namespace validate::peppol
