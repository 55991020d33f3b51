// Comments and processing instructions between the items of a run (line
// items, allowances and charges, tax rows, notes) are passed over: the read
// gives the same fields and lines as without them, strictly and leniently,
// in UBL (invoice and credit note) and CII.
#include "../fixtures/cii/ciifixture.h"
#include "../fixtures/ubl/ublfixture.h"
#include "reader/readerfixture.h"
#include "reader/xmlva.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every header field and every line item as text.
std::vector<std::string> snapshot() {
    std::vector<std::string> s;
    for (const ERField& f : erHeaderFields()) {
        std::string v = std::string(f.name) + "=";
        if (f.text) v += *f.text;
        if (f.number) v += std::to_string(*f.number);
        if (f.table)
            for (int r = 0; r <= nGRabMax1; ++r)
                for (int c = 0; c <= nGRabMax2; ++c) v += std::to_string(f.table[r][c]) + ",";
        s.push_back(v);
    }
    for (bool first = true;; first = false) {
        if (!first && !NextItem(false)) break;
        s.push_back("line " + er_arnr + "|" + er_bez + "|" + er_text + "|" + std::to_string(er_menge) + "|" +
                    std::to_string(er_vk) + "|" + std::to_string(er_rab) + "|" + std::to_string(er_gsum));
    }
    return s;
}

bool read(const std::string& xml, bool lenient) {
    static testutil::TempDir dir;
    ReadOptions opt;
    opt.lenient = lenient;
    return ReadERechXML(dir.write("walk.xml", xml), opt);
}

void replaceAll(std::string& xml, const std::string& from, const std::string& to) {
    for (size_t p = 0; (p = xml.find(from, p)) != std::string::npos; p += to.size())
        xml.replace(p, from.size(), to);
}

std::string ublCreditNote() {
    std::string xml = ublfix::basis();
    replaceAll(xml, "ubl:Invoice xmlns:ubl=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\"",
               "CreditNote xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2\"");
    replaceAll(xml, "/ubl:Invoice>", "/CreditNote>");
    replaceAll(xml, "InvoiceTypeCode>380", "CreditNoteTypeCode>381");
    replaceAll(xml, "InvoiceTypeCode>", "CreditNoteTypeCode>");
    replaceAll(xml, "InvoiceLine>", "CreditNoteLine>");
    replaceAll(xml, "InvoicedQuantity", "CreditedQuantity");
    return xml;
}

// The CII base invoice with two document-level allowances after its tax rows.
std::string ciiWithAllowances() {
    const std::string ac = "<ram:SpecifiedTradeAllowanceCharge><ram:ChargeIndicator><udt:Indicator>false"
                           "</udt:Indicator></ram:ChargeIndicator><ram:BasisAmount>200.00</ram:BasisAmount>"
                           "<ram:ActualAmount>AMOUNT</ram:ActualAmount></ram:SpecifiedTradeAllowanceCharge>";
    std::string xml = ciifx::base();
    const std::string lastTax = "<ram:RateApplicablePercent>7.00</ram:RateApplicablePercent>\n"
                                "      </ram:ApplicableTradeTax>";
    const size_t p = xml.find(lastTax);
    std::string two = ac;
    replaceAll(two, "AMOUNT", "10.00");
    std::string second = ac;
    replaceAll(second, "AMOUNT", "5.00");
    xml.insert(p + lastTax.size(), two + second);
    return xml;
}

// Position of the n-th (0-based) occurrence of `tag`, or npos.
size_t nth(const std::string& xml, const std::string& tag, int n) {
    size_t p = xml.find(tag);
    while (p != std::string::npos && n-- > 0) p = xml.find(tag, p + 1);
    return p;
}

struct WalkRun {
    const char* name;
    std::string (*xml)();
    bool strictReadable; // the strict reading accepts the document
    const char* open;    // start tag of an item of the run
    const char* close;   // its end tag
    int first;           // occurrence of the run's first item among all `open` tags
};

enum class Where { BeforeFirst, Between, AfterLast };

struct Markup {
    const char* name;
    const char* text;
};

std::string withMarkup(const WalkRun& run, Where where, const std::string& markup) {
    std::string xml = run.xml();
    size_t p = std::string::npos;
    if (where == Where::BeforeFirst) p = nth(xml, run.open, run.first);
    if (where == Where::Between) p = nth(xml, run.open, run.first + 1);
    if (where == Where::AfterLast) {
        p = nth(xml, run.close, run.first + 1);
        if (p != std::string::npos) p += std::string(run.close).size();
    }
    EXPECT_NE(p, std::string::npos) << run.name;
    if (p != std::string::npos) xml.insert(p, markup);
    return xml;
}

std::string ublInvoice() {
    return ublfix::basis();
}
std::string ciiInvoice() {
    return ciifx::base();
}

const WalkRun kRuns[] = {
    {"UBL lines", ublInvoice, true, "<cac:InvoiceLine>", "</cac:InvoiceLine>", 0},
    {"UBL credit-note lines", ublCreditNote, false, "<cac:CreditNoteLine>", "</cac:CreditNoteLine>", 0},
    {"UBL allowances", ublInvoice, true, "<cac:AllowanceCharge>", "</cac:AllowanceCharge>", 0},
    {"UBL tax subtotals", ublInvoice, true, "<cac:TaxSubtotal>", "</cac:TaxSubtotal>", 0},
    {"UBL notes", ublInvoice, true, "<cbc:Note>", "</cbc:Note>", 0},
    {"CII lines", ciiInvoice, true, "<ram:IncludedSupplyChainTradeLineItem>",
     "</ram:IncludedSupplyChainTradeLineItem>", 0},
    {"CII allowances", ciiWithAllowances, true, "<ram:SpecifiedTradeAllowanceCharge>",
     "</ram:SpecifiedTradeAllowanceCharge>", 0},
    {"CII tax rows", ciiInvoice, true, "<ram:ApplicableTradeTax>", "</ram:ApplicableTradeTax>", 2},
    {"CII notes", ciiInvoice, true, "<ram:Content>", "</ram:Content>", 0},
};

const Markup kMarkup[] = {
    {"comment", "<!-- Position 2 -->"},
    {"processing instruction", "<?generator note?>"},
    {"both", "\n<!-- a -->\n<?x y?>\n<!-- b -->\n"},
};

TEST(SiblingWalk, CommentsAndInstructionsBetweenItemsArePassedOver) {
    for (const WalkRun& run : kRuns) {
        for (const bool lenient : {false, true}) {
            if (!lenient && !run.strictReadable) continue;
            ASSERT_TRUE(read(run.xml(), lenient)) << run.name << ": " << er_detail;
            const std::vector<std::string> expected = snapshot();
            for (const Markup& m : kMarkup) {
                for (const Where where : {Where::BeforeFirst, Where::Between, Where::AfterLast}) {
                    SCOPED_TRACE(std::string(run.name) + ", " + m.name +
                                 (lenient ? ", lenient" : ", strict") + ", place " +
                                 std::to_string(int(where)));
                    ASSERT_TRUE(read(withMarkup(run, where, m.text), lenient)) << er_detail;
                    EXPECT_TRUE(er_findings.empty()) << er_findings.front();
                    EXPECT_EQ(snapshot(), expected);
                }
            }
        }
    }
}

// The runs of the fixtures hold two items each, so that an item lost after
// a comment shows in the comparison above.
TEST(SiblingWalk, FixturesHoldTwoItemsPerRun) {
    ASSERT_TRUE(read(ublCreditNote(), true)) << er_detail;
    int lines = 1;
    while (NextItem(false)) ++lines;
    EXPECT_EQ(lines, 2);

    ASSERT_TRUE(read(ciiWithAllowances(), false)) << er_detail;
    EXPECT_EQ(er_grab[0][IDX_BETRAG], 10);
    EXPECT_EQ(er_grab[1][IDX_BETRAG], 5);
    EXPECT_EQ(er_mwproz2, 7);
    EXPECT_EQ(er_beltext, "Erste Zeile\r\nZweite Zeile");

    ASSERT_TRUE(read(ublfix::basis(), false)) << er_detail;
    EXPECT_EQ(er_beltext, "Erste Zeile\r\nZweite Zeile");
    EXPECT_NE(er_mwproz2, 0);
    EXPECT_NE(er_grab[0][IDX_BETRAG] + er_kosten[0][IDX_BETRAG], 0);
}

// An element of another name still ends a run, and a comment inside an
// element's text still makes that text unreadable.
TEST(SiblingWalk, OtherElementsStillEndARun) {
    const std::string xml = ciifx::invoice(
        {{"<ram:Content>Zweite Zeile</ram:Content>", "<ram:SubjectCode>AAI</ram:SubjectCode>"
                                                     "<ram:Content>Zweite Zeile</ram:Content>"}});
    ASSERT_TRUE(read(xml, false)) << er_detail;
    EXPECT_EQ(er_beltext, "Erste Zeile");

    const std::string mixed = ciifx::invoice(
        {{"<ram:Content>Zweite Zeile</ram:Content>", "<ram:Content>Zweite<!-- x --> Zeile</ram:Content>"}});
    EXPECT_FALSE(read(mixed, false));
}

} // namespace
