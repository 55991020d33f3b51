// The compact copies of the official schemas: they find exactly what the
// originals find, keep the notices, and are taken only for the files they
// were made from.
#include "invoices.h"
#include "tempfolder.h"

#include "dom/schemacheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const std::string kOriginals = std::string(TARVO_SOURCE_DIR) + "/data/schemas";

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string replaced(std::string s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

std::string described(const dom::SchemaOutcome& o) {
    std::string out = o.checked ? "checked\n" : "not checked: " + o.failure + "\n";
    for (const dom::SchemaError& e : o.errors)
        out += std::to_string(e.code) + (e.warning ? " W " : " E ") + std::to_string(e.ordinal) + " " +
               e.element + " " + e.attribute + " " + std::to_string(e.line) + ":" + std::to_string(e.column) +
               " " + e.message + "\n";
    return out + std::to_string(o.errorCount);
}

class CompactSchemas : public testutil::TempFolderTest {
  protected:
    CompactSchemas() : TempFolderTest("tarvo-compact-") {}
};

TEST_F(CompactSchemas, FindWhatTheOriginalsFindAndKeepTheNotices) {
    const fs::path compact = dir / "compact";
    std::string error;
    ASSERT_TRUE(dom::writeCompactSchemas(kOriginals, compact.string(), error)) << error;
    EXPECT_TRUE(dom::compactCopiesMatch(compact.string(), kOriginals));

    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(kOriginals)) {
        if (e.path().extension() != ".xsd") continue;
        ++files;
        const std::string original = readText(e.path());
        const std::string copy = readText(compact / fs::relative(e.path(), kOriginals));
        SCOPED_TRACE(e.path().string());
        EXPECT_LT(copy.size(), original.size() + 400);
        EXPECT_EQ(copy.find("<xsd:annotation"), std::string::npos);
        for (const char* notice : {"Copyright (c) OASIS Open 2013", "Copyright (C) UN/CEFACT (2016)"})
            EXPECT_EQ(copy.find(notice) != std::string::npos, original.find(notice) != std::string::npos)
                << notice;
    }
    EXPECT_EQ(files, 20u);
    EXPECT_LT(fs::file_size(compact / "ubl-2.1/common/UBL-CommonAggregateComponents-2.1.xsd"), 300'000u);

    struct Main {
        const char* file;
        std::shared_ptr<const dom::Schema> original, copy;
    } mains[] = {{"ubl-2.1/maindoc/UBL-Invoice-2.1.xsd", {}, {}},
                 {"ubl-2.1/maindoc/UBL-CreditNote-2.1.xsd", {}, {}},
                 {"cii-d16b/CrossIndustryInvoice_100pD16B.xsd", {}, {}}};
    for (Main& m : mains) {
        m.original = dom::Schema::compile(kOriginals + "/" + m.file, error);
        ASSERT_TRUE(m.original) << error;
        m.copy = dom::Schema::compile((compact / m.file).string(), error);
        ASSERT_TRUE(m.copy) << error;
    }

    const std::string& u = vtest::kUbl;
    const std::string& c = vtest::kCii;
    const std::string creditNote = replaced(
        replaced(replaced(u, "<Invoice xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\"",
                          "<CreditNote xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2\""),
                 "</Invoice>", "</CreditNote>"),
        "<cbc:InvoiceTypeCode>380</cbc:InvoiceTypeCode>",
        "<cbc:CreditNoteTypeCode>381</cbc:CreditNoteTypeCode>");
    auto extension = [&](const std::string& content) {
        return replaced(u, "<cbc:CustomizationID>",
                        "<ext:UBLExtensions xmlns:ext=\"urn:oasis:names:specification:ubl:schema:xsd:"
                        "CommonExtensionComponents-2\"><ext:UBLExtension><ext:ExtensionContent>" +
                            content +
                            "</ext:ExtensionContent></ext:UBLExtension></ext:UBLExtensions>\n"
                            " <cbc:CustomizationID>");
    };
    const struct {
        const char* name;
        std::string xml;
        bool valid = false;
    } cases[] = {
        {"UBL valid", u, true},
        {"UBL credit note", creditNote},
        {"CII valid", c, true},
        {"UBL order", replaced(u, "<cbc:ID>R-1</cbc:ID>\n <cbc:IssueDate>2024-05-02</cbc:IssueDate>",
                               "<cbc:IssueDate>2024-05-02</cbc:IssueDate>\n <cbc:ID>R-1</cbc:ID>")},
        {"UBL unknown element",
         replaced(u, "<cbc:DueDate>2024-06-01</cbc:DueDate>",
                  "<cbc:DueDate>2024-06-01</cbc:DueDate><cbc:IssueNumber>1</cbc:IssueNumber>")},
        {"UBL bad date", replaced(u, "<cbc:IssueDate>2024-05-02", "<cbc:IssueDate>2024-02-30")},
        {"UBL missing attribute",
         replaced(u, "<cbc:PayableAmount currencyID=\"EUR\">", "<cbc:PayableAmount>")},
        {"UBL unknown attribute", replaced(u, "<cbc:PayableAmount currencyID=\"EUR\">",
                                           "<cbc:PayableAmount currencyID=\"EUR\" colour=\"red\">")},
        // The content of an extension is checked against every global element
        // of the schema's other namespaces.
        {"UBL extension valid", extension("<x:Note xmlns:x=\"urn:x\">frei</x:Note>"), true},
        {"UBL extension bad date", extension("<cbc:IssueDate>2024-02-30</cbc:IssueDate>")},
        {"UBL extension order",
         extension("<cac:Party><cac:PartyName><cbc:Name>A</cbc:Name></cac:PartyName>"
                   "<cbc:EndpointID schemeID=\"EM\">a@b.de</cbc:EndpointID></cac:Party>")},
        {"CII order", replaced(c, "<ram:ID>R-2</ram:ID><ram:TypeCode>380</ram:TypeCode>",
                               "<ram:TypeCode>380</ram:TypeCode><ram:ID>R-2</ram:ID>")},
        {"CII unknown element", replaced(c, "<ram:TypeCode>380</ram:TypeCode>",
                                         "<ram:TypeCode>380</ram:TypeCode><ram:Colour>rot</ram:Colour>")},
        {"CII decimal comma", replaced(c, "<ram:LineTotalAmount>30.00</ram:LineTotalAmount>",
                                       "<ram:LineTotalAmount>30,00</ram:LineTotalAmount>")},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::string outcome[2];
        for (int which = 0; which < 2; ++which) {
            const dom::SchemaChooser choose = [&](std::string_view uri, std::string_view local, int) {
                for (const Main& m : mains) {
                    const std::string f = m.file;
                    const bool fits =
                        (local == "Invoice" && f.find("Invoice-2.1") != std::string::npos) ||
                        (local == "CreditNote" && f.find("CreditNote") != std::string::npos) ||
                        (local == "CrossIndustryInvoice" && f.find("CrossIndustry") != std::string::npos);
                    if (fits && !uri.empty()) return which ? m.copy : m.original;
                }
                return std::shared_ptr<const dom::Schema>();
            };
            outcome[which] = described(dom::checkSchemaMemory(k.xml, choose));
        }
        EXPECT_EQ(outcome[1], outcome[0]);
        EXPECT_EQ(outcome[0].rfind("checked\n", 0), 0u) << outcome[0];
        EXPECT_EQ(outcome[0].ends_with("\n0"), k.valid) << outcome[0];
    }
}

TEST_F(CompactSchemas, TakenOnlyForTheFilesTheyWereMadeFrom) {
    const fs::path originals = dir / "originals", compact = dir / "compact";
    fs::copy(kOriginals, originals, fs::copy_options::recursive);
    std::string error;
    ASSERT_TRUE(dom::writeCompactSchemas(originals.string(), compact.string(), error)) << error;
    ASSERT_TRUE(dom::compactCopiesMatch(compact.string(), originals.string()));
    const std::string o = originals.string(), k = compact.string();

    const fs::path main = "ubl-2.1/maindoc/UBL-Invoice-2.1.xsd";
    const std::string text = readText(originals / main);
    auto writeOriginal = [&](const std::string& t) {
        std::ofstream(originals / main, std::ios::binary) << t;
    };

    // The same contents at another time (a copied folder): still the same files.
    writeOriginal(text);
    fs::last_write_time(originals / main, fs::last_write_time(originals / main) + std::chrono::hours(1));
    EXPECT_TRUE(dom::compactCopiesMatch(k, o));
    // Changed at the same size, or at another size.
    writeOriginal(replaced(text, "ref=\"cbc:ID\" minOccurs=\"1\"", "ref=\"cbc:ID\" minOccurs=\"0\""));
    fs::last_write_time(originals / main, fs::last_write_time(originals / main) + std::chrono::hours(2));
    EXPECT_FALSE(dom::compactCopiesMatch(k, o));
    writeOriginal(text + " ");
    EXPECT_FALSE(dom::compactCopiesMatch(k, o));
    writeOriginal(text);
    EXPECT_TRUE(dom::compactCopiesMatch(k, o));

    // An original or a copy missing or cut short, the list missing or garbled.
    fs::rename(originals / main, dir / "away");
    EXPECT_FALSE(dom::compactCopiesMatch(k, o));
    fs::rename(dir / "away", originals / main);
    const fs::path copy = compact / "ubl-2.1/common/UBL-CommonBasicComponents-2.1.xsd";
    const std::string copied = readText(copy);
    std::ofstream(copy, std::ios::binary) << copied.substr(0, copied.size() / 2);
    EXPECT_FALSE(dom::compactCopiesMatch(k, o));
    fs::remove(copy);
    EXPECT_FALSE(dom::compactCopiesMatch(k, o));
    std::ofstream(copy, std::ios::binary) << copied;
    EXPECT_TRUE(dom::compactCopiesMatch(k, o));
    const std::string list = readText(compact / dom::kCompactList);
    std::ofstream(compact / dom::kCompactList, std::ios::binary) << "12 x\n" << list;
    EXPECT_FALSE(dom::compactCopiesMatch(k, o));
    std::ofstream(compact / dom::kCompactList, std::ios::binary) << "";
    EXPECT_FALSE(dom::compactCopiesMatch(k, o));
    fs::remove(compact / dom::kCompactList);
    EXPECT_FALSE(dom::compactCopiesMatch(k, o));
    EXPECT_FALSE(dom::compactCopiesMatch((dir / "nowhere").string(), o));
}

} // namespace
