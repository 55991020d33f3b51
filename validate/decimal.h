// Exact decimal numbers for the sums and products of the rules: an integer
// mantissa and a count of decimal places, never a binary double. A text
// with more digits than fit (far beyond any amount) or an operation that
// overflows gives an unusable value, which compares equal to nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace validate {

class Decimal {
  public:
    // Most digits a text may have before or after its point.
    static constexpr int kMaxDigits = 18;

    Decimal() = default; // 0
    static Decimal fromInt(long long v);
    // The lexical form of an XML Schema decimal ("-12.50", "+.5", "3."),
    // spaces around allowed; nothing for any other text or for more than
    // kMaxDigits digits on one side of the point (leading and trailing
    // zeros do not count).
    static std::optional<Decimal> parse(std::string_view text);
    static Decimal invalid();

    bool ok() const { return ok_; }
    int sign() const;

    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    Decimal operator*(const Decimal& o) const;
    Decimal operator-() const;
    Decimal abs() const;
    // Divides by 10^n exactly.
    Decimal shifted(int n) const;
    // To `places` decimal places, halves towards positive infinity (the
    // XPath round(): 2.5 → 3, -2.5 → -2).
    Decimal rounded(int places) const;

    // Both usable and equal in value (1.0 == 1).
    bool operator==(const Decimal& o) const;
    // -1, 0, 1; nothing when one of them is unusable.
    std::optional<int> compare(const Decimal& o) const;
    bool less(const Decimal& o) const { return compare(o) == -1; }
    bool greater(const Decimal& o) const { return compare(o) == 1; }

    // Plain notation without needless trailing zeros ("12.5", "-0.01");
    // at least `minPlaces` decimal places.
    std::string str(int minPlaces = 0) const;

  private:
    __int128 m_ = 0; // value = m_ / 10^scale_
    int scale_ = 0;
    bool ok_ = true;
    void normalise();
};

// Characters after the first '.' of a text as written (for the rules on
// the number of decimal places).
size_t placesAfterPoint(std::string_view text);

} // namespace validate
