// The embedded PDF of a UBL invoice: decoding, naming, writing into ertemp.
#include "faults.h"
#include "fixtures/ubl/ublfixture.h"
#include "reader/mapping.h"
#include "readerfixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string ALL_BYTES_B64 =
    "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0+"
    "P0BBQkNERUZHSElKS0xNTk9QUVJ"
    "TVFVWV1hZWltcXV5fYGFiY2RlZmdoaWprbG1ub3BxcnN0dXZ3eHl6e3x9fn+"
    "AgYKDhIWGh4iJiouMjY6PkJGSk5SVlpeYmZqbnJ2en6ChoqOkpaan"
    "qKmqq6ytrq+wsbKztLW2t7i5uru8vb6/wMHCw8TFxsfIycrLzM3Oz9DR0tPU1dbX2Nna29zd3t/g4eLj5OXm5+jp6uvs7e7v8PHy8/"
    "T19vf4+fr7"
    "/P3+/w==";

std::string allBytes() {
    std::string s;
    for (int i = 0; i < 256; ++i) s.push_back(char(i));
    return s;
}

// The program folder is a fresh temporary folder, so ertemp lands inside it.
class EmbeddedPdfTest : public ::testing::Test {
  protected:
    void SetUp() override {
        programDir = fs::path(tmp.path()) / "programm";
        fs::create_directories(programDir);
        xmlvaSetProgramDir(programDir.string());
    }
    void TearDown() override { xmlvaSetProgramDir(""); }

    // Reads the basis invoice with a first document reference holding `object`.
    void readWith(const std::string& object) {
        const std::string anchor = "<cac:AccountingSupplierParty>";
        ASSERT_TRUE(testutil::readXml(
            ublfix::edit(ublfix::basis(), anchor,
                         "<cac:AdditionalDocumentReference><cbc:ID>1</cbc:ID>"
                         "<cac:Attachment>" +
                             object + "</cac:Attachment></cac:AdditionalDocumentReference>" + anchor)))
            << er_detail;
    }
    static std::string object(const std::string& attrs, const std::string& text) {
        return "<cbc:EmbeddedDocumentBinaryObject " + attrs + ">" + text +
               "</cbc:EmbeddedDocumentBinaryObject>";
    }
    fs::path ertemp() const { return programDir / "ertemp"; }
    // Every regular file below the test's temporary folder.
    std::vector<fs::path> filesWritten() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::recursive_directory_iterator(tmp.path()))
            if (!e.is_directory()) out.push_back(e.path());
        return out;
    }

    testutil::TempDir tmp;
    fs::path programDir;
};

TEST_F(EmbeddedPdfTest, WritesTheDecodedBytesIntoErtemp) {
    readWith(object("mimeCode=\"application/pdf\" filename=\"Rechnung.pdf\"", ALL_BYTES_B64));
    const std::string path = GetEmbeddedPDF();
    EXPECT_EQ(fs::path(path), ertemp() / "Rechnung.pdf");
    EXPECT_EQ(slurp(path), allBytes());
    EXPECT_EQ(filesWritten().size(), 1u);
    EXPECT_EQ(er_error, "");
}

TEST_F(EmbeddedPdfTest, NoPdfGivesEmptyResultAndWritesNothing) {
    struct Case {
        const char* what;
        std::string object;
    } cases[] = {
        {"mimeCode in other letter case",
         object("mimeCode=\"Application/PDF\" filename=\"a.pdf\"", "JVBERi0=")},
        {"no mimeCode", object("filename=\"a.pdf\"", "JVBERi0=")},
        {"another media type", object("mimeCode=\"image/png\" filename=\"a.png\"", "iVBORw==")},
        {"no binary object", "<cac:ExternalReference><cbc:URI>https://x.example/a.pdf</cbc:URI>"
                             "</cac:ExternalReference>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        readWith(c.object);
        EmbeddedPdf pdf;
        EXPECT_FALSE(DecodeEmbeddedPDF(pdf));
        EXPECT_EQ(GetEmbeddedPDF(), "");
    }
    // a UBL invoice without a document reference
    ASSERT_TRUE(testutil::readXml(ublfix::basis()));
    EXPECT_EQ(GetEmbeddedPDF(), "");
    EXPECT_TRUE(filesWritten().empty());
}

TEST_F(EmbeddedPdfTest, CiiInvoiceAfterUblWithPdfOffersNone) {
    readWith(object("mimeCode=\"application/pdf\" filename=\"a.pdf\"", "JVBERi0="));
    testutil::readXml("<rsm:CrossIndustryInvoice xmlns:rsm=\"urn:un:unece:uncefact:data:standard:"
                      "CrossIndustryInvoice:100\"/>");
    EXPECT_EQ(er_xmlart, "CII");
    EXPECT_EQ(GetEmbeddedPDF(), "");
    EXPECT_TRUE(filesWritten().empty());
}

TEST_F(EmbeddedPdfTest, Base64BrokenIntoLinesGivesTheSameBytes) {
    const std::string pdf = slurp(std::string(TARVO_FIXTURES) + "/ubl/klein.pdf");
    const std::string lines =
        slurp(std::string(TARVO_FIXTURES) + "/ubl/klein.pdf.b64"); // 76 characters a line
    ASSERT_NE(lines.find('\n'), std::string::npos);
    std::string unbroken;
    for (char c : lines)
        if (c != '\n') unbroken.push_back(c);
    for (const std::string& text : {lines, unbroken, "\r\n  " + unbroken + " \t\r\n"}) {
        readWith(object("mimeCode=\"application/pdf\" filename=\"klein.pdf\"", text));
        EmbeddedPdf out;
        ASSERT_TRUE(DecodeEmbeddedPDF(out));
        EXPECT_EQ(out.bytes, pdf);
        EXPECT_EQ(out.fileName, "klein.pdf");
    }
    EXPECT_TRUE(filesWritten().empty()) << "decoding alone writes nothing";
}

TEST_F(EmbeddedPdfTest, DecodingPaddingAndForeignCharacters) {
    struct Case {
        std::string text, bytes;
    } cases[] = {
        {"", ""},
        {"Zg==", "f"},
        {"Zm8=", "fo"},
        {"Zm9v", "foo"},
        {"Zm9vYg==", "foob"},
        {"Zm9vYmE=", "fooba"},
        {"Zm9vYmFy", "foobar"},
        {"Zm9v\nYm\r\nFy", "foobar"},
        {"Zg==Zg==", "ff"},       // padded groups one after the other
        {"Zm9v*Ym!Fy", "foobar"}, // characters outside the alphabet are skipped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        readWith(object("mimeCode=\"application/pdf\" filename=\"x\"", c.text));
        EmbeddedPdf out;
        ASSERT_TRUE(DecodeEmbeddedPDF(out));
        EXPECT_EQ(out.bytes, c.bytes);
    }
}

TEST_F(EmbeddedPdfTest, FileNameIsTheFinalComponentEndingInPdf) {
    struct Case {
        std::string attr, name;
    } cases[] = {
        {"Rechnung.pdf", "Rechnung.pdf"},
        {"Rechnung", "Rechnung.pdf"},
        {"RECHNUNG.PDF", "RECHNUNG.PDF"},
        {"Rechnung.Pdf", "Rechnung.Pdf"},
        {"Rechnung.pdf.txt", "Rechnung.pdf.txt.pdf"},
        {"..\\..\\Windows\\evil.pdf", "evil.pdf"},
        {"../../../etc/boese", "boese.pdf"},
        {"C:\\Temp\\re.pdf", "re.pdf"},
        {"C:neu", "neu.pdf"},
        {"a/b\\c:d.pdf", "d.pdf"},
        {"...pdf", "...pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attr);
        readWith(object("mimeCode=\"application/pdf\" filename=\"" + c.attr + "\"", "Zm9v"));
        const std::string path = GetEmbeddedPDF();
        EXPECT_EQ(fs::path(path), ertemp() / c.name);
        EXPECT_EQ(slurp(path), "foo");
    }
    // nothing landed outside ertemp
    for (const fs::path& p : filesWritten()) EXPECT_EQ(p.parent_path(), ertemp()) << p;
    EXPECT_EQ(filesWritten().size(), std::size(cases) - 1); // "Rechnung" and "Rechnung.pdf" share a file
}

TEST_F(EmbeddedPdfTest, UnusableFileNameFailsWithoutWriting) {
    for (const std::string& attrs : {std::string("mimeCode=\"application/pdf\""),
                                     std::string("mimeCode=\"application/pdf\" filename=\"\""),
                                     std::string("mimeCode=\"application/pdf\" filename=\"dir/\""),
                                     std::string("mimeCode=\"application/pdf\" filename=\"C:\""),
                                     std::string("mimeCode=\"application/pdf\" filename=\"..\""),
                                     std::string("mimeCode=\"application/pdf\" filename=\"a\\..\""),
                                     std::string("mimeCode=\"application/pdf\" filename=\"a/.\"")}) {
        SCOPED_TRACE(attrs);
        readWith(object(attrs, "Zm9v"));
        EXPECT_THROW(GetEmbeddedPDF(), ReadFailure);
        EmbeddedPdf out;
        EXPECT_THROW(DecodeEmbeddedPDF(out), ReadFailure);
        EXPECT_EQ(er_error, "") << "the read itself succeeded";
    }
    EXPECT_TRUE(filesWritten().empty());
}

TEST_F(EmbeddedPdfTest, TwoCallsInARowWriteTheSameFileAgain) {
    readWith(object("mimeCode=\"application/pdf\" filename=\"zweimal\"", "Zm9vYmFy"));
    const std::string first = GetEmbeddedPDF();
    std::ofstream(first, std::ios::binary | std::ios::trunc) << "verändert";
    const std::string second = GetEmbeddedPDF();
    EXPECT_EQ(first, second);
    EXPECT_EQ(slurp(second), "foobar");
    EXPECT_EQ(filesWritten().size(), 1u);
    // also after the document was closed: the node stays readable
    CloseERechXML();
    EXPECT_EQ(GetEmbeddedPDF(), first);
}

TEST_F(EmbeddedPdfTest, ExistingLinkOfThatNameIsReplacedNotFollowed) {
    const fs::path outside = fs::path(tmp.path()) / "draussen.pdf";
    std::ofstream(outside) << "unberührt";
    fs::create_directories(ertemp());
    fs::create_symlink(outside, ertemp() / "link.pdf");
    readWith(object("mimeCode=\"application/pdf\" filename=\"link.pdf\"", "Zm9v"));
    const std::string path = GetEmbeddedPDF();
    EXPECT_EQ(slurp(outside), "unberührt");
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(slurp(path), "foo");
}

TEST_F(EmbeddedPdfTest, FolderThatCannotBeCreatedFails) {
    std::ofstream(ertemp()) << "eine Datei, kein Ordner";
    // and no private folder of the user either: its home lies below that file
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* v : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "HOME"}) {
        saved.emplace_back(v, std::getenv(v) ? std::getenv(v) : "");
        unsetenv(v);
    }
    setenv("HOME", (ertemp() / "home").c_str(), 1);
    xmlvaSetProgramDir(programDir.string());
    readWith(object("mimeCode=\"application/pdf\" filename=\"a.pdf\"", "Zm9v"));
    try {
        GetEmbeddedPDF();
        ADD_FAILURE() << "no failure";
    } catch (const ReadFailure& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Der Ordner für temporäre Dateien kann nicht angelegt werden: " + ertemp().string() +
                      ": Eine Datei steht an Stelle eines Ordners; " +
                      (ertemp() / "home/.cache/tarvolinmesko/ertemp").string() +
                      ": Eine Datei steht an Stelle eines Ordners.");
    }
    for (const auto& [name, value] : saved)
        if (value.empty())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
}

TEST_F(EmbeddedPdfTest, WriteFailuresNameThePdfAndTheCauseInGerman) {
    struct Case {
        fileio::Op op;
        int err;
        const char* message;
    } cases[] = {
        {fileio::Op::Open, EACCES, "kann nicht angelegt werden: Keine Berechtigung."},
        {fileio::Op::Write, ENOSPC, "kann nicht geschrieben werden: Kein Platz mehr auf dem Datenträger."},
        {fileio::Op::Rename, EACCES, "kann nicht geschrieben werden: Keine Berechtigung."},
    };
    readWith(object("mimeCode=\"application/pdf\" filename=\"a.pdf\"", "Zm9v"));
    xmlvaTempDir(); // the folder exists before the faults begin
    for (const Case& c : cases) {
        testutil::InjectFaults faults({{c.op, "ertemp/", c.err}});
        try {
            GetEmbeddedPDF();
            ADD_FAILURE() << "no failure";
        } catch (const ReadFailure& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Die PDF-Datei " + (ertemp() / "a.pdf").string() + " " + c.message);
        }
        EXPECT_TRUE(filesWritten().empty());
    }
    const std::string path = GetEmbeddedPDF();
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

} // namespace

namespace {

// The example invoices of the repository read, and only the second carries a PDF.
TEST_F(EmbeddedPdfTest, ExampleInvoices) {
    ASSERT_TRUE(ReadERechXML(std::string(TARVO_EXAMPLES) + "/rechnung-ubl.xml")) << er_detail;
    EXPECT_EQ(GetEmbeddedPDF(), "");
    ASSERT_TRUE(ReadERechXML(std::string(TARVO_EXAMPLES) + "/rechnung-ubl-pdf.xml")) << er_detail;
    const std::string path = GetEmbeddedPDF();
    EXPECT_EQ(fs::path(path), ertemp() / "RE-2024-10357.pdf");
    const std::string bytes = slurp(path);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    EXPECT_EQ(bytes.substr(bytes.size() - 6), "%%EOF\n");
}

} // namespace
