// Qt side of the report: text metrics from the installed fonts, painting of
// laid-out pages, PDF export and printing.
#pragma once

#include "engine.h"
#include "fonts.h"

#include <memory>
#include <string>
#include <vector>

class QPainter;
class QPrinter;

namespace report {

// Metrics of the real fonts (Arial, or a metric-compatible substitute such as
// Liberation Sans). Needs a QGuiApplication.
class QtTextMeasurer : public TextMeasurer {
  public:
    QtTextMeasurer();
    ~QtTextMeasurer() override;
    double width(std::string_view text, const FontSpec& font) const override;
    double lineHeight(const FontSpec& font) const override;

  private:
    mutable Fonts fonts_;
};

// Paints one page with its top left paper corner at the painter's origin;
// `scale` is device pixels per millimetre. The paper background is not filled.
// `fonts` are kept from page to page.
void paintPage(QPainter& painter, const Page& page, double scale, Fonts& fonts);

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
    // True once writing has failed; later pages are not drawn.
    bool failed() const;
    // Completes the file; false with a German message in `error`.
    bool finish(std::string& error);

  private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Lays out the report on a second thread (with its own fonts) while this one
// draws each page into `pdf` as it comes: layout and drawing run side by side,
// and only a few pages wait in between. An exception of the layout is thrown
// here.
void layoutIntoPdf(const Layout& layout, const DataSource& kopf, const DataSource& pos, PdfStream& pdf);

// Prints pages `from`..`to` (1-based, inclusive) on a printer set up by the
// caller; false with a German message when the printer cannot be used.
bool printPages(QPrinter& printer, const std::vector<Page>& pages, int from, int to, std::string& error);

} // namespace report
