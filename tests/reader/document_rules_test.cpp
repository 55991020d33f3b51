// How the document layer's rules show in a read: adjacent CDATA sections and
// namespace errors of the parser.
#include "fixtures/ubl/ublfixture.h"
#include "readerfixture.h"

#include "reader/xmlva.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    std::string xml;
    bool ok;
    std::string_view message; // followed by the file name when not ok
    const char* detail;       // part of er_detail when not ok
};

TEST(DocumentRules, CDataSectionsAndNamespaceErrors) {
    using ublfix::basis;
    using ublfix::edit;
    const Case cases[] = {
        {"one CDATA section",
         edit(basis(), "<cbc:Note>Erste Zeile</cbc:Note>", "<cbc:Note><![CDATA[ab]]></cbc:Note>"), true, "",
         ""},
        {"two adjacent CDATA sections",
         edit(basis(), "<cbc:Note>Erste Zeile</cbc:Note>", "<cbc:Note><![CDATA[a]]><![CDATA[b]]></cbc:Note>"),
         false, ER_MSG_LESEFEHLER, "mehr als einen Knoten"},
        {"undeclared root prefix",
         edit(basis(), "xmlns:ubl=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\"", ""), false,
         ER_MSG_KEIN_FORMAT, "Zeile 4, Spalte 94: Präfix ohne Namensraum-Deklaration"},
        {"undeclared prefix inside",
         edit(basis(), "<cbc:Note>Erste Zeile</cbc:Note>", "<cbc:Note>Erste Zeile</cbc:Note><x:Extra/>"),
         false, ER_MSG_KEIN_FORMAT, "Präfix ohne Namensraum-Deklaration"},
    };
    for (const Case& c : cases) {
        std::string file;
        EXPECT_EQ(testutil::readXml(c.xml, &file), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(er_error, "") << c.name;
            continue;
        }
        EXPECT_EQ(er_error, std::string(c.message) + file) << c.name;
        EXPECT_NE(er_detail.find(c.detail), std::string::npos) << c.name << ": " << er_detail;
    }
}

} // namespace
