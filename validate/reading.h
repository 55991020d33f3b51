// What the rule families share: reading the terms of the invoice and the
// elements of the document.
#pragma once

#include "validate/rules.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace validate::detail {

// Whether a group holds that term; where a term stands ("" for none).
bool has(const Entry* g, std::string_view id);
std::string pathOf(const Entry* e);

// Elements of the document by local name (the namespaces are the ones of
// the root's syntax; the term list has checked the root).
dom::Node kid(const dom::Node& n, std::string_view local);
NodeList kids(const dom::Node& n, std::string_view local);
// The element along a path of local names, one child step each.
dom::Node at(dom::Node n, std::initializer_list<std::string_view> steps);
std::string trimmed(std::string_view s); // without white space around
std::string textOf(const dom::Node& n);  // its text, whole
// The path of an element from below the root, as the term list writes it.
std::string pathOf(const dom::Node& n);

// The elements of one kind, in document order (see indexElements).
template <class F> void each(const Doc& d, std::string_view key, F&& fn) {
    for (const dom::Node& n : d.elements(key)) fn(n);
}

// The tax scheme "VAT", as the rules compare it (spaces and case ignored).
bool isVat(std::string_view s);

// The line elements of the invoice (not the sub-lines).
NodeList lineElements(const Doc& d);

// A stated value as written (white space around dropped), "–" for none.
std::string written(const Entry* e);
std::string written(const dom::Node& n);

// The VAT category of a line (BT-151), an allowance (BT-95), a charge (BT-102).
std::string_view lineCategory(const Entry* line);

// The summation element of the totals (UBL LegalMonetaryTotal, CII
// SpecifiedTradeSettlementHeaderMonetarySummation), where the sum rules apply.
dom::Node totalsElement(const Doc& d);
std::string totalsPath(const Doc& d);

} // namespace validate::detail
