// The command "validate": checks invoice files and folders against the rules
// of the standard, many files in parallel, the reports in the order given
// (a folder's files in sorted order), after folders a summary.
#pragma once

#include "filecheck/filecheck.h"

#include <nlohmann/json.hpp>

#include <iosfwd>
#include <string>
#include <vector>

// The JSON object of one file (one line of `validate --json`).
nlohmann::ordered_json verdictJson(const FileVerdict& v);
// The German report of one file.
std::string verdictText(const FileVerdict& v);

// Runs the command on its arguments ([--json] FILE|FOLDER...); the exit code:
// 0 all valid, 1 one invalid or unreadable (each a line of its own, the run
// goes on), 2 on a usage error only.
// `progress`: a line on `err` that counts the files checked (for a terminal).
int runValidate(std::vector<std::string> args, std::ostream& out, std::ostream& err, bool progress = false);
