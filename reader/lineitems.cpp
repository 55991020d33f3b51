#include "reader/internal.h"
#include "reader/mapping.h"
#include "reader/xmlva.h"

bool NextItem(bool lFirst) {
    xmlvaResetLineFields();
    if (!er_error.empty()) return false;
    if (!er_ixml) throw ReadFailure("Das Dokument ist nicht mehr geladen.");

    dom::Node nl1 = er_ixml->childByName("ubl:Invoice");
    dom::Node sc;
    if (nl1) {
        er_xmlart = "UBL";
    } else {
        nl1 = er_ixml->childByName("rsm:CrossIndustryInvoice");
        if (nl1) sc = nl1.child("SupplyChainTradeTransaction", rsm);
        if (nl1 && sc) er_xmlart = "CII";
    }

    if (er_xmlart == "UBL") {
        er_iline = lFirst ? nl1.child("InvoiceLine", cac) : er_iline.nextSibling();
        if (!er_iline) return false;
        ublMapLine(er_iline);
        return true;
    }
    if (er_xmlart == "CII") {
        er_iline = lFirst ? sc.child("IncludedSupplyChainTradeLineItem", ram) : er_iline.nextSibling();
        if (!er_iline || er_iline.localName() != "IncludedSupplyChainTradeLineItem") return false;
        ciiMapLine(er_iline);
        return true;
    }
    return false;
}
