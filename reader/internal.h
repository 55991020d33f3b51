// Pieces of the reader shared between its core and the two syntax mappings.
#pragma once

#include "dom/xmldoc.h"
#include "syntax/syntax.h"

void xmlvaResetLineFields();

// How the current read recognises the root.
inline syntax::Rule rootRule(bool lenient) {
    return lenient ? syntax::Rule::Lenient : syntax::Rule::Strict;
}

// UBL: header, totals and the embedded document from the root element.
void ublReadHeader(const dom::Node& nl1);
// UBL: fills the line fields from a cac:InvoiceLine element.
void ublMapLine(const dom::Node& L);

// CII: header, totals and tax from the root element.
void ciiReadHeader(const dom::Node& nl1);
// CII: fills the line fields from a ram:IncludedSupplyChainTradeLineItem element.
void ciiMapLine(const dom::Node& L);
