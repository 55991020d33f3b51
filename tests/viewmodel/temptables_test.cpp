// File names, layouts and lifetime of the temporary tables.
#include "viewer/viewfixture.h"

#include "viewmodel/poscells.h"
#include "viewmodel/temptables.h"

#include <gmock/gmock.h>

using viewtest::ViewTest;

TEST(SafeFileNamePart, ReplacesEveryCharacterAFileNameCannotHold) {
    struct Case {
        std::string in, out;
    } cases[] = {{"20230338", "20230338"},
                 {"RE/2023:17", "RE_2023_17"},
                 {"a\\b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
                 {std::string("x\ty\nz\x7f", 6), "x_y_z_"},
                 {"..", "__"},
                 {"Ρ-ü", "Ρ-ü"}};
    for (const Case& c : cases) EXPECT_EQ(safeFileNamePart(c.in), c.out) << c.in;
}

class TempTablesTest : public ViewTest {
  protected:
    void TearDown() override {
        TempTables::setFixedTimeStamp("");
        ViewTest::TearDown();
    }
};

TEST_F(TempTablesTest, NamesInsideTheTemporaryFolderEvenForUnsafeNumbers) {
    TempTables::setFixedTimeStamp("091606");
    InitERVar();
    er_rnr = "../../RE:1";
    TempTables tables;
    tables.NewTempDbf("K");
    const std::string temp = (dir / "ertemp").string() + "/";
    EXPECT_EQ(tables.cTPfad, temp);
    EXPECT_EQ(tables.cKDbf, temp + "K.._.._RE_1091606.dbf");
    EXPECT_EQ(tables.cKSMT, temp + "K.._.._RE_1091606.smt");
    EXPECT_THAT(tempFiles(), ::testing::ElementsAre("K.._.._RE_1091606.dbf", "K.._.._RE_1091606.smt"));
    tables.NewTempDbf("X"); // makes nothing
    EXPECT_TRUE(tables.cPDbf.empty());
    tables.closeAndRemove();
    EXPECT_THAT(tempFiles(), ::testing::IsEmpty());
}

TEST_F(TempTablesTest, ASecondTableInTheSameSecondLeavesTheFirstAlone) {
    TempTables::setFixedTimeStamp("120000");
    InitERVar();
    er_rnr = "4711";
    TempTables a, b;
    a.NewTempDbf("K");
    a.kopf()->append();
    a.kopf()->setText("bez", "erstes Fenster");
    a.kopf()->post();
    b.NewTempDbf("K");
    EXPECT_NE(a.cKDbf, b.cKDbf);
    EXPECT_EQ(a.kopf()->count(), 1);
    b.closeAndRemove();
    EXPECT_THAT(tempFiles(), ::testing::ElementsAre("K4711120000.dbf", "K4711120000.smt"));
    a.closeAndRemove();
}

TEST_F(TempTablesTest, PositionsKeepEveryCharacterAndTrueNumbers) {
    InitERVar();
    TempTables tables;
    tables.NewTempDbf("P");
    xbase::Table& pos = *tables.pos();
    const std::string greek = "Αλφάβητο Ελληνικά Łódź Čeština ";
    std::string longName;
    while (longName.size() < 400) longName += greek;
    pos.append();
    pos.setText("arnr", "ΑΒΓ-Ł-Č-123456789012345678901234567890");
    pos.setText("bez", longName);
    pos.setText("text", "Zeile 1\r\nΖωή 2");
    pos.setNumber("menge", 2);
    pos.setNumber("vk", 123456.78);
    pos.setNumber("pp", 1);
    pos.setNumber("rab", 19);
    pos.setNumber("mwproz", 19);
    pos.setNumber("gsum", 12345678.91);
    pos.post();
    tables.addEmptyToSingle();
    ASSERT_EQ(pos.count(), 2);

    const std::u32string arnr = QString::fromStdString(posCellText(pos, 0, P_ARNR)).toStdU32String();
    EXPECT_EQ(arnr.size(), 20u);
    EXPECT_EQ(QString::fromStdU32String(arnr).toStdString(), "ΑΒΓ-Ł-Č-123456789012");
    EXPECT_EQ(QString::fromStdString(posCellText(pos, 0, P_BEZ)),
              QString::fromStdString(longName).left(80).trimmed());
    EXPECT_EQ(posCellText(pos, 0, P_TEXT), "Zeile 1\r\nΖωή 2");
    EXPECT_EQ(posCellText(pos, 0, P_MENGE), "2,000");
    EXPECT_EQ(posCellText(pos, 0, P_VK), "123.456,78 €");
    EXPECT_EQ(posCellText(pos, 0, P_PP), "1");
    EXPECT_EQ(posCellText(pos, 0, P_RAB), "19,00 %");
    EXPECT_EQ(posCellText(pos, 0, P_VKN), "");
    EXPECT_EQ(posCellText(pos, 0, P_GSUM), "12.345.678,91 €");
    EXPECT_EQ(posCellText(pos, 0, P_MWPROZ), "19,00 %");
    for (int f = 0; f < P_FIELD_COUNT; ++f) EXPECT_EQ(posCellText(pos, 1, f), "") << f;
    tables.closeAndRemove();
}

// A text row (read leniently from a note line): its text, every number
// blank, so that grid and printout show nothing there; the positions after
// it as before.
TEST_F(TempTablesTest, TextRowKeepsItsNumbersBlank) {
    std::string xml = viewtest::readText(std::string(TARVO_FIXTURES) + "/zugferd1/rechnung.xml");
    const std::string first = "<ram:IncludedSupplyChainTradeLineItem>";
    xml.insert(xml.find(first),
               first + "<ram:AssociatedDocumentLineDocument><ram:IncludedNote><ram:Content>Hinweis"
                       "</ram:Content></ram:IncludedNote></ram:AssociatedDocumentLineDocument>"
                       "</ram:IncludedSupplyChainTradeLineItem>");
    ReadOptions lenient;
    lenient.lenient = true;
    ASSERT_TRUE(ReadERechXML(write("zf1.xml", xml), lenient)) << er_detail;
    TempTables tables;
    tables.ArtikelGrid();
    CloseERechXML();
    const xbase::Table& pos = *tables.pos();
    ASSERT_EQ(pos.count(), 3);
    EXPECT_EQ(posCellText(pos, 0, P_TEXT), "Hinweis");
    for (int f = 0; f < P_FIELD_COUNT; ++f)
        if (f != P_TEXT) {
            EXPECT_EQ(posCellText(pos, 0, f), "") << f;
        }
    EXPECT_EQ(posCellText(pos, 1, P_ARNR), "MEHL-405");
    EXPECT_EQ(posCellText(pos, 1, P_MENGE), "70,000");
    EXPECT_EQ(posCellText(pos, 1, P_MWPROZ), "19,00 %");
    tables.closeAndRemove();
}
