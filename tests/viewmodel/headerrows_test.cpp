// The header display's rows and the header-table records they write.
#include "viewer/viewfixture.h"

#include "fixtures/cii/ciifixture.h"
#include "fixtures/ubl/ublfixture.h"

#include "viewmodel/headerrows.h"
#include "viewmodel/temptables.h"

#include <gmock/gmock.h>

using viewtest::ViewTest;

TEST(XmlvNumToken, CountsPiecesUpToTheFirstEmptyOne) {
    struct Case {
        std::string input;
        int count;
    } cases[] = {
        {"", 0},
        {"\r", 0},
        {"eins", 0}, // no trailing separator: the last piece is lost
        {"eins\r", 1},
        {"eins\r\nzwei\r\ndrei\r", 3}, // CR LF lines count fully
        {"eins\r\rdrei\r", 1},         // bare CR with an empty line stops the count
        {"\reins\r", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(xmlvNumToken(c.input, "\r"), c.count) << c.input;
}

TEST(HeaderRowGeometry, HeightFromFontPointsAndLines) {
    EXPECT_EQ(headerRowHeight(12), 20);
    EXPECT_EQ(headerRowHeight(10), 17); // 16,67 rounded up
    HeaderRow text{"Rechnungstext", "", true, false, true, 0};
    EXPECT_EQ(headerRowLabelHeight(text, 20), 0);
    text.value = "Zeile 1\r\nZeile 2\r\nZeile 3";
    EXPECT_EQ(headerRowLabelHeight(text, 20), 60);
    HeaderRow single{"Name", "", true, false, false, 0};
    EXPECT_EQ(headerRowLabelHeight(single, 20), 20);
}

namespace {

// A complete invoice in the reader's fields.
void fillInvoice() {
    InitERVar();
    er_xmlart = "UBL";
    er_typ = "380";
    er_rnr = "RE-4711";
    er_sortnr = "K-17";
    er_datum = 45000; // 15.03.2023
    er_valuta = 45030;
    er_valuta_angegeben = true;
    er_cur = "EUR";
    er_ordref = "B-1";
    er_beltext = "Zeile 1\r\nZeile 2\r\nZeile 3";
    er_li_name = "Lieferant GmbH";
    er_ku_name = "Kunde AG";
    er_ku_land = "DE";
    er_ku_plz = "12345";
    er_ku_ort = "Berlin";
    er_ku_lland = "AT";
    er_ku_lplz = "1010";
    er_ku_lort = "Wien";
    er_iban = "DE02120300000000202051";
    er_summe1 = 1234.56;
    er_grab[0][IDX_PROZ] = 0;
    er_grab[0][IDX_BETRAG] = 10;
    er_grab[3][IDX_PROZ] = 2.5;
    er_grab[3][IDX_BETRAG] = 2.675;
    er_kosten[1][IDX_BETRAG] = 5.5;
    er_summe2 = 1227.39;
    er_mwproz1 = 19;
    er_mwbas1 = 1000;
    er_mwbetr1 = 190;
    er_mwproz2 = 0; // no second tax row
    er_summe3 = 1417.39;
}

std::vector<std::string> captions(const std::vector<HeaderRow>& rows) {
    std::vector<std::string> out;
    for (const HeaderRow& r : rows) out.push_back(r.caption);
    return out;
}

const HeaderRow& row(const std::vector<HeaderRow>& rows, const std::string& caption, int nth = 0) {
    for (const HeaderRow& r : rows)
        if (r.caption == caption && nth-- == 0) return r;
    throw std::runtime_error("no row " + caption);
}

} // namespace

TEST(HeaderRows, FullInvoiceInOrder) {
    fillInvoice();
    const auto rows = buildHeaderRows();
    EXPECT_THAT(captions(rows),
                ::testing::ElementsAre(
                    "Rechnung (UBL)", "Belegnummer", "Kundennummer", "Datum", "Fällig am", "Leistungsdatum",
                    "Lieferdatum", "Währung", "Bestellreferenz", "Vertragsreferenz", "Projektreferenz",
                    "Rechnungstext", "Absender", "E-Mail", "Name", "Strasse", "Ort", "USt.-ID",
                    "Ansprechpartner", "Name", "Tel.Nr.", "E-Mail", "Empfänger", "E-Mail", "Name", "Strasse",
                    "Ort", "USt.-ID", "Ansprechpartner", "Name", "Tel.Nr.", "E-Mail", "Lieferadresse", "Name",
                    "Strasse", "Ort", "Zahlung/Bankdaten", "Zahlung", "Empfänger", "IBAN", "BIC",
                    "Belegsummen", "Summe Positionen", "Rabatt", "Rabatt 2,5%", "Kosten ", "Summe exkl.Mwst.",
                    "MwSt. 19% (1.000,00 €)", "Summe inkl.Mwst."));

    EXPECT_TRUE(rows[0].isHeading());
    EXPECT_EQ(row(rows, "Datum").value, "15.03.2023");
    EXPECT_EQ(row(rows, "Lieferdatum").value, "30.12.1899"); // no date: day 0
    EXPECT_EQ(row(rows, "Ort", 1).value, "DE 12345 Berlin");
    EXPECT_EQ(row(rows, "Ort", 2).value, "AT 1010 Wien");
    EXPECT_TRUE(row(rows, "Rechnungstext").memo);

    // Gaps of 10 before the sections after the document data.
    for (const char* h : {"Absender", "Empfänger", "Lieferadresse", "Zahlung/Bankdaten", "Belegsummen"})
        EXPECT_EQ(row(rows, h).gapBefore, 10) << h;
    EXPECT_EQ(row(rows, "Ansprechpartner").gapBefore, 0);

    struct Amount {
        const char* caption;
        const char* value;
    } amounts[] = {{"Summe Positionen", "1.234,56 €"}, {"Rabatt", "-10,00 €"},
                   {"Rabatt 2,5%", "-2,68 €"},         {"Kosten ", "5,50 €"},
                   {"Summe exkl.Mwst.", "1.227,39 €"}, {"MwSt. 19% (1.000,00 €)", "190,00 €"},
                   {"Summe inkl.Mwst.", "1.417,39 €"}};
    for (const Amount& a : amounts) {
        EXPECT_EQ(row(rows, a.caption).value, a.value) << a.caption;
        EXPECT_TRUE(row(rows, a.caption).right) << a.caption;
    }
}

TEST(HeaderRows, TitleOnlyForTheFourTypeCodes) {
    struct Case {
        const char* typ;
        const char* title;
        bool pdf = false;      // read from a PDF
        bool zugferd1 = false; // a ZUGFeRD 1.0 invoice: 381 is the credit note
    } cases[] = {{"326", "Teil-Rechnung (CII)"},
                 {"380", "Rechnung (CII)"},
                 {"384", "Bestandsgutschrift (CII)"},
                 {"381", "Wertgutschrift (CII)"},
                 {"389", ""},
                 {"", ""},
                 {"380", "Rechnung (CII, aus PDF)", true},
                 {"381", "Wertgutschrift (CII, aus PDF)", true},
                 {"389", "", true},
                 {"380", "Rechnung (ZUGFeRD 1.0)", false, true},
                 {"381", "Gutschrift (ZUGFeRD 1.0)", false, true},
                 {"326", "Teil-Rechnung (ZUGFeRD 1.0)", false, true},
                 {"380", "Rechnung (ZUGFeRD 1.0, aus PDF)", true, true},
                 {"381", "Gutschrift (ZUGFeRD 1.0, aus PDF)", true, true}};
    for (const Case& c : cases) {
        InitERVar();
        er_xmlart = "CII";
        er_typ = c.typ;
        er_auspdf = c.pdf;
        er_zugferd1 = c.zugferd1;
        const auto rows = buildHeaderRows();
        if (*c.title) {
            EXPECT_EQ(rows[0].caption, c.title);
            EXPECT_TRUE(rows[0].isHeading());
        } else {
            EXPECT_EQ(rows[0].caption, "Belegnummer") << c.typ;
        }
    }
    er_auspdf = false;
}

TEST(HeaderRows, PercentagesInGeneralFormAndNoRowForTaxRateZero) {
    InitERVar();
    er_mwproz1 = 33.33;
    er_mwbas1 = 30;
    er_mwbetr1 = 10;
    er_mwproz2 = 7;
    er_mwbas2 = 100;
    er_mwbetr2 = 7;
    const auto c = captions(buildHeaderRows());
    EXPECT_THAT(c, ::testing::Contains("MwSt. 33,33% (30,00 €)"));
    EXPECT_THAT(c, ::testing::Contains("MwSt. 7% (100,00 €)"));
    InitERVar();
    EXPECT_THAT(captions(buildHeaderRows()),
                ::testing::Not(::testing::Contains(::testing::StartsWith("MwSt."))));
}

TEST(HeaderRows, AmountsCarryTheInvoiceCurrency) {
    const struct {
        const char* cur;
        std::string suffix;
    } cases[] = {{"EUR", " €"}, {"", " €"}, {"HUF", " HUF"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cur);
        fillInvoice();
        er_cur = c.cur;
        const auto rows = buildHeaderRows();
        EXPECT_EQ(row(rows, "Summe inkl.Mwst.").value, "1.417,39" + c.suffix);
        EXPECT_EQ(row(rows, "Rabatt").value, "-10,00" + c.suffix);
        EXPECT_EQ(row(rows, "MwSt. 19% (1.000,00" + c.suffix + ")").value, "190,00" + c.suffix);
        EXPECT_EQ(row(rows, "Währung").value, c.cur);
    }
}

class HeaderTable : public ViewTest {};

// "Fällig am" only as the file states it, the delivery address and every
// charge the totals count, in the strict and the lenient reading alike.
TEST_F(HeaderTable, DueDateDeliveryAndChargesAsTheFileStatesThem) {
    const std::string terms = "<ram:SpecifiedTradePaymentTerms>\n        <ram:Description>Zahlbar innerhalb "
                              "von 14 Tagen</ram:Description>\n      </ram:SpecifiedTradePaymentTerms>";
    auto ciiDue = [&](const char* date) {
        return ciifx::invoice({{terms, std::string("<ram:SpecifiedTradePaymentTerms><ram:DueDateDateTime>"
                                                   "<udt:DateTimeString format=\"102\">") +
                                           date +
                                           "</udt:DateTimeString></ram:DueDateDateTime>"
                                           "</ram:SpecifiedTradePaymentTerms>"}});
    };
    const std::string ublDue = "<cbc:DueDate>2024-04-14</cbc:DueDate>";
    const std::string location = "<cac:DeliveryLocation>";
    const std::string delivery = "<ram:ApplicableHeaderTradeDelivery>";
    const std::vector<std::string> ublCharge = {"5,00 €"}; // the example's own charge
    const struct {
        const char* name;
        std::string xml;
        bool strict; // the strict reading reads it
        const char* due;
        std::vector<std::string> shipTo; // Name, Strasse, Ort of "Lieferadresse"
        std::vector<std::string> charges = {};
    } cases[] = {
        {"CII without a due date", ciifx::base(), true, "", {"", "", "  "}},
        {"CII due date", ciiDue("20240415"), true, "15.04.2024", {"", "", "  "}},
        {"CII due date day 0", ciiDue("18991230"), true, "30.12.1899", {"", "", "  "}},
        {"CII ship-to party",
         ciifx::invoice(
             {{delivery, delivery + "<ram:ShipToTradeParty><ram:Name>Lager Süd</ram:Name>"
                                    "<ram:PostalTradeAddress><ram:PostcodeCode>53721</ram:PostcodeCode>"
                                    "<ram:LineOne>Lagerweg 9</ram:LineOne><ram:CityName>Siegburg"
                                    "</ram:CityName><ram:CountryID>DE</ram:CountryID>"
                                    "</ram:PostalTradeAddress></ram:ShipToTradeParty>"}}),
         true,
         "",
         {"Lager Süd", "Lagerweg 9", "DE 53721 Siegburg"}},
        {"CII logistics charge",
         ciifx::invoice(
             {{terms, "<ram:SpecifiedLogisticsServiceCharge><ram:Description>Fracht</ram:Description>"
                      "<ram:AppliedAmount>3.00</ram:AppliedAmount>"
                      "</ram:SpecifiedLogisticsServiceCharge>" +
                          terms}}),
         true,
         "",
         {"", "", "  "},
         {"3,00 €"}},
        {"UBL due date",
         ublfix::basis(),
         true,
         "14.04.2024",
         {"", "Lagerweg 9", "DE 53721 Siegburg"},
         ublCharge},
        {"UBL without a due date",
         ublfix::edit(ublfix::basis(), ublDue, ""),
         false,
         "",
         {"", "Lagerweg 9", "DE 53721 Siegburg"},
         ublCharge},
        {"UBL due date day 0",
         ublfix::edit(ublfix::basis(), ublDue, "<cbc:DueDate>1899-12-30</cbc:DueDate>"),
         true,
         "30.12.1899",
         {"", "Lagerweg 9", "DE 53721 Siegburg"},
         ublCharge},
        {"UBL delivery party",
         ublfix::edit(ublfix::basis(), location,
                      "<cac:DeliveryParty><cac:PartyName><cbc:Name>Lager Süd</cbc:Name></cac:PartyName>"
                      "</cac:DeliveryParty>" +
                          location),
         true,
         "14.04.2024",
         {"Lager Süd", "Lagerweg 9", "DE 53721 Siegburg"},
         ublCharge},
    };
    for (const auto& c : cases) {
        const std::string file = write("rechnung.xml", c.xml);
        for (const bool lenient : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (lenient ? ", lenient" : ", strict"));
            ReadOptions opt;
            opt.lenient = lenient;
            const bool read = ReadERechXML(file, opt);
            CloseERechXML();
            EXPECT_EQ(read, lenient || c.strict) << er_detail;
            if (!read) continue;
            const auto rows = buildHeaderRows();
            EXPECT_EQ(row(rows, "Fällig am").value, c.due);
            const std::vector<std::string> shipTo = {
                row(rows, "Name", 4).value, row(rows, "Strasse", 2).value, row(rows, "Ort", 2).value};
            EXPECT_EQ(shipTo, c.shipTo);
            std::vector<std::string> charges;
            for (const HeaderRow& r : rows)
                if (r.caption.starts_with("Kosten")) charges.push_back(r.value);
            EXPECT_EQ(charges, c.charges);
        }
    }
}

TEST_F(HeaderTable, RecordsOfEveryKindOfRow) {
    fillInvoice();
    er_li_name = std::string(250, 'x'); // longer than the field
    TempTables tables;
    tables.NewTempDbf("K");
    for (const HeaderRow& r : buildHeaderRows())
        Add2Kopf(*tables.kopf(), r.caption, r.value, r.right, r.memo);
    const auto recs = readKopf(*tables.kopf());

    // Heading: an empty record, then one with UEB.
    ASSERT_GE(recs.size(), 3u);
    EXPECT_EQ(recs[0], KopfRecord{});
    EXPECT_EQ(recs[1], (KopfRecord{"Rechnung (UBL)", "", "", "", ""}));
    EXPECT_EQ(recs[2], (KopfRecord{"", "Belegnummer", "RE-4711", "", ""}));

    auto find = [&](const std::string& bez, int nth = 0) {
        for (const KopfRecord& k : recs)
            if (k.BEZ == bez && nth-- == 0) return k;
        return KopfRecord{"missing", "", "", "", ""};
    };
    EXPECT_EQ(find("Rechnungstext"),
              (KopfRecord{"", "Rechnungstext", "", "", "Zeile 1\r\nZeile 2\r\nZeile 3"}));
    EXPECT_EQ(find("Rabatt"), (KopfRecord{"", "Rabatt", "", "-10,00 €", ""}));
    EXPECT_EQ(find("Kosten"), (KopfRecord{"", "Kosten", "", "5,50 €", ""}));
    EXPECT_EQ(find("MwSt. 19% (1.000,00 €)").WERTR, "190,00 €");
    EXPECT_EQ(find("Name").WERTL, std::string(200, 'x'));

    // Every heading writes two records, every other row one.
    std::size_t expected = 0;
    for (const HeaderRow& r : buildHeaderRows()) expected += r.isHeading() ? 2 : 1;
    EXPECT_EQ(recs.size(), expected);
    tables.closeAndRemove();
}

TEST_F(HeaderTable, EmptyInvoiceTextStillWritesItsRecord) {
    InitERVar();
    TempTables tables;
    tables.NewTempDbf("K");
    for (const HeaderRow& r : buildHeaderRows())
        Add2Kopf(*tables.kopf(), r.caption, r.value, r.right, r.memo);
    const auto recs = readKopf(*tables.kopf());
    EXPECT_EQ(
        std::count_if(recs.begin(), recs.end(), [](const KopfRecord& k) { return k.BEZ == "Rechnungstext"; }),
        1);
    tables.closeAndRemove();
}

TEST(PrintoutName, GermanNamesFromTheInvoiceNumber) {
    const struct {
        std::string number;
        bool allTerms;
        std::string title, fileName;
    } cases[] = {
        {"R-2024-1", false, "Rechnung R-2024-1", "Rechnung_R-2024-1.pdf"},
        {"R-2024-1", true, "Alle Angaben R-2024-1", "Alle_Angaben_R-2024-1.pdf"},
        {"2024/17 A:b", false, "Rechnung 2024/17 A:b", "Rechnung_2024_17_A_b.pdf"},
        {"Größe\t1", false, "Rechnung Größe\t1", "Rechnung_Größe_1.pdf"},
        {"", false, "Rechnung", "Rechnung.pdf"},
    };
    for (const auto& c : cases) {
        const PrintoutName n = printoutName(c.number, c.allTerms);
        EXPECT_EQ(n.title, c.title);
        EXPECT_EQ(n.fileName, c.fileName);
    }
}
