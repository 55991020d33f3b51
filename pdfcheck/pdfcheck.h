// Whether the PDF of an invoice says what its XML says: the values of a few
// business terms looked for in the text of the PDF's pages, in the forms a
// PDF prints them. Knows neither widgets nor a PDF library: it is given the
// pages' texts (UTF-8).
#pragma once

#include "terms/termlist.h"
#include "validate/validate.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pdfcheck {

// How a value may be printed.
enum class Form {
    Text,   // as written, any run of white space for one (invoice number)
    Name,   // the same, letters in any case
    Amount, // 1.234,56  1234,56  1,234.56  1234.56  1 234,56
    Date,   // 05.06.2018  5.6.2018  05.06.18  2018-06-05  5. Juni 2018
    Iban,   // with or without blanks
};

// One value to look for.
struct Term {
    std::string id;      // "BT-115"
    std::string label;   // "Zahlbetrag"
    std::string value;   // as in the XML
    std::string display; // as the window shows it ("147,65 €")
    Form form = Form::Text;
    std::string path; // where it stands in the XML
};

// The terms of an invoice to look for, in this order: invoice number, issue
// date, total with VAT, amount due, IBAN, seller, buyer, each VAT amount.
std::vector<Term> termsToCheck(const terms::TermList& list);

// Where a value stands: page (0-based) and bytes [begin, end) of its text.
struct Match {
    int page = 0;
    size_t begin = 0, end = 0;
};

// The first place where `term` stands in `pages`, page by page.
std::optional<Match> find(const Term& term, const std::vector<std::string>& pages);
// Whether `text` holds `term` (on a text of its own).
bool holds(const Term& term, std::string_view text);

struct Item {
    Term term;
    std::optional<Match> match; // none: not in the PDF
};

struct Result {
    bool hasText = false; // false: no page has a text layer (a scan); `items` empty
    std::vector<Item> items;
    int found() const;
    bool agrees() const { return hasText && found() == int(items.size()); }
};

// Whether any page has text other than white space.
bool hasText(const std::vector<std::string>& pages);
Result check(const std::vector<Term>& terms, const std::vector<std::string>& pages);

// The verdict in one German line: "PDF und XML stimmen überein: 8 von 8
// Angaben gefunden", "PDF und XML weichen ab: Zahlbetrag 147,65 € steht nicht
// im PDF", "Das PDF hat keine Textebene (gescannt?): …".
std::string verdictLine(const Result& r);
// "Zahlbetrag 147,65 €"
std::string termText(const Term& t);

// Each value the PDF's text lacks as a warning of rule "PDF" ("Zahlbetrag
// 147,65 € steht nicht im Text des PDF."), after the report's findings; the
// verdict stays what the rules say.
void addFindings(const Result& r, validate::Report& report);

} // namespace pdfcheck
