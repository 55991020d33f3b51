// UBL line items: positioning by next sibling and the line mapping.
#include "fixtures/ubl/ublfixture.h"
#include "reader/mapping.h"
#include "readerfixture.h"

#include <gtest/gtest.h>

using ublfix::basis;
using ublfix::edit;

namespace {

// The invoice with its two line items replaced by `lines`.
std::string withLines(const std::string& lines) {
    std::string xml = basis();
    const size_t a = xml.find("<cac:InvoiceLine>");
    const size_t b = xml.find("</ubl:Invoice>");
    return xml.substr(0, a) + lines + xml.substr(b);
}

std::string line(const std::string& body) {
    return "<cac:InvoiceLine>" + body + "</cac:InvoiceLine>";
}

void expectLineFieldsReset() {
    EXPECT_EQ(er_arnr, "");
    EXPECT_EQ(er_bez, "");
    EXPECT_EQ(er_text, "");
    EXPECT_EQ(er_menge, 0);
    EXPECT_EQ(er_vk, 0);
    EXPECT_EQ(er_pp, 0);
    EXPECT_EQ(er_rab, 0);
    EXPECT_EQ(er_mwproz, 0);
    EXPECT_EQ(er_gsum, 0);
}

TEST(UblLines, StepsThroughTheLineItems) {
    ASSERT_TRUE(testutil::readXml(basis())) << er_detail;
    EXPECT_EQ(er_arnr, "4012345000017");
    EXPECT_EQ(er_bez, "Schraube");
    EXPECT_EQ(er_text, "Schraube M8\r\nverzinkt");
    EXPECT_EQ(er_menge, 10);
    EXPECT_EQ(er_vk, 25);
    EXPECT_EQ(er_pp, 1);
    EXPECT_EQ(er_rab, 0);
    EXPECT_EQ(er_mwproz, 19);
    EXPECT_EQ(er_gsum, 250);

    ASSERT_TRUE(NextItem(false));
    EXPECT_EQ(er_arnr, "");
    EXPECT_EQ(er_bez, "Fachbuch");
    EXPECT_EQ(er_text, "");
    EXPECT_EQ(er_menge, 2.5);
    EXPECT_EQ(er_vk, 10.856);
    EXPECT_EQ(er_mwproz, 7);
    EXPECT_EQ(er_gsum, 27.14);

    EXPECT_FALSE(NextItem(false));
    expectLineFieldsReset();
    EXPECT_FALSE(er_iline);

    // starting again gives the first line item
    ASSERT_TRUE(NextItem(true));
    EXPECT_EQ(er_bez, "Schraube");
}

TEST(UblLines, InvoiceWithoutLineItemsReads) {
    ASSERT_TRUE(testutil::readXml(withLines(""))) << er_detail;
    expectLineFieldsReset();
    EXPECT_FALSE(NextItem(false));
}

TEST(UblLines, OptionalAndMandatoryElementsOfALine) {
    const std::string item = "<cac:Item><cbc:Name>X</cbc:Name></cac:Item>";
    struct Case {
        const char* what;
        std::string body;
        bool ok;
        std::string detail;
    } cases[] = {
        {"only an item", item, true, ""},
        {"price without base quantity", item + "<cac:Price><cbc:PriceAmount>5</cbc:PriceAmount></cac:Price>",
         false, "Pflichtelement fehlt: cac:InvoiceLine / cac:Price / cbc:BaseQuantity"},
        {"price without amount", item + "<cac:Price><cbc:BaseQuantity>1</cbc:BaseQuantity></cac:Price>",
         false, "Pflichtelement fehlt: cac:InvoiceLine / cac:Price / cbc:PriceAmount"},
        {"no item", "<cbc:InvoicedQuantity>1</cbc:InvoicedQuantity>", false,
         "Pflichtelement fehlt: cac:InvoiceLine / cac:Item"},
        {"identification without ID", "<cac:Item><cac:StandardItemIdentification/></cac:Item>", false,
         "Pflichtelement fehlt: cac:InvoiceLine / cac:Item / cac:StandardItemIdentification / cbc:ID"},
        {"tax category without percent",
         "<cac:Item><cac:ClassifiedTaxCategory><cbc:ID>S</cbc:ID></cac:ClassifiedTaxCategory></cac:Item>",
         false, "Pflichtelement fehlt: cac:InvoiceLine / cac:Item / cac:ClassifiedTaxCategory / cbc:Percent"},
        {"empty quantity", item + "<cbc:InvoicedQuantity/>", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file;
        EXPECT_EQ(testutil::readXml(withLines(line(c.body)), &file), c.ok);
        if (c.ok) {
            EXPECT_EQ(er_bez, "X");
            EXPECT_EQ(er_vk, 0);
            EXPECT_EQ(er_pp, 0);
            EXPECT_EQ(er_menge, 0);
            EXPECT_EQ(er_mwproz, 0);
        } else {
            EXPECT_EQ(er_error, "Fehler beim Lesen von " + file);
            if (!c.detail.empty()) {
                EXPECT_EQ(er_detail, c.detail);
            }
            EXPECT_EQ(er_summe3, 302.74); // the header was read before
        }
    }
}

TEST(UblLines, FieldsBeforeAFailureKeepTheirValues) {
    EXPECT_FALSE(
        testutil::readXml(withLines(line("<cbc:InvoicedQuantity>3</cbc:InvoicedQuantity><cac:Item>"
                                         "<cbc:Name>Y</cbc:Name></cac:Item><cac:Price><cbc:PriceAmount>2"
                                         "</cbc:PriceAmount></cac:Price>"))));
    EXPECT_EQ(er_bez, "Y");
    EXPECT_EQ(er_menge, 3);
    EXPECT_EQ(er_vk, 2);
    // after a failed read the next call returns false with the fields reset
    EXPECT_FALSE(NextItem(true));
    expectLineFieldsReset();
}

TEST(UblLines, DescriptionLineBreaks) {
    struct Case {
        std::string text, expected;
    } cases[] = {
        {"A|B", "A\r\nB"},
        {"A||B|", "A\r\n\r\nB\r\n"},
        {"A\nB", "A\nB"}, // a real line feed stays as it is
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(testutil::readXml(
            withLines(line("<cac:Item><cbc:Description>" + c.text + "</cbc:Description></cac:Item>"))))
            << er_detail;
        EXPECT_EQ(er_text, c.expected);
    }
}

TEST(UblLines, LineAllowanceOnlyFirstAndOnlyWithIndicatorFalse) {
    auto lac = [](const std::string& ind, const std::string& factor) {
        std::string s = "<cac:AllowanceCharge><cbc:ChargeIndicator>" + ind + "</cbc:ChargeIndicator>";
        if (!factor.empty()) s += "<cbc:MultiplierFactorNumeric>" + factor + "</cbc:MultiplierFactorNumeric>";
        return s + "<cbc:Amount>1</cbc:Amount></cac:AllowanceCharge>";
    };
    const std::string item = "<cac:Item><cbc:Name>X</cbc:Name></cac:Item>";
    struct Case {
        const char* what;
        std::string allowances;
        bool ok;
        double rab;
    } cases[] = {
        {"false", lac("false", "10"), true, 10},
        {"FALSE", lac("FALSE", "10"), true, 0},
        {"charge", lac("true", "10"), true, 0},
        {"charge without factor", lac("true", ""), true, 0},
        {"only the first counts", lac("true", "5") + lac("false", "10"), true, 0},
        {"no indicator",
         "<cac:AllowanceCharge><cbc:MultiplierFactorNumeric>3</cbc:MultiplierFactorNumeric>"
         "</cac:AllowanceCharge>",
         true, 0},
        {"allowance without factor", lac("false", ""), false, 0},
        {"decimal factor", lac("false", "2.5"), true, 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(testutil::readXml(withLines(line(c.allowances + item))), c.ok) << er_detail;
        EXPECT_EQ(er_rab, c.rab);
    }
}

TEST(UblLines, NodeAfterALineItemIsTakenAsTheNextLine) {
    const std::string good = line("<cac:Item><cbc:Name>X</cbc:Name></cac:Item>");
    // a comment or processing instruction after the last line is no line
    ASSERT_TRUE(testutil::readXml(withLines(good + "<!-- Ende der Positionen --><?pi x?>"))) << er_detail;
    EXPECT_EQ(er_bez, "X");
    EXPECT_FALSE(NextItem(false));

    // an element of another name after the line items is read as a line item
    ASSERT_TRUE(testutil::readXml(
        withLines(good + "<cac:Other><cac:Item><cbc:Name>Z</cbc:Name></cac:Item></cac:Other>")));
    ASSERT_TRUE(NextItem(false));
    EXPECT_EQ(er_bez, "Z");
    EXPECT_FALSE(NextItem(false));

    // a comment in front of the first line item: the first is found by name
    ASSERT_TRUE(testutil::readXml(withLines("<!-- Positionen -->" + good)));
    EXPECT_EQ(er_bez, "X");
}

} // namespace
