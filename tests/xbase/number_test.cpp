// Numeric fields: fixed decimals where the number fits, fewer decimals or the
// exponent form where it does not, never a wrong number.
#include "tablefixture.h"

#include <cmath>
#include <limits>

using xbase::Table;
using xbase::TableError;

TEST_F(TableTest, NumbersAreStoredInTheirFieldOrWithLessPrecision) {
    struct Case {
        int len, dec;
        double value;
        std::string stored; // the field's text without the leading blanks
        double read;
    };
    const std::vector<Case> cases = {
        {10, 3, 19, "19.000", 19},
        {10, 4, 123456.5, "123456.500", 123456.5},      // one decimal less
        {10, 4, 12345678.25, "12345678.3", 12345678.3}, // three less, half away from zero
        {11, 4, 12345678.25, "12345678.25", 12345678.25},
        {10, 2, 0.125, "0.13", 0.13}, // an exact binary half still rounds away from zero
        {10, 2, -0.125, "-0.13", -0.13},
        {10, 2, 2.675, "2.68", 2.68}, // judged on the decimal form, not the binary value
        {10, 2, -0.001, "0.00", 0},   // no negative zero
        {10, 0, 0.5, "1", 1},
        {10, 0, -0.5, "-1", -1},
        {10, 2, 99999999.995, "100000000", 100000000}, // the carry lengthens the number
        {10, 2, -999999.99, "-999999.99", -999999.99}, // fills the field
        {10, 2, -9999999.99, "-10000000", -10000000},
        {10, 4, 12345678901.0, "1.23457e10", 12345700000.0}, // exponent form
        {10, 2, -12345678901.0, "-1.2346e10", -12346000000.0},
        {10, 0, 1e15, "1e15", 1e15},
        {5, 0, 1e300, "1e300", 1e300},
        {10, 4, 1e-7, "0.0000", 0},
    };
    // one small table per case, checked after re-opening
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        std::string file = path("z" + std::to_string(i) + ".dbf");
        {
            auto n = Table::create(file, {{"N", 'N', c.len, c.dec}, {"LEER", 'N', 10, 4}});
            n->append();
            n->setNumber("n", c.value);
            n->post();
        }
        auto n = Table::open(file);
        EXPECT_EQ(n->text(0, "N"), c.stored) << "case " << i;
        EXPECT_DOUBLE_EQ(n->number(0, "N"), c.read) << "case " << i;
        EXPECT_FALSE(n->isBlank(0, "N"));
        EXPECT_TRUE(n->isBlank(0, "LEER"));
        EXPECT_EQ(n->number(0, "LEER"), 0.0);
        n->close();
        // still a well-formed table: the record holds exactly its widths
        const std::string dbf = fileBytes(file);
        ASSERT_EQ(dbf.size(), 97u + 1 + c.len + 10 + 1) << "case " << i;
        EXPECT_EQ(dbf.substr(98, static_cast<std::size_t>(c.len)),
                  std::string(static_cast<std::size_t>(c.len) - c.stored.size(), ' ') + c.stored);
        EXPECT_EQ(dbf.back(), '\x1A');
    }
}

TEST_F(TableTest, NumbersThatFitNoFormAreRefused) {
    auto t = Table::create(path("z.dbf"), {{"N", 'N', 4, 0}});
    t->append();
    for (double v :
         {1e300, -1e100, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_THROW(t->setNumber("N", v), TableError) << v;
    t->setNumber("N", -999);
    t->post();
    EXPECT_EQ(t->number(0, "N"), -999);
}

TEST_F(TableTest, NumbersWrittenByOtherProgramsAreRead) {
    {
        auto t = Table::create(path("f.dbf"), {{"N", 'N', 10, 2}});
        t->append();
        t->setNumber("N", 1);
        t->post();
    }
    // patch the stored number to forms other writers use
    for (std::string form : {"     +1.25", "      -.50", "   1.5E+03", "   1.5e-02"}) {
        std::string dbf = fileBytes(path("f.dbf"));
        dbf.replace(66, 10, form);
        std::ofstream(path("f.dbf"), std::ios::binary) << dbf;
        auto t = Table::open(path("f.dbf"));
        EXPECT_DOUBLE_EQ(t->number(0, "N"), std::stod(form)) << form;
    }
}
