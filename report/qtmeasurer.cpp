#include "painter.h"

#include <QFontMetricsF>
#include <QString>

namespace report {

QFont qtFont(const FontSpec& fs) {
    QFont f(QString::fromStdString(fs.family));
    // points to hundredths of a millimetre
    f.setPixelSize(int(fs.size * 25.4 / 72.0 * kUnitsPerMm + 0.5));
    f.setBold(fs.bold);
    f.setItalic(fs.italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

QtTextMeasurer::QtTextMeasurer() = default;
QtTextMeasurer::~QtTextMeasurer() = default;

const QFontMetricsF& QtTextMeasurer::metrics(const FontSpec& font) const {
    auto key = std::make_tuple(font.family, font.size, font.bold, font.italic);
    auto it = cache_.find(key);
    if (it == cache_.end()) it = cache_.emplace(key, std::make_unique<QFontMetricsF>(qtFont(font))).first;
    return *it->second;
}

double QtTextMeasurer::width(std::string_view text, const FontSpec& font) const {
    return metrics(font).horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size()))) /
           kUnitsPerMm;
}

double QtTextMeasurer::lineHeight(const FontSpec& font) const {
    return metrics(font).lineSpacing() / kUnitsPerMm;
}

} // namespace report
