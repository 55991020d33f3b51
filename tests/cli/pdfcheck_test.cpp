// "validate --json" on a PDF invoice: "pdf_check" with each value looked for
// in the PDF's text, "pdf_text" false for a PDF without text layer, and a
// value missing from the PDF a warning that leaves the verdict as it was.
#include "reader/readerfixture.h"
#include "shellrun.h"
#include "textpdf.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

testutil::ShellRun validate(const std::string& args) {
    return testutil::runShell(std::string(TARVO_CLI) + " validate " + args + " 2>/dev/null");
}

std::string example(const char* name) {
    std::ifstream in(std::string(TARVO_EXAMPLES) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> warnings(const nlohmann::json& j, const std::string& rule) {
    std::vector<std::string> out;
    for (const auto& f : j["findings"])
        if (f["rule"] == rule)
            out.push_back(f["severity"].get<std::string>() + " " + f["terms"][0].get<std::string>());
    return out;
}

TEST(CliPdfCheck, EachValueWithItsPageAndTheTamperedAmountDueAsAWarning) {
    testutil::TempDir dir;
    const std::string xml = example("rechnung-cii.xml");
    const std::vector<std::string> lines = pdftest::valueLines(xml);
    const std::string other = pdftest::withAmountDue(xml, "99999.99");
    // the values on the second page
    const std::string good =
        dir.write("echt.pdf", pdftest::textPdf({{"Rechnung"}, lines}, {{"factur-x.xml", xml}}));
    const std::string bad =
        dir.write("falsch.pdf", pdftest::textPdf({{"Rechnung"}, lines}, {{"factur-x.xml", other}}));
    const std::string plain = dir.write("rechnung.xml", xml);
    const std::string otherPlain = dir.write("andere.xml", other);

    const auto out = [&](const std::string& f) {
        return nlohmann::json::parse(validate("--json '" + f + "'").out);
    };
    const nlohmann::json x = out(plain), g = out(good), b = out(bad), y = out(otherPlain);
    EXPECT_FALSE(x.contains("pdf_check"));
    EXPECT_EQ(g["valid"], x["valid"]);
    EXPECT_EQ(g["pdf_text"], true);
    ASSERT_EQ(g["pdf_check"].size(), lines.size());
    const std::vector<std::string> order = {"BT-1", "BT-2", "BT-112", "BT-115", "BT-84", "BT-27", "BT-44"};
    for (size_t k = 0; k < g["pdf_check"].size(); ++k) {
        const auto& c = g["pdf_check"][k];
        SCOPED_TRACE(c.dump());
        if (k < order.size()) {
            EXPECT_EQ(c["id"], order[k]);
        }
        EXPECT_EQ(c["found"], true);
        EXPECT_EQ(c["page"], 2);
    }
    EXPECT_EQ(g["pdf_check"][3]["value"], "703.18");
    EXPECT_TRUE(warnings(g, "PDF").empty());

    // the attachment replaced by one with another amount due: exactly that term,
    // a warning that leaves the verdict as the attached XML's
    EXPECT_EQ(b["valid"], y["valid"]);
    EXPECT_EQ(b["findings"].size(), y["findings"].size() + 1);
    std::vector<std::string> missing;
    for (const auto& c : b["pdf_check"])
        if (c["found"] == false) {
            missing.push_back(c["id"].get<std::string>() + " " + c["value"].get<std::string>());
            EXPECT_TRUE(c["page"].is_null());
        }
    EXPECT_EQ(missing, std::vector<std::string>{"BT-115 99999.99"});
    EXPECT_EQ(warnings(b, "PDF"), std::vector<std::string>{"warning BT-115"});

    const testutil::ShellRun text = validate("'" + bad + "'");
    EXPECT_NE(text.out.find("PDF und XML weichen ab: Zahlbetrag 99.999,99 € steht nicht im PDF"),
              std::string::npos)
        << text.out;
}

TEST(CliPdfCheck, APdfWithoutTextLayerHasNoCheck) {
    testutil::TempDir dir;
    const std::string scan =
        dir.write("scan.pdf", pdftest::makePdf({{"factur-x.xml", example("rechnung-cii.xml")}}));
    const nlohmann::json j = nlohmann::json::parse(validate("--json '" + scan + "'").out);
    EXPECT_EQ(j["pdf_text"], false);
    EXPECT_TRUE(j.contains("pdf_check"));
    EXPECT_TRUE(j["pdf_check"].is_null());
    EXPECT_TRUE(warnings(j, "PDF").empty());
}

} // namespace
