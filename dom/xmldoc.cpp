#include "xmldoc.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <fstream>
#include <mutex>

namespace dom {

namespace {

constexpr unsigned long long kMaxFileSize = 256ull * 1024 * 1024;

// What one parse collects besides the tree.
struct ParseState {
    std::string firstError;
    int errCode = 0;
    int errLine = 0;
    int errColumn = 0;
    std::string refusedExternal; // URL or id of an external resource the document asked for
    bool askedExternal = false;
};

thread_local ParseState* g_state = nullptr;

// Every external entity, DTD or other resource is refused: nothing is ever
// fetched, from the network or from disk.
xmlParserInputPtr refuseExternal(const char* url, const char* id, xmlParserCtxtPtr) {
    if (g_state && !g_state->askedExternal) {
        g_state->askedExternal = true;
        g_state->refusedExternal = url ? url : (id ? id : "");
    }
    return nullptr;
}

void collectError(void* userData, xmlErrorPtr err) {
    auto* st = static_cast<ParseState*>(userData);
    if (!st || !err || err->level < XML_ERR_ERROR || !st->firstError.empty()) return;
    std::string msg = err->message ? err->message : "unbekannter Fehler";
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
    st->firstError = msg;
    st->errCode = err->code;
    st->errLine = err->line;
    st->errColumn = err->int2;
}

// German wording of the parser's most common complaints; the parser's own
// text follows in parentheses.
std::string germanCause(int code, const std::string& original) {
    struct Text {
        int code;
        const char* german;
    };
    static const Text texts[] = {
        {XML_ERR_DOCUMENT_START, "Am Anfang der Datei steht kein XML"},
        {XML_ERR_DOCUMENT_EMPTY, "Die Datei enthält kein XML-Element"},
        {XML_ERR_DOCUMENT_END, "Nach dem Wurzelelement folgt noch Inhalt"},
        {XML_ERR_INVALID_CHARREF, "Ungültiger Zeichenverweis"},
        {XML_ERR_INVALID_CHAR, "Ungültiges Zeichen"},
        {XML_ERR_UNDECLARED_ENTITY, "Unbekannte Entität"},
        {XML_ERR_UNKNOWN_ENCODING, "Unbekannte Zeichenkodierung"},
        {XML_ERR_UNSUPPORTED_ENCODING, "Nicht unterstützte Zeichenkodierung"},
        {XML_ERR_ATTRIBUTE_NOT_STARTED, "Attributwert ohne Anführungszeichen"},
        {XML_ERR_ATTRIBUTE_WITHOUT_VALUE, "Attribut ohne Wert"},
        {XML_ERR_ATTRIBUTE_REDEFINED, "Attribut doppelt angegeben"},
        {XML_ERR_NAME_REQUIRED, "Name erwartet"},
        {XML_ERR_GT_REQUIRED, "Das Start-Tag ist nicht abgeschlossen"},
        {XML_ERR_LTSLASH_REQUIRED, "End-Tag erwartet"},
        {XML_ERR_TAG_NAME_MISMATCH, "Start- und End-Tag passen nicht zusammen"},
        {XML_ERR_TAG_NOT_FINISHED, "Die Datei endet mitten in einem Element"},
        {XML_ERR_INVALID_ENCODING, "Die Zeichen passen nicht zur angegebenen Kodierung"},
        {XML_ERR_ENTITY_LOOP, "Entitäten verweisen zu oft aufeinander (Entitäten-Bombe)"},
    };
    if (original.rfind("Excessive depth in document", 0) == 0)
        return "Die Elemente sind zu tief verschachtelt (mehr als 256 Ebenen)";
    for (const Text& t : texts)
        if (t.code == code) return std::string(t.german) + " (" + original + ")";
    return original;
}

void initLibxml() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(refuseExternal);
    });
}

bool isXmlBlank(const xmlChar* s) {
    if (!s) return true;
    for (; *s; ++s)
        if (*s != ' ' && *s != '\t' && *s != '\r' && *s != '\n') return false;
    return true;
}

// Text made only of XML white space forms no node: the trailing text child of
// the current node is dropped when the next piece of markup arrives.
void dropBlankTail(xmlParserCtxtPtr ctxt) {
    xmlNodePtr parent = ctxt->node;
    if (!parent) return;
    xmlNodePtr last = parent->last;
    if (last && last->type == XML_TEXT_NODE && isXmlBlank(last->content)) {
        xmlUnlinkNode(last);
        xmlFreeNode(last);
    }
}

void onStartElementNs(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri,
                      int nbNs, const xmlChar** namespaces, int nbAttr, int nbDefaulted,
                      const xmlChar** attributes) {
    dropBlankTail(static_cast<xmlParserCtxtPtr>(ctx));
    xmlSAX2StartElementNs(ctx, localname, prefix, uri, nbNs, namespaces, nbAttr, nbDefaulted, attributes);
}

void onEndElementNs(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri) {
    dropBlankTail(static_cast<xmlParserCtxtPtr>(ctx));
    xmlSAX2EndElementNs(ctx, localname, prefix, uri);
}

void onComment(void* ctx, const xmlChar* value) {
    dropBlankTail(static_cast<xmlParserCtxtPtr>(ctx));
    xmlSAX2Comment(ctx, value);
}

void onPI(void* ctx, const xmlChar* target, const xmlChar* data) {
    dropBlankTail(static_cast<xmlParserCtxtPtr>(ctx));
    xmlSAX2ProcessingInstruction(ctx, target, data);
}

void onCData(void* ctx, const xmlChar* value, int len) {
    dropBlankTail(static_cast<xmlParserCtxtPtr>(ctx));
    xmlSAX2CDataBlock(ctx, value, len);
}

// libxml2 caps a text node at 10 MB unless XML_PARSE_HUGE is set, and that
// option also switches off the entity-expansion and depth limits. The option
// is therefore set only while text is appended, so embedded attachments of
// any size load while every other limit stays in force.
void onCharacters(void* ctx, const xmlChar* ch, int len) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    const int saved = ctxt->options;
    ctxt->options |= XML_PARSE_HUGE;
    xmlSAX2Characters(ctx, ch, len);
    ctxt->options = saved;
}

std::string_view sv(const xmlChar* s) {
    return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}

bool nameMatches(xmlNodePtr n, std::string_view name) {
    std::string_view local = sv(n->name);
    if (local == name) return true;
    // the qualified name as written, "prefix:local"
    if (n->ns && n->ns->prefix) {
        std::string_view p = sv(n->ns->prefix);
        return name.size() == p.size() + 1 + local.size() && name.substr(0, p.size()) == p &&
               name[p.size()] == ':' && name.substr(p.size() + 1) == local;
    }
    return false;
}

} // namespace

bool uriEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

// ---- Node ----

NodeKind Node::kind() const {
    if (!n_) return NodeKind::None;
    switch (n_->type) {
    case XML_DOCUMENT_NODE:
        return NodeKind::Document;
    case XML_ELEMENT_NODE:
        return NodeKind::Element;
    case XML_TEXT_NODE:
        return NodeKind::Text;
    case XML_CDATA_SECTION_NODE:
        return NodeKind::CData;
    case XML_COMMENT_NODE:
        return NodeKind::Comment;
    case XML_PI_NODE:
        return NodeKind::ProcessingInstruction;
    default:
        return NodeKind::Other;
    }
}

std::string_view Node::localName() const {
    return isElement() ? sv(n_->name) : std::string_view();
}

std::string_view Node::prefix() const {
    return (isElement() && n_->ns) ? sv(n_->ns->prefix) : std::string_view();
}

std::string_view Node::namespaceURI() const {
    return (isElement() && n_->ns) ? sv(n_->ns->href) : std::string_view();
}

std::string Node::nodeName() const {
    if (!isElement()) return {};
    std::string_view p = prefix();
    std::string out;
    if (!p.empty()) {
        out.append(p);
        out.push_back(':');
    }
    out.append(sv(n_->name));
    return out;
}

Node Node::firstChild() const {
    return n_ ? Node(doc_, n_->children) : Node();
}

Node Node::nextSibling() const {
    return (n_ && n_->type != XML_DOCUMENT_NODE) ? Node(doc_, n_->next) : Node();
}

Node Node::parent() const {
    return (n_ && n_->type != XML_DOCUMENT_NODE) ? Node(doc_, n_->parent) : Node();
}

std::vector<Node> Node::children() const {
    std::vector<Node> out;
    if (!n_) return out;
    for (xmlNodePtr c = n_->children; c; c = c->next) out.push_back(Node(doc_, c));
    return out;
}

Node Node::child(std::string_view name, std::string_view uri) const {
    if (!n_) return {};
    for (xmlNodePtr c = n_->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        if (!uri.empty()) {
            std::string_view cu = c->ns ? sv(c->ns->href) : std::string_view();
            if (cu.empty() || !uriEquals(cu, uri)) continue;
        }
        if (nameMatches(c, name)) return Node(doc_, c);
    }
    return {};
}

Node Node::childByName(std::string_view name) const {
    return child(name, namespaceURI());
}

std::string Node::text() const {
    if (!n_) throw TextError("kein Knoten");
    if (n_->type == XML_DOCUMENT_NODE) return {};
    if (n_->type != XML_ELEMENT_NODE) return std::string(sv(n_->content));
    xmlNodePtr c = n_->children;
    if (!c) return {};
    if (c->next) throw TextError("enthält mehr als einen Knoten");
    if (c->type != XML_TEXT_NODE && c->type != XML_CDATA_SECTION_NODE)
        throw TextError(c->type == XML_ELEMENT_NODE ? "enthält ein Element statt Text"
                                                    : "enthält keinen Text");
    return std::string(sv(c->content));
}

std::optional<std::string> Node::attribute(std::string_view qname) const {
    if (!isElement()) return std::nullopt;
    for (xmlAttrPtr a = n_->properties; a; a = a->next) {
        std::string name;
        if (a->ns && a->ns->prefix) {
            name = std::string(sv(a->ns->prefix)) + ":";
        }
        name += sv(a->name);
        if (name == qname) {
            xmlChar* v = xmlNodeListGetString(a->doc, a->children, 1);
            std::string out(sv(v));
            xmlFree(v);
            return out;
        }
    }
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> Node::attributes() const {
    std::vector<std::pair<std::string, std::string>> out;
    if (!isElement()) return out;
    for (xmlAttrPtr a = n_->properties; a; a = a->next) {
        std::string name;
        if (a->ns && a->ns->prefix) name = std::string(sv(a->ns->prefix)) + ":";
        name += sv(a->name);
        xmlChar* v = xmlNodeListGetString(a->doc, a->children, 1);
        out.emplace_back(std::move(name), std::string(sv(v)));
        xmlFree(v);
    }
    return out;
}

std::string Node::pathFromRoot() const {
    std::vector<std::string> names;
    for (xmlNodePtr c = n_; c && c->type == XML_ELEMENT_NODE; c = c->parent) {
        if (!c->parent || c->parent->type != XML_ELEMENT_NODE) break; // the root itself is left out
        names.push_back(Node(doc_, c).nodeName());
    }
    std::string out;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!out.empty()) out += " / ";
        out += *it;
    }
    return out;
}

// ---- Document ----

Document::~Document() {
    if (doc_) xmlFreeDoc(doc_);
}

Node Document::node() const {
    return Node(shared_from_this(), reinterpret_cast<xmlNodePtr>(doc_));
}

std::shared_ptr<Document> Document::loadFile(const std::string& path, LoadError& err) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err.message = "Die Datei kann nicht geöffnet werden.";
        return nullptr;
    }
    // An invoice, attachments included, stays far below this; a larger file is
    // refused before it is read, so memory and time stay bounded.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0) {
        err.message = "Die Datei kann nicht gelesen werden.";
        return nullptr;
    }
    if (static_cast<unsigned long long>(size) > kMaxFileSize) {
        err.message = "Die Datei ist zu groß (" + std::to_string(size / (1024 * 1024)) +
                      " MB); gelesen werden höchstens " + std::to_string(kMaxFileSize / (1024 * 1024)) +
                      " MB.";
        return nullptr;
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    in.read(bytes.data(), size);
    if (in.gcount() != size) {
        err.message = "Die Datei kann nicht gelesen werden.";
        return nullptr;
    }
    return loadMemory(bytes, err);
}

std::shared_ptr<Document> Document::loadMemory(std::string_view bytes, LoadError& err) {
    initLibxml();
    if (bytes.empty()) {
        err.message = "Die Datei ist leer.";
        return nullptr;
    }
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        err.message = "Die Datei ist zu groß.";
        return nullptr;
    }
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) {
        err.message = "Kein Speicher für den XML-Parser.";
        return nullptr;
    }
    ctxt->sax->startElementNs = onStartElementNs;
    ctxt->sax->endElementNs = onEndElementNs;
    ctxt->sax->comment = onComment;
    ctxt->sax->processingInstruction = onPI;
    ctxt->sax->cdataBlock = onCData;
    ctxt->sax->characters = onCharacters;
    ctxt->sax->ignorableWhitespace = onCharacters;

    ParseState state;
    ParseState* savedState = g_state;
    g_state = &state;
    xmlSetStructuredErrorFunc(&state, collectError);

    // Entities of the internal subset are replaced; nothing external is loaded
    // (the entity loader refuses), no DTD is fetched, no network is used.
    const int options =
        XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR | XML_PARSE_COMPACT;
    xmlDocPtr d =
        xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, options);
    const bool wellFormed = ctxt->wellFormed != 0;
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    g_state = savedState;
    xmlFreeParserCtxt(ctxt);

    if (d && wellFormed && !state.askedExternal) return std::shared_ptr<Document>(new Document(d));
    if (d) xmlFreeDoc(d);
    if (state.askedExternal) {
        err.message = "Die Datei verweist auf eine externe Ressource (" + state.refusedExternal +
                      "); externe Entitäten und DTDs werden nicht geladen.";
    } else if (!state.firstError.empty()) {
        err.message = "XML-Fehler in Zeile " + std::to_string(state.errLine) + ", Spalte " +
                      std::to_string(state.errColumn) + ": " + germanCause(state.errCode, state.firstError);
    } else {
        err.message = "Die Datei ist kein wohlgeformtes XML.";
    }
    return nullptr;
}

} // namespace dom
