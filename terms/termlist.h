// The business terms a loaded invoice carries, grouped as the model groups
// them, plus everything else the file holds ("Weitere Angaben").
#pragma once

#include "dom/xmldoc.h"
#include "terms/termtable.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace terms {

// A short text beside a value (an attribute's): one pointer, nothing
// allocated while empty, so that the many entries of a large invoice stay
// small. Reads as a std::string_view.
class ShortText {
  public:
    ShortText() = default;
    ShortText(std::string_view s) { assign(s); }
    ShortText(const ShortText& o) { assign(o.view()); }
    ShortText(ShortText&&) noexcept = default;
    ShortText& operator=(const ShortText& o) {
        if (this != &o) assign(o.view());
        return *this;
    }
    ShortText& operator=(ShortText&&) noexcept = default;
    ShortText& operator=(std::string_view s) {
        assign(s);
        return *this;
    }

    bool empty() const { return !p_; }
    std::string_view view() const {
        if (!p_) return {};
        uint32_t n;
        std::memcpy(&n, p_.get(), sizeof n);
        return {p_.get() + sizeof n, n};
    }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }
    friend bool operator==(const ShortText& a, std::string_view b) { return a.view() == b; }
    friend std::ostream& operator<<(std::ostream& out, const ShortText& t) { return out << t.view(); }

  private:
    void assign(std::string_view s) {
        if (s.empty()) {
            p_.reset();
            return;
        }
        const auto n = uint32_t(s.size());
        p_.reset(new char[sizeof n + s.size()]);
        std::memcpy(p_.get(), &n, sizeof n);
        std::memcpy(p_.get() + sizeof n, s.data(), s.size());
    }
    std::unique_ptr<char[]> p_; // the length, then the characters
};

// Where an occurrence was found, kept as the place of its group and the
// steps below it: the long paths of a large invoice are stored once per
// group, the steps below a group once per list (see PathStore).
struct PathPart {
    const PathPart* base = nullptr;    // the group's place, nullptr for the root
    const std::string* step = nullptr; // below `base`; nullptr or empty for `base` itself
    std::string str() const;
};

// The places and steps of one term list; entries point into it.
struct PathStore {
    std::deque<PathPart> parts;
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_set<std::string, Hash, std::equal_to<>> steps;
    const std::string* intern(std::string_view s) {
        const auto it = steps.find(s);
        return it != steps.end() ? &*it : &*steps.emplace(s).first;
    }
};

// What attributes (or neighbour elements) say about a value. IsoDate marks
// a date that was rewritten from its written form into YYYY-MM-DD.
enum class Attr : uint8_t { Scheme, SchemeVersion, Unit, Currency, Mime, FileName, Format, IsoDate };

// One occurrence of a term, or of a group with what it holds.
struct TermEntry {
    const TermDef* def = nullptr;    // nullptr only for the invoice itself
    PathPart at;                     // where it was found
    std::string value;               // the text as written; dates as YYYY-MM-DD
    std::vector<TermEntry> children; // groups: terms and sub-groups in order

    // The place from below the root ("cac:InvoiceLine[2]/cbc:ID").
    std::string path() const { return at.str(); }
    bool isGroup() const { return def && def->kind == Kind::Group; }

    std::string_view scheme() const { return attr(Attr::Scheme); }
    std::string_view schemeVersion() const { return attr(Attr::SchemeVersion); }
    std::string_view unit() const { return attr(Attr::Unit); }
    std::string_view currency() const { return attr(Attr::Currency); }
    std::string_view mime() const { return attr(Attr::Mime); }
    std::string_view fileName() const { return attr(Attr::FileName); }
    std::string_view format() const { return attr(Attr::Format); } // of a CII date ("102")
    bool has(Attr a) const { return find(a) != nullptr; }
    std::string_view attr(Attr a) const;
    // Keeps a non-empty text for `a` (the first one kept stays).
    void setAttr(Attr a, std::string_view text);

  private:
    const char* find(Attr a) const;
    // The attributes there are, one block: per attribute its kind, its
    // length (4 bytes) and its text; nothing allocated without any.
    ShortText attrs_;
};

// An element text or attribute outside every mapped term.
struct ExtraEntry {
    std::string path; // from below the root; an attribute ends in "/@name"
    std::string value;
};

struct TermList {
    bool recognised = false; // the root is a UBL invoice, credit note or CII invoice
    Syntax syntax = Syntax::UBL;
    bool zugferd1 = false;                  // a ZUGFeRD 1.0 invoice, read in CII names
    TermEntry invoice;                      // the invoice itself: its terms and groups in order
    std::vector<ExtraEntry> extras;         // in document order
    std::shared_ptr<const PathStore> paths; // what the entries' places point into
    std::string currency;                   // the invoice's (BT-5) as written

    // How the screen shows an entry's value (German).
    std::string display(const TermEntry& e) const;
};

// How the screen shows an entry's value: German numbers, dd.MM.yyyy dates,
// codes with their names, identifiers with their scheme, a group's name.
// `currency` is the invoice's, for amounts that do not name theirs.
std::string displayOf(const TermEntry& e, std::string_view currency);
inline std::string TermList::display(const TermEntry& e) const {
    return displayOf(e, currency);
}

// Reads every term of the document's invoice. Works on any loaded document,
// whatever a read of its invoice fields said about it; a document that is
// no invoice gives an unrecognised, empty list.
// What the reading keeps beyond the terms with a value, and when it stops.
struct ExtractOptions {
    // Groups whose element is there without any term in it (an empty
    // cac:PostalAddress), for the rules that ask whether the element exists;
    // groups that live in their parent's element are kept only with content.
    bool keepEmptyGroups = false;
    // When given and it becomes true, the reading ends early with Stopped.
    const std::atomic<bool>* stop = nullptr;
};
TermList extractTerms(const dom::Document& doc, const std::atomic<bool>* stop = nullptr);
TermList extractTerms(const dom::Document& doc, const ExtractOptions& options);

// The reading was asked to stop.
struct Stopped : std::runtime_error {
    Stopped() : std::runtime_error("abgebrochen") {}
};

// Compiles a path of the table's notation; throws std::logic_error when it
// is not well-formed.
void checkPath(std::string_view path);

// A term occurrence flattened, for lists and the command-line tool.
struct FlatTerm {
    const TermEntry* entry;
    const TermDef* group; // the enclosing group occurrence's definition, nullptr for the invoice
    int depth;            // 0 for the invoice's own terms and groups
};
// Every term and group occurrence in order, groups before their content.
std::vector<FlatTerm> flatten(const TermList& list);

} // namespace terms
