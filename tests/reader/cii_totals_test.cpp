#include "fixtures/cii/ciifixture.h"
#include "reader/xmlva.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ciifx::invoice;

namespace {

constexpr std::string_view kPaymentTerms = "<ram:SpecifiedTradePaymentTerms>";
constexpr std::string_view kSecondTax = R"(<ram:ApplicableTradeTax>
        <ram:CalculatedAmount>11.90</ram:CalculatedAmount>)";
constexpr std::string_view kSecondTaxElement = R"(<ram:ApplicableTradeTax>
        <ram:CalculatedAmount>11.90</ram:CalculatedAmount>
        <ram:TypeCode>VAT</ram:TypeCode>
        <ram:BasisAmount>170.00</ram:BasisAmount>
        <ram:CategoryCode>S</ram:CategoryCode>
        <ram:RateApplicablePercent>7.00</ram:RateApplicablePercent>
      </ram:ApplicableTradeTax>)";

// A document-level allowance ("false") or charge ("true") element.
std::string ac(std::string_view indicator, std::string_view actual, std::string_view base) {
    std::string s = "<ram:SpecifiedTradeAllowanceCharge><ram:ChargeIndicator><udt:Indicator>";
    s += indicator;
    s += "</udt:Indicator></ram:ChargeIndicator>";
    if (!base.empty()) s += "<ram:BasisAmount>" + std::string(base) + "</ram:BasisAmount>";
    s += "<ram:ActualAmount>" + std::string(actual) + "</ram:ActualAmount>";
    s += "<ram:Reason>Test</ram:Reason></ram:SpecifiedTradeAllowanceCharge>";
    return s;
}

// The base invoice with `allowances` placed where document allowances and
// charges belong.
std::string withAllowances(const std::string& allowances) {
    const std::string to = allowances + std::string(kPaymentTerms);
    return invoice({{kPaymentTerms, to}});
}

using Row = std::vector<double>; // {percentage, amount}

std::vector<Row> filledRows(const double (*table)[5]) {
    std::vector<Row> rows;
    for (int r = 0; r <= nGRabMax1; ++r) {
        EXPECT_EQ(table[r][1], 0);
        EXPECT_EQ(table[r][3], 0);
        EXPECT_EQ(table[r][4], 0);
        if (table[r][IDX_PROZ] != 0 || table[r][IDX_BETRAG] != 0)
            rows.push_back({table[r][IDX_PROZ], table[r][IDX_BETRAG]});
    }
    return rows;
}

TEST(CiiTotals, SumsAreStoredAsConverted) {
    ASSERT_TRUE(testutil::readXml(invoice({{"<ram:GrandTotalAmount>300.90</ram:GrandTotalAmount>",
                                            "<ram:GrandTotalAmount>107.10</ram:GrandTotalAmount>"},
                                           {"<ram:LineTotalAmount>270.00</ram:LineTotalAmount>",
                                            "<ram:LineTotalAmount>0.125</ram:LineTotalAmount>"}})))
        << er_detail;
    EXPECT_DOUBLE_EQ(er_summe1, 0.125);
    EXPECT_DOUBLE_EQ(er_summe2, 270);
    EXPECT_DOUBLE_EQ(er_summe3, 107.1);

    ciifx::expectReadError(invoice({{"<ram:TaxBasisTotalAmount>270.00</ram:TaxBasisTotalAmount>", ""}}),
                           "ram:TaxBasisTotalAmount");
    ciifx::expectReadError(invoice({{"<ram:GrandTotalAmount>300.90</ram:GrandTotalAmount>",
                                     "<ram:GrandTotalAmount></ram:GrandTotalAmount>"}}),
                           "GrandTotalAmount");
}

TEST(CiiTotals, AtMostTwoTaxElementsOfTheFirstRun) {
    const std::string third = R"(<ram:ApplicableTradeTax>
        <ram:CalculatedAmount>0.00</ram:CalculatedAmount>
        <ram:BasisAmount>5.00</ram:BasisAmount>
        <ram:RateApplicablePercent>0</ram:RateApplicablePercent>
      </ram:ApplicableTradeTax>)";
    const struct {
        const char* name;
        std::string xml;
        double first[3];
        double second[3];
    } cases[] = {
        {"two", ciifx::base(), {19, 19, 100}, {7, 11.9, 170}},
        {"one", invoice({{kSecondTaxElement, ""}}), {19, 19, 100}, {0, 0, 0}},
        {"three",
         invoice({{kPaymentTerms, third + std::string(kPaymentTerms)}}),
         {19, 19, 100},
         {7, 11.9, 170}},
        {"comment between two",
         invoice({{kSecondTax, "<!-- 7 % -->" + std::string(kSecondTax)}}),
         {19, 19, 100},
         {7, 11.9, 170}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testutil::readXml(c.xml)) << er_detail;
        EXPECT_DOUBLE_EQ(er_mwproz1, c.first[0]);
        EXPECT_DOUBLE_EQ(er_mwbetr1, c.first[1]);
        EXPECT_DOUBLE_EQ(er_mwbas1, c.first[2]);
        EXPECT_DOUBLE_EQ(er_mwproz2, c.second[0]);
        EXPECT_DOUBLE_EQ(er_mwbetr2, c.second[1]);
        EXPECT_DOUBLE_EQ(er_mwbas2, c.second[2]);
    }
}

TEST(CiiTotals, TaxElementWithoutRateFailsTheRead) {
    ciifx::expectReadError(invoice({{"<ram:RateApplicablePercent>7.00</ram:RateApplicablePercent>", ""}}),
                           "ram:RateApplicablePercent");
}

TEST(CiiTotals, AllowancesAndChargesInDocumentOrder) {
    const struct {
        const char* name;
        std::string run;
        std::vector<Row> grab;
        std::vector<Row> kosten;
    } cases[] = {
        {"10 of 200", ac("false", "10.00", "200.00"), {{5, 10}}, {}},
        {"1 of 3, rounded", ac("false", "1.00", "3.00"), {{33.33, 1}}, {}},
        {"2 of 3 charge, rounded up", ac("true", "2", "3"), {}, {{66.67, 2}}},
        {"allowance, charge, allowance",
         ac("false", "10", "100") + ac("true", "5", "50") + ac("false", "3", "12"),
         {{10, 10}, {25, 3}},
         {{10, 5}}},
        {"indicator 1 and 0 as XML Schema reads them, TRUE is passed over",
         ac("1", "7", "70") + ac("TRUE", "7", "70") + ac("false", "4", "16") + ac(" 0 ", "1", "10"),
         {{25, 4}, {10, 1}},
         {{10, 7}}},
        {"comment is passed over",
         ac("false", "1", "10") + "<!-- weiter -->" + ac("false", "2", "10"),
         {{10, 1}, {20, 2}},
         {}},
        {"another element ends the run",
         ac("true", "1", "10") + "<ram:BillingSpecifiedPeriod/>" + ac("true", "2", "10"),
         {},
         {{10, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testutil::readXml(withAllowances(c.run))) << er_detail;
        EXPECT_EQ(filledRows(er_grab), c.grab);
        EXPECT_EQ(filledRows(er_kosten), c.kosten);
    }
}

TEST(CiiTotals, EleventhAllowanceIsSkipped) {
    std::string run;
    for (int i = 1; i <= 11; ++i) run += ac("false", std::to_string(i), "100");
    run += ac("true", "12", "100");
    ASSERT_TRUE(testutil::readXml(withAllowances(run))) << er_detail;
    const std::vector<Row> grab = filledRows(er_grab);
    ASSERT_EQ(grab.size(), 10u);
    EXPECT_EQ(grab.back(), (Row{10, 10}));
    EXPECT_EQ(filledRows(er_kosten), (std::vector<Row>{{12, 12}}));
}

// A logistics charge of the header settlement (EXTENDED, ZUGFeRD 1.0).
std::string logistics(std::string_view amount) {
    std::string s = "<ram:SpecifiedLogisticsServiceCharge><ram:Description>Versand</ram:Description>";
    if (!amount.empty()) s += "<ram:AppliedAmount>" + std::string(amount) + "</ram:AppliedAmount>";
    return s + "</ram:SpecifiedLogisticsServiceCharge>";
}

bool readLenient(const std::string& xml) {
    static testutil::TempDir dir;
    ReadOptions opt;
    opt.lenient = true;
    return ReadERechXML(dir.write("kosten.xml", xml), opt);
}

// Each logistics charge fills the next charge row after the allowances and
// charges, with percentage 0; the same in both readings.
TEST(CiiTotals, LogisticsChargesAreChargeRows) {
    std::string nineCharges;
    for (int i = 1; i <= 9; ++i) nineCharges += ac("true", std::to_string(i), "100");
    std::vector<Row> nineRows;
    for (int i = 1; i <= 9; ++i) nineRows.push_back({double(i), double(i)});
    const struct {
        const char* name;
        std::string run;
        std::vector<Row> kosten;
        std::vector<Row> grab = {};
    } cases[] = {
        {"alone", logistics("3.00"), {{0, 3}}},
        {"after an allowance and a charge",
         ac("false", "10", "100") + ac("true", "5", "50") + logistics("3"),
         {{10, 5}, {0, 3}},
         {{10, 10}}},
        {"two, in order", logistics("3.00") + logistics("1.50"), {{0, 3}, {0, 1.5}}},
        {"without an amount: passed over", logistics("") + logistics("2"), {{0, 2}}},
        {"between other elements of the settlement",
         logistics("4") + "<ram:BillingSpecifiedPeriod/>" + ac("true", "1", "10") + logistics("5"),
         {{10, 1}, {0, 4}, {0, 5}}},
        {"another namespace is not ours",
         "<x:SpecifiedLogisticsServiceCharge xmlns:x=\"urn:x\"><x:AppliedAmount>9</x:AppliedAmount>"
         "</x:SpecifiedLogisticsServiceCharge>",
         {}},
        {"ten rows at most", nineCharges + logistics("20") + logistics("30"),
         [&] {
             std::vector<Row> r = nineRows;
             r.push_back({0, 20});
             return r;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xml = withAllowances(c.run);
        ASSERT_TRUE(testutil::readXml(xml)) << er_detail;
        EXPECT_EQ(filledRows(er_kosten), c.kosten);
        EXPECT_EQ(filledRows(er_grab), c.grab);
        ASSERT_TRUE(readLenient(xml));
        EXPECT_TRUE(er_findings.empty());
        EXPECT_EQ(filledRows(er_kosten), c.kosten);
        EXPECT_EQ(filledRows(er_grab), c.grab);
    }

    // an amount that cannot be read fails the strict read; the lenient one
    // lists it and passes it over
    const std::string bad = withAllowances(logistics("3x") + logistics("2"));
    ciifx::expectReadError(bad, "ram:SpecifiedLogisticsServiceCharge / ram:AppliedAmount");
    ASSERT_TRUE(readLenient(bad));
    ASSERT_EQ(er_findings.size(), 1u);
    EXPECT_NE(er_findings[0].find("nicht lesbar: „3x“"), std::string::npos) << er_findings[0];
    EXPECT_EQ(filledRows(er_kosten), (std::vector<Row>{{0, 2}}));
}

TEST(CiiTotals, UnusableAllowanceFailsTheRead) {
    const struct {
        const char* name;
        std::string run;
        const char* detail;
    } cases[] = {
        {"base amount 0", ac("false", "10", "0.00"), "Basisbetrag ist 0"},
        {"charge with base amount 0", ac("true", "0", "0"), "Basisbetrag ist 0"},
        {"own percentage, no base amount",
         "<ram:SpecifiedTradeAllowanceCharge><ram:ChargeIndicator><udt:Indicator>false</udt:Indicator>"
         "</ram:ChargeIndicator><ram:CalculationPercent>10</ram:CalculationPercent>"
         "<ram:ActualAmount>10</ram:ActualAmount></ram:SpecifiedTradeAllowanceCharge>",
         "ram:BasisAmount"},
        {"no indicator",
         "<ram:SpecifiedTradeAllowanceCharge><ram:ActualAmount>10</ram:ActualAmount>"
         "</ram:SpecifiedTradeAllowanceCharge>",
         "ram:ChargeIndicator"},
        {"unreadable amount", ac("false", "1.000,00", "2000"), "ActualAmount"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ciifx::expectReadError(withAllowances(c.run), c.detail);
    }
}

} // namespace

namespace {

// The example invoice shipped with the program reads completely.
TEST(CiiTotals, ExampleInvoiceReads) {
    ASSERT_TRUE(ReadERechXML(TARVO_EXAMPLES "/rechnung-cii.xml")) << er_detail;
    EXPECT_DOUBLE_EQ(er_summe3, 703.18);
    EXPECT_EQ(er_mwproz1, 19);
    EXPECT_EQ(er_mwproz2, 7);
    EXPECT_EQ(filledRows(er_grab), (std::vector<Row>{{3, 14.04}}));
    EXPECT_EQ(filledRows(er_kosten), (std::vector<Row>{{2, 9.36}}));
    int lines = 0;
    bool discounted = false;
    do {
        ++lines;
        discounted = discounted || (er_vk == 5 && er_rab == 10);
    } while (NextItem(false));
    EXPECT_EQ(lines, 4);
    EXPECT_TRUE(discounted);
}

} // namespace
