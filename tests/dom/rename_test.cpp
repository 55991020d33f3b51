// Renaming a loaded document's elements by a table: URIs, names by their
// parent, a new child that takes the content over, names stored once.
#include "dom/xmldoc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const dom::Renaming::Uri kUris[] = {{"urn:old", "urn:new"}};
const dom::Renaming::Name kNames[] = {
    {"", "Root", "Top"},        {"Head", "Sum", "HeadSum"},
    {"Line", "Sum", "LineSum"}, {"*Doc", "Date", "FormattedDate", "q:Text", "urn:q"},
    {"", "Id", "Key"},
};
const dom::Renaming kTable{"Test", kUris, std::size(kUris), kNames, std::size(kNames)};

std::shared_ptr<dom::Document> load(const std::string& xml) {
    dom::LoadError err;
    auto doc = dom::Document::loadMemory(xml, err);
    EXPECT_TRUE(doc) << err.message;
    return doc;
}

dom::Node root(const dom::Document& doc) {
    for (const dom::Node& c : doc.children())
        if (c.isElement()) return c;
    return {};
}

// Qualified names and URIs of the elements below `n`, in document order, with
// their texts: "o:Top{urn:new}(o:HeadSum{urn:new}=1)".
std::string shape(const dom::Node& n) {
    std::string out = n.nodeName() + "{" + std::string(n.namespaceURI()) + "}";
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

TEST(Rename, NamesByParentUrisAndANewChild) {
    auto doc = load("<o:Root xmlns:o='urn:old' xmlns:x='urn:other'>\n"
                    "<o:Head><o:Sum>1</o:Sum></o:Head>\n"
                    "<o:Line><o:Sum>2</o:Sum><o:Id>7</o:Id></o:Line>\n"
                    "<o:Other><o:Sum>3</o:Sum></o:Other>\n"
                    "<o:OrderDoc><o:Date>2014-03-01</o:Date><o:Id>B</o:Id></o:OrderDoc>\n"
                    "<o:Doc><o:Date><x:Inner/></o:Date></o:Doc>\n"
                    "<x:Id>foreign</x:Id></o:Root>");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->renamedBy(), "");
    doc->rename(kTable);
    EXPECT_EQ(doc->renamedBy(), "Test");
    EXPECT_EQ(shape(root(*doc)),
              "o:Top{urn:new}("
              "o:Head{urn:new}(o:HeadSum{urn:new}=1),"
              "o:Line{urn:new}(o:LineSum{urn:new}=2,o:Key{urn:new}=7),"
              // a parent the table does not name keeps the name
              "o:Other{urn:new}(o:Sum{urn:new}=3),"
              // the new child holds the text; a parent that ends in "Doc"
              "o:OrderDoc{urn:new}(o:FormattedDate{urn:new}(q:Text{urn:q}=2014-03-01),o:Key{urn:new}=B),"
              // an element that holds an element gets no new child
              "o:Doc{urn:new}(o:FormattedDate{urn:new}(x:Inner{urn:other})),"
              // another namespace is left alone
              "x:Id{urn:other}=foreign)");
    // lines stay those of the file; the new child has its element's
    const dom::Node date = root(*doc).child("OrderDoc", "urn:new").child("FormattedDate", "urn:new");
    EXPECT_EQ(date.line(), 5);
    EXPECT_EQ(date.firstChild().line(), 5);
    EXPECT_EQ(date.firstChild().parent(), date);
    EXPECT_EQ(date.firstChild().firstChild().parent(), date.firstChild());
    EXPECT_EQ(date.firstChild().text(), "2014-03-01");
}

TEST(Rename, EqualNamesAreStoredOnce) {
    // "o:Key" is in the file already; the renamed "o:Id" becomes the same name
    auto doc = load("<o:Root xmlns:o='urn:old'><o:Key>1</o:Key><o:Id>2</o:Id><o:Line a='x'/></o:Root>");
    ASSERT_TRUE(doc);
    doc->rename(kTable);
    const dom::Node top = root(*doc);
    const dom::Node key = top.firstChild();
    const dom::Node id = key.nextSibling();
    EXPECT_EQ(id.nodeName(), "o:Key");
    EXPECT_EQ(key.nameId(), id.nameId());
    EXPECT_EQ(doc->nameCount(), 4u); // Top, Key, Line and the attribute's name
    EXPECT_EQ(id.nextSibling().attribute("a"), std::optional<std::string>("x"));
    // a copy of a renamed part keeps the new names
    EXPECT_EQ(shape(id.detached()), "o:Key{urn:new}=2");
}
