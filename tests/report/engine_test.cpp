#include "report/engine.h"

#include "reportfixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace report;
using namespace reporttest;

namespace {

// 10-point text: 2 mm per character, 4 mm per line.
const FixedWidthMeasurer measurer;
constexpr double kMargin = 6.35;
constexpr double kFooter = 6;                    // the footer band at the bottom of every page
constexpr double kBottom = 297 - 6.35 - kFooter; // where the bands end
constexpr double kKopfBand = 4.498; // the band's own height; the memo's design height does not count

std::vector<Page> run(const Table& kopf, const Table& pos) {
    return layoutReport(builtinLayout(), kopf, pos, measurer);
}

// prefix followed by the number (built by appending, which g++ 12 compiles without a false warning)
std::string numbered(const char* prefix, int i) {
    std::string s = prefix;
    s += std::to_string(i);
    return s;
}

// The footer's page labels, which stand below kBottom.
bool inFooter(const Item& it) {
    return it.name == "ppSeite" || it.name == "ppTitelFuss";
}

Table positions(int n) {
    Table t;
    for (int i = 0; i < n; ++i)
        t.add(position(numbered("A", i), numbered("Artikel ", i), "", 1, 10, 0, 10, 19));
    return t;
}

std::vector<const Item*> shades(const Page& p) {
    std::vector<const Item*> out;
    for (const auto& it : p.items)
        if (it.name == "shade") out.push_back(&it);
    return out;
}

} // namespace

TEST(Layout, HeaderPartPrintsTitleThenOneBandPerRecordInOrder) {
    const auto pages = run(sampleKopf(), positions(1));
    ASSERT_EQ(pages.size(), 2u);
    const Page& p = pages[0];
    EXPECT_EQ(p.section, "");
    EXPECT_EQ(p.width, 210);
    EXPECT_EQ(p.height, 297);

    std::vector<std::string> texts;
    for (const auto& it : p.items)
        if (it.kind == Item::Kind::Text) texts.push_back(it.text);
    EXPECT_EQ(texts,
              (std::vector<std::string>{"E-Rechnung Druckansicht", "Rechnung (UBL)", "Belegnummer",
                                        "R-2024-001", "Rechnungstext", "Erste Zeile", "Zweite Zeile",
                                        "Dritte Zeile", "Belegsummen", "Summe Positionen", "1.234,50 €",
                                        "Summe inkl.Mwst.", "1.469,06 €", "Seite 1 von 2"}));

    const Item title = named(p, "ppLabel1").at(0);
    EXPECT_NEAR(title.x, kMargin - 0.272, 1e-9);
    EXPECT_NEAR(title.y, kMargin + 0.794, 1e-9);
    EXPECT_EQ(title.font.size, 12);

    // record r starts at margin + title + r bands; the 3-line memo makes its band 12 mm high
    const double first = kMargin + 8.467;
    const auto heading = named(p, "ppDBText13");
    ASSERT_EQ(heading.size(), 2u);
    EXPECT_TRUE(heading[0].font.bold);
    EXPECT_NEAR(heading[0].y, first + kKopfBand - 0.041, 1e-9);
    EXPECT_NEAR(heading[0].x, kMargin + 0.027, 1e-9);
    const auto memo = named(p, "ppDBMemo1");
    ASSERT_EQ(memo.size(), 3u);
    const double memoTop = first + 3 * kKopfBand;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(memo[size_t(i)].y, memoTop + 4 * i, 1e-9);
    EXPECT_NEAR(heading[1].y, memoTop + 12 + kKopfBand - 0.041, 1e-9);
}

TEST(Layout, AmountIsRightAlignedWithin40mm) {
    const auto pages = run(sampleKopf(), positions(1));
    const auto amounts = named(pages[0], "ppDBText4");
    ASSERT_EQ(amounts.size(), 2u);
    EXPECT_EQ(amounts[0].text, "1.234,50 €");
    EXPECT_EQ(amounts[0].align, Align::Right);
    EXPECT_NEAR(amounts[0].x, kMargin + 67.469, 1e-9);
    EXPECT_NEAR(amounts[0].w, 40.0, 1e-9);
    // values of other rows are left aligned in the wide column
    const auto left = named(pages[0], "ppDBText3");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].align, Align::Left);
    EXPECT_NEAR(left[0].w, 129.844, 1e-9);
}

TEST(Layout, EverySecondBandIsShadedInBothParts) {
    Table kopf;
    for (int i = 0; i < 5; ++i) kopf.add({{"BEZ", text("Zeile " + std::to_string(i))}});
    const auto pages = run(kopf, positions(5));
    ASSERT_EQ(pages.size(), 2u);

    const double first = kMargin + 8.467;
    auto kopfShades = shades(pages[0]);
    ASSERT_EQ(kopfShades.size(), 2u); // records 2 and 4
    for (int k = 0; k < 2; ++k) {
        const Item& s = *kopfShades[size_t(k)];
        EXPECT_EQ(s.color, 0xEEEEEEu);
        EXPECT_NEAR(s.x, kMargin, 1e-9);
        EXPECT_NEAR(s.w, 197.3, 1e-9);
        EXPECT_NEAR(s.h, kKopfBand, 1e-9);
        EXPECT_NEAR(s.y, first + (1 + 2 * k) * kKopfBand, 1e-9);
    }
    const double posTop = 10 + 7.938;
    auto posShades = shades(pages[1]);
    ASSERT_EQ(posShades.size(), 2u);
    EXPECT_NEAR(posShades[0]->y, posTop + 11.906, 1e-9);
    EXPECT_NEAR(posShades[1]->y, posTop + 3 * 11.906, 1e-9);
    EXPECT_NEAR(posShades[1]->h, 11.906, 1e-9);
    // the shade comes before its band's texts, so they are painted over it
    for (const Page& p : pages)
        for (size_t i = 0; i < p.items.size(); ++i)
            if (p.items[i].name == "shade") {
                ASSERT_LT(i + 1, p.items.size());
                EXPECT_EQ(p.items[i + 1].kind, Item::Kind::Text);
                EXPECT_GT(p.items[i + 1].y, p.items[i].y - 0.1);
            }
}

TEST(Layout, PositionsStartOnANewPageWithTheirHeaderOnEveryPage) {
    // a short header part leaves plenty of room, still the positions begin a new page
    Table kopf;
    kopf.add({{"BEZ", text("Belegnummer")}, {"WERTL", text("1")}});
    const auto pages = run(kopf, positions(60));
    ASSERT_GE(pages.size(), 4u);
    EXPECT_EQ(pages[0].section, "");
    EXPECT_TRUE(named(pages[0], "ppDBText2").empty());

    int records = 0;
    for (size_t i = 1; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        const Page& p = pages[i];
        EXPECT_EQ(p.section, "Positionen");
        EXPECT_EQ(p.number, int(i) + 1);
        const auto region = named(p, "ppRegion2");
        ASSERT_EQ(region.size(), 1u);
        EXPECT_NEAR(region[0].y, 10.0, 1e-9);
        EXPECT_NEAR(region[0].h, 7.938, 1e-9);
        EXPECT_NEAR(region[0].w, 197.3, 1e-9);
        EXPECT_EQ(region[0].color, 0xC0C0C0u);
        EXPECT_EQ(p.items.front().name, "ppRegion2"); // the silver ground is drawn first
        std::vector<std::string> captions;
        for (const char* n : {"ppLabel2", "ppLabel3", "ppLabel4", "ppLabel5", "ppLabel6", "ppLabel7"}) {
            auto l = named(p, n);
            ASSERT_EQ(l.size(), 1u);
            EXPECT_NEAR(l[0].y, 10 + 1.058, 1e-9);
            captions.push_back(l[0].text);
        }
        EXPECT_EQ(captions, (std::vector<std::string>{"Artikelnummer", "Bezeichnung/Text", "Menge",
                                                      "VK/Preis per", "Rab./VK-2", "Pos.Summe/Mw%"}));
        const auto arnr = named(p, "ppDBText2");
        ASSERT_FALSE(arnr.empty());
        EXPECT_NEAR(arnr.front().y, 10 + 7.938 + 1.323, 1e-9);
        for (const auto& a : arnr) {
            EXPECT_EQ(a.text, numbered("A", records++));
        }
        for (const auto& it : p.items)
            if (!inFooter(it)) {
                EXPECT_LE(it.y + it.h, kBottom + 1e-9) << it.name;
            }
    }
    EXPECT_EQ(records, 60);
    // as many 11.906 mm bands as fit below the header
    EXPECT_EQ(named(pages[1], "ppDBText2").size(), size_t((kBottom - 17.938) / 11.906));
}

TEST(Layout, EmptyTablesStillGiveTitleAndPositionsHeader) {
    const auto pages = run(Table{}, Table{});
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(named(pages[0], "ppLabel1").size(), 1u);
    EXPECT_EQ(named(pages[1], "ppRegion2").size(), 1u);
}

TEST(Layout, ABandThatDoesNotFitMovesWholeToTheNextPage) {
    Table kopf;
    const double first = kMargin + 8.467;
    const int fitting = int((kBottom - first) / kKopfBand); // one-line bands on page 1
    for (int i = 0; i < fitting - 1; ++i) kopf.add({{"BEZ", text("Zeile")}});
    kopf.add({{"BEZ", text("Text")}, {"WERTM", text("1\r\n2\r\n3")}});
    kopf.add({{"BEZ", text("Danach")}});
    const auto pages = run(kopf, Table{});
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(named(pages[0], "ppDBMemo1").size(), 0u);
    EXPECT_EQ(named(pages[0], "ppDBText1").size(), size_t(fitting - 1));
    const auto memo = named(pages[1], "ppDBMemo1");
    ASSERT_EQ(memo.size(), 3u);
    EXPECT_NEAR(memo[0].y, kMargin, 1e-9); // no title band again
    const auto after = named(pages[1], "ppDBText1");
    ASSERT_EQ(after.size(), 2u);
    EXPECT_NEAR(after[1].y, kMargin + 12 - 0.041, 1e-9);
}

// The header rows' groups (a heading and its rows): a group that does not fit
// on the page moves whole to the next, as the template says; a group taller
// than a page is divided where it stands.
TEST(Layout, AGroupThatDoesNotFitMovesWholeToTheNextPage) {
    const double first = kMargin + 8.467;
    const int fitting = int((kBottom - first) / kKopfBand); // one-line bands on page 1
    Table kopf;
    kopf.add({{"UEB", text("Rechnung")}});
    for (int i = 0; i < fitting - 4; ++i) kopf.add({{"BEZ", text("Zeile")}}); // room for 3 bands left
    kopf.add({{"UEB", text("Belegsummen")}});
    for (int i = 0; i < 4; ++i) kopf.add({{"BEZ", text(numbered("Summe ", i))}, {"WERTR", text("1,00 €")}});

    auto pages = run(kopf, Table{});
    ASSERT_EQ(pages.size(), 3u); // header rows on two pages, then the positions
    EXPECT_EQ(named(pages[0], "ppDBText1").size(), size_t(fitting - 4));
    EXPECT_EQ(named(pages[0], "ppDBText13").size(), 1u);
    const auto heading = named(pages[1], "ppDBText13");
    ASSERT_EQ(heading.size(), 1u);
    EXPECT_EQ(heading[0].text, "Belegsummen");
    EXPECT_NEAR(heading[0].y, kMargin - 0.041, 1e-9);
    EXPECT_EQ(named(pages[1], "ppDBText1").size(), 4u);
    EXPECT_EQ(named(pages[1], "ppDBText4").size(), 4u);

    // the template decides: without keepGroupTogether the group is split
    Layout split = builtinLayout();
    for (Band& b : split.bands)
        if (b.kind == Band::Kind::Detail) b.keepGroupTogether = false;
    pages = layoutReport(split, kopf, Table{}, measurer);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(named(pages[0], "ppDBText13").size(), 2u);
    EXPECT_EQ(named(pages[0], "ppDBText1").size(), size_t(fitting - 4 + 2));
    EXPECT_EQ(named(pages[1], "ppDBText1").size(), 2u);

    // a group taller than a page begins where it stands and is divided
    Table tall;
    tall.add({{"UEB", text("Kurz")}}).add({{"BEZ", text("Zeile")}});
    tall.add({{"UEB", text("Lang")}});
    for (int i = 0; i < 2 * fitting; ++i) tall.add({{"BEZ", text(numbered("Zeile ", i))}});
    pages = run(tall, Table{});
    ASSERT_EQ(pages.size(), 4u);
    const auto headings = named(pages[0], "ppDBText13");
    ASSERT_EQ(headings.size(), 2u);
    EXPECT_EQ(headings[1].text, "Lang");
    EXPECT_NEAR(headings[1].y, first + 2 * kKopfBand - 0.041, 1e-9);
    EXPECT_EQ(named(pages[0], "ppDBText1").size(), size_t(fitting - 3 + 1));
}

// Every page says "Seite N von M" at its foot, M the pages of the whole
// printout (positions included); follow-up pages name the printout.
TEST(Layout, EveryPageHasItsNumberAndTheNumberOfPages) {
    Layout layout = builtinLayout();
    layout.settings.printJobName = "Rechnung R-2024-001";
    const auto pages = layoutReport(layout, sampleKopf(), positions(60), measurer);
    ASSERT_EQ(pages.size(), 4u);
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        const auto number = named(pages[i], "ppSeite");
        ASSERT_EQ(number.size(), 1u);
        EXPECT_EQ(number[0].text, "Seite " + std::to_string(i + 1) + " von 4");
        EXPECT_EQ(number[0].align, Align::Right);
        EXPECT_NEAR(number[0].y, kBottom + 2, 1e-9);
        EXPECT_NEAR(number[0].x + number[0].w, kMargin + 197.3, 1e-9);
        const auto title = named(pages[i], "ppTitelFuss");
        if (i == 0) {
            EXPECT_TRUE(title.empty());
        } else {
            ASSERT_EQ(title.size(), 1u);
            EXPECT_EQ(title[0].text, "Rechnung R-2024-001");
            EXPECT_NEAR(title[0].y, kBottom + 2, 1e-9);
        }
        for (const auto& it : pages[i].items)
            if (!inFooter(it)) {
                EXPECT_LE(it.y + it.h, kBottom + 1e-9) << it.name;
            }
    }

    // a pattern of the template's own, in a layout with one page
    Band& footer = layout.bands[2];
    ASSERT_EQ(footer.kind, Band::Kind::Footer);
    footer.components[1].text = "{N}/{M} {Titel} {X}";
    layout.bands.pop_back(); // no positions
    const auto one = layoutReport(layout, sampleKopf(), Table{}, measurer);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(named(one[0], "ppSeite").at(0).text, "1/1 Rechnung R-2024-001 {X}");
}

TEST(Layout, MemoLinesBreakAsEachMemoSays) {
    // header memo: 130.033 mm = 65 characters; breaks inside a word that is too long
    // positions memo: 75.631 mm = 37 characters; breaks only between words
    const std::string word70(70, 'x');
    Table kopf;
    kopf.add({{"WERTM", text("kurz " + word70 + "\r\n\r\nEnde")}});
    Table pos;
    pos.add(position("1", "B", "ein " + std::string(40, 'y') + " zwei drei\n\nvier", 1, 1, 0, 1, 19));
    const auto pages = run(kopf, pos);

    std::vector<std::string> kopfLines;
    for (const auto& it : named(pages[0], "ppDBMemo1")) kopfLines.push_back(it.text);
    EXPECT_EQ(kopfLines, (std::vector<std::string>{"kurz", std::string(65, 'x'), "xxxxx", "Ende"}));
    const auto km = named(pages[0], "ppDBMemo1");
    EXPECT_NEAR(km[3].y - km[0].y, 4 * 4.0, 1e-9); // the empty line keeps its place

    const auto pm = named(pages[1], "ppDBMemo2");
    std::vector<std::string> posLines;
    for (const auto& it : pm) posLines.push_back(it.text);
    EXPECT_EQ(posLines, (std::vector<std::string>{"ein", std::string(40, 'y'), "zwei drei", "vier"}));
    EXPECT_NEAR(pm[0].y, 10 + 7.938 + 5.932, 1e-9);
    EXPECT_NEAR(pm[3].y - pm[0].y, 4 * 4.0, 1e-9);
}

TEST(Layout, PositionsBandGrowsWithItsText) {
    Table pos;
    pos.add(position("1", "B", "a\nb\nc\nd", 1, 1, 0, 1, 19)); // 5.932 + 16 mm > 11.906
    pos.add(position("2", "B", "", 1, 1, 0, 1, 19));
    const auto pages = run(Table{}, pos);
    const auto arnr = named(pages[1], "ppDBText2");
    ASSERT_EQ(arnr.size(), 2u);
    EXPECT_NEAR(arnr[1].y - arnr[0].y, 5.932 + 16, 1e-9);
    const auto shade = shades(pages[1]);
    ASSERT_EQ(shade.size(), 1u);
    EXPECT_NEAR(shade[0]->h, 11.906, 1e-9); // the second band has no text
}

TEST(Layout, BreakLinesKeepsEmptyLinesButAddsNoneForAFinalBreak) {
    const FontSpec f;
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\n", {"a", ""}},
        {"\r\n", {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(breakLines(c.text, 100, f, WordBreak::Words, measurer), c.lines);
    }
    // a single character wider than the line stays whole instead of looping
    EXPECT_EQ(breakLines("ab", 1, f, WordBreak::Chars, measurer), (std::vector<std::string>{"a", "b"}));
    // characters, not bytes, are measured and never cut apart
    EXPECT_EQ(breakLines("äöüß", 4, f, WordBreak::Chars, measurer), (std::vector<std::string>{"äö", "üß"}));
}

TEST(Layout, ATextTallerThanAPageIsDividedWithoutLosingLines) {
    std::string memo;
    for (int i = 0; i < 100; ++i) memo += "Zeile " + std::to_string(i) + "\r\n";
    Table kopf;
    kopf.add({{"BEZ", text("Rechnungstext")}, {"WERTM", text(memo)}});
    kopf.add({{"BEZ", text("Danach")}});
    const auto pages = run(kopf, Table{});
    ASSERT_EQ(pages.size(), 3u);
    std::vector<std::string> lines;
    for (size_t i = 0; i < 2; ++i)
        for (const auto& it : pages[i].items) {
            if (!inFooter(it)) {
                EXPECT_LE(it.y + it.h, kBottom + 1e-9);
            }
            if (it.name == "ppDBMemo1") lines.push_back(it.text);
        }
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_EQ(lines[99], "Zeile 99");
    EXPECT_EQ(named(pages[1], "ppDBText1").at(0).text, "Danach");
}

// Texts of hundreds of pages: every line once, in order, none below the
// printable area (the benchmark bench_textsize measures the time).
TEST(Layout, TextsOfHundredsOfPagesKeepEveryLineInOrder) {
    const FontSpec f;
    const std::string word(200000, 'x');
    const struct {
        const char* what;
        std::string text;
        WordBreak mode;
        size_t lines;
    } cases[] = {
        // 100 mm hold 50 characters of 2 mm
        {"one long word", word, WordBreak::Chars, 4000},
        {"one long word of umlauts",
         [] {
             std::string s;
             for (int i = 0; i < 100000; ++i) s += "ä";
             return s;
         }(),
         WordBreak::Chars, 2000},
        {"a long word after a short one", "kurz " + word, WordBreak::Chars, 4001},
        {"a long word, words only", "kurz " + word + " lang", WordBreak::Words, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> lines = breakLines(c.text, 100, f, c.mode, measurer);
        EXPECT_EQ(lines.size(), c.lines);
        std::string joined;
        for (const std::string& l : lines) {
            if (c.mode == WordBreak::Chars) {
                EXPECT_LE(measurer.width(l, f), 100 + 1e-9);
            }
            joined += l;
        }
        std::string all = c.text; // the lines without the blanks they were broken at
        all.erase(std::remove(all.begin(), all.end(), ' '), all.end());
        EXPECT_TRUE(joined == all);
    }

    std::string memo;
    for (int i = 0; i < 20000; ++i) memo += "Zeile " + std::to_string(i) + "\r\n";
    Table kopf;
    kopf.add({{"BEZ", text("Rechnungstext")}, {"WERTM", text(memo)}});
    kopf.add({{"BEZ", text("Danach")}});
    const auto pages = run(kopf, Table{});
    ASSERT_GT(pages.size(), 250u);
    std::vector<std::string> lines, captions;
    for (const Page& p : pages)
        for (const auto& it : p.items) {
            if (!inFooter(it)) {
                EXPECT_LE(it.y + it.h, kBottom + 1e-9);
            }
            if (it.name == "ppDBMemo1") lines.push_back(it.text);
            if (it.name == "ppDBText1") captions.push_back(it.text);
        }
    ASSERT_EQ(lines.size(), 20000u);
    for (int i = 0; i < 20000; i += 997) EXPECT_EQ(lines[size_t(i)], "Zeile " + std::to_string(i));
    EXPECT_EQ(lines.back(), "Zeile 19999");
    EXPECT_EQ(captions, (std::vector<std::string>{"Rechnungstext", "Danach"}));
}

TEST(Layout, NumberFormatsAndBlankZeros) {
    Table pos;
    pos.add(position("1", "Mit Werten", "", 1234.5, 12.5, 2.5, -1234567.891, 19));
    pos.add(position("2", "Nullen", "", 0, 0, 0, 0, 0));
    pos.add({}); // the extra empty record prints as an empty band
    const auto pages = run(Table{}, pos);
    const Page& p = pages[1];
    auto texts = [&](const char* n) {
        std::vector<std::string> out;
        for (const auto& it : named(p, n)) out.push_back(it.text);
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(texts("ppDBText6"), V{"1.234,50"});
    EXPECT_EQ(texts("ppDBText7"), V{"12,50 €"});
    EXPECT_EQ(texts("ppDBText8"), (V{"1", "1"}));
    EXPECT_EQ(texts("ppDBText9"), V{"2,50 %"});
    EXPECT_EQ(texts("ppDBText10"), V{});
    EXPECT_EQ(texts("ppDBText11"), V{"-1.234.567,89 €"});
    EXPECT_EQ(texts("ppDBText12"), (V{"19,00 %", "0,00 %"}));
    EXPECT_EQ(named(p, "ppDBText12")[0].align, Align::Right);
    // three bands: the last one, empty, still takes its place and its shade
    const auto shade = shades(p);
    ASSERT_EQ(shade.size(), 1u);
    EXPECT_NEAR(shade[0]->y, 17.938 + 11.906, 1e-9);
}

TEST(Format, Values) {
    const std::string eur = "#,0.00' €';-#,0.00' €'";
    const std::string pct = "#,0.00' %';-#,0.00' %'";
    const struct {
        Value v;
        std::string format;
        bool blankZero;
        std::string out;
    } cases[] = {
        {num(1234.5), eur, true, "1.234,50 €"},
        {num(-10), eur, true, "-10,00 €"},
        {num(0.005), eur, true, "0,01 €"},
        {num(-0.001), eur, false, "0,00 €"}, // rounds to zero: no minus sign
        {num(0), eur, true, ""},
        {num(0), pct, false, "0,00 %"},
        {num(19), pct, false, "19,00 %"},
        {num(1e6), "#,0.00;-#,0.00", true, "1.000.000,00"},
        {num(-2), "#,0.00;-#,0.00", true, "-2,00"},
        {num(-2), "0.00", false, "-2,00"},
        {num(1.5), "0.0#", false, "1,5"},
        {num(1.25), "0.0#", false, "1,25"},
        {num(0), "0.00;-0.00;'null'", false, "null"},
        {num(2.5), "", true, "2,5"},
        {num(0), "", true, ""},
        {text("frei"), eur, true, "frei"},
        {Value{false, 0, true, ""}, eur, false, ""},
        {Value{true, 0, true, ""}, pct, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(formatValue(c.v, c.format, c.blankZero), c.out);
    }
}

// The "€" of a format stands for the invoice's currency; other literal text
// and percentages stay as they are.
TEST(Format, EuroSignStandsForTheInvoiceCurrency) {
    const std::string eur = "#,0.00' €';-#,0.00' €'";
    const struct {
        std::string currency;
        Value v;
        std::string format;
        std::string out;
    } cases[] = {
        {"", num(10781.25), eur, "10.781,25 €"},
        {"EUR", num(-10), eur, "-10,00 €"},
        {"HUF", num(10781.25), eur, "10.781,25 HUF"},
        {"HUF", num(-10), eur, "-10,00 HUF"},
        {"CHF", num(2), "'€ '0.00' (€)'", "CHF 2,00 (CHF)"},
        {"HUF", num(19), "#,0.00' %'", "19,00 %"},
        {"HUF", num(0), eur, ""}, // blank zero stays blank
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.currency + " " + c.out);
        EXPECT_EQ(formatValue(c.v, c.format, true, c.currency), c.out);
    }
}

TEST(Layout, PositionAmountsPrintInTheSourcesCurrency) {
    struct HufTable : Table {
        std::string currency() const override { return "HUF"; }
    } pos;
    pos.add(position("1", "Forint", "", 2, 12.5, 2.5, 25, 27));
    const auto pages = run(Table{}, pos);
    ASSERT_EQ(pages.size(), 2u);
    auto text = [&](const char* n) { return named(pages[1], n).at(0).text; };
    EXPECT_EQ(text("ppDBText7"), "12,50 HUF");
    EXPECT_EQ(text("ppDBText11"), "25,00 HUF");
    EXPECT_EQ(text("ppDBText9"), "2,50 %");
    EXPECT_EQ(text("ppDBText12"), "27,00 %");
}

// Header rows stand 4.498 mm apart; only a memo whose text needs more room
// (here 4 mm a line) makes its band taller.
TEST(Layout, HeaderBandGrowsOnlyWithItsText) {
    const struct {
        const char* memo;
        double band;
    } cases[] = {
        {nullptr, 4.498}, // no memo field at all
        {"", 4.498},      {"eine Zeile", 4.498}, {"eins\r\nzwei", 8}, {"eins\r\nzwei\r\ndrei", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memo ? c.memo : "(kein Memo)");
        Table kopf;
        Table::Record r{{"BEZ", text("Rechnungstext")}};
        if (c.memo) r["WERTM"] = text(c.memo);
        kopf.add(r).add({{"BEZ", text("Danach")}});
        const auto captions = named(run(kopf, positions(1))[0], "ppDBText1");
        ASSERT_EQ(captions.size(), 2u);
        EXPECT_NEAR(captions[1].y - captions[0].y, c.band, 1e-9);
    }
}

TEST(Layout, ValuesWiderThanTheirBoxPrintSmallerInsteadOfCut) {
    Table pos;
    pos.add(position("4006381333", "kurz", "", 1, 1, 0, 1, 19));   // 20 mm: fits at 10 pt
    pos.add(position("400638133393", "lang", "", 1, 1, 0, 1, 19)); // 24 mm in a 23.125 mm box
    const auto items = named(run(Table{}, pos)[1], "ppDBText2");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].font.size, 10);
    EXPECT_EQ(items[1].text, "400638133393");
    EXPECT_EQ(items[1].font.size, 9.5);
    EXPECT_LE(measurer.width(items[1].text, items[1].font), items[1].w);
}

TEST(Layout, InlinePositionsGoOnBelowTheHeaderPartWithTheirHeadsOnEveryPage) {
    Layout inl = builtinLayout();
    for (Band& b : inl.bands)
        for (Component& c : b.components)
            if (c.kind == Component::Kind::SubReport) c.behavior = "inline";
    Table kopf;
    for (int i = 0; i < 3; ++i) kopf.add({{"BEZ", text(numbered("Zeile ", i))}});
    auto pages = layoutReport(inl, kopf, positions(60), measurer);
    ASSERT_GE(pages.size(), 3u);
    // page 1: the header part, right below it the heads and the first positions
    const auto rows = named(pages[0], "ppDBText1");
    ASSERT_EQ(rows.size(), 3u);
    const auto heads = named(pages[0], "ppRegion2");
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_NEAR(heads[0].y, rows.back().y + 0.041 + kKopfBand, 1e-6);
    EXPECT_FALSE(named(pages[0], "ppDBText2").empty());
    int records = 0;
    for (const Page& p : pages) {
        EXPECT_EQ(p.section, "");
        EXPECT_EQ(named(p, "ppRegion2").size(), 1u) << p.number;
        for (const auto& a : named(p, "ppDBText2")) EXPECT_EQ(a.text, numbered("A", records++));
    }
    EXPECT_EQ(records, 60);

    // a header part that leaves no room for the heads and one position: both begin the next page
    Table full;
    const int fit = int((kBottom - kMargin - 8.467) / kKopfBand);
    for (int i = 0; i < fit; ++i) full.add({{"BEZ", text(numbered("Zeile ", i))}});
    pages = layoutReport(inl, full, positions(1), measurer);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(named(pages[0], "ppRegion2").empty());
    EXPECT_EQ(named(pages[1], "ppRegion2").size(), 1u);
    EXPECT_EQ(named(pages[1], "ppDBText2").size(), 1u);
}
