// The document layer's one set-up of libxml2, shared by its parts: the
// parser initialised once, and every external resource refused.
#pragma once

#include <libxml/parser.h>

#include <cstddef>

namespace dom::detail {

// Initialises libxml2 once (the parser and the schema types) and installs the
// loader of external resources, which refuses them all.
void initLibxml();

// While set on a thread, the loader of external resources hands requests to
// it instead: a schema being compiled reads its own files through it.
extern thread_local xmlParserInputPtr (*t_schemaFileLoader)(const char* url, xmlParserCtxtPtr ctxt);

class AttributeCounter;

// What a parse hands on besides building the document: a schema pass made
// on the way. `pass` becomes the context's private data, which the handlers
// read; `begin` comes before the parse, `finish` after it (with `out`).
struct ParseTap {
    void* pass = nullptr;
    startElementNsSAX2Func start = nullptr;
    endElementNsSAX2Func end = nullptr;
    charactersSAXFunc text = nullptr;
    cdataBlockSAXFunc cdata = nullptr;
    void (*begin)(void* pass, xmlParserCtxtPtr ctxt) = nullptr;
    void (*finish)(void* pass, xmlParserCtxtPtr ctxt, const AttributeCounter& attributes,
                   void* out) = nullptr;
    void* out = nullptr;
};

// A parser context for one document, lent by the thread: the one it keeps
// for `use`, else a new one. Making and freeing a context takes libxml2's
// process-wide dictionary lock, which threads checking many files at once
// queued for. The kept one's dictionary (the names met) grows with the
// documents read, so it is given up once past a small size; and a document
// larger than kMaxKeptBytes gets a context of its own, so that none meets
// the dictionary's size limit sooner than in a context of its own.
// Parse with XML_PARSE_NODICT: then the document libxml2 builds on the way
// does not hold the dictionary (which takes the lock twice more).
enum class ParserUse { Document, Schema };
class ParserLease {
  public:
    ParserLease(ParserUse use, size_t documentBytes);
    ~ParserLease(); // the context reset (the document's input let go) and kept, or freed
    ParserLease(const ParserLease&) = delete;
    ParserLease& operator=(const ParserLease&) = delete;
    xmlParserCtxtPtr get() const { return ctxt_; }

    static constexpr size_t kMaxKeptBytes = size_t(4) << 20;
    static constexpr size_t kMaxDictionaryBytes = size_t(256) << 10;

  private:
    xmlParserCtxtPtr ctxt_ = nullptr;
    int kept_ = -1; // the thread's slot lent, or -1
};

} // namespace dom::detail
