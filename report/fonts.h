// The report's fonts as Qt loads them, for measuring and drawing one-line
// texts. Texts in simple scripts are measured and drawn glyph by glyph from
// the font's own tables, without Qt's text layout (which shapes every text
// anew and is the bulk of printing time); any other text goes through Qt's
// layout. Kerning is off on both ways, so they give the same widths.
#pragma once

#include "layout.h"

#include <QColor>
#include <QFont>

#include <map>
#include <memory>
#include <string_view>
#include <tuple>

class QPainter;
class QRectF;

namespace report {

// Painter coordinates are hundredths of a millimetre; fonts get their pixel
// size in that unit, so measuring and painting use the same glyph metrics
// whatever the device.
inline constexpr double kUnitsPerMm = 100.0;

QFont qtFont(const FontSpec& fs);

// One cache per thread: Qt's font objects are not shared between threads.
class Fonts {
  public:
    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // In painter units.
    double width(std::string_view text, const FontSpec& fs);
    double lineSpacing(const FontSpec& fs);

    // Draws one line of text from the top of `box` in `color`, aligned in the
    // box; `clip` cuts it at the box's sides. The box is at least one line
    // high. Texts drawn glyph by glyph are gathered into one run per font and
    // colour (far less work for a PDF); they reach the painter at the next
    // draw in another font or colour, or at flush().
    void draw(QPainter& painter, QRectF box, std::string_view text, const FontSpec& fs, Align align,
              bool clip, const QColor& color);
    void flush(QPainter& painter);

  private:
    struct Font;
    struct Run;
    Font& font(const FontSpec& fs);
    std::map<std::tuple<std::string, double, bool, bool>, std::unique_ptr<Font>> fonts_;
    std::unique_ptr<Run> run_;
};

} // namespace report
