// ZUGFeRD 1.0 differs from CII D16B by its names, not by their meaning: the
// renaming below turns a loaded ZUGFeRD 1.0 document into CII, so that one
// mapping, one term table and one rule set read both. What has no CII
// counterpart keeps its name and shows among the further data.
#include "syntax/syntax.h"

namespace syntax {

namespace {

const dom::Renaming::Uri kUris[] = {
    {zugferd1, rsm},
    {ram12, ram},
    {udt15, udt},
    {qdt12, qdt},
};

// {parent, ZUGFeRD 1.0 name, CII name[, new child, its URI]}; a parent "*X"
// is any whose name ends in X.
const dom::Renaming::Name kNames[] = {
    {"", "CrossIndustryDocument", "CrossIndustryInvoice"},
    {"", "SpecifiedExchangedDocumentContext", "ExchangedDocumentContext"},
    {"", "HeaderExchangedDocument", "ExchangedDocument"},
    {"", "SpecifiedSupplyChainTradeTransaction", "SupplyChainTradeTransaction"},
    {"", "ApplicableSupplyChainTradeAgreement", "ApplicableHeaderTradeAgreement"},
    {"", "ApplicableSupplyChainTradeDelivery", "ApplicableHeaderTradeDelivery"},
    {"", "ApplicableSupplyChainTradeSettlement", "ApplicableHeaderTradeSettlement"},
    {"", "SpecifiedSupplyChainTradeAgreement", "SpecifiedLineTradeAgreement"},
    {"", "SpecifiedSupplyChainTradeDelivery", "SpecifiedLineTradeDelivery"},
    {"", "SpecifiedSupplyChainTradeSettlement", "SpecifiedLineTradeSettlement"},
    // the sums of the invoice and those of a line item share one name
    {"ApplicableSupplyChainTradeSettlement", "SpecifiedTradeSettlementMonetarySummation",
     "SpecifiedTradeSettlementHeaderMonetarySummation"},
    {"SpecifiedSupplyChainTradeSettlement", "SpecifiedTradeSettlementMonetarySummation",
     "SpecifiedTradeSettlementLineMonetarySummation"},
    {"", "ApplicablePercent", "RateApplicablePercent"},
    {"", "SpecifiedTradeAccountingAccount", "ReceivableSpecifiedTradeAccountingAccount"},
    // a referenced document's number, and its date as a text of its own
    {"*ReferencedDocument", "ID", "IssuerAssignedID"},
    {"*ReferencedDocument", "IssueDateTime", "FormattedIssueDateTime", "qdt:DateTimeString", qdt},
    {"ContractReferencedDocument", "TypeCode", "ReferenceTypeCode"},
};

const dom::Renaming kRenaming{zugferd1Name, kUris, std::size(kUris), kNames, std::size(kNames)};

} // namespace

const dom::Renaming& zugferd1Renaming() {
    return kRenaming;
}

bool adoptZugferd1(dom::Document& doc) {
    if (!doc.renamedBy().empty()) return false;
    const Root root = findRoot(doc, Rule::Lenient);
    if (!root.zugferd1) return false;
    doc.rename(kRenaming);
    return true;
}

} // namespace syntax
