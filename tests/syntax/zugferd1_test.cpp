// ZUGFeRD 1.0: recognition of its root by the three rules, and the renaming
// into CII names (the table, the context of the two sums, the whole of a
// small invoice against the same invoice renamed by hand).
#include "syntax/syntax.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using syntax::Rule;

std::shared_ptr<dom::Document> load(const std::string& xml) {
    dom::LoadError err;
    auto doc = dom::Document::loadMemory(xml, err);
    EXPECT_TRUE(doc) << err.message;
    return doc;
}

std::shared_ptr<dom::Document> loadFixture(const char* name) {
    std::ifstream in(std::string(TARVO_FIXTURES) + "/zugferd1/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return load(s.str());
}

const std::string zf = std::string(syntax::zugferd1);
const std::string ram12 = std::string(syntax::ram12);

// Local names, URIs, attributes and texts of the elements below `n`, in
// document order (prefixes and comments left aside).
std::string shape(const dom::Node& n) {
    std::string out = std::string(n.localName()) + "{" + std::string(n.namespaceURI()) + "}";
    for (const auto& [name, value] : n.attributes()) out += "@" + name + "=" + value;
    std::string kids;
    for (dom::Node c = n.firstChild(); c; c = c.nextSibling()) {
        if (c.isElement())
            kids += (kids.empty() ? "" : ",") + shape(c);
        else if (c.kind() == dom::NodeKind::Text)
            out += "=" + c.text();
    }
    return kids.empty() ? out : out + "(" + kids + ")";
}

} // namespace

TEST(Zugferd1, RecognisedLenientlyWhateverThePrefix) {
    for (const std::string& root : std::vector<std::string>{
             "<rsm:CrossIndustryDocument xmlns:rsm='" + zf + "'/>",
             "<CrossIndustryDocument xmlns='" + zf + "'/>",
             "<zf:CrossIndustryDocument xmlns:zf='" + zf + "'/>",
             "<a:CrossIndustryDocument xmlns:a='URN:FERD:CROSSINDUSTRYDOCUMENT:INVOICE:1P0'/>"}) {
        SCOPED_TRACE(root);
        auto doc = load(root);
        ASSERT_TRUE(doc);
        EXPECT_FALSE(syntax::findRoot(*doc, Rule::Strict));
        EXPECT_FALSE(syntax::findRoot(*doc, Rule::Namespace)); // not readable in its own names
        const syntax::Root lenient = syntax::findRoot(*doc, Rule::Lenient);
        ASSERT_TRUE(lenient);
        EXPECT_TRUE(lenient.zugferd1);
        EXPECT_EQ(lenient.syntax, syntax::Syntax::CII);

        ASSERT_TRUE(syntax::adoptZugferd1(*doc));
        EXPECT_FALSE(syntax::adoptZugferd1(*doc)); // once
        EXPECT_FALSE(
            syntax::findRoot(*doc, Rule::Strict)); // also where it is now written rsm:CrossIndustryInvoice
        for (Rule rule : {Rule::Namespace, Rule::Lenient}) {
            const syntax::Root r = syntax::findRoot(*doc, rule);
            ASSERT_TRUE(r);
            EXPECT_TRUE(r.zugferd1);
            EXPECT_EQ(r.syntax, syntax::Syntax::CII);
            EXPECT_EQ(r.node.localName(), "CrossIndustryInvoice");
            EXPECT_EQ(r.node.namespaceURI(), syntax::rsm);
        }
    }
}

TEST(Zugferd1, OtherRootsAreNotRenamed) {
    for (const std::string& xml :
         std::vector<std::string>{"<CrossIndustryDocument xmlns='urn:other'/>",
                                  "<rsm:CrossIndustryInvoice xmlns:rsm='" + std::string(syntax::rsm) + "'/>",
                                  // a ZUGFeRD 1.0 element below another root
                                  "<Liste><rsm:CrossIndustryDocument xmlns:rsm='" + zf + "'/></Liste>"}) {
        SCOPED_TRACE(xml);
        auto doc = load(xml);
        ASSERT_TRUE(doc);
        EXPECT_FALSE(syntax::findRoot(*doc, Rule::Lenient).zugferd1);
        EXPECT_FALSE(syntax::adoptZugferd1(*doc));
        EXPECT_EQ(doc->renamedBy(), "");
    }
}

TEST(Zugferd1, EachEntryOfTheTableOnce) {
    const dom::Renaming& r = syntax::zugferd1Renaming();
    std::set<std::string> uris, names;
    for (size_t k = 0; k < r.uriCount; ++k) EXPECT_TRUE(uris.insert(std::string(r.uris[k].from)).second);
    for (size_t k = 0; k < r.nameCount; ++k) {
        const auto& n = r.names[k];
        EXPECT_TRUE(names.insert(std::string(n.parent) + "/" + std::string(n.from)).second) << n.from;
        EXPECT_NE(n.from, n.to);
    }
    EXPECT_EQ(uris,
              (std::set<std::string>{zf, ram12, std::string(syntax::udt15), std::string(syntax::qdt12)}));
}

// The sums of the invoice and of a line item share one name in ZUGFeRD 1.0;
// their parents tell them apart.
TEST(Zugferd1, SumsOfTheInvoiceAndOfALine) {
    auto doc =
        load("<rsm:CrossIndustryDocument xmlns:rsm='" + zf + "' xmlns:ram='" + ram12 +
             "'><rsm:SpecifiedSupplyChainTradeTransaction>"
             "<ram:IncludedSupplyChainTradeLineItem><ram:SpecifiedSupplyChainTradeSettlement>"
             "<ram:SpecifiedTradeSettlementMonetarySummation/>"
             "</ram:SpecifiedSupplyChainTradeSettlement></ram:IncludedSupplyChainTradeLineItem>"
             "<ram:ApplicableSupplyChainTradeSettlement><ram:SpecifiedTradeSettlementMonetarySummation/>"
             "</ram:ApplicableSupplyChainTradeSettlement>"
             "</rsm:SpecifiedSupplyChainTradeTransaction></rsm:CrossIndustryDocument>");
    ASSERT_TRUE(doc);
    ASSERT_TRUE(syntax::adoptZugferd1(*doc));
    const dom::Node tx =
        syntax::findRoot(*doc, Rule::Namespace).node.child("SupplyChainTradeTransaction", syntax::rsm);
    const dom::Node line = tx.child("IncludedSupplyChainTradeLineItem", syntax::ram)
                               .child("SpecifiedLineTradeSettlement", syntax::ram);
    EXPECT_TRUE(line.child("SpecifiedTradeSettlementLineMonetarySummation", syntax::ram));
    const dom::Node header = tx.child("ApplicableHeaderTradeSettlement", syntax::ram);
    EXPECT_TRUE(header.child("SpecifiedTradeSettlementHeaderMonetarySummation", syntax::ram));
    EXPECT_FALSE(line.child("SpecifiedTradeSettlementHeaderMonetarySummation", syntax::ram));
    EXPECT_FALSE(header.child("SpecifiedTradeSettlementLineMonetarySummation", syntax::ram));
}

// Every name of a small ZUGFeRD 1.0 invoice becomes what renaming it by hand
// gives, in the order of the file; every entry of the table is met.
TEST(Zugferd1, RenamedInvoiceIsTheOneRenamedByHand) {
    auto zf1 = loadFixture("rechnung.xml");
    auto byHand = loadFixture("rechnung-d16b.xml");
    ASSERT_TRUE(zf1 && byHand);
    ASSERT_TRUE(syntax::adoptZugferd1(*zf1));
    const syntax::Root a = syntax::findRoot(*zf1, Rule::Namespace);
    const syntax::Root b = syntax::findRoot(*byHand, Rule::Namespace);
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(b.zugferd1);
    EXPECT_EQ(shape(a.node), shape(b.node));

    // each renamed name of the table stands in the renamed invoice
    const std::string renamed = shape(a.node);
    const dom::Renaming& r = syntax::zugferd1Renaming();
    for (size_t k = 0; k < r.nameCount; ++k)
        EXPECT_NE(renamed.find(std::string(r.names[k].to) + "{"), std::string::npos) << r.names[k].to;
}
