// "Alle Angaben" as rows: the terms of an invoice in sections like a
// well-set invoice (Rechnung, Verkäufer, Käufer, …, Positionen, Anlagen,
// Übertragung, Weitere Angaben), one row per heading, term and line of a value. The
// screen and the printout both show these rows.
#pragma once

#include "terms/termlist.h"

#include <string>
#include <vector>

namespace terms {

struct PageRow {
    // Info: a value with a German name that is no business term (the
    // envelope's under "Übertragung"); its id is its path in the file.
    enum Kind { Section, Group, Term, Extra, Info };
    Kind kind = Term;
    int depth = 0;       // 0 for a section, 1 for what it holds, more inside groups
    std::string caption; // the section, the group ("Rechnungsposition 2") or the term's German name
    std::string value;   // one line of what the screen shows
    std::string id;      // "BT-9", "BG-25"; for further data and Info the path in the file
    const TermEntry* entry = nullptr; // the term or group; nullptr for sections and further data
    bool continuation = false;        // a further line of the value above (caption empty)
};

// The rows of the list in order. The list must outlive the rows.
std::vector<PageRow> buildPage(const TermList& list);

// Section titles in order.
const std::vector<const char*>& pageSections();

} // namespace terms
