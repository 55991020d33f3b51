// "tarvolinmesko-cli terms FILE": the JSON array and the exit status.
#include "reader/readerfixture.h"
#include "shellrun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>

namespace {

testutil::ShellRun terms(const std::string& args) {
    return testutil::runShell(std::string(TARVO_CLI) + " terms " + args + " 2>/dev/null");
}

const nlohmann::json* byId(const nlohmann::json& a, const std::string& id) {
    for (const auto& o : a)
        if (o["id"] == id) return &o;
    return nullptr;
}

} // namespace

TEST(CliTerms, UsageErrors) {
    EXPECT_EQ(terms("").status, 2);
    EXPECT_EQ(terms("a.xml b.xml").status, 2);
}

TEST(CliTerms, ExampleInvoiceInOrderWithGroupsAndAttributes) {
    const testutil::ShellRun r = terms(std::string(TARVO_EXAMPLES) + "/rechnung-ubl.xml");
    ASSERT_EQ(r.status, 0);
    const auto a = nlohmann::json::parse(r.out);
    ASSERT_TRUE(a.is_array());
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a[0]["id"], "BT-1");
    EXPECT_EQ(a[0]["name"], "Rechnungsnummer");
    EXPECT_TRUE(a[0]["group"].is_null());
    EXPECT_EQ(a[0]["value"], "RE-2024-10357");
    const auto* date = byId(a, "BT-2");
    ASSERT_NE(date, nullptr);
    EXPECT_EQ((*date)["value"], "2024-11-04");
    EXPECT_EQ((*date)["display"], "04.11.2024");
    const auto* qty = byId(a, "BT-129");
    ASSERT_NE(qty, nullptr);
    EXPECT_EQ((*qty)["group"], "BG-25");
    EXPECT_TRUE(qty->contains("unit"));
    const auto* line = byId(a, "BG-25");
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE((*line)["value"].is_null());
    for (const auto& o : a) {
        EXPECT_TRUE(o["display"].is_string());
        EXPECT_TRUE(o["path"].is_string());
    }
}

TEST(CliTerms, RefusedInvoiceStillListsItsTermsWithExitOne) {
    testutil::TempDir dir;
    // A UBL invoice in the default namespace: refused by the read, its terms still readable.
    const std::string f = dir.write(
        "n.xml",
        "<Invoice xmlns='urn:oasis:names:specification:ubl:schema:xsd:Invoice-2'><ID>R-9</ID></Invoice>");
    const testutil::ShellRun r = terms("'" + f + "'");
    EXPECT_EQ(r.status, 1);
    const auto a = nlohmann::json::parse(r.out);
    ASSERT_EQ(a.size(), 1u); // the ID is in the invoice's namespace, not cbc: no term
    EXPECT_TRUE(a[0]["id"].is_null());
    EXPECT_EQ(a[0]["path"], "ID");
    EXPECT_EQ(a[0]["value"], "R-9");

    const testutil::ShellRun missing = terms("'" + dir.path() + "/fehlt.xml'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(nlohmann::json::parse(missing.out), nlohmann::json::array());
}
