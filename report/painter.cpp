#include "painter.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <malloc.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace report {

namespace {

QColor rgb(uint32_t c) {
    return QColor(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF));
}

QRectF box(const Item& it) {
    return QRectF(it.x * kUnitsPerMm, it.y * kUnitsPerMm, it.w * kUnitsPerMm, it.h * kUnitsPerMm);
}

// The PDF engine takes and frees buffers of several megabytes for every page
// (the page's content, the compressor's state). While pages are written these
// stay on the heap instead of being mapped, unmapped and zeroed by the system
// page after page (that took as long as the drawing); afterwards the usual
// limits return and the heap is given back.
class PageBuffersOnHeap {
  public:
    PageBuffersOnHeap() {
        if (depth_++ > 0) return;
        mallopt(M_MMAP_THRESHOLD, 64 << 20);
        mallopt(M_TRIM_THRESHOLD, 128 << 20);
    }
    ~PageBuffersOnHeap() {
        if (--depth_ > 0) return;
        mallopt(M_MMAP_THRESHOLD, 128 << 10);
        mallopt(M_TRIM_THRESHOLD, 128 << 10);
        malloc_trim(0);
    }
    PageBuffersOnHeap(const PageBuffersOnHeap&) = delete;
    PageBuffersOnHeap& operator=(const PageBuffersOnHeap&) = delete;

  private:
    static inline std::atomic<int> depth_{0};
};

QPageSize pageSize(const Page& p) {
    QPageSize a4(QPageSize::A4);
    QSizeF mmSize(p.width, p.height);
    if (a4.size(QPageSize::Millimeter) == mmSize) return a4;
    return QPageSize(mmSize, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

} // namespace

void paintPage(QPainter& painter, const Page& page, double scale, Fonts& fonts) {
    painter.save();
    painter.scale(scale / kUnitsPerMm, scale / kUnitsPerMm);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const Item& it : page.items) {
        if (it.kind == Item::Kind::Rect) {
            fonts.flush(painter);
            painter.fillRect(box(it), rgb(it.color));
            if (it.border) {
                painter.setPen(QPen(Qt::black, 0));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(box(it));
            }
            continue;
        }
        // A field's text is cut at the sides of its box, never at the bottom.
        fonts.draw(painter, box(it), it.text, it.font, it.align, it.clip, rgb(it.color));
    }
    fonts.flush(painter);
    painter.restore();
}

struct PdfStream::Impl {
    PageBuffersOnHeap heap;
    std::string path;
    QSaveFile file;
    std::unique_ptr<QPdfWriter> writer;
    QPainter painter;
    Fonts fonts;
    bool begun = false;
    int pages = 0;
    std::string error;

    Impl(const std::string& p, const std::string& title) : path(p), file(QString::fromStdString(p)) {
        if (!file.open(QIODevice::WriteOnly)) {
            error = "Die PDF-Datei \"" + path +
                    "\" kann nicht geschrieben werden: " + file.errorString().toStdString();
            return;
        }
        writer = std::make_unique<QPdfWriter>(&file);
        writer->setResolution(1200);
        writer->setTitle(QString::fromStdString(title));
        writer->setCreator(QStringLiteral("Tarvolinmesko"));
        writer->setPageMargins(QMarginsF(0, 0, 0, 0));
    }

    bool begin() {
        if (begun) return true;
        begun = true;
        if (!painter.begin(writer.get())) {
            error = "Die PDF-Datei \"" + path + "\" kann nicht geschrieben werden.";
            return false;
        }
        return true;
    }
};

PdfStream::PdfStream(const std::string& path, const std::string& title)
    : d_(std::make_unique<Impl>(path, title)) {}

PdfStream::~PdfStream() {
    if (d_->painter.isActive()) d_->painter.end();
    d_->writer.reset();
    d_->file.cancelWriting();
}

void PdfStream::addPage(const Page& page) {
    if (!d_->error.empty()) return;
    if (d_->pages == 0) {
        d_->writer->setPageSize(pageSize(page));
        if (!d_->begin()) return;
    } else {
        d_->writer->setPageSize(pageSize(page));
        d_->writer->newPage();
    }
    ++d_->pages;
    paintPage(d_->painter, page, d_->writer->resolution() / 25.4, d_->fonts);
}

bool PdfStream::failed() const {
    return !d_->error.empty();
}

bool PdfStream::finish(std::string& error) {
    if (d_->error.empty()) d_->begin();
    if (d_->painter.isActive()) d_->painter.end();
    d_->writer.reset();
    if (!d_->error.empty()) {
        d_->file.cancelWriting();
        error = d_->error;
        return false;
    }
    if (!d_->file.commit()) {
        error = "Die PDF-Datei \"" + d_->path +
                "\" kann nicht geschrieben werden: " + d_->file.errorString().toStdString();
        return false;
    }
    return true;
}

bool writePdf(const std::vector<Page>& pages, const std::string& path, std::string& error,
              const std::string& title) {
    PdfStream pdf(path, title);
    for (const Page& p : pages) pdf.addPage(p);
    return pdf.finish(error);
}

namespace {

// Pages handed from the layout thread to the drawing one. The layout waits
// while the queue is full; once the drawing side has stopped, it is told so.
class PageQueue {
  public:
    explicit PageQueue(size_t capacity) : capacity_(capacity) {}

    // False when no more pages are wanted.
    bool push(Page&& page) {
        std::unique_lock lock(mutex_);
        notFull_.wait(lock, [&] { return pages_.size() < capacity_ || stopped_; });
        if (stopped_) return false;
        pages_.push_back(std::move(page));
        notEmpty_.notify_one();
        return true;
    }
    // Nothing when the layout has ended and every page is taken.
    std::optional<Page> pop() {
        std::unique_lock lock(mutex_);
        notEmpty_.wait(lock, [&] { return !pages_.empty() || closed_; });
        if (pages_.empty()) return std::nullopt;
        Page page = std::move(pages_.front());
        pages_.pop_front();
        notFull_.notify_one();
        return page;
    }
    void close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
        notEmpty_.notify_all();
    }
    void stop() {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        pages_.clear();
        notFull_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable notFull_, notEmpty_;
    std::deque<Page> pages_;
    size_t capacity_;
    bool closed_ = false, stopped_ = false;
};

struct LayoutStopped {};

} // namespace

void layoutIntoPdf(const Layout& layout, const DataSource& kopf, const DataSource& pos, PdfStream& pdf) {
    PageQueue queue(16);
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            const QtTextMeasurer measurer;
            layoutReport(layout, kopf, pos, measurer, [&](Page&& page) {
                if (!queue.push(std::move(page))) throw LayoutStopped{};
            });
        } catch (const LayoutStopped&) {
        } catch (...) {
            failure = std::current_exception();
        }
        queue.close();
    });
    try {
        while (std::optional<Page> page = queue.pop()) {
            pdf.addPage(*page);
            if (pdf.failed()) queue.stop();
        }
    } catch (...) {
        queue.stop();
        worker.join();
        throw;
    }
    worker.join();
    if (failure) std::rethrow_exception(failure);
}

bool printPages(QPrinter& printer, const std::vector<Page>& pages, int from, int to, std::string& error) {
    from = std::max(from, 1);
    to = std::min(to, int(pages.size()));
    printer.setFullPage(true);
    if (!pages.empty()) printer.setPageSize(pageSize(pages.front()));
    QPainter painter;
    if (!painter.begin(&printer)) {
        error = "Der Drucker ist nicht verfügbar.";
        return false;
    }
    const double scale = printer.resolution() / 25.4;
    const PageBuffersOnHeap heap;
    Fonts fonts;
    for (int i = from; i <= to; ++i) {
        if (i > from) printer.newPage();
        paintPage(painter, pages[size_t(i - 1)], scale, fonts);
    }
    painter.end();
    return true;
}

} // namespace report
