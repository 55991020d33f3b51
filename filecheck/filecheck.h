// One invoice file checked as `validate` checks it: loaded (XML, or a PDF
// through its invoice attachment), its terms read, the rules and the schema
// applied, a PDF's text compared with its XML.
#pragma once

#include "pdfcheck/pdffile.h"
#include "terms/termlist.h"
#include "validate/schema.h"
#include "validate/validate.h"

#include <optional>
#include <string>

struct FileVerdict {
    std::string file;
    bool loaded = false;     // the document was loaded and its root is one of ours
    bool unreadable = false; // the file (or folder) could not be read at all
    bool zugferd1 = false;   // a ZUGFeRD 1.0 invoice: read, not checked
    bool pdfInput = false;   // the file is a PDF
    std::string error;       // German, when not loaded
    validate::Report report;
    // A PDF invoice: whether its text shows the XML's values.
    std::optional<pdfcheck::FileCheck> pdf;
    bool valid() const { return loaded && report.valid(); }
};

// How an XML file's bytes reach the document and the schema pass: read
// piece by piece, each for itself (never held whole in memory), or read at
// once and handed to both (fewer system calls; for many files at a time).
enum class FileRead { Streamed, Whole };

// Loads a file (XML, or a PDF through its invoice attachment) and checks it.
// `terms`, when given, receives the terms read from it (an invoice whose root
// is one of ours, ZUGFeRD 1.0 included; left as it is otherwise).
// `schemaWhere`: the schema pass beside the loading on a thread of its own
// (one file), or after it on the same thread (a pool of files fills the cores).
FileVerdict validateFile(const std::string& file, terms::TermList* terms = nullptr,
                         validate::SchemaRun::Where schemaWhere = validate::SchemaRun::Where::Beside,
                         FileRead read = FileRead::Streamed);
