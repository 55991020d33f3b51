#include "viewer/pdfpageview.h"

#include "viewer/besidejob.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kGap = 12; // around and between the pages
constexpr double kMinZoom = 0.1, kMaxZoom = 8.0, kStep = 1.25;
constexpr double kScreenDpi = 96; // a page at zoom 1 as large as on paper
const QColor kBackground(128, 128, 128);
const QColor kMark(255, 200, 0, 110);

QImage toQImage(pdfview::Image&& img) {
    auto* pixels = new std::vector<uint32_t>(std::move(img.pixels));
    return QImage(
        reinterpret_cast<uchar*>(pixels->data()), img.width, img.height, img.width * 4,
        QImage::Format_ARGB32_Premultiplied, [](void* p) { delete static_cast<std::vector<uint32_t>*>(p); },
        pixels);
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}
bool isWs(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

// Bytes [begin, end) of each place where `query` stands in `text`: ASCII
// letters in any case, a run of white space for each in the query.
std::vector<std::pair<size_t, size_t>> placesOf(const std::string& query, const std::string& text) {
    std::vector<std::pair<size_t, size_t>> out;
    if (query.empty()) return out;
    for (size_t i = 0; i < text.size() && out.size() < 10000; ++i) {
        size_t k = i, q = 0;
        while (q < query.size() && k < text.size()) {
            if (isWs(query[q])) {
                if (!isWs(text[k])) break;
                while (q < query.size() && isWs(query[q])) ++q;
                while (k < text.size() && isWs(text[k])) ++k;
            } else if (lower(query[q]) == lower(text[k])) {
                ++q;
                ++k;
            } else {
                break;
            }
        }
        if (q == query.size()) {
            out.emplace_back(i, k);
            i = k - 1;
        }
    }
    return out;
}

} // namespace

// The pages one under the other; paints those in view and asks for the
// images it lacks.
class PdfCanvas : public QWidget {
  public:
    explicit PdfCanvas(PdfPageView* view) : QWidget(view), view_(view) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.fillRect(e->rect(), kBackground);
        PdfPageView& v = *view_;
        const double ppp = v.pixelsPerPoint();
        const QRect seen = visibleRegion().boundingRect();
        int first = -1, last = -1;
        for (int k = 0; k < int(v.placed_.size()); ++k) {
            const QRect& r = v.placed_[size_t(k)];
            if (r.intersects(seen)) {
                if (first < 0) first = k;
                last = k;
            }
            if (!r.intersects(e->rect())) continue;
            p.fillRect(r, Qt::white);
            const auto img = v.images_.find(k);
            if (img != v.images_.end()) {
                p.drawImage(r, img->second);
                // drawn scaled until the page is there at the new zoom
                if (v.imageScale_[k] != v.pixelsPerPoint() * devicePixelRatioF()) v.requestRender(k);
            } else {
                const auto err = v.errors_.find(k);
                p.setPen(Qt::darkGray);
                p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap,
                           err != v.errors_.end() ? err->second
                                                  : QStringLiteral("Seite %1 wird gezeichnet …").arg(k + 1));
                if (err == v.errors_.end()) v.requestRender(k);
            }
            if (k == v.markPage_)
                for (const pdfview::Rect& b : v.marks_)
                    p.fillRect(
                        QRectF(r.x() + b.x * ppp - 2, r.y() + b.y * ppp - 2, b.w * ppp + 4, b.h * ppp + 4),
                        kMark);
        }
        if (first >= 0) v.keepNear(first, last);
    }

  private:
    PdfPageView* view_;
};

PdfPageView::PdfPageView(const std::string& file, QWidget* parent) : QWidget(parent), file_(file) {
    setObjectName(QStringLiteral("pdfPageView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    column->addLayout(bar);
    auto button = [&](const QString& text, const QString& tip, auto slot) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(tip);
        b->setAccessibleName(tip); // "◀" says nothing to a screen reader
        connect(b, &QToolButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button(QStringLiteral("◀"), QStringLiteral("Vorige Seite"), [this] { showPage(currentPage() - 1); });
    page_ = new QSpinBox(this);
    page_->setObjectName(QStringLiteral("pdfPage"));
    page_->setPrefix(QStringLiteral("Seite "));
    page_->setRange(1, 1);
    page_->setKeyboardTracking(false);
    bar->addWidget(page_);
    count_ = new QLabel(this);
    bar->addWidget(count_);
    button(QStringLiteral("▶"), QStringLiteral("Nächste Seite"), [this] { showPage(currentPage() + 1); });
    bar->addSpacing(12);
    button(QStringLiteral("Breite"), QStringLiteral("An die Breite anpassen"), &PdfPageView::fitWidth);
    button(QStringLiteral("Ganze Seite"), QStringLiteral("Ganze Seite zeigen"), &PdfPageView::fitPage);
    button(QStringLiteral("−"), QStringLiteral("Verkleinern"), &PdfPageView::zoomOut);
    button(QStringLiteral("+"), QStringLiteral("Vergrößern"), &PdfPageView::zoomIn);
    zoomLabel_ = new QLabel(this);
    zoomLabel_->setMinimumWidth(48);
    bar->addWidget(zoomLabel_);
    bar->addSpacing(12);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("pdfSearch"));
    search_->setAccessibleName(QStringLiteral("Im PDF suchen"));
    search_->setPlaceholderText(QStringLiteral("Im PDF suchen (Strg+F)"));
    search_->setClearButtonEnabled(true);
    search_->setMinimumWidth(200);
    search_->setMaximumWidth(280);
    bar->addWidget(search_);
    found_ = new QLabel(this);
    bar->addWidget(found_);
    bar->addStretch(1);
    beside_ = new QCheckBox(QStringLiteral("Neben den Daten"), this);
    beside_->setObjectName(QStringLiteral("pdfBeside"));
    beside_->setToolTip(QStringLiteral("Links die Daten, rechts das PDF"));
    bar->addWidget(beside_);

    status_ = new QLabel(this);
    status_->setTextFormat(Qt::PlainText);
    column->addWidget(status_);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(false);
    scroll_->setAlignment(Qt::AlignHCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    canvas_ = new PdfCanvas(this);
    canvas_->resize(1, 1);
    scroll_->setWidget(canvas_);
    column->addWidget(scroll_, 1);

    connect(page_, &QSpinBox::valueChanged, this, [this](int n) {
        if (n - 1 != currentPage()) showPage(n - 1);
    });
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        const QSignalBlocker block(page_);
        page_->setValue(currentPage() + 1);
    });
    connect(search_, &QLineEdit::returnPressed, this, [this] { find(search_->text()); });
    connect(beside_, &QCheckBox::toggled, this, &PdfPageView::sideBySideToggled);
    updateStatus();
}

PdfPageView::~PdfPageView() = default;

void PdfPageView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    load();
}

void PdfPageView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    applyFit();
}

void PdfPageView::load() {
    if (loading_ || doc_ || !failure_.isEmpty()) return;
    loading_ = true;
    updateStatus();
    struct Loaded {
        std::shared_ptr<const pdfview::Document> doc;
        std::vector<pdfview::Rect> sizes;
        std::string error;
    };
    const pdfview::Limits limits;
    beside::run<Loaded>(
        this,
        [file = file_, limits](const beside::StopFlag& stop) {
            Loaded l;
            pdfview::Opened o = pdfview::open(file, limits);
            if (!o.doc) {
                l.error = o.message();
                return l;
            }
            const int n = std::min(o.doc->pageCount(), limits.maxPages);
            for (int k = 0; k < n && !stop; ++k) l.sizes.push_back(o.doc->pageSize(k));
            l.doc = std::move(o.doc);
            return l;
        },
        [this](beside::Outcome<Loaded> out) {
            loading_ = false;
            if (!out.value || !out.value->doc) {
                failure_ = QString::fromStdString(out.value ? out.value->error : out.error);
            } else {
                doc_ = std::move(out.value->doc);
                pages_ = std::move(out.value->sizes);
                // a page without a size still gets a place
                for (pdfview::Rect& r : pages_)
                    if (!(r.w > 0 && r.h > 0 && r.w < 1e5 && r.h < 1e5)) r = {0, 0, 595, 842};
                page_->setRange(1, std::max(1, pageCount()));
            }
            layoutPages();
            applyFit();
            updateStatus();
            emit loaded();
        });
}

QString PdfPageView::status() const {
    return status_->text();
}

void PdfPageView::updateStatus() {
    if (!failure_.isEmpty())
        status_->setText(failure_);
    else if (loading_)
        status_->setText(QStringLiteral("Wird geladen …"));
    else if (doc_ && pages_.empty())
        status_->setText(QStringLiteral("Das PDF hat keine Seiten."));
    else
        status_->setText(QString());
    status_->setVisible(!status_->text().isEmpty());
    count_->setText(QStringLiteral("von %1").arg(pageCount()));
    zoomLabel_->setText(QStringLiteral("%1 %").arg(std::lround(zoom_ * 100)));
}

double PdfPageView::pixelsPerPoint() const {
    return zoom_ * kScreenDpi / 72.0;
}

void PdfPageView::layoutPages() {
    const double ppp = pixelsPerPoint();
    placed_.clear();
    int y = kGap, width = 0;
    for (const pdfview::Rect& r : pages_) width = std::max(width, int(std::lround(r.w * ppp)));
    for (const pdfview::Rect& r : pages_) {
        const int w = int(std::lround(r.w * ppp)), h = int(std::lround(r.h * ppp));
        placed_.emplace_back(kGap + (width - w) / 2, y, w, h);
        y += h + kGap;
    }
    canvas_->resize(width + 2 * kGap, std::max(y, 1));
    canvas_->update();
}

void PdfPageView::applyFit() {
    if (fit_ == Fit::None || pages_.empty()) return;
    const pdfview::Rect& r = pages_[size_t(std::max(0, currentPage()))];
    const QSize room = scroll_->viewport()->size() -
                       QSize(2 * kGap + scroll_->verticalScrollBar()->sizeHint().width(), 2 * kGap);
    double z = room.width() / (r.w * kScreenDpi / 72.0);
    if (fit_ == Fit::Page) z = std::min(z, room.height() / (r.h * kScreenDpi / 72.0));
    setZoom(z, fit_);
}

void PdfPageView::setZoom(double z, Fit fit) {
    z = std::clamp(z, kMinZoom, kMaxZoom);
    fit_ = fit;
    if (std::abs(z - zoom_) < 1e-3 && !placed_.empty()) return;
    const int page = currentPage();
    zoom_ = z;
    // images of another size are drawn scaled until their new ones are there
    layoutPages();
    if (page >= 0 && page < int(placed_.size()))
        scroll_->verticalScrollBar()->setValue(placed_[size_t(page)].y() - kGap);
    updateStatus();
}

void PdfPageView::fitWidth() {
    fit_ = Fit::Width;
    applyFit();
}

void PdfPageView::fitPage() {
    fit_ = Fit::Page;
    applyFit();
}

void PdfPageView::zoomIn() {
    setZoom(zoom_ * kStep, Fit::None);
}

void PdfPageView::zoomOut() {
    setZoom(zoom_ / kStep, Fit::None);
}

int PdfPageView::currentPage() const {
    if (placed_.empty()) return -1;
    const int top = scroll_->verticalScrollBar()->value() + scroll_->viewport()->height() / 3;
    for (int k = 0; k < int(placed_.size()); ++k)
        if (placed_[size_t(k)].bottom() + kGap >= top) return k;
    return int(placed_.size()) - 1;
}

void PdfPageView::showPage(int page, const std::vector<pdfview::Rect>& marks) {
    if (placed_.empty()) return;
    page = std::clamp(page, 0, int(placed_.size()) - 1);
    const QRect& r = placed_[size_t(page)];
    if (!marks.empty()) {
        markPage_ = page;
        marks_ = marks;
        const double ppp = pixelsPerPoint();
        const pdfview::Rect& b = marks.front();
        // the value a third down the view, and in view across
        const int x = r.x() + int(b.x * ppp), y = r.y() + int(b.y * ppp);
        scroll_->verticalScrollBar()->setValue(y - scroll_->viewport()->height() / 3);
        scroll_->ensureVisible(x, y, 40, 0);
    } else {
        scroll_->verticalScrollBar()->setValue(r.y() - kGap);
    }
    const QSignalBlocker block(page_);
    page_->setValue(page + 1);
    canvas_->update();
}

void PdfPageView::requestRender(int page) {
    const double ppp = pixelsPerPoint() * devicePixelRatioF();
    if (renderedAt_ != ppp) {
        // another zoom: the old images go as their new ones come
        renderedAt_ = ppp;
        pending_.clear();
    }
    if (!doc_ || pending_.count(page)) return;
    pending_.insert(page);
    struct Rendered {
        QImage image;
        std::string error;
    };
    beside::run<Rendered>(
        this,
        [doc = doc_, page, ppp](const beside::StopFlag&) {
            Rendered r;
            pdfview::Image img;
            if (doc->render(page, ppp, img, r.error)) r.image = toQImage(std::move(img));
            return r;
        },
        [this, page, ppp](beside::Outcome<Rendered> out) {
            if (ppp != renderedAt_) return; // zoomed meanwhile; asked again when painted
            pending_.erase(page);
            if (out.value && !out.value->image.isNull()) {
                out.value->image.setDevicePixelRatio(devicePixelRatioF());
                images_[page] = std::move(out.value->image);
                imageScale_[page] = ppp;
            } else {
                errors_[page] = QStringLiteral("Seite %1 kann nicht gezeichnet werden: %2")
                                    .arg(page + 1)
                                    .arg(QString::fromStdString(out.value ? out.value->error : out.error));
            }
            if (page < int(placed_.size())) canvas_->update(placed_[size_t(page)]);
            emit pageRendered(page);
        });
}

// Images are kept for the pages in view and one on either side.
void PdfPageView::keepNear(int first, int last) {
    for (auto it = images_.begin(); it != images_.end();)
        if (it->first < first - 1 || it->first > last + 1) {
            imageScale_.erase(it->first);
            it = images_.erase(it);
        } else {
            ++it;
        }
}

std::vector<int> PdfPageView::renderedPages() const {
    std::vector<int> out;
    for (const auto& [k, img] : images_) out.push_back(k);
    return out;
}

bool PdfPageView::sideBySide() const {
    return beside_->isChecked();
}

void PdfPageView::setSideBySide(bool on) {
    beside_->setChecked(on);
}

void PdfPageView::find(const QString& text) {
    if (text.trimmed().isEmpty() || !doc_) return;
    if (text == query_ && !matches_.empty()) {
        matchAt_ = (matchAt_ + 1) % int(matches_.size());
        showMatch();
        return;
    }
    if (!texts_) {
        if (textsLoading_) return;
        textsLoading_ = true;
        found_->setText(QStringLiteral("Wird gesucht …"));
        beside::run<std::shared_ptr<const pdfview::Texts>>(
            this,
            [doc = doc_](const beside::StopFlag& stop) {
                return std::make_shared<const pdfview::Texts>(pdfview::allText(*doc, {}, &stop));
            },
            [this, text](beside::Outcome<std::shared_ptr<const pdfview::Texts>> out) {
                textsLoading_ = false;
                texts_ = out.value ? *out.value : std::make_shared<const pdfview::Texts>();
                searchLoaded(text);
            });
        return;
    }
    searchLoaded(text);
}

void PdfPageView::searchLoaded(const QString& text) {
    query_ = text;
    matches_.clear();
    matchAt_ = -1;
    const std::string q = text.trimmed().toStdString();
    for (int k = 0; k < int(texts_->pages.size()); ++k) {
        const pdfview::PageText& page = texts_->pages[size_t(k)];
        for (const auto& [b, e] : placesOf(q, page.text)) {
            Match m{k, {}};
            for (const pdfview::Word& w : page.words)
                if (w.begin < e && w.end > b) m.boxes.push_back(w.box);
            matches_.push_back(std::move(m));
        }
    }
    if (matches_.empty()) {
        found_->setText(QStringLiteral("Nicht gefunden"));
        return;
    }
    matchAt_ = 0;
    showMatch();
}

void PdfPageView::showMatch() {
    const Match& m = matches_[size_t(matchAt_)];
    found_->setText(QStringLiteral("%1 von %2").arg(matchAt_ + 1).arg(matches_.size()));
    showPage(m.page, m.boxes.empty() ? std::vector<pdfview::Rect>{pages_[size_t(m.page)]} : m.boxes);
}
