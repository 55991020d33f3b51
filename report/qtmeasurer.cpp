#include "painter.h"

namespace report {

QtTextMeasurer::QtTextMeasurer() = default;
QtTextMeasurer::~QtTextMeasurer() = default;

double QtTextMeasurer::width(std::string_view text, const FontSpec& fontSpec) const {
    return fonts_.width(text, fontSpec) / kUnitsPerMm;
}

double QtTextMeasurer::lineHeight(const FontSpec& fontSpec) const {
    return fonts_.lineSpacing(fontSpec) / kUnitsPerMm;
}

} // namespace report
