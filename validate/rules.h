// The rule table and what its checks read: the terms of the invoice, a few
// places of the document itself, and a way to report a finding.
#pragma once

#include "validate/decimal.h"
#include "validate/validate.h"

#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace validate::detail {

using Entry = terms::TermEntry;

// What the VAT category rules read of a document, made once (vat.cpp).
struct VatFacts;

// Elements kept as node numbers (a list of a large invoice's lines takes a
// sixth of the room of a list of nodes, on each thread of the rules; the
// index of the document holds a million of a kind); read as nodes reached
// the way the first one was.
class NodeList {
  public:
    class iterator {
      public:
        using iterator_category = std::input_iterator_tag;
        using value_type = dom::Node;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = dom::Node;
        iterator(const dom::Node* via, const uint32_t* p) : via_(via), p_(p) {}
        dom::Node operator*() const { return via_->nodeAt(*p_); }
        iterator& operator++() {
            ++p_;
            return *this;
        }
        bool operator==(const iterator& o) const { return p_ == o.p_; }
        bool operator!=(const iterator& o) const { return p_ != o.p_; }

      private:
        const dom::Node* via_;
        const uint32_t* p_;
    };

    NodeList() = default;
    // Numbers of nodes of the document `via` belongs to.
    NodeList(const dom::Node& via, std::vector<uint32_t> numbers) : via_(via), numbers_(std::move(numbers)) {}
    void push_back(const dom::Node& n) {
        if (!via_) via_ = n;
        numbers_.push_back(n.index());
    }
    void reserve(size_t n) { numbers_.reserve(n); }
    size_t size() const { return numbers_.size(); }
    bool empty() const { return numbers_.empty(); }
    dom::Node operator[](size_t i) const { return via_.nodeAt(numbers_[i]); }
    dom::Node front() const { return (*this)[0]; }
    dom::Node back() const { return (*this)[numbers_.size() - 1]; }
    void pop_back() { numbers_.pop_back(); }
    iterator begin() const { return {&via_, numbers_.data()}; }
    iterator end() const { return {&via_, numbers_.data() + numbers_.size()}; }

  private:
    dom::Node via_;
    std::vector<uint32_t> numbers_;
};

// The invoice as the rules see it, read once.
struct Doc {
    const dom::Document* doc = nullptr;
    dom::Node root;
    const terms::TermList* list = nullptr;
    bool ubl = true;
    bool creditNote = false;
    const Entry* inv = nullptr;
    const Entry *seller = nullptr, *buyer = nullptr, *payee = nullptr, *taxRep = nullptr, *delivery = nullptr,
                *payment = nullptr, *totals = nullptr;
    std::vector<const Entry*> lines, allowances, charges, vat;
    // Every occurrence of a term, in order, by its id: found on first ask
    // (the rules ask for few; a list of all would hold each line's terms).
    mutable std::map<std::string, std::vector<const Entry*>, std::less<>> byId;
    mutable std::mutex byIdMutex;
    // Elements of the kinds the rules look for, in document order: by local
    // name, "*Ending" for names that end so, "@" for those with attributes.
    std::map<std::string, NodeList, std::less<>> index;
    // The written names of all attributes of the document.
    std::unordered_set<std::string_view> attributeNames;

    // The VAT category elements and their sums, made on first use by the VAT
    // rules (which may run on several threads: made once).
    mutable std::shared_ptr<const VatFacts> vatFacts;
    mutable std::once_flag vatRead;

    // The allowances and charges of the document and of its lines (see
    // allowanceCharges), found once each for the many rules that ask.
    mutable std::once_flag allowanceChargesOnce[4];
    mutable NodeList allowanceChargeLists[4];

    // BT-24 names XRechnung 3.0; its
    // extension; its variant for clean vehicles.
    bool xrechnung = false, xrExtension = false, xrCvd = false;
    // A Peppol BIS 3.0 invoice, checked against its rules; their hits, found
    // in one pass on first use.
    bool peppol = false;
    mutable std::once_flag peppolOnce;
    mutable std::shared_ptr<const void> peppolHits;
    // The places among the children of parents with many, for the threads
    // of the check (see PathScope).
    mutable std::once_flag siblingsOnce;
    mutable std::shared_ptr<void> siblings;
    // The places the bindings want empty that are not, found in one walk.
    mutable std::once_flag unusedOnce;
    mutable std::shared_ptr<const void> unusedHits;

    const std::vector<const Entry*>& all(std::string_view id) const;
    const NodeList& elements(std::string_view key) const;
};

class Check {
  public:
    explicit Check(const Doc& d) : doc(d) {}
    const Doc& doc;
    // One finding of the running rule; its values are shown as written.
    void fail(std::string path, std::string expected = {}, std::string found = {});
    // One whose values are decimal numbers (amounts, quantities, rates),
    // shown in German form.
    void failNumbers(std::string path, std::string expected, std::string found);
    // One about the decimals written: the stated number shown with all of them.
    void failDecimals(std::string path, std::string found);
    struct Hit {
        terms::ShortText path, expected, found; // at their size: a large check has very many
        bool numeric = false, allDecimals = false;
        // Hits made by fail… keep of their place only what differs from the
        // hit before them in the list: the first `samePrefix` and the last
        // `sameSuffix` characters are the previous place's (the places of one
        // rule over many lines differ in the line's number). 0 and 0: `path`
        // is the whole place.
        uint16_t samePrefix = 0, sameSuffix = 0;
        // The place of this hit from that of the hit before it in its list
        // (`previous`, updated in place); read the hits in order.
        void placeAfter(std::string& previous) const;
    };
    std::vector<Hit> hits;

  private:
    void add(std::string_view path, std::string expected, std::string found, bool numeric, bool allDecimals);
    std::string last_;   // the place of the last hit made by add
    size_t counted_ = 0; // the number of hits then
};
static_assert(sizeof(Check::Hit) == 32);

enum class Only { Any, UBL, CII };

struct Rule {
    std::string id;
    Finding::Severity severity = Finding::Severity::Fatal;
    Only only = Only::Any;
    std::string text; // with the term ids in braces: "{BT-106}"
    std::function<void(Check&)> run;
    bool xrechnung = false; // only for an XRechnung (BT-24)
    bool peppol = false;    // only for a Peppol BIS 3.0 invoice
    // Reads what is made once for a family (the VAT facts, the walk of the
    // unused places): run after the other rules, on several threads, so that
    // none waits for it to be made.
    bool late = false;
};

const std::vector<Rule>& rules();

// The rules of XRechnung 3.0 and the Peppol rules it takes over.
void xrechnungRules(std::vector<Rule>& rows);

// A rule of EN 16931 that this invoice's kind of XRechnung replaces.
bool supersededInXRechnung(const Doc& d, std::string_view rule);

// Makes what the VAT rules read, which the first of them makes otherwise;
// the same for the warnings on unused places (their one walk).
void prepareVatFacts(const Doc& d);
void prepareUnusedPlaces(const Doc& d);

// The Peppol rules XRechnung takes over.
void peppolRules(std::vector<Rule>& rows);

// The rules of Peppol BIS Billing 3.0, for a Peppol invoice.
void peppolBisRules(std::vector<Rule>& rows);
// Whether they are checked: unless TARVOLINMESKO_PEPPOL=off (for measuring their cost).
bool peppolBisEnabled();

// The process identifiers (BT-24) of XRechnung 3.0.
extern const char* const kXRechnungId;
extern const char* const kXRechnungExtensionId;
extern const char* const kXRechnungCvdId;

// Elements of the document for rule files beside the main table.
dom::Node childNamed(const dom::Node& n, std::string_view local);
// The element along a path of local names, one child step each.
dom::Node childAt(dom::Node n, std::initializer_list<std::string_view> steps);
NodeList childrenNamed(const dom::Node& n, std::string_view local);
std::string textIn(const dom::Node& n); // its text, whole
std::string placeOf(const dom::Node& n);
void eachBelow(const dom::Node& n, const std::function<void(const dom::Node&)>& fn);

// The main parts of the document: the root, and in CII the transaction
// with its agreement, delivery and settlement; the line elements.
struct MainParts {
    dom::Node root, trade, agreement, delivery, settlement; // the latter four CII only
    bool ubl;
    explicit MainParts(const Doc& d);
    NodeList lines() const;
};

// Fills Doc::index in one pass over the document.
void indexElements(Doc& d);

// While it lives, one run of the rules on this thread remembers the places
// of elements and the children of parents with many (the line items).
class PathScope {
  public:
    PathScope();
    // One of the threads of the check of `d`: the lists of children made
    // for parents with many are shared with the check's other threads.
    explicit PathScope(const Doc& d);
    ~PathScope();
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

  private:
    void* index_;
};

// "{BT-106}" → "Summe der Nettobeträge aller Positionen (BT-106)"; the ids in order.
std::string expand(std::string_view text, std::vector<std::string>* ids);

// Term helpers
const Entry* get(const Entry* g, std::string_view id);
std::vector<const Entry*> all(const Entry* g, std::string_view id);
std::string_view val(const Entry* e); // trimmed value, "" when absent
// The value as a decimal: nothing when absent, an unusable one when not a number.
std::optional<Decimal> num(const Entry* e);

} // namespace validate::detail
