// The CSV dialects: byte-order mark, separators, quoting of separators,
// quotes, line breaks and blanks, German numbers and dates; and the JSON line.
#include "inbox/export.h"

#include <gtest/gtest.h>

#include <algorithm>

using inbox::Dialect;
using inbox::Row;

namespace {

Row sample() {
    Row r;
    r.file = "/post/März; \"neu\".xml";
    r.state = Row::State::Invalid;
    r.errors = 2;
    r.warnings = 1;
    r.format = "XRechnung 3.0 (UBL)";
    r.number = "R,1";
    r.date = "2024-05-02";
    r.seller = "Müller \"Söhne\"; Bonn";
    r.buyer = "Zeile 1\nZeile 2";
    r.net = "-1234.5";
    r.gross = "1000000.00";
    r.payable = "0";
    r.currency = "EUR";
    return r;
}

} // namespace

TEST(Csv, FieldsAreQuotedWhereTheyMustBe) {
    const struct {
        const char* text;
        char separator;
        const char* field;
    } cases[] = {
        {"plain", ';', "plain"},
        {"a;b", ';', "\"a;b\""},
        {"a;b", ',', "a;b"},
        {"a,b", ',', "\"a,b\""},
        {"a,b", ';', "a,b"},
        {"sagt \"ja\"", ';', "\"sagt \"\"ja\"\"\""},
        {"eins\nzwei", ';', "\"eins\nzwei\""},
        {"eins\r\nzwei", ',', "\"eins\r\nzwei\""},
        {" vorn", ';', "\" vorn\""},
        {"hinten ", ',', "\"hinten \""},
        {"Größe äöü ß", ';', "Größe äöü ß"},
        {"", ';', ""},
    };
    for (const auto& c : cases) EXPECT_EQ(inbox::csvField(c.text, c.separator), c.field) << c.text;
}

TEST(Csv, GermanDialectForASpreadsheetRfcDialectForOtherPrograms) {
    const std::string heading =
        "Prüfung;Fehler;Warnungen;Format;Rechnungsnummer;Datum;Fällig;Verkäufer;Käufer;"
        "Netto;Brutto;Zahlbetrag;Währung;Datei;Meldung\r\n";
    EXPECT_EQ(inbox::csvHeader(Dialect::German), "\xEF\xBB\xBF" + heading);
    std::string comma = heading;
    std::replace(comma.begin(), comma.end(), ';', ',');
    EXPECT_EQ(inbox::csvHeader(Dialect::Rfc4180), comma) << "no byte-order mark";

    EXPECT_EQ(
        inbox::csvLine(sample(), Dialect::German),
        "ungültig;2;1;XRechnung 3.0 (UBL);R,1;02.05.2024;;\"Müller \"\"Söhne\"\"; Bonn\";\"Zeile 1\nZeile "
        "2\";-1234,5;1000000,00;0;EUR;\"/post/März; \"\"neu\"\".xml\";\r\n");
    EXPECT_EQ(inbox::csvLine(sample(), Dialect::Rfc4180),
              "ungültig,2,1,XRechnung 3.0 (UBL),\"R,1\",2024-05-02,,\"Müller \"\"Söhne\"\"; Bonn\",\"Zeile "
              "1\nZeile 2\",-1234.5,1000000.00,0,EUR,\"/post/März; \"\"neu\"\".xml\",\r\n");

    // texts that a spreadsheet would evaluate are marked as text there, and
    // written as they are for other programs
    Row formula = sample();
    formula.seller = "=HYPERLINK(\"http://x\")";
    formula.buyer = "@SUM(A1)";
    formula.number = "-R1";
    const std::string german = inbox::csvLine(formula, Dialect::German);
    EXPECT_NE(german.find(";'-R1;"), std::string::npos) << german;
    EXPECT_NE(german.find(";\"'=HYPERLINK(\"\"http://x\"\")\";'@SUM(A1);"), std::string::npos) << german;
    EXPECT_NE(german.find(";-1234,5;"), std::string::npos) << "amounts keep their sign";
    const std::string plain = inbox::csvLine(formula, Dialect::Rfc4180);
    EXPECT_NE(plain.find(",-R1,"), std::string::npos) << plain;
    EXPECT_NE(plain.find(",\"=HYPERLINK(\"\"http://x\"\")\",@SUM(A1),"), std::string::npos) << plain;

    Row bad;
    bad.file = "/post/kaputt.xml";
    bad.error = "Kein gültiges Format, nur E-Rechnung möglich: /post/kaputt.xml\nDie Datei gibt es nicht.";
    EXPECT_EQ(inbox::csvLine(bad, Dialect::German),
              "nicht lesbar;;;;;;;;;;;;;/post/kaputt.xml;\"Kein gültiges Format, nur E-Rechnung möglich: "
              "/post/kaputt.xml\nDie Datei gibt es nicht.\"\r\n");
}

TEST(Json, ARowAndAnUnreadableFile) {
    Row r = sample();
    r.due = "2024-06-01";
    EXPECT_EQ(
        inbox::rowJson(r).dump(),
        R"j({"file":"/post/März; \"neu\".xml","valid":false,"format":"XRechnung 3.0 (UBL)","number":"R,1",)j"
        R"j("date":"2024-05-02","due":"2024-06-01","seller":"Müller \"Söhne\"; Bonn","buyer":"Zeile 1\nZeile 2",)j"
        R"j("net":"-1234.5","gross":"1000000.00","payable":"0","currency":"EUR","errors":2,"warnings":1})j");
    r.due.clear();
    r.payable.clear();
    EXPECT_TRUE(inbox::rowJson(r)["due"].is_null());
    EXPECT_TRUE(inbox::rowJson(r)["payable"].is_null());

    Row bad;
    bad.file = "x.xml";
    bad.error = "Die Datei gibt es nicht.";
    EXPECT_EQ(inbox::rowJson(bad).dump(),
              R"j({"file":"x.xml","valid":false,"error":"Die Datei gibt es nicht."})j");

    Row old;
    old.file = "alt.xml";
    old.state = Row::State::Unchecked;
    old.format = "ZUGFeRD 1.0";
    old.note = "ZUGFeRD 1.0: ältere Fassung";
    EXPECT_EQ(inbox::rowJson(old)["note"], "ZUGFeRD 1.0: ältere Fassung");
    EXPECT_EQ(inbox::rowJson(old)["valid"], false);
}
