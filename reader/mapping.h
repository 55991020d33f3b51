// Building blocks of the UBL and CII mappings: path lookups that fail with the
// element's path, the text rule, and the conversions, all reporting through
// one failure type that the read catches once.
#pragma once

#include "dom/xmldoc.h"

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
// with the element's path.
dom::Node at(const dom::Node& from, std::string_view path);

// Text of a node by the text rule; fails the read with the node's path.
std::string textOf(const dom::Node& n);
double amountOf(const dom::Node& n);
double dateOf(const dom::Node& n);

// Fill a field from a path; a missing optional step leaves the field as it is.
// Return whether the element was found.
bool mapText(const dom::Node& from, std::string_view path, std::string& field);
bool mapAmount(const dom::Node& from, std::string_view path, double& field);
bool mapDate(const dom::Node& from, std::string_view path, double& field);

// "cac:AccountingSupplierParty / cac:Party / cac:Contact"
std::string describePath(const dom::Node& parent, std::string_view step);

} // namespace xmlva
