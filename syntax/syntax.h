// The two invoice syntaxes: their namespace URIs and root elements, and the
// recognition of a loaded document's root. Reader, terms and validation all
// take their knowledge of the syntaxes from here.
#pragma once

#include "dom/xmldoc.h"

#include <string_view>

namespace syntax {

// Namespace URIs
inline constexpr std::string_view ublInvoice = "urn:oasis:names:specification:ubl:schema:xsd:Invoice-2";
inline constexpr std::string_view ublCreditNote = "urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2";
inline constexpr std::string_view cac =
    "urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2";
inline constexpr std::string_view cbc =
    "urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2";
inline constexpr std::string_view rsm = "urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100";
inline constexpr std::string_view ram =
    "urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100";
inline constexpr std::string_view udt = "urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100";
inline constexpr std::string_view qdt = "urn:un:unece:uncefact:data:standard:QualifiedDataType:100";

// The prefixes the bindings write, with their URIs.
struct Prefix {
    std::string_view prefix, uri;
};
inline constexpr Prefix prefixes[] = {{"cac", cac}, {"cbc", cbc}, {"rsm", rsm},
                                      {"ram", ram}, {"udt", udt}, {"qdt", qdt}};

enum class Syntax { UBL, CII };

// "UBL" or "CII"
std::string_view name(Syntax s);

// A recognised root element.
struct Root {
    dom::Node node; // none when the root is not recognised
    Syntax syntax = Syntax::UBL;
    bool creditNote = false; // a UBL CreditNote
    explicit operator bool() const { return static_cast<bool>(node); }
};

// How a root is recognised. Strict: by the written names "ubl:Invoice" and
// "rsm:CrossIndustryInvoice". Namespace: by local name and namespace URI
// whatever the prefix (UBL Invoice or CreditNote, CII CrossIndustryInvoice).
// Lenient: by the written names, else by namespace.
enum class Rule { Strict, Namespace, Lenient };

// The root element of a loaded document as an invoice root.
Root findRoot(const dom::Document& doc, Rule rule);

} // namespace syntax
