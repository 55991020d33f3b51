// Arbitrary bytes through "Alle Angaben": the document layer, the terms of
// the invoice, the rows of the list and of its printout, and the JSON of
// "tarvolinmesko-cli terms". The rows must be whole lines that point into the
// list; the JSON written as it streams must equal the library's own text.
#include "cli/termsjson.h"
#include "dom/xmldoc.h"
#include "fuzz/fuzztargets.h"
#include "syntax/envelope.h"
#include "terms/termlist.h"
#include "terms/termpage.h"
#include "viewmodel/termpagesource.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void checkRows(const terms::TermList& list, const std::vector<terms::PageRow>& rows) {
    for (const terms::PageRow& r : rows) {
        if (r.value.find_first_of("\r\n") != std::string::npos) fail("a row holds a line break");
        if (r.continuation && !r.caption.empty()) fail("a further line with a caption");
        if (r.kind == terms::PageRow::Term && (!r.entry || !r.entry->def))
            fail("a term row without its term");
        if (r.kind == terms::PageRow::Section && r.depth != 0) fail("a section below the top");
    }
    const TermPageSource page(rows);
    for (int rec = 0; rec < page.count(); ++rec)
        for (const char* field : {"UEB", "BEZ", "WERTM"}) page.value(rec, field);
    if (!list.recognised && !rows.empty()) fail("rows of a document that is no invoice");
}

} // namespace

int tarvoFuzzTerms(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    dom::LoadError err;
    const std::shared_ptr<dom::Document> doc = dom::Document::loadMemory(bytes, err);
    if (!doc || syntax::takeOffEnvelope(*doc).refused()) return 0; // a Peppol envelope taken off
    terms::TermList list = terms::extractTerms(*doc);
    checkRows(list, terms::buildPage(list));

    const nlohmann::ordered_json j = termsJson(list);
    std::ostringstream streamed;
    writeJson(streamed, j);
    if (streamed.str() != j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n")
        fail("the streamed JSON differs from the library's");
    std::ostringstream straight;
    writeTermsJson(straight, list);
    if (straight.str() != streamed.str()) fail("the JSON written from the list differs");
    if (termsJson(std::move(list)) != j) fail("the JSON of the moved list differs");
    return 0;
}

// The regression tests replay kept findings through the function above.
#ifndef TARVO_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return tarvoFuzzTerms(data, size);
}
#endif
