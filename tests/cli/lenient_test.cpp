// The --lenient flag of "fields" and "print".
#include "../fixtures/ubl/ublfixture.h"
#include "reader/readerfixture.h"
#include "reader/xmlva.h"
#include "shellrun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>

namespace {

testutil::ShellRun shell(const std::string& cmd) {
    return testutil::runShell(cmd + " 2>/dev/null");
}

testutil::ShellRun run(const std::string& args) {
    return shell(std::string(TARVO_CLI) + " " + args);
}

// The project's UBL fixture without its cbc:DueDate and with an unreadable
// quantity in its second line item.
std::string incompleteUbl() {
    std::string xml = ublfix::cut(ublfix::basis(), "<cbc:DueDate>", "</cbc:DueDate>");
    return ublfix::edit(xml, ">2.5</cbc:InvoicedQuantity>", ">2.5x</cbc:InvoicedQuantity>");
}

} // namespace

TEST(CliLenient, FieldsGivesTheSameKeysPlusLenientAndFindings) {
    testutil::TempDir dir;
    const std::string inv = "'" + dir.write("r.xml", incompleteUbl()) + "'";

    const testutil::ShellRun strict = run("fields " + inv);
    EXPECT_EQ(strict.status, 1);
    const auto js = nlohmann::ordered_json::parse(strict.out);
    EXPECT_FALSE(js.contains("lenient"));
    EXPECT_FALSE(js.contains("findings"));

    for (const std::string& args : {"fields --lenient " + inv, "fields " + inv + " --lenient"}) {
        SCOPED_TRACE(args);
        const testutil::ShellRun r = run(args);
        ASSERT_EQ(r.status, 0);
        const auto j = nlohmann::ordered_json::parse(r.out);
        EXPECT_EQ(j["ok"], true);
        EXPECT_EQ(j["lenient"], true);
        EXPECT_EQ(j["findings"],
                  nlohmann::json::array({"fehlt: cbc:DueDate",
                                         "Position 2: nicht lesbar: „2.5x“ in cac:InvoiceLine / "
                                         "cbc:InvoicedQuantity"}));
        EXPECT_EQ(j["header"]["er_valuta"], 0);
        // a missing date shows empty, not as the first day of the count
        for (const auto& row : j["rows"]) {
            if (row["BEZ"] == "Fällig am") {
                EXPECT_EQ(row["WERTL"], "");
            }
        }
        EXPECT_EQ(j["header"]["er_rnr"], "RE-2024-0815");
        ASSERT_EQ(j["lines"].size(), 2u);
        EXPECT_EQ(j["lines"][1]["er_menge"], 0);
        EXPECT_EQ(j["lines"][1]["er_bez"], "Fachbuch");
        // the keys of a strict read, in the same order, then the two new ones
        std::vector<std::string> keys;
        for (const auto& [k, v] : j.items()) keys.push_back(k);
        EXPECT_EQ(keys, (std::vector<std::string>{"ok", "er_error", "er_xmlart", "xml_format", "er_detail",
                                                  "header", "lines", "lines_error", "rows", "embedded_pdf",
                                                  "lenient", "findings"}));
    }
}

TEST(CliLenient, RefusedLenientlyExitsOneAndUsageErrorsTwo) {
    testutil::TempDir dir;
    const testutil::ShellRun r = run("fields --lenient '" + dir.write("x.xml", "<Rechnung/>") + "'");
    EXPECT_EQ(r.status, 1);
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["ok"], false);
    EXPECT_EQ(j["er_error"], std::string(ER_MSG_UNGUELTIG));
    EXPECT_EQ(j["lenient"], true);
    EXPECT_EQ(j["findings"], nlohmann::json::array());
    EXPECT_EQ(run("fields --lenient").status, 2);
    EXPECT_EQ(run("fields --lenient a.xml b.xml").status, 2);
}

TEST(CliLenient, PrintCarriesTheNoticeUnderTheTitle) {
    testutil::TempDir dir;
    const std::string inv = "'" + dir.write("r.xml", incompleteUbl()) + "'";
    const std::string pdf = dir.path() + "/out.pdf";
    EXPECT_EQ(run("print " + inv + " --pdf '" + pdf + "'").status, 1);
    EXPECT_FALSE(std::filesystem::exists(pdf));
    ASSERT_EQ(run("print --lenient " + inv + " --pdf '" + pdf + "'").status, 0);
    const testutil::ShellRun text = shell("pdftotext -layout -f 1 -l 1 '" + pdf + "' -");
    const auto title = text.out.find("E-Rechnung Druckansicht");
    const auto notice = text.out.find("Ansicht „Rechnung“ unvollständig: 2 Angaben fehlen in der Datei oder sind nicht lesbar");
    const auto heading = text.out.find("Rechnung (UBL)", notice);
    ASSERT_NE(title, std::string::npos) << text.out;
    ASSERT_NE(notice, std::string::npos) << text.out;
    EXPECT_LT(title, notice);
    EXPECT_NE(heading, std::string::npos);

    // a strict-readable invoice printed leniently carries no notice
    const std::string good = "'" + dir.write("g.xml", ublfix::basis()) + "'";
    ASSERT_EQ(run("print --lenient " + good + " --pdf '" + pdf + "'").status, 0);
    EXPECT_EQ(shell("pdftotext -layout '" + pdf + "' -").out.find("Unvollständige"), std::string::npos);
}
