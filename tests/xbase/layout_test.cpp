// The bytes of the data and memo files, checked against hand-computed values.
#include "tablefixture.h"

#include <ctime>

using xbase::Table;

namespace {

std::string descriptor(const std::string& name, char type, unsigned lenByte, unsigned decByte) {
    std::string d(32, '\0');
    d.replace(0, name.size(), name);
    d[11] = type;
    d[16] = static_cast<char>(lenByte);
    d[17] = static_cast<char>(decByte);
    return d;
}

} // namespace

TEST_F(TableTest, SmallTableHasTheExpectedBytes) {
    auto t = Table::create(path("k1.dbf"), {{"name", 'C', 3, 0}, {"WERT", 'N', 6, 2}, {"Text", 'M', 10, 0}});
    t->append();
    t->setText("NAME", "Äb"); // three bytes
    t->setNumber("WERT", 1.5);
    t->setText("TEXT", "hi");
    t->post();
    t->append();
    t->post();
    t->close();

    std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);

    const std::string dbf = fileBytes(path("k1.dbf"));
    // header 32 + 3 descriptors of 32 + terminator = 129; record 1 + 12 + 6 + 10 = 29
    ASSERT_EQ(dbf.size(), 129u + 2 * 29 + 1);
    EXPECT_EQ(byteAt(dbf, 0), 0x83u);
    EXPECT_EQ(byteAt(dbf, 1), static_cast<unsigned>(today.tm_year));
    EXPECT_EQ(byteAt(dbf, 2), static_cast<unsigned>(today.tm_mon + 1));
    EXPECT_EQ(byteAt(dbf, 3), static_cast<unsigned>(today.tm_mday));
    EXPECT_EQ(u32At(dbf, 4), 2u);
    EXPECT_EQ(u16At(dbf, 8), 129u);
    EXPECT_EQ(u16At(dbf, 10), 29u);
    EXPECT_EQ(dbf.substr(12, 20), std::string(20, '\0'));
    EXPECT_EQ(dbf.substr(32, 32), descriptor("NAME", 'C', 12, 0));
    EXPECT_EQ(dbf.substr(64, 32), descriptor("WERT", 'N', 6, 2));
    EXPECT_EQ(dbf.substr(96, 32), descriptor("TEXT", 'M', 10, 0));
    EXPECT_EQ(byteAt(dbf, 128), 0x0Du);
    EXPECT_EQ(dbf.substr(129, 29), " Äb         "
                                   "  1.50"
                                   "         8");
    EXPECT_EQ(dbf.substr(158, 29), std::string(29, ' '));
    EXPECT_EQ(byteAt(dbf, 187), 0x1Au);

    const std::string smt = fileBytes(path("k1.smt"));
    ASSERT_EQ(smt.size(), 512u + 64);
    EXPECT_EQ(u32At(smt, 0), 9u); // next free block
    EXPECT_EQ(u16At(smt, 4), 64u);
    EXPECT_EQ(smt.substr(8, 8), std::string("TVSMT1\0\0", 8));
    EXPECT_EQ(smt.substr(512, 10), std::string("MEMO\x02\0\0\0hi", 10));
    EXPECT_EQ(smt.substr(522), std::string(54, '\0'));
}

TEST_F(TableTest, RecordCountInTheHeaderFollowsThePostedRecords) {
    auto t = Table::create(path("n.dbf"), {{"A", 'C', 2, 0}});
    for (int i = 0; i < 3; ++i) {
        t->append();
        t->setText("A", "x");
        t->post();
    }
    // reading a record brings the file up to date
    EXPECT_EQ(t->text(2, "A"), "x");
    std::string dbf = fileBytes(path("n.dbf"));
    EXPECT_EQ(byteAt(dbf, 0), 0x03u); // no memo field
    EXPECT_EQ(u32At(dbf, 4), 3u);
    EXPECT_EQ(dbf.size(), 65u + 3 * 9 + 1);
    EXPECT_EQ(dbf.back(), '\x1A');
}

TEST_F(TableTest, WideCharacterFieldsUseTheHighByteOfTheWidth) {
    auto t = Table::create(path("w.dbf"), {{"ARNR", 'C', 20, 0}, {"BEZ", 'C', 80, 0}, {"UEB", 'C', 200, 0}});
    t->close();
    const std::string dbf = fileBytes(path("w.dbf"));
    EXPECT_EQ(u16At(dbf, 10), 1u + 80 + 320 + 800);
    EXPECT_EQ(dbf.substr(32, 32), descriptor("ARNR", 'C', 80, 0));
    EXPECT_EQ(dbf.substr(64, 32), descriptor("BEZ", 'C', 320 & 0xFF, 320 >> 8));
    EXPECT_EQ(dbf.substr(96, 32), descriptor("UEB", 'C', 800 & 0xFF, 800 >> 8));

    auto r = Table::open(path("w.dbf"));
    ASSERT_EQ(r->fields().size(), 3u);
    EXPECT_EQ(r->fields()[0].len, 20);
    EXPECT_EQ(r->fields()[1].len, 80);
    EXPECT_EQ(r->fields()[2].len, 200);
}
