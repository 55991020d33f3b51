#include "dom/attrlimit.h"
#include "dom/xmldoc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using dom::Document;
using dom::Node;
using dom::NodeKind;

namespace {

std::shared_ptr<Document> load(std::string_view xml, std::string* error = nullptr) {
    dom::LoadError err;
    auto doc = Document::loadMemory(xml, err);
    if (error) *error = err.message;
    return doc;
}

Node root(const std::shared_ptr<Document>& doc) {
    for (const Node& n : doc->children())
        if (n.isElement()) return n;
    return {};
}

std::vector<NodeKind> kinds(const Node& n) {
    std::vector<NodeKind> out;
    for (const Node& c : n.children()) out.push_back(c.kind());
    return out;
}

const char* kUri = "urn:example:a";

} // namespace

TEST(Document, KeepsCommentsAndProcessingInstructionsDropsBlankText) {
    auto doc = load("<?xml version=\"1.0\"?>\n<!-- vorne -->\n<r>\n  <a>x</a>\n  <!-- c -->\n  <?pi data?>\n"
                    "  <b>  </b>\n  <c><![CDATA[ ]]></c>\n  <d> y </d>\n</r>\n<?nach?>\n");
    ASSERT_TRUE(doc);
    EXPECT_EQ(kinds(doc->node()),
              (std::vector{NodeKind::Comment, NodeKind::Element, NodeKind::ProcessingInstruction}));
    Node r = root(doc);
    EXPECT_EQ(kinds(r), (std::vector{NodeKind::Element, NodeKind::Comment, NodeKind::ProcessingInstruction,
                                     NodeKind::Element, NodeKind::Element, NodeKind::Element}));
    // an element holding only blanks has no child and an empty text
    Node b = r.childByName("b");
    EXPECT_FALSE(b.firstChild());
    EXPECT_EQ(b.text(), "");
    // a CDATA section is its own node, kept even when blank
    EXPECT_EQ(r.childByName("c").firstChild().kind(), NodeKind::CData);
    EXPECT_EQ(r.childByName("c").text(), " ");
    // text is returned untrimmed
    EXPECT_EQ(r.childByName("d").text(), " y ");
}

TEST(Document, NextSiblingIsAnyKindOfNode) {
    auto doc = load("<r><a/><!--x--><a/>t<?p?></r>");
    Node a = root(doc).firstChild();
    Node c = a.nextSibling();
    EXPECT_EQ(c.kind(), NodeKind::Comment);
    EXPECT_EQ(c.localName(), "");
    EXPECT_EQ(c.nextSibling().kind(), NodeKind::Element);
    EXPECT_EQ(c.nextSibling().nextSibling().kind(), NodeKind::Text);
    EXPECT_EQ(c.nextSibling().nextSibling().nextSibling().kind(), NodeKind::ProcessingInstruction);
    EXPECT_FALSE(c.nextSibling().nextSibling().nextSibling().nextSibling());

    // stepping in place visits the same nodes and ends null, also when the
    // document is held by nothing else
    std::vector<NodeKind> stepped;
    Node k = root(doc).firstChild();
    doc.reset();
    for (; k; k.toNextSibling()) stepped.push_back(k.kind());
    EXPECT_EQ(stepped, (std::vector{NodeKind::Element, NodeKind::Comment, NodeKind::Element, NodeKind::Text,
                                    NodeKind::ProcessingInstruction}));
    k.toNextSibling();
    EXPECT_FALSE(k);
    EXPECT_EQ(k.kind(), NodeKind::None);
}

// A borrowed node reaches the same nodes as the owned one, and neither it
// nor what is reached from it keeps the document alive.
TEST(Document, BorrowedNodesAreTheSameAndKeepNothingAlive) {
    auto doc = load("<r><a>1</a><b/></r>");
    Node borrowed;
    {
        const Node owned = root(doc);
        borrowed = owned.borrowed();
        EXPECT_TRUE(borrowed == owned);
        EXPECT_TRUE(borrowed.firstChild() == owned.firstChild());
    }
    EXPECT_EQ(borrowed.firstChild().text(), "1");
    EXPECT_EQ(borrowed.firstChild().nextSibling().localName(), "b");
    const Node reached = borrowed.firstChild();
    EXPECT_EQ(doc.use_count(), 1);
    const std::weak_ptr<Document> watch = doc;
    doc.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(Document, NamesAndNamespaces) {
    auto doc =
        load("<p:r xmlns:p='urn:example:a' xmlns='urn:example:b'><p:x/><y/><q:z xmlns:q='urn:other'/></p:r>");
    Node r = root(doc);
    EXPECT_EQ(r.nodeName(), "p:r");
    EXPECT_EQ(r.localName(), "r");
    EXPECT_EQ(r.namespaceURI(), kUri);
    auto ch = r.children();
    EXPECT_EQ(ch[1].nodeName(), "y");
    EXPECT_EQ(ch[1].namespaceURI(), "urn:example:b");
    EXPECT_EQ(ch[2].nodeName(), "q:z");
    EXPECT_EQ(ch[2].localName(), "z");
}

TEST(Document, LookupByLocalNameAndUri) {
    auto doc = load("<r xmlns:a='URN:Example:A' xmlns:b='urn:example:a' xmlns:c='urn:éxample:a'>"
                    "<a:X>1</a:X><X xmlns='urn:example:a'>2</X><b:Y>3</b:Y><Z>4</Z><c:W>5</c:W></r>");
    Node r = root(doc);
    struct Case {
        const char* name;
        const char* uri;
        const char* text; // nullptr: no match
    } cases[] = {
        {"X", kUri, "1"},   // URI differs only in the case of A-Z
        {"a:X", kUri, "1"}, // qualified name as written
        {"Y", kUri, "3"},   // any prefix bound to the URI
        {"Y", "urn:example:b", nullptr},
        {"Z", kUri, nullptr},            // no namespace never matches a given URI
        {"Z", "", "4"},                  // empty URI: names alone
        {"W", "urn:ÉXAMPLE:a", nullptr}, // only A-Z fold
        {"x", kUri, nullptr},            // names are case-sensitive
    };
    for (const Case& c : cases) {
        Node n = r.child(c.name, c.uri);
        if (!c.text)
            EXPECT_FALSE(n) << c.name << " " << c.uri;
        else {
            ASSERT_TRUE(n) << c.name << " " << c.uri;
            EXPECT_EQ(n.text(), c.text) << c.name;
        }
    }
}

TEST(Document, LookupByNodeNameUsesParentNamespace) {
    auto doc =
        load("<cac:S xmlns:cac='urn:example:a' xmlns:o='urn:other'>"
             "<o:Party>no</o:Party><Party>no</Party><x:Party xmlns:x='URN:EXAMPLE:A'>yes</x:Party></cac:S>");
    EXPECT_EQ(root(doc).childByName("Party").text(), "yes");
    // among the document's own children only names count
    EXPECT_TRUE(doc->childByName("cac:S"));
    EXPECT_FALSE(doc->childByName("S:cac"));
    // lookups never find comments or processing instructions
    auto doc2 = load("<r><?Party x?><!--Party--></r>");
    EXPECT_FALSE(root(doc2).childByName("Party"));
}

TEST(Document, TextRule) {
    auto doc = load("<r><e/><t>a&amp;b&#x20AC;</t><c><![CDATA[<x>]]></c><m>a<!--c-->b</m><k><i/></k>"
                    "<o><!--only--></o><tc>a<![CDATA[b]]></tc></r>");
    Node r = root(doc);
    EXPECT_EQ(r.childByName("e").text(), "");
    EXPECT_EQ(r.childByName("t").text(), "a&b€");
    EXPECT_EQ(r.childByName("c").text(), "<x>");
    for (const char* bad : {"m", "k", "o", "tc"})
        EXPECT_THROW(r.childByName(bad).text(), dom::TextError) << bad;
    // the text of a comment is its value
    EXPECT_EQ(r.childByName("m").firstChild().nextSibling().text(), "c");
}

TEST(Document, AttributesByQualifiedName) {
    auto doc = load("<r xmlns:x='urn:x' mimeCode='application/pdf' x:filename='a.pdf' e=''/>");
    Node r = root(doc);
    EXPECT_EQ(r.attribute("mimeCode"), "application/pdf");
    EXPECT_EQ(r.attribute("x:filename"), "a.pdf");
    EXPECT_EQ(r.attribute("filename"), std::nullopt);
    EXPECT_EQ(r.attribute("e"), "");
    EXPECT_EQ(r.attribute("mimecode"), std::nullopt);
    using Attrs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(r.attributes(), (Attrs{{"mimeCode", "application/pdf"}, {"x:filename", "a.pdf"}, {"e", ""}}));
    EXPECT_TRUE(r.firstChild().attributes().empty());
}

TEST(Document, PathFromRootLeavesRootOut) {
    auto doc = load("<a:R xmlns:a='u'><a:S><T><a:U/></T></a:S></a:R>");
    Node u = root(doc).childByName("S").child("T", "").firstChild();
    EXPECT_EQ(u.pathFromRoot(), "a:S / T / a:U");
}

TEST(Document, InternalEntitiesAreReplaced) {
    auto doc = load("<!DOCTYPE r [<!ENTITY firma 'Müller &amp; Söhne'><!ENTITY el '<b>x</b>'>]>"
                    "<r><a>&firma;</a><a2>&firma;!</a2><c>&el;</c></r>");
    ASSERT_TRUE(doc);
    Node r = root(doc);
    EXPECT_EQ(r.childByName("a").text(), "Müller & Söhne");
    EXPECT_EQ(r.childByName("a2").text(), "Müller & Söhne!");
    EXPECT_EQ(r.childByName("c").childByName("b").text(), "x");
}

TEST(Document, Encodings) {
    struct Case {
        std::string bytes;
        const char* expected;
    } cases[] = {
        {"<?xml version='1.0' encoding='ISO-8859-1'?><r>Gr\xFC\xDF"
         "e</r>",
         "Grüße"},
        {"<?xml version='1.0' encoding='windows-1252'?><r>\x80 \x84x\x93</r>", "€ „x“"},
        {"\xEF\xBB\xBF<r>\xC3\xA4</r>", "ä"},
        {std::string("\xFF\xFE<\0r\0>\0\xE4\0<\0/\0r\0>\0", 18), "ä"}, // UTF-16 LE with BOM
        {std::string("\xFE\xFF\0<\0r\0>\0\xE4\0<\0/\0r\0>", 18), "ä"}, // UTF-16 BE with BOM
    };
    for (const Case& c : cases) {
        std::string err;
        auto doc = load(c.bytes, &err);
        ASSERT_TRUE(doc) << err;
        EXPECT_EQ(root(doc).text(), c.expected);
    }
}

TEST(Document, RefusesBrokenInputWithMessage) {
    struct Case {
        std::string bytes;
        const char* contains;
    } cases[] = {
        {"", "leer"},
        {"Das ist kein XML.", "Zeile 1"},
        {"<r><a></r>", "Zeile 1, Spalte 11: Start- und End-Tag passen nicht zusammen"},
        {"<r/>x", "Nach dem Wurzelelement folgt noch Inhalt"},
        {"<r>&x;</r>", "Unbekannte Entität"},
        {"<?xml version='1.0' encoding='x-unbekannt'?><r/>", "Zeile"},
        {"<r>\xC3\x28</r>", "Zeile"}, // invalid UTF-8
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_FALSE(load(c.bytes, &err));
        EXPECT_NE(err.find(c.contains), std::string::npos) << err;
    }
}

TEST(Document, NeverLoadsExternalEntitiesOrDtds) {
    const std::string secret =
        std::filesystem::temp_directory_path() / ("tarvo-secret-" + std::to_string(getpid()));
    std::ofstream(secret) << "GEHEIM";
    const std::string docs[] = {
        "<!DOCTYPE r [<!ENTITY x SYSTEM 'file://" + secret + "'>]><r>&x;</r>",
        "<!DOCTYPE r [<!ENTITY x SYSTEM '" + secret + "'>]><r>&x;</r>",
        "<!DOCTYPE r [<!ENTITY x SYSTEM 'http://127.0.0.1:9/x'>]><r>&x;</r>",
        "<!DOCTYPE r [<!ENTITY % p SYSTEM 'file://" + secret + "'> %p;]><r/>",
    };
    for (const std::string& xml : docs) {
        std::string err;
        auto doc = load(xml, &err);
        if (doc) {
            EXPECT_EQ(root(doc).text().find("GEHEIM"), std::string::npos);
        } else {
            EXPECT_FALSE(err.empty());
        }
        EXPECT_TRUE(!doc) << "a document using an external entity must not load: " << xml;
    }
    // an external DTD is not fetched; the document itself still loads
    auto doc = load("<!DOCTYPE r SYSTEM 'file://" + secret + "'><r>ok</r>");
    ASSERT_TRUE(doc);
    EXPECT_EQ(root(doc).text(), "ok");
    // XInclude is not processed
    doc = load("<r xmlns:xi='http://www.w3.org/2001/XInclude'><xi:include href='file://" + secret +
               "' parse='text'/></r>");
    ASSERT_TRUE(doc);
    EXPECT_EQ(root(doc).firstChild().localName(), "include");
    std::filesystem::remove(secret);
}

TEST(Document, RefusesEntityExpansionBombAndDeepNesting) {
    std::string bomb = "<!DOCTYPE r [<!ENTITY a0 'xxxxxxxxxx'>";
    for (int i = 1; i < 12; ++i) {
        bomb += "<!ENTITY a" + std::to_string(i) + " '";
        for (int k = 0; k < 10; ++k) bomb += "&a" + std::to_string(i - 1) + ";";
        bomb += "'>";
    }
    bomb += "]><r>&a11;</r>";
    std::string err;
    EXPECT_FALSE(load(bomb, &err));
    EXPECT_FALSE(err.empty());

    std::string deep;
    for (int i = 0; i < 10000; ++i) deep += "<a>";
    for (int i = 0; i < 10000; ++i) deep += "</a>";
    EXPECT_FALSE(load(deep, &err));
    EXPECT_NE(err.find("zu tief verschachtelt"), std::string::npos) << err;
}

TEST(Document, LoadsTextNodesBeyondTenMegabytes) {
    std::string big(12 * 1000 * 1000, 'A');
    auto doc = load("<r><b>" + big + "</b></r>");
    ASSERT_TRUE(doc);
    EXPECT_EQ(root(doc).childByName("b").text().size(), big.size());
}

TEST(Document, NodesOutliveTheirDocumentReference) {
    Node b;
    {
        auto doc = load("<r><b>bleibt</b></r>");
        b = root(doc).childByName("b");
    }
    EXPECT_EQ(b.text(), "bleibt");
}

// Only a regular file is opened: whatever else a path names is said in
// German, and a pipe without a writer does not block the load.
TEST(Document, LoadFileSaysWhatAPathIsWhenItIsNoFile) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tarvo-dom-paths-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "Ordner.xml");
    const std::string fifo = (dir / "pipe.xml").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(dir / "datei.xml") << "<r/>";
    const struct {
        std::string path, message;
    } cases[] = {
        {"/nonexistent/datei.xml", "Die Datei gibt es nicht."},
        {(dir / "datei.xml/x.xml").string(), "Die Datei gibt es nicht: ein Teil des Pfades ist kein Ordner."},
        {(dir / "Ordner.xml").string(), "Das ist ein Ordner, keine Datei."},
        {fifo, "Das ist keine gewöhnliche Datei, sondern ein Gerät, eine Pipe oder ein Socket."},
        {"/dev/zero", "Das ist keine gewöhnliche Datei, sondern ein Gerät, eine Pipe oder ein Socket."},
    };
    std::ofstream(dir / "leer.xml").flush();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        dom::LoadError err, readErr;
        EXPECT_FALSE(Document::loadFile(c.path, err));
        EXPECT_EQ(err.message, c.message);
        // read at once: the same refusals in the same words
        EXPECT_FALSE(Document::readFile(c.path, readErr));
        EXPECT_EQ(readErr.message, c.message);
    }
    dom::LoadError err;
    EXPECT_TRUE(Document::loadFile((dir / "datei.xml").string(), err)) << err.message;
    const auto bytes = Document::readFile((dir / "datei.xml").string(), err);
    ASSERT_TRUE(bytes) << err.message;
    EXPECT_EQ(*bytes, "<r/>");
    EXPECT_FALSE(Document::loadFile((dir / "leer.xml").string(), err));
    EXPECT_EQ(err.message, "Die Datei ist leer.");
    EXPECT_FALSE(Document::readFile((dir / "leer.xml").string(), err));
    EXPECT_EQ(err.message, "Die Datei ist leer.");
    std::filesystem::remove_all(dir);
}

TEST(Document, RefusesHugeFileWithoutReadingIt) {
    const std::string path =
        std::filesystem::temp_directory_path() / ("tarvo-huge-" + std::to_string(getpid()));
    {
        std::ofstream out(path, std::ios::binary);
        out << "<r>";
    }
    std::filesystem::resize_file(path, 1024ull * 1024 * 1024); // sparse: no disk used
    dom::LoadError err;
    EXPECT_FALSE(Document::loadFile(path, err));
    EXPECT_NE(err.message.find("zu groß"), std::string::npos) << err.message;
    std::filesystem::remove(path);
}

TEST(Document, EachCDataSectionIsANodeOfItsOwn) {
    auto doc = load("<r><n><![CDATA[a]]><![CDATA[b]]></n><m><![CDATA[a]]>b</m><o>a<![CDATA[b]]>c</o>"
                    "<p><![CDATA[a]]>\n  <![CDATA[b]]></p></r>");
    ASSERT_TRUE(doc);
    Node r = root(doc);
    struct Case {
        const char* element;
        std::vector<NodeKind> children;
    } cases[] = {
        {"n", {NodeKind::CData, NodeKind::CData}},
        {"m", {NodeKind::CData, NodeKind::Text}},
        {"o", {NodeKind::Text, NodeKind::CData, NodeKind::Text}},
        {"p", {NodeKind::CData, NodeKind::CData}}, // the blank text between them forms no node
    };
    for (const Case& c : cases) {
        Node e = r.childByName(c.element);
        EXPECT_EQ(kinds(e), c.children) << c.element;
        EXPECT_THROW(e.text(), dom::TextError) << c.element;
    }
    EXPECT_EQ(r.childByName("n").firstChild().text(), "a");
    EXPECT_EQ(r.childByName("n").firstChild().nextSibling().text(), "b");
}

TEST(Document, NamespaceErrorsRefuseTheFile) {
    struct Case {
        std::string xml;
        const char* contains;
    } cases[] = {
        {"<ubl:Invoice><cbc:ID>1</cbc:ID></ubl:Invoice>",
         "Zeile 1, Spalte 13: Präfix ohne Namensraum-Deklaration"},
        {"<r xmlns:a='urn:a'>\n<a:x/><b:y/></r>", "Zeile 2, Spalte 11: Präfix ohne Namensraum-Deklaration"},
        {"<r xmlns:a='urn:a' x:k='1'/>", "Präfix ohne Namensraum-Deklaration"},
        {"<r xmlns:a='urn:x' xmlns:b='urn:x' a:k='1' b:k='2'/>", "Attribut doppelt angegeben"},
        {"<r xmlns:a=''/>", "Unzulässige Namensraum-Deklaration"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_FALSE(load(c.xml, &err)) << c.xml;
        EXPECT_NE(err.find(c.contains), std::string::npos) << c.xml << ": " << err;
    }
    // a URI the parser finds odd is no namespace error
    EXPECT_TRUE(load("<r xmlns:c='urn:éxample:a' xmlns:d='relativ'><c:x/><d:y/></r>"));
}

TEST(Document, EachDocumentOfAThreadIsReadAsTheFirst) {
    // The parser a thread keeps between documents: one that stopped early,
    // inside elements and a namespace declaration, leaves nothing behind.
    EXPECT_FALSE(load("<r xmlns:p='urn:p'><p:a><p:b>"));
    std::string err;
    EXPECT_FALSE(load("<q><p:b/></q>", &err));
    EXPECT_NE(err.find("Präfix ohne Namensraum-Deklaration"), std::string::npos) << err;
    EXPECT_FALSE(load("<!DOCTYPE r [<!ENTITY e 'x'>]><r>&e;<a>", &err));
    EXPECT_FALSE(load("<r>&e;</r>", &err));
    EXPECT_NE(err.find("Unbekannte Entität"), std::string::npos) << err;
    // Many names over many documents: the kept dictionary is renewed on the
    // way, and every name read as written.
    for (int d = 0; d < 40; ++d) {
        std::string xml = "<r>";
        for (int k = 0; k < 2000; ++k)
            xml += "<name-" + std::to_string(d) + "-" + std::to_string(k) + "-abcdefghijklmnopqrstuvwxyz/>";
        xml += "</r>";
        const auto doc = load(xml, &err);
        ASSERT_TRUE(doc) << err;
        const std::vector<Node> kids = root(doc).children();
        ASSERT_EQ(kids.size(), 2000u);
        EXPECT_EQ(kids.back().nodeName(), "name-" + std::to_string(d) + "-1999-abcdefghijklmnopqrstuvwxyz");
    }
}

TEST(Document, AllAttributesLinesAndUndeclaredEntities) {
    auto doc =
        load("<!DOCTYPE r SYSTEM 'nie.dtd'>\n<r xmlns:x='urn:x' b='2' x:a='&lt;1&gt;'>\n <e/>&offen;</r>");
    ASSERT_TRUE(doc);
    EXPECT_EQ(kinds(doc->node()), (std::vector{NodeKind::Other, NodeKind::Element}));
    Node r = root(doc);
    EXPECT_EQ(r.attributes(), (std::vector<std::pair<std::string, std::string>>{{"b", "2"}, {"x:a", "<1>"}}));
    EXPECT_TRUE(r.childByName("e").attributes().empty());
    EXPECT_EQ(r.line(), 2);
    EXPECT_EQ(r.childByName("e").line(), 3);
    // an entity that is not declared stays a node of its own
    EXPECT_EQ(kinds(r), (std::vector{NodeKind::Element, NodeKind::Other}));
}

TEST(Document, DetachedCopyOutlivesTheDocument) {
    Node copy;
    std::weak_ptr<Document> gone;
    {
        auto doc = load("<r xmlns:a='urn:a'><a:x k='v'>eins<!--c--><a:y>zwei</a:y></a:x><z/></r>");
        gone = doc;
        copy = root(doc).child("x", "urn:a").detached();
    }
    EXPECT_TRUE(gone.expired()); // the copy does not hold the document
    EXPECT_EQ(copy.nodeName(), "a:x");
    EXPECT_EQ(copy.namespaceURI(), "urn:a");
    EXPECT_EQ(copy.attribute("k"), "v");
    EXPECT_FALSE(copy.nextSibling());
    EXPECT_EQ(kinds(copy), (std::vector{NodeKind::Text, NodeKind::Comment, NodeKind::Element}));
    EXPECT_EQ(copy.child("y", "urn:a").text(), "zwei");
    EXPECT_EQ(copy.firstChild().text(), "eins");
}

TEST(Document, LoadFileReadsTheFileItself) {
    const std::string path =
        std::filesystem::temp_directory_path() / ("tarvo-load-" + std::to_string(getpid()) + ".xml");
    std::string body;
    for (int i = 0; i < 20000; ++i)
        body += "<l n='" + std::to_string(i) + "'>Zeile " + std::to_string(i) + "</l>\n";
    std::ofstream(path, std::ios::binary)
        << "<?xml version='1.0' encoding='ISO-8859-1'?>\n<r>\xE4" << body << "</r>";
    dom::LoadError err;
    auto doc = Document::loadFile(path, err);
    std::filesystem::remove(path);
    ASSERT_TRUE(doc) << err.message;
    auto ch = root(doc).children();
    ASSERT_EQ(ch.size(), 20001u);
    EXPECT_EQ(ch[0].text(), "ä");
    EXPECT_EQ(ch[20000].attribute("n"), "19999");
    EXPECT_EQ(ch[20000].text(), "Zeile 19999");
}

// An element with more attributes than any invoice needs is refused before
// the parser compares their names pairwise; markup in comments, CDATA,
// processing instructions and attribute values counts for nothing.
TEST(Document, RefusesAnElementWithTooManyAttributes) {
    auto attrs = [](size_t n, const char* quote = "\"") {
        std::string s;
        for (size_t i = 0; i < n; ++i) s += " a" + std::to_string(i) + "=" + quote + "x" + quote;
        return s;
    };
    const std::string many(1000, '=');
    std::string defaults; // each declared with a default, which the parser adds to <r>
    for (int i = 0; i < 300; ++i) defaults += " d" + std::to_string(i) + " CDATA 'x'";
    const struct Case {
        std::string xml;
        bool loads;
    } cases[] = {
        {"<r" + attrs(255) + " xmlns='urn:x'/>", true},
        {"<r><cbc:Note xmlns:cbc='urn:x'" + attrs(256) + ">t</cbc:Note></r>", false},
        {"<r" + attrs(300, "'") + "/>", false},
        {"<r><!-- <a" + attrs(300) + "> --><![CDATA[<a" + attrs(300) + ">]]><?pi <a" + attrs(300) +
             "> ?></r>",
         true},
        {"<r a='" + many + "' b=\"" + many + "\">" + many + "</r>", true},
        {"<!DOCTYPE r [<!ENTITY e \"<a" + attrs(300, "'") + "/>\">]><r>&e;</r>", false},
        {"<!DOCTYPE r [<!ATTLIST r" + defaults + ">]><r/>", false},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(bool(load(c.xml, &err)), c.loads) << c.xml.substr(0, 80) << ": " << err;
        if (!c.loads) {
            EXPECT_NE(err.find("mehr als 256 Attribute"), std::string::npos) << err;
        }
    }
    std::string err;
    EXPECT_FALSE(load("<r>\n<cbc:Note xmlns:cbc='urn:x'" + attrs(100000) + "/></r>", &err));
    EXPECT_EQ(
        err, "Das Element „cbc:Note“ (Zeile 2) hat mehr als 256 Attribute; so viele braucht keine Rechnung.");

    // read from a file piece by piece: the count goes on across the pieces
    const std::string path =
        std::filesystem::temp_directory_path() / ("tarvo-attrs-" + std::to_string(getpid()) + ".xml");
    std::ofstream(path) << "<r><!--" << std::string(4090, '-') << "--><e" << attrs(5000) << "/></r>";
    dom::LoadError lerr;
    EXPECT_FALSE(Document::loadFile(path, lerr));
    EXPECT_NE(lerr.message.find("„e“ (Zeile 1)"), std::string::npos) << lerr.message;
    std::ofstream(path) << "<r><e" << attrs(256) << "/></r>";
    EXPECT_TRUE(Document::loadFile(path, lerr)) << lerr.message;
    std::filesystem::remove(path);
}

// The count goes on across the pieces the parser is fed: a tag cut anywhere
// (its name too) gives the same verdict, element and line as in one piece.
TEST(Document, AttributeCountAcrossPieces) {
    std::string tag = "<cbc:AdditionalItemProperty";
    for (int i = 0; i < 300; ++i) tag += " a" + std::to_string(i) + (i % 2 ? "='x>'" : "=\"y\"");
    const std::string xml = "<r>\n<!-- a=1 -->\n<x a='1'/>\n" + tag + "/></r>";
    for (const size_t piece : {size_t(1), size_t(2), size_t(7), size_t(4000), xml.size()}) {
        dom::detail::AttributeCounter c;
        bool ok = true;
        for (size_t at = 0; at < xml.size() && ok; at += piece)
            ok = c.feed(xml.data() + at, std::min(piece, xml.size() - at));
        EXPECT_FALSE(ok) << piece;
        EXPECT_EQ(c.element(), "cbc:AdditionalItemProperty") << piece;
        EXPECT_EQ(c.line(), 4) << piece;
    }
}

// A document taken out of its wrapper: the inner element is the root, with
// the comments around the former root kept; the former root keeps the rest.
TEST(Document, RerootMakesAnInnerElementTheRoot) {
    auto doc =
        load("<!--a--><hülle><kopf><x/></kopf>\n<r:inv xmlns:r='urn:r'><r:id>1</r:id></r:inv><fuß/></hülle>"
             "<!--b-->");
    ASSERT_TRUE(doc);
    const Node inner = root(doc).child("inv", "urn:r");
    ASSERT_TRUE(inner);
    doc->reroot(inner);
    EXPECT_EQ(kinds(doc->node()),
              (std::vector<NodeKind>{NodeKind::Comment, NodeKind::Element, NodeKind::Comment}));
    EXPECT_EQ(root(doc).nodeName(), "r:inv");
    EXPECT_EQ(root(doc).line(), 2);
    EXPECT_EQ(root(doc).parent(), doc->node());
    EXPECT_EQ(doc->childByName("r:inv"), inner);
    EXPECT_EQ(root(doc).firstChild().pathFromRoot(), "r:id");
    const Node outer = doc->outer();
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer.nodeName(), "hülle");
    std::vector<std::string> left;
    for (const Node& c : outer.children()) left.push_back(c.nodeName());
    EXPECT_EQ(left, (std::vector<std::string>{"kopf", "fuß"}));
    EXPECT_EQ(outer.firstChild().firstChild().pathFromRoot(), "kopf / x");
    // the elements of the file keep their numbers
    const std::vector<Node> byNumber = doc->elementsByOrdinal({1, 4, 5});
    EXPECT_EQ(byNumber[0], outer);
    EXPECT_EQ(byNumber[1], inner);
    EXPECT_EQ(byNumber[2].nodeName(), "r:id");
    EXPECT_FALSE(load("<a/>")->outer());
}
