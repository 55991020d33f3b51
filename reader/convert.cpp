#include "convert.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string quoted(std::string_view s) {
    std::string q = "„";
    q.append(s.substr(0, 60));
    if (s.size() > 60) q += "…";
    q += "“";
    return q;
}

// Splits the first `limit` code points of UTF-8 text; invalid bytes count as
// one character each.
std::vector<std::string_view> utf8Chars(std::string_view s, size_t limit) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size() && out.size() < limit) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        if (i + len > s.size()) len = 1;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) len = 1;
        out.push_back(s.substr(i, len));
        i += len;
    }
    return out;
}

double readBackFixed(const std::string& s) {
    return de::parseNumber(s);
}

// A run of ASCII digits as a number, or -1.
long parseDigits(std::string_view s) {
    if (s.empty() || s.size() > 9) return -1;
    long v = 0;
    for (char c : s) {
        if (!isDigit(c)) return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

} // namespace

double xmlvaBetrag(std::string_view cText) {
    std::string t(cText);
    for (char& c : t)
        if (c == '.') c = ',';
    try {
        return de::parseNumber(t);
    } catch (const ConversionError&) {
        throw ConversionError("Betrag nicht lesbar: " + quoted(cText));
    }
}

double xmlvastod(std::string_view cSuch) {
    // only the first ten characters matter
    auto ch = utf8Chars(cSuch, 10);
    // Characters from..to (1-based, inclusive); missing ones give a shorter text.
    auto part = [&](size_t from, size_t to) {
        std::string s;
        for (size_t i = from; i <= to && i <= ch.size(); ++i) s.append(ch[i - 1]);
        return s;
    };
    std::string day, month, year = part(1, 4);
    if (ch.size() >= 10) {
        day = part(9, 10);
        month = part(6, 7);
    } else {
        day = part(7, 8);
        month = part(5, 6);
    }
    // Read back as dd.MM.yyyy: three numbers separated by points.
    long d = parseDigits(day), m = parseDigits(month), y = parseDigits(year);
    double days = 0;
    if (d < 0 || m < 0 || y < 0 ||
        !de::encodeDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d), days))
        throw ConversionError("Datum nicht lesbar: " + quoted(cSuch));
    return days;
}

double xmlvaRunden2NK(double Ein, bool lWaehrung) {
    std::string text = de::formatGeneral(Ein);
    if (text.find(',') != std::string::npos && text.find('E') == std::string::npos) {
        text += ",";
        std::string intPart = xmlvaGibToken(text, ",", 1);
        std::string frac = xmlvaGibToken(text, ",", 2);
        if (lWaehrung && frac.size() > 3) frac.resize(3);
        if (frac.size() > 2) frac = frac.substr(0, 2) + xmlvaStrTran(frac.substr(2), "5", "6");
        Ein = de::parseNumber(intPart + "," + frac);
    }
    Ein = readBackFixed(de::formatFixed(Ein, 3));
    return readBackFixed(de::formatFixed(Ein, 2));
}

std::string xmlvaGibToken(std::string_view cInput, std::string_view cTrennZeichen, int nPos) {
    std::string token;
    for (int i = 0; i < nPos; ++i) {
        size_t p = cTrennZeichen.empty() ? std::string_view::npos : cInput.find(cTrennZeichen);
        if (p == std::string_view::npos) {
            token.clear();
            continue;
        }
        token = std::string(cInput.substr(0, p));
        cInput = cInput.substr(p + 1);
    }
    return token;
}

std::string xmlvaStrTran(std::string cIn, std::string_view cSuch, std::string_view cErsetz) {
    if (cSuch.empty()) return cIn;
    if (cSuch.size() == 1) {
        // A single character cannot form a new match across a replacement, so
        // one pass from left to right gives the same text as searching anew.
        std::string out;
        out.reserve(cIn.size());
        for (char c : cIn) {
            if (c == cSuch[0])
                out.append(cErsetz);
            else
                out.push_back(c);
        }
        return out;
    }
    // The same text as replacing the first occurrence again and again: the
    // text before a match holds none, so the result is built from the left;
    // a replacement goes back to the input, as it may complete a match with
    // what stands before or after it. All matches are of one length, so the
    // first to end is the first to start.
    std::string out;
    out.reserve(cIn.size());
    std::string pending; // replacement characters still to be read, last first
    size_t i = 0;
    for (;;) {
        char c;
        if (!pending.empty()) {
            c = pending.back();
            pending.pop_back();
        } else if (i < cIn.size()) {
            c = cIn[i++];
        } else {
            return out;
        }
        out.push_back(c);
        if (out.size() >= cSuch.size() && std::string_view(out).substr(out.size() - cSuch.size()) == cSuch) {
            out.resize(out.size() - cSuch.size());
            pending.append(cErsetz.rbegin(), cErsetz.rend());
        }
    }
}

std::string xmlvaCrLf(int nAnz) {
    std::string out;
    for (int i = 0; i < nAnz; ++i) out += "\r\n";
    return out;
}

std::optional<bool> xmlvaIndicator(std::string_view cText) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!cText.empty() && blank(cText.front())) cText.remove_prefix(1);
    while (!cText.empty() && blank(cText.back())) cText.remove_suffix(1);
    if (cText == "true" || cText == "1") return true;
    if (cText == "false" || cText == "0") return false;
    return std::nullopt;
}
