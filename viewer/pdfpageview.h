// "PDF": the pages of the invoice's PDF, rendered by the PDF module beside
// the window, only those that come into view; page navigation, zoom (fit
// width, fit page, +/−), Ctrl+F search in the text and the switch that puts
// the pages beside the data.
#pragma once

#include "pdfview/pdfdoc.h"

#include <QImage>
#include <QWidget>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class PdfCanvas;

class PdfPageView : public QWidget {
    Q_OBJECT
  public:
    explicit PdfPageView(const std::string& file, QWidget* parent = nullptr);
    ~PdfPageView() override;

    // Opens the PDF beside the window (once; the first showing does it).
    void load();
    bool isLoaded() const { return doc_ != nullptr; }
    // What the status line says ("Seite 1 von 2", "Wird geladen …", a failure).
    QString status() const;

    int pageCount() const { return int(pages_.size()); }
    // The page at the top of the view, 0-based.
    int currentPage() const;
    // Shows page `page` with the boxes (in points) marked; once loaded.
    void showPage(int page, const std::vector<pdfview::Rect>& marks = {});
    int markedPage() const { return markPage_; }
    const std::vector<pdfview::Rect>& marks() const { return marks_; }

    enum class Fit { None, Width, Page };
    void fitWidth();
    void fitPage();
    void zoomIn();
    void zoomOut();
    double zoom() const { return zoom_; } // 1 = the page's real size
    Fit fit() const { return fit_; }

    // Looks for `text` in the pages' text (letters in any case, any run of
    // white space for one); again with the same text: the next place.
    void find(const QString& text);
    int matchCount() const { return int(matches_.size()); }

    bool sideBySide() const;
    void setSideBySide(bool on);

    // For tests: the pages that have an image at present.
    std::vector<int> renderedPages() const;
    QLineEdit* searchField() const { return search_; }

  signals:
    void sideBySideToggled(bool on);
    void loaded();
    void pageRendered(int page);

  protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    friend class PdfCanvas;
    struct Match {
        int page;
        std::vector<pdfview::Rect> boxes;
    };
    double pixelsPerPoint() const;
    void layoutPages();
    void applyFit();
    void setZoom(double z, Fit fit);
    void updateStatus();
    void requestRender(int page);
    void keepNear(int first, int last);
    void showMatch();
    void searchLoaded(const QString& text);

    std::string file_;
    bool loading_ = false;
    QString failure_;
    std::shared_ptr<const pdfview::Document> doc_;
    std::vector<pdfview::Rect> pages_; // sizes in points
    std::vector<QRect> placed_;        // on the canvas, in pixels
    std::map<int, QImage> images_;     // the pages in view and beside them
    std::map<int, double> imageScale_; // device pixels per point of each image
    std::map<int, QString> errors_;    // pages that cannot be rendered
    std::set<int> pending_;
    double renderedAt_ = 0;
    double zoom_ = 1;
    Fit fit_ = Fit::Width;
    int markPage_ = -1;
    std::vector<pdfview::Rect> marks_;

    std::shared_ptr<const pdfview::Texts> texts_;
    bool textsLoading_ = false;
    QString query_;
    std::vector<Match> matches_;
    int matchAt_ = -1;

    QScrollArea* scroll_ = nullptr;
    PdfCanvas* canvas_ = nullptr;
    QSpinBox* page_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    QLineEdit* search_ = nullptr;
    QLabel* found_ = nullptr;
    QCheckBox* beside_ = nullptr;
    QLabel* status_ = nullptr;
};
