// Arbitrary bytes through the document layer, the read and every line item.
#include "fuzz/fuzztargets.h"
#include "reader/xmlva.h"

#include <cstddef>
#include <cstdint>

int tarvoFuzzReader(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (xmlvaReadMemory(bytes, "fuzz.xml")) {
        try {
            for (int i = 0; i < 100000 && NextItem(false); ++i) {}
        } catch (const std::exception&) {}
        try {
            EmbeddedPdf pdf;
            DecodeEmbeddedPDF(pdf);
        } catch (const std::exception&) {}
    }
    CloseERechXML();
    return 0;
}

// The regression tests replay kept findings through the function above.
#ifndef TARVO_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return tarvoFuzzReader(data, size);
}
#endif
