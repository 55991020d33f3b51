#include "pdfcheck/pdffile.h"

namespace pdfcheck {

std::vector<pdfview::Rect> boxesOf(const pdfview::PageText& page, size_t begin, size_t end) {
    std::vector<pdfview::Rect> out;
    for (const pdfview::Word& w : page.words)
        if (w.begin < end && w.end > begin) out.push_back(w.box);
    return out;
}

FileCheck checkPages(const std::vector<pdfview::PageText>& pages, const terms::TermList& list) {
    FileCheck c;
    std::vector<std::string> texts;
    texts.reserve(pages.size());
    for (const pdfview::PageText& p : pages) texts.push_back(p.text);
    c.result = check(termsToCheck(list), texts);
    for (const Item& i : c.result.items)
        c.boxes.push_back(i.match ? boxesOf(pages[size_t(i.match->page)], i.match->begin, i.match->end)
                                  : std::vector<pdfview::Rect>{});
    return c;
}

FileCheck checkFile(const std::string& pdf, const terms::TermList& list, const std::atomic<bool>* stop) {
    const pdfview::Opened o = pdfview::open(pdf);
    if (!o.doc) {
        FileCheck c;
        c.error = o.message();
        return c;
    }
    const pdfview::Texts texts = pdfview::allText(*o.doc, {}, stop);
    FileCheck c = checkPages(texts.pages, list);
    c.cut = texts.cut;
    return c;
}

} // namespace pdfcheck
