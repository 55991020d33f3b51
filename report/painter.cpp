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

bool writePdf(const std::vector<Page>& pages, const std::string& path, std::string& error,
              const std::string& title) {
    const QString qpath = QString::fromStdString(path);
    QSaveFile file(qpath);
    if (!file.open(QIODevice::WriteOnly)) {
        error = "Die PDF-Datei \"" + path +
                "\" kann nicht geschrieben werden: " + file.errorString().toStdString();
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setResolution(1200);
        writer.setTitle(QString::fromStdString(title));
        writer.setCreator(QStringLiteral("Tarvolinmesko"));
        if (!pages.empty()) writer.setPageSize(pageSize(pages.front()));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer)) {
            error = "Die PDF-Datei \"" + path + "\" kann nicht geschrieben werden.";
            file.cancelWriting();
            return false;
        }
        const double scale = writer.resolution() / 25.4;
        for (size_t i = 0; i < pages.size(); ++i) {
            if (i > 0) {
                writer.setPageSize(pageSize(pages[i]));
                writer.newPage();
            }
            paintPage(painter, pages[i], scale);
        }
        painter.end();
    }
    if (!file.commit()) {
        error = "Die PDF-Datei \"" + path +
                "\" kann nicht geschrieben werden: " + file.errorString().toStdString();
        return false;
    }
    return true;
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
