// Document layer: loads an XML file safely with libxml2 and offers the node
// operations the invoice reader relies on (child lookups, text, next sibling,
// attributes). Knows nothing of invoices.
//
// libxml2 parses and checks; its events fill a compact document of our own:
// all nodes in one array linked by indices, every name stored once, all texts
// in one buffer. No libxml2 tree is built.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dom {

enum class NodeKind : uint8_t { None, Document, Element, Text, CData, Comment, ProcessingInstruction, Other };

// The text operation failed: the element holds more than one node or a
// node that is not text.
class TextError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Document;
class SchemaAlong;

namespace detail {
inline constexpr uint32_t kNil = 0xFFFFFFFFu;

// One node of the compact document. Elements keep their name and
// attributes, every other kind the place of its characters in the text buffer.
// The line and the kind share four bytes (28 bytes a node, not 32: a large
// invoice has millions); a file's lines stay below kMaxLine (see loading).
struct Rec {
    uint32_t parent = kNil, first = kNil, next = kNil;
    uint32_t name = 0; // element: index into names
    uint32_t off = 0;  // element: first attribute; others: offset into text
    uint32_t len = 0;  // element: number of attributes; others: length of the text
    uint32_t line : 29 = 0;
    NodeKind kind : 3 = NodeKind::Other;
};
static_assert(sizeof(Rec) == 28 && uint8_t(NodeKind::Other) < 8);
inline constexpr uint32_t kMaxLine = (1u << 29) - 1;

struct QName {
    std::string prefix, local, uri, qualified;
};
} // namespace detail

// A reference to a node. It keeps the whole document alive, so a node stays
// readable for as long as somebody holds it.
class Node {
  public:
    Node() = default;

    explicit operator bool() const { return doc_ != nullptr; }
    bool operator==(const Node& o) const { return doc_ == o.doc_ && i_ == o.i_; }

    NodeKind kind() const;
    bool isElement() const { return kind() == NodeKind::Element; }

    // Qualified name as written ("cbc:ID", or "ID" without prefix); elements only.
    std::string nodeName() const;
    // Part after the colon; empty for anything but an element.
    std::string_view localName() const;
    // URI bound to the element's prefix (or default namespace); empty if none.
    std::string_view namespaceURI() const;
    std::string_view prefix() const;

    std::vector<Node> children() const;
    Node firstChild() const;
    Node nextSibling() const;
    // Steps this reference to its next sibling in place (null at the end):
    // for loops over many children without taking a new reference each time.
    void toNextSibling();
    // The next sibling that is not a comment or processing instruction: the
    // next item of a run of elements, whatever notes stand between them.
    Node nextItem() const;
    Node parent() const;

    // First child element whose namespace URI equals `uri` (A-Z case ignored;
    // an empty `uri` matches any) and whose node name or local name is `name`.
    // Looks at this node's own children only.
    Node child(std::string_view name, std::string_view uri) const;
    // The same with the namespace URI of this node.
    Node childByName(std::string_view name) const;

    // Empty for an element without children, the characters of a single text
    // or CDATA child, the value of a non-element; throws TextError otherwise.
    std::string text() const;
    // What text() gives, without copying; nothing where text() throws.
    std::optional<std::string_view> textView() const;

    // Attribute by qualified name as written, or nothing.
    std::optional<std::string> attribute(std::string_view qname) const;
    // All attributes of an element as (qualified name as written, value), in
    // document order; namespace declarations are not attributes.
    std::vector<std::pair<std::string, std::string>> attributes() const;

    // Line of the file where the element starts (0 when unknown).
    int line() const;

    // Written names of the elements from below the root down to this node,
    // joined by " / ".
    std::string pathFromRoot() const;

    // Identity of the node: equal for all references to the same node of the
    // same document, null for none (for sets of nodes already seen).
    const void* raw() const;
    // Number of the node in its document (0 for the document node), below
    // Document::nodeCount(): for tables indexed by node.
    uint32_t index() const { return i_; }
    // The node of number `i` of the same document, reached the same way as
    // this one (owned or borrowed); null when there is none of that number.
    Node nodeAt(uint32_t i) const;
    // Number of the element's qualified name in its document: equal numbers,
    // equal names (for counting same-named siblings); 0 for other kinds.
    uint32_t nameId() const;
    // The element's qualified name as written, without copying ("" for other kinds).
    std::string_view qualifiedName() const;
    // Number of attributes of an element; the name and value of the k-th one.
    uint32_t attributeCount() const;
    std::string_view attributeName(uint32_t k) const;
    std::string_view attributeValue(uint32_t k) const;

    // A copy of this node and everything below it in a small document of its
    // own, so that the large document it came from can be released.
    Node detached() const;

    // The same node through a reference that keeps nothing alive: copies of
    // it, and every node reached from it, cost no reference counting (a pass
    // over a large document copies nodes millions of times, maybe on several
    // threads). For a pass over a document that the caller holds; none of
    // these nodes may outlive it.
    Node borrowed() const {
        return Node(std::shared_ptr<const Document>(std::shared_ptr<const Document>(), doc_.get()), i_);
    }

  private:
    friend class Document;
    Node(std::shared_ptr<const Document> doc, uint32_t i) : doc_(std::move(doc)), i_(i) {}
    std::shared_ptr<const Document> doc_;
    uint32_t i_ = 0;
};

struct LoadError {
    std::string message; // German description with line and column when known
};

// A renaming of a loaded document's elements, given as data (see
// Document::rename). Only elements whose namespace URI is one of the `uris`
// sources are renamed; their URIs become the targets.
struct Renaming {
    struct Uri {
        std::string_view from, to;
    };
    // An element of local name `from` gets the local name `to` when its
    // parent's local name (as loaded) is `parent`: empty for any parent, "*X"
    // for one that ends in X. The first row that fits counts. With `wrapName`
    // ("prefix:Local" in namespace `wrapUri`), an element that holds no
    // element gets a child of that name that takes over its content.
    struct Name {
        std::string_view parent, from, to;
        std::string_view wrapName = {}, wrapUri = {};
    };
    std::string_view tag; // what Document::renamedBy() says afterwards
    const Uri* uris = nullptr;
    size_t uriCount = 0;
    const Name* names = nullptr;
    size_t nameCount = 0;
};

class Document : public std::enable_shared_from_this<Document> {
  public:
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Loads a file, read piece by piece (never held twice in memory). On
    // failure returns null and fills `err`.
    static std::shared_ptr<Document> loadFile(const std::string& path, LoadError& err);
    static std::shared_ptr<Document> loadMemory(std::string_view bytes, LoadError& err);
    // The same, with a schema check made on the way (see SchemaAlong).
    static std::shared_ptr<Document> loadMemory(std::string_view bytes, LoadError& err, SchemaAlong& schema);
    // The bytes of a file, read at once, with loadFile's refusals and their
    // words (not a regular file, too large, empty). Null on failure.
    static std::shared_ptr<const std::string> readFile(const std::string& path, LoadError& err);

    // The document node; its children are the root element and the comments,
    // processing instructions and document type around it.
    Node node() const;
    std::vector<Node> children() const { return node().children(); }
    Node childByName(std::string_view name) const { return node().childByName(name); }
    // Nodes in all, the document node included (see Node::index).
    uint32_t nodeCount() const;
    // Distinct element names (see Node::nameId).
    uint32_t nameCount() const;

    // The elements of the given numbers in document order (1: the root
    // element), as a schema check names them; a null node for a number with
    // no element.
    std::vector<Node> elementsByOrdinal(const std::vector<uint32_t>& ordinals) const;

    // Renames the elements as `r` says, in one pass over the nodes (names are
    // stored once); to be called right after loading, before any node is
    // handed out. Lines stay those of the file.
    void rename(const Renaming& r);
    // The tag of the renaming applied, empty when none was.
    std::string_view renamedBy() const;

    // Makes `inner`, an element inside the root element, the root element
    // (a document taken out of the wrapper it travelled in). The former root
    // stays readable through outer(), without `inner` and what it holds;
    // lines stay those of the file, and elementsByOrdinal still counts every
    // element of the file. To be called right after loading.
    void reroot(const Node& inner);
    // The former root element after reroot, else none.
    Node outer() const;

    struct Store;

  private:
    friend class Node;
    explicit Document(std::unique_ptr<Store> s);
    std::unique_ptr<Store> s_;
    // The store's node and name arrays, for the node operations inlined
    // below; set again whenever the store changes (loading, renaming).
    const detail::Rec* recs_ = nullptr;
    const detail::QName* names_ = nullptr;
    void refresh();
};

// ---- the node operations of every step, inline ----

inline NodeKind Node::kind() const {
    return doc_ ? doc_->recs_[i_].kind : NodeKind::None;
}

inline std::string_view Node::localName() const {
    return isElement() ? std::string_view(doc_->names_[doc_->recs_[i_].name].local) : std::string_view();
}

inline Node Node::firstChild() const {
    if (!doc_) return {};
    const uint32_t c = doc_->recs_[i_].first;
    return c == detail::kNil ? Node() : Node(doc_, c);
}

inline Node Node::nextSibling() const {
    if (!doc_) return {};
    const uint32_t c = doc_->recs_[i_].next;
    return c == detail::kNil ? Node() : Node(doc_, c);
}

inline void Node::toNextSibling() {
    if (!doc_) return;
    const uint32_t c = doc_->recs_[i_].next;
    if (c == detail::kNil) {
        doc_.reset();
        i_ = 0;
    } else {
        i_ = c;
    }
}

inline uint32_t Node::nameId() const {
    return isElement() ? doc_->recs_[i_].name : 0;
}

inline uint32_t Node::attributeCount() const {
    return isElement() ? doc_->recs_[i_].len : 0;
}

// Compares namespace URIs ignoring the case of the letters A-Z only.
bool uriEquals(std::string_view a, std::string_view b);

} // namespace dom
