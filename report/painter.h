// Qt side of the report: text metrics from the installed fonts, painting of
// laid-out pages, PDF export and printing.
#pragma once

#include "engine.h"

#include <QFont>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QFontMetricsF;
class QPainter;
class QPrinter;

namespace report {

// Painter coordinates are hundredths of a millimetre; fonts get their pixel
// size in that unit, so measuring and painting use the same glyph metrics
// whatever the device.
inline constexpr double kUnitsPerMm = 100.0;

QFont qtFont(const FontSpec& fs);

// Metrics of the real fonts (Arial, or a metric-compatible substitute such as
// Liberation Sans). Needs a QGuiApplication.
class QtTextMeasurer : public TextMeasurer {
  public:
    QtTextMeasurer();
    ~QtTextMeasurer() override;
    double width(std::string_view text, const FontSpec& font) const override;
    double lineHeight(const FontSpec& font) const override;

  private:
    struct Font;
    Font& font(const FontSpec& fontSpec) const;
    mutable std::map<std::tuple<std::string, double, bool, bool>, std::unique_ptr<Font>> cache_;
};

// Paints one page with its top left paper corner at the painter's origin;
// `scale` is device pixels per millimetre. The paper background is not filled.
void paintPage(QPainter& painter, const Page& page, double scale);

// Writes all pages to a PDF file (fonts embedded as subsets). An existing file
// is replaced only when the new one was written completely. On failure returns
// false with a German message in `error`.
bool writePdf(const std::vector<Page>& pages, const std::string& path, std::string& error,
              const std::string& title = "Report");

// The same one page at a time: each page goes into the file as it is added,
// so that memory does not grow with the number of pages. Nothing replaces
// `path` before finish() succeeds.
class PdfStream {
  public:
    PdfStream(const std::string& path, const std::string& title = "Report");
    ~PdfStream();
    PdfStream(const PdfStream&) = delete;
    PdfStream& operator=(const PdfStream&) = delete;

    void addPage(const Page& page);
    // Completes the file; false with a German message in `error`.
    bool finish(std::string& error);

  private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Prints pages `from`..`to` (1-based, inclusive) on a printer set up by the
// caller; false with a German message when the printer cannot be used.
bool printPages(QPrinter& printer, const std::vector<Page>& pages, int from, int to, std::string& error);

} // namespace report
