// The pages of a PDF: rendered as images and their text with the place of
// each word. Poppler does the work in a module loaded on first use (as the
// attachment search's qpdf), so that programs that show no PDF never load
// it; this interface needs neither Poppler nor Qt.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pdfview {

// Bounds for a hostile PDF: what is read of it and how long one page may take.
struct Limits {
    int maxPages = 2000;                     // pages whose text is read
    size_t maxTextBytes = 16u * 1024 * 1024; // text of all pages together
    size_t maxWords = 200000;                // words kept of one page
    double maxPixels = 40e6;                 // of one rendered page
    int pageMillis = 10000;                  // text or rendering of one page
    int totalMillis = 60000;                 // the text of all pages
};

// In points, from the page's top left corner.
struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
};

// A word of a page's text: bytes [begin, end) of the text, and its box.
struct Word {
    Rect box;
    size_t begin = 0, end = 0;
};

// A page's text (UTF-8): the words in reading order, a blank between the
// words of a line, a line break after each line.
struct PageText {
    std::string text;
    std::vector<Word> words;
    bool cut = false; // not all of it: a bound was reached
};

// A rendered page: rows of 32-bit pixels (premultiplied ARGB, as QImage's
// Format_ARGB32_Premultiplied).
struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

enum class Outcome {
    Ok,
    Encrypted,   // a user password is needed
    Damaged,     // Poppler cannot read it
    Unavailable, // the module cannot be loaded; `reason` says why
};

class Document {
  public:
    virtual ~Document() = default;
    virtual int pageCount() const = 0;
    // The page's size in points (x, y are 0); an empty rect for no such page.
    virtual Rect pageSize(int page) const = 0;
    // The page at `scale` (1 = 72 dpi), made smaller when it would exceed the
    // pixel bound; false, with `why`, when it cannot be rendered in time.
    virtual bool render(int page, double scale, Image& out, std::string& why) const = 0;
    // The page's text within the bounds.
    virtual PageText text(int page) const = 0;
};

struct Opened {
    std::unique_ptr<Document> doc; // null unless Ok
    Outcome outcome = Outcome::Damaged;
    std::string reason;
    // German, for everything but Ok.
    std::string message() const;
};

// Opens a PDF through the module.
Opened open(const std::string& path, const Limits& limits = {});

// The text of every page within the limits; pages after a bound or a stop
// stay empty and `cut` says so.
struct Texts {
    std::vector<PageText> pages;
    bool cut = false;
};
Texts allText(const Document& doc, const Limits& limits = {}, const std::atomic<bool>* stop = nullptr);

} // namespace pdfview
