#include "dom/schemacheck.h"

#include "dom/attrlimit.h"

#include "dom/compileheap.h"
#include "dom/libxmlsetup.h"
#include "fileio/fileio.h"

#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace dom {

namespace {

constexpr const char* kXsdNs = "http://www.w3.org/2001/XMLSchema";

// ---- compiling ----

// The folder a schema being compiled may read from, on this thread.
thread_local const std::string* t_schemaRoot = nullptr;

// Depth inside an xsd:annotation of the schema file being parsed on this
// thread (the files of a schema are parsed one after the other).
thread_local int t_inAnnotation = 0;

bool isBlank(const xmlChar* ch, int len) {
    for (int i = 0; i < len; ++i)
        if (ch[i] != ' ' && ch[i] != '\t' && ch[i] != '\r' && ch[i] != '\n') return false;
    return true;
}

void schemaStart(void* ctx, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri, int nbNs,
                 const xmlChar** ns, int nbAttr, int nbDefaulted, const xmlChar** attrs) {
    if (t_inAnnotation > 0 || (uri && std::strcmp(reinterpret_cast<const char*>(uri), kXsdNs) == 0 &&
                               std::strcmp(reinterpret_cast<const char*>(local), "annotation") == 0)) {
        ++t_inAnnotation;
        return;
    }
    xmlSAX2StartElementNs(ctx, local, prefix, uri, nbNs, ns, nbAttr, nbDefaulted, attrs);
}

void schemaEnd(void* ctx, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri) {
    if (t_inAnnotation > 0) {
        --t_inAnnotation;
        return;
    }
    xmlSAX2EndElementNs(ctx, local, prefix, uri);
}

void schemaText(void* ctx, const xmlChar* ch, int len) {
    if (t_inAnnotation == 0 && !isBlank(ch, len)) xmlSAX2Characters(ctx, ch, len);
}

// A file of the schema, for the parser that reads it: only from the schema's
// folder, and read without its documentation (xsd:annotation), comments and
// blank text, which have no say in validity and make up most of the UBL
// schema's bytes. The parser's tree is built without them, in one pass.
xmlParserInputPtr loadSchemaFile(const char* url, xmlParserCtxtPtr ctxt) {
    if (!url || !t_schemaRoot || !ctxt) return nullptr;
    std::string path = url;
    if (path.rfind("file://", 0) == 0) path.erase(0, 7);
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) return nullptr;
    const std::string full = resolved;
    if (full.rfind(*t_schemaRoot + "/", 0) != 0) return nullptr;
    xmlParserInputPtr input = xmlNewInputFromFile(ctxt, full.c_str());
    if (!input) return nullptr;
    t_inAnnotation = 0;
    ctxt->sax->startElementNs = schemaStart;
    ctxt->sax->endElementNs = schemaEnd;
    ctxt->sax->characters = schemaText;
    ctxt->sax->ignorableWhitespace = schemaText;
    ctxt->sax->comment = nullptr;
    return input;
}

void collectCompileError(void* userData, xmlErrorPtr err) {
    auto* first = static_cast<std::string*>(userData);
    if (!err || err->level < XML_ERR_ERROR || !first->empty()) return;
    *first = err->message ? err->message : "unbekannter Fehler";
    while (!first->empty() && (first->back() == '\n' || first->back() == ' ')) first->pop_back();
}

void ignoreError(void*, xmlErrorPtr) {}

} // namespace

Schema::~Schema() {
    if (schema_) xmlSchemaFree(static_cast<xmlSchemaPtr>(schema_));
}

std::shared_ptr<const Schema> Schema::compile(const std::string& path, std::string& error) {
    detail::initLibxml();
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) {
        error = "Das Schema " + path + " fehlt.";
        return nullptr;
    }
    std::string file = resolved;
    std::string root = file.substr(0, file.rfind('/'));
    root = root.substr(0, std::max<size_t>(1, root.rfind('/')));
    t_schemaRoot = &root;
    detail::t_schemaFileLoader = loadSchemaFile;
    std::string first;
    xmlSetStructuredErrorFunc(nullptr, ignoreError);
    xmlSchemaPtr compiled = nullptr;
    {
        const detail::CompileHeapScope heap;
        xmlSchemaParserCtxtPtr pc = xmlSchemaNewParserCtxt(file.c_str());
        if (pc) {
            xmlSchemaSetParserStructuredErrors(pc, collectCompileError, &first);
            compiled = xmlSchemaParse(pc);
            xmlSchemaFreeParserCtxt(pc);
        }
    }
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    detail::t_schemaFileLoader = nullptr;
    t_schemaRoot = nullptr;
    if (!compiled) {
        error = "Das Schema " + path + " kann nicht gelesen werden" + (first.empty() ? "." : ": " + first);
        return nullptr;
    }
    std::shared_ptr<Schema> s(new Schema);
    s->schema_ = compiled;
    return s;
}

// ---- checking ----

// One pass over a document's events: the elements counted, the chosen
// schema's validator fed from its element on, each error given the element
// it concerns (the one whose start or end was last fed, or that holds the
// text fed).
struct SchemaPass {
    const SchemaChooser* choose = nullptr;
    const StopQuery* stopped = nullptr;
    bool stop = false;
    xmlParserCtxtPtr ctxt = nullptr;
    SchemaOutcome out;

    std::shared_ptr<const Schema> schema;
    xmlSchemaValidCtxtPtr vctxt = nullptr;
    xmlSchemaSAXPlugPtr plug = nullptr;
    xmlSAXHandlerPtr vsax = nullptr;
    void* vdata = nullptr;
    enum { Waiting, Active, Done } state = Waiting;
    int activeDepth = 0;

    struct Open {
        uint32_t ordinal;
        std::string name;
    };
    std::vector<Open> open;
    uint32_t ordinal = 0;
    uint32_t current = 0;
    std::string currentName;

    ~SchemaPass() {
        if (plug) xmlSchemaSAXUnplug(plug);
        if (vctxt) xmlSchemaFreeValidCtxt(vctxt);
    }

    void begin(const std::shared_ptr<const Schema>& s) {
        schema = s;
        vctxt = xmlSchemaNewValidCtxt(static_cast<xmlSchemaPtr>(s->schema_));
        if (!vctxt) return;
        xmlSchemaSetValidStructuredErrors(vctxt, onError, this);
        plug = xmlSchemaSAXPlug(vctxt, &vsax, &vdata);
        if (plug) state = Active;
    }

    // Ends the validator once its element has ended: the checks of the
    // whole run (identity constraints) report then.
    void finish() {
        if (plug) xmlSchemaSAXUnplug(plug);
        plug = nullptr;
        state = Done;
    }

    static SchemaPass* of(void* ctx) {
        return static_cast<SchemaPass*>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
    }

    static void onStart(void* ctx, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri, int nbNs,
                        const xmlChar** ns, int nbAttr, int nbDefaulted, const xmlChar** attrs) {
        SchemaPass* p = of(ctx);
        if (*p->stopped && (*p->stopped)()) {
            p->stop = true;
            xmlStopParser(p->ctxt);
            return;
        }
        for (int k = 0; k < nbNs; ++k) {
            const char* pre = reinterpret_cast<const char*>(ns[2 * k]);
            const char* u = reinterpret_cast<const char*>(ns[2 * k + 1]);
            if (u && p->out.prefixes.size() < 256) p->out.prefixes.emplace(u, pre ? pre : "");
        }
        ++p->ordinal;
        std::string name = prefix ? std::string(reinterpret_cast<const char*>(prefix)) + ":" : std::string();
        name += reinterpret_cast<const char*>(local);
        p->open.push_back({p->ordinal, name});
        const int depth = int(p->open.size()) - 1;
        if (p->state == Waiting && depth <= 1) {
            std::shared_ptr<const Schema> s = (*p->choose)(uri ? reinterpret_cast<const char*>(uri) : "",
                                                           reinterpret_cast<const char*>(local), depth);
            if (s) {
                p->begin(s);
                p->activeDepth = depth;
            }
        }
        if (p->state != Active) return;
        p->current = p->ordinal;
        p->currentName = std::move(name);
        p->vsax->startElementNs(p->vdata, local, prefix, uri, nbNs, ns, nbAttr, nbDefaulted, attrs);
    }

    static void onEnd(void* ctx, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri) {
        SchemaPass* p = of(ctx);
        if (p->open.empty()) return;
        const int depth = int(p->open.size()) - 1;
        if (p->state == Active) {
            p->current = p->open.back().ordinal;
            p->currentName = p->open.back().name;
            p->vsax->endElementNs(p->vdata, local, prefix, uri);
            if (depth == p->activeDepth) p->finish();
        }
        p->open.pop_back();
    }

    static void onText(void* ctx, const xmlChar* ch, int len) {
        SchemaPass* p = of(ctx);
        if (p->state != Active || p->open.empty()) return;
        p->current = p->open.back().ordinal;
        p->currentName = p->open.back().name;
        p->vsax->characters(p->vdata, ch, len);
    }

    static void onCData(void* ctx, const xmlChar* ch, int len) {
        SchemaPass* p = of(ctx);
        if (p->state != Active || p->open.empty()) return;
        p->current = p->open.back().ordinal;
        p->currentName = p->open.back().name;
        p->vsax->cdataBlock(p->vdata, ch, len);
    }

    static void onError(void* userData, xmlErrorPtr err) {
        auto* p = static_cast<SchemaPass*>(userData);
        if (!err) return;
        ++p->out.errorCount;
        if (p->out.errors.size() >= SchemaOutcome::kMaxErrors) return;
        SchemaError e;
        e.code = err->code;
        e.warning = err->level == XML_ERR_WARNING;
        std::string msg = err->message ? err->message : "";
        while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
        // "Element '{uri}local', attribute 'name': text" — the lead names
        // what the pass already knows better.
        if (msg.rfind("Element '", 0) == 0) {
            const size_t colon = msg.find("': ");
            if (colon != std::string::npos) {
                const std::string lead = msg.substr(0, colon + 1);
                const size_t a = lead.find(", attribute '");
                if (a != std::string::npos) e.attribute = lead.substr(a + 13, lead.size() - a - 14);
                msg.erase(0, colon + 3);
            }
        }
        // A value in the message may be as long as the file: its middle goes.
        constexpr size_t kKeep = 4096, kHead = 2000, kTail = 400;
        if (msg.size() > kKeep) {
            size_t head = kHead, tail = msg.size() - kTail;
            while (head > 0 && (static_cast<unsigned char>(msg[head]) & 0xC0) == 0x80) --head;
            while (tail < msg.size() && (static_cast<unsigned char>(msg[tail]) & 0xC0) == 0x80) ++tail;
            msg = msg.substr(0, head) + "…" + msg.substr(tail);
        }
        e.message = std::move(msg);
        e.ordinal = p->current;
        e.element = p->currentName;
        e.line = xmlSAX2GetLineNumber(p->ctxt);
        e.column = xmlSAX2GetColumnNumber(p->ctxt);
        p->out.errors.push_back(std::move(e));
    }
};

namespace {

struct Reader {
    int fd = -1;
    const char* data = nullptr;
    size_t left = 0;
    detail::AttributeCounter attributes; // stops the parse at an element with too many
};

int readInput(void* context, char* buffer, int len) {
    auto* r = static_cast<Reader*>(context);
    if (len <= 0) return 0;
    if (r->fd >= 0) {
        for (;;) {
            const ssize_t n = ::read(r->fd, buffer, size_t(len));
            if (n >= 0) return r->attributes.feed(buffer, size_t(n)) ? int(n) : -1;
            if (errno != EINTR) return -1;
        }
    }
    const size_t n = std::min(r->left, size_t(len));
    std::memcpy(buffer, r->data, n);
    r->data += n;
    r->left -= n;
    return r->attributes.feed(buffer, n) ? int(n) : -1;
}

int closeInput(void*) {
    return 0;
}

SchemaOutcome run(Reader& reader, const SchemaChooser& choose, const StopQuery& stopped) {
    detail::initLibxml();
    SchemaPass pass;
    pass.choose = &choose;
    pass.stopped = &stopped;
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) {
        pass.out.failure = "Kein Speicher für den XML-Parser.";
        return std::move(pass.out);
    }
    pass.ctxt = ctxt;
    ctxt->_private = &pass;
    // Only the events the validator needs; the document type declaration
    // stays libxml2's, so that entities are replaced as in the document
    // layer's own reading, and the elements are counted the same way.
    xmlSAXHandlerPtr sax = ctxt->sax;
    sax->startElementNs = SchemaPass::onStart;
    sax->endElementNs = SchemaPass::onEnd;
    sax->characters = SchemaPass::onText;
    sax->ignorableWhitespace = SchemaPass::onText;
    sax->cdataBlock = SchemaPass::onCData;
    sax->comment = nullptr;
    sax->processingInstruction = nullptr;
    sax->reference = nullptr;
    xmlSetStructuredErrorFunc(nullptr, ignoreError);
    const int options = XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR;
    xmlDocPtr d = xmlCtxtReadIO(ctxt, readInput, closeInput, &reader, nullptr, nullptr, options);
    const bool wellFormed = ctxt->wellFormed != 0 && !ctxt->disableSAX;
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    if (d) xmlFreeDoc(d);
    xmlFreeParserCtxt(ctxt);
    pass.ctxt = nullptr;
    if (pass.state == SchemaPass::Done && wellFormed && !pass.stop) {
        pass.out.checked = true;
    } else if (pass.state != SchemaPass::Waiting || !wellFormed || pass.stop) {
        pass.out.failure = pass.stop                      ? "Die Prüfung wurde abgebrochen."
                           : reader.attributes.exceeded() ? reader.attributes.message()
                                                          : "Die Datei ist kein wohlgeformtes XML.";
        pass.out.errors.clear();
        pass.out.errorCount = 0;
    }
    return std::move(pass.out);
}

} // namespace

SchemaOutcome checkSchemaFile(const std::string& path, const SchemaChooser& choose,
                              const StopQuery& stopped) {
    SchemaOutcome failed;
    const fileio::Fd fd = fileio::openForReading(path, failed.failure);
    if (!fd) return failed;
    Reader r;
    r.fd = fd.get();
    return run(r, choose, stopped);
}

SchemaOutcome checkSchemaMemory(std::string_view bytes, const SchemaChooser& choose,
                                const StopQuery& stopped) {
    Reader r;
    r.data = bytes.data();
    r.left = bytes.size();
    return run(r, choose, stopped);
}

} // namespace dom
