// Small invoices for the term tests: a UBL or CII frame around a fragment,
// loaded from memory, and look-ups in the extracted list.
#pragma once

#include "terms/termlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace termfix {

inline const char* const kUblNs =
    " xmlns:cac='urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2'"
    " xmlns:cbc='urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2'";

inline std::string ubl(const std::string& body) {
    return std::string("<ubl:Invoice xmlns:ubl='urn:oasis:names:specification:ubl:schema:xsd:Invoice-2'") +
           kUblNs + ">" + body + "</ubl:Invoice>";
}

inline std::string creditNote(const std::string& body) {
    return std::string("<CreditNote xmlns='urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2'") +
           kUblNs + ">" + body + "</CreditNote>";
}

inline std::string cii(const std::string& body) {
    return "<rsm:CrossIndustryInvoice "
           "xmlns:rsm='urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100'"
           " xmlns:ram='urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100'"
           " xmlns:udt='urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100'"
           " xmlns:qdt='urn:un:unece:uncefact:data:standard:QualifiedDataType:100'>" +
           body + "</rsm:CrossIndustryInvoice>";
}

// CII header parts
inline std::string agreement(const std::string& s) {
    return "<rsm:SupplyChainTradeTransaction><ram:ApplicableHeaderTradeAgreement>" + s +
           "</ram:ApplicableHeaderTradeAgreement></rsm:SupplyChainTradeTransaction>";
}
inline std::string delivery(const std::string& s) {
    return "<rsm:SupplyChainTradeTransaction><ram:ApplicableHeaderTradeDelivery>" + s +
           "</ram:ApplicableHeaderTradeDelivery></rsm:SupplyChainTradeTransaction>";
}
inline std::string settlement(const std::string& s) {
    return "<rsm:SupplyChainTradeTransaction><ram:ApplicableHeaderTradeSettlement>" + s +
           "</ram:ApplicableHeaderTradeSettlement></rsm:SupplyChainTradeTransaction>";
}
inline std::string ciiLine(const std::string& s) {
    return "<rsm:SupplyChainTradeTransaction><ram:IncludedSupplyChainTradeLineItem>" + s +
           "</ram:IncludedSupplyChainTradeLineItem></rsm:SupplyChainTradeTransaction>";
}

inline terms::TermList extract(const std::string& xml) {
    dom::LoadError err;
    auto doc = dom::Document::loadMemory(xml, err);
    EXPECT_TRUE(doc) << err.message;
    if (!doc) return {};
    return terms::extractTerms(*doc);
}

// The occurrences of `id`, in order.
inline std::vector<const terms::TermEntry*> find(const terms::TermList& list, const std::string& id) {
    std::vector<const terms::TermEntry*> out;
    for (const terms::FlatTerm& f : terms::flatten(list))
        if (f.entry->def->id == id) out.push_back(f.entry);
    return out;
}

// The id of the group that holds the (first) occurrence of `id`, "" for the invoice.
inline std::string groupOf(const terms::TermList& list, const std::string& id) {
    for (const terms::FlatTerm& f : terms::flatten(list))
        if (f.entry->def->id == id) return f.group ? f.group->id : "";
    return "?";
}

} // namespace termfix
