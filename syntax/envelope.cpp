#include "syntax/envelope.h"

#include "syntax/syntax.h"

namespace syntax {

namespace {

constexpr std::string_view kRoot = "StandardBusinessDocument";
constexpr std::string_view kHeader = "StandardBusinessDocumentHeader";

// Names shown of what an envelope holds besides its header: a few are enough.
constexpr size_t kNamesShown = 5;

bool isSbdh(const dom::Node& n, std::string_view local) {
    return n.isElement() && n.localName() == local && dom::uriEquals(n.namespaceURI(), sbdh);
}

dom::Node rootElement(const dom::Document& doc) {
    for (dom::Node c = doc.node().firstChild(); c; c.toNextSibling())
        if (c.isElement()) return c;
    return {};
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool blank(std::string_view s) {
    return trimmed(s).empty();
}

// "„Invoice“, „Order“ und 3 weitere"
std::string namesOf(const std::vector<std::string>& names, size_t count) {
    std::string out;
    for (size_t k = 0; k < names.size(); ++k) out += (k ? ", „" : "„") + names[k] + "“";
    if (count > names.size()) out += " und " + std::to_string(count - names.size()) + " weitere";
    return out;
}

Unwrapped refusal(Unwrapped::Outcome o, std::string detail) {
    Unwrapped u;
    u.outcome = o;
    u.detail = std::move(detail);
    return u;
}

// What a Peppol header needs: who sends, who receives, and what. The part
// missing, or "".
std::string missingPart(const dom::Node& header) {
    for (std::string_view part : {"Sender", "Receiver"}) {
        const dom::Node p = header.child(part, sbdh);
        if (!p) return std::string(part);
        const dom::Node id = p.child("Identifier", sbdh);
        const auto text = id ? id.textView() : std::nullopt;
        if (!text || blank(*text)) return std::string(part) + " / Identifier";
    }
    if (!header.child("DocumentIdentification", sbdh)) return "DocumentIdentification";
    return {};
}

} // namespace

std::string_view Unwrapped::message() const {
    switch (outcome) {
    case NoInvoice:
        return "Der Peppol-Umschlag enthält keine E-Rechnung";
    case SeveralInvoices:
        return "Der Peppol-Umschlag enthält mehr als eine E-Rechnung";
    case Malformed:
        return "Der Peppol-Umschlag ist fehlerhaft";
    case NoEnvelope:
    case Opened:
        break;
    }
    return {};
}

Unwrapped takeOffEnvelope(dom::Document& doc) {
    const dom::Node root = rootElement(doc);
    if (!isSbdh(root, kRoot)) return {};
    dom::Node header, invoice; // the first invoice
    std::vector<std::string> invoiceNames, otherNames;
    size_t invoices = 0, others = 0;
    for (dom::Node c = root.firstChild(); c; c.toNextSibling()) {
        switch (c.kind()) {
        case dom::NodeKind::Comment:
        case dom::NodeKind::ProcessingInstruction:
            continue;
        case dom::NodeKind::Element:
            break;
        default:
            if (const auto t = c.textView(); t && blank(*t)) continue;
            return refusal(Unwrapped::Malformed, "Im Umschlag steht Text außerhalb seiner Elemente.");
        }
        if (isSbdh(c, kHeader)) {
            if (header)
                return refusal(Unwrapped::Malformed,
                               "Der Umschlag hat mehr als einen Kopf („" + std::string(kHeader) + "“).");
            if (invoices > 0 || others > 0)
                return refusal(Unwrapped::Malformed, "Der Kopf („" + std::string(kHeader) +
                                                         "“) steht nicht am Anfang des Umschlags.");
            header = c;
        } else if (byNamespace(c)) {
            if (invoices++ == 0) invoice = c;
            if (invoiceNames.size() < kNamesShown) invoiceNames.push_back(c.nodeName());
        } else {
            ++others;
            if (otherNames.size() < kNamesShown) otherNames.push_back(c.nodeName());
        }
    }
    if (!header)
        return refusal(Unwrapped::Malformed,
                       "Dem Umschlag fehlt sein Kopf („" + std::string(kHeader) + "“).");
    if (const std::string part = missingPart(header); !part.empty())
        return refusal(Unwrapped::Malformed, "Im Kopf des Umschlags fehlt „" + part + "“.");
    if (invoices == 0)
        return refusal(Unwrapped::NoInvoice,
                       others == 0 ? std::string("Nach dem Kopf steht nichts.")
                                   : "Nach dem Kopf steht " + namesOf(otherNames, others) +
                                         ", keine UBL-Rechnung, UBL-Gutschrift oder CII-Rechnung.");
    if (invoices > 1)
        return refusal(Unwrapped::SeveralInvoices, "Der Umschlag enthält " + std::to_string(invoices) +
                                                       " Rechnungen: " + namesOf(invoiceNames, invoices) +
                                                       ".");
    if (others > 0)
        return refusal(Unwrapped::Malformed,
                       "Neben der Rechnung steht im Umschlag " + namesOf(otherNames, others) + ".");
    doc.reroot(invoice);
    Unwrapped u;
    u.outcome = Unwrapped::Opened;
    return u;
}

dom::Node envelopeHeader(const dom::Document& doc) {
    const dom::Node outer = doc.outer();
    if (!isSbdh(outer, kRoot)) return {};
    return outer.child(kHeader, sbdh);
}

namespace {

// Where a value of the header stands: the steps below the header, each by
// local name in the header's namespace; a scope by its Type.
struct ValueDef {
    std::string_view name;
    std::string_view scope; // BusinessScope/Scope whose Type is this; "" none
    std::initializer_list<std::string_view> steps;
    std::string_view schemeAttribute; // the identifier's scheme as this attribute
    bool scopeScheme = false;         // the scheme as the scope's Identifier
    EnvelopeValue::Kind kind = EnvelopeValue::Kind::Text;
};

const ValueDef kValues[] = {
    {"Absender", {}, {"Sender", "Identifier"}, "Authority"},
    {"Empfänger", {}, {"Receiver", "Identifier"}, "Authority"},
    {"Land des Absenders", "COUNTRY_C1", {"InstanceIdentifier"}, {}, false, EnvelopeValue::Kind::Country},
    {"Dokumenttyp", {}, {"DocumentIdentification", "Type"}, {}},
    {"Standard", {}, {"DocumentIdentification", "Standard"}, {}},
    {"Version des Standards", {}, {"DocumentIdentification", "TypeVersion"}, {}},
    {"Dokumenttyp-Kennung", "DOCUMENTID", {"InstanceIdentifier"}, {}, true},
    {"Prozess", "PROCESSID", {"InstanceIdentifier"}, {}, true},
    {"Kennung der Übertragung", {}, {"DocumentIdentification", "InstanceIdentifier"}, {}},
    {"Erstellt am",
     {},
     {"DocumentIdentification", "CreationDateAndTime"},
     {},
     false,
     EnvelopeValue::Kind::DateTime},
};

std::string textOf(const dom::Node& n) {
    const auto t = n ? n.textView() : std::nullopt;
    return t ? std::string(trimmed(*t)) : std::string();
}

// The first scope of the given Type, and its number among the scopes.
dom::Node scopeOf(const dom::Node& header, std::string_view type, int& number) {
    const dom::Node scopes = header.child("BusinessScope", sbdh);
    number = 0;
    int k = 0;
    for (dom::Node s = scopes ? scopes.firstChild() : dom::Node(); s; s.toNextSibling()) {
        if (!isSbdh(s, "Scope")) continue;
        ++k;
        if (textOf(s.child("Type", sbdh)) == type) {
            number = k;
            return s;
        }
    }
    return {};
}

} // namespace

std::vector<EnvelopeValue> envelopeValues(const dom::Node& header) {
    std::vector<EnvelopeValue> out;
    if (!header) return out;
    const std::string headerPath = header.nodeName();
    for (const ValueDef& d : kValues) {
        dom::Node at = header;
        std::string path = headerPath;
        if (!d.scope.empty()) {
            int number = 0;
            at = scopeOf(header, d.scope, number);
            if (!at) continue;
            path += "/" + header.child("BusinessScope", sbdh).nodeName() + "/" + at.nodeName() + "[" +
                    std::to_string(number) + "]";
        }
        const dom::Node scope = at;
        for (std::string_view step : d.steps) {
            at = at.child(step, sbdh);
            if (!at) break;
            path += "/" + at.nodeName();
        }
        const std::string value = textOf(at);
        if (!at || value.empty()) continue;
        EnvelopeValue v;
        v.name = d.name;
        v.value = value;
        if (!d.schemeAttribute.empty()) {
            const std::string scheme = at.attribute(d.schemeAttribute).value_or("");
            v.scheme = trimmed(scheme);
        }
        if (d.scopeScheme) v.scheme = textOf(scope.child("Identifier", sbdh));
        v.path = std::move(path);
        v.kind = d.kind;
        out.push_back(std::move(v));
    }
    return out;
}

} // namespace syntax
