#include "syntax/syntax.h"

namespace syntax {

std::string_view name(Syntax s) {
    return s == Syntax::UBL ? "UBL" : "CII";
}

namespace {

dom::Node rootElement(const dom::Document& doc) {
    for (const dom::Node& c : doc.children())
        if (c.isElement()) return c;
    return {};
}

} // namespace

Root byNamespace(const dom::Node& c) {
    static const struct {
        std::string_view local, uri;
        Syntax syntax;
        bool creditNote;
    } roots[] = {
        {"Invoice", ublInvoice, Syntax::UBL, false},
        {"CreditNote", ublCreditNote, Syntax::UBL, true},
        {"CrossIndustryInvoice", rsm, Syntax::CII, false},
    };
    if (!c.isElement()) return {};
    for (const auto& r : roots)
        if (c.localName() == r.local && dom::uriEquals(c.namespaceURI(), r.uri))
            return {c, r.syntax, r.creditNote};
    return {};
}

Root findRoot(const dom::Document& doc, Rule rule) {
    if (doc.renamedBy() == zugferd1Name) {
        if (rule == Rule::Strict) return {};
        const dom::Node n = rootElement(doc);
        if (n.localName() != "CrossIndustryInvoice" || !dom::uriEquals(n.namespaceURI(), rsm)) return {};
        Root r{n, Syntax::CII, false};
        r.zugferd1 = true;
        return r;
    }
    if (rule != Rule::Namespace) {
        if (dom::Node n = doc.childByName("ubl:Invoice")) return {n, Syntax::UBL, false};
        if (dom::Node n = doc.childByName("rsm:CrossIndustryInvoice")) return {n, Syntax::CII, false};
        if (rule == Rule::Strict) return {};
    }
    // only the root element counts
    const dom::Node c = rootElement(doc);
    if (!c) return {};
    if (Root r = byNamespace(c)) return r;
    if (rule == Rule::Lenient && c.localName() == "CrossIndustryDocument" &&
        dom::uriEquals(c.namespaceURI(), zugferd1)) {
        Root r{c, Syntax::CII, false};
        r.zugferd1 = true;
        return r;
    }
    return {};
}

} // namespace syntax
