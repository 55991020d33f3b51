// Arbitrary bytes as a PDF: the search for the invoice attachment and the
// read of what it finds. Every outcome but Found carries a message, and a
// found attachment is never larger than the limit.
#include "fuzz/fuzztargets.h"
#include "pdfinput/pdfinvoice.h"
#include "reader/xmlva.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

int tarvoFuzzPdf(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // A smaller limit than the reader's keeps the runs quick; the code is the same.
    pdfinput::Limits limits;
    limits.maxDecoded = 8u * 1024 * 1024;
    const pdfinput::Result r = pdfinput::findInvoiceInMemory(bytes, "fuzz.pdf", xmlvaIsInvoice, limits);
    if (r.outcome == pdfinput::Outcome::Found) {
        if (r.xml.size() > limits.maxDecoded) {
            std::fprintf(stderr, "attachment beyond the limit\n");
            std::abort();
        }
        if (xmlvaReadMemory(r.xml, "fuzz.pdf")) {
            try {
                for (int i = 0; i < 100000 && NextItem(false); ++i) {}
            } catch (const std::exception&) {}
        }
        CloseERechXML();
    } else if (r.message().empty() || r.details().empty()) {
        std::fprintf(stderr, "refusal without a message\n");
        std::abort();
    }
    return 0;
}

// The regression tests replay kept findings through the function above.
#ifndef TARVO_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return tarvoFuzzPdf(data, size);
}
#endif
