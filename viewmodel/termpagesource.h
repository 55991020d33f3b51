// "Alle Angaben" for the report: the page rows as records with the header
// table's fields (UEB for headings, BEZ and WERTM for values), and the
// layout that prints them with the report's title and detail bands.
#pragma once

#include "report/engine.h"
#include "report/layout.h"
#include "terms/termpage.h"

#include <vector>

class TermPageSource : public report::DataSource {
  public:
    // The rows must outlive the source.
    explicit TermPageSource(const std::vector<terms::PageRow>& rows);
    int count() const override { return int(records_.size()); }
    report::Value value(int rec, std::string_view field) const override;

  private:
    struct Record {
        std::string UEB, BEZ, WERTM;
    };
    std::vector<Record> records_;
};

// `base` (the invoice's layout) for "Alle Angaben": its title band with the
// title "E-Rechnung Alle Angaben" and its detail band, without the positions part.
report::Layout allTermsLayout(report::Layout base);

// No records: the positions source of the "Alle Angaben" printout.
class EmptySource : public report::DataSource {
  public:
    int count() const override { return 0; }
    report::Value value(int, std::string_view) const override { return {false, 0, true, {}}; }
};
