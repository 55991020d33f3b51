// One row of a folder of invoices: what a file is (format, number, dates,
// parties, amounts), read from its business terms, and its verdict, from the
// same check as `validate`. Used by the "Eingang" window and `list`.
#pragma once

#include "filecheck/filecheck.h"
#include "terms/termlist.h"

#include <string>
#include <string_view>

namespace inbox {

struct Row {
    enum class State {
        Valid,      // checked, no error
        Invalid,    // checked, errors
        Unchecked,  // read, not checked (ZUGFeRD 1.0) or a booking aid whose rules only inform
        Unreadable, // not loaded: `error` says why
    };
    std::string file; // the path as found
    State state = State::Unreadable;
    bool valid = false; // as `validate` says
    std::string error;  // German, when unreadable (the whole message)
    std::string note;   // German, when unchecked: why
    int errors = 0, warnings = 0;
    std::string format;              // "XRechnung 3.0 (UBL)", "ZUGFeRD EN 16931 (PDF)" …
    std::string number;              // BT-1
    std::string date, due;           // BT-2, BT-9: YYYY-MM-DD, "" when absent
    std::string seller, buyer;       // BT-27, BT-44
    std::string net, gross, payable; // BT-109, BT-112, BT-115 as written
    std::string currency;            // BT-5
};

// The row of a checked file; `terms` those read from it (when its root was recognised).
Row rowOf(const FileVerdict& v, const terms::TermList* terms);
// Checks `file` as `validate` does and gives its row; never throws.
Row readRow(const std::string& file);

// "XRechnung 3.0 (UBL)": the profile the check determined (or the syntax),
// the syntax or "PDF" in brackets, an invoice taken out of a Peppol envelope
// with ", Peppol-Umschlag" there; "ZUGFeRD 1.0", "ZUGFeRD 1.0 (PDF)".
std::string formatName(std::string_view profile, terms::Syntax syntax, bool pdf, bool zugferd1,
                       bool envelope = false);

// The part of an unreadable file's message that says why (its cause, the
// last line), for a row that has little room.
std::string shortError(const std::string& error);

// An amount as written ("-1234.5") in German form: "-1.234,5" with
// `thousands`, else "-1234,5", with at least `decimals` fraction digits
// (zeros added, none taken away); a text that is no plain decimal stays as it is.
std::string germanAmount(std::string_view text, bool thousands, int decimals = 0);
// "2024-05-02" → "02.05.2024"; anything else stays as it is.
std::string germanDate(std::string_view iso);
// An amount as written as a number for sorting; 0 when it is none.
double amountValue(std::string_view text);

} // namespace inbox
