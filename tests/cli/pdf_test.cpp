// The command-line tool on PDF invoices: "fields" names the attachment it
// read, "print" prints the invoice the PDF carries.
#include "pdffixture.h"
#include "reader/readerfixture.h"
#include "shellrun.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

testutil::ShellRun cli(const std::string& args) {
    return testutil::runShell(std::string(TARVO_CLI) + " " + args + " 2>/dev/null");
}

std::string example(const char* name) {
    std::ifstream in(std::string(TARVO_EXAMPLES) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(CliPdf, FieldsNamesTheAttachmentAndGivesWhatTheXmlGives) {
    testutil::TempDir dir;
    const std::string cii = example("rechnung-cii.xml");
    const std::string xml = dir.write("rechnung.xml", cii);
    const std::string pdf = dir.write(
        "rechnung.pdf", pdftest::makePdf({{"anhang.pdf", "%PDF-1.4"}, {"ZUGFeRD-invoice.xml", cii}}));
    const testutil::ShellRun a = cli("fields '" + xml + "'"), b = cli("fields '" + pdf + "'");
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(b.status, 0);
    const auto ja = nlohmann::json::parse(a.out), jb = nlohmann::json::parse(b.out);
    EXPECT_FALSE(ja.contains("pdf_attachment"));
    EXPECT_EQ(jb["pdf_attachment"], "ZUGFeRD-invoice.xml");
    EXPECT_EQ(jb["header"], ja["header"]);
    EXPECT_EQ(jb["lines"], ja["lines"]);
    EXPECT_EQ(jb["rows"][1]["UEB"], "Rechnung (CII, aus PDF)");
}

TEST(CliPdf, RefusedPdfExitsWithOne) {
    testutil::TempDir dir;
    const testutil::ShellRun r = cli("fields '" + dir.write("leer.pdf", pdftest::makePdf({})) + "'");
    EXPECT_EQ(r.status, 1);
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["er_error"], "Die PDF-Datei enthält keine E-Rechnung.");
    EXPECT_EQ(j["er_detail"], "keine Anlagen");
    EXPECT_TRUE(j["pdf_attachment"].is_null());
}

TEST(CliPdf, PrintsTheInvoiceThePdfCarries) {
    testutil::TempDir dir;
    const std::string pdf =
        dir.write("rechnung.pdf", pdftest::makePdf({{"xrechnung.xml", example("rechnung-ubl.xml")}}));
    const std::string out = dir.path() + "/druck.pdf";
    EXPECT_EQ(cli("print '" + pdf + "' --pdf '" + out + "'").status, 0);
    const testutil::ShellRun text = cli("fields '" + out + "'"); // the printout is a PDF without an invoice
    EXPECT_EQ(text.status, 1);
    const std::string printed = testutil::runShell("pdftotext '" + out + "' - 2>/dev/null").out;
    EXPECT_NE(printed.find("RE-2024-10357"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Rechnung (UBL, aus PDF)"), std::string::npos) << printed;
}

} // namespace
