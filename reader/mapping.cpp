#include "reader/mapping.h"

#include "reader/convert.h"
#include "reader/xmlva.h"

namespace xmlva {

std::string_view prefixOf(std::string_view uri) {
    if (uri == cac) return "cac";
    if (uri == cbc) return "cbc";
    if (uri == rsm) return "rsm";
    if (uri == ram) return "ram";
    if (uri == udt) return "udt";
    return {};
}

namespace {

std::string_view uriOfPrefix(std::string_view p) {
    if (p == "cac") return cac;
    if (p == "cbc") return cbc;
    if (p == "rsm") return rsm;
    if (p == "ram") return ram;
    if (p == "udt") return udt;
    throw std::logic_error("unknown prefix in mapping path");
}

std::string where(const dom::Node& n) {
    std::string p = n.pathFromRoot();
    return p.empty() ? n.nodeName() : p;
}

} // namespace

std::string describePath(const dom::Node& parent, std::string_view step) {
    std::string p = parent.pathFromRoot();
    if (!p.empty()) p += " / ";
    return p + std::string(step);
}

dom::Node at(const dom::Node& from, std::string_view path) {
    dom::Node cur = from;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const bool optional = !step.empty() && step.back() == '?';
        if (optional) step.remove_suffix(1);
        size_t colon = step.find(':');
        dom::Node next;
        std::string shown;
        if (colon == std::string_view::npos) {
            next = cur.childByName(step);
            std::string_view parentPrefix = cur.prefix();
            shown = parentPrefix.empty() ? std::string(step)
                                         : std::string(parentPrefix) + ":" + std::string(step);
        } else {
            next = cur.child(step.substr(colon + 1), uriOfPrefix(step.substr(0, colon)));
            shown = std::string(step);
        }
        if (!next) {
            if (optional) return {};
            throw ReadFailure("Pflichtelement fehlt: " + describePath(cur, shown));
        }
        cur = next;
    }
    return cur;
}

std::string textOf(const dom::Node& n) {
    try {
        return n.text();
    } catch (const dom::TextError& e) {
        throw ReadFailure("Element enthält keinen einfachen Text (" + std::string(e.what()) +
                          "): " + where(n));
    }
}

double amountOf(const dom::Node& n) {
    std::string t = textOf(n);
    try {
        return xmlvaBetrag(t);
    } catch (const ConversionError& e) {
        throw ReadFailure(std::string(e.what()) + " in " + where(n));
    }
}

double dateOf(const dom::Node& n) {
    std::string t = textOf(n);
    try {
        return xmlvastod(t);
    } catch (const ConversionError& e) {
        throw ReadFailure(std::string(e.what()) + " in " + where(n));
    }
}

bool mapText(const dom::Node& from, std::string_view path, std::string& field) {
    dom::Node n = at(from, path);
    if (!n) return false;
    field = textOf(n);
    return true;
}

bool mapAmount(const dom::Node& from, std::string_view path, double& field) {
    dom::Node n = at(from, path);
    if (!n) return false;
    field = amountOf(n);
    return true;
}

bool mapDate(const dom::Node& from, std::string_view path, double& field) {
    dom::Node n = at(from, path);
    if (!n) return false;
    field = dateOf(n);
    return true;
}

} // namespace xmlva
