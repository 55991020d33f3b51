// Very long texts through the term formats and the rows of "Alle Angaben":
// megabytes of leading zeros, of fraction digits, of digits before the point,
// of line breaks. Only the results are checked; the benchmark measures time.
#include "termsfixture.h"

#include "terms/termformat.h"
#include "terms/termpage.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace termfix;

namespace {

constexpr size_t kMB = 1024 * 1024;

std::string digits(size_t n, char d) {
    return std::string(n, d);
}

// "1.234.567": the digits with a point before every group of three from the right.
std::string grouped(const std::string& ds) {
    std::string out;
    for (size_t i = 0; i < ds.size(); ++i) {
        if (i > 0 && (ds.size() - i) % 3 == 0) out += '.';
        out += ds[i];
    }
    return out;
}

} // namespace

TEST(LongTexts, GermanDecimalOfMegabytesOfDigits) {
    const struct {
        const char* what;
        std::string text;
        int minDecimals;
        bool trim;
        std::string out;
    } cases[] = {
        {"leading zeros", digits(kMB, '0') + "1", 2, false, "1,00"},
        {"leading zeros, negative", "-" + digits(kMB, '0') + "1234.5", 2, false, "-1.234,50"},
        {"only zeros", digits(kMB, '0'), 2, false, "0,00"},
        {"negative zero", "-" + digits(kMB, '0') + "." + digits(kMB, '0'), 0, true, "0"},
        {"zeros and blanks around", " \n" + digits(kMB, '0') + "7\t", 0, true, "7"},
        {"fraction digits", "1." + digits(kMB, '5'), 2, false, "1," + digits(kMB, '5')},
        {"fraction zeros trimmed", "3." + digits(kMB, '0'), 0, true, "3"},
        {"fraction zeros beyond the second dropped", "3." + digits(kMB, '0'), 2, false, "3,00"},
        {"fraction zeros after a digit", "3.4" + digits(kMB, '0'), 0, false, "3,40"},
        {"digits before the point", digits(kMB, '9') + ".00", 2, false, grouped(digits(kMB, '9')) + ",00"},
        {"zeros before many digits", digits(kMB, '0') + digits(kMB, '8'), 0, true, grouped(digits(kMB, '8'))},
        {"a letter at the end", digits(kMB, '0') + "x", 2, false, ""},
        {"two points", digits(kMB, '1') + ".5.5", 2, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = terms::germanDecimal(c.text, c.minDecimals, c.trim);
        EXPECT_EQ(out.size(), c.out.size());
        EXPECT_TRUE(out == c.out) << out.substr(0, 40);
    }
}

TEST(LongTexts, DatesAndCodesOfMegabytesAreShownAsWritten) {
    const std::string longDate = "2024-03-01" + digits(kMB, '0');
    EXPECT_EQ(terms::isoDate(longDate, ""), "");
    EXPECT_EQ(terms::isoDate(digits(kMB, '2'), "102"), "");
    const std::string code(kMB, 'A');
    EXPECT_EQ(terms::codeWithName(terms::CodeList::Currency, code), code);
}

TEST(LongTexts, TermsOfMegabyteValuesAndTheirRows) {
    const std::string blankLines(kMB, '\n');
    std::string manyLines;
    for (int i = 0; i < 100000; ++i) manyLines += "Zeile\n"; // XML reads a CR LF as LF
    const struct {
        const char* what;
        std::string xml;
        const char* id;
        std::string display;
        size_t rows; // rows of the term in "Alle Angaben"
    } cases[] = {
        {"amount of leading zeros",
         ubl("<cac:LegalMonetaryTotal><cbc:PayableAmount currencyID=\"EUR\">" + digits(kMB, '0') +
             "1</cbc:PayableAmount></cac:LegalMonetaryTotal>"),
         "BT-115", "1,00 €", 1},
        {"amount of fraction digits",
         ubl("<cac:LegalMonetaryTotal><cbc:PayableAmount currencyID=\"EUR\">1." + digits(kMB, '5') +
             "</cbc:PayableAmount></cac:LegalMonetaryTotal>"),
         "BT-115", "1," + digits(kMB, '5') + " €", 1},
        {"note of blank lines around one",
         ubl("<cbc:Note>" + blankLines + "Text" + blankLines + "</cbc:Note>"), "BT-22", "Text", 1},
        {"note of many lines", ubl("<cbc:Note>" + manyLines + "</cbc:Note>"), "BT-22",
         manyLines.substr(0, manyLines.size() - 1), 100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const terms::TermList list = extract(c.xml);
        const auto found = find(list, c.id);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_TRUE(list.display(*found[0]) == c.display) << list.display(*found[0]).substr(0, 40);
        const std::vector<terms::PageRow> rows = terms::buildPage(list);
        const size_t n = size_t(std::count_if(rows.begin(), rows.end(), [&](const terms::PageRow& r) {
            return r.kind == terms::PageRow::Term && r.id == c.id;
        }));
        EXPECT_EQ(n, c.rows);
        for (const terms::PageRow& r : rows) {
            if (r.id == c.id) {
                EXPECT_FALSE(r.value.empty() && !r.continuation);
            }
        }
    }
}

TEST(LongTexts, FurtherDataOfBlankLinesAroundOneShowsOneRow) {
    const std::string blankLines(kMB, '\n');
    const std::string text = blankLines + " \t" + blankLines + "Wert" + blankLines;
    const terms::TermList list = extract(ubl("<cbc:Unbekannt>" + text + "</cbc:Unbekannt>"));
    ASSERT_EQ(list.extras.size(), 1u);
    EXPECT_TRUE(list.extras[0].value == text);
    std::vector<std::string> values;
    for (const terms::PageRow& r : terms::buildPage(list))
        if (r.kind == terms::PageRow::Extra) values.push_back(r.value);
    EXPECT_EQ(values, std::vector<std::string>{"Wert"});
}
