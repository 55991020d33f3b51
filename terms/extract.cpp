// Walks the term table over a loaded document: each group's path gives its
// occurrences, each term's path its values below them; whatever no term
// took is listed afterwards as further data.
#include "terms/termformat.h"
#include "terms/termlist.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace terms {

namespace {

std::string_view uriOfPrefix(std::string_view prefix) {
    for (const syntax::Prefix& p : syntax::prefixes)
        if (p.prefix == prefix) return p.uri;
    return {};
}

// ---- compiled paths ----

struct Step;

struct Pred {
    enum Op { Eq, Ne, Exists, Missing } op = Exists;
    std::vector<Step> sub;           // relative steps; the last may be an attribute
    std::vector<std::string> values; // Eq, Ne: literals, any of which matches
    std::string var;                 // Eq, Ne: a term id whose value is compared ("$BT-6")
};

struct Step {
    enum Type { Child, Parent, Self, Attr } type = Child;
    std::string uri, local; // Child; Attr: local holds the attribute name
    std::vector<Pred> preds;
};

struct Alt {
    bool absolute = false;
    std::vector<Step> steps;
};

using Path = std::vector<Alt>;

std::vector<std::string> splitTop(std::string_view s, char sep) {
    std::vector<std::string> out;
    int depth = 0;
    bool quote = false;
    std::string cur;
    for (char c : s) {
        if (c == '\'') quote = !quote;
        if (!quote && c == '[') ++depth;
        if (!quote && c == ']') --depth;
        if (!quote && depth == 0 && c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

std::vector<Step> compileSteps(std::string_view s);

// "'a'" or "'a','b'"
std::vector<std::string> literals(std::string_view rhs, std::string_view step) {
    std::vector<std::string> out;
    for (const std::string& part : splitTop(rhs, ',')) {
        if (part.size() < 2 || part.front() != '\'' || part.back() != '\'')
            throw std::logic_error("Vergleichswert fehlt: " + std::string(step));
        out.push_back(part.substr(1, part.size() - 2));
    }
    return out;
}

Step compileStep(std::string_view s) {
    Step st;
    const size_t br = s.find('[');
    std::string_view head = s.substr(0, br);
    if (head == "..") {
        st.type = Step::Parent;
    } else if (head == ".") {
        st.type = Step::Self;
    } else if (!head.empty() && head[0] == '@') {
        st.type = Step::Attr;
        st.local = std::string(head.substr(1));
    } else {
        const size_t colon = head.find(':');
        if (colon == std::string_view::npos)
            throw std::logic_error("Pfadschritt ohne Präfix: " + std::string(s));
        const std::string_view uri = uriOfPrefix(head.substr(0, colon));
        if (uri.empty()) throw std::logic_error("Unbekanntes Präfix: " + std::string(s));
        st.uri = std::string(uri);
        st.local = std::string(head.substr(colon + 1));
    }
    // predicates
    size_t pos = br;
    while (pos != std::string_view::npos && pos < s.size() && s[pos] == '[') {
        size_t end = pos + 1;
        bool quote = false;
        while (end < s.size() && (quote || s[end] != ']')) {
            if (s[end] == '\'') quote = !quote;
            ++end;
        }
        std::string_view body = s.substr(pos + 1, end - pos - 1);
        Pred p;
        size_t op = body.find("!=");
        size_t eq = body.find('=');
        if (op != std::string_view::npos) {
            p.op = Pred::Ne;
        } else if (eq != std::string_view::npos) {
            p.op = Pred::Eq;
            op = eq;
        }
        if (p.op == Pred::Eq || p.op == Pred::Ne) {
            std::string_view lhs = body.substr(0, op);
            std::string_view rhs = body.substr(op + (p.op == Pred::Ne ? 2 : 1));
            p.sub = compileSteps(lhs);
            if (!rhs.empty() && rhs[0] == '$')
                p.var = std::string(rhs.substr(1));
            else
                p.values = literals(rhs, s);
        } else if (!body.empty() && body[0] == '!') {
            p.op = Pred::Missing;
            p.sub = compileSteps(body.substr(1));
        } else {
            p.op = Pred::Exists;
            p.sub = compileSteps(body);
        }
        st.preds.push_back(std::move(p));
        pos = end + 1;
    }
    return st;
}

std::vector<Step> compileSteps(std::string_view s) {
    std::vector<Step> steps;
    for (const std::string& part : splitTop(s, '/')) steps.push_back(compileStep(part));
    return steps;
}

Path compile(std::string_view text) {
    Path p;
    for (const std::string& alt : splitTop(text, '|')) {
        Alt a;
        std::string_view v = alt;
        if (!v.empty() && v[0] == '/') {
            a.absolute = true;
            v.remove_prefix(1);
        }
        a.steps = compileSteps(v);
        p.push_back(std::move(a));
    }
    return p;
}

// Paths are compiled once and kept for the program's life.
const Path& compiled(const char* text) {
    static std::mutex m;
    static std::unordered_map<const char*, Path> cache;
    std::lock_guard<std::mutex> lock(m);
    auto it = cache.find(text);
    if (it == cache.end()) it = cache.emplace(text, compile(text)).first;
    return it->second;
}

// ---- evaluation ----

struct Hit {
    dom::Node node;   // the element (for an attribute: its element)
    std::string attr; // the attribute's name, empty for an element
    std::string path; // written path from below the root
};

std::string_view trim(std::string_view s) {
    const char* ws = " \t\r\n";
    const size_t a = s.find_first_not_of(ws);
    if (a == std::string_view::npos) return {};
    return s.substr(a, s.find_last_not_of(ws) - a + 1);
}

// The text of an element, also when comments or several text nodes make
// it up.
std::string textOf(const dom::Node& n) {
    try {
        return n.text();
    } catch (const dom::TextError&) {
        std::string out;
        for (const dom::Node& c : n.children())
            if (c.kind() == dom::NodeKind::Text || c.kind() == dom::NodeKind::CData) out += c.text();
        return out;
    }
}

std::string parentPath(const std::string& p) {
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

// "cbc:Note" → "cbc:Note[2]"
void indexName(std::string& name, size_t k) {
    name += '[';
    name += std::to_string(k);
    name += ']';
}

std::string joinPath(const std::string& a, const std::string& b) {
    return a.empty() ? b : a + "/" + b;
}

class Extractor {
  public:
    Extractor(dom::Node root, Syntax syntax, const ExtractOptions& options)
        : root_(std::move(root)), syntax_(syntax), options_(options) {}

    TermList run() {
        TermList list;
        list.recognised = true;
        list.syntax = syntax_;
        // Values that other terms' places refer to, read without taking them.
        for (const char* id : {"BT-5", "BT-6"}) {
            const TermDef* d = findTerm(id);
            const char* p = pathOf(*d, syntax_);
            if (!*p) continue;
            auto hits = eval(compiled(p), root_, "", false);
            if (!hits.empty()) vars_[id] = std::string(trim(valueOf(hits.front())));
        }
        fillGroup(list.invoice, "", root_, "");
        collectExtras(root_, "", list.extras);
        return list;
    }

  private:
    dom::Node root_;
    Syntax syntax_;
    ExtractOptions options_;
    std::map<std::string, std::string> vars_;
    std::unordered_set<const void*> usedElements_;
    std::set<std::pair<const void*, std::string>> usedAttrs_;

    std::string valueOf(const Hit& h) const {
        if (!h.attr.empty()) return h.node.attribute(h.attr).value_or("");
        return textOf(h.node);
    }

    void take(const Hit& h) {
        if (h.attr.empty())
            usedElements_.insert(h.node.raw());
        else
            usedAttrs_.emplace(h.node.raw(), h.attr);
    }

    bool test(const Pred& p, const dom::Node& n, bool takeMatches) {
        std::vector<Hit> hits = evalSteps(p.sub, 0, {Hit{n, "", ""}}, false);
        if (p.op == Pred::Exists) return !hits.empty();
        if (p.op == Pred::Missing) return hits.empty();
        std::vector<std::string> want = p.values;
        if (!p.var.empty()) {
            // a reference to an absent value matches nothing
            auto it = vars_.find(p.var);
            want.clear();
            if (it != vars_.end() && !it->second.empty()) want.push_back(it->second);
        }
        bool eq = false;
        for (const Hit& h : hits) {
            if (std::find(want.begin(), want.end(), trim(valueOf(h))) != want.end()) {
                eq = true;
                if (takeMatches) take(h);
            }
        }
        return p.op == Pred::Eq ? eq : !eq;
    }

    bool passes(const Step& st, const dom::Node& n, bool takeMatches) {
        for (const Pred& p : st.preds)
            if (!test(p, n, false)) return false;
        if (takeMatches)
            for (const Pred& p : st.preds)
                if (p.op == Pred::Eq) test(p, n, true);
        return true;
    }

    std::vector<Hit> evalSteps(const std::vector<Step>& steps, size_t from, std::vector<Hit> cur,
                               bool takeMatches) {
        for (size_t i = from; i < steps.size() && !cur.empty(); ++i) {
            const Step& st = steps[i];
            std::vector<Hit> next;
            for (const Hit& h : cur) {
                switch (st.type) {
                case Step::Self:
                    if (passes(st, h.node, takeMatches)) next.push_back(h);
                    break;
                case Step::Parent: {
                    dom::Node p = h.node.parent();
                    if (p && p.isElement() && passes(st, p, takeMatches))
                        next.push_back(Hit{p, "", parentPath(h.path)});
                    break;
                }
                case Step::Attr:
                    if (h.node.attribute(st.local))
                        next.push_back(Hit{h.node, st.local, h.path + "/@" + st.local});
                    break;
                case Step::Child: {
                    std::vector<dom::Node> same;
                    for (dom::Node c = h.node.firstChild(); c; c = c.nextSibling())
                        if (c.isElement() && c.localName() == st.local &&
                            dom::uriEquals(c.namespaceURI(), st.uri))
                            same.push_back(c);
                    for (size_t k = 0; k < same.size(); ++k) {
                        if (!passes(st, same[k], takeMatches)) continue;
                        std::string name = same[k].nodeName();
                        if (same.size() > 1) indexName(name, k + 1);
                        next.push_back(Hit{same[k], "", joinPath(h.path, name)});
                    }
                    break;
                }
                }
            }
            cur = std::move(next);
        }
        return cur;
    }

    std::vector<Hit> eval(const Path& path, const dom::Node& ctx, const std::string& ctxPath,
                          bool takeMatches) {
        std::vector<Hit> out;
        for (const Alt& a : path) {
            Hit start = a.absolute ? Hit{root_, "", ""} : Hit{ctx, "", ctxPath};
            for (Hit& h : evalSteps(a.steps, 0, {start}, takeMatches)) out.push_back(std::move(h));
        }
        return out;
    }

    // Reads an attribute of the value's element into a role, taking it.
    void attribute(const dom::Node& n, const char* name, std::string& into) {
        if (!into.empty()) return;
        if (auto v = n.attribute(name)) {
            into = *v;
            usedAttrs_.emplace(n.raw(), name);
        }
    }

    bool fillGroup(TermEntry& g, std::string_view groupId, const dom::Node& ctx, const std::string& ctxPath) {
        const TermDef* self = groupId.empty() ? nullptr : findTerm(groupId);
        const std::string_view membersId = self && *self->sameAs ? std::string_view(self->sameAs) : groupId;
        for (const TermDef* m : membersOf(membersId)) {
            checkStop();
            const char* p = pathOf(*m, syntax_);
            if (!*p) continue; // no place in this syntax
            if (m->kind == Kind::Group) {
                for (const Hit& h : eval(compiled(p), ctx, ctxPath, true)) {
                    TermEntry sub;
                    sub.def = m;
                    sub.path = h.path;
                    sub.display = m->name;
                    const bool own = std::string_view(p) != ".";
                    if (fillGroup(sub, m->id, h.node, h.path) || (options_.keepEmptyGroups && own))
                        g.children.push_back(std::move(sub));
                }
                continue;
            }
            for (const Hit& h : eval(compiled(p), ctx, ctxPath, true)) {
                take(h);
                TermEntry e;
                e.def = m;
                e.path = h.path;
                e.value = valueOf(h);
                if (h.attr.empty()) readAttributes(*m, h, e);
                if (trim(e.value).empty() && e.scheme.empty() && e.fileName.empty()) continue;
                describe(e, vars_["BT-5"]);
                g.children.push_back(std::move(e));
            }
        }
        return !g.children.empty();
    }

    void readAttributes(const TermDef& m, const Hit& h, TermEntry& e) {
        for (const TermDef* a : attributesOf(m.id)) {
            const char* ap = pathOf(*a, syntax_);
            if (!*ap) continue;
            auto hits = eval(compiled(ap), h.node, h.path, true);
            if (hits.empty()) continue;
            take(hits.front());
            const std::string v = valueOf(hits.front());
            switch (a->role) {
            case Role::Scheme:
                e.scheme = v;
                break;
            case Role::SchemeVersion:
                e.schemeVersion = v;
                break;
            case Role::Unit:
                e.unit = v;
                break;
            case Role::Mime:
                e.mime = v;
                break;
            case Role::FileName:
                e.fileName = v;
                break;
            case Role::None:
                break;
            }
        }
        // Attributes that are part of the value without a term of their own
        switch (m.kind) {
        case Kind::Amount:
            attribute(h.node, "currencyID", e.currency);
            break;
        case Kind::Quantity:
            attribute(h.node, "unitCode", e.unit);
            break;
        case Kind::Identifier:
            attribute(h.node, "schemeID", e.scheme);
            attribute(h.node, "schemeVersionID", e.schemeVersion);
            break;
        case Kind::Binary:
            attribute(h.node, "mimeCode", e.mime);
            attribute(h.node, "filename", e.fileName);
            break;
        case Kind::Date:
            attribute(h.node, "format", e.format);
            break;
        default:
            break;
        }
    }

    bool fixed(const dom::Node& n) const {
        const dom::Node p = n.parent();
        if (!p || !p.isElement()) return false;
        const std::string key = std::string(p.localName()) + "/" + std::string(n.localName());
        for (const std::string& f : fixedElements(syntax_))
            if (f == key) return true;
        return false;
    }

    void checkStop() const {
        if (options_.stop && options_.stop->load(std::memory_order_relaxed)) throw Stopped();
    }

    void collectExtras(const dom::Node& n, const std::string& path, std::vector<ExtraEntry>& out) {
        checkStop();
        for (const auto& [name, value] : n.attributes())
            if (!usedAttrs_.count({n.raw(), name}) && !trim(value).empty())
                out.push_back({path.empty() ? "@" + name : path + "/@" + name, value});
        std::unordered_map<std::string, int> count;
        bool leaf = true;
        for (dom::Node c = n.firstChild(); c; c = c.nextSibling())
            if (c.isElement()) {
                leaf = false;
                ++count[c.nodeName()];
            }
        if (leaf) {
            if (path.empty() || usedElements_.count(n.raw()) || fixed(n)) return;
            const std::string t = textOf(n);
            if (!trim(t).empty()) out.push_back({path, t});
            return;
        }
        std::unordered_map<std::string, int> seen;
        for (dom::Node c = n.firstChild(); c; c = c.nextSibling()) {
            if (!c.isElement()) continue;
            std::string name = c.nodeName();
            if (count[name] > 1) indexName(name, ++seen[name]);
            collectExtras(c, joinPath(path, name), out);
        }
    }
};

void flattenInto(const TermEntry& g, const TermDef* group, int depth, std::vector<FlatTerm>& out) {
    for (const TermEntry& c : g.children) {
        out.push_back({&c, group, depth});
        if (c.isGroup()) flattenInto(c, c.def, depth + 1, out);
    }
}

} // namespace

TermList extractTerms(const dom::Document& doc, const std::atomic<bool>* stop) {
    ExtractOptions options;
    options.stop = stop;
    return extractTerms(doc, options);
}

TermList extractTerms(const dom::Document& doc, const ExtractOptions& options) {
    const syntax::Root root = syntax::findRoot(doc, syntax::Rule::Namespace);
    if (!root) return {};
    return Extractor(root.node, root.syntax, options).run();
}

void checkPath(std::string_view path) {
    compile(path);
}

std::vector<FlatTerm> flatten(const TermList& list) {
    std::vector<FlatTerm> out;
    flattenInto(list.invoice, nullptr, 0, out);
    return out;
}

} // namespace terms
