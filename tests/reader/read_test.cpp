#include "readerfixture.h"

#include "reader/xmlva.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

void expectAllReset() {
    for (const ERField& f : erHeaderFields()) {
        switch (f.kind) {
        case ERField::Text:
            EXPECT_EQ(*f.text, "") << f.name;
            break;
        case ERField::Number:
        case ERField::Date:
            EXPECT_EQ(*f.number, 0) << f.name;
            break;
        case ERField::Table:
            for (int r = 0; r <= nGRabMax1; ++r)
                for (int c = 0; c <= nGRabMax2; ++c) EXPECT_EQ(f.table[r][c], 0) << f.name;
            break;
        }
    }
    for (std::string* s : {&er_arnr, &er_bez, &er_text}) EXPECT_EQ(*s, "");
    for (double* d : {&er_menge, &er_vk, &er_pp, &er_rab, &er_mwproz, &er_gsum}) EXPECT_EQ(*d, 0);
    EXPECT_FALSE(er_embpdf);
}

} // namespace

TEST(InitERVar, ResetsEveryField) {
    ASSERT_EQ(erHeaderFields().size(), 54u);
    for (const ERField& f : erHeaderFields()) {
        if (f.text) *f.text = "x";
        if (f.number) *f.number = 7;
        if (f.table) f.table[9][4] = 1;
    }
    er_arnr = "a";
    er_gsum = 3;
    er_error = "e";
    er_xmlart = "UBL";
    InitERVar();
    expectAllReset();
    EXPECT_EQ(er_error, "");
    EXPECT_EQ(er_xmlart, "");
}

TEST(ReadERechXML, MessagesForFilesThatAreNoInvoice) {
    testutil::TempDir dir;
    const std::string missing = dir.path() + "/fehlt.xml";
    struct Case {
        std::string file;
        std::string error;
        const char* detail;
    } cases[] = {
        {missing, std::string(ER_MSG_KEIN_FORMAT) + missing, "gibt es nicht"},
        {dir.write("leer.xml", ""), std::string(ER_MSG_KEIN_FORMAT) + dir.path() + "/leer.xml", "leer"},
        {dir.write("text.xml", "Sehr geehrte Damen und Herren"),
         std::string(ER_MSG_KEIN_FORMAT) + dir.path() + "/text.xml", "Zeile 1"},
        {dir.write("other.xml", "<ubl:Order xmlns:ubl='urn:x'/>"), std::string(ER_MSG_UNGUELTIG),
         "ubl:Order"},
        {dir.write(
             "default.xml",
             "<Invoice xmlns='urn:oasis:names:specification:ubl:schema:xsd:Invoice-2'><ID>1</ID></Invoice>"),
         std::string(ER_MSG_UNGUELTIG), "Invoice"},
        {dir.write("prefix.xml", "<inv:Invoice xmlns:inv='urn:x'/>"), std::string(ER_MSG_UNGUELTIG),
         "inv:Invoice"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ReadERechXML(c.file)) << c.file;
        EXPECT_EQ(er_error, c.error);
        EXPECT_NE(er_detail.find(c.detail), std::string::npos) << er_detail;
        EXPECT_EQ(er_xmlart, "");
        EXPECT_FALSE(NextItem(true)); // after a failed read no line item is offered
    }
}

// A path that names no readable file is refused like a file that cannot be
// loaded; the cause says what the path is or why it cannot be read.
TEST(ReadERechXML, PathsThatAreNoReadableFileSayWhy) {
    testutil::TempDir dir;
    const std::string file = dir.write("rechnung.xml", "<r/>");
    const std::string folder = dir.path() + "/Rechnungen.xml";
    std::filesystem::create_directory(folder);
    const std::string fifo = dir.path() + "/pipe.xml";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string unreadable = dir.write("gesperrt.xml", "<r/>");
    std::filesystem::permissions(unreadable, std::filesystem::perms::none);
    const bool root = ::geteuid() == 0; // reads every file whatever its permissions

    struct Case {
        std::string path;
        std::string detail;
    } cases[] = {
        {folder, "Das ist ein Ordner, keine Datei."},
        {folder + "/", "Das ist ein Ordner, keine Datei."},
        {dir.path() + "/fehlt.xml", "Die Datei gibt es nicht."},
        {file + "/x.xml", "Die Datei gibt es nicht: ein Teil des Pfades ist kein Ordner."},
        {fifo, "Das ist keine gewöhnliche Datei, sondern ein Gerät, eine Pipe oder ein Socket."},
        {"/dev/null", "Das ist keine gewöhnliche Datei, sondern ein Gerät, eine Pipe oder ein Socket."},
        {unreadable, root ? "" : "Die Datei kann nicht gelesen werden: Keine Berechtigung."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.detail.empty()) continue;
        EXPECT_FALSE(ReadERechXML(c.path));
        EXPECT_EQ(er_error, std::string(ER_MSG_KEIN_FORMAT) + c.path);
        EXPECT_EQ(er_detail, c.detail);
    }
    // a readable file is loaded (and then found to be no invoice)
    EXPECT_FALSE(ReadERechXML(file));
    EXPECT_EQ(er_error, ER_MSG_UNGUELTIG);
}

TEST(ReadERechXML, RecognisesRootByWrittenNameOnly) {
    // any URI bound to the prefix is accepted; the mapping decides the rest
    struct Case {
        const char* xml;
        const char* syntax;
    } cases[] = {
        {"<ubl:Invoice xmlns:ubl='urn:anything'/>", "UBL"},
        {"<!-- vorweg --><?pi x?><rsm:CrossIndustryInvoice xmlns:rsm='urn:x'/>", "CII"},
    };
    for (const Case& c : cases) {
        std::string file;
        bool ok = testutil::readXml(c.xml, &file);
        EXPECT_EQ(er_xmlart, c.syntax);
        if (!ok) {
            EXPECT_EQ(er_error, std::string(ER_MSG_LESEFEHLER) + file);
        }
        EXPECT_EQ(ok, er_error.empty());
    }
}

TEST(CloseERechXML, KeepsFieldsAndNodesReadable) {
    testutil::readXml("<ubl:Invoice xmlns:ubl='urn:x'/>");
    const std::string art = er_xmlart;
    CloseERechXML();
    EXPECT_FALSE(er_ixml);
    EXPECT_EQ(er_xmlart, art);
}
