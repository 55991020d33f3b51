#include "viewmodel/textfilter.h"

namespace {

// The byte at `i` of `text` lowered, as foldCase does; `lead` the byte before.
inline unsigned char folded(unsigned char c, unsigned char lead) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    // U+00C0–U+00DE (but ×) are C3 80–9E in UTF-8; their small letters C3 A0–BE
    if (lead == 0xC3 && c >= 0x80 && c <= 0x9E && c != 0x97) return c + 0x20;
    return c;
}

} // namespace

std::string foldCase(std::string_view text) {
    std::string out(text);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] =
            char(folded(static_cast<unsigned char>(out[i]), i ? static_cast<unsigned char>(text[i - 1]) : 0));
    return out;
}

bool containsFolded(std::string_view text, std::string_view term) {
    if (term.empty()) return true;
    if (term.size() > text.size()) return false;
    const unsigned char first = static_cast<unsigned char>(term[0]);
    for (size_t i = 0; i + term.size() <= text.size(); ++i) {
        auto at = [&](size_t k) {
            const size_t p = i + k;
            return folded(static_cast<unsigned char>(text[p]),
                          p ? static_cast<unsigned char>(text[p - 1]) : 0);
        };
        if (at(0) != first) continue;
        size_t k = 1;
        while (k < term.size() && at(k) == static_cast<unsigned char>(term[k])) ++k;
        if (k == term.size()) return true;
    }
    return false;
}
