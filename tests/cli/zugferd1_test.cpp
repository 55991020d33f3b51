// ZUGFeRD 1.0 on the command line: "fields" and "terms" read leniently give
// what the same invoice renamed into CII by hand gives, nothing of the file
// is lost, and "validate" says that it checks no such invoice.
#include "reader/readerfixture.h"
#include "shellrun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <sstream>

namespace {

const std::string kZf1 = std::string(TARVO_FIXTURES) + "/zugferd1/rechnung.xml";
const std::string kByHand = std::string(TARVO_FIXTURES) + "/zugferd1/rechnung-d16b.xml";

testutil::ShellRun run(const std::string& args) {
    return testutil::runShell(std::string(TARVO_CLI) + " " + args + " 2>/dev/null");
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(CliZugferd1, FieldsEqualThoseOfTheInvoiceRenamedByHand) {
    const testutil::ShellRun zf1 = run("fields --lenient '" + kZf1 + "'");
    const testutil::ShellRun byHand = run("fields --lenient '" + kByHand + "'");
    ASSERT_EQ(zf1.status, 0) << zf1.out;
    ASSERT_EQ(byHand.status, 0) << byHand.out;
    auto a = nlohmann::ordered_json::parse(zf1.out);
    auto b = nlohmann::ordered_json::parse(byHand.out);
    EXPECT_EQ(a["xml_format"], "ZUGFeRD 1.0");
    EXPECT_EQ(b["xml_format"], "CII");
    EXPECT_EQ(a["er_xmlart"], "CII");
    EXPECT_EQ(a["lines"].size(), 2u);
    // the heading says what the file is written in; all else is the same
    ASSERT_EQ(a["rows"][1]["UEB"], "Rechnung (ZUGFeRD 1.0)");
    ASSERT_EQ(b["rows"][1]["UEB"], "Rechnung (CII)");
    a.erase("xml_format");
    b.erase("xml_format");
    b["rows"][1]["UEB"] = "Rechnung (ZUGFeRD 1.0)";
    EXPECT_EQ(a.dump(1), b.dump(1));
}

TEST(CliZugferd1, StrictFieldsRefuseAsBefore) {
    const testutil::ShellRun r = run("fields '" + kZf1 + "'");
    EXPECT_EQ(r.status, 1);
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["ok"], false);
    EXPECT_EQ(j["er_error"], "Ungültiges E-Rechnungs-Format. Mögliche Formate sind UBL oder CII");
    EXPECT_EQ(j["xml_format"], "");
}

TEST(CliZugferd1, TermsKeepEveryValueOfTheFile) {
    const testutil::ShellRun zf1 = run("terms --lenient '" + kZf1 + "'");
    const testutil::ShellRun byHand = run("terms --lenient '" + kByHand + "'");
    ASSERT_EQ(zf1.status, 0);
    ASSERT_EQ(byHand.status, 0);
    EXPECT_EQ(zf1.out, byHand.out);
    const auto terms = nlohmann::json::parse(zf1.out);
    std::multiset<std::string> values;
    bool logistics = false;
    for (const auto& t : terms) {
        if (t["value"].is_string()) values.insert(t["value"].get<std::string>());
        if (t["id"].is_null() &&
            t["path"].get<std::string>().find("SpecifiedLogisticsServiceCharge") != std::string::npos)
            logistics = true;
    }
    EXPECT_TRUE(logistics) << "the freight charge has no term and shows among the further data";
    // every text of the file but the indicators that their group stands for
    const std::string xml = readText(kZf1);
    const std::regex text(">([^<>]*[^<>\\s][^<>]*)</");
    int checked = 0;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), text); it != std::sregex_iterator(); ++it) {
        const std::string v = (*it)[1];
        if (v == "false" || v == "VAT") continue;
        ++checked;
        // a date of format 102 is given as YYYY-MM-DD
        const bool date = std::regex_match(v, std::regex("20[0-9]{6}"));
        const std::string shown = date ? v.substr(0, 4) + "-" + v.substr(4, 2) + "-" + v.substr(6, 2) : v;
        EXPECT_TRUE(values.count(shown)) << v;
    }
    EXPECT_GT(checked, 60);
}

TEST(CliZugferd1, ValidateChecksNoSuchInvoice) {
    const std::string text = "ZUGFeRD 1.0: ältere Fassung vor EN 16931, keine Prüfung nach EN 16931";
    const testutil::ShellRun json = run("validate --json '" + kZf1 + "'");
    EXPECT_EQ(json.status, 1);
    const auto j = nlohmann::ordered_json::parse(json.out);
    EXPECT_EQ(j, (nlohmann::ordered_json{{"file", kZf1}, {"valid", false}, {"error", text}}));
    const testutil::ShellRun plain = run("validate '" + kZf1 + "'");
    EXPECT_EQ(plain.status, 1);
    EXPECT_NE(plain.out.find(text), std::string::npos) << plain.out;
    // the same invoice renamed by hand is checked
    const testutil::ShellRun byHand = run("validate --json '" + kByHand + "'");
    EXPECT_EQ(nlohmann::json::parse(byHand.out)["syntax"], "CII");
}
