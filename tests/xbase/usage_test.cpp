// Creating, opening, exclusive use, field names and the writing protocol.
#include "tablefixture.h"

#include <functional>

using xbase::FieldDef;
using xbase::Table;
using xbase::TableError;

namespace {

void expectError(const std::function<void()>& f, const std::string& message) {
    try {
        f();
        ADD_FAILURE() << "no TableError, expected: " << message;
    } catch (const TableError& e) {
        EXPECT_EQ(e.what(), message);
    }
}

} // namespace

TEST_F(TableTest, TableIsForExclusiveUseUntilClosed) {
    const std::string file = path("P1.dbf");
    const std::string inUse = "Die Tabelle " + file + " wird bereits verwendet.";
    auto t = Table::create(file, positionFields());
    t->append();
    t->setText("ARNR", "A-1");
    t->post();

    expectError([&] { Table::open(file); }, inUse);
    // creating anew must not pull the files away from under their user
    expectError([&] { Table::create(file, positionFields()); }, inUse);
    EXPECT_EQ(t->text(0, "ARNR"), "A-1");

    t->close();
    auto second = Table::open(file);
    EXPECT_EQ(second->text(0, "ARNR"), "A-1");
    expectError([&] { Table::open(file); }, inUse);
    second.reset(); // destruction releases the table as well
    EXPECT_NO_THROW(Table::open(file));
    expectError([&] { t->text(0, "ARNR"); }, "Die Tabelle " + file + " ist geschlossen.");
}

TEST_F(TableTest, FieldNamesMatchInAnyLetterCase) {
    auto t =
        Table::create(path("p.dbf"), {{"arnr", 'C', 20, 0}, {"Menge", 'N', 10, 3}, {"text", 'M', 10, 0}});
    EXPECT_EQ(t->fields()[0].name, "ARNR");
    EXPECT_EQ(t->fields()[1].name, "MENGE");
    EXPECT_EQ(t->fieldIndex("Arnr"), 0);
    EXPECT_EQ(t->fieldIndex("mEnGe"), 1);
    EXPECT_EQ(t->fieldIndex("TEXT"), 2);
    EXPECT_EQ(t->fieldIndex("ARN"), -1);
    t->append();
    t->setText("aRnR", "X1");
    t->setNumber("menge", 2);
    t->setText("Text", "Memo");
    t->post();
    EXPECT_EQ(t->text(0, "ARNR"), "X1");
    EXPECT_EQ(t->number(0, "MENGE"), 2);
    EXPECT_EQ(t->text(0, "tExT"), "Memo");

    const std::string unknown = "Das Feld GIBTS gibt es in der Tabelle " + path("p.dbf") + " nicht.";
    expectError([&] { t->text(0, "GIBTS"); }, unknown);
    expectError([&] { t->number(0, "GIBTS"); }, unknown);
    expectError([&] { t->isBlank(0, "GIBTS"); }, unknown);
    t->append();
    expectError([&] { t->setText("GIBTS", "x"); }, unknown);
    expectError([&] { t->setNumber("GIBTS", 1); }, unknown);
}

TEST_F(TableTest, ReopenedTableGivesTheSameRecordsAndTakesMore) {
    const std::string file = path("P2.dbf");
    {
        auto t = Table::create(file, positionFields());
        for (int i = 0; i < 3; ++i) {
            t->append();
            t->setText("arnr", "ART-" + std::to_string(i));
            t->setText("bez", "Schraube Ø " + std::to_string(i));
            t->setText("text", "Zeile\r\nZeile " + std::to_string(i));
            t->setNumber("menge", i + 0.5);
            t->setNumber("vk", 1.2345 * i);
            t->setNumber("mwproz", 19);
            t->post();
        }
    }
    auto check = [&](const Table& t, int n) {
        ASSERT_EQ(t.count(), n);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(t.text(i, "ARNR"), "ART-" + std::to_string(i));
            EXPECT_EQ(t.text(i, "BEZ"), "Schraube Ø " + std::to_string(i));
            EXPECT_EQ(t.text(i, "TEXT"), "Zeile\r\nZeile " + std::to_string(i));
            EXPECT_EQ(t.number(i, "MENGE"), i + 0.5);
            EXPECT_EQ(t.number(i, "VK"), 1.2345 * i);
            EXPECT_EQ(t.number(i, "MWPROZ"), 19);
            EXPECT_TRUE(t.isBlank(i, "VKN"));
            EXPECT_TRUE(t.isBlank(i, "GSUM"));
        }
    };
    auto t = Table::open(file);
    std::vector<FieldDef> defs = positionFields();
    ASSERT_EQ(t->fields().size(), defs.size());
    for (std::size_t i = 0; i < defs.size(); ++i) {
        EXPECT_EQ(t->fields()[i].name, defs[i].name);
        EXPECT_EQ(t->fields()[i].type, defs[i].type);
        EXPECT_EQ(t->fields()[i].len, defs[i].len);
        EXPECT_EQ(t->fields()[i].dec, defs[i].dec);
    }
    check(*t, 3);
    t->append();
    t->setText("ARNR", "ART-3");
    t->post();
    t->close();
    t = Table::open(file);
    check(*t, 4);
    EXPECT_EQ(t->text(3, "ARNR"), "ART-3");
    EXPECT_TRUE(t->isBlank(3, "TEXT"));
}

TEST_F(TableTest, CreateReplacesOldFilesAndNamesFilesItCannotCreate) {
    const std::string file = path("K1.dbf");
    {
        auto t = Table::create(file, {{"WERTM", 'M', 10, 0}});
        t->append();
        t->setText("WERTM", std::string(1000, 'a'));
        t->post();
    }
    auto t = Table::create(file, {{"UEB", 'C', 200, 0}, {"WERTM", 'M', 10, 0}});
    EXPECT_EQ(t->count(), 0);
    EXPECT_EQ(t->memoPath(), path("K1.smt"));
    EXPECT_EQ(fileBytes(path("K1.smt")).size(), 512u);
    EXPECT_EQ(t->fields().size(), 2u);

    const std::string missing = path("fehlt/K2.dbf");
    expectError(
        [&] {
            Table::create(missing, {{"UEB", 'C', 200, 0}});
        },
        "Die Datei " + missing + " kann nicht angelegt werden: Der Ordner fehlt.");
    expectError([&] { Table::open(missing); },
                "Die Datei " + missing + " kann nicht geöffnet werden: Der Ordner fehlt.");
}

TEST_F(TableTest, InvalidFieldDefinitionsAreRefused) {
    const std::vector<std::vector<FieldDef>> layouts = {
        {},
        {{"NAMEISTZULANG", 'C', 10, 0}},
        {{"", 'C', 10, 0}},
        {{"1A", 'C', 10, 0}},
        {{"A B", 'C', 10, 0}},
        {{"D", 'D', 8, 0}},
        {{"C", 'C', 0, 0}},
        {{"N", 'N', 10, 9}},
        {{"N", 'N', 0, 0}},
        {{"M", 'M', 8, 0}},
        {{"A", 'C', 10, 0}, {"a", 'N', 5, 0}},
    };
    for (std::size_t i = 0; i < layouts.size(); ++i)
        EXPECT_THROW(Table::create(path("x.dbf"), layouts[i]), TableError) << "layout " << i;
}

TEST_F(TableTest, RecordsAreWrittenOnlyBetweenAppendAndPost) {
    auto t = Table::create(path("a.dbf"), {{"A", 'C', 5, 0}, {"N", 'N', 5, 0}});
    EXPECT_THROW(t->setText("A", "x"), TableError);
    EXPECT_THROW(t->post(), TableError);
    t->append();
    t->setText("A", "eins");
    t->append(); // the record being filled is stored first
    t->setText("A", "zwei");
    t->post();
    EXPECT_THROW(t->setNumber("N", 1), TableError);
    EXPECT_THROW(t->setNumber("A", 1), TableError);
    EXPECT_THROW(t->number(0, "A"), TableError);
    ASSERT_EQ(t->count(), 2);
    EXPECT_EQ(t->text(0, "A"), "eins");
    EXPECT_EQ(t->text(1, "A"), "zwei");
    EXPECT_THROW(t->text(2, "A"), TableError);
    EXPECT_THROW(t->text(-1, "A"), TableError);
    EXPECT_THROW(t->text(0, 2), TableError);
}

TEST_F(TableTest, DamagedFilesAreReportedNotRead) {
    const std::string file = path("d.dbf");
    const std::string memo = path("d.smt");
    auto make = [&] {
        auto t = Table::create(file, {{"A", 'C', 2, 0}, {"M", 'M', 10, 0}});
        t->append();
        t->setText("M", "Notiz");
        t->post();
    };
    const std::string invalid = "Die Datei " + file + " ist keine gültige Tabelle.";
    const std::string damaged = "Die Memodatei " + memo + " ist beschädigt.";
    struct Case {
        std::string name;
        std::function<void(std::string& dbf, std::string& smt)> damage;
        std::string message;
        bool atOpen;
    };
    const std::vector<Case> cases = {
        {"no table", [](std::string& dbf, std::string&) { dbf = "Hallo Welt"; }, invalid, true},
        {"records missing", [](std::string& dbf, std::string&) { dbf[4] = 9; }, invalid, true},
        {"wrong record length", [](std::string& dbf, std::string&) { dbf[10] = 5; }, invalid, true},
        {"memo header", [](std::string&, std::string& smt) { smt[8] = 'X'; }, damaged, true},
        {"memo pointer past the end",
         [](std::string& dbf, std::string&) { dbf.replace(97 + 1 + 8, 10, "      9999"); }, damaged, false},
        {"memo length past the end", [](std::string&, std::string& smt) { smt[512 + 5] = 1; }, damaged,
         false},
    };
    for (const Case& c : cases) {
        make();
        std::string dbf = fileBytes(file), smt = fileBytes(memo);
        c.damage(dbf, smt);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << dbf;
        std::ofstream(memo, std::ios::binary | std::ios::trunc) << smt;
        if (c.atOpen) {
            expectError([&] { Table::open(file); }, c.message);
        } else {
            auto t = Table::open(file);
            expectError([&] { t->text(0, "M"); }, c.message);
        }
    }
}
