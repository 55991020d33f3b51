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

// ZUGFeRD 1.0, the CII of before EN 16931: its root CrossIndustryDocument
// and the URIs of its own, renamed into the ones above when it is loaded
// for reading (zugferd1.cpp).
inline constexpr std::string_view zugferd1Name = "ZUGFeRD 1.0";
inline constexpr std::string_view zugferd1 = "urn:ferd:CrossIndustryDocument:invoice:1p0";
inline constexpr std::string_view ram12 =
    "urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:12";
inline constexpr std::string_view udt15 = "urn:un:unece:uncefact:data:standard:UnqualifiedDataType:15";
inline constexpr std::string_view qdt12 = "urn:un:unece:uncefact:data:standard:QualifiedDataType:12";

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
    // A ZUGFeRD 1.0 invoice (syntax CII); `node` is CII only once the
    // document is renamed (adoptZugferd1).
    bool zugferd1 = false;
    explicit operator bool() const { return static_cast<bool>(node); }
};

// How a root is recognised. Strict: by the written names "ubl:Invoice" and
// "rsm:CrossIndustryInvoice". Namespace: by local name and namespace URI
// whatever the prefix (UBL Invoice or CreditNote, CII CrossIndustryInvoice).
// Lenient: by the written names, else by namespace, and a ZUGFeRD 1.0
// CrossIndustryDocument whatever its prefix. A document renamed from
// ZUGFeRD 1.0 is one by Namespace and Lenient, never by Strict.
enum class Rule { Strict, Namespace, Lenient };

// The root element of a loaded document as an invoice root.
Root findRoot(const dom::Document& doc, Rule rule);
// An element as an invoice root by local name and namespace URI, whatever
// its prefix (UBL Invoice or CreditNote, CII CrossIndustryInvoice).
Root byNamespace(const dom::Node& element);

// The renaming of a ZUGFeRD 1.0 document into CII (D16B) names, as data.
const dom::Renaming& zugferd1Renaming();
// Renames a document whose root is a ZUGFeRD 1.0 invoice (any prefix) into
// CII, so that the CII mapping, the terms and the rules read it; false, and
// nothing changed, for any other document.
bool adoptZugferd1(dom::Document& doc);

} // namespace syntax
