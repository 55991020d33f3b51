// Walks the term table over a loaded document: each group's path gives its
// occurrences, each term's path its values below them; whatever no term
// took is listed afterwards as further data.
#include "terms/termformat.h"
#include "terms/termlist.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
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
    uint32_t number = 0; // among all steps compiled, for what a reading notes per step
};

std::atomic<uint32_t> g_steps{0};

struct Alt {
    bool absolute = false;
    std::vector<Step> steps;
    bool plain = false; // child steps only, without predicates
    bool up = false;    // has a step to the parent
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
    st.number = g_steps++;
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
        a.plain = !a.steps.empty() && std::all_of(a.steps.begin(), a.steps.end(), [](const Step& st) {
            return st.type == Step::Child && st.preds.empty();
        });
        a.up = std::any_of(a.steps.begin(), a.steps.end(),
                           [](const Step& st) { return st.type == Step::Parent; });
        p.push_back(std::move(a));
    }
    return p;
}

// Paths are compiled once, all of them at the first use, and kept for the
// program's life: a reading looks them up without a lock.
struct Compiled {
    std::vector<Path> ubl, cii; // by row of the term table
    Compiled() {
        const std::vector<TermDef>& table = termTable();
        ubl.reserve(table.size());
        cii.reserve(table.size());
        for (const TermDef& d : table) {
            ubl.push_back(*d.ubl ? compile(d.ubl) : Path());
            cii.push_back(*d.cii ? compile(d.cii) : Path());
        }
    }
};

const Path& compiled(const TermDef& d, Syntax syntax) {
    static const Compiled all;
    const size_t row = size_t(&d - termTable().data());
    return syntax == Syntax::UBL ? all.ubl[row] : all.cii[row];
}

// ---- evaluation ----

struct Hit {
    dom::Node node;        // the element (for an attribute: its element)
    std::string_view attr; // the attribute's name (of a compiled path or a literal), empty for an element
    std::string path;      // written path from below the root, or from the context when `relative`
    bool relative = false;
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
    if (const std::optional<std::string_view> t = n.textView()) return std::string(*t);
    std::string out;
    for (dom::Node c = n.firstChild(); c; c.toNextSibling())
        if (c.kind() == dom::NodeKind::Text || c.kind() == dom::NodeKind::CData) out += *c.textView();
    return out;
}

// Whether the text of an element is blank, without copying it.
bool blankText(const dom::Node& n) {
    if (const std::optional<std::string_view> t = n.textView()) return trim(*t).empty();
    return trim(textOf(n)).empty();
}

// The slot of an attribute among its element's attributes, or -1.
int attributeSlot(const dom::Node& n, std::string_view name) {
    const uint32_t count = n.attributeCount();
    for (uint32_t k = 0; k < count; ++k)
        if (n.attributeName(k) == name) return int(k);
    return -1;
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
    Extractor(const dom::Document& doc, dom::Node root, Syntax syntax, const ExtractOptions& options)
        : root_(std::move(root)), syntax_(syntax), options_(options), usedElements_(doc.nodeCount()),
          nameCount_(doc.nameCount()) {}

    TermList run() {
        TermList list;
        list.recognised = true;
        list.syntax = syntax_;
        // Values that other terms' places refer to, read without taking them.
        for (const char* id : {"BT-5", "BT-6"}) {
            const TermDef* d = findTerm(id);
            if (!*pathOf(*d, syntax_)) continue;
            auto hits = eval(compiled(*d, syntax_), root_, "", false, false);
            if (!hits.empty()) vars_[id] = std::string(trim(valueOf(hits.front())));
        }
        currency_ = vars_["BT-5"];
        list.currency = currency_;
        fillGroup(list.invoice, "", root_, "", nullptr);
        std::sort(usedAttrs_.begin(), usedAttrs_.end());
        std::string path;
        collectExtras(root_, path, list.extras);
        list.paths = std::move(store_);
        return list;
    }

  private:
    dom::Node root_;
    Syntax syntax_;
    ExtractOptions options_;
    std::map<std::string, std::string> vars_;
    std::string currency_; // BT-5
    // What the terms took: elements by node number, attributes as node
    // number and slot (sorted before the further data are collected).
    std::vector<bool> usedElements_;
    std::vector<uint64_t> usedAttrs_;
    uint32_t nameCount_;
    // Per path step (by number), whether each element name of the document
    // matches it (-1 not yet known): the siblings of a large invoice are
    // tested by number.
    std::vector<std::vector<int8_t>> stepNames_;
    // The element children of the nodes scanned last, with their name
    // numbers: each term of a group looks at the group's children.
    struct Kids {
        uint32_t parent = UINT32_MAX;
        std::vector<dom::Node> nodes;
        std::vector<uint32_t> names;
    };
    std::array<Kids, 8> kids_;
    std::shared_ptr<PathStore> store_ = std::make_shared<PathStore>();

    // The place of `path` as steps below the group's place `base` (whose
    // path is `basePath`), or from the root when it lies elsewhere.
    PathPart place(const PathPart* base, const std::string& basePath, const std::string& path) {
        if (!basePath.empty() && path.starts_with(basePath)) {
            if (path.size() == basePath.size()) return {base, nullptr};
            if (path[basePath.size()] == '/')
                return {base, store_->intern(std::string_view(path).substr(basePath.size() + 1))};
        }
        return {nullptr, store_->intern(path)};
    }

    std::string valueOf(const Hit& h) const {
        if (!h.attr.empty()) {
            const int k = attributeSlot(h.node, h.attr);
            return k < 0 ? std::string() : std::string(h.node.attributeValue(uint32_t(k)));
        }
        return textOf(h.node);
    }

    static uint64_t attrKey(const dom::Node& n, int slot) {
        return uint64_t(n.index()) << 32 | uint32_t(slot);
    }

    void takeAttr(const dom::Node& n, std::string_view name) {
        const int k = attributeSlot(n, name);
        if (k >= 0) usedAttrs_.push_back(attrKey(n, k));
    }

    void take(const Hit& h) {
        if (h.attr.empty())
            usedElements_[h.node.index()] = true;
        else
            takeAttr(h.node, h.attr);
    }

    bool attrUsed(const dom::Node& n, uint32_t slot) const {
        return std::binary_search(usedAttrs_.begin(), usedAttrs_.end(), attrKey(n, int(slot)));
    }

    std::vector<int8_t>& namesOf(const Step& st) {
        if (st.number >= stepNames_.size()) stepNames_.resize(st.number + 1);
        std::vector<int8_t>& known = stepNames_[st.number];
        if (known.empty()) known.assign(nameCount_, -1);
        return known;
    }

    static bool matches(std::vector<int8_t>& known, const Step& st, uint32_t name, const dom::Node& c) {
        int8_t& m = known[name];
        if (m < 0) m = c.localName() == st.local && dom::uriEquals(c.namespaceURI(), st.uri);
        return m != 0;
    }

    const Kids& kidsOf(const dom::Node& n) {
        Kids& k = kids_[n.index() % kids_.size()];
        if (k.parent != n.index()) {
            k.parent = n.index();
            k.nodes.clear();
            k.names.clear();
            for (dom::Node c = n.firstChild(); c; c.toNextSibling())
                if (c.isElement()) {
                    k.names.push_back(c.nameId());
                    k.nodes.push_back(c);
                }
        }
        return k;
    }

    bool test(const Pred& p, const dom::Node& n, bool takeMatches) {
        std::vector<Hit> hits = evalSteps(p.sub, 0, {Hit{n, {}, {}}}, false, false);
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

    // `paths`: whether the hits' written paths are wanted (not for tests of
    // a predicate or values alone).
    std::vector<Hit> evalSteps(const std::vector<Step>& steps, size_t from, std::vector<Hit> cur,
                               bool takeMatches, bool paths) {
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
                        next.push_back(Hit{p, {}, paths ? parentPath(h.path) : std::string()});
                    break;
                }
                case Step::Attr:
                    if (attributeSlot(h.node, st.local) >= 0) {
                        std::string path;
                        if (paths) path = (h.relative && h.path.empty() ? "@" : h.path + "/@") + st.local;
                        next.push_back(Hit{h.node, st.local, std::move(path), h.relative});
                    }
                    break;
                case Step::Child: {
                    std::vector<int8_t>& known = namesOf(st);
                    // a copy: the tests of the predicates below may scan other nodes
                    std::vector<dom::Node> same;
                    const Kids& ks = kidsOf(h.node);
                    for (size_t j = 0; j < ks.names.size(); ++j)
                        if (matches(known, st, ks.names[j], ks.nodes[j])) same.push_back(ks.nodes[j]);
                    for (size_t k = 0; k < same.size(); ++k) {
                        if (!passes(st, same[k], takeMatches)) continue;
                        std::string path;
                        if (paths) {
                            std::string name(same[k].qualifiedName());
                            if (same.size() > 1) indexName(name, k + 1);
                            path = joinPath(h.path, name);
                        }
                        next.push_back(Hit{same[k], {}, std::move(path), h.relative});
                    }
                    break;
                }
                }
            }
            cur = std::move(next);
        }
        return cur;
    }

    // Below a context with a path, the hits of a path that stays below it
    // carry their path from the context only (no copy of the context's path
    // for each); see fullPath.
    std::vector<Hit> eval(const Path& path, const dom::Node& ctx, const std::string& ctxPath,
                          bool takeMatches, bool paths = true) {
        std::vector<Hit> out;
        for (const Alt& a : path) {
            const bool below = paths && !a.absolute && !ctxPath.empty() && !a.up;
            Hit start = a.absolute ? Hit{root_, {}, {}}
                        : below    ? Hit{ctx, {}, {}, true}
                                   : Hit{ctx, {}, paths ? ctxPath : std::string()};
            if (a.plain) {
                plainSteps(a.steps, 0, start.node, start.path, start.relative, paths, out);
                continue;
            }
            for (Hit& h : evalSteps(a.steps, 0, {start}, takeMatches, paths)) out.push_back(std::move(h));
        }
        return out;
    }

    // What evalSteps finds for child steps without predicates, written
    // straight into `out` (most places of terms are such).
    void plainSteps(const std::vector<Step>& steps, size_t i, const dom::Node& n, const std::string& path,
                    bool relative, bool paths, std::vector<Hit>& out) {
        const Step& st = steps[i];
        std::vector<int8_t>& known = namesOf(st);
        const Kids& ks = kidsOf(n);
        size_t count = 0;
        for (size_t j = 0; j < ks.names.size(); ++j) count += matches(known, st, ks.names[j], ks.nodes[j]);
        if (count == 0) return;
        auto pathOf = [&](const dom::Node& c, size_t k) {
            std::string p;
            if (!paths) return p;
            std::string name(c.qualifiedName());
            if (count > 1) indexName(name, k);
            return joinPath(path, name);
        };
        if (i + 1 == steps.size()) {
            if (count > 64) out.reserve(out.size() + count); // many siblings: no copies while growing
            size_t k = 0;
            for (size_t j = 0; j < ks.names.size(); ++j)
                if (known[ks.names[j]] == 1)
                    out.push_back(Hit{ks.nodes[j], {}, pathOf(ks.nodes[j], ++k), relative});
            return;
        }
        // the next steps scan other nodes: keep what this one found
        std::vector<dom::Node> found;
        found.reserve(count);
        for (size_t j = 0; j < ks.names.size(); ++j)
            if (known[ks.names[j]] == 1) found.push_back(ks.nodes[j]);
        for (size_t k = 0; k < found.size(); ++k)
            plainSteps(steps, i + 1, found[k], pathOf(found[k], k + 1), relative, paths, out);
    }

    static std::string fullPath(const Hit& h, const std::string& ctxPath) {
        if (!h.relative) return h.path;
        return h.path.empty() ? ctxPath : ctxPath + "/" + h.path;
    }

    // The place of a hit below the group's place `base` (whose path is `basePath`).
    PathPart placeOf(const PathPart* base, const std::string& basePath, const Hit& h) {
        if (!h.relative) return place(base, basePath, h.path);
        if (h.path.empty()) return {base, nullptr};
        return {base, store_->intern(h.path)};
    }

    // Reads an attribute of the value's element into a role, taking it.
    void attribute(const dom::Node& n, const char* name, TermEntry& e, Attr into) {
        if (e.has(into)) return;
        const int k = attributeSlot(n, name);
        if (k >= 0) {
            e.setAttr(into, n.attributeValue(uint32_t(k)));
            usedAttrs_.push_back(attrKey(n, k));
        }
    }

    bool fillGroup(TermEntry& g, std::string_view groupId, const dom::Node& ctx, const std::string& ctxPath,
                   const PathPart* ctxPart) {
        const TermDef* self = groupId.empty() ? nullptr : findTerm(groupId);
        const std::string_view membersId = self && *self->sameAs ? std::string_view(self->sameAs) : groupId;
        for (const TermDef* m : membersOf(membersId)) {
            checkStop();
            const char* p = pathOf(*m, syntax_);
            if (!*p) continue; // no place in this syntax
            if (m->kind == Kind::Group) {
                const std::vector<Hit> hits = eval(compiled(*m, syntax_), ctx, ctxPath, true);
                roomFor(g, hits.size());
                for (const Hit& h : hits) {
                    TermEntry sub;
                    sub.def = m;
                    sub.at = placeOf(ctxPart, ctxPath, h);
                    const PathPart* subPart = ctxPart;
                    if (sub.at.step) subPart = &store_->parts.emplace_back(sub.at);
                    const bool own = std::string_view(p) != ".";
                    if (fillGroup(sub, m->id, h.node, fullPath(h, ctxPath), subPart) ||
                        (options_.keepEmptyGroups && own))
                        g.children.push_back(std::move(sub));
                }
                continue;
            }
            std::vector<Hit> hits = eval(compiled(*m, syntax_), ctx, ctxPath, true);
            roomFor(g, hits.size());
            for (Hit& h : hits) {
                take(h);
                TermEntry e;
                e.def = m;
                e.at = placeOf(ctxPart, ctxPath, h);
                e.value = valueOf(h);
                if (h.attr.empty()) readAttributes(*m, h, e);
                if (trim(e.value).empty() && !e.has(Attr::Scheme) && !e.has(Attr::FileName)) continue;
                normalise(e);
                g.children.push_back(std::move(e));
            }
        }
        // a group holds what it found and no more: its room grew by doubling
        if (g.children.capacity() - g.children.size() > g.children.size() / 16) g.children.shrink_to_fit();
        return !g.children.empty();
    }

    // Room for many hits at once (the lines of a large invoice), with a few
    // more after them: no copy of a grown list, no second one to cut it to size.
    static void roomFor(TermEntry& g, size_t hits) {
        if (hits > 64) g.children.reserve(g.children.size() + hits + 64);
    }

    void readAttributes(const TermDef& m, const Hit& h, TermEntry& e) {
        for (const TermDef* a : attributesOf(m.id)) {
            if (!*pathOf(*a, syntax_)) continue;
            auto hits = eval(compiled(*a, syntax_), h.node, h.path, true, false);
            if (hits.empty()) continue;
            take(hits.front());
            const std::string v = valueOf(hits.front());
            switch (a->role) {
            case Role::Scheme:
                e.setAttr(Attr::Scheme, v);
                break;
            case Role::SchemeVersion:
                e.setAttr(Attr::SchemeVersion, v);
                break;
            case Role::Unit:
                e.setAttr(Attr::Unit, v);
                break;
            case Role::Mime:
                e.setAttr(Attr::Mime, v);
                break;
            case Role::FileName:
                e.setAttr(Attr::FileName, v);
                break;
            case Role::None:
                break;
            }
        }
        // Attributes that are part of the value without a term of their own
        switch (m.kind) {
        case Kind::Amount:
            attribute(h.node, "currencyID", e, Attr::Currency);
            break;
        case Kind::Quantity:
            attribute(h.node, "unitCode", e, Attr::Unit);
            break;
        case Kind::Identifier:
            attribute(h.node, "schemeID", e, Attr::Scheme);
            attribute(h.node, "schemeVersionID", e, Attr::SchemeVersion);
            break;
        case Kind::Binary:
            attribute(h.node, "mimeCode", e, Attr::Mime);
            attribute(h.node, "filename", e, Attr::FileName);
            break;
        case Kind::Date:
            attribute(h.node, "format", e, Attr::Format);
            break;
        default:
            break;
        }
    }

    bool fixed(const dom::Node& n) const {
        const dom::Node p = n.parent();
        if (!p || !p.isElement()) return false;
        const std::string_view parent = p.localName(), local = n.localName();
        for (const std::string& f : fixedElements(syntax_))
            if (f.size() == parent.size() + 1 + local.size() && f.starts_with(parent) &&
                f[parent.size()] == '/' && f.ends_with(local))
                return true;
        return false;
    }

    void checkStop() const {
        if (options_.stop && options_.stop->load(std::memory_order_relaxed)) throw Stopped();
    }

    // `path` is the element's path; it is extended for the children and
    // given back as it came.
    void collectExtras(const dom::Node& n, std::string& path, std::vector<ExtraEntry>& out) {
        checkStop();
        const uint32_t attrs = n.attributeCount();
        for (uint32_t k = 0; k < attrs; ++k) {
            const std::string_view value = n.attributeValue(k);
            if (trim(value).empty() || attrUsed(n, k)) continue;
            const std::string_view name = n.attributeName(k);
            out.push_back({path.empty() ? "@" + std::string(name) : path + "/@" + std::string(name),
                           std::string(value)});
        }
        // same-named children by name number: (name, count, seen)
        struct Count {
            uint32_t name, count, seen;
        };
        std::vector<Count> count;
        for (dom::Node c = n.firstChild(); c; c.toNextSibling())
            if (c.isElement()) {
                const uint32_t id = c.nameId();
                auto it =
                    std::find_if(count.begin(), count.end(), [id](const Count& x) { return x.name == id; });
                if (it == count.end())
                    count.push_back({id, 1, 0});
                else
                    ++it->count;
            }
        if (count.empty()) {
            if (path.empty() || usedElements_[n.index()] || fixed(n) || blankText(n)) return;
            out.push_back({path, textOf(n)});
            return;
        }
        const size_t base = path.size();
        for (dom::Node c = n.firstChild(); c; c.toNextSibling()) {
            if (!c.isElement()) continue;
            const uint32_t id = c.nameId();
            Count& k =
                *std::find_if(count.begin(), count.end(), [id](const Count& x) { return x.name == id; });
            if (base > 0) path += '/';
            path += c.qualifiedName();
            if (k.count > 1) indexName(path, ++k.seen);
            collectExtras(c, path, out);
            path.resize(base);
        }
    }
};

} // namespace

// The attribute block: per attribute its kind (1 byte), its length (1 byte,
// or 255 and 4 bytes) and its text, so that a code such as "EUR" with its
// kind fits the entry's few bytes.
namespace {

struct AttrAt {
    Attr kind;
    std::string_view text;
    size_t next; // where the next attribute starts
};

std::optional<AttrAt> attrAt(std::string_view block, size_t i) {
    if (i + 2 > block.size()) return std::nullopt;
    size_t n = uint8_t(block[i + 1]), start = i + 2;
    if (n == 255) {
        if (start + 4 > block.size()) return std::nullopt;
        uint32_t long_;
        std::memcpy(&long_, block.data() + start, sizeof long_);
        n = long_;
        start += 4;
    }
    return AttrAt{Attr(block[i]), block.substr(start, n), start + n};
}

} // namespace

const char* TermEntry::find(Attr a) const {
    const std::string_view block = attrs_.view();
    size_t i = 0;
    while (const auto at = attrAt(block, i)) {
        if (at->kind == a) return block.data() + i;
        i = at->next;
    }
    return nullptr;
}

std::string_view TermEntry::attr(Attr a) const {
    const std::string_view block = attrs_.view();
    size_t i = 0;
    while (const auto at = attrAt(block, i)) {
        if (at->kind == a) return at->text;
        i = at->next;
    }
    return {};
}

void TermEntry::setAttr(Attr a, std::string_view text) {
    // the block without `a`, then `a` at its end
    std::string block;
    const std::string_view old = attrs_.view();
    size_t i = 0;
    while (const auto at = attrAt(old, i)) {
        if (at->kind != a) block.append(old.substr(i, at->next - i));
        i = at->next;
    }
    if (!text.empty() || a == Attr::IsoDate) {
        block += char(a);
        if (text.size() < 255) {
            block += char(uint8_t(text.size()));
        } else {
            const auto n = uint32_t(text.size());
            block += char(uint8_t(255));
            block.append(reinterpret_cast<const char*>(&n), sizeof n);
        }
        block.append(text);
    }
    attrs_ = block;
}

std::string PathPart::str() const {
    std::string out;
    appendTo(out);
    return out;
}

void PathPart::appendTo(std::string& out) const {
    const size_t start = out.size();
    if (base) base->appendTo(out);
    if (step && *step) {
        if (out.size() > start) out += '/';
        out += step;
    }
}

namespace {

void eachIn(const TermEntry& g, const TermDef* group, int depth,
            const std::function<void(const FlatTerm&)>& fn) {
    for (const TermEntry& c : g.children) {
        fn({&c, group, depth});
        if (c.isGroup()) eachIn(c, c.def, depth + 1, fn);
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
    // the document is held by the caller throughout; no node is kept in the list
    TermList list = Extractor(doc, root.node.borrowed(), root.syntax, options).run();
    list.zugferd1 = root.zugferd1;
    list.transport = syntax::envelopeValues(syntax::envelopeHeader(doc));
    return list;
}

void checkPath(std::string_view path) {
    compile(path);
}

std::vector<FlatTerm> flatten(const TermList& list) {
    std::vector<FlatTerm> out;
    forEachTerm(list, [&out](const FlatTerm& f) { out.push_back(f); });
    return out;
}

void forEachTerm(const TermList& list, const std::function<void(const FlatTerm&)>& fn) {
    eachIn(list.invoice, nullptr, 0, fn);
}

} // namespace terms
