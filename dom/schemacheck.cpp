#include "dom/schemacheck.h"

#include "dom/attrlimit.h"

#include "dom/compileheap.h"
#include "dom/libxmlsetup.h"
#include "fileio/fileio.h"

#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// While compact copies are written: the comments outside the root (the
// copyright notices) are kept.
thread_local bool t_keepNotices = false;

void schemaNotice(void* ctx, const xmlChar* text) {
    if (!static_cast<xmlParserCtxtPtr>(ctx)->node) xmlSAX2Comment(ctx, text);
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
    ctxt->sax->comment = t_keepNotices ? schemaNotice : nullptr;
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
    // What the compile took from its own heap stays there (compileheap.h).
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

// ---- compact copies ----

namespace {

// Tells a changed file from the one the copies were made from (not meant to
// withstand forgery: whoever can change the originals can change the copies).
// Read in pieces, not into memory of the file's size.
bool hashFile(const std::string& path, uint64_t& size, uint64_t& hash) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::vector<char> buffer(size_t(64) << 10);
    uint64_t h = 0x9E3779B97F4A7C15ull;
    size = 0;
    bool ok = true;
    for (;;) {
        size_t have = 0; // a whole buffer unless the file ends
        while (have < buffer.size()) {
            const ssize_t n = ::read(fd, buffer.data() + have, buffer.size() - have);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            have += size_t(n);
        }
        if (!ok) break;
        size_t i = 0;
        for (; i + 8 <= have; i += 8) {
            uint64_t w;
            std::memcpy(&w, buffer.data() + i, 8);
            h = (h ^ w) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        }
        for (; i < have; ++i) h = (h ^ static_cast<unsigned char>(buffer[i])) * 0x100000001B3ull;
        size += have;
        if (have < buffer.size()) break;
    }
    ::close(fd);
    hash = h ^ size ^ (h >> 29);
    return ok;
}

struct Listed {
    uint64_t size = 0, mtime = 0, hash = 0; // of the original (mtime in seconds)
    uint64_t compactSize = 0;
    std::string file; // below both folders
};

// "size mtime hash compact-size file" a line (the hash in hex).
std::vector<Listed> readList(const std::string& compact) {
    std::vector<Listed> out;
    const int fd = ::open((compact + "/" + kCompactList).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return out;
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || text.size() > (size_t(1) << 20)) {
            text.clear();
            break;
        }
        text.append(buf, size_t(n));
    }
    ::close(fd);
    const char* p = text.c_str();
    while (*p) {
        Listed l;
        char* end = nullptr;
        bool ok = true;
        for (uint64_t* field : {&l.size, &l.mtime, &l.hash, &l.compactSize}) {
            *field = std::strtoull(p, &end, field == &l.hash ? 16 : 10);
            ok = ok && end != p && *end == ' ';
            p = *end ? end + 1 : end;
        }
        const char* eol = std::strchr(p, '\n');
        if (!eol) eol = p + std::strlen(p);
        l.file.assign(p, eol);
        p = *eol ? eol + 1 : eol;
        if (!ok || l.file.empty() || l.file.find("..") != std::string::npos) return {};
        out.push_back(std::move(l));
    }
    return out;
}

// One file as the compile reads it, with its notices.
bool writeCompact(const std::string& root, const std::string& in, const std::string& file,
                  const std::string& out, std::string& error) {
    t_schemaRoot = &root;
    t_keepNotices = true;
    detail::t_schemaFileLoader = loadSchemaFile;
    xmlSetStructuredErrorFunc(nullptr, ignoreError);
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    // The options libxml2's schema parser reads its files with.
    xmlDocPtr doc = ctxt ? xmlCtxtReadFile(ctxt, in.c_str(), nullptr, XML_PARSE_NOENT) : nullptr;
    const bool wellFormed = ctxt && ctxt->wellFormed;
    if (ctxt) xmlFreeParserCtxt(ctxt);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    detail::t_schemaFileLoader = nullptr;
    t_keepNotices = false;
    t_schemaRoot = nullptr;
    bool ok = doc && wellFormed && xmlDocGetRootElement(doc);
    if (ok) {
        const std::string note =
            " A compact copy of " + file +
            " for faster loading: xsd:annotation, the comments inside the schema and blank"
            " text left out. The original is installed beside it, in schemas/. ";
        xmlAddPrevSibling(xmlDocGetRootElement(doc), xmlNewDocComment(doc, BAD_CAST note.c_str()));
        ok = xmlSaveFileEnc(out.c_str(), doc, "UTF-8") >= 0;
    }
    if (doc) xmlFreeDoc(doc);
    if (!ok) error = "Das Schema " + in + " kann nicht kompakt geschrieben werden.";
    return ok;
}

} // namespace

bool writeCompactSchemas(const std::string& from, const std::string& to, std::string& error) {
    namespace fs = std::filesystem;
    detail::initLibxml();
    std::error_code ec;
    const fs::path root = fs::canonical(from, ec);
    if (ec) {
        error = "Der Ordner " + from + " fehlt.";
        return false;
    }
    std::vector<std::string> files;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".xsd")
            files.push_back(it->path().lexically_relative(root).string());
    std::sort(files.begin(), files.end());
    std::string list;
    for (const std::string& f : files) {
        const fs::path out = fs::path(to) / f;
        fs::create_directories(out.parent_path(), ec);
        uint64_t size = 0, hash = 0;
        struct stat st {};
        if (ec || ::stat((root / f).c_str(), &st) != 0 || !hashFile((root / f).string(), size, hash) ||
            !writeCompact(root.string(), (root / f).string(), f, out.string(), error)) {
            if (error.empty()) error = "Das Schema " + (root / f).string() + " kann nicht gelesen werden.";
            return false;
        }
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
        const uint64_t written = fs::file_size(out, ec);
        if (ec) return false;
        list += std::to_string(size) + " " + std::to_string(st.st_mtime) + " " + hex + " " +
                std::to_string(written) + " " + f + "\n";
    }
    std::ofstream out(fs::path(to) / kCompactList, std::ios::binary | std::ios::trunc);
    out << list;
    out.close();
    if (!out)
        error = "Die Liste " + (fs::path(to) / kCompactList).string() + " kann nicht geschrieben werden.";
    return bool(out);
}

bool compactCopiesMatch(const std::string& compact, const std::string& originals) {
    const std::vector<Listed> list = readList(compact);
    bool sameTimes = true;
    for (const Listed& l : list) {
        struct stat st {
        }, copy{};
        if (::stat((originals + "/" + l.file).c_str(), &st) != 0 || uint64_t(st.st_size) != l.size ||
            ::stat((compact + "/" + l.file).c_str(), &copy) != 0 || uint64_t(copy.st_size) != l.compactSize)
            return false;
        sameTimes = sameTimes && uint64_t(st.st_mtime) == l.mtime;
    }
    if (list.empty()) return false;
    if (sameTimes) return true;
    // Copied or touched since: the same files only if their contents are.
    for (const Listed& l : list) {
        uint64_t size = 0, hash = 0;
        if (!hashFile(originals + "/" + l.file, size, hash) || size != l.size || hash != l.hash) return false;
    }
    return true;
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

    // The names come from the parser's dictionary, which outlives the pass.
    struct Open {
        uint32_t ordinal;
        const xmlChar* prefix;
        const xmlChar* local;
    };
    std::vector<Open> open;
    uint32_t ordinal = 0;
    Open current{0, nullptr, nullptr};

    ~SchemaPass() {
        if (plug) xmlSchemaSAXUnplug(plug);
        giveBack(schema, vctxt);
    }

    // The validation contexts a thread keeps, one per schema: making one
    // (and clearing it after a document, as unplugging does anyway) takes
    // libxml2's process-wide dictionary lock; freeing it once more. They
    // hold their schema, so none outlives it.
    struct Kept {
        std::shared_ptr<const Schema> schema;
        xmlSchemaValidCtxtPtr vctxt = nullptr;
        bool lent = false;
    };
    struct KeptContexts {
        Kept kept[3];
        ~KeptContexts() {
            for (Kept& k : kept)
                if (k.vctxt) xmlSchemaFreeValidCtxt(k.vctxt);
        }
    };
    static KeptContexts& keptContexts() {
        thread_local KeptContexts t;
        return t;
    }

    static xmlSchemaValidCtxtPtr borrow(const std::shared_ptr<const Schema>& s) {
        Kept* free = nullptr;
        for (Kept& k : keptContexts().kept) {
            if (k.schema == s && !k.lent) {
                k.lent = true;
                return k.vctxt;
            }
            if (!k.lent && (!free || !k.schema)) free = &k;
        }
        xmlSchemaValidCtxtPtr v = xmlSchemaNewValidCtxt(static_cast<xmlSchemaPtr>(s->schema_));
        if (v && free) {
            if (free->vctxt) xmlSchemaFreeValidCtxt(free->vctxt);
            free->schema = s;
            free->vctxt = v;
            free->lent = true;
        }
        return v;
    }

    static void giveBack(const std::shared_ptr<const Schema>& s, xmlSchemaValidCtxtPtr v) {
        if (!v) return;
        for (Kept& k : keptContexts().kept)
            if (k.vctxt == v && k.schema == s) {
                k.lent = false;
                return;
            }
        xmlSchemaFreeValidCtxt(v);
    }

    static std::atomic<bool>& seen() {
        static std::atomic<bool> any{false};
        return any;
    }

    void begin(const std::shared_ptr<const Schema>& s) {
        seen().store(true, std::memory_order_relaxed);
        schema = s;
        vctxt = borrow(s);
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
        p->open.push_back({p->ordinal, prefix, local});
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
        p->releaseText(); // the parent's
        p->current = p->open.back();
        p->vsax->startElementNs(p->vdata, local, prefix, uri, nbNs, ns, nbAttr, nbDefaulted, attrs);
    }

    static void onEnd(void* ctx, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri) {
        SchemaPass* p = of(ctx);
        if (p->open.empty()) return;
        const int depth = int(p->open.size()) - 1;
        if (p->state == Active) {
            p->current = p->open.back();
            p->releaseText();
            p->vsax->endElementNs(p->vdata, local, prefix, uri);
            if (depth == p->activeDepth) p->finish();
        }
        p->open.pop_back();
    }

    // Text comes in pieces (as the parser's buffer holds it), and the
    // validator appends each to the text before it, measuring that anew each
    // time: a long value (an attachment) costs the square of its length. So
    // once a piece with more than white space went in without an error (the
    // element takes text), the following pieces are held and go in as one
    // before the next event. An element that refuses text still gets each
    // piece, and reports each as before.
    std::string heldText;
    bool holdText = false;

    void releaseText() {
        holdText = false;
        if (heldText.empty()) return;
        vsax->characters(vdata, reinterpret_cast<const xmlChar*>(heldText.data()), int(heldText.size()));
        heldText.clear();
    }

    static void onText(void* ctx, const xmlChar* ch, int len) {
        SchemaPass* p = of(ctx);
        if (p->state != Active || p->open.empty()) return;
        p->current = p->open.back();
        if (p->holdText) {
            p->heldText.append(reinterpret_cast<const char*>(ch), size_t(std::max(0, len)));
            return;
        }
        const size_t errors = p->out.errorCount;
        p->vsax->characters(p->vdata, ch, len);
        if (p->out.errorCount == errors && !isBlank(ch, len)) p->holdText = true;
    }

    static void onCData(void* ctx, const xmlChar* ch, int len) {
        SchemaPass* p = of(ctx);
        if (p->state != Active || p->open.empty()) return;
        p->current = p->open.back();
        p->releaseText();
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
        e.ordinal = p->current.ordinal;
        if (p->current.prefix)
            e.element = std::string(reinterpret_cast<const char*>(p->current.prefix)) + ":";
        if (p->current.local) e.element += reinterpret_cast<const char*>(p->current.local);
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
    size_t size = 0;                     // bytes in all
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

// The outcome once the parse is over: a validator still plugged in (a
// document that ended early) is let go here, while the parser's names are
// still there; what it reports then is dropped.
SchemaOutcome conclude(SchemaPass& pass, bool wellFormed, const detail::AttributeCounter& attributes) {
    const auto state = pass.state;
    if (pass.plug) pass.finish();
    pass.ctxt = nullptr;
    if (state == SchemaPass::Done && wellFormed && !pass.stop) {
        pass.out.checked = true;
    } else if (state != SchemaPass::Waiting || !wellFormed || pass.stop) {
        pass.out.failure = pass.stop               ? "Die Prüfung wurde abgebrochen."
                           : attributes.exceeded() ? attributes.message()
                                                   : "Die Datei ist kein wohlgeformtes XML.";
        pass.out.errors.clear();
        pass.out.errorCount = 0;
    }
    return std::move(pass.out);
}

SchemaOutcome run(Reader& reader, const SchemaChooser& choose, const StopQuery& stopped) {
    SchemaPass pass;
    pass.choose = &choose;
    pass.stopped = &stopped;
    const detail::ParserLease lease(detail::ParserUse::Schema, reader.size);
    xmlParserCtxtPtr ctxt = lease.get();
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
    const int options =
        XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR | XML_PARSE_NODICT;
    xmlDocPtr d = xmlCtxtReadIO(ctxt, readInput, closeInput, &reader, nullptr, nullptr, options);
    const bool wellFormed = ctxt->wellFormed != 0 && !ctxt->disableSAX;
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    if (d) xmlFreeDoc(d);
    return conclude(pass, wellFormed, reader.attributes);
}

const StopQuery kNeverStopped;

void alongStart(void* pass, xmlParserCtxtPtr ctxt) {
    static_cast<SchemaPass*>(pass)->ctxt = ctxt;
}

void alongEnd(void* pass, xmlParserCtxtPtr ctxt, const detail::AttributeCounter& attributes, void* out) {
    const bool wellFormed = ctxt->wellFormed != 0 && !ctxt->disableSAX;
    *static_cast<SchemaOutcome*>(out) = conclude(*static_cast<SchemaPass*>(pass), wellFormed, attributes);
}

} // namespace

SchemaAlong::SchemaAlong(SchemaChooser choose) : choose_(std::move(choose)), pass_(new SchemaPass) {
    pass_->choose = &choose_;
    pass_->stopped = &kNeverStopped;
    tap_.pass = pass_.get();
    tap_.start = SchemaPass::onStart;
    tap_.end = SchemaPass::onEnd;
    tap_.text = SchemaPass::onText;
    tap_.cdata = SchemaPass::onCData;
    tap_.begin = alongStart;
    tap_.finish = alongEnd;
    tap_.out = &outcome_;
}

SchemaAlong::~SchemaAlong() = default;

bool SchemaAlong::schemaSeen() {
    return SchemaPass::seen().load(std::memory_order_relaxed);
}

SchemaOutcome SchemaAlong::take() {
    return std::move(outcome_);
}

SchemaOutcome checkSchemaFile(const std::string& path, const SchemaChooser& choose,
                              const StopQuery& stopped) {
    SchemaOutcome failed;
    const fileio::Fd fd = fileio::openForReading(path, failed.failure);
    if (!fd) return failed;
    Reader r;
    r.fd = fd.get();
    struct stat st {};
    if (::fstat(r.fd, &st) == 0 && st.st_size > 0) r.size = size_t(st.st_size);
    return run(r, choose, stopped);
}

SchemaOutcome checkSchemaMemory(std::string_view bytes, const SchemaChooser& choose,
                                const StopQuery& stopped) {
    Reader r;
    r.data = bytes.data();
    r.left = bytes.size();
    r.size = bytes.size();
    return run(r, choose, stopped);
}

} // namespace dom
