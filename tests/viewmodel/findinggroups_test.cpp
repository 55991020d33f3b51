// The findings table's rows: a rule repeating over many places grouped, the
// search over rule, text, terms, value and place in any letter case.
#include "viewmodel/findinggroups.h"
#include "viewmodel/textfilter.h"

#include <gtest/gtest.h>

namespace {

using Severity = validate::Finding::Severity;

// Findings from "RULE" or "RULE!" (a warning), in order.
std::vector<validate::Finding> findings(const std::vector<std::string>& rules) {
    std::vector<validate::Finding> out;
    for (const std::string& r : rules) {
        const std::string rule = r.ends_with('!') ? r.substr(0, r.size() - 1) : r;
        validate::Finding f(rule, "Text zu " + rule);
        f.severity = r.ends_with('!') ? Severity::Warning : Severity::Fatal;
        f.path = "cac:InvoiceLine[" + std::to_string(out.size() + 1) + "]";
        out.push_back(f);
    }
    return out;
}

std::vector<size_t> all(size_t n) {
    std::vector<size_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = i;
    return v;
}

// Groups as "first+count" strings, for short expectations.
std::string groupsOf(const std::vector<FindingGroup>& groups) {
    std::string out;
    for (const FindingGroup& g : groups)
        out += (out.empty() ? "" : " ") + std::to_string(g.first) + "+" + std::to_string(g.count);
    return out;
}

} // namespace

TEST(FindingGroups, RunsOfOneRuleAndKindFromThreeOn) {
    struct Case {
        std::vector<std::string> rules;
        const char* groups;
    } cases[] = {
        {{}, ""},
        {{"BR-25"}, "0+1"},
        {{"BR-25", "BR-25"}, "0+1 1+1"},                     // two stay apart
        {{"BR-25", "BR-25", "BR-25"}, "0+3"},                // three are one row
        {{"A", "B", "B", "B", "B", "C"}, "0+1 1+4 5+1"},     // a run inside
        {{"B", "B", "B!", "B!", "B!"}, "0+1 1+1 2+3"},       // a warning of the same rule apart
        {{"B", "B", "C", "B", "B", "B"}, "0+1 1+1 2+1 3+3"}, // only consecutive ones
    };
    for (const Case& c : cases) {
        const auto f = findings(c.rules);
        EXPECT_EQ(groupsOf(groupFindings(f, all(f.size()))), c.groups) << c.groups;
    }
    // a lower threshold, and groups over a part of the findings
    const auto f = findings({"A", "B", "A", "B", "A"});
    EXPECT_EQ(groupsOf(groupFindings(f, {0, 2, 4})), "0+3");
    EXPECT_EQ(groupsOf(groupFindings(findings({"A", "A"}), {0, 1}, 2)), "0+2");
}

TEST(FindingGroups, FurtherPlacesInGermanNumbers) {
    EXPECT_EQ(furtherPlaces(1), "1 weitere Stelle");
    EXPECT_EQ(furtherPlaces(2), "2 weitere Stellen");
    EXPECT_EQ(furtherPlaces(99998), "99.998 weitere Stellen");
    EXPECT_EQ(furtherPlaces(1234567), "1.234.567 weitere Stellen");
}

TEST(FindingGroups, SearchInEveryColumnAnyLetterCase) {
    auto f = findings({"BR-25", "BR-CO-10", "BR-DEC-23", "UBL-DT-01"});
    f[1].about =
        std::make_shared<const validate::RuleText>(validate::RuleText{"BR-CO-10", f[1].text(), {"BT-106"}});
    f[2].found = "12,345";
    f[3].about = std::make_shared<const validate::RuleText>(
        validate::RuleText{"UBL-DT-01", "Übergröße der Stelle", {}});
    f[0].numeric = true;
    f[0].found = "2000.40";
    struct Case {
        const char* term;
        std::vector<size_t> hits;
    } cases[] = {
        {"", {0, 1, 2, 3}},      {"br-co", {1}}, // the rule, in small letters
        {"bt-106", {1}},                         // a term
        {"12,34", {2}},                          // a value
        {"2.000,40", {0}},                       // a number as shown
        {"2000.4", {0}},                         // and as written
        {"invoiceline[3]", {2}},                 // the place
        {"ÜBERGRÖSSE", {}},                      // ß is no SS
        {"übergröße", {3}},                      // umlauts in any case
        {"ÜBERGRÖßE", {3}},      {"nichts", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(filterFindings(f, c.term), c.hits) << c.term;
    const FindingRows rows = findingRows(findings({"A", "A", "A", "B"}), "zu a");
    EXPECT_EQ(rows.shown, std::vector<size_t>({0, 1, 2}));
    EXPECT_EQ(groupsOf(rows.groups), "0+3");
}

TEST(TextFilter, FoldsAsciiAndLatinCapitals) {
    EXPECT_EQ(foldCase("ÄÖÜ ABC ß ×"), "äöü abc ß ×");
    EXPECT_TRUE(containsFolded("Straße 1, KÖLN", foldCase("köln")));
    EXPECT_TRUE(containsFolded("x", ""));
    EXPECT_FALSE(containsFolded("ab", foldCase("abc")));
    // a capital's second byte alone is no letter to fold ("Ä" is C3 84, "„" is E2 80 9E)
    EXPECT_FALSE(containsFolded("„x“", foldCase("ä")));
}
