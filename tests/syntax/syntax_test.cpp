// Recognition of an invoice root by the three rules.
#include "syntax/syntax.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using syntax::Rule;
using syntax::Syntax;

struct Expect {
    Syntax syntax;
    bool creditNote;
};

TEST(Syntax, RootsByRule) {
    const std::string ubl = "urn:oasis:names:specification:ubl:schema:xsd:Invoice-2";
    const std::string cn = "urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2";
    const std::string rsm = std::string(syntax::rsm);
    const std::optional<Expect> none, ublInv = Expect{Syntax::UBL, false}, ublCn = Expect{Syntax::UBL, true},
                                      cii = Expect{Syntax::CII, false};
    const struct {
        std::string xml;
        std::optional<Expect> strict, byNamespace, lenient;
    } cases[] = {
        {"<ubl:Invoice xmlns:ubl='" + ubl + "'/>", ublInv, ublInv, ublInv},
        {"<Invoice xmlns='" + ubl + "'/>", none, ublInv, ublInv},
        {"<x:Invoice xmlns:x='URN:OASIS:names:specification:ubl:schema:xsd:Invoice-2'/>", none, ublInv,
         ublInv},
        {"<CreditNote xmlns='" + cn + "'/>", none, ublCn, ublCn},
        {"<rsm:CrossIndustryInvoice xmlns:rsm='" + rsm + "'/>", cii, cii, cii},
        {"<a:CrossIndustryInvoice xmlns:a='URN:UN:UNECE:UNCEFACT:DATA:STANDARD:CROSSINDUSTRYINVOICE:100'/>",
         none, cii, cii},
        // the written name alone, whatever namespace the prefix is bound to
        {"<ubl:Invoice xmlns:ubl='urn:other'/>", ublInv, none, ublInv},
        {"<Invoice xmlns='urn:other'/>", none, none, none},
        {"<CreditNote xmlns='" + ubl + "'/>", none, none, none},
        {"<!-- x --><?pi y?><Invoice xmlns='" + ubl + "'/>", none, ublInv, ublInv},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        dom::LoadError err;
        const auto doc = dom::Document::loadMemory(c.xml, err);
        ASSERT_TRUE(doc) << err.message;
        for (const auto& [rule, want] :
             {std::pair{Rule::Strict, c.strict}, std::pair{Rule::Namespace, c.byNamespace},
              std::pair{Rule::Lenient, c.lenient}}) {
            const syntax::Root root = syntax::findRoot(*doc, rule);
            ASSERT_EQ(bool(root), want.has_value()) << int(rule);
            if (!want) continue;
            EXPECT_EQ(root.syntax, want->syntax);
            EXPECT_EQ(root.creditNote, want->creditNote);
            EXPECT_EQ(root.node.localName(), root.syntax == Syntax::CII ? "CrossIndustryInvoice"
                                             : want->creditNote         ? "CreditNote"
                                                                        : "Invoice");
        }
    }
    EXPECT_EQ(syntax::name(Syntax::UBL), "UBL");
    EXPECT_EQ(syntax::name(Syntax::CII), "CII");
}

} // namespace
