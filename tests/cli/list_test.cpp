// "tarvolinmesko-cli list": one row per invoice file in file-name order, as
// JSON lines or CSV in either dialect, subfolders with --recursive; the exit
// codes.
#include "../validate/invoices.h"
#include "cli/listcmd.h"
#include "shellrun.h"

#include "tempfolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class CliList : public testutil::TempFolderTest {
  protected:
    CliList() : TempFolderTest("tarvo-list-") {}
    struct Outcome {
        int status = -1;
        std::string out;
        std::vector<nlohmann::json> lines;
    };
    Outcome list(std::vector<std::string> args) const {
        Outcome r;
        std::ostringstream out;
        r.status = runList(std::move(args), out);
        r.out = out.str();
        std::istringstream in(r.out);
        for (std::string l; std::getline(in, l);)
            if (!l.empty() && l[0] == '{') r.lines.push_back(nlohmann::json::parse(l));
        return r;
    }
};

} // namespace

TEST_F(CliList, JsonLinesInFileNameOrder) {
    write("b.xml", vtest::kCii);
    write("a.xml", vtest::kUbl);
    write("c.xml", "<Invoice");
    write("unter/d.xml", vtest::kUbl);
    Outcome r = list({dir.string()});
    EXPECT_EQ(r.status, 1) << "one file cannot be read";
    ASSERT_EQ(r.lines.size(), 3u) << r.out;
    EXPECT_EQ(
        r.out.substr(0, r.out.find('\n')),
        R"({"file":")" + (dir / "a.xml").string() +
            R"j(","valid":true,"format":"EN 16931 (UBL)","number":"R-1","date":"2024-05-02","due":"2024-06-01",)j"
            R"("seller":"Verkäufer GmbH","buyer":"Käufer AG","net":"195.00","gross":"232.05","payable":"232.05",)"
            R"("currency":"EUR","errors":0,"warnings":0})");
    EXPECT_EQ(r.lines[1]["file"], (dir / "b.xml").string());
    EXPECT_EQ(r.lines[1]["due"], nullptr);
    EXPECT_EQ(r.lines[2]["valid"], false);
    EXPECT_TRUE(r.lines[2].contains("error"));
    EXPECT_FALSE(r.lines[2].contains("format"));

    r = list({"--recursive", dir.string()});
    ASSERT_EQ(r.lines.size(), 4u);
    EXPECT_EQ(r.lines[3]["file"], (dir / "unter" / "d.xml").string());
}

TEST_F(CliList, CsvInEitherDialect) {
    write("a.xml", vtest::kUbl);
    Outcome r = list({"--csv", dir.string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.starts_with("\xEF\xBB\xBFPrüfung;Fehler;"));
    EXPECT_NE(r.out.find(";195,00;232,05;232,05;EUR;"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(";02.05.2024;01.06.2024;"), std::string::npos) << r.out;
    r = list({"--csv=rfc4180", dir.string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.starts_with("Prüfung,Fehler,"));
    EXPECT_NE(r.out.find(",195.00,232.05,232.05,EUR,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(",2024-05-02,2024-06-01,"), std::string::npos) << r.out;
}

TEST_F(CliList, ExitCodes) {
    write("a.xml", vtest::kUbl);
    EXPECT_EQ(list({dir.string()}).status, 0);
    EXPECT_EQ(list({dir.string() + "/leer-gibt-es-nicht"}).status, 1);
    write("b.xml",
          vtest::with(vtest::kUbl, "<cbc:DocumentCurrencyCode>EUR", "<cbc:DocumentCurrencyCode>EUX"));
    EXPECT_EQ(list({dir.string()}).status, 1);
    for (const std::vector<std::string>& usage : {std::vector<std::string>{},
                                                  {"--csv"},
                                                  {"--json", dir.string()},
                                                  {"--csv", "--csv=rfc4180", dir.string()},
                                                  {""}})
        EXPECT_EQ(list(usage).status, 2);

    // through the tool: usage on stderr, the rows on stdout
    const std::string cli = std::string(TARVO_CLI) + " list ";
    testutil::ShellRun run = testutil::runShell(cli + "--bunt " + dir.string() + " 2>/dev/null");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    run = testutil::runShell(cli + dir.string() + " 2>/dev/null");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2);
}
