// The JSON the tool writes: streamed as the library would write it, in every
// case that matters (escapes, other scripts, broken UTF-8, nesting, numbers,
// empty containers, megabytes of text).
#include "cli/termsjson.h"

#include <gtest/gtest.h>

#include <sstream>

using json = nlohmann::ordered_json;

TEST(JsonWriter, WritesWhatTheLibraryWrites) {
    const std::string big(1024 * 1024, '0');
    const struct {
        const char* what;
        json value;
    } cases[] = {
        {"empty array", json::array()},
        {"empty object", json::object()},
        {"plain texts", json::array({"a", "", "Rechnungsnummer"})},
        {"quotes and backslashes", json::array({"\"zitiert\" C:\\Pfad"})},
        {"control characters", json::array({std::string("a\tb\nc\rd\x01\x1f\x7f", 11)})},
        {"umlauts and other scripts", json::array({"Bürobedarf €", "Ελληνικά", "日本"})},
        {"broken UTF-8", json::array({std::string("a\xff"
                                                  "b\xc3",
                                                  4)})},
        {"overlong, surrogate, beyond U+10FFFF",
         json::array({std::string("\xc0\x80"), std::string("\xed\xa0\x80"), std::string("\xf4\x90\x80\x80"),
                      std::string("\xe0\x9f\xbf"), std::string("\xf0\x8f\xbf\xbf")})},
        {"cut sequences",
         json::array({std::string("\xe2\x82"), std::string("\xf0\x9f\x98"), std::string("x\xe2")})},
        {"edges of UTF-8",
         json::array({"\u0080\u07ff\u0800\ud7ff\ue000\uffff", "\U00010000\U0010ffff😀", std::string("\x7f")})},
        {"a megabyte of euro signs", json::array({[] {
             std::string s;
             for (int i = 0; i < 300000; ++i) s += "€";
             return s;
         }()})},
        {"numbers, booleans, null", json::array({1, -2.5, 1e300, true, false, nullptr})},
        {"nested", json::array({json::object({{"id", "BT-1"}, {"sub", json::array({json::object()})}}),
                                json::object({{"leer", json::array()}, {"\"key\"", "v"}})})},
        {"megabyte value", json::array({json::object({{"value", big}, {"display", "0,00"}})})},
        {"a scalar alone", json("Text")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ostringstream out;
        writeJson(out, c.value);
        EXPECT_TRUE(out.str() == c.value.dump(2, ' ', false, json::error_handler_t::replace) + "\n")
            << out.str().substr(0, 200);
    }
}

// The term list written straight from the list is the JSON of the list,
// written: groups, attributes, further data, escapes, other scripts, nothing.
TEST(JsonWriter, TermListStraightAsItsJson) {
    const char* const cases[] = {
        "<x/>",
        "<ubl:Invoice xmlns:ubl=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\""
        " xmlns:cbc=\"urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2\""
        " xmlns:cac=\"urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2\" extra=\"a\">"
        "<cbc:ID>R \"1\"\\</cbc:ID><cbc:Note>a\tb&#13;</cbc:Note><cbc:Note>B\xc3\xbcro</cbc:Note>"
        "<cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode><cbc:Unknown>x</cbc:Unknown>"
        "<cac:AccountingSupplierParty><cac:Party><cbc:EndpointID schemeID=\"EM\">a@b</cbc:EndpointID>"
        "</cac:Party></cac:AccountingSupplierParty>"
        "<cac:InvoiceLine><cbc:ID>1</cbc:ID><cbc:InvoicedQuantity unitCode=\"H87\">2</cbc:InvoicedQuantity>"
        "<cbc:LineExtensionAmount currencyID=\"EUR\">3.5</cbc:LineExtensionAmount></cac:InvoiceLine>"
        "<cac:InvoiceLine><cbc:ID>2</cbc:ID></cac:InvoiceLine></ubl:Invoice>",
    };
    for (const char* xml : cases) {
        SCOPED_TRACE(xml);
        dom::LoadError err;
        const auto doc = dom::Document::loadMemory(xml, err);
        ASSERT_TRUE(doc) << err.message;
        terms::TermList list = terms::extractTerms(*doc);
        std::ostringstream straight, built;
        writeTermsJson(straight, list);
        writeJson(built, termsJson(list));
        EXPECT_EQ(straight.str(), built.str());
        // the list's texts moved into the JSON: the shown texts made from them first
        std::ostringstream moved;
        writeJson(moved, termsJson(std::move(list)));
        EXPECT_EQ(moved.str(), built.str());
    }
}
