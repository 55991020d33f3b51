#include "syntax/syntax.h"

namespace syntax {

std::string_view name(Syntax s) {
    return s == Syntax::UBL ? "UBL" : "CII";
}

Root findRoot(const dom::Document& doc, Rule rule) {
    if (rule != Rule::Namespace) {
        if (dom::Node n = doc.childByName("ubl:Invoice")) return {n, Syntax::UBL, false};
        if (dom::Node n = doc.childByName("rsm:CrossIndustryInvoice")) return {n, Syntax::CII, false};
        if (rule == Rule::Strict) return {};
    }
    static const struct {
        std::string_view local, uri;
        Syntax syntax;
        bool creditNote;
    } roots[] = {
        {"Invoice", ublInvoice, Syntax::UBL, false},
        {"CreditNote", ublCreditNote, Syntax::UBL, true},
        {"CrossIndustryInvoice", rsm, Syntax::CII, false},
    };
    for (const dom::Node& c : doc.children()) {
        if (!c.isElement()) continue;
        for (const auto& r : roots)
            if (c.localName() == r.local && dom::uriEquals(c.namespaceURI(), r.uri))
                return {c, r.syntax, r.creditNote};
        return {}; // only the root element counts
    }
    return {};
}

} // namespace syntax
