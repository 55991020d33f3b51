// Checks a loaded invoice against the business rules of the European
// e-invoice standard: presence and cardinality, sums, decimal places, the
// VAT categories, code lists and the syntax rules of UBL and CII. Each
// finding names its rule, the business terms it concerns, the place in the
// file and, for a computing rule, the stated and the computed value. Works
// on any document whose root is a UBL invoice, credit note or CII invoice.
#pragma once

#include "dom/xmldoc.h"
#include "terms/termlist.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace validate {

// What the findings of one rule have in common, made once per rule and
// check and shared by all its findings: a check of many lines holds hundreds
// of thousands of them.
struct RuleText {
    std::string rule;               // "BR-CO-10"
    std::string text;               // German, names the terms in words and ids
    std::vector<std::string> terms; // "BT-106", "BG-25", …
};

struct Finding {
    Finding() = default;
    // A finding with a rule, text and terms of its own.
    explicit Finding(std::string rule, std::string text = {}, std::vector<std::string> terms = {})
        : about(std::make_shared<const RuleText>(
              RuleText{std::move(rule), std::move(text), std::move(terms)})) {}

    std::shared_ptr<const RuleText> about; // its rule, text and terms; none: all empty
    // where, from below the root, as the term list writes it; for a computing
    // rule the computed and the stated value (short texts: a finding's room
    // counts hundreds of thousands of times)
    terms::ShortText path, expected, found;
    int line = 0; // the line of the file, where known (schema findings)
    enum class Severity : uint8_t { Fatal, Warning } severity = Severity::Fatal;
    bool numeric = false;     // they are decimal numbers, else texts, codes, identifiers
    bool allDecimals = false; // a number whose written decimals are the point: all shown
    bool xrechnung = false;   // a rule of XRechnung, not of EN 16931
    // A rule of EN 16931 that the XRechnung extension or its variant for
    // clean vehicles replaces by its own: reported, not counted.
    bool superseded = false;
    // A finding of a rule set that does not decide this invoice's verdict
    // (EN 16931 on a booking aid such as Factur-X MINIMUM): reported, not counted.
    bool informative = false;

    const std::string& rule() const { return (about ? *about : kNoRule).rule; }
    const std::string& text() const { return (about ? *about : kNoRule).text; }
    const std::vector<std::string>& terms() const { return (about ? *about : kNoRule).terms; }

  private:
    static inline const RuleText kNoRule{};
};

class SchemaRun;

// The verdict on a ZUGFeRD 1.0 invoice, which is not checked: the rules are
// those of a later standard.
inline constexpr std::string_view kZugferd1Verdict =
    "ZUGFeRD 1.0: ältere Fassung vor EN 16931, keine Prüfung nach EN 16931";

struct Report {
    bool recognised = false; // the root is one of ours; else nothing was checked
    bool zugferd1 = false;   // a ZUGFeRD 1.0 invoice: nothing was checked
    terms::Syntax syntax = terms::Syntax::UBL;
    bool creditNote = false; // a UBL CreditNote
    bool envelope = false;   // taken out of a Peppol transport envelope
    bool cancelled = false;  // stopped before all rules ran
    bool xrechnung = false;  // the rules of XRechnung 3.0 were applied too
    bool peppol = false;     // a Peppol BIS 3.0 invoice
    bool bookingAid = false; // a profile below EN 16931 (MINIMUM, BASIC WL): its rules inform only
    std::string profile;     // the profile BT-24 names ("XRechnung 3.0", "EXTENDED" …), "" none known
    std::vector<std::string> ruleSets; // what was checked: "Schema", "EN 16931", "XRechnung 3.0" …
    bool schemaChecked = false;        // the file was checked against its syntax's schema
    size_t schemaErrorCount = 0;       // its errors, all of them (findings list at most a thousand)
    std::vector<Finding> findings;     // fatal findings first, then in rule order
    bool valid() const { return recognised && !zugferd1 && !cancelled && errors() == 0; }
    int errors() const;
    int warnings() const;
    int xrechnungErrors() const; // fatal findings of XRechnung rules
    int schemaErrors() const;    // fatal findings of the schema stage
    // errors() and warnings() leave superseded and informative findings aside
};

// Checks `doc` with the terms already read from it, best read with
// ExtractOptions::keepEmptyGroups (else an empty group element counts as
// missing). `cancel`, when set during the run, ends it early (the report
// says so). `schema`, a schema check of the same file begun beforehand, is
// waited for after the rules and its findings come first.
Report validateDocument(const dom::Document& doc, const terms::TermList& terms,
                        const std::atomic<bool>* cancel = nullptr, SchemaRun* schema = nullptr);
// The same for a caller that needs neither afterwards: both are let go (the
// last holder frees them) once the rules are done, before the findings are
// made, so that a check of many findings does not hold all at once.
Report validateDocument(std::shared_ptr<const dom::Document> doc,
                        std::shared_ptr<const terms::TermList> terms,
                        const std::atomic<bool>* cancel = nullptr, SchemaRun* schema = nullptr);
// The same, reading the terms itself.
Report validateDocument(const dom::Document& doc, const std::atomic<bool>* cancel = nullptr);

// "Fehler" / "Warnung"
const char* severityName(Finding::Severity s);

// A value of a finding as shown: a number in German form with its written
// decimals, zeros beyond the second dropped ("321.40" → "321,40"), all of
// them for a finding about the decimals ("1,000", at most 40 and "…"); a
// text, code or identifier as written ("4123456001035").
std::string shownValue(const Finding& f, std::string_view value);

// The values of a finding: "angegeben 11,00, berechnet 12,00", "angegeben
// PA", "berechnet 0"; "" when it has none.
std::string valueText(const Finding& f, const std::string& separator = ", ");

// The verdict in words, as the view window's band and the command-line tool
// say it: "Gültige E-Rechnung nach EN 16931" or "Ungültige E-Rechnung nach
// EN 16931: 2 Fehler, 1 Warnung" (a checked invoice; a cancelled check says so).
// For an XRechnung: "Gültige XRechnung 3.0" or "Gültige E-Rechnung nach
// EN 16931, aber keine gültige XRechnung 3.0: 2 Fehler". For ZUGFeRD 1.0
// kZugferd1Verdict.
std::string verdictText(const Report& r);

// The ids of all rules that are checked, in the order they run.
std::vector<std::string> ruleIds();

// Skonto statements in the payment terms (BT-20), as XRechnung writes them:
// "#SKONTO#TAGE=14#PROZENT=2.00#", optionally "BASISBETRAG=100.00#" before
// the end. skontoLine checks one line (spaces collapsed); skontoTextOk a
// whole text: each line that begins with "#" a statement, a line break after
// the last.
bool skontoLine(std::string_view line);
bool skontoTextOk(std::string_view text);

// What was checked, joined: "Schema + EN 16931 + XRechnung 3.0"
std::string rulesApplied(const Report& r);

} // namespace validate
