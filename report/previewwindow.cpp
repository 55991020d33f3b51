#include "previewwindow.h"

#include "painter.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace report {

namespace {
constexpr double kScreenPxPerMm = 96.0 / 25.4;
constexpr int kThumbWidth = 90;
constexpr QSize kWindowSize(1100, 800);
constexpr QSize kFrameRoom(16, 48);
} // namespace

QSize previewWindowSize(const QSize& available) {
    return kWindowSize.boundedTo(available - kFrameRoom);
}

// The page shown large, painted when it is exposed.
class PageView : public QWidget {
  public:
    explicit PageView(PreviewWindow* w) : QWidget(w), win_(w) { setAttribute(Qt::WA_OpaquePaintEvent); }

    void setScale(double s) {
        scale_ = s;
        const Page& p = page();
        setFixedSize(int(p.width * s) + 2 * kPad, int(p.height * s) + 2 * kPad);
        update();
    }
    double scale() const { return scale_; }
    static constexpr int kPad = 12;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Dark));
        if (win_->pageCount() == 0) return;
        const Page& pg = page();
        QRectF paper(kPad, kPad, pg.width * scale_, pg.height * scale_);
        p.fillRect(paper.translated(3, 3), QColor(90, 90, 90));
        p.fillRect(paper, Qt::white);
        p.save();
        p.translate(kPad, kPad);
        p.setRenderHint(QPainter::Antialiasing);
        paintPage(p, pg, scale_, win_->fonts());
        win_->countPainted();
        if (win_->matchPage() == win_->currentPage() && win_->matchItem() >= 0 &&
            win_->matchItem() < int(pg.items.size())) {
            const Item& it = pg.items[size_t(win_->matchItem())];
            p.fillRect(QRectF(it.x * scale_, it.y * scale_, it.w * scale_, it.h * scale_),
                       QColor(255, 220, 0, 110));
        }
        p.restore();
    }

  private:
    const Page& page() const {
        static const Page empty;
        return win_->pageCount() ? win_->pages()[size_t(win_->currentPage() - 1)] : empty;
    }
    PreviewWindow* win_;
    double scale_ = kScreenPxPerMm;
};

// One row per page; the delegate paints a row's page when the view asks.
class ThumbModel : public QAbstractListModel {
  public:
    ThumbModel(PreviewWindow* w) : QAbstractListModel(w), win_(w) {}
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : win_->pageCount();
    }
    QVariant data(const QModelIndex& idx, int role) const override {
        if (role == Qt::DisplayRole) return QString::number(idx.row() + 1);
        if (role == Qt::ToolTipRole) return QStringLiteral("Seite %1").arg(idx.row() + 1);
        return {};
    }

  private:
    PreviewWindow* win_;
};

class ThumbDelegate : public QStyledItemDelegate {
  public:
    ThumbDelegate(PreviewWindow* w) : QStyledItemDelegate(w), win_(w) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(kThumbWidth + 16, thumbHeight() + 26);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const override {
        const int row = idx.row();
        if (row < 0 || row >= win_->pageCount()) return;
        const Page& pg = win_->pages()[size_t(row)];
        const double s = kThumbWidth / pg.width;
        QRectF paper(opt.rect.left() + 8, opt.rect.top() + 4, kThumbWidth, pg.height * s);
        const bool current = row + 1 == win_->currentPage();
        p->save();
        p->fillRect(paper.adjusted(-2, -2, 2, 2), current ? opt.palette.highlight() : opt.palette.mid());
        p->fillRect(paper, Qt::white);
        p->translate(paper.topLeft());
        p->setClipRect(QRectF(0, 0, paper.width(), paper.height()));
        paintPage(*p, pg, s, win_->fonts());
        win_->countPainted();
        p->restore();
        p->drawText(QRectF(opt.rect.left(), paper.bottom() + 4, opt.rect.width(), 18), Qt::AlignHCenter,
                    QString::number(row + 1));
    }

  private:
    int thumbHeight() const {
        if (win_->pageCount() == 0) return kThumbWidth;
        const Page& pg = win_->pages().front();
        return int(pg.height * kThumbWidth / pg.width + 0.5);
    }
    PreviewWindow* win_;
};

PreviewWindow::PreviewWindow(std::vector<Page> pages, ReportSettings settings, QWidget* parent)
    : QWidget(parent), pages_(std::move(pages)), settings_(std::move(settings)) {
    setWindowTitle(QStringLiteral("Druckvorschau"));

    auto* btPrint = new QPushButton(QStringLiteral("Drucken…"), this);
    btPrint->setObjectName("btDrucken");
    auto* btPdf = new QPushButton(QStringLiteral("PDF speichern…"), this);
    btPdf->setObjectName("btPdf");

    auto navButton = [this](const QString& text, const QString& tip, int delta, bool absolute) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(tip);
        connect(b, &QToolButton::clicked, this, [this, delta, absolute] {
            showPage(absolute ? (delta > 0 ? pageCount() : 1) : current_ + delta);
        });
        return b;
    };
    auto* btFirst = navButton(QStringLiteral("|◀"), QStringLiteral("Erste Seite"), -1, true);
    auto* btPrev = navButton(QStringLiteral("◀"), QStringLiteral("Vorherige Seite"), -1, false);
    auto* btNext = navButton(QStringLiteral("▶"), QStringLiteral("Nächste Seite"), 1, false);
    auto* btLast = navButton(QStringLiteral("▶|"), QStringLiteral("Letzte Seite"), 1, true);

    pageSpin_ = new QSpinBox(this);
    pageSpin_->setObjectName("sbSeite");
    pageSpin_->setRange(1, std::max(1, pageCount()));
    pageOf_ = new QLabel(QStringLiteral("von %1").arg(pageCount()), this);
    connect(pageSpin_, &QSpinBox::valueChanged, this, [this](int v) { showPage(v); });

    zoom_ = new QComboBox(this);
    zoom_->setObjectName("cbZoom");
    zoom_->addItem(QStringLiteral("Ganze Seite"), 0);
    zoom_->addItem(QStringLiteral("Seitenbreite"), -1);
    for (int z : {50, 75, 100, 150, 200}) zoom_->addItem(QStringLiteral("%1 %").arg(z), z);
    connect(zoom_, &QComboBox::currentIndexChanged, this, [this] { applyZoom(); });

    search_ = new QLineEdit(this);
    search_->setObjectName("edSuche");
    search_->setText(QString::fromStdString(settings_.searchText));
    search_->setPlaceholderText(QString::fromStdString(settings_.searchText));
    search_->setClearButtonEnabled(true);
    search_->installEventFilter(this);
    search_->setMinimumWidth(160);
    auto* btSearch = new QPushButton(QStringLiteral("Suchen"), this);
    btSearch->setObjectName("btSuchen");
    connect(search_, &QLineEdit::returnPressed, this, &PreviewWindow::onSearch);
    connect(btSearch, &QPushButton::clicked, this, &PreviewWindow::onSearch);
    status_ = new QLabel(this);

    auto* bar = new QHBoxLayout;
    bar->addWidget(btPrint);
    bar->addWidget(btPdf);
    bar->addSpacing(12);
    for (QWidget* w :
         std::initializer_list<QWidget*>{btFirst, btPrev, pageSpin_, pageOf_, btNext, btLast, zoom_})
        bar->addWidget(w);
    bar->addSpacing(12);
    bar->addWidget(search_);
    bar->addWidget(btSearch);
    bar->addWidget(status_, 1);
    auto* btClose = new QPushButton(QStringLiteral("Schließen"), this);
    btClose->setObjectName("btSchliessen");
    bar->addWidget(btClose);

    outline_ = new QTreeWidget(this);
    outline_->setObjectName("tvGliederung");
    outline_->setHeaderLabel(QStringLiteral("Gliederung"));
    {
        QTreeWidgetItem* sectionItem = nullptr;
        std::string lastSection;
        for (const Page& pg : pages_) {
            if (!sectionItem || pg.section != lastSection) {
                sectionItem = new QTreeWidgetItem(outline_);
                sectionItem->setText(0, pg.section.empty() ? QString::fromStdString(settings_.printJobName)
                                                           : QString::fromStdString(pg.section));
                sectionItem->setData(0, Qt::UserRole, pg.number);
                sectionItem->setExpanded(true);
                lastSection = pg.section;
            }
            auto* it = new QTreeWidgetItem(sectionItem);
            it->setText(0, QStringLiteral("Seite %1").arg(pg.number));
            it->setData(0, Qt::UserRole, pg.number);
        }
    }
    connect(outline_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* it) { showPage(it->data(0, Qt::UserRole).toInt()); });
    outline_->setVisible(settings_.outline);

    thumbModel_ = new ThumbModel(this);
    thumbs_ = new QListView(this);
    thumbs_->setObjectName("lvMiniaturen");
    thumbs_->setModel(thumbModel_);
    thumbs_->setItemDelegate(new ThumbDelegate(this));
    thumbs_->setUniformItemSizes(true);
    thumbs_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    thumbs_->setSelectionMode(QAbstractItemView::NoSelection);
    connect(thumbs_, &QListView::clicked, this, [this](const QModelIndex& i) { showPage(i.row() + 1); });
    thumbs_->setVisible(settings_.thumbnails);

    auto* side = new QSplitter(Qt::Vertical, this);
    side->addWidget(outline_);
    side->addWidget(thumbs_);
    side->setStretchFactor(1, 2);

    view_ = new PageView(this);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("saSeite");
    scroll_->setWidget(view_);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->viewport()->installEventFilter(this);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(side);
    split->addWidget(scroll_);
    split->setStretchFactor(1, 1);
    split->setSizes({kThumbWidth + 70, 800});
    side->setVisible(settings_.outline || settings_.thumbnails);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(bar);
    lay->addWidget(split, 1);

    connect(btPrint, &QPushButton::clicked, this, &PreviewWindow::onPrint);
    connect(btClose, &QPushButton::clicked, this, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    connect(btPdf, &QPushButton::clicked, this, &PreviewWindow::onSavePdf);
    auto* pgDown = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
    connect(pgDown, &QShortcut::activated, this, [this] { showPage(current_ + 1); });
    auto* pgUp = new QShortcut(QKeySequence(Qt::Key_PageUp), this);
    connect(pgUp, &QShortcut::activated, this, [this] { showPage(current_ - 1); });

    const QScreen* shownOn = screen();
    resize(shownOn ? previewWindowSize(shownOn->availableGeometry().size()) : kWindowSize);
    applyZoom();
    updateControls();
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::showPage(int number) {
    if (pageCount() == 0) return;
    number = std::clamp(number, 1, pageCount());
    if (number == current_) return;
    current_ = number;
    view_->update();
    updateControls();
}

void PreviewWindow::updateControls() {
    if (pageSpin_->value() != current_) {
        QSignalBlocker block(pageSpin_);
        pageSpin_->setValue(current_);
    }
    if (pageCount() > 0) {
        const QModelIndex idx = thumbModel_->index(current_ - 1);
        thumbs_->scrollTo(idx);
        thumbs_->viewport()->update();
    }
    scroll_->verticalScrollBar()->setValue(0);
}

void PreviewWindow::applyZoom() {
    const int z = zoom_->currentData().toInt();
    const Page probe = pageCount() ? pages_.front() : Page{};
    double s = kScreenPxPerMm;
    const QSize vp = scroll_->viewport()->size();
    const int pad = 2 * PageView::kPad + 4;
    if (z == 0) {
        s = std::min((vp.width() - pad) / probe.width, (vp.height() - pad) / probe.height);
    } else if (z < 0) {
        s = (vp.width() - pad - scroll_->verticalScrollBar()->sizeHint().width()) / probe.width;
    } else {
        s = kScreenPxPerMm * z / 100.0;
    }
    view_->setScale(std::max(s, 0.5));
}

// The fitting zoom levels follow the size of the visible area.
bool PreviewWindow::eventFilter(QObject* o, QEvent* e) {
    // the default search text is selected on entering, so typing replaces it
    if (o == search_ && e->type() == QEvent::FocusIn)
        QTimer::singleShot(0, search_, [s = search_] { s->selectAll(); });
    if (scroll_ && o == scroll_->viewport() && e->type() == QEvent::Resize &&
        zoom_->currentData().toInt() <= 0)
        applyZoom();
    return QWidget::eventFilter(o, e);
}

bool PreviewWindow::findNext(const QString& text) {
    if (text.isEmpty() || pageCount() == 0) return false;
    int startPage = matchPage_ > 0 ? matchPage_ : current_;
    int startItem = matchPage_ > 0 ? matchItem_ + 1 : 0;
    const int n = pageCount();
    for (int step = 0; step <= n; ++step) {
        const int pg = (startPage - 1 + step) % n + 1;
        const auto& items = pages_[size_t(pg - 1)].items;
        for (int i = step == 0 ? startItem : 0; i < int(items.size()); ++i) {
            const Item& it = items[size_t(i)];
            if (it.kind == Item::Kind::Text &&
                QString::fromStdString(it.text).contains(text, Qt::CaseInsensitive)) {
                matchPage_ = pg;
                matchItem_ = i;
                if (pg == current_) view_->update();
                showPage(pg);
                return true;
            }
        }
    }
    matchPage_ = 0;
    matchItem_ = -1;
    view_->update();
    return false;
}

void PreviewWindow::onSearch() {
    const QString text = search_->text();
    if (text.isEmpty() || text == QString::fromStdString(settings_.searchText)) return;
    status_->setText(findNext(text) ? QString() : QStringLiteral("„%1“ nicht gefunden").arg(text));
}

QString PreviewWindow::defaultPdfPath() const {
    QString dir = saveFolder_;
    if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty()) dir = QDir::homePath();
    return QDir(dir).filePath(QString::fromStdString(settings_.exportFile));
}

bool PreviewWindow::exportPdf(const QString& path, QString* error) {
    std::string err;
    if (writePdf(pages_, path.toStdString(), err, settings_.printJobName)) return true;
    if (error) *error = QString::fromStdString(err);
    return false;
}

bool PreviewWindow::print(QPrinter& printer, int from, int to, QString* error) {
    printer.setDocName(QString::fromStdString(settings_.printJobName));
    std::string err;
    if (printPages(printer, pages_, from, to, err)) return true;
    if (error) *error = QString::fromStdString(err);
    return false;
}

void PreviewWindow::onSavePdf() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("PDF speichern"), defaultPdfPath(),
                                                      QStringLiteral("PDF-Dateien (*.pdf)"));
    if (path.isEmpty()) return;
    QString error;
    if (!exportPdf(path, &error)) QMessageBox::warning(this, QStringLiteral("Tarvolinmesko"), error);
}

void PreviewWindow::onPrint() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromStdString(settings_.printJobName));
    QPrintDialog dlg(&printer, this);
    dlg.setWindowTitle(QStringLiteral("Drucken"));
    dlg.setMinMax(1, std::max(1, pageCount()));
    dlg.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    if (dlg.exec() != QDialog::Accepted) return;
    int from = 1, to = pageCount();
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = current_;
    }
    QString error;
    if (!print(printer, from, to, &error)) QMessageBox::warning(this, QStringLiteral("Tarvolinmesko"), error);
}

PreviewWindow* createPrintPreview(const std::string& templatePath, const DataSource& kopf,
                                  const DataSource& pos, std::string& error, QWidget* parent,
                                  const std::string& notice, const std::string& title,
                                  const std::string& fileName) {
    Layout layout = builtinLayout();
    if (!templatePath.empty() && !loadTemplate(templatePath, layout, error)) return nullptr;
    if (!notice.empty()) addTitleNotice(layout, notice);
    if (!title.empty()) layout.settings.printJobName = title;
    if (!fileName.empty()) layout.settings.exportFile = fileName;
    QtTextMeasurer measurer;
    auto pages = layoutReport(layout, kopf, pos, measurer);
    return new PreviewWindow(std::move(pages), layout.settings, parent);
}

} // namespace report
