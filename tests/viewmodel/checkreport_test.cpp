// The check report ("Prüfbericht"): its header block, the findings table
// below it with the column heads on every page, long texts wrapped, invoice
// texts printed as they are (markup too), no findings said in words.
#include "report/layout.h"
#include "viewmodel/checkreport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace {

validate::Finding finding(std::string rule, std::string text, std::string found = {},
                          std::string expected = {}) {
    validate::Finding f(std::move(rule), std::move(text), {"BT-5"});
    f.path = "cbc:DocumentCurrencyCode";
    f.found = std::move(found);
    f.expected = std::move(expected);
    return f;
}

validate::Report reportOf(std::vector<validate::Finding> findings) {
    validate::Report r;
    r.recognised = true;
    r.syntax = terms::Syntax::UBL;
    r.ruleSets = {"EN 16931"};
    r.findings = std::move(findings);
    return r;
}

std::vector<report::Page> layout(const validate::Report& r, const std::string& file = "/rechnungen/r.xml") {
    const CheckHeadSource head({file, 0, "1.2.3"}, r);
    const FindingSource findings(r);
    return report::layoutReport(report::builtinCheckLayout(), head, findings, report::FixedWidthMeasurer());
}

// The texts of the items of one component, page by page in order.
std::vector<std::string> texts(const std::vector<report::Page>& pages, const std::string& component) {
    std::vector<std::string> out;
    for (const report::Page& p : pages)
        for (const report::Item& it : p.items)
            if (it.kind == report::Item::Kind::Text && it.name == component) out.push_back(it.text);
    return out;
}

size_t onPage(const report::Page& p, const std::string& component) {
    size_t n = 0;
    for (const report::Item& it : p.items) n += it.name == component;
    return n;
}

} // namespace

TEST(CheckReport, HeaderBlock) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    validate::Report r = reportOf({finding("BR-CL-04", "Währung")});
    const CheckHeadSource head({"/a/r.xml", 1781690703, "1.2.3"}, r);
    const std::vector<std::pair<std::string, std::string>> want = {
        {"Datei", "/a/r.xml"},
        {"Syntax", "UBL-Rechnung (OASIS UBL 2)"},
        {"Geprüfte Regeln", "EN 16931"},
        {"Ergebnis", "Ungültige E-Rechnung nach EN 16931: 1 Fehler, 0 Warnungen"},
        {"Geprüft am", "17.06.2026, 10:05:03 Uhr"},
        {"Programm", "Tarvolinmesko 1.2.3"},
    };
    EXPECT_EQ(head.rows(), want);

    // a valid one with a warning; CII; the XRechnung rules
    r.findings[0].severity = validate::Finding::Severity::Warning;
    r.syntax = terms::Syntax::CII;
    const CheckHeadSource cii({"r.xml", 0, ""}, r);
    EXPECT_EQ(cii.rows()[1].second, "CII (UN/CEFACT Cross Industry Invoice)");
    EXPECT_EQ(cii.rows()[3].second, "Gültige E-Rechnung nach EN 16931 (1 Warnung)");
    EXPECT_EQ(cii.rows()[5].second, "Tarvolinmesko");
    EXPECT_TRUE(std::regex_match(checkTimeText(std::time(nullptr)),
                                 std::regex(R"(\d\d\.\d\d\.\d{4}, \d\d:\d\d:\d\d Uhr)")));

    // on the first page, under the title
    const auto pages = layout(r);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(texts(pages, "ppTitel"), std::vector<std::string>{"E-Rechnung Prüfbericht"});
    const auto labels = texts(pages, "ppBez");
    ASSERT_EQ(labels.size(), 6u);
    EXPECT_EQ(labels[0], "Datei");
}

TEST(CheckReport, ManyFindingsPageOnWithTheirHeads) {
    std::vector<validate::Finding> many;
    for (int i = 0; i < 300; ++i)
        many.push_back(finding("R-" + std::to_string(i), "Befund " + std::to_string(i)));
    const auto pages = layout(reportOf(many));
    ASSERT_GE(pages.size(), 5u);
    // the findings begin on the first page, below the header block
    EXPECT_GT(onPage(pages[0], "ppRegel"), 0u);
    EXPECT_EQ(onPage(pages[0], "ppBez"), 6u);
    double headBottom = 0;
    for (const report::Item& it : pages[0].items)
        if (it.name == "ppBez") headBottom = std::max(headBottom, it.y + it.h);
    for (const report::Item& it : pages[0].items) {
        if (it.name == "ppKRegel" || it.name == "ppRegel") {
            EXPECT_GT(it.y, headBottom);
        }
    }
    for (size_t p = 0; p < pages.size(); ++p) {
        EXPECT_EQ(onPage(pages[p], "ppKRegel"), 1u) << "column heads on page " << p + 1;
        if (p > 0) {
            EXPECT_EQ(onPage(pages[p], "ppBez"), 0u);
        }
        for (const report::Item& it : pages[p].items) EXPECT_LE(it.y + it.h, pages[p].height - 6.35 + 1e-6);
    }
    // every finding once, in order
    const auto rules = texts(pages, "ppRegel");
    ASSERT_EQ(rules.size(), 300u);
    for (int i = 0; i < 300; ++i) EXPECT_EQ(rules[size_t(i)], "R-" + std::to_string(i));
}

// Every page ends in "Seite N von M"; the follow-up pages name the report
// (invoice number and file) in their footer, the first does not.
TEST(CheckReport, PageNumbersAndTitleOnFollowUpPages) {
    std::vector<validate::Finding> many;
    for (int i = 0; i < 200; ++i) many.push_back(finding("R-" + std::to_string(i), "Befund"));
    const validate::Report r = reportOf(many);
    const CheckHeadSource head({"/rechnungen/r.xml", 0, "1.2.3"}, r);
    const FindingSource findings(r);
    const CheckReportName name = checkReportName("/rechnungen/r.xml", "471102");
    EXPECT_EQ(name.title, "Prüfbericht 471102 – r.xml");
    const auto pages =
        report::layoutReport(checkReportLayout(name), head, findings, report::FixedWidthMeasurer());
    ASSERT_GE(pages.size(), 3u);
    const auto numbers = texts(pages, "ppSeite");
    ASSERT_EQ(numbers.size(), pages.size());
    for (size_t p = 0; p < pages.size(); ++p)
        EXPECT_EQ(numbers[p], "Seite " + std::to_string(p + 1) + " von " + std::to_string(pages.size()));
    EXPECT_EQ(onPage(pages[0], "ppTitelFuss"), 0u);
    for (size_t p = 1; p < pages.size(); ++p) {
        EXPECT_EQ(onPage(pages[p], "ppTitelFuss"), 1u) << p;
    }
    EXPECT_EQ(texts(pages, "ppTitelFuss").front(), "Prüfbericht 471102 – r.xml");
    // the footer below the findings, never over them
    for (const report::Page& pg : pages) {
        double footer = pg.height, lowest = 0;
        for (const report::Item& it : pg.items) {
            if (it.name == "ppSeite") footer = it.y;
            if (it.name == "ppRegel") lowest = std::max(lowest, it.y + it.h);
        }
        EXPECT_LE(lowest, footer);
    }
}

TEST(CheckReport, LongTextsWrapWithinTheirColumns) {
    std::string longText;
    for (int i = 0; i < 60; ++i) longText += "Wort" + std::to_string(i) + " ";
    longText.pop_back();
    const std::string longValue(150, '9');
    const auto pages = layout(reportOf({finding("PEPPOL-EN16931-R040-lang", longText, longValue, "1")}),
                              "/ein/sehr/langer/Pfad/" + std::string(200, 'x') + ".xml");
    ASSERT_EQ(pages.size(), 1u);
    const report::FixedWidthMeasurer m;
    for (const report::Item& it : pages[0].items) {
        if (it.kind == report::Item::Kind::Text && it.name != "ppTitel") {
            EXPECT_LE(m.width(it.text, it.font), it.w + 1e-6) << it.name << ": " << it.text;
        }
    }
    // the text in lines one below the other, nothing lost; the place under it
    const auto lines = texts(pages, "ppText");
    ASSERT_GT(lines.size(), 3u);
    std::string joined;
    for (size_t i = 0; i + 1 < lines.size(); ++i) joined += (joined.empty() ? "" : " ") + lines[i];
    EXPECT_EQ(joined, longText);
    EXPECT_EQ(lines.back(), "Stelle: cbc:DocumentCurrencyCode");
    const auto values = texts(pages, "ppWertB");
    ASSERT_GT(values.size(), 2u);
    EXPECT_EQ(values.back(), "berechnet 1");
    // the long file name too
    EXPECT_GT(texts(pages, "ppWert").size(), 1u);
}

TEST(CheckReport, InvoiceTextsPrintAsWritten) {
    const std::string markup = "<b>EUX</b> &amp; <i>x</i>";
    const auto pages =
        layout(reportOf({finding("BR-CL-04", "Die Währung " + markup, "<b>X</b>", "<br/>")}), "<b>r</b>.xml");
    const auto text = texts(pages, "ppText");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text[0], "Die Währung " + markup);
    EXPECT_EQ(texts(pages, "ppWertB"), (std::vector<std::string>{"angegeben <b>X</b>", "berechnet <br/>"}));
    EXPECT_EQ(texts(pages, "ppWert")[0], "<b>r</b>.xml");
}

TEST(CheckReport, NoFindings) {
    const auto pages = layout(reportOf({}));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(texts(pages, "ppText"), std::vector<std::string>{"Keine Befunde."});
    EXPECT_TRUE(texts(pages, "ppRegel").empty());
    EXPECT_EQ(texts(pages, "ppWert")[3], "Gültige E-Rechnung nach EN 16931");
}

TEST(CheckReport, Names) {
    EXPECT_EQ(checkReportName("/a/b/rechnung.xml").title, "Prüfbericht rechnung.xml");
    EXPECT_EQ(checkReportName("/a/b/rechnung.xml").fileName, "Prüfbericht_rechnung.pdf");
    EXPECT_EQ(checkReportName("r:1.pdf").fileName, "Prüfbericht_r_1.pdf");
}
