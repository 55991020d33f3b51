// The JSON array of "tarvolinmesko-cli terms FILE": every business term and
// group the invoice carries, then the further data outside the terms.
#pragma once

#include "reader/xmlva.h"
#include "terms/termlist.h"

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

// The list as JSON: one object per occurrence, in the list's order. The
// second form moves the list's texts into the JSON.
nlohmann::ordered_json termsJson(const terms::TermList& list);
nlohmann::ordered_json termsJson(terms::TermList&& list);

// Writes `j` indented by two, a line break after it; text that is not
// UTF-8 is written with replacement characters.
void writeJson(std::ostream& out, const nlohmann::ordered_json& j);

// Reads the invoice and lists its terms; `ok` is the read's result. The
// terms are listed whenever the file could be loaded as XML, also when the
// read refused the invoice (its message then goes to `message`).
nlohmann::ordered_json termsOfFile(const std::string& file, bool& ok, std::string& message,
                                   const ReadOptions& read = {});

// Writes the list as writeJson(out, termsJson(list)) does, straight from the
// list (no JSON held in memory).
void writeTermsJson(std::ostream& out, const terms::TermList& list);
// What termsOfFile lists, as the term list; the document is released before
// it returns.
terms::TermList termListOfFile(const std::string& file, bool& ok, std::string& message,
                               const ReadOptions& read = {});
