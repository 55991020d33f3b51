// Document layer: loads an XML file safely with libxml2 and offers the node
// operations the invoice reader relies on (child lookups, text, next sibling,
// attributes). Knows nothing of invoices.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct _xmlDoc;
struct _xmlNode;

namespace dom {

enum class NodeKind { None, Document, Element, Text, CData, Comment, ProcessingInstruction, Other };

// The text operation failed: the element holds more than one node or a
// node that is not text.
class TextError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Document;

// A reference to a node. It keeps the whole document alive, so a node stays
// readable for as long as somebody holds it.
class Node {
  public:
    Node() = default;

    explicit operator bool() const { return n_ != nullptr; }
    bool operator==(const Node& o) const { return n_ == o.n_; }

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
    Node parent() const;

    // First child element whose namespace URI equals `uri` (A-Z case ignored;
    // an empty `uri` matches any) and whose node name or local name is `name`.
    Node child(std::string_view name, std::string_view uri) const;
    // The same with the namespace URI of this node.
    Node childByName(std::string_view name) const;

    // Empty for an element without children, the characters of a single text
    // or CDATA child, the value of a non-element; throws TextError otherwise.
    std::string text() const;

    // Attribute by qualified name as written, or nothing.
    std::optional<std::string> attribute(std::string_view qname) const;
    // All attributes of an element as (qualified name as written, value), in
    // document order; namespace declarations are not attributes.
    std::vector<std::pair<std::string, std::string>> attributes() const;

    // Written names of the elements from below the root down to this node,
    // joined by " / ".
    std::string pathFromRoot() const;

    _xmlNode* raw() const { return n_; }

  private:
    friend class Document;
    Node(std::shared_ptr<const Document> doc, _xmlNode* n) : doc_(std::move(doc)), n_(n) {}
    std::shared_ptr<const Document> doc_;
    _xmlNode* n_ = nullptr;
};

struct LoadError {
    std::string message; // German description with line and column when known
};

class Document : public std::enable_shared_from_this<Document> {
  public:
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Loads a file. On failure returns null and fills `err`.
    static std::shared_ptr<Document> loadFile(const std::string& path, LoadError& err);
    static std::shared_ptr<Document> loadMemory(std::string_view bytes, LoadError& err);

    // The document node; its children are the root element and the comments,
    // processing instructions and document type around it.
    Node node() const;
    std::vector<Node> children() const { return node().children(); }
    Node childByName(std::string_view name) const { return node().childByName(name); }

  private:
    explicit Document(_xmlDoc* d) : doc_(d) {}
    _xmlDoc* doc_;
};

// Compares namespace URIs ignoring the case of the letters A-Z only.
bool uriEquals(std::string_view a, std::string_view b);

} // namespace dom
