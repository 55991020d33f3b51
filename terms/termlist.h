// The business terms a loaded invoice carries, grouped as the model groups
// them, plus everything else the file holds ("Weitere Angaben").
#pragma once

#include "dom/xmldoc.h"
#include "syntax/envelope.h"
#include "terms/termtable.h"

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace terms {

// A short text beside a value (an attribute's): the size of one pointer,
// nothing allocated while empty or up to seven characters long (kept in
// place), so that the many entries of a large invoice stay small. Reads as a
// std::string_view, valid until the text is changed, moved or destroyed.
class ShortText {
  public:
    ShortText() = default;
    ShortText(std::string_view s) { assign(s); }
    ShortText(const std::string& s) { assign(s); }
    ShortText(const char* s) { assign(s); }
    ShortText(const ShortText& o) { assign(o.view()); }
    ShortText(ShortText&& o) noexcept {
        std::memcpy(raw_, o.raw_, sizeof raw_);
        std::memset(o.raw_, 0, sizeof raw_);
    }
    ShortText& operator=(const ShortText& o) {
        if (this != &o) assign(o.view());
        return *this;
    }
    ShortText& operator=(ShortText&& o) noexcept {
        if (this != &o) {
            release();
            std::memcpy(raw_, o.raw_, sizeof raw_);
            std::memset(o.raw_, 0, sizeof raw_);
        }
        return *this;
    }
    ShortText& operator=(std::string_view s) {
        assign(s);
        return *this;
    }
    ShortText& operator=(const std::string& s) {
        assign(s);
        return *this;
    }
    ShortText& operator=(const char* s) {
        assign(s);
        return *this;
    }
    ~ShortText() { release(); }

    bool empty() const { return !inPlace() && !heap(); }
    std::string_view view() const {
        if (inPlace()) return {raw_ + 1, size_t(uint8_t(raw_[0]) >> 1)};
        const char* p = heap();
        if (!p) return {};
        uint32_t n;
        std::memcpy(&n, p, sizeof n);
        return {p + sizeof n, n};
    }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }
    friend bool operator==(const ShortText& a, std::string_view b) { return a.view() == b; }
    friend std::ostream& operator<<(std::ostream& out, const ShortText& t) { return out << t.view(); }

  private:
    // In place: the first byte holds the length times two plus one (a
    // pointer from new[] is even there), the characters follow. Else the
    // bytes are a pointer to the length (4 bytes) and the characters.
    static constexpr bool kInPlace = std::endian::native == std::endian::little;
    bool inPlace() const { return kInPlace && (raw_[0] & 1); }
    char* heap() const {
        if (inPlace()) return nullptr;
        char* p;
        std::memcpy(&p, raw_, sizeof p);
        return p;
    }
    void release() {
        delete[] heap();
        std::memset(raw_, 0, sizeof raw_);
    }
    void assign(std::string_view s) {
        release();
        if (s.empty()) return;
        if (kInPlace && s.size() < sizeof raw_) {
            raw_[0] = char((s.size() << 1) | 1);
            std::memcpy(raw_ + 1, s.data(), s.size());
            return;
        }
        const auto n = uint32_t(s.size());
        char* p = new char[sizeof n + s.size()];
        std::memcpy(p, &n, sizeof n);
        std::memcpy(p + sizeof n, s.data(), s.size());
        std::memcpy(raw_, &p, sizeof p);
    }
    alignas(char*) char raw_[sizeof(char*)] = {};
};

// An entry's value: half the size of a std::string (16 bytes), the text in
// place up to 15 characters (most values of an invoice), else on the heap.
// Always ends in a zero byte, reads as a std::string_view and converts to a
// std::string.
class ValueText {
  public:
    ValueText() { setInPlace(0); }
    ValueText(std::string_view s) { assign(s); }
    ValueText(const std::string& s) { assign(s); }
    ValueText(const char* s) { assign(std::string_view(s)); }
    ValueText(const ValueText& o) { assign(o.view()); }
    ValueText(ValueText&& o) noexcept {
        std::memcpy(raw_, o.raw_, sizeof raw_);
        o.setInPlace(0);
    }
    ValueText& operator=(const ValueText& o) {
        if (this != &o) {
            ValueText copy(o);
            *this = std::move(copy);
        }
        return *this;
    }
    ValueText& operator=(ValueText&& o) noexcept {
        if (this != &o) {
            release();
            std::memcpy(raw_, o.raw_, sizeof raw_);
            o.setInPlace(0);
        }
        return *this;
    }
    ValueText& operator=(std::string_view s) {
        ValueText copy(s);
        return *this = std::move(copy);
    }
    ValueText& operator=(const std::string& s) { return *this = std::string_view(s); }
    ValueText& operator=(const char* s) { return *this = std::string_view(s); }
    ~ValueText() { release(); }

    const char* data() const { return onHeap() ? heapData() : raw_; }
    const char* c_str() const { return data(); }
    size_t size() const { return onHeap() ? heapSize() : size_t(kInPlace - uint8_t(raw_[kInPlace])); }
    size_t length() const { return size(); }
    bool empty() const { return size() == 0; }
    std::string_view view() const { return {data(), size()}; }
    operator std::string_view() const { return view(); }
    operator std::string() const { return std::string(view()); }
    std::string str() const { return std::string(view()); }
    char operator[](size_t i) const { return data()[i]; }
    char front() const { return data()[0]; }
    char back() const { return data()[size() - 1]; }
    const char* begin() const { return data(); }
    const char* end() const { return data() + size(); }
    size_t find(std::string_view t, size_t pos = 0) const { return view().find(t, pos); }
    size_t find(char c, size_t pos = 0) const { return view().find(c, pos); }
    size_t rfind(char c, size_t pos = std::string_view::npos) const { return view().rfind(c, pos); }
    size_t find_first_of(std::string_view t, size_t pos = 0) const { return view().find_first_of(t, pos); }
    size_t find_first_not_of(std::string_view t, size_t pos = 0) const {
        return view().find_first_not_of(t, pos);
    }
    size_t find_last_not_of(std::string_view t, size_t pos = std::string_view::npos) const {
        return view().find_last_not_of(t, pos);
    }
    bool starts_with(std::string_view t) const { return view().starts_with(t); }
    bool ends_with(std::string_view t) const { return view().ends_with(t); }
    std::string substr(size_t pos, size_t n = std::string::npos) const {
        return std::string(view().substr(pos, n));
    }
    static constexpr size_t npos = std::string::npos;

    friend bool operator==(const ValueText& a, const ValueText& b) { return a.view() == b.view(); }
    friend bool operator==(const ValueText& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const ValueText& a, const std::string& b) { return a.view() == b; }
    friend bool operator==(const ValueText& a, const char* b) { return a.view() == b; }
    friend std::string operator+(const ValueText& a, std::string_view b) {
        std::string out(a.view());
        out += b;
        return out;
    }
    friend std::string operator+(std::string a, const ValueText& b) { return a += b.view(); }
    friend std::string operator+(const char* a, const ValueText& b) { return std::string(a) + b; }
    friend std::string operator+(const ValueText& a, const char* b) { return a + std::string_view(b); }
    friend std::string operator+(const ValueText& a, const std::string& b) { return a + std::string_view(b); }
    friend std::string operator+(const ValueText& a, char b) { return a + std::string_view(&b, 1); }
    friend std::ostream& operator<<(std::ostream& out, const ValueText& t) { return out << t.view(); }

  private:
    // In place: the characters, zeros after them, and in the last byte 15
    // minus their number (the zero after fifteen). On the heap: the pointer,
    // the length (4 bytes) and 0xFF in the last byte.
    static constexpr size_t kInPlace = 15;
    bool onHeap() const { return uint8_t(raw_[kInPlace]) == 0xFF; }
    char* heapData() const {
        char* p;
        std::memcpy(&p, raw_, sizeof p);
        return p;
    }
    size_t heapSize() const {
        uint32_t n;
        std::memcpy(&n, raw_ + sizeof(char*), sizeof n);
        return n;
    }
    void setInPlace(size_t n) {
        std::memset(raw_, 0, sizeof raw_);
        raw_[kInPlace] = char(kInPlace - n);
    }
    void release() {
        if (onHeap()) delete[] heapData();
        setInPlace(0);
    }
    // on an empty or released text only
    void assign(std::string_view s) {
        if (s.size() <= kInPlace) {
            setInPlace(s.size());
            if (!s.empty()) std::memcpy(raw_, s.data(), s.size());
            return;
        }
        if (s.size() > UINT32_MAX) throw std::length_error("ValueText");
        char* p = new char[s.size() + 1];
        std::memcpy(p, s.data(), s.size());
        p[s.size()] = 0;
        const auto n = uint32_t(s.size());
        std::memset(raw_, 0, sizeof raw_);
        std::memcpy(raw_, &p, sizeof p);
        std::memcpy(raw_ + sizeof p, &n, sizeof n);
        raw_[kInPlace] = char(0xFF);
    }
    alignas(char*) char raw_[16];
};
static_assert(sizeof(ValueText) == 16);

// The entries of a group: a vector of a third of the usual size (one
// pointer), its length and room kept before the entries in their block,
// since every entry of a large invoice carries one and most hold nothing.
template <class T> class EntryVector {
    struct Header {
        uint32_t size, cap;
    };

  public:
    EntryVector() = default;
    EntryVector(const EntryVector& o) {
        reserve(o.size());
        for (const T& t : o) push_back(t);
    }
    EntryVector(EntryVector&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    EntryVector& operator=(const EntryVector& o) {
        if (this != &o) {
            EntryVector copy(o);
            *this = std::move(copy);
        }
        return *this;
    }
    EntryVector& operator=(EntryVector&& o) noexcept {
        if (this != &o) {
            release();
            h_ = o.h_;
            o.h_ = nullptr;
        }
        return *this;
    }
    ~EntryVector() { release(); }

    T* begin() { return data(); }
    T* end() { return data() + size(); }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size(); }
    size_t size() const { return h_ ? h_->size : 0; }
    size_t capacity() const { return h_ ? h_->cap : 0; }
    bool empty() const { return size() == 0; }
    T& operator[](size_t i) { return data()[i]; }
    const T& operator[](size_t i) const { return data()[i]; }
    const T& at(size_t i) const {
        if (i >= size()) throw std::out_of_range("EntryVector::at");
        return data()[i];
    }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[size() - 1]; }
    const T& back() const { return data()[size() - 1]; }

    void push_back(T&& t) {
        const size_t n = size();
        if (n == capacity()) move(n ? 2 * n : 1);
        new (data() + n) T(std::move(t));
        ++h_->size;
    }
    void push_back(const T& t) {
        T copy(t);
        push_back(std::move(copy));
    }
    void reserve(size_t n) {
        if (n > capacity()) move(n);
    }
    void shrink_to_fit() {
        if (capacity() > size()) move(size());
    }

  private:
    T* data() const {
        static_assert(sizeof(Header) % alignof(T) == 0);
        return h_ ? reinterpret_cast<T*>(reinterpret_cast<char*>(h_) + sizeof(Header)) : nullptr;
    }
    // The entries into a room of `n` (at least their number); none for 0.
    void move(size_t n) {
        if (n > UINT32_MAX) throw std::length_error("EntryVector");
        Header* q = nullptr;
        if (n) {
            q = static_cast<Header*>(::operator new(sizeof(Header) + n * sizeof(T)));
            q->size = 0;
            q->cap = uint32_t(n);
            T* to = reinterpret_cast<T*>(reinterpret_cast<char*>(q) + sizeof(Header));
            T* from = data();
            for (size_t i = 0, count = size(); i < count; ++i) {
                new (to + i) T(std::move(from[i]));
                from[i].~T();
            }
            q->size = uint32_t(size());
        }
        ::operator delete(h_);
        h_ = q;
    }
    void release() {
        for (T& t : *this) t.~T();
        ::operator delete(h_);
        h_ = nullptr;
    }
    Header* h_ = nullptr;
};

// Where an occurrence was found, kept as the place of its group and the
// steps below it: the long paths of a large invoice are stored once per
// group, the steps below a group once per list (see PathStore).
struct PathPart {
    const PathPart* base = nullptr; // the group's place, nullptr for the root
    const char* step = nullptr;     // below `base`, ending in a zero; nullptr or empty for `base` itself
    std::string str() const;
    void appendTo(std::string& out) const; // str() at the end of `out`
};

// The places and steps of one term list; entries point into it.
struct PathStore {
    std::deque<PathPart> parts;
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_set<std::string, Hash, std::equal_to<>> steps;
    static bool highIndex(std::string_view s) { // "…[100]" and above
        const size_t open = s.rfind('[');
        return s.ends_with(']') && open != std::string_view::npos && s.size() - open - 2 >= 3;
    }
    const char* intern(std::string_view s) {
        if (highIndex(s)) return keepOnce(s);
        const auto it = steps.find(s);
        return (it != steps.end() ? *it : *steps.emplace(s).first).c_str();
    }

  private:
    // Steps of a high index ("cac:InvoiceLine[12345]") come once each: kept
    // without a look-up, one after the other in blocks, as a set (or a string
    // each) of a large invoice's lines would cost more than their characters.
    static constexpr size_t kBlock = 64 << 10;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr;
    size_t room_ = 0;
    const char* keepOnce(std::string_view s) {
        const size_t n = s.size() + 1;
        if (n > room_) {
            room_ = n > kBlock ? n : kBlock;
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(room_));
            free_ = blocks_.back().get();
        }
        char* p = free_;
        std::memcpy(p, s.data(), s.size());
        p[s.size()] = 0;
        free_ += n;
        room_ -= n;
        return p;
    }
};

// What attributes (or neighbour elements) say about a value. IsoDate marks
// a date that was rewritten from its written form into YYYY-MM-DD.
enum class Attr : uint8_t { Scheme, SchemeVersion, Unit, Currency, Mime, FileName, Format, IsoDate };

// One occurrence of a term, or of a group with what it holds.
struct TermEntry {
    const TermDef* def = nullptr;    // nullptr only for the invoice itself
    PathPart at;                     // where it was found
    ValueText value;                 // the text as written; dates as YYYY-MM-DD
    EntryVector<TermEntry> children; // groups: terms and sub-groups in order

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
    // length and its text (see extract.cpp); nothing allocated while it
    // fits the pointer's bytes.
    ShortText attrs_;
};
static_assert(sizeof(TermEntry) == 56); // a large invoice holds millions

// An element text or attribute outside every mapped term.
struct ExtraEntry {
    std::string path; // from below the root; an attribute ends in "/@name"
    std::string value;
};

struct TermList {
    bool recognised = false; // the root is a UBL invoice, credit note or CII invoice
    Syntax syntax = Syntax::UBL;
    bool zugferd1 = false;          // a ZUGFeRD 1.0 invoice, read in CII names
    TermEntry invoice;              // the invoice itself: its terms and groups in order
    std::vector<ExtraEntry> extras; // in document order
    // The Peppol envelope's header the invoice came in ("Übertragung").
    std::vector<syntax::EnvelopeValue> transport;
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
// How the screen shows a value of the envelope: an identifier with its
// scheme (a participant's with the name of its ISO 6523 code), the creation
// time as "15.03.2024 10:20:30 UTC".
std::string displayOf(const syntax::EnvelopeValue& v);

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
// The same one at a time, without a list of them all (a large invoice has
// millions).
void forEachTerm(const TermList& list, const std::function<void(const FlatTerm&)>& fn);

} // namespace terms
