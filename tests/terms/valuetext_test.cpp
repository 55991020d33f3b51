// An entry's value text: kept in place up to fifteen characters, on the heap
// beyond; the same text whichever way it was made, copied, moved or assigned.
#include "terms/termlist.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

using terms::ValueText;

namespace {

// A text read back: its view, its zero end and its length agree with the original.
void expectText(const ValueText& v, const std::string& want) {
    EXPECT_EQ(v.view(), want);
    EXPECT_EQ(v.size(), want.size());
    EXPECT_EQ(v.empty(), want.empty());
    EXPECT_EQ(std::strlen(v.c_str()), want.find('\0') == std::string::npos ? want.size() : want.find('\0'));
    EXPECT_EQ(std::string(v), want);
}

} // namespace

TEST(ValueText, KeepsEveryLengthAroundTheInPlaceLimit) {
    // empty, one character, the last one in place (15), the first on the heap (16), long ones
    for (const size_t n : {0u, 1u, 7u, 14u, 15u, 16u, 17u, 100u, 70000u}) {
        SCOPED_TRACE(n);
        std::string text;
        for (size_t i = 0; i < n; ++i) text += char('a' + i % 26);
        const ValueText v(text);
        expectText(v, text);

        ValueText copy(v);
        expectText(copy, text);
        ValueText moved(std::move(copy));
        expectText(moved, text);
        expectText(copy, ""); // a moved-from text is empty

        ValueText assigned("vorher ein langer Text über fünfzehn Zeichen");
        assigned = v;
        expectText(assigned, text);
        assigned = ValueText("x");
        expectText(assigned, "x");
        assigned = std::move(moved);
        expectText(assigned, text);
        assigned = assigned; // to itself
        expectText(assigned, text);
    }
}

TEST(ValueText, ComparesAndJoinsAsAString) {
    const ValueText shortOne("EUR"), longOne("Artikel 12345|zweite Zeile");
    EXPECT_TRUE(shortOne == "EUR");
    EXPECT_TRUE(shortOne == std::string("EUR"));
    EXPECT_FALSE(shortOne == longOne);
    EXPECT_EQ("Betrag in " + shortOne, "Betrag in EUR");
    EXPECT_EQ(longOne + " (BT-154)", "Artikel 12345|zweite Zeile (BT-154)");
    EXPECT_EQ(longOne.find('|'), 13u);
    EXPECT_EQ(longOne.substr(0, 7), "Artikel");
    const ValueText withZero(std::string("a\0b", 3)); // a zero inside stays part of the text
    EXPECT_EQ(withZero.size(), 3u);
    EXPECT_EQ(withZero.view(), std::string_view("a\0b", 3));
}
