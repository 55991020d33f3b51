// Reading the document and its terms, for all rule families: elements by
// local name, their text and place, the element index, the main parts.
#include "validate/reading.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace validate::detail {

namespace {

// Where each element stands among the same-named children of its parent
// (position, count), filled one parent at a time as paths are asked for, so
// that many findings among many siblings stay linear.
struct SiblingIndex {
    struct Child {
        uint32_t node, name, pos, same; // node and name numbers; place among the same-named
    };
    // by the parent's node number: its element children, by node number
    std::unordered_map<uint32_t, std::vector<Child>> parents;
};

// The places below a parent of up to this many element children are counted
// along them each time: a list (which for the root of a large invoice holds
// every line) is made only for a parent with more, and nothing is kept per
// parent of few (a large invoice has hundreds of thousands).
constexpr uint32_t kCountedChildren = 32;

// The lists of one check's parents with many children, made once for all
// its threads (the root's of a large invoice holds every line).
struct SharedSiblings {
    std::mutex mutex;
    SiblingIndex index;
};

// What one validation finds once and asks for many times (see PathScope).
struct ScopeCache {
    SiblingIndex siblings;            // the lists, when none are shared
    SharedSiblings* shared = nullptr; // else those of the check
    // by the parent's node number: its list, once found
    std::unordered_map<uint32_t, const std::vector<SiblingIndex::Child>*> known;
    // By node number: the children of each parent with many, by local name,
    // as node numbers.
    std::unordered_map<uint32_t, std::unordered_map<std::string_view, std::vector<uint32_t>>> many;
};

thread_local ScopeCache* tlScope = nullptr;

// A parent whose children are indexed at its first full scan.
constexpr size_t kMany = 64;

// The element children of a parent with many of them (the invoice's root
// with its line items), by local name; nothing for a parent with few.
const std::unordered_map<std::string_view, std::vector<uint32_t>>* manyKids(const dom::Node& n) {
    if (!tlScope || tlScope->many.empty()) return nullptr;
    const auto it = tlScope->many.find(n.index());
    return it == tlScope->many.end() ? nullptr : &it->second;
}

// Called after a scan of `n` that met `count` element children.
void scanned(const dom::Node& n, size_t count) {
    if (!tlScope || count <= kMany) return;
    auto& byName = tlScope->many[n.index()];
    for (dom::Node c = n.firstChild(); c; c.toNextSibling())
        if (c.isElement()) byName[c.localName()].push_back(c.index());
}

// The list of the element children of `p`, by node number.
void listChildren(const dom::Node& p, std::vector<SiblingIndex::Child>& kids) {
    std::unordered_map<uint32_t, uint32_t> count;
    for (dom::Node c = p.firstChild(); c; c.toNextSibling())
        if (c.isElement()) kids.push_back({c.index(), c.nameId(), ++count[c.nameId()], 0});
    for (SiblingIndex::Child& k : kids) k.same = count[k.name];
    std::sort(kids.begin(), kids.end(), [](const auto& a, const auto& b) { return a.node < b.node; });
}

std::pair<uint32_t, uint32_t> siblingPlace(const dom::Node& cur, const dom::Node& p) {
    std::vector<SiblingIndex::Child> local;
    const std::vector<SiblingIndex::Child>* kids = &local;
    if (!tlScope) {
        listChildren(p, local);
    } else if (const auto k = tlScope->known.find(p.index()); k != tlScope->known.end()) {
        kids = k->second;
    } else {
        const uint32_t name = cur.nameId();
        uint32_t pos = 0, same = 0, elements = 0;
        dom::Node c = p.firstChild();
        for (; c; c.toNextSibling())
            if (c.isElement()) {
                if (++elements > kCountedChildren) break;
                if (c.nameId() == name) {
                    ++same;
                    if (c.index() == cur.index()) pos = same;
                }
            }
        if (!c) return pos ? std::pair<uint32_t, uint32_t>{pos, same} : std::pair<uint32_t, uint32_t>{0, 0};
        if (SharedSiblings* shared = tlScope->shared) {
            const std::lock_guard<std::mutex> lock(shared->mutex);
            auto [it, fresh] = shared->index.parents.try_emplace(p.index());
            if (fresh) listChildren(p, it->second);
            kids = &it->second;
        } else {
            auto [it, fresh] = tlScope->siblings.parents.try_emplace(p.index());
            if (fresh) listChildren(p, it->second);
            kids = &it->second;
        }
        tlScope->known.emplace(p.index(), kids);
    }
    const auto at = std::lower_bound(kids->begin(), kids->end(), cur.index(),
                                     [](const SiblingIndex::Child& k, uint32_t n) { return k.node < n; });
    if (at == kids->end() || at->node != cur.index()) return {0, 0};
    return {at->pos, at->same};
}

// Every element below `n`, in document order, without recursion (deep
// documents) and without building lists.
void walk(const dom::Node& n, const std::function<void(const dom::Node&)>& fn) {
    auto firstElement = [](dom::Node c) {
        while (c && !c.isElement()) c.toNextSibling();
        return c;
    };
    dom::Node cur = firstElement(n.firstChild());
    while (cur) {
        fn(cur);
        if (dom::Node child = firstElement(cur.firstChild())) {
            cur = child;
            continue;
        }
        while (cur && !(cur == n)) {
            if (dom::Node next = firstElement(cur.nextSibling())) {
                cur = next;
                break;
            }
            cur = cur.parent();
        }
        if (!cur || cur == n) return;
    }
}

} // namespace

bool has(const Entry* g, std::string_view id) {
    return get(g, id) != nullptr;
}

std::string pathOf(const Entry* e) {
    return e ? e->path() : std::string();
}

dom::Node kid(const dom::Node& n, std::string_view local) {
    if (!n) return {};
    if (const auto* many = manyKids(n)) {
        const auto it = many->find(local);
        return it == many->end() ? dom::Node() : n.nodeAt(it->second.front());
    }
    size_t count = 0;
    for (dom::Node c = n.firstChild(); c; c.toNextSibling())
        if (c.isElement()) {
            if (c.localName() == local) return c;
            ++count;
        }
    scanned(n, count);
    return {};
}

NodeList kids(const dom::Node& n, std::string_view local) {
    NodeList out;
    if (!n) return out;
    const auto* many = manyKids(n);
    if (!many && tlScope) {
        // a parent with many children is indexed before its list is made,
        // which then gets its room at once
        size_t count = 0;
        for (dom::Node c = n.firstChild(); c && count <= kMany; c.toNextSibling()) count += c.isElement();
        if (count > kMany) {
            scanned(n, count);
            many = manyKids(n);
        }
    }
    if (many) {
        const auto it = many->find(local);
        return it == many->end() ? out : NodeList(n, it->second);
    }
    size_t count = 0;
    for (dom::Node c = n.firstChild(); c; c.toNextSibling())
        if (c.isElement()) {
            ++count;
            if (c.localName() == local) out.push_back(c);
        }
    scanned(n, count);
    return out;
}

dom::Node at(dom::Node n, std::initializer_list<std::string_view> steps) {
    for (std::string_view s : steps) n = kid(n, s);
    return n;
}

std::string trimmed(std::string_view s) {
    const char* ws = " \t\r\n";
    const size_t a = s.find_first_not_of(ws);
    if (a == std::string_view::npos) return {};
    return std::string(s.substr(a, s.find_last_not_of(ws) - a + 1));
}

std::string textOf(const dom::Node& n) {
    if (!n) return {};
    try {
        return n.text();
    } catch (const dom::TextError&) {
        std::string out;
        for (const dom::Node& c : n.children())
            if (c.kind() == dom::NodeKind::Text || c.kind() == dom::NodeKind::CData) out += c.text();
        return out;
    }
}

std::string pathOf(const dom::Node& n) {
    std::vector<std::string> steps;
    for (dom::Node cur = n; cur && cur.parent() && cur.parent().isElement(); cur = cur.parent()) {
        const auto [pos, same] = siblingPlace(cur, cur.parent());
        std::string s = cur.nodeName();
        if (same > 1) s += "[" + std::to_string(pos) + "]";
        steps.push_back(std::move(s));
    }
    std::string out;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) out += (out.empty() ? "" : "/") + *it;
    return out;
}

bool isVat(std::string_view s) {
    std::string t = trimmed(s);
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
    return t == "VAT";
}

NodeList lineElements(const Doc& d) {
    return MainParts(d).lines();
}

std::string written(const Entry* e) {
    if (!e) return "–";
    const std::string t = trimmed(e->value);
    return t.empty() ? "–" : t;
}

std::string written(const dom::Node& n) {
    if (!n) return "–";
    const std::string t = trimmed(textOf(n));
    return t.empty() ? "–" : t;
}

std::string_view lineCategory(const Entry* line) {
    return val(get(get(line, "BG-30"), "BT-151"));
}

dom::Node totalsElement(const Doc& d) {
    if (d.ubl) return kid(d.root, "LegalMonetaryTotal");
    return at(d.root, {"SupplyChainTradeTransaction", "ApplicableHeaderTradeSettlement",
                       "SpecifiedTradeSettlementHeaderMonetarySummation"});
}

std::string totalsPath(const Doc& d) {
    return pathOf(totalsElement(d));
}

void indexElements(Doc& d) {
    // the element kinds the rules look for: local names, "*" + an ending, "@" any attribute
    static const std::unordered_set<std::string_view> names = {
        "PaymentID", "PaymentMeansCode", "PartyTaxScheme", "DateTimeString", "BillingSpecifiedPeriod",
        "PostalTradeAddress", "PartyIdentification", "AllowanceCharge", "PostalAddress", "Address",
        "AdditionalDocumentReference", "SpecifiedTradeSettlementPaymentMeans", "InvoiceLine",
        "CreditNoteLine", "SpecifiedTradeAllowanceCharge", "AppliedTradeAllowanceCharge",
        "ApplicableTradeTax", "TaxSubtotal",
        // where the code list rules look: the codes, or their parents where
        // the codes' names are frequent
        "InvoiceTypeCode", "CreditNoteTypeCode", "DocumentCurrencyCode", "InvoiceCurrencyCode",
        "TaxCurrencyCode", "DescriptionCode", "DueDateTypeCode", "ReferenceTypeCode", "SubjectCode",
        "CountryID", "TaxExemptionReasonCode", "ExchangedDocument", "InvoicePeriod", "Country",
        "OriginCountry", "OriginTradeCountry", "PaymentMeans", "TaxCategory", "ClassifiedTaxCategory",
        // where the VAT rules look
        "IdentificationCode", "CategoryCode"};
    static const char* const endings[] = {"Amount", "BinaryObject", "ReferencedDocument", "TradeTax",
                                          "Quantity"};
    d.index.clear();
    d.attributeNames.clear();
    // the lists of the endings and of "@", found once
    std::vector<NodeList*> ending;
    for (const char* e : endings) ending.push_back(&d.index[std::string("*") + e]);
    NodeList& attributed = d.index["@"];
    // What an element of each name goes into, decided at its first one (a
    // large invoice has millions of elements and a few dozen names).
    struct Kind {
        bool known = false;
        NodeList* named = nullptr;
        uint8_t endings = 0; // bit k: ends in endings[k]
    };
    std::vector<Kind> kinds(d.doc ? d.doc->nameCount() : 0);
    std::unordered_set<const char*> attributeNames; // the names met, by their place (stored once each)
    walk(d.root, [&](const dom::Node& n) {
        const uint32_t id = n.nameId();
        if (id >= kinds.size()) kinds.resize(id + 1);
        Kind& kind = kinds[id];
        if (!kind.known) {
            kind.known = true;
            const std::string_view l = n.localName();
            if (names.count(l)) {
                auto it = d.index.find(l);
                if (it == d.index.end()) it = d.index.emplace(std::string(l), NodeList()).first;
                kind.named = &it->second;
            }
            for (size_t k = 0; k < std::size(endings); ++k)
                if (l.ends_with(endings[k])) kind.endings |= uint8_t(1u << k);
        }
        if (kind.named) kind.named->push_back(n);
        for (size_t k = 0; kind.endings >> k; ++k)
            if (kind.endings & (1u << k)) ending[k]->push_back(n);
        const uint32_t count = n.attributeCount();
        if (count > 0) attributed.push_back(n);
        for (uint32_t k = 0; k < count; ++k) {
            const std::string_view a = n.attributeName(k);
            if (attributeNames.insert(a.data()).second) d.attributeNames.insert(a);
        }
    });
}

dom::Node childAt(dom::Node n, std::initializer_list<std::string_view> steps) {
    for (std::string_view s : steps) n = childNamed(n, s);
    return n;
}

dom::Node childNamed(const dom::Node& n, std::string_view local) {
    return kid(n, local);
}
NodeList childrenNamed(const dom::Node& n, std::string_view local) {
    return kids(n, local);
}
std::string textIn(const dom::Node& n) {
    return textOf(n);
}
std::string placeOf(const dom::Node& n) {
    return pathOf(n);
}
void eachBelow(const dom::Node& n, const std::function<void(const dom::Node&)>& fn) {
    walk(n, fn);
}

MainParts::MainParts(const Doc& d) : root(d.root), ubl(d.ubl) {
    if (ubl) return;
    trade = childNamed(root, "SupplyChainTradeTransaction");
    agreement = childNamed(trade, "ApplicableHeaderTradeAgreement");
    delivery = childNamed(trade, "ApplicableHeaderTradeDelivery");
    settlement = childNamed(trade, "ApplicableHeaderTradeSettlement");
}

NodeList MainParts::lines() const {
    if (!ubl) return childrenNamed(trade, "IncludedSupplyChainTradeLineItem");
    NodeList out = childrenNamed(root, "InvoiceLine");
    for (const dom::Node& l : childrenNamed(root, "CreditNoteLine")) out.push_back(l);
    return out;
}

std::string normalizeSpace(std::string_view s) {
    std::string out;
    bool space = false;
    for (char ch : s) {
        if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') {
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += ch;
    }
    return out;
}

std::string upperCase(std::string_view s) {
    std::string t(s);
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
    return t;
}

namespace {

// One step of eachAlong: the children of `n` named so (those of a parent with
// many through its index), then the rest of the steps below each.
bool alongFrom(const dom::Node& n, const std::string_view* step, const std::string_view* end,
               const std::function<bool(const dom::Node&)>& fn) {
    if (step == end) return fn(n);
    if (const auto* many = manyKids(n)) {
        const auto it = many->find(*step);
        if (it == many->end()) return true;
        for (uint32_t i : it->second)
            if (!alongFrom(n.nodeAt(i), step + 1, end, fn)) return false;
        return true;
    }
    for (dom::Node c = n.firstChild(); c; c.toNextSibling())
        if (c.isElement() && c.localName() == *step && !alongFrom(c, step + 1, end, fn)) return false;
    return true;
}

} // namespace

void eachAlong(const dom::Node& n, std::initializer_list<std::string_view> steps,
               const std::function<bool(const dom::Node&)>& fn) {
    if (!n || steps.size() == 0) return;
    alongFrom(n, steps.begin(), steps.end(), fn);
}

void eachAlong(const dom::Node& n, const std::vector<std::string_view>& steps,
               const std::function<bool(const dom::Node&)>& fn) {
    if (!n || steps.empty()) return;
    alongFrom(n, steps.data(), steps.data() + steps.size(), fn);
}

dom::Node firstAlong(const dom::Node& n, std::initializer_list<std::string_view> steps) {
    dom::Node out;
    eachAlong(n, steps, [&](const dom::Node& c) {
        out = c;
        return false;
    });
    return out;
}

NodeList along(const dom::Node& n, std::initializer_list<std::string_view> steps) {
    NodeList out;
    eachAlong(n, steps, [&](const dom::Node& c) {
        out.push_back(c);
        return true;
    });
    return out;
}

bool ublVatCategory(const dom::Node& category) {
    bool vat = false;
    eachAlong(category, {"TaxScheme", "ID"}, [&](const dom::Node& id) {
        vat = normalizeSpace(upperCase(textOf(id))) == "VAT";
        return !vat;
    });
    return vat;
}

bool ciiVatTax(const dom::Node& tax, bool normalize) {
    bool vat = false;
    eachKid(tax, "TypeCode", [&](const dom::Node& t) {
        const std::string v = upperCase(textOf(t));
        vat = vat || (normalize ? normalizeSpace(v) : v) == "VAT";
    });
    return vat;
}

dom::Node vatChild(const Doc& d, const dom::Node& n, std::string_view local) {
    dom::Node out;
    eachKid(n, local, [&](const dom::Node& k) {
        if (!out && (d.ubl ? ublVatCategory(k) : ciiVatTax(k))) out = k;
    });
    return out;
}

bool anyVatChildHas(const Doc& d, const dom::Node& n, std::string_view local, std::string_view inner) {
    bool found = false;
    eachKid(n, local, [&](const dom::Node& k) {
        found = found || ((d.ubl ? ublVatCategory(k) : ciiVatTax(k)) && kid(k, inner));
    });
    return found;
}

namespace {

NodeList findAllowanceCharges(const Doc& d, bool charge, bool lines) {
    NodeList out;
    const MainParts m(d);
    std::function<bool(const dom::Node&)> take;
    if (d.ubl) {
        take = [&](const dom::Node& ac) {
            const dom::Node ind = kid(ac, "ChargeIndicator");
            if (!ind) return true;
            // the element compared with a boolean is cast to one
            const std::string v = trimmed(textOf(ind));
            if ((charge && (v == "true" || v == "1")) || (!charge && (v == "false" || v == "0")))
                out.push_back(ac);
            return true;
        };
        if (!lines)
            eachAlong(d.root, {"AllowanceCharge"}, take);
        else
            for (const dom::Node& l : m.lines()) eachAlong(l, {"AllowanceCharge"}, take);
        return out;
    }
    take = [&](const dom::Node& ac) {
        bool hit = false;
        eachAlong(ac, {"ChargeIndicator", "Indicator"}, [&](const dom::Node& i) {
            hit = textOf(i) == (charge ? "true" : "false");
            return !hit;
        });
        if (hit) out.push_back(ac);
        return true;
    };
    if (!lines)
        eachAlong(m.settlement, {"SpecifiedTradeAllowanceCharge"}, take);
    else
        for (const dom::Node& l : m.lines())
            eachAlong(l, {"SpecifiedLineTradeSettlement", "SpecifiedTradeAllowanceCharge"}, take);
    return out;
}

} // namespace

NodeList allowanceCharges(const Doc& d, bool charge, bool lines) {
    const size_t k = (charge ? 1 : 0) + (lines ? 2 : 0);
    std::call_once(d.allowanceChargesOnce[k],
                   [&] { d.allowanceChargeLists[k] = findAllowanceCharges(d, charge, lines); });
    return d.allowanceChargeLists[k];
}

NodeList breakdownContexts(const Doc& d) {
    NodeList out;
    if (!d.ubl) {
        for (const dom::Node& tax : kids(MainParts(d).settlement, "ApplicableTradeTax")) {
            bool taken = false;
            for (const dom::Node& cat : kids(tax, "CategoryCode")) {
                const std::string v = textOf(cat);
                taken |= v == "L" || v == "M" || v == "O";
            }
            if (!(taken && ciiVatTax(tax))) out.push_back(tax);
        }
        return out;
    }
    for (const dom::Node& n : d.elements("TaxSubtotal"))
        if (n.parent().localName() == "TaxTotal") out.push_back(n);
    return out;
}

bool codeListed(Codes list, std::string_view text) {
    const std::string v = normalizeSpace(text);
    return !v.empty() && v.find(' ') == std::string::npos && listed(list, v);
}

PathScope::PathScope() : index_(new ScopeCache) {
    tlScope = static_cast<ScopeCache*>(index_);
}

PathScope::PathScope(const Doc& d) : PathScope() {
    std::call_once(d.siblingsOnce, [&] { d.siblings = std::make_shared<SharedSiblings>(); });
    tlScope->shared = static_cast<SharedSiblings*>(d.siblings.get());
}

PathScope::~PathScope() {
    tlScope = nullptr;
    delete static_cast<ScopeCache*>(index_);
}

NodeList ublDocumentPeriods(const Doc& d) {
    NodeList out;
    each(d, "InvoicePeriod", [&](const dom::Node& p) {
        const dom::Node parent = p.parent();
        const std::string_view l = parent ? parent.localName() : std::string_view();
        if (p.localName() == "InvoicePeriod" && l != "InvoiceLine" && l != "CreditNoteLine") out.push_back(p);
    });
    return out;
}

namespace {

// An xs:date as the minute of its first instant (days from 0000-03-01 in
// the proleptic Gregorian calendar, less the time zone); none when the text
// is not one.
std::optional<long long> xsDateMinute(std::string_view text) {
    const std::string t = trimmed(text);
    size_t i = 0;
    const bool negative = i < t.size() && t[i] == '-';
    if (negative) ++i;
    auto digits = [&](size_t least, size_t most, long long& v) {
        const size_t from = i;
        v = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9' && i - from < most) v = v * 10 + (t[i++] - '0');
        return i - from >= least && !(i < t.size() && t[i] >= '0' && t[i] <= '9');
    };
    long long y, m, day;
    if (!digits(4, 12, y) || i >= t.size() || t[i++] != '-' || !digits(2, 2, m) || i >= t.size() ||
        t[i++] != '-' || !digits(2, 2, day))
        return std::nullopt;
    if (negative) y = -y;
    long long tz = 0;
    if (i < t.size()) {
        if (t[i] == 'Z' && i + 1 == t.size()) {
            ++i;
        } else if (t[i] == '+' || t[i] == '-') {
            const int sign = t[i++] == '-' ? -1 : 1;
            long long h, mi;
            if (!digits(2, 2, h) || i >= t.size() || t[i++] != ':' || !digits(2, 2, mi) || i != t.size())
                return std::nullopt;
            tz = sign * (h * 60 + mi);
        } else {
            return std::nullopt;
        }
    }
    if (m < 1 || m > 12 || day < 1 || day > 31) return std::nullopt;
    // days from civil (H. Hinnant's algorithm)
    const long long yy = y - (m <= 2);
    const long long era = (yy >= 0 ? yy : yy - 399) / 400;
    const long long yoe = yy - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return (era * 146097 + doe) * 1440 - tz;
}

} // namespace

bool xsDateBefore(std::string_view a, std::string_view b) {
    const auto x = xsDateMinute(a), y = xsDateMinute(b);
    if (x && y) return *x < *y;
    return trimmed(a) < trimmed(b);
}

} // namespace validate::detail
