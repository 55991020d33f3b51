#include "reader/internal.h"
#include "reader/mapping.h"
#include "reader/xmlva.h"

namespace {
int g_lineNo = 0; // number of the current line item, for the findings
}

bool NextItem(bool lFirst) {
    xmlvaResetLineFields();
    if (!er_error.empty()) return false;
    if (!er_ixml) throw ReadFailure("Das Dokument ist nicht mehr geladen.");

    const syntax::Root root = syntax::findRoot(*er_ixml, rootRule(er_lenient));
    if (!root) return false;
    g_lineNo = lFirst ? 1 : g_lineNo + 1;
    if (er_lenient) xmlva::beginFindings(g_lineNo);

    const dom::Node nl1 = root.node;
    if (root.syntax == syntax::Syntax::UBL) {
        er_iline =
            lFirst ? nl1.child(er_gutschrift ? "CreditNoteLine" : "InvoiceLine", cac) : er_iline.nextItem();
        if (!er_iline) return false;
        ublMapLine(er_iline);
        return true;
    }
    const dom::Node sc = nl1.child("SupplyChainTradeTransaction", rsm);
    er_iline = lFirst ? sc.child("IncludedSupplyChainTradeLineItem", ram) : er_iline.nextItem();
    if (!er_iline || er_iline.localName() != "IncludedSupplyChainTradeLineItem") return false;
    ciiMapLine(er_iline);
    return true;
}
