#include "pdfinput/pdfinvoice.h"
#include "reader/internal.h"
#include "reader/mapping.h"
#include "reader/xmlva.h"
#include "syntax/envelope.h"
#include "tempdir/tempdir.h"

#include <filesystem>

bool er_umschlag = false;

namespace {

using Loader = std::shared_ptr<dom::Document> (*)(const void* src, dom::LoadError& err);

bool readWith(const std::string& cFName, const ReadOptions& opt, Loader load, const void* src) {
    bool result = true;
    dom::Node nl1;
    try {
        InitERVar();
        er_umschlag = false;
        er_lenient = opt.lenient;
        xmlva::beginFindings(0);
        er_iline = dom::Node();
        er_ixml.reset();
        dom::LoadError err;
        er_ixml = load(src, err);
        if (!er_ixml) throw ReadFailure(err.message);
        // A Peppol envelope is taken off: its invoice is read as the file's.
        const syntax::Unwrapped envelope = syntax::takeOffEnvelope(*er_ixml);
        if (envelope.refused()) {
            er_error = std::string(envelope.message()) + ": " + cFName;
            er_detail = envelope.detail;
            return false;
        }
        er_umschlag = envelope.outcome == syntax::Unwrapped::Opened;
        // The strict reading refuses ZUGFeRD 1.0 by its root; the lenient one
        // reads it in CII names.
        if (opt.lenient) syntax::adoptZugferd1(*er_ixml);

        const syntax::Root root = syntax::findRoot(*er_ixml, rootRule(opt.lenient));
        nl1 = root.node;
        if (!root) {
            er_error = ER_MSG_UNGUELTIG;
            std::string root;
            for (const dom::Node& c : er_ixml->children())
                if (c.isElement()) root = c.nodeName();
            er_detail =
                std::string(er_umschlag ? "Die Rechnung im Peppol-Umschlag „" : "Das Wurzelelement „") +
                root + "“ ist weder „ubl:Invoice“ noch „rsm:CrossIndustryInvoice“.";
            return false;
        }
        er_xmlart = syntax::name(root.syntax);
        er_gutschrift = root.creditNote;
        er_zugferd1 = root.zugferd1;
        if (root.syntax == syntax::Syntax::UBL)
            ublReadHeader(nl1);
        else
            ciiReadHeader(nl1);
        NextItem(true);
    } catch (const std::exception& e) {
        result = false;
        er_detail = e.what();
        if (!nl1)
            er_error = std::string(ER_MSG_KEIN_FORMAT) + cFName;
        else
            er_error = std::string(ER_MSG_LESEFEHLER) + cFName;
    }
    return result;
}

} // namespace

bool ReadERechXML(const std::string& cFName) {
    return ReadERechXML(cFName, ReadOptions{});
}

bool ReadERechXML(const std::string& cFName, const ReadOptions& opt) {
    er_auspdf = false;
    er_pdfanlage.clear();
    if (pdfinput::isPdfFile(cFName)) return xmlvaReadPdf(cFName, opt);
    return readWith(
        cFName, opt,
        [](const void* src, dom::LoadError& err) -> std::shared_ptr<dom::Document> {
            return dom::Document::loadFile(*static_cast<const std::string*>(src), err);
        },
        &cFName);
}

bool xmlvaReadMemory(std::string_view bytes, const std::string& cFName, const ReadOptions& opt) {
    return readWith(
        cFName, opt,
        [](const void* src, dom::LoadError& err) {
            return dom::Document::loadMemory(*static_cast<const std::string_view*>(src), err);
        },
        &bytes);
}

bool xmlvaLenientReadable() {
    if (!er_ixml || er_error.empty()) return false;
    return static_cast<bool>(syntax::findRoot(*er_ixml, syntax::Rule::Lenient));
}

// The document is released; the nodes that stay readable afterwards (the
// embedded document and the current line) are copied out of it first, so
// that they do not keep the whole document alive.
void CloseERechXML() {
    er_embpdf = er_embpdf.detached();
    er_iline = er_iline.detached();
    er_ixml.reset();
}

void xmlvaSetProgramDir(const std::string& dir) {
    tempdir::setProgramDir(dir);
}

std::string xmlvaTempDir() {
    return tempdir::folder();
}
