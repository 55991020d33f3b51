// The Peppol transport envelope: a StandardBusinessDocument whose header
// (SBDH) says who sent the invoice inside to whom, and as what. It is taken
// off a loaded document before the invoice is read, so that the reading,
// the terms and the rules see the invoice as its root; its header stays
// readable for "Übertragung".
#pragma once

#include "dom/xmldoc.h"

#include <string>
#include <string_view>
#include <vector>

namespace syntax {

inline constexpr std::string_view sbdh =
    "http://www.unece.org/cefact/namespaces/StandardBusinessDocumentHeader";

struct Unwrapped {
    enum Outcome { NoEnvelope, Opened, NoInvoice, SeveralInvoices, Malformed } outcome = NoEnvelope;
    std::string detail; // German: what the envelope holds or lacks (a refusal)
    bool refused() const { return outcome >= NoInvoice; }
    // "Der Peppol-Umschlag enthält keine E-Rechnung" … for a refusal
    std::string_view message() const;
};

// When the root of `doc` is a StandardBusinessDocument (by namespace, any
// prefix): checks the envelope and, when it holds exactly one UBL Invoice,
// UBL CreditNote or CII CrossIndustryInvoice (by namespace, any prefix) after
// its header, makes that the document's root (Document::reroot). A refused
// envelope leaves the document as it is. Anything else: NoEnvelope.
Unwrapped takeOffEnvelope(dom::Document& doc);

// The header of the envelope the document's invoice was taken out of; none
// when it came in none.
dom::Node envelopeHeader(const dom::Document& doc);

// One value of the header, as "Übertragung" lists it.
struct EnvelopeValue {
    std::string_view name; // German: "Absender", "Empfänger", …
    std::string value;     // as written
    std::string scheme;    // the identifier's scheme (Authority, Identifier), "" none
    std::string path;      // where it stands, from below the envelope's root
    enum class Kind { Text, DateTime, Country } kind = Kind::Text; // xs:dateTime, ISO 3166 code
};
// The values of the header in a fixed order, those it has; at most one each.
std::vector<EnvelopeValue> envelopeValues(const dom::Node& header);

} // namespace syntax
