// The comparison on a PDF file: its pages' text read through the PDF module,
// the invoice's values looked for in it, and the boxes of each value found.
#pragma once

#include "pdfcheck/pdfcheck.h"
#include "pdfview/pdfdoc.h"

#include <atomic>
#include <string>
#include <vector>

namespace pdfcheck {

struct FileCheck {
    std::string error; // German: the PDF's text could not be read; nothing else is set
    Result result;
    // For each item found, the boxes of the words it covers on its page.
    std::vector<std::vector<pdfview::Rect>> boxes;
    bool cut = false; // not every page was read (a bound)
};

FileCheck checkFile(const std::string& pdf, const terms::TermList& list,
                    const std::atomic<bool>* stop = nullptr);
// The same on pages already read.
FileCheck checkPages(const std::vector<pdfview::PageText>& pages, const terms::TermList& list);

// The boxes of the words that bytes [begin, end) of the page's text touch.
std::vector<pdfview::Rect> boxesOf(const pdfview::PageText& page, size_t begin, size_t end);

} // namespace pdfcheck
