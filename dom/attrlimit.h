// A bound on the attributes of one element, checked on the bytes before the
// parser sees them: libxml2 (2.9) compares an element's attribute names
// pairwise, so an element with 100,000 attributes would take many seconds
// before any event of ours could stop it.
#pragma once

#include <cstddef>
#include <string>

namespace dom::detail {

// No invoice needs more: the real ones have at most 11 on one element
// (namespace declarations included).
inline constexpr size_t kMaxAttributes = 256;

// Reads the bytes of a document piece by piece, as they go to the parser, and
// counts the attributes (and namespace declarations) of each start tag, and
// the default values of the document type declaration's attribute lists,
// all of whose attributes the parser would add to one element.
class AttributeCounter {
  public:
    // False once an element has more than kMaxAttributes; the parse is to
    // stop before these bytes reach the parser.
    bool feed(const char* data, size_t size);
    bool exceeded() const { return exceeded_; }
    // The element (as written, its first 100 characters) and the line of its
    // start tag (or attribute list).
    std::string element() const;
    int line() const { return tagLine_; }
    // "Das Element „cbc:Note“ (Zeile 3) hat mehr als 256 Attribute; ..."
    std::string message() const;

  private:
    enum class State {
        Text,
        Lt,
        Bang,
        BangDash,
        BangCData,
        BangAttlist,
        Declaration,
        Comment,
        CData,
        Pi,
        EndTag,
        Tag
    };
    State state_ = State::Text;
    size_t count_ = 0;    // attributes of the tag being read
    size_t defaults_ = 0; // default values of all attribute lists
    size_t matched_ = 0;  // characters of "[CDATA[" or "ATTLIST" matched so far; dashes, brackets
    char quote_ = 0;      // the quote of the value being read, 0 outside
    bool exceeded_ = false;
    std::string head_; // the first bytes after "<" of the tag being read, once kept
    int lines_ = 0;    // line breaks in the pieces before
    int tagLine_ = 1;  // of the tag being read, once kept
};

} // namespace dom::detail
