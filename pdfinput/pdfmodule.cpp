// The module the programs load when they open a PDF: findInvoice with qpdf.
#include "pdfinput/pdfinvoice.h"

#include <exception>

extern "C" __attribute__((visibility("default"))) void
tarvo_pdf_find_invoice(const std::string& path, const pdfinput::IsInvoice& isInvoice, pdfinput::Result& out) {
    try {
        out = pdfinput::findInvoice(path, isInvoice);
    } catch (const std::exception& e) {
        out = {};
        out.outcome = pdfinput::Outcome::Damaged;
        out.reason = e.what();
    }
}
