// Character and memo fields: UTF-8 texts survive, long texts are cut on a
// character boundary, memo texts come back byte for byte.
#include "tablefixture.h"

using xbase::Table;

namespace {

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

} // namespace

TEST_F(TableTest, CharacterFieldsKeepEveryCharacterAndCutAtTheWidth) {
    struct Case {
        std::string in, in20, in40; // what C(20) and C(40) fields give back
    };
    const std::vector<Case> cases = {
        {"Ελληνικά κείμενα", "Ελληνικά κείμενα", "Ελληνικά κείμενα"},
        {"Zażółć gęślą jaźń", "Zażółć gęślą jaźń", "Zażółć gęślą jaźń"},
        {"Příliš žluťoučký kůň", "Příliš žluťoučký kůň", "Příliš žluťoučký kůň"},
        {"  vorn   ", "  vorn", "  vorn"},
        {"", "", ""},
        {"ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ", "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥ", "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ"},
        {"ab" + repeat("ř", 50), "ab" + repeat("ř", 18), "ab" + repeat("ř", 38)},
        // four-byte characters fill the field's bytes exactly
        {repeat("\U0001F600", 45), repeat("\U0001F600", 20), repeat("\U0001F600", 40)},
        // blanks inside the cut-off part do not matter
        {repeat("x", 19) + "   yz", repeat("x", 19), repeat("x", 19) + "   yz"},
    };
    {
        auto t = Table::create(path("t.dbf"), {{"T", 'C', 20, 0}, {"LANG", 'C', 40, 0}});
        for (const Case& c : cases) {
            t->append();
            t->setText("T", c.in);
            t->setText("LANG", c.in);
            t->post();
        }
        for (int i = 0; i < t->count(); ++i) EXPECT_EQ(t->text(i, "T"), cases[i].in20) << "case " << i;
    }
    auto t = Table::open(path("t.dbf"));
    ASSERT_EQ(t->count(), static_cast<int>(cases.size()));
    for (int i = 0; i < t->count(); ++i) {
        EXPECT_EQ(t->text(i, "T"), cases[i].in20) << "case " << i;
        EXPECT_EQ(t->text(i, "LANG"), cases[i].in40) << "case " << i;
        EXPECT_EQ(t->isBlank(i, "T"), cases[i].in.empty()) << "case " << i;
    }
}

TEST_F(TableTest, MemoTextsComeBackByteForByte) {
    std::string longMemo;
    for (int i = 0; longMemo.size() < 100 * 1024; ++i)
        longMemo += "Zeile " + std::to_string(i) + " – Größe\r\n";
    const std::vector<std::string> memos = {
        "Zeile 1\r\nZeile 2\r\n",
        "",
        longMemo,
        std::string("vor\x1A"
                    "nach\0Ende",
                    13),
        "kurz",
        std::string(56, 'x'), // fills its block exactly
        std::string(57, 'y'), // one byte into a second block
        "   ",                // blanks are a text of their own
    };
    {
        auto t = Table::create(path("m.dbf"), {{"NR", 'N', 5, 0}, {"TEXT", 'M', 10, 0}});
        for (std::size_t i = 0; i < memos.size(); ++i) {
            t->append();
            t->setNumber("NR", static_cast<double>(i));
            t->setText("TEXT", memos[i]);
            t->post();
        }
        for (std::size_t i = 0; i < memos.size(); ++i)
            EXPECT_EQ(t->text(static_cast<int>(i), "TEXT"), memos[i]);
    }
    auto t = Table::open(path("m.dbf"));
    ASSERT_EQ(t->count(), static_cast<int>(memos.size()));
    // read back to front, so that nothing depends on the order of reading
    for (int i = t->count() - 1; i >= 0; --i) {
        EXPECT_EQ(t->text(i, "TEXT"), memos[static_cast<std::size_t>(i)]) << "memo " << i;
        EXPECT_EQ(t->isBlank(i, "TEXT"), memos[static_cast<std::size_t>(i)].empty()) << "memo " << i;
    }
    // memos appended after re-opening go behind the old ones
    t->append();
    t->setText("TEXT", "neu");
    t->post();
    EXPECT_EQ(t->text(8, "TEXT"), "neu");
    EXPECT_EQ(t->text(2, "TEXT"), longMemo);
}

TEST_F(TableTest, ManyRecordsReadInAnyOrderWhileTheTableGrows) {
    // enough records and memo bytes for several buffer flushes and read windows
    auto memoOf = [](int i) { return "Position " + std::to_string(i) + "\r\n" + std::string(i % 300, 'm'); };
    auto t = Table::create(path("viele.dbf"), positionFields());
    auto check = [&](int i) {
        ASSERT_EQ(t->text(i, "ARNR"), "A" + std::to_string(i));
        ASSERT_EQ(t->text(i, "TEXT"), memoOf(i));
        ASSERT_EQ(t->number(i, "MENGE"), i);
    };
    const int n = 3000;
    for (int i = 0; i < n; ++i) {
        t->append();
        t->setText("ARNR", "A" + std::to_string(i));
        t->setText("TEXT", memoOf(i));
        t->setNumber("MENGE", i);
        t->post();
        if (i % 1000 == 999) check(i / 2); // reading in between writing
    }
    for (int i = 0; i < n; ++i) check(i);
    for (int i = 0; i < n; ++i) check((i * 7919) % n);
    t->close();
    t = Table::open(path("viele.dbf"));
    ASSERT_EQ(t->count(), n);
    for (int i = n - 1; i >= 0; i -= 3) check(i);
    for (int i = 0; i < n; ++i) check(i);
}
