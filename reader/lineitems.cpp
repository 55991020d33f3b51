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

    std::string syntax;
    bool creditNote = false;
    dom::Node nl1 = xmlvaFindRoot(*er_ixml, er_lenient, syntax, creditNote);
    dom::Node sc;
    if (syntax == "UBL") {
        er_xmlart = "UBL";
    } else if (syntax == "CII") {
        sc = nl1.child("SupplyChainTradeTransaction", rsm);
        if (sc) er_xmlart = "CII";
    }
    g_lineNo = lFirst ? 1 : g_lineNo + 1;
    if (er_lenient) xmlva::beginFindings(g_lineNo);

    if (er_xmlart == "UBL") {
        er_iline =
            lFirst ? nl1.child(er_gutschrift ? "CreditNoteLine" : "InvoiceLine", cac) : er_iline.nextItem();
        if (!er_iline) return false;
        ublMapLine(er_iline);
        return true;
    }
    if (er_xmlart == "CII") {
        er_iline = lFirst ? sc.child("IncludedSupplyChainTradeLineItem", ram) : er_iline.nextItem();
        if (!er_iline || er_iline.localName() != "IncludedSupplyChainTradeLineItem") return false;
        ciiMapLine(er_iline);
        return true;
    }
    return false;
}
