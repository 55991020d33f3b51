#include "viewer/termsview.h"

#include "reader/xmlva.h"
#include "tempdir/tempdir.h"
#include "viewer/desktop.h"
#include "viewmodel/textfilter.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Types an invoice may carry as attachments, and their endings.
struct AttachmentType {
    const char* mime;
    const char* ending;
};
const AttachmentType kAttachmentTypes[] = {
    {"application/pdf", "pdf"},
    {"image/png", "png"},
    {"image/jpeg", "jpg"},
    {"text/csv", "csv"},
    {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "xlsx"},
    {"application/vnd.oasis.opendocument.spreadsheet", "ods"},
    {"application/xml", "xml"},
    {"text/xml", "xml"},
};

QString indent(int depth) {
    return QString(std::max(0, depth - 1) * 4, QLatin1Char(' '));
}

// A value as a cell or tooltip shows it: a very long one is cut (never inside
// a UTF-8 character), so that painting a row does not grow with the file.
QString shown(const std::string& text) {
    constexpr size_t kMax = 2000;
    if (text.size() <= kMax) return QString::fromStdString(text);
    size_t cut = kMax;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return QString::fromUtf8(text.data(), qsizetype(cut)) + QStringLiteral("…");
}

} // namespace

QString attachmentFileName(const std::string& fileName, const std::string& mimeCode) {
    const QString mime = QString::fromStdString(mimeCode).trimmed().toLower();
    QString name = QString::fromStdString(fileName).trimmed();
    name = name.mid(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    QString stem = name, ending;
    if (const int dot = name.lastIndexOf(QLatin1Char('.')); dot > 0) {
        stem = name.left(dot);
        ending = name.mid(dot + 1).toLower();
    }
    QString wanted;
    for (const AttachmentType& t : kAttachmentTypes)
        if (mime == QLatin1String(t.mime)) wanted = QLatin1String(t.ending);
    if (wanted.isEmpty()) // no known MIME code: the name's own ending, when it is an allowed one
        for (const AttachmentType& t : kAttachmentTypes)
            if (ending == QLatin1String(t.ending) ||
                (ending == QLatin1String("jpeg") && t.ending == QLatin1String("jpg")))
                wanted = QLatin1String(t.ending);
    if (wanted.isEmpty()) return {};
    QString safe;
    for (const QChar c : stem)
        safe +=
            (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char(' '))
                ? c
                : QLatin1Char('_');
    safe = safe.trimmed().left(80);
    if (safe.isEmpty()) safe = QStringLiteral("Anlage");
    return safe + QLatin1Char('.') + wanted;
}

class TermsModel : public QAbstractTableModel {
  public:
    TermsModel(const std::vector<terms::PageRow>& rows, std::string currency, QObject* parent)
        : QAbstractTableModel(parent), rows_(rows), currency_(std::move(currency)) {}

    int rowCount(const QModelIndex& p = {}) const override {
        return p.isValid() ? 0 : filtered_ ? int(shown_.size()) : int(rows_.size());
    }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : 3; }

    // The row of rows_ that view row `row` shows.
    int sourceRow(int row) const { return filtered_ ? shown_[size_t(row)] : row; }
    // The view row of rows_[source], -1 when the filter hides it.
    int viewRow(int source) const {
        if (!filtered_) return source;
        const auto at = std::lower_bound(shown_.begin(), shown_.end(), source);
        return at != shown_.end() && *at == source ? int(at - shown_.begin()) : -1;
    }
    bool isFiltered() const { return filtered_; }

    // Keeps the rows whose name, value or id holds `term` (any letter case),
    // each under its section's row; an empty term keeps all.
    void setFilter(const std::string& term) {
        beginResetModel();
        shown_.clear();
        filtered_ = !term.empty();
        if (filtered_) {
            const std::string folded = foldCase(term);
            int section = -1;
            for (int i = 0; i < int(rows_.size()); ++i) {
                const terms::PageRow& r = rows_[size_t(i)];
                if (r.kind == terms::PageRow::Section) {
                    section = i;
                    continue;
                }
                if (!containsFolded(r.caption, folded) && !containsFolded(r.value, folded) &&
                    !containsFolded(r.id, folded))
                    continue;
                if (section >= 0 && (shown_.empty() || shown_.back() < section)) shown_.push_back(section);
                shown_.push_back(i);
            }
        }
        endResetModel();
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
        static const char* const names[] = {"Angabe", "Wert", ""};
        return QString::fromUtf8(names[section]);
    }

    QVariant data(const QModelIndex& i, int role) const override {
        if (!i.isValid() || i.row() >= rowCount()) return {};
        const terms::PageRow& r = rows_[size_t(sourceRow(i.row()))];
        switch (role) {
        case Qt::DisplayRole:
            if (i.column() == 0) return indent(r.depth) + shown(r.caption);
            if (i.column() == 1) return shown(r.value);
            return {};
        case Qt::ToolTipRole:
            if (r.kind == terms::PageRow::Section || i.column() == 2) return {};
            if (i.column() == 1 && r.kind == terms::PageRow::Term && r.value.size() > 60)
                return shown(terms::displayOf(*r.entry, currency_)); // the whole value, also when cut
            if (i.column() == 1 && r.kind == terms::PageRow::Info && r.value.size() > 60)
                return shown(r.value);
            return QString::fromStdString(r.id);
        case Qt::FontRole:
            if (r.kind == terms::PageRow::Section || r.kind == terms::PageRow::Group) {
                QFont f;
                f.setBold(true);
                return f;
            }
            return {};
        case Qt::BackgroundRole:
            if (r.kind == terms::PageRow::Section) return QColor(220, 220, 224);
            return {};
        default:
            return {};
        }
    }

  private:
    const std::vector<terms::PageRow>& rows_;
    std::string currency_; // the invoice's, for amounts that do not name theirs
    std::vector<int> shown_;
    bool filtered_ = false;
};

TermsView::TermsView(Loader load, QWidget* parent) : QWidget(parent), load_(std::move(load)) {
    setObjectName(QStringLiteral("alleAngaben"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 8, 6);
    print_ = new QPushButton(QStringLiteral("Drucken"), this);
    print_->setObjectName(QStringLiteral("btDruckAlle"));
    print_->setAccessibleName(QStringLiteral("Alle Angaben drucken"));
    connect(print_, &QPushButton::clicked, this, &TermsView::printRequested);
    bar->addWidget(print_);
    bar->addStretch(1);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("angabenSuche"));
    search_->setPlaceholderText(QStringLiteral("Suchen (Strg+F)"));
    search_->setClearButtonEnabled(true);
    search_->setAccessibleName(QStringLiteral("Angaben suchen"));
    search_->setMinimumWidth(260);
    search_->installEventFilter(this);
    bar->addWidget(search_);
    searchTimer_ = new QTimer(this);
    searchTimer_->setSingleShot(true);
    searchTimer_->setInterval(150);
    connect(search_, &QLineEdit::textChanged, searchTimer_, qOverload<>(&QTimer::start));
    connect(searchTimer_, &QTimer::timeout, this, [this] { setFilter(search_->text()); });
    layout->addLayout(bar);
    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName(QStringLiteral("termsStatus"));
    statusLabel_->setTextFormat(Qt::PlainText);
    statusLabel_->setWordWrap(true);
    statusLabel_->setContentsMargins(8, 0, 8, 6);
    statusLabel_->hide();
    layout->addWidget(statusLabel_);
    // A table, not a tree: its rows cost nothing until they are shown, so
    // that a list of a million rows appears at once.
    tree_ = new QTableView(this);
    tree_->setObjectName(QStringLiteral("termList"));
    tree_->setAccessibleName(QStringLiteral("Liste aller Angaben"));
    tree_->verticalHeader()->hide();
    tree_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tree_->verticalHeader()->setDefaultSectionSize(tree_->fontMetrics().height() + 6);
    tree_->setShowGrid(false);
    tree_->setWordWrap(false);
    tree_->setCornerButtonEnabled(false);
    tree_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    tree_->setAlternatingRowColors(true);
    tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setTextElideMode(Qt::ElideRight);
    layout->addWidget(tree_);
}

TermsView::~TermsView() {
    for (const QString& f : written_) tempdir::removeFile(QFile::encodeName(f).toStdString());
}

void TermsView::showEvent(QShowEvent* e) {
    build();
    QWidget::showEvent(e);
}

struct TermsView::Page {
    std::shared_ptr<const terms::TermList> list;
    std::vector<terms::PageRow> rows; // point into *list
    std::string error;
    bool read = false; // the loader ran
};

QString TermsView::statusText() const {
    return statusLabel_->isHidden() ? QString() : statusLabel_->text();
}

void TermsView::build() {
    if (started_) return;
    started_ = true;
    if (!load_) {
        showPage({});
        return;
    }
    statusLabel_->setText(QStringLiteral("Wird gelesen …"));
    statusLabel_->show();
    print_->setEnabled(false);
    // The reading and the rows are widget-free: they run beside the window.
    beside::run<Page>(
        this,
        [load = std::move(load_)](const beside::StopFlag& stop) {
            Page page;
            page.read = true;
            page.list = load(page.error, stop);
            if (page.list) page.rows = terms::buildPage(*page.list);
            return page;
        },
        [this](beside::Outcome<Page> out) {
            if (!out.value) {
                out.value.emplace();
                out.value->read = true;
                out.value->error = out.error;
            }
            showPage(std::move(*out.value));
        });
    load_ = nullptr;
}

void TermsView::showPage(Page page) {
    built_ = true;
    list_ = std::move(page.list);
    rows_ = std::move(page.rows);
    statusLabel_->hide();
    if (page.read && !list_) {
        failure_ =
            QStringLiteral("Die Angaben können nicht gelesen werden: ") + QString::fromStdString(page.error);
        statusLabel_->setText(failure_);
        statusLabel_->show();
    }
    print_->setEnabled(failure_.isEmpty());
    model_ = new TermsModel(rows_, list_ ? list_->currency : std::string(), this);
    tree_->setModel(model_);
    tree_->horizontalHeader()->setStretchLastSection(false);
    tree_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    tree_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    tree_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
    tree_->setColumnWidth(0, 420);
    tree_->setColumnWidth(2, 110);
    addRowParts();
    if (!search_->text().isEmpty()) setFilter(search_->text());
    if (pendingTerm_) {
        const auto [id, path] = *std::exchange(pendingTerm_, std::nullopt);
        showTerm(id, path);
    }
    emit built();
}

// The sections' rows across the table, the buttons of attachments and links.
void TermsView::addRowParts() {
    tree_->clearSpans();
    for (int v = 0; v < model_->rowCount(); ++v) {
        const int i = model_->sourceRow(v);
        const terms::PageRow& r = rows_[size_t(i)];
        if (r.kind == terms::PageRow::Section) tree_->setSpan(v, 0, 1, 3);
        // by the row's own id: a million rows are passed without a look at their entries
        if (r.kind != terms::PageRow::Term || r.continuation || r.id.size() != 6 ||
            r.id.compare(0, 5, "BT-12"))
            continue;
        const std::string_view id = r.entry->def->id;
        if (id == "BT-125") {
            auto* b = new QPushButton(QStringLiteral("Öffnen"));
            b->setObjectName(QStringLiteral("attachmentOpen"));
            b->setAccessibleName(QStringLiteral("Anlage öffnen"));
            if (attachmentFileName(std::string(r.entry->fileName()), std::string(r.entry->mime()))
                    .isEmpty()) {
                b->setEnabled(false);
                b->setToolTip(QStringLiteral("Diese Art von Anlage wird nicht geöffnet."));
            }
            connect(b, &QPushButton::clicked, this, [this, i] { openAttachment(i); });
            tree_->setIndexWidget(model_->index(v, 2), b);
        } else if (id == "BT-124") {
            const QUrl url(QString::fromStdString(r.entry->value).trimmed(), QUrl::StrictMode);
            auto* b = new QPushButton(QStringLiteral("Link öffnen"));
            b->setObjectName(QStringLiteral("linkOpen"));
            b->setAccessibleName(QStringLiteral("Link öffnen"));
            b->setFlat(true);
            b->setEnabled(url.isValid() &&
                          (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")));
            connect(b, &QPushButton::clicked, this, [this, i] { openLink(i); });
            tree_->setIndexWidget(model_->index(v, 2), b);
        }
    }
}

void TermsView::setFilter(const QString& term) {
    if (search_->text() != term) {
        const QSignalBlocker quiet(search_);
        search_->setText(term);
    }
    searchTimer_->stop();
    if (!model_ || (term.isEmpty() && !model_->isFiltered())) return;
    model_->setFilter(term.toStdString());
    addRowParts();
}

int TermsView::shownRows() const {
    return model_ ? model_->rowCount() : 0;
}

int TermsView::rowAt(int viewRow) const {
    return model_ && viewRow >= 0 && viewRow < model_->rowCount() ? model_->sourceRow(viewRow) : -1;
}

bool TermsView::eventFilter(QObject* o, QEvent* e) {
    if (o == search_ && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape && !search_->text().isEmpty()) {
        setFilter(QString());
        return true;
    }
    return QWidget::eventFilter(o, e);
}

bool TermsView::openAttachment(int row) {
    if (row < 0 || row >= int(rows_.size()) || !rows_[size_t(row)].entry) return false;
    const terms::TermEntry& e = *rows_[size_t(row)].entry;
    Desktop& desktop = Desktop::current();
    const QString name = attachmentFileName(std::string(e.fileName()), std::string(e.mime()));
    if (name.isEmpty()) return false;
    std::string path;
    try {
        const std::string bytes = embpdfDecodeBase64(e.value);
        path = tempdir::writeNewFile(tempdir::folder(), QFile::encodeName(name).toStdString(), bytes);
    } catch (const tempdir::FileError& ex) {
        desktop.showMessage(this, QString::fromStdString(ex.what()), QString());
        return false;
    } catch (const std::exception& ex) {
        desktop.showMessage(this, QStringLiteral("Die Anlage „%1“ kann nicht gelesen werden.").arg(name),
                            QString::fromStdString(ex.what()));
        return false;
    }
    written_ << QFile::decodeName(path.c_str());
    return openInOtherProgram(this, QFile::decodeName(path.c_str()));
}

bool TermsView::openLink(int row) {
    if (row < 0 || row >= int(rows_.size()) || !rows_[size_t(row)].entry) return false;
    const QUrl url(QString::fromStdString(rows_[size_t(row)].entry->value).trimmed(), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return false;
    Desktop::current().openUrl(url);
    return true;
}

int TermsView::rowOfTerm(const std::string& termId, const std::string& path) const {
    auto within = [](const std::string& outer, const std::string& inner) {
        return !outer.empty() && inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
               inner[outer.size()] == '/';
    };
    int exact = -1, sameId = -1, sameIdAround = -1, around = -1;
    size_t aroundLength = 0;
    for (int i = 0; i < int(rows_.size()); ++i) {
        const terms::PageRow& r = rows_[size_t(i)];
        // Data beyond the terms ("Weitere Angaben") is named by its place alone.
        if (r.kind == terms::PageRow::Extra && !r.continuation && !path.empty() && r.id == path && exact < 0)
            exact = i;
        if (!r.entry || r.continuation) continue;
        const std::string p = r.entry->path();
        const bool idMatches = !termId.empty() && r.id == termId;
        if (!path.empty() && p == path) {
            if (idMatches) return i;
            if (exact < 0) exact = i;
        }
        if (idMatches) {
            if (sameId < 0) sameId = i;
            if (sameIdAround < 0 && (within(p, path) || within(path, p))) sameIdAround = i;
        }
        if (within(p, path) && p.size() > aroundLength) {
            around = i;
            aroundLength = p.size();
        }
    }
    if (exact >= 0) return exact;
    if (sameIdAround >= 0) return sameIdAround;
    if (sameId >= 0) return sameId;
    return around;
}

void TermsView::showTerm(const QString& termId, const QString& path) {
    if (!built_) {
        pendingTerm_.emplace(termId, path);
        build();
        return;
    }
    const int row = rowOfTerm(termId.toStdString(), path.toStdString());
    if (row < 0 || !model_) return;
    // a row the search hides: the search goes
    if (model_->viewRow(row) < 0) setFilter(QString());
    const QModelIndex index = model_->index(model_->viewRow(row), 0);
    tree_->setCurrentIndex(index);
    tree_->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tree_->scrollTo(index, QAbstractItemView::PositionAtCenter);
    tree_->setFocus();
}
