// "tarvolinmesko-cli print [--all] FILE --pdf OUT.pdf [--template FILE]": the
// printout of an invoice (or with --all its "Alle Angaben" page) as a PDF
// file, without any window; "print --report FILE --pdf OUT.pdf" the report
// of its check ("Prüfbericht").
#pragma once

#include "cli/args.h"
#include "reader/xmlva.h"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

struct PrintOptions {
    std::string file;         // the invoice
    std::string pdf;          // the PDF to write
    std::string templateFile; // empty: the template beside the program, else the built-in layout
    bool all = false;         // "Alle Angaben" instead of the designed printout
    bool checkReport = false; // the check report instead of the printout
    ReadOptions read;         // lenient: the printout carries the notice under its title
};

// Reads the arguments after "print" ("--lenient" among them); false on a
// usage error.
bool parsePrintArgs(std::vector<std::string> args, PrintOptions& out);

// Exit codes of the print command.
enum PrintResult { PRINT_WRITTEN = 0, PRINT_REFUSED = 1, PRINT_FAILED = 2 };

// With checkReport: checks the invoice and writes the check report (its
// built-in layout); refused when the file cannot be checked at all.
// Otherwise reads the invoice, fills the header and positions tables in a private
// temporary folder (removed afterwards), lays out the report and writes the
// PDF. `programDir` is where the template is looked for when none is given.
// Messages (German) go to `err`. Needs a QGuiApplication for font metrics.
PrintResult printInvoice(const PrintOptions& opt, const std::string& programDir, std::ostream& err);
