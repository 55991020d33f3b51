#include "filecheck/filecheck.h"

#include "fileio/fileio.h"
#include "pdfinput/pdfinvoice.h"
#include "reader/xmlva.h"
#include "syntax/envelope.h"
#include "syntax/syntax.h"
#include "validate/schema.h"

namespace {

// An XML file's document made of its bytes, as xmlvaLoadDocument makes it of
// the file: an envelope taken off, a ZUGFeRD 1.0 invoice renamed.
std::shared_ptr<dom::Document> loadXml(const std::string& bytes, std::string& error,
                                       dom::SchemaAlong* schema) {
    dom::LoadError err;
    std::shared_ptr<dom::Document> doc =
        schema ? dom::Document::loadMemory(bytes, err, *schema) : dom::Document::loadMemory(bytes, err);
    if (!doc) {
        error = err.message;
        return nullptr;
    }
    if (const syntax::Unwrapped envelope = syntax::takeOffEnvelope(*doc); envelope.refused()) {
        error = std::string(envelope.message()) + ". " + envelope.detail;
        return nullptr;
    }
    syntax::adoptZugferd1(*doc);
    return doc;
}

// The PDF's text searched for the XML's values; each one missing is a warning.
void addPdfCheck(FileVerdict& v, const std::string& file, const terms::TermList& list) {
    v.pdf = pdfcheck::checkFile(file, list);
    pdfcheck::addFindings(v.pdf->result, v.report);
}

} // namespace

FileVerdict validateFile(const std::string& file, terms::TermList* terms,
                         validate::SchemaRun::Where schemaWhere, FileRead read) {
    FileVerdict v;
    v.file = file;
    std::string error;
    // Read at once: a PDF (by its first bytes), and a file refused or not
    // read, go the way of one read piece by piece, which says why.
    std::shared_ptr<const std::string> bytes;
    if (read == FileRead::Whole) {
        dom::LoadError ignored;
        bytes = dom::Document::readFile(file, ignored);
        if (bytes && pdfinput::looksLikePdf(std::string_view(*bytes).substr(0, pdfinput::kHeadBytes)))
            bytes.reset();
    }
    // Whether it can be read at all, apart from what it holds.
    if (!bytes && !fileio::openForReading(file, error)) {
        v.unreadable = true;
        v.error = std::string(ER_MSG_KEIN_FORMAT) + file + "\n" + error;
        return v;
    }
    // The schema check reads the same bytes, on a thread of its own while the
    // document is loaded and its rules run, or after them.
    validate::SchemaRun schema;
    std::shared_ptr<dom::Document> doc;
    if (bytes && schemaWhere == validate::SchemaRun::Where::OnTake && dom::SchemaAlong::schemaSeen()) {
        // After the loading on the same thread anyway: on the way of its parse
        // (once a schema is there: the first files of a call run their rules
        // while it is compiled).
        dom::SchemaAlong along(validate::schemaChooser());
        doc = loadXml(*bytes, error, &along);
        schema = validate::SchemaRun::ofOutcome(along.take());
    } else if (bytes) {
        schema = validate::SchemaRun::ofBytes(bytes, nullptr, schemaWhere);
        doc = loadXml(*bytes, error, nullptr);
    } else {
        doc = xmlvaLoadDocument(file, error,
                                [&](const std::string& f, const std::shared_ptr<const std::string>& xml) {
                                    schema = xml ? validate::SchemaRun::ofBytes(xml, nullptr, schemaWhere)
                                                 : validate::SchemaRun::ofFile(f, nullptr, schemaWhere);
                                });
    }
    if (!doc) {
        v.error = std::string(ER_MSG_KEIN_FORMAT) + file + (error.empty() ? "" : "\n" + error);
        return v;
    }
    terms::TermList list = terms::extractTerms(*doc, terms::ExtractOptions{.keepEmptyGroups = true});
    if (!list.recognised) {
        std::string root;
        for (const dom::Node& c : doc->children())
            if (c.isElement()) root = c.nodeName();
        v.error = std::string(ER_MSG_UNGUELTIG) + "\nDas Wurzelelement „" + root +
                  "“ ist weder eine UBL-Rechnung oder -Gutschrift noch „rsm:CrossIndustryInvoice“.";
        return v;
    }
    v.pdfInput = !bytes && pdfinput::isPdfFile(file);
    if (list.zugferd1) {
        v.zugferd1 = true;
        v.error = std::string(validate::kZugferd1Verdict);
        if (terms) *terms = std::move(list);
        return v;
    }
    v.loaded = true;
    v.report = validate::validateDocument(*doc, list, nullptr, &schema);
    if (v.pdfInput) addPdfCheck(v, file, list);
    if (terms) *terms = std::move(list);
    return v;
}
