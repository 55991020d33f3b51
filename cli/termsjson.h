// The JSON array of "tarvolinmesko-cli terms FILE": every business term and
// group the invoice carries, then the further data outside the terms.
#pragma once

#include "reader/xmlva.h"
#include "terms/termlist.h"

#include <nlohmann/json.hpp>
#include <string>

// The list as JSON: one object per occurrence, in the list's order.
nlohmann::ordered_json termsJson(const terms::TermList& list);

// Reads the invoice and lists its terms; `ok` is the read's result. The
// terms are listed whenever the file could be loaded as XML, also when the
// read refused the invoice (its message then goes to `message`).
nlohmann::ordered_json termsOfFile(const std::string& file, bool& ok, std::string& message,
                                   const ReadOptions& read = {});
