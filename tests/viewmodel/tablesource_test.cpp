// The temporary tables as record sources of the report.
#include "viewer/viewfixture.h"

#include "report/engine.h"
#include "viewmodel/tablesource.h"
#include "viewmodel/temptables.h"
#include "xbase/table.h"

using viewtest::ViewTest;

TEST_F(ViewTest, TableSourceGivesTextsNumbersAndBlanks) {
    auto pos = xbase::Table::create((dir / "P.dbf").string(), posFieldDefs());
    pos->append();
    pos->setText("arnr", "4006381333931");
    pos->setText("text", "Zeile 1\r\nZeile 2");
    pos->setNumber("vk", 1234.5);
    pos->setNumber("mwproz", 0);
    pos->post();
    pos->append();
    pos->post();

    const TableSource src(pos.get());
    ASSERT_EQ(src.count(), 2);
    struct Case {
        int rec;
        const char* field;
        bool numeric, blank;
        double number;
        const char* text;
    } cases[] = {
        {0, "ARNR", false, false, 0, "4006381333931"},
        {0, "TEXT", false, false, 0, "Zeile 1\r\nZeile 2"},
        {0, "VK", true, false, 1234.5, ""},
        {0, "MWPROZ", true, false, 0, ""}, // a stored zero is a value
        {0, "VKN", true, true, 0, ""},     // never set
        {1, "ARNR", false, false, 0, ""},
        {1, "GSUM", true, true, 0, ""},
        {0, "FEHLT", false, true, 0, ""}, // no such field
        {2, "ARNR", false, true, 0, ""},  // no such record
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.rec));
        const report::Value v = src.value(c.rec, c.field);
        EXPECT_EQ(v.numeric, c.numeric);
        EXPECT_EQ(v.blank, c.blank);
        EXPECT_EQ(v.number, c.number);
        EXPECT_EQ(v.text, c.text);
    }
    // as the layout prints them
    EXPECT_EQ(report::formatValue(src.value(0, "VK"), "#,0.00' €';-#,0.00' €'", true), "1.234,50 €");
    EXPECT_EQ(report::formatValue(src.value(0, "MWPROZ"), "#,0.00' %';-#,0.00' %'", false), "0,00 %");
    EXPECT_EQ(report::formatValue(src.value(1, "MWPROZ"), "#,0.00' %';-#,0.00' %'", false), "");

    EXPECT_EQ(TableSource(nullptr).count(), 0);
    EXPECT_TRUE(TableSource(nullptr).value(0, "ARNR").blank);
    pos->close();
}
