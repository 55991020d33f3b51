#include "validate/decimal.h"

#include <algorithm>

namespace validate {

namespace {

constexpr int kMaxScale = 36;

bool pow10(int n, __int128& out) {
    if (n < 0 || n > 38) return false;
    __int128 v = 1;
    for (int i = 0; i < n; ++i) v *= 10;
    out = v;
    return true;
}

// m * 10^n without overflow, or false.
bool scaleUp(__int128 m, int n, __int128& out) {
    __int128 p;
    if (!pow10(n, p)) return false;
    return !__builtin_mul_overflow(m, p, &out);
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

Decimal Decimal::fromInt(long long v) {
    Decimal d;
    d.m_ = v;
    return d;
}

Decimal Decimal::invalid() {
    Decimal d;
    d.ok_ = false;
    return d;
}

std::optional<Decimal> Decimal::parse(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    bool neg = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        neg = s[0] == '-';
        s.remove_prefix(1);
    }
    const size_t dot = s.find('.');
    std::string_view ip = s.substr(0, dot), fp = dot == std::string_view::npos ? "" : s.substr(dot + 1);
    if (ip.empty() && fp.empty()) return std::nullopt;
    for (char c : ip)
        if (c < '0' || c > '9') return std::nullopt;
    for (char c : fp)
        if (c < '0' || c > '9') return std::nullopt;
    while (!ip.empty() && ip.front() == '0') ip.remove_prefix(1);
    while (!fp.empty() && fp.back() == '0') fp.remove_suffix(1);
    if (ip.size() > size_t(kMaxDigits) || fp.size() > size_t(kMaxDigits)) return std::nullopt;
    Decimal d;
    for (char c : ip) d.m_ = d.m_ * 10 + (c - '0');
    for (char c : fp) d.m_ = d.m_ * 10 + (c - '0');
    d.scale_ = int(fp.size());
    if (neg) d.m_ = -d.m_;
    return d;
}

int Decimal::sign() const {
    return m_ > 0 ? 1 : m_ < 0 ? -1 : 0;
}

void Decimal::normalise() {
    while (scale_ > 0 && m_ % 10 == 0) {
        m_ /= 10;
        --scale_;
    }
}

Decimal Decimal::operator+(const Decimal& o) const {
    if (!ok_ || !o.ok_) return invalid();
    const int s = std::max(scale_, o.scale_);
    __int128 a, b, r;
    if (!scaleUp(m_, s - scale_, a) || !scaleUp(o.m_, s - o.scale_, b) || __builtin_add_overflow(a, b, &r))
        return invalid();
    Decimal d;
    d.m_ = r;
    d.scale_ = s;
    d.normalise();
    return d;
}

Decimal Decimal::operator-() const {
    Decimal d = *this;
    d.m_ = -d.m_;
    return d;
}

Decimal Decimal::operator-(const Decimal& o) const {
    return *this + (-o);
}

Decimal Decimal::operator*(const Decimal& o) const {
    if (!ok_ || !o.ok_) return invalid();
    Decimal d;
    if (__builtin_mul_overflow(m_, o.m_, &d.m_)) return invalid();
    d.scale_ = scale_ + o.scale_;
    d.normalise();
    if (d.scale_ > kMaxScale) return invalid();
    return d;
}

Decimal Decimal::abs() const {
    return m_ < 0 ? -*this : *this;
}

Decimal Decimal::shifted(int n) const {
    if (!ok_) return invalid();
    Decimal d = *this;
    d.scale_ += n;
    if (d.scale_ < 0) {
        __int128 r;
        if (!scaleUp(d.m_, -d.scale_, r)) return invalid();
        d.m_ = r;
        d.scale_ = 0;
    }
    if (d.scale_ > kMaxScale) return invalid();
    d.normalise();
    return d;
}

Decimal Decimal::rounded(int places) const {
    if (!ok_ || scale_ <= places) return *this;
    __int128 p;
    if (!pow10(scale_ - places, p)) return invalid();
    // floor(m / p + 1/2) = floor((2m + p) / 2p)
    __int128 num;
    if (__builtin_mul_overflow(m_, 2, &num) || __builtin_add_overflow(num, p, &num)) return invalid();
    const __int128 den = 2 * p;
    __int128 q = num / den;
    if (num % den != 0 && num < 0) --q;
    Decimal d;
    d.m_ = q;
    d.scale_ = places;
    d.normalise();
    return d;
}

std::optional<int> Decimal::compare(const Decimal& o) const {
    if (!ok_ || !o.ok_) return std::nullopt;
    const Decimal diff = *this - o;
    if (!diff.ok_) {
        // too far apart to align: the integer parts decide
        if (sign() != o.sign()) return sign() < o.sign() ? -1 : 1;
        return std::nullopt;
    }
    return diff.sign();
}

bool Decimal::operator==(const Decimal& o) const {
    return compare(o) == 0;
}

std::string Decimal::str(int minPlaces) const {
    if (!ok_) return "?";
    __int128 v = m_ < 0 ? -m_ : m_;
    std::string digits;
    do {
        digits.push_back(char('0' + int(v % 10)));
        v /= 10;
    } while (v != 0);
    int scale = scale_;
    while (scale < minPlaces) {
        digits.insert(digits.begin(), '0');
        ++scale;
    }
    while (int(digits.size()) <= scale) digits.push_back('0');
    std::reverse(digits.begin(), digits.end());
    std::string out = m_ < 0 ? "-" : "";
    out += digits.substr(0, digits.size() - size_t(scale));
    if (scale > 0) out += "." + digits.substr(digits.size() - size_t(scale));
    return out;
}

size_t placesAfterPoint(std::string_view text) {
    const size_t dot = text.find('.');
    if (dot == std::string_view::npos) return 0;
    size_t n = 0;
    for (size_t i = dot + 1; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++n; // characters, not bytes
    return n;
}

} // namespace validate
