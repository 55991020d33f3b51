// Print preview: one page at a time, an outline of the pages, small page
// thumbnails, text search, printing through the system's print dialog and
// export to PDF. Pages are painted only when they are shown.
#pragma once

#include "engine.h"
#include "fonts.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListView;
class QComboBox;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QTreeWidget;

namespace report {

class PageView;
class ThumbModel;

// The preview's size on a screen whose free area is `available`: 1100 × 800
// as designed, smaller where the screen is, leaving room for the window's
// frame (a laptop's 768 pixels).
QSize previewWindowSize(const QSize& available);

class PreviewWindow : public QWidget {
    Q_OBJECT
  public:
    PreviewWindow(std::vector<Page> pages, ReportSettings settings, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    const std::vector<Page>& pages() const { return pages_; }
    int pageCount() const { return int(pages_.size()); }
    int currentPage() const { return current_; } // from 1
    void showPage(int number);

    // Finds the next text item containing `text` (letter case ignored), after
    // the last match, wrapping at the end; shows its page and marks it.
    bool findNext(const QString& text);
    // The page and item of the last match; page 0 when there is none.
    int matchPage() const { return matchPage_; }
    int matchItem() const { return matchItem_; }

    bool exportPdf(const QString& path, QString* error);
    bool print(QPrinter& printer, int from, int to, QString* error);

    // How many times a page (large or as thumbnail) has been painted.
    int pagesPainted() const { return painted_; }
    void countPainted() { ++painted_; }
    // The fonts pages are painted in, kept from one painting to the next.
    Fonts& fonts() { return fonts_; }

    // The file name "PDF speichern" proposes: the export file in the save
    // folder, else in the user's documents.
    QString defaultPdfPath() const;
    // The folder "PDF speichern" starts in (the invoice's).
    void setSaveFolder(const QString& folder) { saveFolder_ = folder; }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void onPrint();
    void onSavePdf();
    void onSearch();
    void applyZoom();
    void updateControls();

    std::vector<Page> pages_;
    ReportSettings settings_;
    QString saveFolder_;
    int current_ = 1;
    int matchPage_ = 0, matchItem_ = -1;
    int painted_ = 0;
    Fonts fonts_;

    PageView* view_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QSpinBox* pageSpin_ = nullptr;
    QLabel* pageOf_ = nullptr;
    QComboBox* zoom_ = nullptr;
    QLineEdit* search_ = nullptr;
    QLabel* status_ = nullptr;
    QTreeWidget* outline_ = nullptr;
    QListView* thumbs_ = nullptr;
    ThumbModel* thumbModel_ = nullptr;
};

// Loads the template at `templatePath` (the built-in layout when the path is
// empty), lays out the report over the two sources and returns a new preview
// window, not yet shown. When the template cannot be read, returns null and a
// German message in `error`; nothing else changes.
// `notice`, when not empty, is printed under the title (addTitleNotice).
// `title`, when given, names the document (outline, PDF title, print job)
// and `fileName` is the file name proposed for the PDF export.
PreviewWindow* createPrintPreview(const std::string& templatePath, const DataSource& kopf,
                                  const DataSource& pos, std::string& error, QWidget* parent = nullptr,
                                  const std::string& notice = std::string(), const std::string& title = {},
                                  const std::string& fileName = {});

} // namespace report
