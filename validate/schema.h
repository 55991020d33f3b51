// The schema stage: the official schemas of the two syntaxes (UBL 2.1
// Invoice and CreditNote, CII D16B), shipped unchanged as data, compiled
// once per process when first needed, and checked in a pass of their own
// over the invoice's bytes, which may run beside the document's loading.
// Each error becomes a finding of rule "XSD" with a German sentence.
#pragma once

#include "dom/schemacheck.h"
#include "dom/xmldoc.h"
#include "validate/validate.h"

#include <atomic>
#include <future>
#include <memory>
#include <string>

namespace validate {

// The folder of the schema files: $TARVOLINMESKO_SCHEMAS, else the installed
// one beside the program (../share/tarvolinmesko/schemas), else the source tree's.
std::string schemaFolder();

// The schema for a root element (UBL Invoice, UBL CreditNote, CII
// CrossIndustryInvoice by namespace and local name), or for such a child of
// a Peppol envelope's root, compiled on first use. One chooser per pass.
dom::SchemaChooser schemaChooser();

// The schema check of an invoice, begun on a thread of its own: of a file
// (read again from disk), or of the bytes an invoice was taken from (a PDF's
// attachment). An empty SchemaRun checks nothing.
class SchemaRun {
  public:
    SchemaRun() = default;
    SchemaRun(SchemaRun&&) = default;
    SchemaRun& operator=(SchemaRun&& o) noexcept;
    // A run not taken is stopped and waited for (a file the loading refused
    // is not read to its end).
    ~SchemaRun();
    // Beside: on a thread of its own, at once. OnTake: on the thread that
    // takes it, when it does (many files at once already fill the cores; a
    // thread for each would only cost its start).
    enum class Where { Beside, OnTake };
    static SchemaRun ofFile(const std::string& path, const std::atomic<bool>* cancel = nullptr,
                            Where where = Where::Beside);
    static SchemaRun ofBytes(std::shared_ptr<const std::string> bytes,
                             const std::atomic<bool>* cancel = nullptr, Where where = Where::Beside);
    // A check already made (on the way of the document's own parse).
    static SchemaRun ofOutcome(dom::SchemaOutcome outcome);
    bool started() const { return future_.valid(); }
    // Waits for the check; once only.
    dom::SchemaOutcome take();

  private:
    void stop();
    std::future<dom::SchemaOutcome> future_;
    std::shared_ptr<std::atomic<bool>> stop_;
};

// The findings of a schema check, in the order of the document, placed on
// the elements of `doc` (the same file, loaded by the document layer).
std::vector<Finding> schemaFindings(const dom::SchemaOutcome& outcome, const dom::Document& doc);

// The German sentence for one error ("Das Element „cbc:IssueDate“ steht hier
// nicht an seinem Platz; erwartet wird „cbc:ID“."), and whether it has a
// sentence of its own (otherwise a general one, to go with libxml2's text).
std::string schemaSentence(const dom::SchemaError& e, const dom::SchemaOutcome& outcome, bool* own = nullptr);

} // namespace validate
