#include "fixtures/cii/ciifixture.h"
#include "reader/mapping.h"
#include "reader/xmlva.h"

#include <gtest/gtest.h>

#include <string>

using ciifx::invoice;

namespace {

constexpr std::string_view kGrossAllowance = R"(<ram:ChargeIndicator>
              <udt:Indicator>false</udt:Indicator>
            </ram:ChargeIndicator>
            <ram:ActualAmount>15.00</ram:ActualAmount>)";
constexpr std::string_view kGrossPrice = R"(<ram:GrossPriceProductTradePrice>
          <ram:ChargeAmount>100.00</ram:ChargeAmount>)";
constexpr std::string_view kSecondLineStart = R"(<ram:IncludedSupplyChainTradeLineItem>
      <ram:AssociatedDocumentLineDocument>
        <ram:LineID>2</ram:LineID>)";

struct Line {
    std::string arnr, bez;
    double menge, vk, rab, mwproz, gsum;
};

void expectLine(const Line& l) {
    EXPECT_EQ(er_arnr, l.arnr);
    EXPECT_EQ(er_bez, l.bez);
    EXPECT_EQ(er_text, "");
    EXPECT_DOUBLE_EQ(er_menge, l.menge);
    EXPECT_DOUBLE_EQ(er_vk, l.vk);
    EXPECT_EQ(er_pp, 0);
    EXPECT_DOUBLE_EQ(er_rab, l.rab);
    EXPECT_DOUBLE_EQ(er_mwproz, l.mwproz);
    EXPECT_DOUBLE_EQ(er_gsum, l.gsum);
}

void expectLineFieldsReset() {
    expectLine({"", "", 0, 0, 0, 0, 0});
}

TEST(CiiLines, RunOfLineItemsWithNetAndGrossPrice) {
    ASSERT_TRUE(testutil::readXml(ciifx::base())) << er_detail;
    // Without a gross price the net price; with an allowance on the gross
    // price the gross price and the allowance as a percentage of it.
    expectLine({"A-100", "Schrauben", 40, 2.5, 0, 19, 100});
    ASSERT_TRUE(NextItem(false));
    expectLine({"B-200", "Fachbuch", 2, 100, 15, 7, 170});
    EXPECT_FALSE(NextItem(false));
    expectLineFieldsReset();
    // Starting again gives the first line item.
    ASSERT_TRUE(NextItem(true));
    EXPECT_EQ(er_arnr, "A-100");
}

TEST(CiiLines, GrossPriceVariants) {
    const struct {
        const char* name;
        std::initializer_list<ciifx::Edit> edits;
        double vk, rab;
    } cases[] = {
        {"allowance percentage is not rounded",
         {{"<ram:ActualAmount>15.00</ram:ActualAmount>", "<ram:ActualAmount>1</ram:ActualAmount>"},
          {"<ram:ChargeAmount>100.00</ram:ChargeAmount>", "<ram:ChargeAmount>3</ram:ChargeAmount>"}},
         3,
         100.0 / 3},
        {"charge on the gross price",
         {{"<udt:Indicator>false</udt:Indicator>", "<udt:Indicator>true</udt:Indicator>"}},
         100,
         0},
        {"indicator FALSE",
         {{"<udt:Indicator>false</udt:Indicator>", "<udt:Indicator>FALSE</udt:Indicator>"}},
         100,
         0},
        {"charge on a gross price of 0",
         {{"<udt:Indicator>false</udt:Indicator>", "<udt:Indicator>true</udt:Indicator>"},
          {"<ram:ChargeAmount>100.00</ram:ChargeAmount>", "<ram:ChargeAmount>0</ram:ChargeAmount>"}},
         0,
         0},
        {"gross price without allowance", {{kGrossAllowance, ""}}, 85, 0},
        {"allowance without indicator",
         {{R"(<ram:ChargeIndicator>
              <udt:Indicator>false</udt:Indicator>
            </ram:ChargeIndicator>)",
           ""}},
         85,
         0},
        {"no gross price",
         {{R"(<ram:GrossPriceProductTradePrice>
          <ram:ChargeAmount>100.00</ram:ChargeAmount>
          <ram:AppliedTradeAllowanceCharge>)",
           "<ram:Other><ram:AppliedTradeAllowanceCharge>"},
          {"</ram:GrossPriceProductTradePrice>", "</ram:Other>"}},
         85,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testutil::readXml(invoice(c.edits))) << er_detail;
        ASSERT_TRUE(NextItem(false));
        EXPECT_DOUBLE_EQ(er_vk, c.vk);
        EXPECT_DOUBLE_EQ(er_rab, c.rab);
    }
}

TEST(CiiLines, GrossPriceZeroWithAllowanceFailsTheCall) {
    const std::string xml = invoice(
        {{"<ram:ChargeAmount>100.00</ram:ChargeAmount>", "<ram:ChargeAmount>0.00</ram:ChargeAmount>"}});
    ASSERT_TRUE(testutil::readXml(xml)) << er_detail;
    EXPECT_THROW(NextItem(false), ReadFailure);
    EXPECT_EQ(er_iline.localName(), "IncludedSupplyChainTradeLineItem");
    EXPECT_EQ(er_arnr, "B-200"); // filled before the failure

    // The same line first: the read itself fails.
    ciifx::expectReadError(invoice({{R"(<ram:SpecifiedLineTradeAgreement>
        <ram:NetPriceProductTradePrice>
          <ram:ChargeAmount>2.50</ram:ChargeAmount>)",
                                     R"(<ram:SpecifiedLineTradeAgreement>
        <ram:GrossPriceProductTradePrice><ram:ChargeAmount>0</ram:ChargeAmount>
          <ram:AppliedTradeAllowanceCharge><ram:ChargeIndicator><udt:Indicator>false</udt:Indicator>
          </ram:ChargeIndicator><ram:ActualAmount>1</ram:ActualAmount></ram:AppliedTradeAllowanceCharge>
        </ram:GrossPriceProductTradePrice>
        <ram:NetPriceProductTradePrice>
          <ram:ChargeAmount>2.50</ram:ChargeAmount>)"}}),
                           "Bruttopreis ist 0");
}

TEST(CiiLines, CommentBetweenLineItemsIsPassedOver) {
    ASSERT_TRUE(testutil::readXml(
        invoice({{kSecondLineStart, "<!-- Position 2 -->" + std::string(kSecondLineStart)}})))
        << er_detail;
    EXPECT_EQ(er_arnr, "A-100");
    ASSERT_TRUE(NextItem(false));
    EXPECT_EQ(er_arnr, "B-200");
    EXPECT_FALSE(NextItem(false));
    expectLineFieldsReset();
}

TEST(CiiLines, InvoiceWithoutLineItemsReads) {
    std::string xml = ciifx::base();
    const size_t from = xml.find("<ram:IncludedSupplyChainTradeLineItem>");
    const size_t to = xml.find("<ram:ApplicableHeaderTradeAgreement>");
    xml.erase(from, to - from);
    ASSERT_TRUE(testutil::readXml(xml)) << er_detail;
    expectLineFieldsReset();
    EXPECT_FALSE(er_iline);
}

TEST(CiiLines, OptionalAndMandatoryLineElements) {
    // Product identifier, name, quantity, line tax and line total are optional.
    ASSERT_TRUE(testutil::readXml(invoice({
        {"<ram:SellerAssignedID>A-100</ram:SellerAssignedID>", ""},
        {"<ram:Name>Schrauben</ram:Name>", ""},
        {R"(<ram:BilledQuantity unitCode="H87">40</ram:BilledQuantity>)", ""},
        {R"(<ram:ApplicableTradeTax>
          <ram:TypeCode>VAT</ram:TypeCode>
          <ram:CategoryCode>S</ram:CategoryCode>
          <ram:RateApplicablePercent>19</ram:RateApplicablePercent>
        </ram:ApplicableTradeTax>)",
         ""},
        {"<ram:LineTotalAmount>100.00</ram:LineTotalAmount>", ""},
    }))) << er_detail;
    expectLine({"", "", 0, 2.5, 0, 0, 0});

    ciifx::expectReadErrors({
        {"net price", {{"<ram:ChargeAmount>2.50</ram:ChargeAmount>", ""}}, "ram:ChargeAmount"},
        {"line rate",
         {{"<ram:RateApplicablePercent>19</ram:RateApplicablePercent>", ""}},
         "ram:RateApplicablePercent"},
        {"line trade agreement",
         {{R"(<ram:SpecifiedLineTradeAgreement>
        <ram:NetPriceProductTradePrice>
          <ram:ChargeAmount>2.50</ram:ChargeAmount>
        </ram:NetPriceProductTradePrice>
      </ram:SpecifiedLineTradeAgreement>)",
           ""}},
         "ram:SpecifiedLineTradeAgreement"},
        {"line summation",
         {{R"(<ram:SpecifiedTradeSettlementLineMonetarySummation>
          <ram:LineTotalAmount>100.00</ram:LineTotalAmount>
        </ram:SpecifiedTradeSettlementLineMonetarySummation>)",
           ""}},
         "ram:SpecifiedTradeSettlementLineMonetarySummation"},
    });
}

TEST(CiiLines, NothingAfterAFailedRead) {
    ciifx::expectReadError(invoice({{"<ram:InvoiceCurrencyCode>EUR</ram:InvoiceCurrencyCode>", ""}}),
                           "InvoiceCurrencyCode");
    EXPECT_FALSE(NextItem(true));
    expectLineFieldsReset();
}

} // namespace
