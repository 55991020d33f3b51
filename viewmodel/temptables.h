// The two temporary tables of a view window: the header table ("K") and the
// positions table ("P"), their files in the temporary folder, and filling the
// positions table from the reader's line items.
#pragma once

#include "xbase/table.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Field layouts of the two tables.
const std::vector<xbase::FieldDef>& kopfFieldDefs();
const std::vector<xbase::FieldDef>& posFieldDefs();

// The invoice number made fit for a file name: every character a file name
// cannot hold, the folder separators and the control characters become "_";
// cut to at most kMaxFileNamePart bytes.
inline constexpr size_t kMaxFileNamePart = 120;
std::string safeFileNamePart(std::string_view s);

// The current time of day as HHMMSS.
std::string currentTimeStamp();

class TempTables {
  public:
    TempTables() = default;
    TempTables(const TempTables&) = delete;
    TempTables& operator=(const TempTables&) = delete;
    ~TempTables();

    // Makes the tables in `dir` instead of the temporary folder (the
    // command-line tool uses a private folder of its own).
    void setFolder(const std::string& dir) { folder_ = dir; }

    // Makes a fresh, empty table: "K" the header table, "P" the positions
    // table; other values make none. Uses the invoice number er_rnr.
    void NewTempDbf(const std::string& cDb);
    // Makes the positions table and fills it with the current line item and
    // every further one the reader yields.
    void ArtikelGrid();
    // When the positions table holds exactly one record, appends an empty one.
    void addEmptyToSingle();

    // Writes what the tables hold to their files (throws xbase::TableError;
    // the tables then keep what was written before).
    void flush();

    // Closes both tables and deletes their four files; failures are ignored
    // (a file that cannot be deleted stays).
    void closeAndRemove() noexcept;

    xbase::Table* kopf() const { return kopf_.get(); }
    xbase::Table* pos() const { return pos_.get(); }

    // Overrides the clock for tests ("" = the real time of day).
    static void setFixedTimeStamp(const std::string& stamp);

    std::string cTPfad, cTStamp;
    std::string cPDbf, cPSMT, cKDbf, cKSMT;

  private:
    std::string folder_;
    std::unique_ptr<xbase::Table> kopf_, pos_;
};
