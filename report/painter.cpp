#include "painter.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace report {

namespace {

QColor rgb(uint32_t c) {
    return QColor(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF));
}

QRectF box(const Item& it) {
    return QRectF(it.x * kUnitsPerMm, it.y * kUnitsPerMm, it.w * kUnitsPerMm, it.h * kUnitsPerMm);
}

QPageSize pageSize(const Page& p) {
    QPageSize a4(QPageSize::A4);
    QSizeF mmSize(p.width, p.height);
    if (a4.size(QPageSize::Millimeter) == mmSize) return a4;
    return QPageSize(mmSize, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

} // namespace

void paintPage(QPainter& painter, const Page& page, double scale) {
    painter.save();
    painter.scale(scale / kUnitsPerMm, scale / kUnitsPerMm);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const FontSpec* current = nullptr;
    for (const Item& it : page.items) {
        if (it.kind == Item::Kind::Rect) {
            painter.fillRect(box(it), rgb(it.color));
            if (it.border) {
                painter.setPen(QPen(Qt::black, 0));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(box(it));
            }
            continue;
        }
        if (!current || !(*current == it.font)) {
            painter.setFont(qtFont(it.font));
            current = &it.font;
        }
        painter.setPen(rgb(it.color));
        int flags = Qt::AlignTop | Qt::TextSingleLine | (it.clip ? 0 : Qt::TextDontClip);
        flags |= it.align == Align::Right    ? Qt::AlignRight
                 : it.align == Align::Center ? Qt::AlignHCenter
                                             : Qt::AlignLeft;
        // A field's text is cut at the sides of its box, never at the bottom.
        QRectF r = box(it);
        r.setHeight(std::max(r.height(), painter.fontMetrics().height() * 1.0));
        painter.drawText(r, flags, QString::fromStdString(it.text));
    }
    painter.restore();
}

struct PdfStream::Impl {
    std::string path;
    QSaveFile file;
    std::unique_ptr<QPdfWriter> writer;
    QPainter painter;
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
    paintPage(d_->painter, page, d_->writer->resolution() / 25.4);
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
    for (int i = from; i <= to; ++i) {
        if (i > from) printer.newPage();
        paintPage(painter, pages[size_t(i - 1)], scale);
    }
    painter.end();
    return true;
}

} // namespace report
