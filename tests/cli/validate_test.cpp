// "tarvolinmesko-cli validate [--json] FILE...": the JSON lines, the German
// report, the exit codes, the order of many files.
#include "../validate/invoices.h"
#include "shellrun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

testutil::ShellRun validateCmd(const std::string& args) {
    return testutil::runShell(std::string(TARVO_CLI) + " validate " + args + " 2>/dev/null");
}

// Writes the test's files into a folder of its own.
struct Files {
    std::filesystem::path dir;
    Files() {
        dir = std::filesystem::temp_directory_path() /
              ("tarvo-validate-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    ~Files() { std::filesystem::remove_all(dir); }
    std::string write(const std::string& name, const std::string& text) {
        const auto p = dir / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
};

std::vector<nlohmann::json> lines(const std::string& out) {
    std::vector<nlohmann::json> v;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) v.push_back(nlohmann::json::parse(l));
    return v;
}

} // namespace

TEST(CliValidate, UsageErrors) {
    EXPECT_EQ(validateCmd("").status, 2);
    EXPECT_EQ(validateCmd("--json").status, 2);
    EXPECT_EQ(validateCmd("--bogus a.xml").status, 2);
}

TEST(CliValidate, JsonShapeAndExitCodes) {
    Files f;
    const std::string good = f.write("gut.xml", vtest::kUbl);
    const std::string bad = f.write("schlecht.xml", vtest::with(vtest::kCii, "<ram:GrandTotalAmount>32.10",
                                                                "<ram:GrandTotalAmount>33.10"));
    const std::string other = f.write("anders.xml", "<a/>");

    testutil::ShellRun r = validateCmd("--json " + good);
    EXPECT_EQ(r.status, 0);
    auto v = lines(r.out);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0]["file"], good);
    EXPECT_EQ(v[0]["valid"], true);
    EXPECT_EQ(v[0]["syntax"], "UBL");
    EXPECT_EQ(v[0]["rules"], nlohmann::json::array({"Schema", "EN 16931"}));
    EXPECT_EQ(v[0]["profile"], "EN 16931");
    EXPECT_TRUE(v[0]["findings"].is_array());
    EXPECT_TRUE(v[0]["findings"].empty());

    r = validateCmd("--json " + bad);
    EXPECT_EQ(r.status, 1);
    v = lines(r.out);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0]["valid"], false);
    EXPECT_EQ(v[0]["syntax"], "CII");
    bool seen = false;
    for (const auto& x : v[0]["findings"]) {
        EXPECT_TRUE(x["severity"] == "fatal" || x["severity"] == "warning");
        EXPECT_TRUE(x["text"].is_string());
        EXPECT_TRUE(x["terms"].is_array());
        EXPECT_TRUE(x["path"].is_string());
        if (x["rule"] == "BR-CO-15") {
            seen = true;
            EXPECT_EQ(x["expected"], "32.10");
            EXPECT_EQ(x["found"], "33.10"); // as written
            EXPECT_EQ(x["terms"], nlohmann::json({"BT-112", "BT-109", "BT-110"}));
        }
    }
    EXPECT_TRUE(seen) << r.out;

    r = validateCmd("--json " + other + " " + f.dir.string() + "/fehlt.xml");
    EXPECT_EQ(r.status, 1);
    v = lines(r.out);
    ASSERT_EQ(v.size(), 2u);
    for (const auto& x : v) {
        EXPECT_EQ(x["valid"], false);
        EXPECT_TRUE(x["error"].is_string());
        EXPECT_FALSE(x.contains("findings"));
    }
    EXPECT_NE(v[0]["error"].get<std::string>().find("Ungültiges E-Rechnungs-Format"), std::string::npos);
    EXPECT_NE(v[1]["error"].get<std::string>().find("Kein gültiges Format"), std::string::npos);
}

TEST(CliValidate, ManyFilesInTheOrderGiven) {
    Files f;
    std::string args = "--json";
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) {
        const bool bad = i % 3 == 1;
        names.push_back(f.write("r" + std::to_string(i) + ".xml",
                                bad ? vtest::with(vtest::kUbl, "<cbc:ID>R-1</cbc:ID>", "") : vtest::kUbl));
        args += " " + names.back();
    }
    const testutil::ShellRun r = validateCmd(args);
    EXPECT_EQ(r.status, 1);
    const auto v = lines(r.out);
    ASSERT_EQ(v.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(v[i]["file"], names[i]);
        EXPECT_EQ(v[i]["valid"], i % 3 != 1);
    }
}

TEST(CliValidate, GermanReport) {
    Files f;
    const std::string good = f.write("gut.xml", vtest::kCii);
    const std::string bad = f.write("schlecht.xml", vtest::with(vtest::kUbl, "<cbc:DocumentCurrencyCode>EUR",
                                                                "<cbc:DocumentCurrencyCode>EUX"));
    const testutil::ShellRun r = validateCmd(good + " " + bad);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(good + ": Gültige E-Rechnung nach EN 16931 (CII)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(bad + ": Ungültige E-Rechnung nach EN 16931 (UBL): "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Fehler BR-CL-04: Die Rechnungswährung (BT-5) muss ein Code aus ISO 4217 sein."),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Angegeben: EUX"), std::string::npos);
    EXPECT_LT(r.out.find(good), r.out.find(bad));
}

TEST(CliValidate, PeppolNamesItsRules) {
    Files f;
    // a Peppol invoice breaking Peppol rules only: no process, no electronic addresses, no buyer reference
    const std::string pp = f.write(
        "pp.xml", vtest::with(vtest::kUbl, "<cbc:CustomizationID>urn:cen.eu:en16931:2017<",
                              "<cbc:CustomizationID>urn:cen.eu:en16931:2017#compliant#urn:fdc:peppol.eu:"
                              "2017:poacc:billing:3.0<"));
    testutil::ShellRun r = validateCmd("--json " + pp);
    EXPECT_EQ(r.status, 1);
    auto v = lines(r.out);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0]["rules"], nlohmann::json::array({"Schema", "EN 16931", "Peppol BIS 3.0"}));
    EXPECT_EQ(v[0]["profile"], "Peppol BIS 3.0");
    EXPECT_EQ(v[0]["valid"], false);
    bool process = false;
    for (const auto& finding : v[0]["findings"])
        process = process || finding["rule"] == "PEPPOL-EN16931-R001";
    EXPECT_TRUE(process) << r.out;
    r = validateCmd(pp);
    EXPECT_NE(r.out.find(pp + ": Ungültige Peppol-BIS-Rechnung 3.0 (UBL): "), std::string::npos) << r.out;
    // switched off (for measuring their cost): EN 16931 alone
    r = testutil::runShell("TARVOLINMESKO_PEPPOL=off " + std::string(TARVO_CLI) + " validate --json " + pp +
                           " 2>/dev/null");
    v = lines(r.out);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0]["rules"], nlohmann::json::array({"Schema", "EN 16931"}));
}

TEST(CliValidate, XRechnungNamesItsRules) {
    Files f;
    // EN 16931 is satisfied, XRechnung is not (no buyer reference, no seller contact, …)
    const std::string xr = f.write(
        "xr.xml", vtest::with(vtest::kUbl, "<cbc:CustomizationID>urn:cen.eu:en16931:2017<",
                              "<cbc:CustomizationID>urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:"
                              "xrechnung_3.0<"));
    testutil::ShellRun r = validateCmd("--json " + xr);
    EXPECT_EQ(r.status, 1);
    auto v = lines(r.out);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0]["rules"], nlohmann::json::array({"Schema", "EN 16931", "XRechnung 3.0"}));
    EXPECT_EQ(v[0]["profile"], "XRechnung 3.0");
    EXPECT_EQ(v[0]["valid"], false);
    bool buyerReference = false;
    for (const auto& finding : v[0]["findings"])
        buyerReference = buyerReference || finding["rule"] == "BR-DE-15";
    EXPECT_TRUE(buyerReference) << r.out;

    r = validateCmd(xr);
    EXPECT_NE(r.out.find(xr + ": Gültige E-Rechnung nach EN 16931 (UBL), aber keine gültige XRechnung 3.0: "),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Fehler BR-DE-15: Die Käuferreferenz"), std::string::npos) << r.out;
}

TEST(CliValidate, SchemasOfTheirOwnAreCompiledAsTheyAre) {
    // The compact copies made at build time stand for the official files
    // only: a folder of changed schemas of the same sizes is compiled itself.
    Files f;
    const std::filesystem::path schemas = f.dir / "schemas";
    std::filesystem::copy(std::string(TARVO_SOURCE_DIR) + "/data/schemas", schemas,
                          std::filesystem::copy_options::recursive);
    const std::string noId = f.write("ohne-nummer.xml", vtest::with(vtest::kUbl, "<cbc:ID>R-1</cbc:ID>", ""));
    auto schemaTexts = [&] {
        const testutil::ShellRun r =
            testutil::runShell("TARVOLINMESKO_SCHEMAS='" + schemas.string() + "' " + std::string(TARVO_CLI) +
                               " validate --json '" + noId + "' 2>/dev/null");
        std::string texts;
        for (const nlohmann::json& line : lines(r.out))
            for (const nlohmann::json& finding : line["findings"])
                if (finding["rule"] == "XSD") texts += finding["text"].get<std::string>() + "\n";
        return texts;
    };
    EXPECT_NE(schemaTexts().find("erwartet wird „cbc:ProfileID“, „cbc:ProfileExecutionID“ oder „cbc:ID“"),
              std::string::npos);

    const std::filesystem::path main = schemas / "ubl-2.1/maindoc/UBL-Invoice-2.1.xsd";
    std::ifstream in(main, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::ofstream(main, std::ios::binary)
        << vtest::with(text, "ref=\"cbc:ID\" minOccurs=\"1\"", "ref=\"cbc:ID\" minOccurs=\"0\"");
    EXPECT_EQ(schemaTexts(), "");
}
