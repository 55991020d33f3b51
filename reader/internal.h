// Pieces of the reader shared between its core and the two syntax mappings.
#pragma once

#include "dom/xmldoc.h"

void xmlvaResetLineFields();

// The root element of the loaded document and its syntax ("UBL" or "CII";
// `creditNote` for a UBL CreditNote). Strict: by the written names
// "ubl:Invoice" and "rsm:CrossIndustryInvoice". Lenient: those first, then
// by local name and namespace URI whatever the prefix. No node when the root
// is not recognised.
dom::Node xmlvaFindRoot(const dom::Document& doc, bool lenient, std::string& syntax, bool& creditNote);

// UBL: header, totals and the embedded document from the root element.
void ublReadHeader(const dom::Node& nl1);
// UBL: fills the line fields from a cac:InvoiceLine element.
void ublMapLine(const dom::Node& L);

// CII: header, totals and tax from the root element.
void ciiReadHeader(const dom::Node& nl1);
// CII: fills the line fields from a ram:IncludedSupplyChainTradeLineItem element.
void ciiMapLine(const dom::Node& L);
