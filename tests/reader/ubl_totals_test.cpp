// UBL totals, document-level allowances and charges, tax breakdown.
#include "fixtures/ubl/ublfixture.h"
#include "readerfixture.h"

#include <gtest/gtest.h>

using ublfix::basis;
using ublfix::cut;
using ublfix::edit;

namespace {

// The invoice with its allowance and charge run replaced by `run`.
std::string withRun(const std::string& run) {
    std::string xml = cut(basis(), "<cac:AllowanceCharge>", "</cac:AllowanceCharge>");
    xml = cut(xml, "<cac:AllowanceCharge>", "</cac:AllowanceCharge>");
    return edit(xml, "<cac:TaxTotal>", run + "<cac:TaxTotal>");
}

std::string ac(const std::string& indicator, const std::string& factor, const std::string& amount,
               const std::string& name = "cac:AllowanceCharge") {
    std::string s = "<" + name + "><cbc:ChargeIndicator>" + indicator + "</cbc:ChargeIndicator>";
    if (!factor.empty()) s += "<cbc:MultiplierFactorNumeric>" + factor + "</cbc:MultiplierFactorNumeric>";
    s += "<cbc:Amount currencyID=\"EUR\">" + amount + "</cbc:Amount><cbc:BaseAmount>100</cbc:BaseAmount></" +
         name + ">";
    return s;
}

void expectRow(const double (*table)[5], int row, double proz, double betrag) {
    EXPECT_EQ(table[row][IDX_PROZ], proz) << "row " << row;
    EXPECT_EQ(table[row][IDX_BETRAG], betrag) << "row " << row;
    EXPECT_EQ(table[row][1], 0);
    EXPECT_EQ(table[row][3], 0);
    EXPECT_EQ(table[row][4], 0);
}

void expectRowsEmptyFrom(const double (*table)[5], int from) {
    for (int r = from; r <= nGRabMax1; ++r)
        for (int c = 0; c <= nGRabMax2; ++c) EXPECT_EQ(table[r][c], 0) << "row " << r << " col " << c;
}

TEST(UblTotals, CompleteInvoice) {
    ASSERT_TRUE(testutil::readXml(basis())) << er_detail;
    EXPECT_EQ(er_summe1, 277.14);
    EXPECT_EQ(er_summe2, 257.14);
    EXPECT_EQ(er_summe3, 302.74);
    EXPECT_EQ(er_mwproz1, 19);
    EXPECT_EQ(er_mwbetr1, 43.7);
    EXPECT_EQ(er_mwbas1, 230);
    EXPECT_EQ(er_mwproz2, 7);
    EXPECT_EQ(er_mwbetr2, 1.9);
    EXPECT_EQ(er_mwbas2, 27.14);
    expectRow(er_grab, 0, 10, 25);
    expectRowsEmptyFrom(er_grab, 1);
    expectRow(er_kosten, 0, 2, 5);
    expectRowsEmptyFrom(er_kosten, 1);
}

TEST(UblTotals, AllowancesAndChargesInterleaved) {
    ASSERT_TRUE(testutil::readXml(
        withRun(ac("false", "10", "25.00") + ac("true", "5", "12.50") + ac("false", "2.5", "3"))))
        << er_detail;
    expectRow(er_grab, 0, 10, 25);
    expectRow(er_grab, 1, 2.5, 3);
    expectRowsEmptyFrom(er_grab, 2);
    expectRow(er_kosten, 0, 5, 12.5);
    expectRowsEmptyFrom(er_kosten, 1);
}

// The indicator is read as XML Schema reads a boolean ("1", "0", blanks
// around); other texts write no row and the run goes on.
TEST(UblTotals, IndicatorsAsXmlSchemaReadsThem) {
    ASSERT_TRUE(testutil::readXml(withRun(ac("TRUE", "", "7") + ac("1", "4", "8") + ac(" 0 ", "2", "3") +
                                          ac("ja", "", "5") + ac("true", "3", "9"))))
        << er_detail;
    expectRow(er_grab, 0, 2, 3);
    expectRowsEmptyFrom(er_grab, 1);
    expectRow(er_kosten, 0, 4, 8);
    expectRow(er_kosten, 1, 3, 9);
    expectRowsEmptyFrom(er_kosten, 2);
}

TEST(UblTotals, RunFollowsSiblingsWithAChargeIndicatorWhateverTheirName) {
    const std::string noIndicator = "<cac:AllowanceCharge><cbc:Amount>1</cbc:Amount></cac:AllowanceCharge>";
    struct Case {
        const char* what;
        std::string run;
        int allowances;
    } cases[] = {
        {"sibling of another name with an indicator is read",
         ac("false", "1", "1") + ac("false", "2", "2", "cbc:Other"), 2},
        {"sibling without indicator ends the run",
         ac("false", "1", "1") + noIndicator + ac("false", "2", "2"), 1},
        {"comment is passed over", ac("false", "1", "1") + "<!-- x -->" + ac("false", "2", "2"), 2},
        {"first element without indicator: no run", noIndicator + ac("false", "2", "2"), 0},
        {"allowance outside the run",
         ac("false", "1", "1") + "<cbc:Note>n</cbc:Note>" + ac("false", "2", "2"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(testutil::readXml(withRun(c.run))) << er_detail;
        for (int r = 0; r < c.allowances; ++r) expectRow(er_grab, r, r + 1, r + 1);
        expectRowsEmptyFrom(er_grab, c.allowances);
    }
}

TEST(UblTotals, AllowancesInsideLineItemsAreNotRead) {
    const std::string line = "<cac:InvoiceLine>\n    <cbc:ID>2</cbc:ID>";
    std::string xml = withRun("");
    xml = edit(xml, line, "<cac:InvoiceLine><cbc:ID>2</cbc:ID>" + ac("false", "50", "99"));
    ASSERT_TRUE(testutil::readXml(xml)) << er_detail;
    expectRowsEmptyFrom(er_grab, 0);
    expectRowsEmptyFrom(er_kosten, 0);
}

TEST(UblTotals, MissingMultiplierOrAmountFailsTheRead) {
    std::string file;
    EXPECT_FALSE(testutil::readXml(withRun(ac("true", "1", "1") + ac("false", "", "25")), &file));
    EXPECT_EQ(er_error, "Fehler beim Lesen von " + file);
    EXPECT_EQ(er_detail, "Pflichtelement fehlt: cac:AllowanceCharge / cbc:MultiplierFactorNumeric");
    EXPECT_EQ(er_summe1, 277.14);
    expectRow(er_kosten, 0, 1, 1);
    expectRowsEmptyFrom(er_grab, 0);
    EXPECT_EQ(er_summe2, 0);

    EXPECT_FALSE(
        testutil::readXml(withRun("<cac:AllowanceCharge><cbc:ChargeIndicator>true</cbc:ChargeIndicator>"
                                  "<cbc:MultiplierFactorNumeric>1</cbc:MultiplierFactorNumeric>"
                                  "</cac:AllowanceCharge>")));
    EXPECT_EQ(er_detail, "Pflichtelement fehlt: cac:AllowanceCharge / cbc:Amount");
    EXPECT_EQ(er_kosten[0][IDX_PROZ], 1);
    EXPECT_EQ(er_kosten[0][IDX_BETRAG], 0);
}

// Ten rows per table: the eleventh and later allowance are skipped (also
// without multiplier), nothing is written beyond row 9, and charges after
// them still land in their own table.
TEST(UblTotals, EleventhAllowanceIsSkipped) {
    std::string run;
    for (int i = 1; i <= 12; ++i) run += ac("false", std::to_string(i), std::to_string(i * 10));
    run += ac("false", "", "99") + ac("true", "4", "40");
    ASSERT_TRUE(testutil::readXml(withRun(run))) << er_detail;
    for (int r = 0; r <= nGRabMax1; ++r) expectRow(er_grab, r, r + 1, (r + 1) * 10);
    expectRow(er_kosten, 0, 4, 40);
    expectRowsEmptyFrom(er_kosten, 1);
    EXPECT_EQ(er_summe2, 257.14);
}

TEST(UblTotals, OneTaxSubtotalLeavesTheSecondRateEmpty) {
    ASSERT_TRUE(
        testutil::readXml(cut(basis(), "<cac:TaxSubtotal>\n      <cbc:TaxableAmount currencyID=\"EUR\">27.14",
                              "</cac:TaxSubtotal>")))
        << er_detail;
    EXPECT_EQ(er_mwproz1, 19);
    EXPECT_EQ(er_mwbetr1, 43.7);
    EXPECT_EQ(er_mwbas1, 230);
    EXPECT_EQ(er_mwproz2, 0);
    EXPECT_EQ(er_mwbetr2, 0);
    EXPECT_EQ(er_mwbas2, 0);
    EXPECT_EQ(er_summe3, 302.74);
}

TEST(UblTotals, ThirdTaxSubtotalIsIgnored) {
    const std::string third =
        "<cac:TaxSubtotal><cbc:TaxableAmount>1</cbc:TaxableAmount><cbc:TaxAmount>0</cbc:TaxAmount>"
        "<cac:TaxCategory><cbc:Percent>0</cbc:Percent></cac:TaxCategory></cac:TaxSubtotal>";
    ASSERT_TRUE(testutil::readXml(edit(basis(), "</cac:TaxSubtotal>\n  </cac:TaxTotal>",
                                       "</cac:TaxSubtotal>" + third + "</cac:TaxTotal>")))
        << er_detail;
    EXPECT_EQ(er_mwproz1, 19);
    EXPECT_EQ(er_mwproz2, 7);
    EXPECT_EQ(er_mwbetr2, 1.9);
    EXPECT_EQ(er_mwbas2, 27.14);
}

TEST(UblTotals, SecondRateIsTheNextSiblingWhateverItIs) {
    // a comment after the first subtotal is passed over
    ASSERT_TRUE(testutil::readXml(edit(basis(), "</cac:TaxSubtotal>\n    <cac:TaxSubtotal>",
                                       "</cac:TaxSubtotal><!-- 7 % --><cac:TaxSubtotal>")))
        << er_detail;
    EXPECT_EQ(er_mwproz2, 7);
    // an element of another name stands in for the second and fails
    EXPECT_FALSE(testutil::readXml(edit(basis(), "</cac:TaxSubtotal>\n    <cac:TaxSubtotal>",
                                        "</cac:TaxSubtotal><cbc:Note>7 %</cbc:Note><cac:TaxSubtotal>")));
    EXPECT_EQ(er_detail, "Pflichtelement fehlt: cac:TaxTotal / cbc:Note / cac:TaxCategory");
    EXPECT_EQ(er_mwbas1, 230);
    EXPECT_EQ(er_summe3, 0);
}

TEST(UblTotals, TaxSubtotalIsOptional) {
    std::string xml = cut(basis(), "<cac:TaxSubtotal>", "</cac:TaxSubtotal>");
    xml = cut(xml, "<cac:TaxSubtotal>", "</cac:TaxSubtotal>");
    ASSERT_TRUE(testutil::readXml(xml)) << er_detail;
    EXPECT_EQ(er_mwproz1, 0);
    EXPECT_EQ(er_mwbetr1, 0);
    EXPECT_EQ(er_summe3, 302.74);
}

TEST(UblTotals, MissingTaxTotalFailsAfterTheEarlierFields) {
    std::string file;
    EXPECT_FALSE(testutil::readXml(cut(basis(), "<cac:TaxTotal>", "</cac:TaxTotal>"), &file));
    EXPECT_EQ(er_error, "Fehler beim Lesen von " + file);
    EXPECT_EQ(er_detail, "Pflichtelement fehlt: cac:TaxTotal");
    EXPECT_EQ(er_summe1, 277.14);
    expectRow(er_grab, 0, 10, 25);
    expectRow(er_kosten, 0, 2, 5);
    EXPECT_EQ(er_summe2, 257.14);
    EXPECT_EQ(er_mwproz1, 0);
    EXPECT_EQ(er_summe3, 0);
}

TEST(UblTotals, MissingOrBadTotalsFail) {
    struct Case {
        std::string from, to, detail;
    } cases[] = {
        {"<cbc:LineExtensionAmount currencyID=\"EUR\">277.14</cbc:LineExtensionAmount>", "",
         "Pflichtelement fehlt: cac:LegalMonetaryTotal / cbc:LineExtensionAmount"},
        {"<cbc:TaxInclusiveAmount currencyID=\"EUR\">302.74</cbc:TaxInclusiveAmount>", "",
         "Pflichtelement fehlt: cac:LegalMonetaryTotal / cbc:TaxInclusiveAmount"},
        {"<cbc:Percent>7</cbc:Percent>\n      </cac:TaxCategory>\n    </cac:TaxSubtotal>",
         "</cac:TaxCategory></cac:TaxSubtotal>",
         "Pflichtelement fehlt: cac:TaxTotal / cac:TaxSubtotal / cac:TaxCategory / cbc:Percent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        EXPECT_FALSE(testutil::readXml(edit(basis(), c.from, c.to)));
        EXPECT_EQ(er_detail, c.detail);
    }
    // an empty amount and one with a thousands separator are failed conversions
    EXPECT_FALSE(testutil::readXml(edit(basis(), "<cbc:Amount currencyID=\"EUR\">25.00</cbc:Amount>",
                                        "<cbc:Amount currencyID=\"EUR\"></cbc:Amount>")));
    EXPECT_EQ(er_grab[0][IDX_PROZ], 10);
    EXPECT_EQ(er_grab[0][IDX_BETRAG], 0);
    EXPECT_FALSE(testutil::readXml(
        edit(basis(), ">302.74</cbc:TaxInclusiveAmount>", ">1.302,74</cbc:TaxInclusiveAmount>")));
    EXPECT_EQ(er_summe2, 257.14);
}

} // namespace
