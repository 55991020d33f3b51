// The embedded PDF's Base64 decoding and file naming on arbitrary bytes,
// without writing anything. Input: one flag byte, then the attribute
// "filename" up to the first NUL byte, then the Base64 text.
//   flag bit 0: the attribute is present
//   flag bit 1: the text is also taken as raw bytes, encoded (with line
//               breaks) and decoded again, which must give them back
#include "fuzz/fuzztargets.h"
#include "reader/mapping.h"
#include "reader/xmlva.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

std::string encodeBase64(std::string_view in) {
    static const char abc[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 3 <= in.size(); i += 3) {
        const unsigned v =
            unsigned(uint8_t(in[i])) << 16 | unsigned(uint8_t(in[i + 1])) << 8 | uint8_t(in[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out.push_back(abc[(v >> s) & 63]);
        if (out.size() % 77 == 76) out += "\r\n";
    }
    if (i + 1 == in.size()) {
        const unsigned v = unsigned(uint8_t(in[i])) << 16;
        out += {abc[v >> 18], abc[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == in.size()) {
        const unsigned v = unsigned(uint8_t(in[i])) << 16 | unsigned(uint8_t(in[i + 1])) << 8;
        out += {abc[v >> 18], abc[(v >> 12) & 63], abc[(v >> 6) & 63], '='};
    }
    return out;
}

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "violated: %s\n", what);
        std::abort();
    }
}

bool endsWithPdf(const std::string& s) {
    return s.size() >= 4 && s[s.size() - 4] == '.' && (s[s.size() - 3] | 0x20) == 'p' &&
           (s[s.size() - 2] | 0x20) == 'd' && (s[s.size() - 1] | 0x20) == 'f';
}

} // namespace

int tarvoFuzzEmbpdf(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t flags = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t nul = rest.find('\0');
    const std::string_view attr = rest.substr(0, nul);
    const std::string_view text = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);

    const std::string bytes = embpdfDecodeBase64(text);
    check(bytes.size() <= text.size() / 4 * 3 + 2, "decoded size at most three quarters of the text");

    if (flags & 2)
        check(embpdfDecodeBase64(encodeBase64(text)) == text, "encode then decode gives the bytes back");

    try {
        const std::string name =
            embpdfFileName(flags & 1 ? std::optional<std::string>(attr) : std::optional<std::string>());
        check(flags & 1, "a name without the attribute");
        check(endsWithPdf(name), "name ends in .pdf");
        check(name.find_first_of("/\\:") == std::string::npos, "name has no folder part");
        check(name != "." && name != "..", "name is a plain file name");
        for (char c : name) check(uint8_t(c) >= 32 && c != 127, "name has no control characters");
    } catch (const ReadFailure& e) {
        check(std::strlen(e.what()) > 0, "a failure has a message");
    }
    return 0;
}

// The regression tests replay kept findings through the function above.
#ifndef TARVO_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return tarvoFuzzEmbpdf(data, size);
}
#endif
