// Filling the two temporary tables from the reader's current invoice, as the
// view window does it, for callers without a window (the command-line tool).
#pragma once

namespace xbase {
class Table;
}
class TempTables;

// Appends the records of every header display row to the header table.
void writeHeaderRows(xbase::Table& kopf);

// Makes both tables of `tables` and fills them: the header rows, every line
// item the reader yields, and the extra empty record after a single one.
// Reader failures while stepping the line items are passed on.
void fillTempTables(TempTables& tables);
