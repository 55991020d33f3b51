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

void expectLine(const Line& l, bool noText = true) {
    EXPECT_EQ(er_arnr, l.arnr);
    EXPECT_EQ(er_bez, l.bez);
    if (noText) {
        EXPECT_EQ(er_text, "");
    }
    EXPECT_DOUBLE_EQ(er_menge, l.menge);
    EXPECT_DOUBLE_EQ(er_vk, l.vk);
    EXPECT_EQ(er_pp, 0);
    EXPECT_DOUBLE_EQ(er_rab, l.rab);
    EXPECT_DOUBLE_EQ(er_mwproz, l.mwproz);
    EXPECT_DOUBLE_EQ(er_gsum, l.gsum);
}

void expectLineFieldsReset(bool noText = true) {
    expectLine({"", "", 0, 0, 0, 0, 0}, noText);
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

bool readLenient(const std::string& xml) {
    static testutil::TempDir dir;
    ReadOptions opt;
    opt.lenient = true;
    return ReadERechXML(dir.write("notiz.xml", xml), opt);
}

// A line item of its own before the first one.
std::string withLine(const std::string& line) {
    return invoice({{"<ram:IncludedSupplyChainTradeLineItem>\n      <ram:AssociatedDocumentLineDocument>\n"
                     "        <ram:LineID>1</ram:LineID>",
                     "<ram:IncludedSupplyChainTradeLineItem>" + line +
                         "</ram:IncludedSupplyChainTradeLineItem><ram:IncludedSupplyChainTradeLineItem>\n"
                         "      <ram:AssociatedDocumentLineDocument>\n        <ram:LineID>1</ram:LineID>"}});
}

std::string noteDocument(const std::string& notes) {
    return "<ram:AssociatedDocumentLineDocument><ram:LineID>0</ram:LineID>" + notes +
           "</ram:AssociatedDocumentLineDocument>";
}

// Read leniently, a line item with no product and no amounts but with a note
// is a text row: its text, no numbers, no findings. The strict reading
// refuses it as before (it has no product).
TEST(CiiLines, NoteLineIsATextRow) {
    const std::string note =
        "<ram:IncludedNote><ram:Content>Lieferung bis 23.12.</ram:Content></ram:IncludedNote>";
    const struct {
        const char* name;
        std::string line;
        const char* text; // nullptr: a position as before
    } cases[] = {
        {"note, empty settlement", noteDocument(note) + "<ram:SpecifiedLineTradeSettlement/>",
         "Lieferung bis 23.12."},
        {"note alone", noteDocument(note), "Lieferung bis 23.12."},
        {"two notes, two contents each, joined by CR LF",
         noteDocument("<ram:IncludedNote><ram:Content>A</ram:Content><ram:SubjectCode>AAI</ram:SubjectCode>"
                      "<ram:Content>B</ram:Content></ram:IncludedNote>"
                      "<ram:IncludedNote><ram:Content>C</ram:Content></ram:IncludedNote>"),
         "A\r\nB\r\nC"},
        {"with a product: a position",
         noteDocument(note) + "<ram:SpecifiedTradeProduct><ram:Name>X</ram:Name>"
                              "</ram:SpecifiedTradeProduct>",
         nullptr},
        {"with a quantity: a position",
         noteDocument(note) + "<ram:SpecifiedLineTradeDelivery><ram:BilledQuantity>1</ram:BilledQuantity>"
                              "</ram:SpecifiedLineTradeDelivery>",
         nullptr},
        {"with a line total: a position",
         noteDocument(note) +
             "<ram:SpecifiedLineTradeSettlement><ram:SpecifiedTradeSettlementLineMonetarySummation>"
             "<ram:LineTotalAmount>0</ram:LineTotalAmount>"
             "</ram:SpecifiedTradeSettlementLineMonetarySummation></ram:SpecifiedLineTradeSettlement>",
         nullptr},
        {"note without content: a position",
         noteDocument("<ram:IncludedNote><ram:SubjectCode>AAI</ram:SubjectCode></ram:IncludedNote>"),
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xml = withLine(c.line);
        EXPECT_FALSE(testutil::readXml(xml));
        EXPECT_NE(er_detail.find("Pflichtelement fehlt: "), std::string::npos) << er_detail;
        ASSERT_TRUE(readLenient(xml));
        EXPECT_EQ(er_textzeile, c.text != nullptr);
        if (c.text) {
            EXPECT_EQ(er_text, c.text);
            EXPECT_TRUE(er_findings.empty()) << er_findings.front();
            expectLineFieldsReset(false);
        } else {
            EXPECT_EQ(er_text, "");
            EXPECT_FALSE(er_findings.empty());
        }
        // the next line item is a position again
        ASSERT_TRUE(NextItem(false));
        EXPECT_FALSE(er_textzeile);
        expectLine({"A-100", "Schrauben", 40, 2.5, 0, 19, 100});
    }
}

TEST(CiiLines, NothingAfterAFailedRead) {
    ciifx::expectReadError(invoice({{"<ram:InvoiceCurrencyCode>EUR</ram:InvoiceCurrencyCode>", ""}}),
                           "InvoiceCurrencyCode");
    EXPECT_FALSE(NextItem(true));
    expectLineFieldsReset();
}

} // namespace
