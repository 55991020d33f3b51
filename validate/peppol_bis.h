// The rules of Peppol BIS Billing 3.0 for a Peppol invoice: what the two
// syntaxes' rule files share. The rules read the document as their official
// statements do: which elements a path selects, whether an element exists
// or has text, the number an empty text gives (none).
#pragma once

#include "validate/reading.h"

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace validate::detail::peppol {

using Node = dom::Node;
using Nodes = std::vector<Node>;

// The hits of all Peppol rules of one invoice, by rule id: found in one
// pass, handed to the rows of the table.
struct Hits {
    std::map<std::string, std::vector<Check::Hit>, std::less<>> by;
    // `found` as written, shown in quotes (an identifier or code is no number to format)
    void fire(std::string_view rule, const Node& at, std::string found = {});
    // `found` a number (an amount, a count, a rate)
    void fireNumber(std::string_view rule, const Node& at, std::string found, std::string expected = {});
};

// The hits of `d`, made on first use (the rows may run on several threads).
const Hits& hitsOf(const Doc& d);

void ublRules(const Doc& d, Hits& h);
void ciiRules(const Doc& d, Hits& h);

// ---- reading as the statements read

// Spaces, tabs and line breaks at the ends dropped, runs inside made one space.
std::string nsp(std::string_view s);
// The text of an element and all below it.
std::string sval(const Node& n);
// The first node's text, "" for none.
std::string sval(const Nodes& ns);
// The element children of `n` of that local name; along a path of names.
Nodes ch(const Node& n, std::string_view local);
Nodes ch(const Nodes& ns, std::string_view local);
Nodes path(const Node& n, std::initializer_list<std::string_view> steps);
Nodes path(const Nodes& ns, std::initializer_list<std::string_view> steps);
// Whether any node's text is `v` exactly.
bool anyIs(const Nodes& ns, std::string_view v);
bool anyIn(const Nodes& ns, std::initializer_list<std::string_view> vs);
// An attribute's value, nothing when absent.
std::optional<std::string> attr(const Node& n, std::string_view name);
// Whether any node has the attribute with value `v`.
bool anyAttrIs(const Nodes& ns, std::string_view name, std::string_view v);
bool hasElementChild(const Node& n);
// The element above `n`; none at the root.
Node parentOf(const Node& n);
// Every element below and with `n`, in document order.
NodeList allElements(const Node& n);

// Characters (not bytes) of a text: their count; those from position
// `start` (counted from 1) on, `len` of them (negative: to the end).
size_t chars(std::string_view s);
std::string substr(std::string_view s, long start, long len = -1);
std::string upper(std::string_view s);
// The text split at each `sep`; nothing for an empty text.
std::vector<std::string> tokenize(std::string_view s, char sep);
// The text as a double (spaces around allowed); nothing when it is none (NaN).
std::optional<double> number(std::string_view s);
bool castableInteger(std::string_view s);
bool castableDate(std::string_view s);
// The text as a date, in minutes since a fixed day at its time zone (none: UTC).
std::optional<long long> dateMinutes(std::string_view s);
// A decimal; an unusable one when the text is none.
Decimal dec(std::string_view s);
// Whether the text has only the characters of `allowed`.
bool onlyOf(std::string_view s, std::string_view allowed);
// A text of ASCII digits only, at least one.
bool digits(std::string_view s);

} // namespace validate::detail::peppol
