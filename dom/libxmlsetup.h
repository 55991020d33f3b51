// The document layer's one set-up of libxml2, shared by its parts: the
// parser initialised once, and every external resource refused.
#pragma once

#include <libxml/parser.h>

namespace dom::detail {

// Initialises libxml2 once (the parser and the schema types) and installs the
// loader of external resources, which refuses them all.
void initLibxml();

// While set on a thread, the loader of external resources hands requests to
// it instead: a schema being compiled reads its own files through it.
extern thread_local xmlParserInputPtr (*t_schemaFileLoader)(const char* url, xmlParserCtxtPtr ctxt);

} // namespace dom::detail
