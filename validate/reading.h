// What the rule families share: reading the terms of the invoice and the
// elements of the document.
#pragma once

#include "validate/codelists.h"
#include "validate/rules.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace validate::detail {

// The UBL amount elements the official rules name one by one (BR-CL-03,
// PEPPOL-EN16931-CL007): their currencyID is a currency code.
inline constexpr std::string_view kUblAmounts[] = {"Amount",
                                                   "BaseAmount",
                                                   "PriceAmount",
                                                   "TaxAmount",
                                                   "TaxableAmount",
                                                   "LineExtensionAmount",
                                                   "TaxExclusiveAmount",
                                                   "TaxInclusiveAmount",
                                                   "AllowanceTotalAmount",
                                                   "ChargeTotalAmount",
                                                   "PrepaidAmount",
                                                   "PayableRoundingAmount",
                                                   "PayableAmount"};

// Whether a group holds that term; where a term stands ("" for none).
bool has(const Entry* g, std::string_view id);
std::string pathOf(const Entry* e);

// Elements of the document by local name (the namespaces are the ones of
// the root's syntax; the term list has checked the root).
dom::Node kid(const dom::Node& n, std::string_view local);
NodeList kids(const dom::Node& n, std::string_view local);
// The element along a path of local names, one child step each.
dom::Node at(dom::Node n, std::initializer_list<std::string_view> steps);
std::string trimmed(std::string_view s); // without white space around
std::string textOf(const dom::Node& n);  // its text, whole
// The path of an element from below the root, as the term list writes it.
std::string pathOf(const dom::Node& n);

// The elements of one kind, in document order (see indexElements).
template <class F> void each(const Doc& d, std::string_view key, F&& fn) {
    for (const dom::Node& n : d.elements(key)) fn(n);
}

// The tax scheme "VAT", as the rules compare it (spaces and case ignored).
bool isVat(std::string_view s);

// The line elements of the invoice (not the sub-lines).
NodeList lineElements(const Doc& d);

// A stated value as written (white space around dropped), "–" for none.
std::string written(const Entry* e);
std::string written(const dom::Node& n);

// The VAT category of a line (BT-151), an allowance (BT-95), a charge (BT-102).
std::string_view lineCategory(const Entry* line);

// The summation element of the totals (UBL LegalMonetaryTotal, CII
// SpecifiedTradeSettlementHeaderMonetarySummation), where the sum rules apply.
dom::Node totalsElement(const Doc& d);
std::string totalsPath(const Doc& d);

// The rules as the official statements write them, one XPath step at a time.
// normalize-space(): white space collapsed and trimmed; upper-case().
std::string normalizeSpace(std::string_view s);
std::string upperCase(std::string_view s);
// Every element along child steps of local names (the node set a/b/c).
NodeList along(const dom::Node& n, std::initializer_list<std::string_view> steps);
// The same without building lists, in document order, until `fn` returns false.
void eachAlong(const dom::Node& n, std::initializer_list<std::string_view> steps,
               const std::function<bool(const dom::Node&)>& fn);
void eachAlong(const dom::Node& n, const std::vector<std::string_view>& steps,
               const std::function<bool(const dom::Node&)>& fn);
// The first element along the steps, or none.
dom::Node firstAlong(const dom::Node& n, std::initializer_list<std::string_view> steps);
// Each element child of that local name, in order, without building a list.
template <class F> void eachKid(const dom::Node& n, std::string_view local, F&& fn) {
    if (!n) return;
    for (dom::Node c = n.firstChild(); c; c.toNextSibling())
        if (c.isElement() && c.localName() == local) fn(c);
}
// UBL: a tax category whose cac:TaxScheme/cbc:ID is VAT after
// normalize-space(upper-case()).
bool ublVatCategory(const dom::Node& category);
// CII: a tax element whose ram:TypeCode is VAT after upper-case() and, where
// a statement also writes normalize-space(), after that.
bool ciiVatTax(const dom::Node& tax, bool normalize = false);
// The first child of `n` named so that is a VAT tax element (UBL
// TaxCategory/ClassifiedTaxCategory, CII ApplicableTradeTax/CategoryTradeTax).
dom::Node vatChild(const Doc& d, const dom::Node& n, std::string_view local);
// Whether any child `local` of n of the VAT scheme (UBL) or type (CII) has
// a child `inner`: the statements select all of them, not the first.
bool anyVatChildHas(const Doc& d, const dom::Node& n, std::string_view local, std::string_view inner);
// The allowances (charge false) or charges of the document or of its lines,
// as the official contexts select them: UBL cac:AllowanceCharge whose
// cbc:ChargeIndicator is the boolean, CII ram:SpecifiedTradeAllowanceCharge
// whose udt:Indicator is exactly "true" or "false".
NodeList allowanceCharges(const Doc& d, bool charge, bool lines);
// The VAT breakdowns as the context of the official breakdown rules selects
// them: UBL every cac:TaxTotal/cac:TaxSubtotal (of lines too), CII the
// header's ram:ApplicableTradeTax but those of VAT with category L, M or O,
// which the rules of those categories take first.
NodeList breakdownContexts(const Doc& d);
// Each line element without copying the list (UBL: those of the index, in
// document order; CII: the transaction's line items).
template <class F> void eachLine(const Doc& d, F&& fn) {
    if (d.ubl) {
        for (const char* name : {"InvoiceLine", "CreditNoteLine"})
            for (const dom::Node& l : d.elements(name)) fn(l);
        return;
    }
    eachKid(MainParts(d).trade, "IncludedSupplyChainTradeLineItem", fn);
}

// UBL: the periods the context cac:InvoicePeriod takes beside the lines':
// every one whose parent is not cac:InvoiceLine or cac:CreditNoteLine.
NodeList ublDocumentPeriods(const Doc& d);

// xs:date(a) < xs:date(b) for two texts of the lexical form of xs:date
// (white space around, an optional time zone; one without is taken as UTC).
// Texts that are no such date compare as trimmed texts.
bool xsDateBefore(std::string_view a, std::string_view b);

// Whether a text is a code of `list` as the statements test it: normalize-space()
// of it has no space and stands in the list (so an empty one does not).
bool codeListed(Codes list, std::string_view text);

} // namespace validate::detail
