#include "engine.h"

#include "format/german.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

constexpr double kEps = 1e-6;

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// One section of a number format: literal text before and after the digits,
// the number of decimals (fixed ones from "0", optional ones from "#") and
// whether thousands are grouped.
struct NumSection {
    std::string prefix, suffix;
    bool hasDigits = false; // a section of literal text only prints just that
    int minDecimals = 0, maxDecimals = 0;
    bool thousands = false;
};

std::vector<std::string> splitSections(const std::string& format) {
    std::vector<std::string> out(1);
    char quote = 0;
    for (char c : format) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            out.emplace_back();
            continue;
        }
        out.back().push_back(c);
    }
    return out;
}

NumSection parseSection(const std::string& sec) {
    NumSection n;
    bool seenDigit = false, inDecimals = false;
    for (size_t i = 0; i < sec.size(); ++i) {
        char c = sec[i];
        std::string& lit = seenDigit ? n.suffix : n.prefix;
        if (c == '\'' || c == '"') {
            size_t end = sec.find(c, i + 1);
            if (end == std::string::npos) end = sec.size();
            lit.append(sec, i + 1, end - i - 1);
            i = end;
        } else if (c == '0' || c == '#') {
            if (!n.suffix.empty()) { // digits after literal text: keep the text where it stands
                n.suffix.push_back(c);
                continue;
            }
            seenDigit = true;
            n.hasDigits = true;
            if (inDecimals) {
                ++n.maxDecimals;
                if (c == '0') n.minDecimals = n.maxDecimals;
            }
        } else if (c == ',' && seenDigit && !inDecimals && n.suffix.empty()) {
            n.thousands = true;
        } else if (c == '.' && n.suffix.empty() && !inDecimals) {
            inDecimals = true;
            seenDigit = true;
            n.hasDigits = true;
        } else {
            lit.push_back(c);
        }
    }
    return n;
}

std::string formatSection(const NumSection& s, double v) {
    if (!s.hasDigits) return s.prefix;
    std::string digits = de::formatFixed(v, s.maxDecimals, s.thousands);
    if (s.maxDecimals > s.minDecimals) {
        size_t comma = digits.find(',');
        if (comma != std::string::npos) {
            size_t keep = comma + 1 + s.minDecimals;
            while (digits.size() > keep && digits.back() == '0') digits.pop_back();
            if (digits.back() == ',') digits.pop_back();
        }
    }
    return s.prefix + digits + s.suffix;
}

std::string formatNumber(const std::string& format, double v) {
    const auto sections = splitSections(format);
    const NumSection pos = parseSection(sections[0]);
    const double scale = std::pow(10.0, pos.maxDecimals);
    const bool roundsToZero = std::fabs(std::round(std::fabs(v) * scale)) == 0;
    if (roundsToZero && sections.size() > 2) return formatSection(parseSection(sections[2]), 0);
    if (v < 0 && !roundsToZero) {
        if (sections.size() > 1 && !sections[1].empty()) return formatSection(parseSection(sections[1]), -v);
        std::string out = formatSection(pos, -v);
        out.insert(out.begin(), '-');
        return out;
    }
    return formatSection(pos, std::fabs(v));
}

// A single-line field shows its text on one line.
std::string oneLine(std::string s) {
    for (char& c : s)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    return s;
}

struct Placed {
    std::vector<Item> items; // x from the left margin, y from the band's top
    double height = 0;
};

// "{N}", "{M}" and "{Titel}" of a page label's pattern replaced.
std::string pageText(const std::string& pattern, int page, int pages, const std::string& title) {
    std::string out;
    for (size_t i = 0; i < pattern.size();) {
        if (pattern.compare(i, 3, "{N}") == 0) {
            out += std::to_string(page);
            i += 3;
        } else if (pattern.compare(i, 3, "{M}") == 0) {
            out += std::to_string(pages);
            i += 3;
        } else if (pattern.compare(i, 7, "{Titel}") == 0) {
            out += title;
            i += 7;
        } else {
            out += pattern[i++];
        }
    }
    return out;
}

bool needsPageCount(const std::vector<Component>& cs) {
    for (const auto& c : cs) {
        if (c.kind == Component::Kind::PageLabel && c.text.find("{M}") != std::string::npos) return true;
        if (needsPageCount(c.children)) return true;
        for (const auto& b : c.bands)
            if (needsPageCount(b.components)) return true;
    }
    return false;
}

class Engine {
  public:
    // pages: the number of pages of the whole report, for "{M}"; sink null:
    // only the pages are counted.
    Engine(const Layout& l, const TextMeasurer& m, const PageSink* sink, int pages)
        : layout_(l), m_(m), sink_(sink), pages_(pages) {
        const auto& s = l.settings;
        paperW_ = mm(s.paperWidth);
        paperH_ = mm(s.paperHeight);
        left_ = mm(s.marginLeft);
        top_ = mm(s.marginTop);
        bottom_ = paperH_ - mm(s.marginBottom);
        printW_ = paperW_ - left_ - mm(s.marginRight);
        footer_ = find(l.bands, Band::Kind::Footer);
        // The footer takes the bottom of every page; bands end above it.
        if (footer_) bottom_ = std::max(top_ + 1, bottom_ - mm(footer_->height));
    }

    int pages() const { return count_; }

    void run(const DataSource& kopf, const DataSource& pos) {
        const Band* title = find(layout_.bands, Band::Kind::Title);
        const Band* detail = find(layout_.bands, Band::Kind::Detail);
        const Band* summary = find(layout_.bands, Band::Kind::Summary);
        header_ = find(layout_.bands, Band::Kind::Header);
        newPage();
        if (title) place(layoutBand(*title, nullptr, 0, 0));
        if (detail) placeDetails(*detail, kopf);
        if (summary) {
            Placed own = layoutBand(*summary, nullptr, 0, 0);
            if (!own.items.empty()) {
                if (summary->newPage) newPage();
                place(std::move(own));
            }
            for (const auto& c : summary->components)
                if (c.kind == Component::Kind::SubReport) runSection(c, pos);
        }
        finishPage();
    }

  private:
    static const Band* find(const std::vector<Band>& bands, Band::Kind k) {
        for (const auto& b : bands)
            if (b.kind == k) return &b;
        return nullptr;
    }

    // One detail band per record. With keepGroupTogether, the bands of a
    // group wait until the group is complete and go to the next page whole
    // when they do not fit. Records before the first group, and a group
    // taller than a page, are placed as they come.
    void placeDetails(const Band& detail, const DataSource& src) {
        if (!detail.keepGroupTogether) {
            for (int r = 0; r < src.count(); ++r) place(layoutBand(detail, &src, r, r));
            return;
        }
        std::vector<Placed> group;
        double height = 0;
        bool asTheyCome = true; // no group kept together now
        auto flush = [&] {
            if (!asTheyCome && y_ + height > bottom_ + kEps && y_ > bodyStart_ + kEps) newPage();
            for (Placed& p : group) place(std::move(p));
            group.clear();
            height = 0;
        };
        for (int r = 0; r < src.count(); ++r) {
            const Value v = src.value(r, detail.groupField);
            if (!v.blank && (v.numeric || !v.text.empty())) {
                flush();
                asTheyCome = false;
            }
            Placed p = layoutBand(detail, &src, r, r);
            if (asTheyCome) {
                place(std::move(p));
                continue;
            }
            height += p.height;
            group.push_back(std::move(p));
            if (height > bottom_ - bodyStart_ + kEps) {
                asTheyCome = true; // divided anyway
                flush();
            }
        }
        flush();
    }

    void runSection(const Component& sub, const DataSource& src) {
        const Band* detail = find(sub.bands, Band::Kind::Detail);
        header_ = find(sub.bands, Band::Kind::Header);
        if (sub.behavior == "inline") {
            // Goes on below what is there; its header band heads it here
            // (with room for a first line below) and every later page.
            if (header_) {
                Placed h = layoutBand(*header_, nullptr, 0, 0);
                const double first = detail ? mm(detail->height) : 0;
                if (y_ + h.height + first > bottom_ + kEps && y_ > bodyStart_ + kEps) {
                    newPage();
                } else {
                    emit(h, y_);
                    y_ += h.height;
                }
            }
        } else {
            section_ = sub.text;
            newPage();
        }
        if (detail)
            for (int r = 0; r < src.count(); ++r) place(layoutBand(*detail, &src, r, r));
    }

    // A page is handed on once the next one begins: only one is ever held.
    void finishPage() {
        if (count_ > 0 && sink_) {
            if (footer_) emit(layoutBand(*footer_, nullptr, 0, 0), bottom_);
            (*sink_)(std::move(page_));
        }
        page_ = Page();
    }

    void newPage() {
        finishPage();
        page_.number = ++count_;
        page_.section = section_;
        page_.width = paperW_;
        page_.height = paperH_;
        y_ = top_;
        if (header_) {
            Placed h = layoutBand(*header_, nullptr, 0, 0);
            double hy = header_->printPosition >= 0 ? mm(header_->printPosition) : y_;
            emit(h, hy);
            y_ = hy + h.height;
        }
        bodyStart_ = y_;
    }

    void emit(const Placed& p, double y) {
        if (!sink_) return; // counting pages only
        auto& items = page_.items;
        for (Item it : p.items) {
            it.x += left_;
            it.y += y;
            items.push_back(std::move(it));
        }
    }

    // Places a band below the previous one. A band that does not fit goes to
    // the next page whole; only a band taller than a whole page is divided,
    // between its lines, from where it starts, so that no text is lost.
    void place(Placed p) {
        const bool fitsOnAPage = p.height <= bottom_ - bodyStart_ + kEps;
        if (y_ + p.height > bottom_ + kEps && y_ > bodyStart_ + kEps && fitsOnAPage) newPage();
        if (y_ + p.height > bottom_ + kEps) return divide(std::move(p));
        emit(p, y_);
        y_ += p.height;
    }

    // A band taller than the room left: each page takes the band's lines up
    // to the first text that does not end on it. The texts are visited in
    // the order of their tops, each about once, so that a band of many lines
    // costs time in proportion to them; rectangles reaching over a cut are
    // divided.
    void divide(Placed p) {
        std::vector<Item>& items = p.items;
        std::vector<size_t> texts, rects; // text items by their tops; rectangles (a few) in order
        for (size_t i = 0; i < items.size(); ++i)
            (items[i].kind == Item::Kind::Text ? texts : rects).push_back(i);
        std::stable_sort(texts.begin(), texts.end(),
                         [&](size_t a, size_t b) { return items[a].y < items[b].y; });
        std::vector<char> placed(items.size(), 0);
        size_t next = 0;  // first text in `texts` not yet placed
        double shift = 0; // what earlier pages took from the band's top (texts' y is kept as laid out)
        double height = p.height;
        while (y_ + height > bottom_ + kEps) {
            const double avail = bottom_ - y_;
            double cut = height;
            for (size_t k = next; k < texts.size(); ++k) {
                const Item& it = items[texts[k]];
                const double y = it.y - shift;
                if (y + it.h > avail + kEps) cut = std::min(cut, y);
                if (y > avail + kEps) break; // every later text starts lower
            }
            if (cut <= kEps || cut >= height) break; // nothing to divide: let it run over the edge
            Placed page;
            std::vector<size_t> now; // items on this page, in the band's order
            for (; next < texts.size() && items[texts[next]].y - shift < cut - kEps; ++next)
                now.push_back(texts[next]);
            std::vector<std::pair<size_t, Item>> heads; // upper parts of divided rectangles
            for (size_t i : rects) {
                Item& it = items[i];
                if (placed[i]) continue;
                if (it.y < cut && it.y + it.h > cut) {
                    Item head = it;
                    head.h = cut - it.y;
                    heads.emplace_back(i, std::move(head));
                    it.h = it.y + it.h - cut;
                    it.y = 0;
                } else if (it.y < cut - kEps || it.y + it.h <= cut) {
                    now.push_back(i);
                } else {
                    it.y -= cut;
                }
            }
            std::sort(now.begin(), now.end());
            size_t h = 0;
            for (size_t i : now) {
                for (; h < heads.size() && heads[h].first < i; ++h)
                    page.items.push_back(std::move(heads[h].second));
                Item it = std::move(items[i]);
                if (it.kind == Item::Kind::Text) it.y -= shift;
                page.items.push_back(std::move(it));
                placed[i] = 1;
            }
            for (; h < heads.size(); ++h) page.items.push_back(std::move(heads[h].second));
            page.height = cut;
            emit(page, y_);
            newPage();
            shift += cut;
            height -= cut;
        }
        Placed rest;
        rest.height = height;
        for (size_t i = 0; i < items.size(); ++i) {
            if (placed[i]) continue;
            Item it = std::move(items[i]);
            if (it.kind == Item::Kind::Text) it.y -= shift;
            rest.items.push_back(std::move(it));
        }
        emit(rest, y_);
        y_ += rest.height;
    }

    Placed layoutBand(const Band& b, const DataSource* src, int rec, int index) {
        Placed out;
        double bottom = mm(b.height);
        for (const auto& c : b.components) bottom = std::max(bottom, layoutComponent(c, src, rec, out.items));
        out.height = b.stretch ? bottom : mm(b.height);
        if (b.shadeEvery > 0 && (index + 1) % b.shadeEvery == 0) {
            Item r;
            r.kind = Item::Kind::Rect;
            r.name = "shade";
            r.w = printW_;
            r.h = out.height;
            r.color = b.shade;
            out.items.insert(out.items.begin(), std::move(r));
        }
        return out;
    }

    Item textItem(const Component& c, std::string text, double y, double h) {
        Item it;
        it.kind = Item::Kind::Text;
        it.name = c.name;
        it.x = mm(c.left);
        it.y = y;
        it.w = mm(c.width);
        it.h = h;
        it.text = std::move(text);
        it.font = c.font;
        it.align = c.align;
        it.color = c.color;
        return it;
    }

    // A value wider than its box (a 13-digit article number, a large amount)
    // is printed a little smaller rather than cut, down to 70 % of its size.
    void shrinkToFit(Item& it) const {
        const double minSize = it.font.size * 0.7;
        while (m_.width(it.text, it.font) > it.w + kEps && it.font.size - 0.5 >= minSize - kEps)
            it.font.size -= 0.5;
    }

    // Adds the component's items; returns its bottom edge in the band.
    double layoutComponent(const Component& c, const DataSource* src, int rec, std::vector<Item>& items) {
        const double top = mm(c.top);
        double h = mm(c.height);
        switch (c.kind) {
        case Component::Kind::Label:
            if (!c.text.empty()) {
                items.push_back(textItem(c, c.text, top, h));
                items.back().clip = false;
            }
            break;
        case Component::Kind::DBText: {
            if (!src) break;
            std::string s =
                oneLine(formatValue(src->value(rec, c.field), c.format, c.blankZero, src->currency()));
            if (s.empty()) break;
            items.push_back(textItem(c, std::move(s), top, h));
            shrinkToFit(items.back());
            break;
        }
        case Component::Kind::DBMemo: {
            if (!src) break;
            Value v = src->value(rec, c.field);
            std::string s = v.numeric ? formatValue(v, c.format, c.blankZero, src->currency()) : v.text;
            const double lh = m_.lineHeight(c.font);
            auto lines = breakLines(s, mm(c.width), c.font, c.wordBreak, m_);
            const double textH = lh * double(lines.size());
            // A stretching memo is as high as its text: its designed height
            // makes no band taller than the band itself is designed.
            if (c.stretch) h = textH;
            for (size_t i = 0; i < lines.size(); ++i) {
                const double ly = top + lh * double(i);
                if (!c.stretch && ly + lh > top + h + kEps) break;
                if (!lines[i].empty()) items.push_back(textItem(c, std::move(lines[i]), ly, lh));
            }
            break;
        }
        case Component::Kind::Region: {
            std::vector<Item> inner;
            double bottom = top + h;
            for (const auto& child : c.children)
                bottom = std::max(bottom, layoutComponent(child, src, rec, inner));
            if (c.stretch) h = bottom - top;
            if (c.fill >= 0 || c.border) {
                Item r;
                r.kind = Item::Kind::Rect;
                r.name = c.name;
                r.x = mm(c.left);
                r.y = top;
                r.w = mm(c.width);
                r.h = h;
                r.color = c.fill >= 0 ? uint32_t(c.fill) : 0xFFFFFF;
                r.border = c.border;
                items.push_back(std::move(r));
            }
            for (auto& it : inner) items.push_back(std::move(it));
            break;
        }
        case Component::Kind::PageLabel:
            if (c.onFirstPage || page_.number > 1)
                items.push_back(textItem(
                    c, pageText(c.text, page_.number, pages_, layout_.settings.printJobName), top, h));
            break;
        case Component::Kind::SubReport:
            break; // printed as a section of its own
        }
        return top + h;
    }

    const Layout& layout_;
    const TextMeasurer& m_;
    const PageSink* sink_;
    const int pages_;
    const Band* footer_ = nullptr;
    Page page_;
    int count_ = 0;
    std::string section_;
    const Band* header_ = nullptr;
    double paperW_ = 0, paperH_ = 0, left_ = 0, top_ = 0, bottom_ = 0, printW_ = 0;
    double y_ = 0, bodyStart_ = 0;
};

} // namespace

double FixedWidthMeasurer::width(std::string_view text, const FontSpec& font) const {
    size_t n = 0;
    for (char c : text)
        if (!isContinuation(static_cast<unsigned char>(c))) ++n;
    return double(n) * charWidth_ * font.size;
}

std::string formatValue(const Value& v, const std::string& format, bool blankZero,
                        std::string_view currency) {
    if (v.blank) return {};
    if (!v.numeric) return v.text;
    if (blankZero && v.number == 0) return {};
    if (format.empty()) return de::formatGeneral(v.number);
    std::string out = formatNumber(format, v.number);
    // The digits hold no "€": every one comes from the format's literal text.
    static constexpr std::string_view euro = "€";
    const std::string sign = de::currencySuffix(currency).substr(1);
    if (sign != euro)
        for (size_t p = out.find(euro); p != std::string::npos; p = out.find(euro, p + sign.size()))
            out.replace(p, euro.size(), sign);
    return out;
}

std::vector<std::string> breakLines(std::string_view text, double width, const FontSpec& font, WordBreak mode,
                                    const TextMeasurer& m) {
    std::vector<std::string> lines;
    auto fits = [&](std::string_view s) { return m.width(s, font) <= width + kEps; };

    // Splits an over-wide word: the longest prefix that fits, at least one
    // character. Each line is searched from where the last one ended and only
    // as far as it can reach (doubling, then halving), so that a very long
    // word costs time in proportion to its length.
    auto splitWord = [&](std::string& cur) {
        std::string_view rest(cur);
        std::vector<size_t> ends; // ends[k]: bytes of the first k code points of rest
        // Fills ends up to k code points; false when rest has fewer.
        auto reach = [&](size_t k) {
            while (ends.size() <= k) {
                size_t i = ends.back();
                if (i >= rest.size()) return false;
                ++i;
                while (i < rest.size() && isContinuation(static_cast<unsigned char>(rest[i]))) ++i;
                ends.push_back(i);
            }
            return true;
        };
        for (;;) {
            ends.assign(1, 0);
            size_t good = 0, bad = 0; // code point counts known to fit, known not to
            for (size_t k = 1;; k *= 2) {
                if (!reach(k)) k = ends.size() - 1; // all of rest
                if (!fits(rest.substr(0, ends[k]))) {
                    bad = k;
                    break;
                }
                good = k;
                if (ends[k] == rest.size()) break;
            }
            // the rest fits, or is a single character wider than the line
            if (bad == 0 || (bad == 1 && ends[1] == rest.size())) break;
            size_t lo = std::max<size_t>(good, 1), hi = bad - 1;
            while (lo < hi) {
                const size_t mid = (lo + hi + 1) / 2;
                if (fits(rest.substr(0, ends[mid])))
                    lo = mid;
                else
                    hi = mid - 1;
            }
            lines.emplace_back(rest.substr(0, ends[lo]));
            rest.remove_prefix(ends[lo]);
        }
        cur = std::string(rest);
    };

    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        std::string_view para =
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        if (end == std::string_view::npos) {
            pos = text.size();
        } else {
            pos = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
        }

        if (para.empty()) {
            lines.emplace_back();
            continue;
        }
        std::string cur;
        bool lineStarted = false;
        size_t wpos = 0;
        while (wpos <= para.size()) {
            size_t wend = para.find(' ', wpos);
            if (wend == std::string_view::npos) wend = para.size();
            std::string_view word = para.substr(wpos, wend - wpos);
            wpos = wend + 1;
            if (!lineStarted) {
                cur.assign(word);
                lineStarted = true;
            } else {
                std::string cand = cur + ' ';
                cand.append(word);
                if (fits(cand)) {
                    cur = std::move(cand);
                    continue;
                }
                lines.push_back(cur);
                cur.assign(word);
            }
            if (mode == WordBreak::Chars && !cur.empty()) splitWord(cur);
        }
        lines.push_back(cur);
    }
    return lines;
}

void layoutReport(const Layout& layout, const DataSource& kopf, const DataSource& pos,
                  const TextMeasurer& measurer, const PageSink& sink) {
    // "Seite N von M" needs the number of pages before the first is handed
    // on: a first run counts them.
    int pages = 0;
    bool countPages = false;
    for (const Band& b : layout.bands) countPages = countPages || needsPageCount(b.components);
    if (countPages) {
        Engine counter(layout, measurer, nullptr, 0);
        counter.run(kopf, pos);
        pages = counter.pages();
    }
    Engine(layout, measurer, &sink, pages).run(kopf, pos);
}

std::vector<Page> layoutReport(const Layout& layout, const DataSource& kopf, const DataSource& pos,
                               const TextMeasurer& measurer) {
    std::vector<Page> pages;
    layoutReport(layout, kopf, pos, measurer, [&](Page&& p) { pages.push_back(std::move(p)); });
    return pages;
}

} // namespace report
