#include "xmldoc.h"

#include "dom/attrlimit.h"
#include "dom/libxmlsetup.h"
#include "dom/schemacheck.h"
#include "fileio/fileio.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemastypes.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace dom {

namespace {

constexpr unsigned long long kMaxFileSize = 256ull * 1024 * 1024;
using detail::kNil;

} // namespace

// ---- The compact document ----

using detail::QName;
using detail::Rec;

struct Attr {
    uint32_t name, off, len;
};

struct Document::Store {
    std::vector<Rec> nodes; // nodes[0] is the document node
    std::vector<Attr> attrs;
    std::vector<QName> names;
    std::string text;
    std::string renamedBy; // tag of the renaming applied
    uint32_t outer = kNil; // the former root element (reroot)

    std::string_view chars(uint32_t off, uint32_t len) const {
        return std::string_view(text).substr(off, len);
    }
};

namespace {

// What one parse collects besides the document.
struct ParseState {
    std::string firstError;
    int errCode = 0;
    int errLine = 0;
    int errColumn = 0;
    std::string nsError; // first complaint of the namespace checks, with its place
    int nsCode = 0, nsLine = 0, nsColumn = 0;
    std::string refusedExternal; // URL or id of an external resource the document asked for
    bool askedExternal = false;
};

thread_local ParseState* g_state = nullptr;

// Every external entity, DTD or other resource is refused: nothing is ever
// fetched, from the network or from disk.
xmlParserInputPtr refuseExternal(const char* url, const char* id, xmlParserCtxtPtr ctxt) {
    // A schema being compiled may read its own files, and nothing else.
    if (detail::t_schemaFileLoader) return detail::t_schemaFileLoader(url, ctxt);
    if (g_state && !g_state->askedExternal) {
        g_state->askedExternal = true;
        g_state->refusedExternal = url ? url : (id ? id : "");
    }
    return nullptr;
}

void collectError(void* userData, xmlErrorPtr err) {
    auto* st = static_cast<ParseState*>(userData);
    if (!st || !err || err->level < XML_ERR_ERROR) return;
    std::string msg = err->message ? err->message : "unbekannter Fehler";
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
    // The namespace checks also complain about URIs they find odd; those are
    // notes (XML_WAR_*), not namespace errors.
    const bool nsError = err->domain == XML_FROM_NAMESPACE && err->code >= XML_NS_ERR_XML_NAMESPACE &&
                         err->code <= XML_NS_ERR_COLON;
    if (nsError && st->nsError.empty()) {
        st->nsError = msg;
        st->nsCode = err->code;
        st->nsLine = err->line;
        st->nsColumn = err->int2;
    }
    if (!st->firstError.empty()) return;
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
        {XML_NS_ERR_UNDEFINED_NAMESPACE, "Präfix ohne Namensraum-Deklaration"},
        {XML_NS_ERR_QNAME, "Ungültiger Name mit Präfix"},
        {XML_NS_ERR_ATTRIBUTE_REDEFINED, "Attribut doppelt angegeben (über Namensräume)"},
        {XML_NS_ERR_EMPTY, "Leerer Namensraum für ein Präfix"},
        {XML_NS_ERR_COLON, "Doppelpunkt im Namen"},
        {XML_NS_ERR_XML_NAMESPACE, "Unzulässige Namensraum-Deklaration"},
    };
    if (original.rfind("Excessive depth in document", 0) == 0)
        return "Die Elemente sind zu tief verschachtelt (mehr als 256 Ebenen)";
    for (const Text& t : texts)
        if (t.code == code) return std::string(t.german) + " (" + original + ")";
    return original;
}

} // namespace

thread_local xmlParserInputPtr (*detail::t_schemaFileLoader)(const char*, xmlParserCtxtPtr) = nullptr;

void detail::initLibxml() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        // The built-in schema types are made on first use, which two threads
        // compiling two schemas at once would race for.
        xmlSchemaInitTypes();
        xmlSetExternalEntityLoader(refuseExternal);
    });
}

namespace {

// The contexts a thread keeps, one per use; freed when the thread ends.
struct KeptParsers {
    xmlParserCtxtPtr ctxt[2] = {nullptr, nullptr};
    bool lent[2] = {false, false};
    ~KeptParsers() {
        for (xmlParserCtxtPtr c : ctxt)
            if (c) xmlFreeParserCtxt(c);
    }
};
thread_local KeptParsers t_kept;

} // namespace

detail::ParserLease::ParserLease(ParserUse use, size_t documentBytes) {
    initLibxml();
    const int k = use == ParserUse::Document ? 0 : 1;
    if (documentBytes <= kMaxKeptBytes && !t_kept.lent[k]) {
        xmlParserCtxtPtr& c = t_kept.ctxt[k];
        if (c && xmlDictGetUsage(c->dict) > kMaxDictionaryBytes) {
            xmlFreeParserCtxt(c);
            c = nullptr;
        }
        if (!c) c = xmlNewParserCtxt();
        if (c) {
            // The handlers of a new context (each use sets its own);
            // xmlCtxtReset, at the end of the last lease, cleared the rest.
            xmlSAXVersion(c->sax, 2);
            c->_private = nullptr;
            t_kept.lent[k] = true;
            kept_ = k;
            ctxt_ = c;
            return;
        }
    }
    ctxt_ = xmlNewParserCtxt();
}

detail::ParserLease::~ParserLease() {
    if (kept_ < 0) {
        if (ctxt_) xmlFreeParserCtxt(ctxt_);
        return;
    }
    xmlCtxtReset(ctxt_);
    t_kept.lent[kept_] = false;
}

namespace {
using detail::initLibxml;

bool isXmlBlank(std::string_view s) {
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    return true;
}

std::string_view sv(const xmlChar* s) {
    return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}

// Fills the compact document from the parser's events. Each node rule of the
// document layer is made here:
// - text made only of XML white space forms no node: the trailing text child
//   of the current element is dropped when the next piece of markup arrives;
// - adjacent character data is one text node; each CDATA section is a node
//   of its own;
// - comments and processing instructions stay nodes (not those inside the
//   document type declaration, which is one node without children);
// - a reference to an entity that is not declared stays a node of its own.
class Builder {
  public:
    explicit Builder(Document::Store& s) : s_(s) {
        s_.nodes.push_back(Rec{});
        s_.nodes[0].kind = NodeKind::Document;
        open_.push_back({0, kNil});
    }

    bool failed() const { return tooBig_; }

    void startElement(xmlParserCtxtPtr ctxt, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri,
                      int nbAttr, const xmlChar** attributes) {
        dropBlankTail();
        const uint32_t i = append(NodeKind::Element);
        if (i == kNil) return stop(ctxt);
        Rec& r = s_.nodes[i];
        r.name = intern(prefix, local, uri);
        r.line = std::min(uint32_t(std::max(0, xmlSAX2GetLineNumber(ctxt))), detail::kMaxLine);
        r.off = uint32_t(s_.attrs.size());
        r.len = uint32_t(std::max(0, nbAttr));
        for (int k = 0; k < nbAttr; ++k) {
            const xmlChar** a = attributes + 5 * k;
            const uint32_t off = uint32_t(s_.text.size());
            const size_t len = size_t(a[4] - a[3]);
            if (!room(len)) return stop(ctxt);
            s_.text.append(reinterpret_cast<const char*>(a[3]), len);
            s_.attrs.push_back(Attr{intern(a[1], a[0], nullptr), off, uint32_t(len)});
        }
        open_.push_back({i, kNil});
    }

    void endElement() {
        dropBlankTail();
        if (open_.size() > 1) open_.pop_back();
    }

    void characters(xmlParserCtxtPtr ctxt, const xmlChar* ch, int len) {
        if (open_.size() < 2 || len <= 0) return; // no text outside the root element
        if (!room(size_t(len))) return stop(ctxt);
        Open& o = open_.back();
        uint32_t i = o.last;
        if (i == kNil || s_.nodes[i].kind != NodeKind::Text) {
            const uint32_t prev = o.last;
            i = append(NodeKind::Text);
            if (i == kNil) return stop(ctxt);
            textPrev_ = prev;
            s_.nodes[i].off = uint32_t(s_.text.size());
        }
        // the text is the newest node, so its characters end the buffer
        s_.text.append(reinterpret_cast<const char*>(ch), size_t(len));
        s_.nodes[i].len += uint32_t(len);
    }

    void valueNode(xmlParserCtxtPtr ctxt, NodeKind kind, std::string_view value, bool dropBlank = true) {
        if (dropBlank) dropBlankTail();
        if (!room(value.size())) return stop(ctxt);
        const uint32_t i = append(kind);
        if (i == kNil) return stop(ctxt);
        s_.nodes[i].off = uint32_t(s_.text.size());
        s_.nodes[i].len = uint32_t(value.size());
        s_.text.append(value);
    }

    // The document type declaration, a child of the document.
    void doctype() {
        if (open_.size() == 1) append(NodeKind::Other);
    }

  private:
    struct Open {
        uint32_t node, last;
    };

    bool room(size_t more) const { return s_.text.size() + more < kNil; }

    void stop(xmlParserCtxtPtr ctxt) {
        tooBig_ = true;
        xmlStopParser(ctxt);
    }

    uint32_t append(NodeKind kind) {
        if (s_.nodes.size() >= kNil - 1) return kNil;
        const uint32_t i = uint32_t(s_.nodes.size());
        Open& o = open_.back();
        Rec r;
        r.kind = kind;
        r.parent = o.node;
        s_.nodes.push_back(r);
        if (o.last == kNil)
            s_.nodes[o.node].first = i;
        else
            s_.nodes[o.last].next = i;
        o.last = i;
        return i;
    }

    void dropBlankTail() {
        Open& o = open_.back();
        if (o.last == kNil) return;
        const Rec& t = s_.nodes[o.last];
        if (t.kind != NodeKind::Text || !isXmlBlank(s_.chars(t.off, t.len))) return;
        // a trailing text child is always the newest node and the end of the buffer
        s_.text.resize(t.off);
        s_.nodes.pop_back();
        o.last = textPrev_;
        if (o.last == kNil)
            s_.nodes[o.node].first = kNil;
        else
            s_.nodes[o.last].next = kNil;
    }

    // The parser hands out each name once from its dictionary, so the
    // pointers identify a name; equal names under other pointers only cost
    // a second entry.
    uint32_t intern(const xmlChar* prefix, const xmlChar* local, const xmlChar* uri) {
        const Key key{prefix, local, uri};
        auto it = interned_.find(key);
        if (it != interned_.end()) return it->second;
        QName q;
        q.prefix = sv(prefix);
        q.local = sv(local);
        q.uri = sv(uri);
        q.qualified = q.prefix.empty() ? q.local : q.prefix + ":" + q.local;
        const uint32_t id = uint32_t(s_.names.size());
        s_.names.push_back(std::move(q));
        interned_.emplace(key, id);
        return id;
    }

    struct Key {
        const xmlChar *prefix, *local, *uri;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            const auto h = std::hash<const void*>();
            return h(k.prefix) * 31u * 31u + h(k.local) * 31u + h(k.uri);
        }
    };

    Document::Store& s_;
    std::vector<Open> open_;
    uint32_t textPrev_ = kNil; // the child before the trailing text of the current element
    bool tooBig_ = false;
    std::unordered_map<Key, uint32_t, KeyHash> interned_;
};

thread_local Builder* g_builder = nullptr;
thread_local const detail::ParseTap* g_tap = nullptr;

xmlParserCtxtPtr ctxtOf(void* ctx) {
    return static_cast<xmlParserCtxtPtr>(ctx);
}

void onStartElementNs(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri,
                      int nbNs, const xmlChar** ns, int nbAttr, int nbDefaulted, const xmlChar** attributes) {
    if (g_builder) g_builder->startElement(ctxtOf(ctx), localname, prefix, uri, nbAttr, attributes);
    if (g_tap) {
        g_tap->start(ctx, localname, prefix, uri, nbNs, ns, nbAttr, nbDefaulted, attributes);
        // The pass may have compiled its schema just now, which sets the
        // error handler of its own: this parse's errors are collected again.
        if (g_state) xmlSetStructuredErrorFunc(g_state, collectError);
    }
}

void onEndElementNs(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri) {
    if (g_builder) g_builder->endElement();
    if (g_tap) g_tap->end(ctx, localname, prefix, uri);
}

void onCharacters(void* ctx, const xmlChar* ch, int len) {
    if (g_builder) g_builder->characters(ctxtOf(ctx), ch, len);
    if (g_tap) g_tap->text(ctx, ch, len);
}

void onCData(void* ctx, const xmlChar* value, int len) {
    if (g_builder && len >= 0)
        g_builder->valueNode(ctxtOf(ctx), NodeKind::CData,
                             std::string_view(reinterpret_cast<const char*>(value), size_t(len)));
    if (g_tap) g_tap->cdata(ctx, value, len);
}

// Comments and processing instructions inside the document type declaration
// belong to it, not to the document.
void onComment(void* ctx, const xmlChar* value) {
    if (g_builder && !ctxtOf(ctx)->inSubset) g_builder->valueNode(ctxtOf(ctx), NodeKind::Comment, sv(value));
}

void onPI(void* ctx, const xmlChar*, const xmlChar* data) {
    if (g_builder && !ctxtOf(ctx)->inSubset)
        g_builder->valueNode(ctxtOf(ctx), NodeKind::ProcessingInstruction, sv(data));
}

void onReference(void* ctx, const xmlChar*) {
    if (g_builder) g_builder->valueNode(ctxtOf(ctx), NodeKind::Other, {}, false);
}

void onInternalSubset(void* ctx, const xmlChar* name, const xmlChar* externalId, const xmlChar* systemId) {
    xmlSAX2InternalSubset(ctx, name, externalId, systemId); // keeps the entity declarations
    if (g_builder) g_builder->doctype();
}

// Where the parser gets its bytes: a file read piece by piece, or memory.
struct Source {
    int fd = -1;
    const char* data = nullptr;
    size_t left = 0;
    size_t size = 0;                     // bytes in all, for reserving room up front
    detail::AttributeCounter attributes; // stops the parse at an element with too many
};

int readSource(void* context, char* buffer, int len) {
    auto* src = static_cast<Source*>(context);
    if (len <= 0) return 0;
    if (src->fd >= 0) {
        for (;;) {
            const ssize_t n = ::read(src->fd, buffer, size_t(len));
            if (n >= 0) return src->attributes.feed(buffer, size_t(n)) ? int(n) : -1;
            if (errno != EINTR) return -1;
        }
    }
    const size_t n = std::min(src->left, size_t(len));
    std::memcpy(buffer, src->data, n);
    src->data += n;
    src->left -= n;
    return src->attributes.feed(buffer, n) ? int(n) : -1;
}

int closeSource(void*) {
    return 0;
}

std::shared_ptr<Document> parse(Source& src, LoadError& err,
                                Document* (*make)(std::unique_ptr<Document::Store>),
                                const detail::ParseTap* tap = nullptr) {
    const detail::ParserLease lease(detail::ParserUse::Document, src.size);
    xmlParserCtxtPtr ctxt = lease.get();
    if (!ctxt) {
        err.message = "Kein Speicher für den XML-Parser.";
        return nullptr;
    }
    // Only the events are taken; libxml2 builds no tree. The handlers for the
    // document type declaration stay libxml2's own, so that internal entities
    // are declared and replaced as before.
    xmlSAXHandlerPtr sax = ctxt->sax;
    sax->startElementNs = onStartElementNs;
    sax->endElementNs = onEndElementNs;
    sax->characters = onCharacters;
    sax->ignorableWhitespace = onCharacters;
    sax->cdataBlock = onCData;
    sax->comment = onComment;
    sax->processingInstruction = onPI;
    sax->reference = onReference;
    sax->internalSubset = onInternalSubset;

    auto store = std::make_unique<Document::Store>();
    // Room for what the file can hold, reserved once: growing by copying costs
    // time and doubles the memory for a moment, while reserved pages that are
    // never written take no memory.
    store->nodes.reserve(src.size / 16 + 16);
    store->text.reserve(src.size);
    Builder builder(*store);
    ParseState state;
    ParseState* savedState = g_state;
    Builder* savedBuilder = g_builder;
    const detail::ParseTap* savedTap = g_tap;
    g_state = &state;
    g_builder = &builder;
    g_tap = tap;
    if (tap) {
        ctxt->_private = tap->pass;
        tap->begin(tap->pass, ctxt);
    }
    xmlSetStructuredErrorFunc(&state, collectError);

    // Entities of the internal subset are replaced; nothing external is loaded
    // (the entity loader refuses), no DTD is fetched, no network is used.
    const int options =
        XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR | XML_PARSE_NODICT;
    xmlDocPtr d = xmlCtxtReadIO(ctxt, readSource, closeSource, &src, nullptr, nullptr, options);
    const bool wellFormed = ctxt->wellFormed != 0;
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    g_state = savedState;
    g_builder = savedBuilder;
    g_tap = savedTap;
    if (d) xmlFreeDoc(d); // only the document type declaration's entities
    if (tap) tap->finish(tap->pass, ctxt, src.attributes, tap->out);

    if (wellFormed && state.nsError.empty() && !state.askedExternal && !builder.failed() &&
        store->nodes[0].first != kNil) {
        // The node array keeps its reserve: pages never written take no
        // memory, while a copy to the exact size would double the array for a
        // moment. The text is short beside the file, so it is cut to size.
        store->attrs.shrink_to_fit();
        store->text.shrink_to_fit();
        return std::shared_ptr<Document>(make(std::move(store)));
    }
    if (src.attributes.exceeded()) {
        err.message = src.attributes.message();
    } else if (state.askedExternal) {
        err.message = "Die Datei verweist auf eine externe Ressource (" + state.refusedExternal +
                      "); externe Entitäten und DTDs werden nicht geladen.";
    } else if (builder.failed()) {
        err.message = "Die Datei ist zu groß.";
    } else if (!state.firstError.empty() && (!wellFormed || state.nsError.empty())) {
        err.message = "XML-Fehler in Zeile " + std::to_string(state.errLine) + ", Spalte " +
                      std::to_string(state.errColumn) + ": " + germanCause(state.errCode, state.firstError);
    } else if (!state.nsError.empty()) {
        err.message = "XML-Fehler in Zeile " + std::to_string(state.nsLine) + ", Spalte " +
                      std::to_string(state.nsColumn) + ": " + germanCause(state.nsCode, state.nsError);
    } else {
        err.message = "Die Datei ist kein wohlgeformtes XML.";
    }
    return nullptr;
}

} // namespace

bool uriEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a == b) return true; // the usual case, compared at memcmp's speed
    auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

// ---- Node ----

namespace {

const Rec& rec(const Document::Store& s, uint32_t i) {
    return s.nodes[i];
}

} // namespace

std::string_view Node::prefix() const {
    return isElement() ? std::string_view(doc_->s_->names[rec(*doc_->s_, i_).name].prefix)
                       : std::string_view();
}

std::string_view Node::namespaceURI() const {
    return isElement() ? std::string_view(doc_->s_->names[rec(*doc_->s_, i_).name].uri) : std::string_view();
}

std::string Node::nodeName() const {
    return isElement() ? doc_->s_->names[rec(*doc_->s_, i_).name].qualified : std::string();
}

Node Node::nextItem() const {
    if (!doc_) return {};
    const auto& nodes = doc_->s_->nodes;
    uint32_t c = nodes[i_].next;
    while (c != kNil &&
           (nodes[c].kind == NodeKind::Comment || nodes[c].kind == NodeKind::ProcessingInstruction))
        c = nodes[c].next;
    return c == kNil ? Node() : Node(doc_, c);
}

Node Node::parent() const {
    if (!doc_) return {};
    const uint32_t c = rec(*doc_->s_, i_).parent;
    return c == kNil ? Node() : Node(doc_, c);
}

std::vector<Node> Node::children() const {
    std::vector<Node> out;
    if (!doc_) return out;
    const auto& nodes = doc_->s_->nodes;
    for (uint32_t c = nodes[i_].first; c != kNil; c = nodes[c].next) out.push_back(Node(doc_, c));
    return out;
}

Node Node::child(std::string_view name, std::string_view uri) const {
    if (!doc_) return {};
    const Document::Store& s = *doc_->s_;
    // Names are stored once, so a name that did not match is skipped by its
    // number: a CII header's look-ups pass over every line item cheaply.
    uint32_t rejected = kNil;
    for (uint32_t c = s.nodes[i_].first; c != kNil; c = s.nodes[c].next) {
        const Rec& r = s.nodes[c];
        if (r.kind != NodeKind::Element || r.name == rejected) continue;
        const QName& q = s.names[r.name];
        if ((q.local == name || q.qualified == name) &&
            (uri.empty() || (!q.uri.empty() && uriEquals(q.uri, uri))))
            return Node(doc_, c);
        rejected = r.name;
    }
    return {};
}

Node Node::childByName(std::string_view name) const {
    return child(name, namespaceURI());
}

std::string Node::text() const {
    if (!doc_) throw TextError("kein Knoten");
    const Document::Store& s = *doc_->s_;
    const Rec& r = s.nodes[i_];
    if (r.kind == NodeKind::Document) return {};
    if (r.kind != NodeKind::Element) return std::string(s.chars(r.off, r.len));
    if (r.first == kNil) return {};
    const Rec& c = s.nodes[r.first];
    if (c.next != kNil) throw TextError("enthält mehr als einen Knoten");
    if (c.kind != NodeKind::Text && c.kind != NodeKind::CData)
        throw TextError(c.kind == NodeKind::Element ? "enthält ein Element statt Text"
                                                    : "enthält keinen Text");
    return std::string(s.chars(c.off, c.len));
}

std::optional<std::string_view> Node::textView() const {
    if (!doc_) return std::nullopt;
    const Document::Store& s = *doc_->s_;
    const Rec& r = s.nodes[i_];
    if (r.kind == NodeKind::Document) return std::string_view();
    if (r.kind != NodeKind::Element) return s.chars(r.off, r.len);
    if (r.first == kNil) return std::string_view();
    const Rec& c = s.nodes[r.first];
    if (c.next != kNil || (c.kind != NodeKind::Text && c.kind != NodeKind::CData)) return std::nullopt;
    return s.chars(c.off, c.len);
}

std::optional<std::string> Node::attribute(std::string_view qname) const {
    if (!isElement()) return std::nullopt;
    const Document::Store& s = *doc_->s_;
    const Rec& r = s.nodes[i_];
    for (uint32_t k = r.off; k < r.off + r.len; ++k)
        if (s.names[s.attrs[k].name].qualified == qname)
            return std::string(s.chars(s.attrs[k].off, s.attrs[k].len));
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> Node::attributes() const {
    std::vector<std::pair<std::string, std::string>> out;
    if (!isElement()) return out;
    const Document::Store& s = *doc_->s_;
    const Rec& r = s.nodes[i_];
    for (uint32_t k = r.off; k < r.off + r.len; ++k)
        out.emplace_back(s.names[s.attrs[k].name].qualified,
                         std::string(s.chars(s.attrs[k].off, s.attrs[k].len)));
    return out;
}

const void* Node::raw() const {
    return doc_ ? static_cast<const void*>(&doc_->s_->nodes[i_]) : nullptr;
}

std::string_view Node::qualifiedName() const {
    return isElement() ? std::string_view(doc_->s_->names[rec(*doc_->s_, i_).name].qualified)
                       : std::string_view();
}

std::string_view Node::attributeName(uint32_t k) const {
    const Document::Store& s = *doc_->s_;
    return s.names[s.attrs[s.nodes[i_].off + k].name].qualified;
}

std::string_view Node::attributeValue(uint32_t k) const {
    const Document::Store& s = *doc_->s_;
    const Attr& a = s.attrs[s.nodes[i_].off + k];
    return s.chars(a.off, a.len);
}

int Node::line() const {
    return isElement() ? int(rec(*doc_->s_, i_).line) : 0;
}

std::string Node::pathFromRoot() const {
    std::vector<std::string> names;
    if (doc_) {
        const auto& nodes = doc_->s_->nodes;
        for (uint32_t c = i_; c != kNil && nodes[c].kind == NodeKind::Element; c = nodes[c].parent) {
            const uint32_t p = nodes[c].parent;
            if (p == kNil || nodes[p].kind != NodeKind::Element) break; // the root itself is left out
            names.push_back(Node(doc_, c).nodeName());
        }
    }
    std::string out;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!out.empty()) out += " / ";
        out += *it;
    }
    return out;
}

Node Node::detached() const {
    if (!doc_) return {};
    const Document::Store& from = *doc_->s_;
    auto to = std::make_unique<Document::Store>();
    to->nodes.push_back(Rec{});
    to->nodes[0].kind = NodeKind::Document;
    std::unordered_map<uint32_t, uint32_t> names;
    auto name = [&](uint32_t n) {
        auto [it, fresh] = names.emplace(n, uint32_t(to->names.size()));
        if (fresh) to->names.push_back(from.names[n]);
        return it->second;
    };
    auto chars = [&](uint32_t off, uint32_t len) {
        const uint32_t at = uint32_t(to->text.size());
        to->text.append(from.chars(off, len));
        return at;
    };
    // Copies node `n` below `parent` (the new document's numbering), then its
    // children, in document order.
    struct Step {
        uint32_t from, parent;
    };
    std::vector<Step> todo{{i_, 0}};
    std::vector<uint32_t> last(1, kNil); // last child per new node
    while (!todo.empty()) {
        const Step st = todo.back();
        todo.pop_back();
        const Rec& r = from.nodes[st.from];
        Rec c;
        c.kind = r.kind == NodeKind::Document ? NodeKind::Other : r.kind;
        c.parent = st.parent;
        c.line = r.line;
        if (r.kind == NodeKind::Element) {
            c.name = name(r.name);
            c.off = uint32_t(to->attrs.size());
            c.len = r.len;
            for (uint32_t k = r.off; k < r.off + r.len; ++k) {
                const Attr& a = from.attrs[k];
                to->attrs.push_back(Attr{name(a.name), chars(a.off, a.len), a.len});
            }
        } else {
            c.off = chars(r.off, r.len);
            c.len = r.len;
        }
        const uint32_t i = uint32_t(to->nodes.size());
        to->nodes.push_back(c);
        last.push_back(kNil);
        if (last[st.parent] == kNil)
            to->nodes[st.parent].first = i;
        else
            to->nodes[last[st.parent]].next = i;
        last[st.parent] = i;
        std::vector<uint32_t> kids;
        for (uint32_t k = r.first; k != kNil; k = from.nodes[k].next) kids.push_back(k);
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) todo.push_back({*it, i});
    }
    std::shared_ptr<const Document> doc(new Document(std::move(to)));
    return Node(doc, 1);
}

// ---- Document ----

Document::Document(std::unique_ptr<Store> s) : s_(std::move(s)) {
    refresh();
}

void Document::refresh() {
    recs_ = s_->nodes.data();
    names_ = s_->names.data();
}

Document::~Document() = default;

uint32_t Document::nodeCount() const {
    return uint32_t(s_->nodes.size());
}

uint32_t Document::nameCount() const {
    return uint32_t(s_->names.size());
}

std::string_view Document::renamedBy() const {
    return s_->renamedBy;
}

void Document::reroot(const Node& inner) {
    Store& s = *s_;
    if (!inner.isElement() || inner.doc_.get() != this) return;
    const uint32_t i = inner.i_;
    uint32_t root = kNil;
    for (uint32_t c = s.nodes[0].first; c != kNil; c = s.nodes[c].next)
        if (s.nodes[c].kind == NodeKind::Element) root = c;
    if (root == kNil || root == i) return;
    // out of its parent's children
    const uint32_t p = s.nodes[i].parent;
    if (p == kNil) return;
    if (s.nodes[p].first == i) {
        s.nodes[p].first = s.nodes[i].next;
    } else {
        for (uint32_t c = s.nodes[p].first; c != kNil; c = s.nodes[c].next)
            if (s.nodes[c].next == i) {
                s.nodes[c].next = s.nodes[i].next;
                break;
            }
    }
    // in the former root's place among the document's children
    s.nodes[i].next = s.nodes[root].next;
    s.nodes[i].parent = 0;
    if (s.nodes[0].first == root) {
        s.nodes[0].first = i;
    } else {
        for (uint32_t c = s.nodes[0].first; c != kNil; c = s.nodes[c].next)
            if (s.nodes[c].next == root) {
                s.nodes[c].next = i;
                break;
            }
    }
    s.nodes[root].next = kNil;
    s.nodes[root].parent = kNil;
    s.outer = root;
}

Node Document::outer() const {
    return s_->outer == kNil ? Node() : Node(shared_from_this(), s_->outer);
}

namespace {

bool holdsElement(const Document::Store& s, uint32_t i) {
    for (uint32_t c = s.nodes[i].first; c != kNil; c = s.nodes[c].next)
        if (s.nodes[c].kind == NodeKind::Element) return true;
    return false;
}

bool parentFits(std::string_view pattern, std::string_view parent) {
    if (pattern.empty()) return true;
    if (pattern.front() == '*') return parent.ends_with(pattern.substr(1));
    return parent == pattern;
}

} // namespace

void Document::rename(const Renaming& r) {
    Store& s = *s_;
    const uint32_t nameCount = uint32_t(s.names.size());
    // Names by qualified name and URI, for the new names to be stored once.
    std::unordered_map<std::string, uint32_t> byKey;
    auto key = [](std::string_view qualified, std::string_view uri) {
        std::string k(qualified);
        k += '\n';
        k += uri;
        return k;
    };
    auto intern = [&](std::string_view prefix, std::string_view local, std::string_view uri) {
        std::string qualified =
            prefix.empty() ? std::string(local) : std::string(prefix) + ":" + std::string(local);
        auto [it, fresh] = byKey.emplace(key(qualified, uri), uint32_t(s.names.size()));
        if (fresh)
            s.names.push_back(QName{std::string(prefix), std::string(local), std::string(uri), qualified});
        return it->second;
    };
    auto targetUri = [&](std::string_view uri) -> const std::string_view* {
        for (size_t k = 0; k < r.uriCount; ++k)
            if (!uri.empty() && uriEquals(uri, r.uris[k].from)) return &r.uris[k].to;
        return nullptr;
    };
    // The rows that may apply to each name of the file, and its URI renamed.
    std::vector<std::vector<const Renaming::Name*>> rows(nameCount);
    for (uint32_t k = 0; k < nameCount; ++k) {
        QName& q = s.names[k];
        const std::string_view* to = targetUri(q.uri);
        if (!to) continue;
        for (size_t i = 0; i < r.nameCount; ++i)
            if (r.names[i].from == q.local) rows[k].push_back(&r.names[i]);
        q.uri = std::string(*to);
    }
    for (uint32_t k = 0; k < nameCount; ++k) byKey.emplace(key(s.names[k].qualified, s.names[k].uri), k);

    // Children before their parents (a parent comes first in the array), so
    // that each parent still has the name it was loaded with.
    const uint32_t nodeCount = uint32_t(s.nodes.size());
    for (uint32_t i = nodeCount; i-- > 1;) {
        if (s.nodes[i].kind != NodeKind::Element || rows[s.nodes[i].name].empty()) continue;
        const uint32_t p = s.nodes[i].parent;
        const std::string_view parent = p != kNil && s.nodes[p].kind == NodeKind::Element
                                            ? std::string_view(s.names[s.nodes[p].name].local)
                                            : std::string_view();
        for (const Renaming::Name* row : rows[s.nodes[i].name]) {
            if (!parentFits(row->parent, parent)) continue;
            const std::string prefix = s.names[s.nodes[i].name].prefix, uri = s.names[s.nodes[i].name].uri;
            s.nodes[i].name = intern(prefix, row->to, uri);
            if (!row->wrapName.empty() && !holdsElement(s, i)) {
                // the new child takes the content over
                const size_t colon = row->wrapName.find(':');
                Rec w;
                w.kind = NodeKind::Element;
                w.name = colon == std::string_view::npos
                             ? intern("", row->wrapName, row->wrapUri)
                             : intern(row->wrapName.substr(0, colon), row->wrapName.substr(colon + 1),
                                      row->wrapUri);
                w.parent = i;
                w.first = s.nodes[i].first;
                w.line = s.nodes[i].line;
                w.off = uint32_t(s.attrs.size());
                const uint32_t wi = uint32_t(s.nodes.size());
                s.nodes.push_back(w);
                for (uint32_t c = w.first; c != kNil; c = s.nodes[c].next) s.nodes[c].parent = wi;
                s.nodes[i].first = wi;
            }
            break;
        }
    }

    // Names that became equal are stored once again, names no longer used
    // not at all.
    std::vector<bool> used(s.names.size());
    for (const Rec& n : s.nodes)
        if (n.kind == NodeKind::Element) used[n.name] = true;
    for (const Attr& a : s.attrs) used[a.name] = true;
    std::vector<QName> names;
    std::vector<uint32_t> to(s.names.size());
    std::unordered_map<std::string, uint32_t> seen;
    for (uint32_t k = 0; k < s.names.size(); ++k) {
        if (!used[k]) continue;
        auto [it, fresh] = seen.emplace(key(s.names[k].qualified, s.names[k].uri), uint32_t(names.size()));
        if (fresh) names.push_back(std::move(s.names[k]));
        to[k] = it->second;
    }
    for (Rec& n : s.nodes)
        if (n.kind == NodeKind::Element) n.name = to[n.name];
    for (Attr& a : s.attrs) a.name = to[a.name];
    s.names = std::move(names);
    s.renamedBy = std::string(r.tag);
    refresh();
}

Node Node::nodeAt(uint32_t i) const {
    if (!doc_ || i >= doc_->s_->nodes.size()) return {};
    return Node(doc_, i);
}

Node Document::node() const {
    return Node(shared_from_this(), 0);
}

namespace {

// A file opened for loading, with its size; or none, with `err` filled.
fileio::Fd openToLoad(const std::string& path, LoadError& err, size_t& size) {
    // Only a regular file is opened: a folder, pipe or device is refused
    // with what it is, and nothing blocks.
    fileio::Fd fd = fileio::openForReading(path, err.message);
    if (!fd) return fd;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || st.st_size < 0) {
        err.message = "Die Datei kann nicht gelesen werden.";
        return fileio::Fd();
    }
    // An invoice, attachments included, stays far below this; a larger file is
    // refused before it is read, so memory and time stay bounded.
    const auto bytes = static_cast<unsigned long long>(st.st_size);
    if (bytes > kMaxFileSize) {
        const unsigned long long shown = bytes / (1024 * 1024);
        err.message = "Die Datei ist zu groß (" + std::to_string(shown) + " MB); gelesen werden höchstens " +
                      std::to_string(kMaxFileSize / (1024 * 1024)) + " MB.";
        return fileio::Fd();
    }
    if (bytes == 0) {
        err.message = "Die Datei ist leer.";
        return fileio::Fd();
    }
    size = size_t(bytes);
    return fd;
}

} // namespace

std::shared_ptr<Document> Document::loadFile(const std::string& path, LoadError& err) {
    size_t size = 0;
    const fileio::Fd fd = openToLoad(path, err, size);
    if (!fd) return nullptr;
    Source src;
    src.fd = fd.get();
    src.size = size;
    return parse(src, err, [](std::unique_ptr<Store> s) { return new Document(std::move(s)); });
}

std::shared_ptr<const std::string> Document::readFile(const std::string& path, LoadError& err) {
    size_t size = 0;
    const fileio::Fd fd = openToLoad(path, err, size);
    if (!fd) return nullptr;
    auto bytes = std::make_shared<std::string>(size, '\0');
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd.get(), bytes->data() + got, size - got);
        if (n == 0) break; // shorter than it was a moment ago
        if (n < 0) {
            if (errno == EINTR) continue;
            err.message = fileio::failure("Die Datei kann nicht gelesen werden", errno);
            return nullptr;
        }
        got += size_t(n);
    }
    bytes->resize(got);
    return bytes;
}

std::vector<Node> Document::elementsByOrdinal(const std::vector<uint32_t>& ordinals) const {
    std::vector<Node> out(ordinals.size());
    std::vector<size_t> order(ordinals.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return ordinals[a] < ordinals[b]; });
    // The nodes are stored in document order, so the n-th element record is
    // the n-th element of the file.
    const auto& nodes = s_->nodes;
    const std::shared_ptr<const Document> self = shared_from_this();
    uint32_t seen = 0;
    size_t k = 0;
    for (uint32_t i = 0; i < nodes.size() && k < order.size(); ++i) {
        if (nodes[i].kind != NodeKind::Element) continue;
        ++seen;
        while (k < order.size() && ordinals[order[k]] < seen) ++k;
        while (k < order.size() && ordinals[order[k]] == seen) out[order[k++]] = Node(self, i);
    }
    return out;
}

std::shared_ptr<Document> Document::loadMemory(std::string_view bytes, LoadError& err, SchemaAlong& schema) {
    if (bytes.empty()) {
        err.message = "Die Datei ist leer.";
        return nullptr;
    }
    Source src;
    src.data = bytes.data();
    src.left = bytes.size();
    src.size = bytes.size();
    return parse(
        src, err, [](std::unique_ptr<Store> s) { return new Document(std::move(s)); }, &schema.tap());
}

std::shared_ptr<Document> Document::loadMemory(std::string_view bytes, LoadError& err) {
    if (bytes.empty()) {
        err.message = "Die Datei ist leer.";
        return nullptr;
    }
    Source src;
    src.data = bytes.data();
    src.left = bytes.size();
    src.size = bytes.size();
    return parse(src, err, [](std::unique_ptr<Store> s) { return new Document(std::move(s)); });
}

} // namespace dom
