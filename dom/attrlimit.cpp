#include "dom/attrlimit.h"

#include <algorithm>
#include <cstring>

namespace dom::detail {

namespace {

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

constexpr size_t kNameShown = 100; // characters of a name kept for the message

} // namespace

bool AttributeCounter::feed(const char* data, size_t size) {
    if (exceeded_) return false;
    const char* p = data;
    const char* const end = data + size;
    // Skips to the next `c`, counting the lines passed; false at the end.
    auto skipTo = [&](char c) {
        const void* hit = std::memchr(p, c, size_t(end - p));
        const char* to = hit ? static_cast<const char*>(hit) : end;
        line_ += int(std::count(p, to, '\n'));
        p = to;
        return hit != nullptr;
    };
    while (p < end) {
        if (state_ == State::Text) {
            if (!skipTo('<')) break;
            ++p;
            tagLine_ = line_;
            state_ = State::Lt;
            continue;
        }
        const char c = *p;
        switch (state_) {
        case State::Text:
            break;
        case State::Lt:
            if (c == '!') {
                state_ = State::Bang;
            } else if (c == '?') {
                matched_ = 0;
                state_ = State::Pi;
            } else if (c == '/') {
                state_ = State::EndTag;
            } else {
                state_ = State::Tag;
                count_ = 0;
                quote_ = 0;
                naming_ = true;
                name_.clear();
                continue; // the name's first character
            }
            break;
        case State::Bang:
            matched_ = 1;
            state_ = c == '-'   ? State::BangDash
                     : c == '[' ? State::BangCData
                     : c == 'A' ? State::BangAttlist
                                : State::Text;
            break;
        case State::BangDash:
            matched_ = 0;
            state_ = c == '-' ? State::Comment : State::Text;
            break;
        case State::BangCData: {
            static constexpr std::string_view kWord = "[CDATA[";
            if (c != kWord[matched_]) {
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
            if (c != kWord[matched_]) {
                state_ = State::Text;
                continue;
            }
            if (++matched_ == kWord.size()) {
                state_ = State::Declaration;
                quote_ = 0;
                naming_ = false;
                name_.clear();
            }
            break;
        }
        case State::Declaration:
            // <!ATTLIST name attribute type "default" ...>: each quoted value
            // is a default the parser adds to every such element.
            if (quote_) {
                if (skipTo(quote_))
                    quote_ = 0;
                else
                    continue;
            } else if (c == '"' || c == '\'') {
                quote_ = c;
                naming_ = false;
                if (++defaults_ > kMaxAttributes) {
                    exceeded_ = true;
                    return false;
                }
            } else if (c == '>') {
                state_ = State::Text;
            } else if (blank(c)) {
                if (c == '\n') ++line_;
                if (!name_.empty()) naming_ = false;
            } else if (name_.empty() || naming_) {
                naming_ = true;
                if (name_.size() < kNameShown) name_ += c;
            }
            break;
        case State::Comment:
            if (c == '-') {
                ++matched_;
            } else {
                if (c == '>' && matched_ >= 2) state_ = State::Text;
                if (c == '\n') ++line_;
                matched_ = 0;
            }
            break;
        case State::CData:
            if (c == ']') {
                ++matched_;
            } else {
                if (c == '>' && matched_ >= 2) state_ = State::Text;
                if (c == '\n') ++line_;
                matched_ = 0;
            }
            break;
        case State::Pi:
            if (c == '>' && matched_) state_ = State::Text;
            if (c == '\n') ++line_;
            matched_ = c == '?';
            break;
        case State::EndTag:
            if (!skipTo('>')) continue;
            state_ = State::Text;
            break;
        case State::Tag:
            if (quote_) {
                if (skipTo(quote_))
                    quote_ = 0;
                else
                    continue;
            } else if (naming_ && !blank(c) && c != '/' && c != '>') {
                if (name_.size() < kNameShown) name_ += c;
            } else {
                naming_ = false;
                if (c == '"' || c == '\'') {
                    quote_ = c;
                } else if (c == '=') {
                    if (++count_ > kMaxAttributes) {
                        exceeded_ = true;
                        return false;
                    }
                } else if (c == '>') {
                    state_ = State::Text;
                } else if (c == '\n') {
                    ++line_;
                }
            }
            break;
        }
        ++p;
    }
    return true;
}

std::string AttributeCounter::message() const {
    return "Das Element „" + name_ + "“ (Zeile " + std::to_string(tagLine_) + ") hat mehr als " +
           std::to_string(kMaxAttributes) + " Attribute; so viele braucht keine Rechnung.";
}

} // namespace dom::detail
