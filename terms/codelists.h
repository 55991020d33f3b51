// Readable German names of the codes an invoice carries: document types,
// VAT categories, payment means, allowance and charge reasons, units,
// identifier schemes (tables here) and countries and currencies (from the
// system's iso-codes data and its German translations).
#pragma once

#include "terms/termtable.h"

#include <string>
#include <string_view>

namespace terms {

// The German name of `code` in `list`, or "" when the list does not know it.
std::string codeName(CodeList list, std::string_view code);

// Folder that holds "iso-codes/json" and "locale/de/LC_MESSAGES"
// (default "/usr/share"); read on the first look-up after a change.
void setIsoCodesRoot(const std::string& dir);

} // namespace terms
