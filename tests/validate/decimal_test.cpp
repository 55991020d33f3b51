// Exact decimals: reading, the XPath rounding, sums of many values, limits.
#include "validate/decimal.h"

#include <gtest/gtest.h>

using validate::Decimal;

namespace {

Decimal d(const char* s) {
    auto v = Decimal::parse(s);
    EXPECT_TRUE(v.has_value()) << s;
    return v.value_or(Decimal::invalid());
}

} // namespace

TEST(Decimal, ReadsTheSchemaForms) {
    const struct {
        const char* text;
        const char* value; // nullptr: not a decimal
    } cases[] = {{"12.50", "12.5"}, {" -0.010 ", "-0.01"}, {"+.5", "0.5"},   {"3.", "3"},
                 {"007", "7"},      {"0.000", "0"},        {"", nullptr},    {".", nullptr},
                 {"1e3", nullptr},  {"1,5", nullptr},      {"--1", nullptr}, {"1 2", nullptr}};
    for (const auto& c : cases) {
        auto v = Decimal::parse(c.text);
        if (!c.value) {
            EXPECT_FALSE(v.has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(v->str(), c.value) << c.text;
    }
}

TEST(Decimal, RoundsHalvesTowardsPositiveInfinity) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"2.345", "2.35"}, {"2.344", "2.34"}, {"-2.345", "-2.34"}, {"-2.346", "-2.35"},
                 {"0.005", "0.01"}, {"-0.005", "0"},   {"1.2", "1.2"},      {"99.995", "100"}};
    for (const auto& c : cases) EXPECT_EQ(d(c.in).rounded(2).str(), c.out) << c.in;
    EXPECT_EQ(d("2.5").rounded(0).str(), "3");
    EXPECT_EQ(d("-2.5").rounded(0).str(), "-2");
}

TEST(Decimal, ExactSumsAndProducts) {
    // 0.1 added ten thousand times is exactly 1000, as no binary double gives it
    Decimal s;
    for (int i = 0; i < 10000; ++i) s = s + d("0.1");
    EXPECT_TRUE(s == d("1000"));
    EXPECT_EQ((d("195.00") * d("19").shifted(2)).str(), "37.05");
    EXPECT_EQ((d("-10.25") - d("0.75")).str(), "-11");
    EXPECT_TRUE(d("1.0") == d("1"));
    EXPECT_EQ(d("1.5").compare(d("-2")), 1);
    EXPECT_EQ(d("-1.5").abs().str(), "1.5");
    EXPECT_EQ(d("7").str(2), "7.00");
}

TEST(Decimal, HugeTextsAreRefusedAndOverflowIsUnusable) {
    EXPECT_TRUE(Decimal::parse(std::string(Decimal::kMaxDigits, '9')).has_value());
    EXPECT_FALSE(Decimal::parse(std::string(Decimal::kMaxDigits + 1, '9')).has_value());
    EXPECT_FALSE(Decimal::parse("0." + std::string(Decimal::kMaxDigits + 1, '1')).has_value());
    // leading and trailing zeros do not count, whatever their number
    EXPECT_TRUE(Decimal::parse(std::string(100000, '0') + "1." + std::string(100000, '0')).has_value());
    const Decimal big = d("999999999999999999.999999999999999999");
    const Decimal p = big * big;
    EXPECT_FALSE(p.ok());
    EXPECT_FALSE(p == p);
    EXPECT_FALSE((p + d("1")).ok());
    EXPECT_FALSE(Decimal::invalid().compare(d("1")).has_value());
}

TEST(Decimal, PlacesAfterThePointAsWritten) {
    EXPECT_EQ(validate::placesAfterPoint("10.00"), 2u);
    EXPECT_EQ(validate::placesAfterPoint("10.000"), 3u);
    EXPECT_EQ(validate::placesAfterPoint("10"), 0u);
    EXPECT_EQ(validate::placesAfterPoint("1.00 "), 3u); // the artefacts count the space too
}
