#include "painter.h"

#include <QFontMetricsF>
#include <QString>

#include <unordered_map>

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

// The metrics of one font and the widths of the texts measured in it: a text
// is shaped once per font, however often the layout asks. The widths are
// forgotten when there are very many, so memory stays bounded.
struct QtTextMeasurer::Font {
    explicit Font(const FontSpec& fontSpec) : metrics(qtFont(fontSpec)) {}
    QFontMetricsF metrics;
    std::unordered_map<std::string, double> widths;
};

namespace {
constexpr size_t kMaxWidths = 200000;
}

QtTextMeasurer::QtTextMeasurer() = default;
QtTextMeasurer::~QtTextMeasurer() = default;

QtTextMeasurer::Font& QtTextMeasurer::font(const FontSpec& fontSpec) const {
    auto key = std::make_tuple(fontSpec.family, fontSpec.size, fontSpec.bold, fontSpec.italic);
    auto it = cache_.find(key);
    if (it == cache_.end()) it = cache_.emplace(key, std::make_unique<Font>(fontSpec)).first;
    return *it->second;
}

double QtTextMeasurer::width(std::string_view text, const FontSpec& fontSpec) const {
    Font& f = font(fontSpec);
    auto it = f.widths.find(std::string(text));
    if (it != f.widths.end()) return it->second;
    if (f.widths.size() >= kMaxWidths) f.widths.clear();
    const double w =
        f.metrics.horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size()))) / kUnitsPerMm;
    f.widths.emplace(std::string(text), w);
    return w;
}

double QtTextMeasurer::lineHeight(const FontSpec& fontSpec) const {
    return font(fontSpec).metrics.lineSpacing() / kUnitsPerMm;
}

} // namespace report
