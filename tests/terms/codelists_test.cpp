// Code lists and the German forms of values.
#include "terms/codelists.h"
#include "terms/mofile.h"
#include "terms/termformat.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace terms;

TEST(CodeLists, NamesOfKnownCodes) {
    struct Case {
        CodeList list;
        const char* code;
        const char* name;
    } cases[] = {
        {CodeList::DocumentType, "380", "Rechnung"},
        {CodeList::DocumentType, "381", "Gutschrift"},
        {CodeList::DocumentType, "877", "Schlussrechnung (Bauleistung)"},
        {CodeList::VatCategory, "AE", "Umkehrung der Steuerschuldnerschaft"},
        {CodeList::PaymentMeans, "58", "SEPA-Überweisung"},
        {CodeList::AllowanceReason, "95", "Rabatt"},
        {CodeList::ChargeReason, "FC", "Frachtkosten"},
        {CodeList::Unit, "H87", "Stück"},
        {CodeList::Unit, "C62", "Stück"},
        {CodeList::Unit, "HUR", "Stunde"},
        {CodeList::Unit, "MTK", "Quadratmeter"},
        {CodeList::Scheme, "0204", "Leitweg-ID"},
        {CodeList::Country, "DE", "Deutschland"},
        {CodeList::Country, "CH", "Schweiz"},
        {CodeList::Currency, "EUR", "Euro"},
        {CodeList::Currency, "CHF", "Schweizer Franken"},
        {CodeList::Unit, "XYZ", ""},
        {CodeList::Country, "de", ""},
        {CodeList::None, "380", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(codeName(c.list, c.code), c.name) << c.code;
    EXPECT_EQ(codeWithName(CodeList::DocumentType, " 380 "), "Rechnung (380)");
    EXPECT_EQ(codeWithName(CodeList::DocumentType, "999"), "999");
}

namespace {

void put32(std::string& b, uint32_t v, bool big) {
    for (int i = 0; i < 4; ++i)
        b += static_cast<char>(big ? (v >> (24 - 8 * i)) & 0xff : (v >> (8 * i)) & 0xff);
}

// A catalogue with the given pairs, as msgfmt writes it (without hash table).
std::string catalogue(const std::vector<std::pair<std::string, std::string>>& pairs, bool big) {
    const uint32_t n = static_cast<uint32_t>(pairs.size());
    const uint32_t orig = 28, trans = orig + 8 * n;
    uint32_t off = trans + 8 * n;
    std::string head, tables, strings;
    put32(head, 0x950412de, big);
    for (uint32_t v : {0u, n, orig, trans, 0u, 0u}) put32(head, v, big);
    std::string o, t;
    for (const auto& [id, tr] : pairs) {
        put32(o, static_cast<uint32_t>(id.size()), big);
        put32(o, off, big);
        strings += id + '\0';
        off += static_cast<uint32_t>(id.size() + 1);
    }
    for (const auto& [id, tr] : pairs) {
        put32(t, static_cast<uint32_t>(tr.size()), big);
        put32(t, off, big);
        strings += tr + '\0';
        off += static_cast<uint32_t>(tr.size() + 1);
    }
    return head + o + t + strings;
}

} // namespace

TEST(MoFile, ReadsBothByteOrdersAndRejectsGarbage) {
    for (bool big : {false, true}) {
        const auto m =
            parseMo(catalogue({{"", "Header"}, {"Germany", "Deutschland"}, {"Euro", "Euro"}}, big));
        EXPECT_EQ(m.size(), 2u) << big; // the header entry has no msgid
        EXPECT_EQ(m.at("Germany"), "Deutschland");
    }
    EXPECT_TRUE(parseMo("kein Katalog").empty());
    std::string cut = catalogue({{"Germany", "Deutschland"}}, false);
    cut.resize(cut.size() - 8);
    EXPECT_TRUE(parseMo(cut).empty());
    EXPECT_TRUE(readMoFile("/nicht/da.mo").empty());
}

TEST(MoFile, MissingIsoDataLeavesCodesAsWritten) {
    setIsoCodesRoot("/nicht/da");
    EXPECT_EQ(codeName(CodeList::Country, "DE"), "");
    EXPECT_EQ(codeWithName(CodeList::Country, "DE"), "DE");
    setIsoCodesRoot("/usr/share");
    EXPECT_EQ(codeName(CodeList::Country, "DE"), "Deutschland");
}

TEST(TermFormat, GermanNumbersAndDates) {
    struct Num {
        const char* text;
        int minDecimals;
        bool trim;
        const char* out;
    } nums[] = {
        {"1234.5", 2, false, "1.234,50"},
        {"-1234567.891", 2, false, "-1.234.567,891"},
        {"0.00", 2, false, "0,00"},
        {"-0.00", 2, false, "0,00"},
        {"1.0000", 0, true, "1"},
        {"32.50", 0, true, "32,5"},
        {".5", 2, false, "0,50"},
        // the written decimals, zeros beyond the second dropped
        {"321.40", 0, false, "321,40"},
        {"2000.00", 0, false, "2.000,00"},
        {"1.23400", 0, false, "1,234"},
        {"1.000", 2, false, "1,00"},
        {"1.5", 0, false, "1,5"},
        {"5", 0, false, "5"},
        {"+7", 0, true, "7"},
        {"1e5", 2, false, ""},
        {"1,5", 2, false, ""},
        {"", 2, false, ""},
        {"-", 2, false, ""},
    };
    for (const Num& n : nums) EXPECT_EQ(germanDecimal(n.text, n.minDecimals, n.trim), n.out) << n.text;
    EXPECT_EQ(isoDate("2024-02-29", ""), "2024-02-29");
    EXPECT_EQ(isoDate("20240229", "102"), "2024-02-29");
    EXPECT_EQ(isoDate("20230229", "102"), "");
    EXPECT_EQ(isoDate("202402", "610"), "");
    EXPECT_EQ(isoDate(" 2024-12-31\n", ""), "2024-12-31");
    EXPECT_EQ(germanDate("2024-12-31"), "31.12.2024");
}
