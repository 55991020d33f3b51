// The rows of the header display, built from the invoice fields without any
// widget, and their records in the header table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace xbase {
class Table;
}

// Value that turns a row into a section heading.
inline constexpr std::string_view HEADING = "ÜS";

struct HeaderRow {
    std::string caption;
    std::string value;   // HEADING for a section heading
    bool advance = true; // move the row position down after the row
    bool right = false;  // amount, shown right-aligned
    bool memo = false;   // may hold several lines
    int gapBefore = 0;   // pixels added to the row position before the row
    bool isHeading() const { return value == HEADING; }
};

// All rows of the header display, in order, from the current invoice fields.
std::vector<HeaderRow> buildHeaderRows();

// The one-line notice of an invoice read leniently with `count` findings:
// "Ansicht „Rechnung“ unvollständig: N Angaben fehlen in der Datei oder sind
// nicht lesbar": what the designed view lacks, not a verdict on the invoice.
std::string incompleteNotice(size_t count);
// The same said quietly, as one line of the view when incomplete invoices are
// always shown: "Nicht in dieser Ansicht: N Angaben fehlen in der Datei oder
// sind nicht lesbar".
std::string notInViewNotice(size_t count);

// Names of an invoice's printout: the document's title ("Rechnung R-1",
// "Alle Angaben R-1") and the PDF file name proposed for it
// ("Rechnung_R-1.pdf", "Alle_Angaben_R-1.pdf"; characters a file name cannot
// hold become "_").
struct PrintoutName {
    std::string title, fileName;
};
PrintoutName printoutName(const std::string& invoiceNumber, bool allTerms);

// Counts the pieces of cInput that end in cTrennZeichen, up to the first
// empty piece.
int xmlvNumToken(std::string_view cInput, std::string_view cTrennZeichen);

// Row height H of a font of the given size in points: points * 5 / 3,
// rounded up.
int headerRowHeight(int fontPoints);

// Height of a row's labels: H, or H times the number of lines of a
// multi-line value.
int headerRowLabelHeight(const HeaderRow& row, int h);

// The header table's fields, in order.
struct KopfRecord {
    std::string UEB, BEZ, WERTL, WERTR, WERTM;
    bool operator==(const KopfRecord&) const = default;
};

// Appends the record or records of one row to the header table.
void Add2Kopf(xbase::Table& kopf, const std::string& cBez, const std::string& cWert, bool lRight, bool lMemo);

// Reads every record of a header table back, in append order.
std::vector<KopfRecord> readKopf(const xbase::Table& kopf);
