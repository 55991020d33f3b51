// Skonto statements of the payment terms: read, put in words, and shown
// under "Zahlung" in "Alle Angaben".
#include "termsfixture.h"

#include "terms/skonto.h"
#include "terms/termpage.h"

#include <gtest/gtest.h>

using namespace termfix;

TEST(Skonto, StatementsInWords) {
    const struct {
        const char* line;
        const char* words; // "" when it is no statement
    } cases[] = {
        {"#SKONTO#TAGE=14#PROZENT=2.00#", "2,00 % bei Zahlung innerhalb von 14 Tagen"},
        {"  #SKONTO#TAGE=1#PROZENT=10.50#\r", "10,50 % bei Zahlung innerhalb von 1 Tag"},
        {"#SKONTO#TAGE=7#PROZENT=3.00#BASISBETRAG=1234.50#",
         "3,00 % bei Zahlung innerhalb von 7 Tagen, Basisbetrag 1.234,50 EUR"},
        {"#SKONTO#TAGE=14#PROZENT=2#", ""},
        {"#SKONTO#TAGE=14#PROZENT=2.00", ""},
        {"#skonto#TAGE=14#PROZENT=2.00#", ""},
        {"#SKONTO#TAGE=14#PROZENT=2.00#BASISBETRAG=1#", ""},
        {"#SKONTO#TAGE=14#PROZENT=2.00#FOO=1.00#", ""},
        {"#SKONTO#TAGE=#PROZENT=2.00#", ""},
        {"#SKONTO#", ""},
    };
    for (const auto& c : cases) {
        const auto s = terms::parseSkonto(c.line);
        EXPECT_EQ(s.has_value(), *c.words != '\0') << c.line;
        if (s) {
            EXPECT_EQ(terms::describeSkonto(*s, "EUR"), c.words);
        }
    }
}

TEST(Skonto, ShownUnderPayment) {
    const std::string note = "Zahlbar in 30 Tagen\n#SKONTO#TAGE=14#PROZENT=2.00#\n"
                             "#SKONTO#TAGE=7#PROZENT=3.00#BASISBETRAG=100.00#\n#SKONTO#kaputt#\n";
    const terms::TermList list =
        extract(ubl("<cac:PaymentTerms><cbc:Note>" + note + "</cbc:Note></cac:PaymentTerms>"));
    std::string section;
    std::vector<std::string> shown;
    for (const terms::PageRow& r : terms::buildPage(list)) {
        if (r.kind == terms::PageRow::Section) section = r.caption;
        if (r.caption == "Skonto") {
            EXPECT_EQ(section, "Zahlung");
            EXPECT_EQ(r.id, "BT-20");
            shown.push_back(r.value);
        }
    }
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "2,00 % bei Zahlung innerhalb von 14 Tagen");
    EXPECT_EQ(shown[1].rfind("3,00 % bei Zahlung innerhalb von 7 Tagen, Basisbetrag 100,00", 0), 0u)
        << shown[1];
}
