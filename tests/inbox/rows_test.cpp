// A folder's rows: values from the business terms, the verdict of the check,
// the format named by the profile, unreadable files, PDFs; the walk's order.
#include "../validate/invoices.h"
#include "envfixture.h"
#include "inbox/inorder.h"
#include "inbox/row.h"
#include "pdffixture.h"

#include "tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using inbox::Row;

namespace {

class RowsTest : public testutil::TempFolderTest {
  protected:
    RowsTest() : TempFolderTest("tarvo-inbox-") {}
    // The small folder: valid, invalid, not well-formed, no invoice, a PDF,
    // a file of another kind and a subfolder.
    void fill() {
        write("a.xml", vtest::kUbl);
        write("b.xml",
              vtest::with(vtest::kUbl, "<cbc:DocumentCurrencyCode>EUR", "<cbc:DocumentCurrencyCode>EUX"));
        write("c.xml", "<Invoice");
        write("d.xml", "<Bestellung/>");
        write("e.pdf", pdftest::makePdf({{"factur-x.xml", vtest::kCii}}));
        write("f.xml", envfix::wrap(vtest::kUbl));
        write("notiz.txt", "nichts");
        write("unter/f.xml", vtest::kCii);
    }
    std::vector<Row> rows(bool recursive) const {
        FileWalk walk({dir.string()}, recursive);
        std::vector<Row> out;
        inbox::readInOrder(
            walk, [&](Row&& r) { out.push_back(std::move(r)); }, 3);
        return out;
    }
};

} // namespace

TEST_F(RowsTest, EachFileOfTheFolderIsARowInNameOrder) {
    fill();
    const std::vector<Row> flat = rows(false);
    ASSERT_EQ(flat.size(), 6u);
    const char* names[] = {"a.xml", "b.xml", "c.xml", "d.xml", "e.pdf", "f.xml"};
    for (size_t i = 0; i < flat.size(); ++i) EXPECT_EQ(flat[i].file, (dir / names[i]).string());

    const Row& a = flat[0];
    EXPECT_EQ(a.state, Row::State::Valid);
    EXPECT_TRUE(a.valid);
    EXPECT_EQ(a.errors, 0);
    EXPECT_EQ(a.format, "EN 16931 (UBL)");
    EXPECT_EQ(a.number, "R-1");
    EXPECT_EQ(a.date, "2024-05-02");
    EXPECT_EQ(a.due, "2024-06-01");
    EXPECT_EQ(a.seller, "Verkäufer GmbH");
    EXPECT_EQ(a.buyer, "Käufer AG");
    EXPECT_EQ(a.net, "195.00");
    EXPECT_EQ(a.gross, "232.05");
    EXPECT_EQ(a.payable, "232.05");
    EXPECT_EQ(a.currency, "EUR");

    const Row& b = flat[1];
    EXPECT_EQ(b.state, Row::State::Invalid);
    EXPECT_FALSE(b.valid);
    EXPECT_GE(b.errors, 1);
    EXPECT_EQ(b.number, "R-1") << "an invalid invoice still shows its values";
    EXPECT_EQ(b.currency, "EUX");

    for (const Row* r : {&flat[2], &flat[3]}) {
        SCOPED_TRACE(r->file);
        EXPECT_EQ(r->state, Row::State::Unreadable);
        EXPECT_FALSE(r->valid);
        EXPECT_TRUE(r->number.empty());
        EXPECT_FALSE(r->error.empty());
        EXPECT_FALSE(inbox::shortError(r->error).empty());
        EXPECT_EQ(inbox::shortError(r->error).find('\n'), std::string::npos);
    }
    EXPECT_NE(flat[2].error.find("Kein gültiges Format"), std::string::npos) << flat[2].error;
    EXPECT_NE(flat[3].error.find("„Bestellung“"), std::string::npos) << flat[3].error;

    const Row& pdf = flat[4];
    EXPECT_NE(pdf.state, Row::State::Unreadable) << pdf.error;
    EXPECT_EQ(pdf.format, "ZUGFeRD EN 16931 (PDF)");
    EXPECT_EQ(pdf.number, "R-2");
    EXPECT_EQ(pdf.seller, "Verlag KG");
    EXPECT_EQ(pdf.payable, "32.10");

    // an invoice in its Peppol envelope: the row of the invoice inside
    const Row& envelope = flat[5];
    EXPECT_EQ(envelope.state, a.state) << envelope.error;
    EXPECT_EQ(envelope.format, "EN 16931 (UBL, Peppol-Umschlag)");
    EXPECT_EQ(envelope.number, "R-1");
    EXPECT_EQ(envelope.payable, "232.05");

    const std::vector<Row> deep = rows(true);
    ASSERT_EQ(deep.size(), 7u);
    EXPECT_EQ(deep.back().file, (dir / "unter" / "f.xml").string());
    EXPECT_EQ(deep.back().format, "EN 16931 (CII)");
}

TEST_F(RowsTest, AFileGoneOrUnreadableSaysWhy) {
    const Row gone = inbox::readRow((dir / "fehlt.xml").string());
    EXPECT_EQ(gone.state, Row::State::Unreadable);
    EXPECT_EQ(inbox::shortError(gone.error), "Die Datei gibt es nicht.");
    const Row folder = inbox::readRow(dir.string());
    EXPECT_EQ(inbox::shortError(folder.error), "Das ist ein Ordner, keine Datei.");
}

TEST(Format, NamesTheProfileAndTheSyntaxOrPdf) {
    const struct {
        std::string_view profile;
        terms::Syntax syntax;
        bool pdf, zugferd1;
        const char* name;
    } cases[] = {
        {"XRechnung 3.0", terms::Syntax::UBL, false, false, "XRechnung 3.0 (UBL)"},
        {"XRechnung 3.0", terms::Syntax::CII, true, false, "XRechnung 3.0 (PDF)"},
        {"Peppol BIS 3.0", terms::Syntax::UBL, false, false, "Peppol BIS 3.0 (UBL)"},
        {"EN 16931", terms::Syntax::CII, false, false, "EN 16931 (CII)"},
        {"EN 16931", terms::Syntax::CII, true, false, "ZUGFeRD EN 16931 (PDF)"},
        {"EXTENDED", terms::Syntax::CII, false, false, "ZUGFeRD EXTENDED (CII)"},
        {"BASIC WL", terms::Syntax::CII, true, false, "ZUGFeRD BASIC WL (PDF)"},
        {"", terms::Syntax::UBL, false, false, "UBL"},
        {"", terms::Syntax::CII, true, false, "CII (PDF)"},
        {"Neu 9.9", terms::Syntax::UBL, false, false, "Neu 9.9 (UBL)"},
        {"", terms::Syntax::CII, false, true, "ZUGFeRD 1.0"},
        {"", terms::Syntax::CII, true, true, "ZUGFeRD 1.0 (PDF)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(inbox::formatName(c.profile, c.syntax, c.pdf, c.zugferd1), c.name) << c.name;
    EXPECT_EQ(inbox::formatName("Peppol BIS 3.0", terms::Syntax::UBL, false, false, true),
              "Peppol BIS 3.0 (UBL, Peppol-Umschlag)");
    EXPECT_EQ(inbox::formatName("", terms::Syntax::CII, false, false, true), "CII (Peppol-Umschlag)");
}

TEST(Format, AmountsAndDatesInGermanFormKeepTheirDigits) {
    const struct {
        const char* text;
        bool thousands;
        int decimals;
        const char* german;
    } amounts[] = {
        {"1234.5", false, 0, "1234,5"},
        {"1234.5", true, 2, "1.234,50"},
        {"-1234567.891", true, 2, "-1.234.567,891"},
        {"+12", false, 2, "12,00"},
        {"100", true, 0, "100"},
        {"0.00", true, 2, "0,00"},
        {"1e3", true, 2, "1e3"},
        {"12.", true, 2, "12."},
        {"", true, 2, ""},
        {"abc", false, 0, "abc"},
    };
    for (const auto& a : amounts)
        EXPECT_EQ(inbox::germanAmount(a.text, a.thousands, a.decimals), a.german) << a.text;
    EXPECT_EQ(inbox::germanDate("2024-05-02"), "02.05.2024");
    EXPECT_EQ(inbox::germanDate("20240502"), "20240502");
    EXPECT_EQ(inbox::germanDate(""), "");
    EXPECT_DOUBLE_EQ(inbox::amountValue("-1234.5"), -1234.5);
    EXPECT_DOUBLE_EQ(inbox::amountValue("+9"), 9);
    EXPECT_DOUBLE_EQ(inbox::amountValue("x"), 0);
}
