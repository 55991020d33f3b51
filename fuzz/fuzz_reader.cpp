// Arbitrary bytes through the document layer, the strict and the lenient
// read and every line item; the invoice number must always give a plain
// file-name part.
#include "fuzz/fuzztargets.h"
#include "reader/xmlva.h"
#include "viewmodel/temptables.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Whole UTF-8 sequences only (libxml2 hands over nothing else, so a cut
// must not leave half a character).
bool wholeUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

void checkFileNamePart(const std::string& number) {
    const std::string part = safeFileNamePart(number);
    const bool ok = part.size() <= kMaxFileNamePart &&
                    part.find_first_of(std::string("/\\\0", 3)) == std::string::npos && part != "." &&
                    part != ".." && (!wholeUtf8(number) || wholeUtf8(part));
    if (!ok) {
        std::fprintf(stderr, "unsafe file-name part for the invoice number\n");
        std::abort();
    }
}

} // namespace

namespace {

// The read (strict or lenient), every line item and the embedded PDF.
void readAll(std::string_view bytes, const ReadOptions& opt) {
    if (xmlvaReadMemory(bytes, "fuzz.xml", opt)) {
        checkFileNamePart(er_rnr);
        try {
            for (int i = 0; i < 100000 && NextItem(false); ++i) {}
        } catch (const std::exception&) {}
        try {
            EmbeddedPdf pdf;
            DecodeEmbeddedPDF(pdf);
        } catch (const std::exception&) {}
    }
    CloseERechXML();
}

} // namespace

int tarvoFuzzReader(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    readAll(bytes, {});
    readAll(bytes, ReadOptions{.lenient = true});
    return 0;
}

// The regression tests replay kept findings through the function above.
#ifndef TARVO_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return tarvoFuzzReader(data, size);
}
#endif
