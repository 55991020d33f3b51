// The command-line tool on invoices in a Peppol envelope: fields, terms,
// validate and print give what they give on the invoice inside, with the
// envelope named; a refused envelope says which refusal.
#include "envfixture.h"
#include "reader/readerfixture.h"
#include "shellrun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace {

testutil::ShellRun cli(const std::string& args) {
    return testutil::runShell(std::string(TARVO_CLI) + " " + args + " 2>/dev/null");
}

std::string example(const char* name) {
    return envfix::fileText(std::string(TARVO_EXAMPLES) + "/" + name);
}

std::string quoted(const std::string& file) {
    return "'" + file + "'";
}

} // namespace

TEST(CliEnvelope, FieldsAndTermsAsForTheInvoiceInside) {
    testutil::TempDir dir;
    for (const char* name : {"rechnung-ubl.xml", "rechnung-cii.xml"}) {
        SCOPED_TRACE(name);
        const std::string plain = dir.write("plain.xml", example(name));
        const std::string wrapped = dir.write("umschlag.xml", envfix::wrap(example(name)));
        const testutil::ShellRun a = cli("fields " + quoted(plain)), b = cli("fields " + quoted(wrapped));
        ASSERT_EQ(a.status, 0);
        ASSERT_EQ(b.status, 0);
        const auto ja = nlohmann::json::parse(a.out), jb = nlohmann::json::parse(b.out);
        EXPECT_FALSE(ja.contains("peppol_envelope"));
        EXPECT_EQ(jb["peppol_envelope"], true);
        EXPECT_EQ(jb["header"], ja["header"]);
        EXPECT_EQ(jb["lines"], ja["lines"]);
        const std::string heading = ja["rows"][1]["UEB"];
        EXPECT_EQ(jb["rows"][1]["UEB"], heading.substr(0, heading.size() - 1) + ", Peppol-Umschlag)");

        const testutil::ShellRun ta = cli("terms " + quoted(plain)), tb = cli("terms " + quoted(wrapped));
        ASSERT_EQ(tb.status, 0);
        auto terms = nlohmann::json::parse(tb.out);
        nlohmann::json transport = nlohmann::json::array(), rest = nlohmann::json::array();
        for (auto& t : terms) (t["group"] == "Übertragung" ? transport : rest).push_back(t);
        EXPECT_EQ(rest, nlohmann::json::parse(ta.out));
        ASSERT_EQ(transport.size(), 10u);
        EXPECT_EQ(transport[0]["name"], "Absender");
        EXPECT_TRUE(transport[0]["id"].is_null());
        EXPECT_EQ(transport[0]["value"], "0088:4035811991021");
        EXPECT_EQ(transport[0]["scheme"], "iso6523-actorid-upis");
        EXPECT_EQ(transport[0]["path"], "sh:StandardBusinessDocumentHeader/sh:Sender/sh:Identifier");
        EXPECT_EQ(transport[9]["display"], "15.03.2024 10:20:30 (UTC+01:00)");
    }
}

// The schema stage checks the invoice inside, its lines those of the file;
// the rules are the invoice's.
TEST(CliEnvelope, ValidateChecksTheInvoiceInside) {
    testutil::TempDir dir;
    const std::string invoice = envfix::fileText(std::string(TARVO_FIXTURES) + "/ubl/basis.xml");
    const std::string plain = dir.write("plain.xml", invoice);
    const std::string wrapped = dir.write("umschlag.xml", envfix::wrap(invoice));
    const testutil::ShellRun a = cli("validate --json " + quoted(plain)),
                             b = cli("validate --json " + quoted(wrapped));
    EXPECT_EQ(b.status, a.status);
    const auto ja = nlohmann::json::parse(a.out), jb = nlohmann::json::parse(b.out);
    EXPECT_EQ(jb["peppol_envelope"], true);
    EXPECT_EQ(jb["rules"], ja["rules"]);
    ASSERT_EQ(jb["findings"].size(), ja["findings"].size());
    int schemaFindings = 0;
    for (size_t k = 0; k < ja["findings"].size(); ++k) {
        const auto &fa = ja["findings"][k], &fb = jb["findings"][k];
        EXPECT_EQ(fb["rule"], fa["rule"]);
        EXPECT_EQ(fb["path"], fa["path"]);
        if (fa["rule"] != "XSD") continue;
        ++schemaFindings;
        EXPECT_EQ(fb["line"], fa["line"].get<int>() + envfix::kLineShift);
    }
    EXPECT_GT(schemaFindings, 0);

    // a schema-valid invoice stays valid in its envelope: the envelope is no UBL
    const std::string good = dir.write("gut.xml", envfix::wrap(example("rechnung-cii.xml")));
    const testutil::ShellRun g = cli("validate " + quoted(good));
    EXPECT_EQ(g.status, 0) << g.out;
    EXPECT_EQ(g.out, good + ": Gültige E-Rechnung nach EN 16931 (CII, Peppol-Umschlag)\n");

    const std::string two = dir.write("zwei.xml", envfix::wrap({invoice, invoice}));
    const testutil::ShellRun t = cli("validate --json " + quoted(two));
    EXPECT_EQ(t.status, 1);
    const auto jt = nlohmann::json::parse(t.out);
    EXPECT_EQ(jt["valid"], false);
    EXPECT_EQ(jt["error"],
              "Kein gültiges Format, nur E-Rechnung möglich: " + two +
                  "\nDer Peppol-Umschlag enthält mehr als eine E-Rechnung. Der Umschlag enthält 2 "
                  "Rechnungen: „ubl:Invoice“, „ubl:Invoice“.");
}

TEST(CliEnvelope, PrintShowsTheEnvelope) {
    testutil::TempDir dir;
    const std::string wrapped = dir.write("umschlag.xml", envfix::wrap(example("rechnung-ubl.xml")));
    const std::string pdf = dir.path() + "/druck.pdf", all = dir.path() + "/alle.pdf";
    ASSERT_EQ(cli("print " + quoted(wrapped) + " --pdf " + quoted(pdf)).status, 0);
    ASSERT_EQ(cli("print --all " + quoted(wrapped) + " --pdf " + quoted(all)).status, 0);
    const std::string text = testutil::runShell("pdftotext -layout " + quoted(pdf) + " - 2>/dev/null").out;
    EXPECT_NE(text.find("Rechnung (UBL, Peppol-Umschlag)"), std::string::npos) << text;
    const std::string allText = testutil::runShell("pdftotext -layout " + quoted(all) + " - 2>/dev/null").out;
    for (const char* what : {"Übertragung", "Absender", "0088:4035811991021", "Erstellt am"})
        EXPECT_NE(allText.find(what), std::string::npos) << what;

    const std::string checked = dir.path() + "/bericht.pdf";
    ASSERT_EQ(cli("print --report " + quoted(wrapped) + " --pdf " + quoted(checked)).status, 0);
    const std::string report = testutil::runShell("pdftotext " + quoted(checked) + " - 2>/dev/null").out;
    EXPECT_NE(report.find("UBL-Rechnung (OASIS UBL 2), im Peppol-Umschlag"), std::string::npos) << report;

    // a refused envelope prints nothing and says why
    const std::string none = dir.write("leer.xml", envfix::wrap(std::vector<std::string>{}));
    const testutil::ShellRun r = testutil::runShell(std::string(TARVO_CLI) + " print " + quoted(none) +
                                                    " --pdf " + quoted(dir.path() + "/x.pdf") + " 2>&1");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Der Peppol-Umschlag enthält keine E-Rechnung: " + none), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Nach dem Kopf steht nichts."), std::string::npos) << r.out;
}
