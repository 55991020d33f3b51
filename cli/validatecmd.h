// The command "validate": checks invoice files against the rules of the
// standard, many files in parallel, the reports in the order given.
#pragma once

#include "pdfcheck/pdffile.h"
#include "validate/validate.h"

#include <nlohmann/json.hpp>

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

struct FileVerdict {
    std::string file;
    bool loaded = false; // the document was loaded and its root is one of ours
    std::string error;   // German, when not loaded
    validate::Report report;
    // A PDF invoice: whether its text shows the XML's values.
    std::optional<pdfcheck::FileCheck> pdf;
    bool valid() const { return loaded && report.valid(); }
};

// Loads a file (XML, or a PDF through its invoice attachment) and checks it.
FileVerdict validateFile(const std::string& file);

// The JSON object of one file (one line of `validate --json`).
nlohmann::ordered_json verdictJson(const FileVerdict& v);
// The German report of one file.
std::string verdictText(const FileVerdict& v);

// Runs the command on its arguments ([--json] FILE...); the exit code.
int runValidate(std::vector<std::string> args, std::ostream& out, std::ostream& err);
