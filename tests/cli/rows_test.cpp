// The "rows" key of "tarvolinmesko-cli fields": the header-table records.
#include "cli/fieldsjson.h"
#include "reader/readerfixture.h"

#include <gtest/gtest.h>

namespace {

nlohmann::ordered_json record(const char* ueb, const char* bez, const char* l, const char* r, const char* m) {
    return {{"UEB", ueb}, {"BEZ", bez}, {"WERTL", l}, {"WERTR", r}, {"WERTM", m}};
}

} // namespace

TEST(CliRows, HeaderTableRecordsInOrderOnlyForAReadInvoice) {
    bool ok = false;
    auto j = fieldsJson(std::string(TARVO_EXAMPLES) + "/rechnung-cii.xml", ok);
    ASSERT_TRUE(ok) << j["er_detail"];
    const auto& rows = j["rows"];
    ASSERT_GT(rows.size(), 50u);
    EXPECT_EQ(rows[0], record("", "", "", "", ""));
    EXPECT_EQ(rows[1], record(("Rechnung (CII)"), "", "", "", ""));
    EXPECT_EQ(rows[2], record("", "Belegnummer", er_rnr.c_str(), "", ""));
    EXPECT_EQ(rows.back()["BEZ"], "Summe inkl.Mwst.");
    EXPECT_NE(rows.back()["WERTR"], "");

    testutil::TempDir dir;
    auto refused = fieldsJson(dir.write("x.xml", "<Rechnung/>"), ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(refused.contains("rows"));
}
