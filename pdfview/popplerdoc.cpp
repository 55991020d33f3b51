// The module the programs load to show a PDF or read its text: the pages
// through Poppler's Qt binding. Every call is bounded in time (Poppler's
// abort callbacks), the image in pixels and the text in words; calls to one
// document are taken one at a time, so that it may be used from any thread.
#include "pdfview/pdfdoc.h"

#include <poppler-qt6.h>

#include <QImage>
#include <QVariant>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <mutex>

namespace pdfview {

namespace {

using Clock = std::chrono::steady_clock;

// Until when one call may run; Poppler asks through the closure.
struct Deadline {
    Clock::time_point end;
    bool passed() const { return Clock::now() > end; }
};

bool abortWhenLate(const QVariant& closure) {
    return static_cast<const Deadline*>(closure.value<void*>())->passed();
}

// Poppler's complaints about a damaged file go nowhere: the caller says
// what matters in German.
void quiet(const QString&, const QVariant&) {}

constexpr int kQImageSide = 32767; // the largest side a QImage takes

class PopplerDocument : public Document {
  public:
    PopplerDocument(std::unique_ptr<Poppler::Document> doc, const Limits& limits)
        : doc_(std::move(doc)), limits_(limits) {
        doc_->setRenderHint(Poppler::Document::Antialiasing);
        doc_->setRenderHint(Poppler::Document::TextAntialiasing);
    }

    int pageCount() const override {
        std::lock_guard<std::mutex> lock(m_);
        return doc_->numPages();
    }

    Rect pageSize(int page) const override {
        std::lock_guard<std::mutex> lock(m_);
        const std::unique_ptr<Poppler::Page> p = pageAt(page);
        if (!p) return {};
        const QSizeF s = p->pageSizeF();
        return {0, 0, s.width(), s.height()};
    }

    bool render(int page, double scale, Image& out, std::string& why) const override {
        std::lock_guard<std::mutex> lock(m_);
        out = {};
        const std::unique_ptr<Poppler::Page> p = pageAt(page);
        if (!p) {
            why = "Die Seite gibt es nicht.";
            return false;
        }
        const QSizeF size = p->pageSizeF();
        if (!(size.width() > 0 && size.height() > 0)) {
            why = "Die Seite hat keine Größe.";
            return false;
        }
        // smaller when the image would exceed the pixel bound or a side QImage takes
        const double area = size.width() * size.height() * scale * scale;
        if (area > limits_.maxPixels) scale *= std::sqrt(limits_.maxPixels / area);
        scale = std::min({scale, (kQImageSide - 1) / size.width(), (kQImageSide - 1) / size.height()});
        const Deadline d{Clock::now() + std::chrono::milliseconds(limits_.pageMillis)};
        const QImage img = p->renderToImage(
            72.0 * scale, 72.0 * scale, -1, -1, -1, -1, Poppler::Page::Rotate0, nullptr, nullptr,
            abortWhenLate, QVariant::fromValue(static_cast<void*>(const_cast<Deadline*>(&d))));
        if (d.passed()) {
            why = "Die Seite braucht zu lange zum Zeichnen.";
            return false;
        }
        if (img.isNull()) {
            why = "Die Seite kann nicht gezeichnet werden.";
            return false;
        }
        const QImage argb = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        out.width = argb.width();
        out.height = argb.height();
        out.pixels.resize(size_t(out.width) * size_t(out.height));
        for (int y = 0; y < out.height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(argb.constScanLine(y));
            std::copy(row, row + out.width, out.pixels.begin() + ptrdiff_t(y) * out.width);
        }
        return true;
    }

    PageText text(int page) const override {
        std::lock_guard<std::mutex> lock(m_);
        PageText t;
        const std::unique_ptr<Poppler::Page> p = pageAt(page);
        if (!p) return t;
        const Deadline d{Clock::now() + std::chrono::milliseconds(limits_.pageMillis)};
        const std::vector<std::unique_ptr<Poppler::TextBox>> boxes =
            p->textList(Poppler::Page::Rotate0, abortWhenLate,
                        QVariant::fromValue(static_cast<void*>(const_cast<Deadline*>(&d))));
        t.cut = d.passed() || boxes.size() > limits_.maxWords;
        const size_t n = std::min(boxes.size(), limits_.maxWords);
        t.words.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            const Poppler::TextBox& b = *boxes[i];
            Word w;
            const QRectF r = b.boundingBox();
            w.box = {r.x(), r.y(), r.width(), r.height()};
            w.begin = t.text.size();
            t.text += b.text().toStdString();
            w.end = t.text.size();
            t.words.push_back(w);
            // a blank between the words of a line, a line break after it
            t.text += b.nextWord() ? (b.hasSpaceAfter() ? " " : "") : "\n";
        }
        return t;
    }

  private:
    std::unique_ptr<Poppler::Page> pageAt(int page) const {
        if (page < 0 || page >= doc_->numPages()) return nullptr;
        return doc_->page(page);
    }

    // One for all documents: Poppler's drawing shares state between them (its
    // colour profiles, made on first use) without a lock of its own, and two
    // invoices checked at once crashed in it.
    static inline std::mutex m_;
    std::unique_ptr<Poppler::Document> doc_;
    Limits limits_;
};

} // namespace

} // namespace pdfview

extern "C" __attribute__((visibility("default"))) pdfview::Document*
tarvo_pdfview_open(const std::string& path, const pdfview::Limits& limits, pdfview::Outcome& outcome,
                   std::string& reason) {
    using pdfview::Outcome;
    static std::once_flag silenced;
    std::call_once(silenced, [] { Poppler::setDebugErrorFunction(pdfview::quiet, QVariant()); });
    try {
        std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(QString::fromStdString(path));
        if (!doc) {
            outcome = Outcome::Damaged;
            reason = "Poppler kann die Datei nicht lesen.";
            return nullptr;
        }
        if (doc->isLocked()) {
            outcome = Outcome::Encrypted;
            return nullptr;
        }
        outcome = Outcome::Ok;
        return new pdfview::PopplerDocument(std::move(doc), limits);
    } catch (const std::exception& e) {
        outcome = Outcome::Damaged;
        reason = e.what();
    }
    return nullptr;
}
