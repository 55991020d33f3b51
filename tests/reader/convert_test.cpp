#include "reader/convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(Betrag, ReadsGermanNumbersAfterReplacingPoints) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"123.45", 123.45}, {"123,45", 123.45}, {"-0.5", -0.5},    {"19", 19},
        {" 7.25 ", 7.25},   {"1.5", 1.5},       {"1,5", 1.5},      {"+3", 3},
        {",", 0},           {".5", 0.5},        {"5.", 5},         {"1e3", 1000},
        {"2,5E-1", 0.25},   {"-1.5e+2", -150},  {"107.10", 107.1}, {"  0  ", 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(xmlvaBetrag(c.text), c.value) << c.text;
}

TEST(Betrag, RejectsEverythingElse) {
    for (const char* bad : {"", "   ", "abc", "1.234,56", "1.000.00", "\t5", "5\n", "1 000", "--1", "+", "-",
                            "1e", "e5", "1,5,", "0x10", "1e999", "12a", "€5"})
        EXPECT_THROW(xmlvaBetrag(bad), ConversionError) << "'" << bad << "'";
}

TEST(Datum, ConvertsBothFormsToDayCount) {
    double expected = 45366; // 15.03.2024
    for (const char* t : {"2024-03-15", "2024-03-15T10:30:00", "20240315", "2024/03/15", "2024-03-15+01:00"})
        EXPECT_EQ(xmlvastod(t), expected) << t;
    EXPECT_EQ(xmlvastod("1899-12-30"), 0);
    EXPECT_EQ(xmlvastod("1900-03-01"), 61);
    EXPECT_EQ(xmlvastod("2000-02-29"), 36585);
    // seven characters: the day is the seventh alone
    EXPECT_EQ(xmlvastod("2024031"), xmlvastod("2024-03-01"));
}

TEST(Datum, RejectsWhatIsNoDate) {
    for (const char* bad : {"2024-02-30", "", "15.03.2024", "2024-13-01", "0000-01-01", "2023-02-29",
                            "abcd-ef-gh", "2024-3-15", "2024-03-1"})
        EXPECT_THROW(xmlvastod(bad), ConversionError) << "'" << bad << "'";
}

TEST(Runden2NK, RoundsHalfAwayFromZeroOnShownDigits) {
    struct Case {
        double in;
        bool waehrung;
        double out;
    } cases[] = {
        {0.125, true, 0.13}, {1.005, true, 1.01},    {-2.345, true, -2.35}, {12.3449, true, 12.34},
        {7.5, true, 7.5},    {19, true, 19},         {2.675, true, 2.68},   {-0.005, true, -0.01},
        {0.0049, true, 0},   {0.12451, false, 0.13}, {0.12451, true, 0.12}, {33.333333333333336, true, 33.33},
        {5, true, 5},        {0, true, 0},           {99.995, true, 100},   {-0.0049, true, 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(xmlvaRunden2NK(c.in, c.waehrung), c.out) << c.in;
}

TEST(TextHelpers, GibToken) {
    EXPECT_EQ(xmlvaGibToken("a,b,c", ",", 2), "b");
    EXPECT_EQ(xmlvaGibToken("a,b,c", ",", 3), "");
    EXPECT_EQ(xmlvaGibToken("a,b,c,", ",", 3), "c");
    EXPECT_EQ(xmlvaGibToken("a,b,c", ",", 0), "");
    EXPECT_EQ(xmlvaGibToken("a,b,c", ",", -1), "");
    EXPECT_EQ(xmlvaGibToken("a::b", "::", 2), ""); // the rest keeps the separator's second character
    EXPECT_EQ(xmlvaGibToken("a::b::", "::", 2), ":b");
}

TEST(TextHelpers, StrTranAndCrLf) {
    EXPECT_EQ(xmlvaStrTran("A|B||C", "|", xmlvaCrLf(1)), "A\r\nB\r\n\r\nC");
    EXPECT_EQ(xmlvaStrTran("125", "5", "6"), "126");
    EXPECT_EQ(xmlvaStrTran("abc", "", "x"), "abc");
    // every pass searches from the start again
    EXPECT_EQ(xmlvaStrTran("aabb", "ab", ""), "");
    EXPECT_EQ(xmlvaCrLf(2), "\r\n\r\n");
    EXPECT_EQ(xmlvaCrLf(0), "");
    EXPECT_EQ(xmlvaCrLf(-3), "");
}

TEST(GermanFormats, GeneralFixedCurrencyDate) {
    EXPECT_EQ(de::formatGeneral(19), "19");
    EXPECT_EQ(de::formatGeneral(2.5), "2,5");
    EXPECT_EQ(de::formatGeneral(33.33), "33,33");
    EXPECT_EQ(de::formatGeneral(-0.1), "-0,1");
    EXPECT_EQ(de::formatGeneral(0.1 + 0.2), "0,3");
    EXPECT_EQ(de::formatGeneral(1e15), "1E15");
    EXPECT_EQ(de::formatGeneral(123456789012345), "123456789012345");
    EXPECT_EQ(de::formatGeneral(0.00001), "0,00001");
    EXPECT_EQ(de::formatGeneral(0.000001), "1E-6");
    EXPECT_EQ(de::formatCurrency(1234.56), "1.234,56 €");
    EXPECT_EQ(de::formatCurrency(-10), "-10,00 €");
    EXPECT_EQ(de::formatCurrency(2.675), "2,68 €");
    EXPECT_EQ(de::formatCurrency(1234567.891), "1.234.567,89 €");
    EXPECT_EQ(de::formatCurrency(-0.001), "0,00 €");
    EXPECT_EQ(de::formatCurrency(999.995), "1.000,00 €");
    // the invoice's currency: the euro sign for "EUR" or none, else the code as written
    EXPECT_EQ(de::formatCurrency(10781.25, "EUR"), "10.781,25 €");
    EXPECT_EQ(de::formatCurrency(10781.25, ""), "10.781,25 €");
    EXPECT_EQ(de::formatCurrency(10781.25, "HUF"), "10.781,25 HUF");
    EXPECT_EQ(de::formatCurrency(-10, "usd"), "-10,00 usd");
    EXPECT_EQ(de::formatFixed(2, 3), "2,000");
    EXPECT_EQ(de::formatFixed(0.5, 0), "1");
    EXPECT_EQ(de::formatDate(0), "30.12.1899");
    EXPECT_EQ(de::formatDate(45366), "15.03.2024");
    EXPECT_EQ(de::formatDate(xmlvastod("0001-01-01")), "01.01.0001");
}

// Megabytes of digits and characters: the results, not the time (the
// benchmark bench_textsize measures that).
TEST(LongTexts, AmountsDatesAndReplacementsOfMegabytes) {
    constexpr size_t kMB = 1024 * 1024;
    const struct {
        const char* what;
        std::string text;
        double value;
    } amounts[] = {
        {"leading zeros", std::string(kMB, '0') + "1.5", 1.5},
        {"fraction digits", "1." + std::string(kMB, '5'), 1.5555555555555556},
        {"fraction zeros", "2." + std::string(kMB, '0'), 2},
        {"zeros on both sides", std::string(kMB, '0') + "." + std::string(kMB, '0'), 0},
    };
    for (const auto& c : amounts) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(xmlvaBetrag(c.text), c.value);
    }
    // beyond what a number can hold, or not a number at all
    for (const std::string& bad :
         {std::string(kMB, '9') + ".00", std::string(kMB, '0') + "x", "1." + std::string(kMB, '5') + "."})
        EXPECT_THROW(xmlvaBetrag(bad), ConversionError);

    EXPECT_EQ(xmlvastod("2024-03-15" + std::string(kMB, 'x')), 45366);
    // ten characters or more: the day stands in the ninth and tenth
    EXPECT_THROW(xmlvastod("20240315" + std::string(kMB, 'x')), ConversionError);
    EXPECT_THROW(xmlvastod(std::string(kMB, '9')), ConversionError);

    const struct {
        const char* what;
        std::string in, search, replace, out;
    } replacements[] = {
        {"every character", std::string(kMB, '|'), "|", "\r\n", xmlvaCrLf(int(kMB))},
        {"pairs",
         [] {
             std::string s;
             for (size_t i = 0; i < kMB / 2; ++i) s += "ab";
             return s;
         }(),
         "ab", "c", std::string(kMB / 2, 'c')},
        // each removal makes the next match: searched from the start again
        {"nested pairs", std::string(kMB / 2, 'a') + std::string(kMB / 2, 'b'), "ab", "", ""},
        {"a replacement that completes a match", std::string(kMB / 2, 'a') + std::string(kMB / 2, 'c'), "ac",
         "c", "c" + std::string(kMB / 2 - 1, 'c')},
    };
    for (const auto& c : replacements) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(xmlvaStrTran(c.in, c.search, c.replace) == c.out);
    }
}
