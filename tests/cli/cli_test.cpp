#include "reader/readerfixture.h"
#include "reader/xmlva.h"
#include "shellrun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>

namespace {

// stderr too: its text follows what the tool writes to stdout.
testutil::ShellRun runCli(const std::string& args, bool withStderr = false) {
    return testutil::runShell(std::string(TARVO_CLI) + " " + args + (withStderr ? " 2>&1" : " 2>/dev/null"));
}

} // namespace

TEST(CliFields, UsageErrors) {
    EXPECT_EQ(runCli("").status, 2);
    EXPECT_EQ(runCli("fields").status, 2);
    EXPECT_EQ(runCli("unbekannt x.xml").status, 2);
}

TEST(CliFields, RefusalsGiveJsonAndExitOne) {
    testutil::TempDir dir;
    const std::string other = dir.write("other.xml", "<Rechnung/>");
    const std::string ext =
        dir.write("ext.xml", "<!DOCTYPE ubl:Invoice [<!ENTITY x SYSTEM 'file:///etc/passwd'>]>"
                             "<ubl:Invoice xmlns:ubl='urn:x'>&x;</ubl:Invoice>");
    struct Case {
        std::string file;
        std::string error;
    } cases[] = {
        {dir.path() + "/fehlt.xml", std::string(ER_MSG_KEIN_FORMAT) + dir.path() + "/fehlt.xml"},
        {other, std::string(ER_MSG_UNGUELTIG)},
        {ext, std::string(ER_MSG_KEIN_FORMAT) + ext},
    };
    for (const Case& c : cases) {
        testutil::ShellRun r = runCli("fields '" + c.file + "'");
        EXPECT_EQ(r.status, 1) << c.file;
        auto j = nlohmann::json::parse(r.out);
        EXPECT_EQ(j["ok"], false);
        EXPECT_EQ(j["er_error"], c.error);
        EXPECT_NE(j["er_detail"], "");
        EXPECT_EQ(j["header"].size(), 54u);
        EXPECT_FALSE(j.contains("lines"));
        EXPECT_EQ(r.out.find("root:"), std::string::npos); // nothing of /etc/passwd
    }
}

// A folder or a missing file: refused with the cause saying what the path is,
// by both commands.
TEST(CliFields, FolderOrMissingFileSaysWhatItIs) {
    testutil::TempDir dir;
    const struct {
        std::string path;
        const char* detail;
    } cases[] = {{dir.path(), "Das ist ein Ordner, keine Datei."},
                 {dir.path() + "/fehlt.xml", "Die Datei gibt es nicht."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        testutil::ShellRun r = runCli("fields '" + c.path + "'");
        EXPECT_EQ(r.status, 1);
        auto j = nlohmann::json::parse(r.out);
        EXPECT_EQ(j["er_error"], std::string(ER_MSG_KEIN_FORMAT) + c.path);
        EXPECT_EQ(j["er_detail"], c.detail);

        testutil::ShellRun p = runCli("print '" + c.path + "' --pdf '" + dir.path() + "/out.pdf'", true);
        EXPECT_EQ(p.status, 1);
        EXPECT_EQ(p.out, std::string(ER_MSG_KEIN_FORMAT) + c.path + "\n" + c.detail + "\n");
    }
}

TEST(CliFields, HeaderKeysInOrderWithNumbersAsNumbers) {
    testutil::TempDir dir;
    testutil::ShellRun r =
        runCli("fields '" + dir.write("x.xml", "<rsm:CrossIndustryInvoice xmlns:rsm='urn:x'/>") + "'");
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["er_xmlart"], "CII");
    const auto& h = j["header"];
    EXPECT_TRUE(h["er_datum"].is_number());
    EXPECT_TRUE(h["er_rnr"].is_string());
    ASSERT_EQ(h["er_grab"].size(), 10u);
    EXPECT_EQ(h["er_kosten"][9].size(), 5u);
    // keys appear in the documented order
    size_t pos = 0;
    for (const ERField& f : erHeaderFields()) {
        size_t p = r.out.find("\"" + std::string(f.name) + "\"");
        ASSERT_NE(p, std::string::npos) << f.name;
        EXPECT_GT(p, pos) << f.name;
        pos = p;
    }
}
