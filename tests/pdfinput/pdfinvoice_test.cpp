// Finding the invoice XML in a PDF: recognition by content, which attachment
// is taken, and the refusals with their bounds.
#include "pdffixture.h"
#include "pdfinput/module.h"
#include "pdfinput/pdfinvoice.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pdfinput;
using pdftest::Anlage;
using ::testing::HasSubstr;

namespace {

const std::string kInvoice = "<Invoice>1</Invoice>";
const std::string kOther = "<Liste/>";

bool fakeIsInvoice(std::string_view xml) {
    return xml.starts_with("<Invoice");
}

Result find(const std::string& pdf, const Limits& limits = {}) {
    return findInvoiceInMemory(pdf, "test.pdf", fakeIsInvoice, limits);
}

TEST(PdfRecognition, PdfMarkerWithinTheFirst1024Bytes) {
    struct Case {
        std::string head;
        bool pdf;
    } cases[] = {
        {"%PDF-1.7\n", true},
        {std::string(1019, ' ') + "%PDF-", true}, // ends at byte 1024
        {std::string(1020, ' ') + "%PDF-", false},
        {"<?xml version=\"1.0\"?><PDF-/>", false},
        {"%PDF", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(looksLikePdf(c.head), c.pdf) << c.head.size();
}

TEST(PdfRecognition, ByContentNotByName) {
    const auto dir = std::filesystem::temp_directory_path() / ("tarvo-pdfin-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string pdfAsXml = (dir / "rechnung.xml").string(), xmlAsPdf = (dir / "rechnung.pdf").string();
    std::ofstream(pdfAsXml, std::ios::binary) << pdftest::makePdf({});
    std::ofstream(xmlAsPdf, std::ios::binary) << "<?xml version=\"1.0\"?>" << kInvoice;
    EXPECT_TRUE(isPdfFile(pdfAsXml));
    EXPECT_FALSE(isPdfFile(xmlAsPdf));
    EXPECT_FALSE(isPdfFile((dir / "fehlt.pdf").string()));
    // a pipe is not looked into (reading it would block)
    const std::string pipe = (dir / "pipe.pdf").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(isPdfFile(pipe));
    EXPECT_FALSE(isPdfFile(dir.string()));
    // the file route gives what the memory route gives
    const Result r = findInvoice(pdfAsXml, fakeIsInvoice);
    EXPECT_EQ(r.outcome, Outcome::NoInvoice);
    std::filesystem::remove_all(dir);
}

// The programs search through the module beside them, with the same result.
TEST(PdfModule, LoadedModuleFindsWhatTheLibraryFinds) {
    const auto dir = std::filesystem::temp_directory_path() / ("tarvo-pdfmod-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string pdf = (dir / "r.pdf").string();
    std::ofstream(pdf, std::ios::binary)
        << pdftest::makePdf({{"bild.png", "\x89PNG"}, {"factur-x.xml", kInvoice}});
    const Result viaModule = findInvoiceLoaded(pdf, fakeIsInvoice);
    ASSERT_EQ(viaModule.outcome, Outcome::Found) << viaModule.details();
    EXPECT_EQ(viaModule.name, "factur-x.xml");
    EXPECT_EQ(viaModule.xml, kInvoice);
    std::ofstream(pdf, std::ios::binary | std::ios::trunc) << "%PDF-1.7\n%%EOF\n";
    EXPECT_EQ(findInvoiceLoaded(pdf, fakeIsInvoice).outcome, Outcome::Damaged);
    std::filesystem::remove_all(dir);
}

TEST(PdfAttachmentChoice, NamesInOrderThenTheFirstRecognisedXml) {
    struct Case {
        const char* what;
        std::vector<Anlage> anlagen;
        std::string taken;
    } cases[] = {
        {"factur-x.xml before xrechnung.xml, wherever it stands",
         {{"xrechnung.xml", kInvoice}, {"factur-x.xml", kInvoice, false, true}},
         "factur-x.xml"},
        {"names compared without case",
         {{"xrechnung.xml", kInvoice}, {"FACTUR-X.XML", kInvoice, false, true}},
         "FACTUR-X.XML"},
        {"zugferd-invoice.xml before xrechnung.xml",
         {{"xrechnung.xml", kInvoice}, {"zugferd-invoice.xml", kInvoice, false, true}},
         "zugferd-invoice.xml"},
        {"ZUGFeRD-invoice.xml",
         {{"a.xml", kInvoice}, {"ZUGFeRD-invoice.xml", kInvoice}},
         "ZUGFeRD-invoice.xml"},
        {"a name of the list is taken even when it holds no invoice",
         {{"a-rechnung.xml", kInvoice}, {"xrechnung.xml", kOther}},
         "xrechnung.xml"},
        {"an XML attachment after a PNG and a PDF attachment",
         {{"a-bild.png", "\x89PNG"}, {"b-beleg.pdf", "%PDF-1.4"}, {"c-rechnung.xml", kInvoice}},
         "c-rechnung.xml"},
        {"the first XML that is an invoice",
         {{"a-liste.xml", kOther}, {"b-rechnung.xml", kInvoice}, {"c-rechnung.xml", kInvoice}},
         "b-rechnung.xml"},
        {"XML by its media type",
         {{"a-daten.bin", kInvoice}, {"b-daten.dat", kInvoice, true, false, "text/xml"}},
         "b-daten.dat"},
        {"only in /AF", {{"c-rechnung.xml", kInvoice, false, true}}, "c-rechnung.xml"},
        {"in both the tree and /AF", {{"factur-x.xml", kInvoice, true, true}}, "factur-x.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = find(pdftest::makePdf(c.anlagen));
        ASSERT_EQ(r.outcome, Outcome::Found) << r.details();
        EXPECT_EQ(r.name, c.taken);
        for (const Anlage& a : c.anlagen)
            if (a.name == c.taken) {
                EXPECT_EQ(r.xml, a.data);
            }
    }
}

TEST(PdfAttachmentChoice, NoInvoiceNamesTheAttachmentsFound) {
    struct Case {
        const char* what;
        std::vector<Anlage> anlagen;
        std::string details;
    } cases[] = {
        {"no attachments", {}, "keine Anlagen"},
        {"only XML is no invoice",
         {{"bild.png", "\x89PNG"}, {"daten.xml", kOther}},
         "Anlagen: „bild.png“, „daten.xml“"},
        {"one attachment in the tree and in /AF counts once",
         {{"daten.xml", kOther, true, true}},
         "Anlagen: „daten.xml“"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = find(pdftest::makePdf(c.anlagen));
        EXPECT_EQ(r.outcome, Outcome::NoInvoice);
        EXPECT_EQ(r.message(), "Die PDF-Datei enthält keine E-Rechnung.");
        EXPECT_EQ(r.details(), c.details);
    }
}

TEST(PdfRefusal, EncryptedWithAUserPassword) {
    const std::vector<Anlage> anlagen = {{"factur-x.xml", kInvoice}};
    const Result locked = find(pdftest::makePdf(anlagen, "geheim", "chef"));
    EXPECT_EQ(locked.outcome, Outcome::Encrypted);
    EXPECT_EQ(locked.message(), "Die PDF-Datei ist verschlüsselt.");
    // an owner password alone leaves the file readable
    const Result open = find(pdftest::makePdf(anlagen, "", "chef"));
    ASSERT_EQ(open.outcome, Outcome::Found) << open.details();
    EXPECT_EQ(open.xml, kInvoice);
}

TEST(PdfRefusal, DamagedBeyondRepairGivesTheLibrarysReason) {
    const std::string pdf = pdftest::makePdf({{"factur-x.xml", kInvoice}});
    for (const std::string& bytes : {pdf.substr(0, pdf.size() / 3), std::string("%PDF-1.7\n%%EOF\n"),
                                     std::string("%PDF-") + std::string(5000, '(')}) {
        SCOPED_TRACE(bytes.size());
        const Result r = find(bytes);
        EXPECT_EQ(r.outcome, Outcome::Damaged);
        EXPECT_EQ(r.message(), "Die PDF-Datei ist beschädigt.");
        EXPECT_THAT(r.details(), HasSubstr("test.pdf"));
    }
}

TEST(PdfBounds, DecodedSizeLimit) {
    Limits small;
    small.maxDecoded = 1000;
    const Result atLimit = find(pdftest::makePdf({{"factur-x.xml", std::string(1000, 'x')}}), small);
    EXPECT_EQ(atLimit.outcome, Outcome::Found);
    const Result over = find(pdftest::makePdf({{"factur-x.xml", std::string(1001, 'x')}}), small);
    EXPECT_EQ(over.outcome, Outcome::TooLarge);
    EXPECT_EQ(over.name, "factur-x.xml");
    EXPECT_THAT(over.details(), HasSubstr("„factur-x.xml“"));
}

TEST(PdfBounds, DecompressionBombStopsAtTheLimit) {
    const Result r = find(pdftest::bombPdf());
    EXPECT_EQ(r.outcome, Outcome::TooLarge);
    EXPECT_EQ(r.message(), "Eine Anlage der PDF-Datei ist zu groß.");
    EXPECT_THAT(r.details(), HasSubstr("256 MB"));
}

TEST(PdfBounds, StackedFilters) {
    const Result few = find(pdftest::stackedFiltersPdf(kInvoice, 3));
    ASSERT_EQ(few.outcome, Outcome::Found) << few.details();
    EXPECT_EQ(few.xml, kInvoice);
    std::string filters = "[";
    for (int i = 0; i < 5000; ++i) filters += " /FlateDecode";
    const Result many = find(pdftest::filteredAttachmentPdf("factur-x.xml", "x", filters + " ]"));
    EXPECT_EQ(many.outcome, Outcome::Damaged);
    EXPECT_THAT(many.details(), HasSubstr("5000-fach gefiltert"));
}

TEST(PdfBounds, LoopingNameTreeEndsInBoundedTime) {
    for (pdftest::Loop loop : {pdftest::Loop::Self, pdftest::Loop::Grandchild, pdftest::Loop::AfterLeaf}) {
        const Result r = find(pdftest::loopingNameTreePdf(kInvoice, loop));
        // the loop ends the tree; the invoice in /AF is still found
        ASSERT_EQ(r.outcome, Outcome::Found) << r.details();
        EXPECT_EQ(r.name, "factur-x.xml");
    }
}

} // namespace
