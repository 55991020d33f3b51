// A temporary table as a record source of the report: character and memo
// fields give their text, numeric fields their value, an empty numeric field
// gives a blank value; the amounts are in the currency given.
#pragma once

#include "report/engine.h"

namespace xbase {
class Table;
}

class TableSource : public report::DataSource {
  public:
    // The table must outlive the source; a null table has no records.
    explicit TableSource(const xbase::Table* table, std::string currency = {})
        : table_(table), currency_(std::move(currency)) {}
    int count() const override;
    report::Value value(int rec, std::string_view field) const override;
    std::string currency() const override { return currency_; }

  private:
    const xbase::Table* table_;
    std::string currency_;
};
