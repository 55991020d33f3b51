// The layout engine: turns a report layout and its two data sources into
// pages of placed items (text lines and rectangles, in millimetres on the
// paper). It knows no GUI classes; text widths come from a TextMeasurer.
#pragma once

#include "layout.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace report {

// One field value of one record.
struct Value {
    bool numeric = false;
    double number = 0;
    bool blank = false; // no value at all (an empty field)
    std::string text;   // UTF-8, for text fields
};

// Records of one table, read by field name (names as the layout writes them).
class DataSource {
  public:
    virtual ~DataSource() = default;
    virtual int count() const = 0;
    virtual Value value(int rec, std::string_view field) const = 0;
    // Code of the currency the amounts are in ("HUF"); empty or "EUR" for the
    // euro.
    virtual std::string currency() const { return {}; }
};

// Text metrics in millimetres.
class TextMeasurer {
  public:
    virtual ~TextMeasurer() = default;
    virtual double width(std::string_view text, const FontSpec& font) const = 0;
    virtual double lineHeight(const FontSpec& font) const = 0;
};

// Every character the same width: charWidth × size in points, line height
// lineFactor × size. For layouts where exact font metrics do not matter.
class FixedWidthMeasurer : public TextMeasurer {
  public:
    explicit FixedWidthMeasurer(double charWidth = 0.2, double lineFactor = 0.4)
        : charWidth_(charWidth), lineFactor_(lineFactor) {}
    double width(std::string_view text, const FontSpec& font) const override;
    double lineHeight(const FontSpec& font) const override { return lineFactor_ * font.size; }

  private:
    double charWidth_, lineFactor_;
};

struct Item {
    enum class Kind { Text, Rect };
    Kind kind = Kind::Text;
    std::string name;                  // the component, or "shade" for a band's background
    double x = 0, y = 0, w = 0, h = 0; // mm from the paper's top left corner
    std::string text;                  // one line, drawn from the box's top
    bool clip = true;                  // cut at the box's sides; captions (labels) never are
    FontSpec font;
    Align align = Align::Left;
    uint32_t color = 0; // text colour or fill colour, 0xRRGGBB
    bool border = false;
};

struct Page {
    int number = 0;      // from 1
    std::string section; // "" for the main report, else the sub-report's caption
    double width = 210, height = 297;
    std::vector<Item> items;
};

// Lays out the whole report. `kopf` feeds the main report's detail band, `pos`
// the sub-report; both are read from the first record to the last.
std::vector<Page> layoutReport(const Layout& layout, const DataSource& kopf, const DataSource& pos,
                               const TextMeasurer& measurer);
// The same, handing each page to `sink` as soon as it is complete, so that
// memory does not grow with the number of pages.
using PageSink = std::function<void(Page&&)>;
void layoutReport(const Layout& layout, const DataSource& kopf, const DataSource& pos,
                  const TextMeasurer& measurer, const PageSink& sink);

// Breaks a memo text into lines no wider than `width`: at CR LF, CR or LF
// (empty lines kept, a final line break adds no line), then between words,
// and with WordBreak::Chars also inside a word wider than the line.
std::vector<std::string> breakLines(std::string_view text, double width, const FontSpec& font, WordBreak mode,
                                    const TextMeasurer& measurer);

// A value as a text field prints it: number formats as "#,0.00;-#,0.00" with
// literal text in single quotes (German separators), the general number form
// when there is no format, nothing for a zero when blankZero is set. A "€"
// in the format's literal text stands for the currency: in another currency
// than the euro it prints as the currency's code ("12,50 HUF").
std::string formatValue(const Value& v, const std::string& format, bool blankZero,
                        std::string_view currency = {});

} // namespace report
