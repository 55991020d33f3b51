// Failures of the files under a table: German causes, and a table that keeps
// what reached its files.
#include "faults.h"
#include "tablefixture.h"

#include <functional>
#include <gmock/gmock.h>
#include <sys/stat.h>

using testutil::InjectFaults;
using Op = fileio::Op;

namespace {

class TableFaultTest : public TableTest {
  protected:
    std::unique_ptr<xbase::Table> tableWith(int records) {
        auto t = xbase::Table::create(path("p.dbf"), positionFields());
        addRecords(*t, 0, records);
        return t;
    }
    static void addRecords(xbase::Table& t, int from, int n) {
        for (int i = from; i < from + n; ++i) {
            t.append();
            t.setText("arnr", "A" + std::to_string(i));
            t.setText("text", "Zeile " + std::to_string(i));
            t.setNumber("menge", i);
            t.post();
        }
    }
    static std::string failureOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const xbase::TableError& e) {
            return e.what();
        }
        return "";
    }
};

} // namespace

TEST_F(TableFaultTest, AFailedWriteKeepsTheRecordsAlreadyInTheFiles) {
    struct Case {
        const char* file;
        Op op;
    } cases[] = {{"p.dbf", Op::Write}, {"p.smt", Op::Write}};
    for (const Case& c : cases) {
        auto t = tableWith(10);
        t->flush();
        addRecords(*t, 10, 5);
        {
            InjectFaults faults({{c.op, c.file, ENOSPC}});
            EXPECT_EQ(failureOf([&] { t->flush(); }),
                      "Die Datei " + path(c.file) +
                          " kann nicht geschrieben werden: Kein Platz mehr auf dem Datenträger.");
        }
        EXPECT_EQ(t->count(), 10) << c.file;
        EXPECT_EQ(t->text(9, "text"), "Zeile 9") << c.file;
        // the table goes on: later records are written after the kept ones
        addRecords(*t, 20, 1);
        t->close();
        auto back = xbase::Table::open(path("p.dbf"));
        ASSERT_EQ(back->count(), 11) << c.file;
        EXPECT_EQ(back->text(10, "arnr"), "A20");
        EXPECT_EQ(back->text(10, "text"), "Zeile 20");
        back->close();
    }
}

TEST_F(TableFaultTest, CreateAndCloseFailuresSayWhyInGerman) {
    {
        InjectFaults faults({{Op::Open, "p.smt", EACCES}});
        EXPECT_EQ(failureOf([&] { tableWith(0); }),
                  "Die Datei " + path("p.smt") + " kann nicht angelegt werden: Keine Berechtigung.");
    }
    auto t = tableWith(3);
    {
        InjectFaults faults({{Op::Close, "p.dbf", EIO}});
        EXPECT_EQ(failureOf([&] { t->close(); }),
                  "Die Tabelle " + path("p.dbf") +
                      " kann nicht geschlossen werden: Ein- oder Ausgabefehler des Datenträgers.");
    }
    EXPECT_EQ(failureOf([&] { t->close(); }), ""); // closed all the same
    EXPECT_EQ(xbase::Table::open(path("p.dbf"))->count(), 3);
}

TEST_F(TableFaultTest, FilesAreForTheUserAlone) {
    tableWith(1)->close();
    for (const char* f : {"p.dbf", "p.smt"}) {
        struct stat st {};
        ASSERT_EQ(stat(path(f).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << f;
    }
}
