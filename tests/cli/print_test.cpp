// "tarvolinmesko-cli print": the printout of an invoice as a PDF file.
#include "../validate/invoices.h"
#include "reader/readerfixture.h"
#include "reader/xmlva.h"
#include "shellrun.h"

#include "ciilines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string capture(const std::string& cmd) {
    return testutil::runShell(cmd).out;
}

size_t occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

void replaceOnce(std::string& s, const std::string& from, const std::string& to) {
    const auto at = s.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    s.replace(at, from.size(), to);
}

// The project's CII example: its first line item with amounts in the
// thousands, repeated `lines` times.
std::string ciiInvoice(int lines) {
    std::string xml = readFile(std::string(TARVO_EXAMPLES) + "/rechnung-cii.xml");
    replaceOnce(xml, "<ram:ChargeAmount>189.00</ram:ChargeAmount>",
                "<ram:ChargeAmount>1234.50</ram:ChargeAmount>");
    replaceOnce(xml, "<ram:LineTotalAmount>378.00</ram:LineTotalAmount>",
                "<ram:LineTotalAmount>2469.00</ram:LineTotalAmount>");
    return testutil::repeatFirstCiiLine(xml, lines);
}

// Runs the tool with TMPDIR pointing into the test's folder, so that the
// tool's own temporary files can be watched.
class CliPrint : public ::testing::Test {
  protected:
    void SetUp() override { fs::create_directories(tmp()); }

    std::string tmp() const { return dir.path() + "/tmp"; }
    std::string out(const std::string& name = "out.pdf") const { return dir.path() + "/" + name; }

    struct Run {
        int status = -1;
        std::string err;
    };
    Run run(const std::string& args) const {
        const std::string errFile = dir.path() + "/stderr.txt";
        const std::string cmd =
            "TMPDIR='" + tmp() + "' " + TARVO_CLI + " print " + args + " >/dev/null 2>'" + errFile + "'";
        const int st = std::system(cmd.c_str());
        return Run{WIFEXITED(st) ? WEXITSTATUS(st) : -1, readFile(errFile)};
    }

    static int pages(const std::string& pdf) {
        const std::string info = capture("pdfinfo '" + pdf + "' 2>/dev/null");
        const auto at = info.find("Pages:");
        return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
    }
    static std::string text(const std::string& pdf, int page = 0) {
        const std::string range = page ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
        return capture("pdftotext -layout" + range + " '" + pdf + "' - 2>/dev/null");
    }

    // No temporary file of the tool is left (Qt may make its runtime folder).
    bool tmpIsEmpty() const {
        for (const auto& e : fs::directory_iterator(tmp()))
            if (!e.path().filename().string().starts_with("runtime-")) return false;
        return true;
    }

    testutil::TempDir dir;
};

} // namespace

TEST_F(CliPrint, UsageErrorsWriteNothing) {
    const std::string inv = dir.write("r.xml", ciiInvoice(1));
    for (const std::string& args :
         {std::string(""), inv, inv + " --pdf", "--pdf " + out(), inv + " " + inv + " --pdf " + out(),
          inv + " --pdf " + out() + " --pdf " + out("b.pdf"), inv + " --pdf " + out() + " --template",
          inv + " --pdf " + out() + " --farbe"}) {
        SCOPED_TRACE(args);
        const Run r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("Aufruf:"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out()));
        EXPECT_FALSE(fs::exists(out("b.pdf")));
    }
}

TEST_F(CliPrint, ExamplesPrintHeaderThenPositionsOnANewPage) {
    struct Case {
        const char* file;
        const char* number;
        const char* title;
        const char* line;
    } cases[] = {{"rechnung-ubl.xml", "RE-2024-10357", "Rechnung (UBL)", "Kopierpapier A4"},
                 {"rechnung-cii.xml", "RE-2024-10387", "Rechnung (CII)", "BS-4410"}};
    const fs::path ertemp = fs::path(TARVO_CLI).parent_path() / "ertemp";
    auto ertempFiles = [&] {
        std::vector<fs::path> files;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(ertemp, ec)) files.push_back(e.path());
        return files;
    };
    const auto ertempBefore = ertempFiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::remove(out());
        const Run r = run(std::string("'") + TARVO_EXAMPLES + "/" + c.file + "' --pdf '" + out() + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(pages(out()), 2);
        const std::string p1 = text(out(), 1), p2 = text(out(), 2);
        EXPECT_NE(p1.find("E-Rechnung Druckansicht"), std::string::npos);
        EXPECT_NE(p1.find(c.title), std::string::npos);
        EXPECT_NE(p1.find(c.number), std::string::npos);
        EXPECT_NE(p1.find("Summe inkl.Mwst."), std::string::npos);
        EXPECT_EQ(p1.find("Artikelnummer"), std::string::npos);
        EXPECT_EQ(p2.find("Artikelnummer"), p2.find_first_not_of(" \n"));
        EXPECT_NE(p2.find(c.line), std::string::npos);
        EXPECT_NE(p2.find("19,00 %"), std::string::npos);
        // the footer: the page of the pages, the printout's name on the follow-up page
        EXPECT_NE(p1.find("Seite 1 von 2"), std::string::npos);
        EXPECT_NE(p2.find("Seite 2 von 2"), std::string::npos);
        EXPECT_EQ(p1.find(std::string("Rechnung ") + c.number), std::string::npos);
        EXPECT_NE(p2.find(std::string("Rechnung ") + c.number), std::string::npos);
        EXPECT_TRUE(tmpIsEmpty());
        EXPECT_EQ(ertempFiles(), ertempBefore); // nothing beside the program
    }
}

TEST_F(CliPrint, ManyLinesGiveCaptionsOnEveryPositionsPageAndGermanAmounts) {
    const std::string inv = dir.write("r.xml", ciiInvoice(80));
    const Run r = run("'" + inv + "' --pdf '" + out() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const int n = pages(out());
    ASSERT_GT(n, 3);
    const std::string all = text(out());
    EXPECT_EQ(occurrences(all, "Artikelnummer"), size_t(n - 1));
    EXPECT_EQ(occurrences(all, "1.234,50 €"), 80u);
    EXPECT_EQ(occurrences(all, "2.469,00 €"), 80u);
    EXPECT_TRUE(tmpIsEmpty());
}

TEST_F(CliPrint, AmountsPrintInTheInvoiceCurrency) {
    std::string xml = ciiInvoice(2);
    replaceOnce(xml, "<ram:InvoiceCurrencyCode>EUR<", "<ram:InvoiceCurrencyCode>HUF<");
    const Run r = run("'" + dir.write("huf.xml", xml) + "' --pdf '" + out() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string all = text(out());
    EXPECT_EQ(occurrences(all, "€"), 0u);
    EXPECT_EQ(occurrences(all, "1.234,50 HUF"), 2u);
    EXPECT_EQ(occurrences(all, "2.469,00 HUF"), 2u);
    EXPECT_NE(all.find("19,00 %"), std::string::npos);
}

TEST_F(CliPrint, RefusedInvoiceGivesItsMessagesAndNoFile) {
    std::string badLine = ciiInvoice(3);
    // the second line item lacks its summation, which the reader needs
    const std::string sum = "<ram:SpecifiedTradeSettlementLineMonetarySummation>",
                      sumEnd = "</ram:SpecifiedTradeSettlementLineMonetarySummation>";
    const auto second = badLine.find(sum, badLine.find(sum) + 1);
    badLine.erase(second, badLine.find(sumEnd, second) + sumEnd.size() - second);
    struct Case {
        std::string file;
        std::string message;
    } cases[] = {{dir.write("other.xml", "<Rechnung/>"), std::string(ER_MSG_UNGUELTIG)},
                 {dir.path() + "/fehlt.xml", std::string(ER_MSG_KEIN_FORMAT)},
                 {dir.write("line.xml", badLine), "SpecifiedTradeSettlementLineMonetarySummation"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Run r = run("'" + c.file + "' --pdf '" + out() + "'");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // a refused read: its message and the cause, nothing else
        if (!ReadERechXML(c.file)) {
            EXPECT_EQ(r.err, er_error + "\n" + er_detail + "\n");
        }
        EXPECT_FALSE(fs::exists(out()));
        EXPECT_TRUE(tmpIsEmpty());
    }
}

TEST_F(CliPrint, TemplateOptionReplacesTheLayoutAndAnUnreadableOneWritesNothing) {
    const std::string inv = dir.write("r.xml", ciiInvoice(1));
    std::string tmpl = readFile(std::string(TARVO_SOURCE_DIR) + "/report/TarvDruck.rtm");
    replaceOnce(tmpl, "E-Rechnung Druckansicht", "Probedruck");
    const std::string good = dir.write("gut.rtm", tmpl);
    Run r = run("'" + inv + "' --pdf '" + out() + "' --template '" + good + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(text(out(), 1).find("Probedruck"), std::string::npos);
    EXPECT_EQ(text(out(), 1).find("E-Rechnung Druckansicht"), std::string::npos);

    for (const std::string& bad : {dir.write("kaputt.rtm", "<kaputt"), dir.write("leer.rtm", ""),
                                   dir.path() + "/fehlt.rtm", dir.path()}) {
        SCOPED_TRACE(bad);
        fs::remove(out());
        r = run("--template '" + bad + "' '" + inv + "' --pdf '" + out() + "'");
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("Die Druckvorlage \"" + bad + "\" kann nicht gelesen werden"), std::string::npos)
            << r.err;
        EXPECT_FALSE(fs::exists(out()));
    }
}

TEST_F(CliPrint, UnwritablePdfIsAFailure) {
    const std::string inv = dir.write("r.xml", ciiInvoice(1));
    Run r = run("'" + inv + "' --pdf '" + dir.path() + "/fehlt/out.pdf'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Die PDF-Datei"), std::string::npos) << r.err;

    // a folder in the way of the output
    fs::create_directories(out("ordner.pdf"));
    r = run("'" + inv + "' --pdf '" + out("ordner.pdf") + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(fs::is_directory(out("ordner.pdf")));
    EXPECT_TRUE(tmpIsEmpty());
}

TEST_F(CliPrint, AllPrintsEveryTermInSectionsWithoutThePositionsPart) {
    const Run r = run(std::string("--all '") + TARVO_EXAMPLES + "/rechnung-cii.xml' --pdf '" + out() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string all = text(out());
    EXPECT_NE(all.find("E-Rechnung Alle Angaben"), std::string::npos);
    for (const char* section :
         {"Rechnung", "Verkäufer", "Käufer", "Zahlung", "Umsatzsteuer", "Summen", "Positionen"})
        EXPECT_NE(all.find(section), std::string::npos) << section;
    EXPECT_NE(all.find("Rechnungsnummer"), std::string::npos);
    EXPECT_NE(all.find("RE-2024-10387"), std::string::npos);
    EXPECT_EQ(all.find("Pos.Summe/Mw%"), std::string::npos); // no positions part
    EXPECT_TRUE(tmpIsEmpty());
    EXPECT_EQ(run("--all --all '" + std::string(TARVO_EXAMPLES) + "/rechnung-cii.xml' --pdf '" + out() + "'")
                  .status,
              2);
}

// Both printouts look for the template where the program does: a copy of
// the tool without a template beside it takes the one of the user's data
// folder (here a broken one, which the message names).
TEST_F(CliPrint, TemplateOfTheUsersDataFolderIsTaken) {
    const fs::path bin = fs::path(dir.path()) / "bin";
    fs::create_directories(bin);
    for (const char* tool : {"tarvolinmesko-cli", "tarvolinmesko-print"})
        fs::copy_file(fs::path(TARVO_CLI).parent_path() / tool, bin / tool);
    fs::create_directories(dir.path() + "/home/tarvolinmesko");
    const std::string user = dir.write("home/tarvolinmesko/TarvDruck.rtm", "<kaputt");
    const std::string inv = dir.write("r.xml", ciiInvoice(1));
    for (const char* all : {"", "--all "}) {
        SCOPED_TRACE(all);
        const testutil::ShellRun r = testutil::runShell("XDG_DATA_HOME='" + dir.path() + "/home' '" +
                                                        (bin / "tarvolinmesko-cli").string() + "' print " +
                                                        all + "'" + inv + "' --pdf '" + out() + "' 2>&1");
        EXPECT_NE(r.out.find("Die Druckvorlage \"" + user + "\" kann nicht gelesen werden"),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(r.status, 2);
        EXPECT_FALSE(fs::exists(out()));
    }
}

TEST_F(CliPrint, CheckReport) {
    // a currency code written as markup: BR-CL-04 names it as written
    const std::string inv =
        dir.write("bericht.xml", vtest::with(vtest::kUbl, "<cbc:DocumentCurrencyCode>EUR",
                                             "<cbc:DocumentCurrencyCode>&lt;b&gt;EUX&lt;/b&gt;"));
    ASSERT_EQ(run("--report " + inv + " --pdf " + out()).status, 0);
    EXPECT_EQ(pages(out()), 1);
    const std::string t = text(out());
    for (const std::string& want : std::vector<std::string>{
             "E-Rechnung Prüfbericht", "Datei", inv, "UBL-Rechnung", "Geprüfte Regeln", "EN 16931",
             "Ungültige E-Rechnung nach EN 16931", "Geprüft am", "Tarvolinmesko " TARVO_VERSION, "Regel",
             "BR-CL-04", "angegeben <b>EUX</b>", "Stelle: cbc:DocumentCurrencyCode"})
        EXPECT_NE(t.find(want), std::string::npos) << want << "\n" << t;
    EXPECT_TRUE(tmpIsEmpty());

    // a valid invoice: no findings
    const std::string good = dir.write("gut.xml", vtest::kCii);
    ASSERT_EQ(run("--report " + good + " --pdf " + out("gut.pdf")).status, 0);
    EXPECT_NE(text(out("gut.pdf")).find("Keine Befunde."), std::string::npos);
}

TEST_F(CliPrint, CheckReportRefusalsAndUsage) {
    const std::string inv = dir.write("r.xml", vtest::kUbl);
    for (const std::string& args : std::vector<std::string>{
             "--report " + inv + " --all --pdf " + out(), "--report " + inv + " --lenient --pdf " + out(),
             "--report " + inv + " --template " + inv + " --pdf " + out(),
             "--report --report " + inv + " --pdf " + out(), "--report " + inv}) {
        EXPECT_EQ(run(args).status, 2) << args;
        EXPECT_FALSE(fs::exists(out())) << args;
    }
    const std::string other = dir.write("anders.xml", "<a/>");
    const Run r = run("--report " + other + " --pdf " + out());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Ungültiges E-Rechnungs-Format"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(out()));
}

// Read leniently, a ZUGFeRD 1.0 invoice prints its note line as a text row
// (the text, no numbers), its logistics charge among the totals and its
// delivery address.
TEST_F(CliPrint, NoteLineChargeAndDeliveryAddressArePrinted) {
    std::string xml = readFile(std::string(TARVO_FIXTURES) + "/zugferd1/rechnung.xml");
    const std::string first = "<ram:IncludedSupplyChainTradeLineItem>";
    xml.insert(xml.find(first),
               first + "<ram:AssociatedDocumentLineDocument><ram:IncludedNote><ram:Content>Nur "
                       "ein Hinweis zwischen den Positionen</ram:Content></ram:IncludedNote>"
                       "</ram:AssociatedDocumentLineDocument><ram:SpecifiedSupplyChainTradeSettlement/>"
                       "</ram:IncludedSupplyChainTradeLineItem>");
    replaceOnce(
        xml, "<ram:ApplicableSupplyChainTradeDelivery>",
        "<ram:ApplicableSupplyChainTradeDelivery><ram:ShipToTradeParty><ram:Name>Filiale Nord</ram:Name>"
        "<ram:PostalTradeAddress><ram:PostcodeCode>01069</ram:PostcodeCode><ram:LineOne>Ring 2"
        "</ram:LineOne><ram:CityName>Dresden</ram:CityName><ram:CountryID>DE</ram:CountryID>"
        "</ram:PostalTradeAddress></ram:ShipToTradeParty>");
    const Run r = run("--lenient '" + dir.write("zf1.xml", xml) + "' --pdf '" + out() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string all = text(out());
    EXPECT_NE(all.find("Filiale Nord"), std::string::npos);
    EXPECT_NE(all.find("Ring 2"), std::string::npos);
    EXPECT_NE(all.find("DE 01069 Dresden"), std::string::npos);
    const auto charge = all.find("Kosten");
    ASSERT_NE(charge, std::string::npos);
    EXPECT_NE(all.find("5,50 €", charge), std::string::npos);
    // the text row's line holds its text alone; the first position follows
    const auto note = all.find("Nur ein Hinweis zwischen den Positionen");
    ASSERT_NE(note, std::string::npos);
    const std::string noteLine = all.substr(note, all.find('\n', note) - note);
    EXPECT_EQ(noteLine.find("%"), std::string::npos) << noteLine;
    EXPECT_EQ(noteLine.find("€"), std::string::npos) << noteLine;
    EXPECT_EQ(noteLine.find(",00"), std::string::npos) << noteLine;
    EXPECT_LT(note, all.find("MEHL-405"));
}
