// The "Eingang" list for the report engine: the header block (folder, files,
// time of printing) and one record per row, as two data sources for the
// layout builtinInboxLayout(). Texts go to the engine as they are.
#pragma once

#include "inbox/row.h"
#include "report/engine.h"

#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace inbox {

// The header block: fields BEZ (label) and WERTM (value).
class ListHeadSource : public report::DataSource {
  public:
    ListHeadSource(const std::string& folder, const std::vector<Row>& rows, std::time_t printedAt);
    int count() const override { return int(rows_.size()); }
    report::Value value(int rec, std::string_view field) const override;

  private:
    std::vector<std::pair<std::string, std::string>> rows_;
};

// The rows as shown: PR, FORMAT, NR, DATUM, FAELLIG, VERK, KAEUF, NETTO,
// BRUTTO, ZAHL (with the currency), DATEI (the name). The rows must outlive
// the source.
class ListRowSource : public report::DataSource {
  public:
    explicit ListRowSource(const std::vector<Row>& rows) : rows_(rows) {}
    int count() const override { return int(rows_.size()); }
    report::Value value(int rec, std::string_view field) const override;

  private:
    const std::vector<Row>& rows_;
};

} // namespace inbox
