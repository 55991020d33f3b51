// The check report ("Prüfbericht") for the report engine: the header block
// (file, syntax, rules applied, verdict, time of the check, program) and the
// findings table (Art, Regel, Begriff, Text, Wert), as two data sources for
// the layout builtinCheckLayout(). Texts go to the engine as they are:
// nothing in them is read as markup.
#pragma once

#include "report/engine.h"
#include "validate/validate.h"

#include <ctime>
#include <string>
#include <utility>
#include <vector>

struct CheckReportHead {
    std::string file;      // the file checked, as the user named it
    std::time_t checkedAt; // when the check ran
    std::string version;   // the program's version; empty: not known
};

// "17.12.2026, 09:05:03 Uhr" in local time.
std::string checkTimeText(std::time_t t);

// The header block: one record a row, fields BEZ (label) and WERTM (value).
class CheckHeadSource : public report::DataSource {
  public:
    CheckHeadSource(const CheckReportHead& head, const validate::Report& report);
    int count() const override { return int(rows_.size()); }
    report::Value value(int rec, std::string_view field) const override;
    const std::vector<std::pair<std::string, std::string>>& rows() const { return rows_; }

  private:
    std::vector<std::pair<std::string, std::string>> rows_;
};

// The findings in the report's order, fields ART, REGEL, BT, TEXT (with the
// place in the file) and WERT; one record "Keine Befunde." when there are
// none. The report must outlive the source.
class FindingSource : public report::DataSource {
  public:
    explicit FindingSource(const validate::Report& report) : report_(report) {}
    int count() const override;
    report::Value value(int rec, std::string_view field) const override;

  private:
    const validate::Report& report_;
};

// Names of the check report of `file`: its title ("Prüfbericht rechnung.xml",
// with the invoice number "Prüfbericht 471102 – rechnung.xml"), which the
// follow-up pages' footer shows, and the PDF file name proposed for it
// ("Prüfbericht_rechnung.pdf").
struct CheckReportName {
    std::string title, fileName;
};
CheckReportName checkReportName(const std::string& file, const std::string& number = {});
// The check report's layout titled and named so.
report::Layout checkReportLayout(const CheckReportName& name);
