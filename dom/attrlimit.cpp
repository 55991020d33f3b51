#include "dom/attrlimit.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace dom::detail {

namespace {

constexpr size_t kHead = 120;      // bytes of a tag kept for the message, after its "<"
constexpr size_t kNameShown = 100; // characters of a name shown

// Characters by what they mean: those that end a name, and those that matter
// inside a start tag (names hold none of them).
struct Table {
    bool on[256] = {};
    constexpr Table(std::string_view chars) {
        for (const char c : chars) on[static_cast<unsigned char>(c)] = true;
    }
    constexpr bool operator[](char c) const { return on[static_cast<unsigned char>(c)]; }
};
constexpr Table kNameEnd(" \t\r\n/>");
constexpr Table kInTag("\"'=>");

// Line breaks in [from, to), summed in bytes over blocks of 255, which the
// compiler turns into byte-wide vector sums (a count into a wide integer
// would widen every byte first).
int lineBreaks(const char* from, const char* to) {
    size_t n = 0;
    for (; to - from >= 255; from += 255) {
        unsigned char block = 0;
        for (int i = 0; i < 255; ++i) block = static_cast<unsigned char>(block + (from[i] == '\n'));
        n += block;
    }
    for (; from < to; ++from) n += *from == '\n';
    return int(n);
}

} // namespace

bool AttributeCounter::feed(const char* data, size_t size) {
    if (exceeded_) return false;
    const char* p = data;
    const char* const end = data + size;
    // Where the tag being read begins in this piece (null: in an earlier one).
    // Its line and first bytes are taken only when they are needed: on
    // refusing it, or at the end of this piece when the tag goes on.
    const char* tagStart = nullptr;
    auto keepHead = [&](const char* upTo) {
        if (tagStart) {
            tagLine_ = lines_ + lineBreaks(data, tagStart) + 1;
            head_.assign(tagStart + 1, std::min<size_t>(size_t(upTo - tagStart - 1), kHead));
        } else if (head_.size() < kHead) {
            head_.append(data, std::min<size_t>(size_t(upTo - data), kHead - head_.size()));
        }
    };
    auto tooMany = [&] {
        keepHead(p);
        exceeded_ = true;
        return false;
    };
    // Skips to the next `c`; false at the end.
    auto skipTo = [&](char c) {
        const void* hit = std::memchr(p, c, size_t(end - p));
        p = hit ? static_cast<const char*>(hit) : end;
        return hit != nullptr;
    };
    while (p < end) {
        switch (state_) {
        case State::Text:
            if (!skipTo('<')) continue;
            tagStart = p;
            state_ = State::Lt;
            break;
        case State::Lt:
            if (*p == '!') {
                state_ = State::Bang;
            } else if (*p == '?') {
                matched_ = 0;
                state_ = State::Pi;
            } else if (*p == '/') {
                state_ = State::EndTag;
            } else {
                state_ = State::Tag;
                count_ = 0;
                quote_ = 0;
                continue; // the name's first character
            }
            break;
        case State::Bang:
            matched_ = 1;
            state_ = *p == '-'   ? State::BangDash
                     : *p == '[' ? State::BangCData
                     : *p == 'A' ? State::BangAttlist
                                 : State::Text;
            break;
        case State::BangDash:
            matched_ = 0;
            state_ = *p == '-' ? State::Comment : State::Text;
            break;
        case State::BangCData: {
            static constexpr std::string_view kWord = "[CDATA[";
            if (*p != kWord[matched_]) {
                state_ = State::Text;
                continue;
            }
            if (++matched_ == kWord.size()) {
                matched_ = 0;
                state_ = State::CData;
            }
            break;
        }
        case State::BangAttlist: {
            static constexpr std::string_view kWord = "ATTLIST";
            if (*p != kWord[matched_]) {
                state_ = State::Text;
                continue;
            }
            if (++matched_ == kWord.size()) {
                state_ = State::Declaration;
                quote_ = 0;
            }
            break;
        }
        case State::Declaration:
            // <!ATTLIST name attribute type "default" ...>: each quoted value
            // is a default the parser adds to every such element.
            if (quote_) {
                if (!skipTo(quote_)) continue;
                quote_ = 0;
            } else if (*p == '"' || *p == '\'') {
                quote_ = *p;
                if (++defaults_ > kMaxAttributes) return tooMany();
            } else if (*p == '>') {
                state_ = State::Text;
            }
            break;
        case State::Comment:
            if (*p == '-') {
                ++matched_;
            } else {
                if (*p == '>' && matched_ >= 2) state_ = State::Text;
                matched_ = 0;
            }
            break;
        case State::CData:
            if (*p == ']') {
                ++matched_;
            } else {
                if (*p == '>' && matched_ >= 2) state_ = State::Text;
                matched_ = 0;
            }
            break;
        case State::Pi:
            if (*p == '>' && matched_) state_ = State::Text;
            matched_ = *p == '?';
            break;
        case State::EndTag:
            if (!skipTo('>')) continue;
            state_ = State::Text;
            break;
        case State::Tag:
            if (quote_) {
                if (!skipTo(quote_)) continue;
                quote_ = 0;
                break;
            }
            // to the next character that matters, in one run
            while (p < end && !kInTag[*p]) ++p;
            if (p == end) continue;
            if (*p == '"' || *p == '\'') {
                quote_ = *p;
            } else if (*p == '=') {
                if (++count_ > kMaxAttributes) return tooMany();
            } else {
                state_ = State::Text; // '>'
            }
            break;
        }
        ++p;
    }
    if (state_ == State::Tag || state_ == State::Declaration || state_ == State::Lt ||
        state_ == State::Bang || state_ == State::BangAttlist)
        keepHead(end);
    lines_ += lineBreaks(data, end);
    return true;
}

std::string AttributeCounter::element() const {
    std::string_view h = head_;
    if (h.starts_with("!ATTLIST")) {
        h.remove_prefix(8);
        while (!h.empty() && kNameEnd[h.front()] && h.front() != '>') h.remove_prefix(1);
    }
    size_t n = 0;
    while (n < h.size() && n < kNameShown && !kNameEnd[h[n]]) ++n;
    return std::string(h.substr(0, n));
}

std::string AttributeCounter::message() const {
    return "Das Element „" + element() + "“ (Zeile " + std::to_string(tagLine_) + ") hat mehr als " +
           std::to_string(kMaxAttributes) + " Attribute; so viele braucht keine Rechnung.";
}

} // namespace dom::detail
