// PDF input of the read: the invoice XML a PDF carries, read from memory.
#include "pdfinput/module.h"
#include "reader/internal.h"
#include "reader/xmlva.h"
#include "syntax/envelope.h"

bool er_auspdf = false;
std::string er_pdfanlage;

bool xmlvaIsInvoice(std::string_view xml) {
    dom::LoadError err;
    const std::shared_ptr<dom::Document> doc = dom::Document::loadMemory(xml, err);
    // Any root either reading knows, whatever its prefix: the chosen reading
    // then decides, with the same messages as for an XML file.
    return doc && syntax::findRoot(*doc, syntax::Rule::Lenient);
}

bool xmlvaReadPdf(const std::string& cFName, const ReadOptions& opt) {
    er_auspdf = true;
    er_pdfanlage.clear();
    pdfinput::Result found = pdfinput::findInvoiceLoaded(cFName, xmlvaIsInvoice);
    if (found.outcome != pdfinput::Outcome::Found) {
        InitERVar();
        er_iline = dom::Node();
        er_ixml.reset();
        er_error = found.message();
        er_detail = found.details();
        return false;
    }
    er_pdfanlage = found.name;
    return xmlvaReadMemory(found.xml, cFName, opt);
}

std::shared_ptr<dom::Document> xmlvaLoadDocument(const std::string& cFName, std::string& error) {
    return xmlvaLoadDocument(cFName, error, {});
}

std::shared_ptr<dom::Document> xmlvaLoadDocument(const std::string& cFName, std::string& error,
                                                 const XmlSourceHook& source) {
    dom::LoadError err;
    std::shared_ptr<dom::Document> doc;
    if (pdfinput::isPdfFile(cFName)) {
        pdfinput::Result found = pdfinput::findInvoiceLoaded(cFName, xmlvaIsInvoice);
        if (found.outcome != pdfinput::Outcome::Found) {
            error = found.message() + " " + found.details();
            return nullptr;
        }
        if (source) {
            auto xml = std::make_shared<const std::string>(std::move(found.xml));
            source(cFName, xml);
            doc = dom::Document::loadMemory(*xml, err);
        } else {
            doc = dom::Document::loadMemory(found.xml, err);
        }
    } else {
        if (source) source(cFName, nullptr);
        doc = dom::Document::loadFile(cFName, err);
    }
    return xmlvaPrepareDocument(std::move(doc), err, error);
}

std::shared_ptr<dom::Document> xmlvaPrepareDocument(std::shared_ptr<dom::Document> doc,
                                                    const dom::LoadError& err, std::string& error) {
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
