// Arbitrary page texts searched for an arbitrary value: the first byte picks
// the form, the value runs to the first line break, the pages follow, split
// at form feeds. A match lies within its page, and its own text holds the value.
#include "fuzz/fuzztargets.h"
#include "pdfcheck/pdfcheck.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int tarvoFuzzPdfcheck(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    pdfcheck::Term t;
    t.form = static_cast<pdfcheck::Form>(data[0] % 5);
    const size_t eol = std::min(bytes.find('\n'), bytes.size());
    t.value = std::string(bytes.substr(0, eol));
    std::vector<std::string> pages;
    for (std::string_view rest = bytes.substr(std::min(eol + 1, bytes.size()));;) {
        const size_t ff = rest.find('\f');
        pages.emplace_back(rest.substr(0, ff));
        if (ff == std::string_view::npos) break;
        rest.remove_prefix(ff + 1);
    }
    const auto m = pdfcheck::find(t, pages);
    if (!m) return 0;
    if (m->page < 0 || size_t(m->page) >= pages.size() || m->begin > m->end ||
        m->end > pages[size_t(m->page)].size()) {
        std::fprintf(stderr, "match outside its page\n");
        std::abort();
    }
    if (!pdfcheck::holds(t, pages[size_t(m->page)].substr(m->begin, m->end - m->begin))) {
        std::fprintf(stderr, "the matched text does not hold the value\n");
        std::abort();
    }
    return 0;
}

// The regression tests replay kept findings through the function above.
#ifndef TARVO_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return tarvoFuzzPdfcheck(data, size);
}
#endif
