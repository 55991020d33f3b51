// Building blocks of the UBL and CII mappings: path lookups that fail with the
// element's path, the text rule, and the conversions, all reporting through
// one failure type that the read catches once.
#pragma once

#include "dom/xmldoc.h"

#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// Any failure while an invoice is read; what() is a short German description.
class ReadFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

namespace xmlva {

// Prefix shown for a namespace constant ("cac", "cbc", ...).
std::string_view prefixOf(std::string_view uri);

// A path below a node: steps joined by "/". A step is "prefix:Local" (looked
// up by local name and the namespace of that prefix) or "Local" (by node
// name). A step ending in "?" is optional: when it is missing, the lookup
// gives no node. Every other step is mandatory: a missing one fails the read
// with the element's path (lenient: gives no node and adds the finding
// "fehlt: path"; from no node, no node without a finding, as the missing
// parent was reported already).
dom::Node at(const dom::Node& from, std::string_view path);

// Text and values of a node by the text rule and the conversions; a failure
// fails the read with the node's path. Lenient: no value, with a finding
// ("nicht lesbar: ..."); for no node, no value without a finding.
std::optional<std::string> textOpt(const dom::Node& n);
std::optional<double> amountOpt(const dom::Node& n);
std::optional<double> dateOpt(const dom::Node& n);
// The same with the reset value ("" or 0) in place of no value.
std::string textOf(const dom::Node& n);
double amountOf(const dom::Node& n);
double dateOf(const dom::Node& n);

// a * 100 / b. A divisor of 0 (or a quotient out of range) fails the read;
// lenient: no value, with the finding "Teiler 0: path of the divisor".
// `what` names the divisor in the strict cause.
std::optional<double> percentOf(double a, double b, const dom::Node& divisor, std::string_view what);

// Lenient only: records a finding once (a repeated text is dropped); while a
// line item is read, its texts carry the line's number.
void addFinding(std::string text);
// Starts the findings of a new read, or of the line item `lineNo` (1-based;
// 0: the header).
void beginFindings(int lineNo);

// Fill a field from a path; a missing optional step leaves the field as it is.
// Return whether the element was found.
bool mapText(const dom::Node& from, std::string_view path, std::string& field);
bool mapAmount(const dom::Node& from, std::string_view path, double& field);
bool mapDate(const dom::Node& from, std::string_view path, double& field);

// The due date from its element (no node: none): er_valuta and
// er_valuta_angegeben once its text is read as a date.
void mapDueDate(const dom::Node& due);

// One field of a mapping table: the path below a node and the field it
// fills, a text or a number with its conversion.
struct Row {
    std::string_view path;
    std::string* text = nullptr;
    double* number = nullptr;
    bool (*map)(const dom::Node&, std::string_view, double&) = nullptr; // mapAmount or mapDate
};
inline Row text(std::string& field, std::string_view path) {
    return Row{path, &field};
}
inline Row amount(double& field, std::string_view path) {
    return Row{path, nullptr, &field, mapAmount};
}
inline Row date(double& field, std::string_view path) {
    return Row{path, nullptr, &field, mapDate};
}

// Fills the rows in order; the first missing mandatory element or failed
// conversion ends the read, the rows before keep their values. Lenient: such
// a row keeps its reset value and the next row follows.
void mapRows(const dom::Node& from, std::initializer_list<Row> rows);

// The first of the run of `first` and its following siblings of the same
// name for which `wanted` holds; `first` itself when none does (also none).
dom::Node firstWhere(const dom::Node& first, bool (*wanted)(const dom::Node&));

// An electronic address counts as an e-mail address only without a scheme
// or with the scheme "EM"; otherwise `field` is emptied.
void keepOnlyMail(const dom::Node& address, std::string& field);

// "cac:AccountingSupplierParty / cac:Party / cac:Contact"
std::string describePath(const dom::Node& parent, std::string_view step);

} // namespace xmlva
