#include "inboxview/inboxwindow.h"

#include "filecheck/filewalk.h"
#include "inboxview/listprint.h"
#include "viewer/desktop.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QSaveFile>
#include <QSet>
#include <QSettings>
#include <QShortcut>
#include <QTableView>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <sys/stat.h>

#include <algorithm>
#include <mutex>

struct InboxWindow::Relay {
    std::mutex m;
    InboxWindow* window = nullptr;
};

namespace {

const char* const kHeaderKey = "Eingang/Spalten";
// At most this many files are watched one by one (beside their folders).
constexpr int kWatchedFiles = 4000;

QSettings settings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarvolinmesko"),
                     QStringLiteral("Tarvolinmesko"));
}

// Column widths before the user changes them, in pixels.
constexpr int kWidths[InboxModel::ColumnCount] = {60, 210, 120, 88, 88, 115, 115, 105, 105, 135, 140};

} // namespace

InboxWindow::InboxWindow(const QString& folder, QWidget* parent)
    : QWidget(parent), folder_(QDir::cleanPath(QDir(folder).absolutePath())), model_(new InboxModel(this)),
      filter_(new InboxFilter(this)), table_(new QTableView(this)), filterLine_(new QLineEdit(this)),
      subfolders_(new QCheckBox(QStringLiteral("Unterordner"), this)),
      onlyInvalid_(new QCheckBox(QStringLiteral("nur ungültige"), this)),
      dueFilter_(new QCheckBox(QStringLiteral("fällig bis"), this)), dueDate_(new QDateEdit(this)),
      status_(new QLabel(this)), watcher_(new QFileSystemWatcher(this)), rescanTimer_(new QTimer(this)),
      pool_(new QThreadPool(this)), relay_(std::make_shared<Relay>()) {
    setObjectName(QStringLiteral("eingang"));
    setWindowTitle(QStringLiteral("Eingang – ") + QDir::toNativeSeparators(folder_));
    setAttribute(Qt::WA_DeleteOnClose);
    relay_->window = this;
    pool_->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));

    filterLine_->setObjectName(QStringLiteral("filter"));
    filterLine_->setPlaceholderText(QStringLiteral("Suchen in Nummer, Verkäufer, Käufer, Datei (Strg+F)"));
    filterLine_->setClearButtonEnabled(true);
    subfolders_->setObjectName(QStringLiteral("unterordner"));
    onlyInvalid_->setObjectName(QStringLiteral("nurUngueltige"));
    dueFilter_->setObjectName(QStringLiteral("faelligBis"));
    dueDate_->setObjectName(QStringLiteral("faelligDatum"));
    dueDate_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dueDate_->setCalendarPopup(true);
    dueDate_->setDate(QDate::currentDate().addDays(7));
    dueDate_->setEnabled(false);

    auto* print = new QPushButton(QStringLiteral("Drucken …"), this);
    print->setObjectName(QStringLiteral("drucken"));
    auto* csv = new QToolButton(this);
    csv->setObjectName(QStringLiteral("csv"));
    csv->setText(QStringLiteral("Als CSV exportieren …"));
    csv->setPopupMode(QToolButton::MenuButtonPopup);
    auto* csvMenu = new QMenu(csv);
    QAction* german =
        csvMenu->addAction(QStringLiteral("Für deutsche Tabellenkalkulation (Semikolon, 1234,56) …"));
    QAction* rfc = csvMenu->addAction(QStringLiteral("Nach RFC 4180 (Komma, 1234.56, ISO-Datum) …"));
    csv->setMenu(csvMenu);
    connect(csv, &QToolButton::clicked, this, [this] { exportCsv(inbox::Dialect::German); });
    connect(german, &QAction::triggered, this, [this] { exportCsv(inbox::Dialect::German); });
    connect(rfc, &QAction::triggered, this, [this] { exportCsv(inbox::Dialect::Rfc4180); });
    connect(print, &QPushButton::clicked, this, &InboxWindow::printList);

    auto* bar = new QHBoxLayout;
    bar->addWidget(filterLine_, 1);
    bar->addWidget(subfolders_);
    bar->addWidget(onlyInvalid_);
    bar->addWidget(dueFilter_);
    bar->addWidget(dueDate_);
    bar->addSpacing(12);
    bar->addWidget(print);
    bar->addWidget(csv);

    filter_->setSourceModel(model_);
    table_->setObjectName(QStringLiteral("liste"));
    table_->setModel(filter_);
    table_->setSortingEnabled(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setAlternatingRowColors(true);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
    QHeaderView* header = table_->horizontalHeader();
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(true); // the file name takes what is left
    // at least as wide as the heading with its sort mark
    for (int c = 0; c < InboxModel::ColumnCount; ++c) {
        const QString heading = model_->headerData(c, Qt::Horizontal).toString();
        header->resizeSection(c, std::max(kWidths[c], header->fontMetrics().horizontalAdvance(heading) + 20));
    }
    table_->sortByColumn(InboxModel::Datei, Qt::AscendingOrder);
    // the sort and the widths as the user left them last
    const QByteArray state = settings().value(QLatin1String(kHeaderKey)).toByteArray();
    if (!state.isEmpty() && header->restoreState(state)) {
        table_->sortByColumn(header->sortIndicatorSection(), header->sortIndicatorOrder());
        widthsGiven_ = true;
    }
    connect(header, &QHeaderView::sectionResized, this, [this] {
        if (!widening_) saveHeader();
    });
    connect(header, &QHeaderView::sortIndicatorChanged, this, [this] { saveHeader(); });
    connect(table_, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        const QString file = index.data(InboxModel::FileRole).toString();
        if (!file.isEmpty()) emit openInvoice(file);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(bar);
    layout->addWidget(table_, 1);
    layout->addWidget(status_);

    auto* find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        filterLine_->setFocus(Qt::ShortcutFocusReason);
        filterLine_->selectAll();
    });
    connect(filterLine_, &QLineEdit::textChanged, filter_, &InboxFilter::setText);
    connect(onlyInvalid_, &QCheckBox::toggled, filter_, &InboxFilter::setOnlyInvalid);
    auto due = [this] {
        dueDate_->setEnabled(dueFilter_->isChecked());
        filter_->setDueUntil(dueFilter_->isChecked() ? dueDate_->date() : QDate());
    };
    connect(dueFilter_, &QCheckBox::toggled, this, due);
    connect(dueDate_, &QDateEdit::dateChanged, this, due);
    // a new filter shows its rows from the top
    connect(filterLine_, &QLineEdit::textChanged, table_, &QTableView::scrollToTop);
    connect(onlyInvalid_, &QCheckBox::toggled, table_, &QTableView::scrollToTop);
    connect(dueFilter_, &QCheckBox::toggled, table_, &QTableView::scrollToTop);
    connect(subfolders_, &QCheckBox::toggled, this, &InboxWindow::rescan);
    connect(filter_, &QAbstractItemModel::rowsInserted, this, &InboxWindow::updateStatus);
    connect(filter_, &QAbstractItemModel::rowsRemoved, this, &InboxWindow::updateStatus);
    connect(filter_, &QAbstractItemModel::modelReset, this, &InboxWindow::updateStatus);
    connect(filter_, &QAbstractItemModel::layoutChanged, this, &InboxWindow::updateStatus);

    // A change comes as several signals (a file being written): read once they stop.
    rescanTimer_->setSingleShot(true);
    rescanTimer_->setInterval(300);
    connect(rescanTimer_, &QTimer::timeout, this, &InboxWindow::rescan);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, rescanTimer_, qOverload<>(&QTimer::start));
    connect(watcher_, &QFileSystemWatcher::fileChanged, rescanTimer_, qOverload<>(&QTimer::start));

    resize(1200, 600);
    rescan();
}

InboxWindow::~InboxWindow() {
    {
        // no row is handed over any more; reads not begun are dropped
        std::lock_guard<std::mutex> lock(relay_->m);
        relay_->window = nullptr;
    }
    pool_->clear();
}

void InboxWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (widthsGiven_ || !isVisible()) return;
    // Until the user sets them: the room beyond the file name's share goes
    // to the names and the format, so that a wide screen shows them whole.
    QHeaderView* header = table_->horizontalHeader();
    int used = 0;
    for (int c = 0; c < InboxModel::Datei; ++c) used += header->sectionSize(c);
    const int spare = table_->viewport()->width() - used - 420;
    if (spare <= 0) return;
    widthsGiven_ = true;
    const struct {
        int column, share; // percent of the spare room
    } grow[] = {{InboxModel::Verkaeufer, 35},
                {InboxModel::Kaeufer, 35},
                {InboxModel::Format, 15},
                {InboxModel::Nummer, 15}};
    // not the user's widths: not remembered
    widening_ = true;
    for (const auto& g : grow)
        header->resizeSection(g.column, header->sectionSize(g.column) + spare * g.share / 100);
    widening_ = false;
}

void InboxWindow::saveHeader() const {
    settings().setValue(QLatin1String(kHeaderKey), table_->horizontalHeader()->saveState());
}

bool InboxWindow::complete() const {
    return model_->pending() == 0;
}

void InboxWindow::rescan() {
    FileWalk walk({folder_.toStdString()}, subfolders_->isChecked());
    QHash<QString, Seen> now;
    QStringList order;
    FileWalk::Entry e;
    while (walk.next(e)) {
        const QString file = QString::fromStdString(e.path);
        if (!e.folderProblem.empty()) {
            // a folder that cannot be listed is a row that says so
            inbox::Row row;
            row.file = e.path;
            row.error = e.folderProblem;
            now.insert(file, Seen{});
            tickets_.remove(file);
            model_->setRow(std::move(row));
            continue;
        }
        struct stat st {};
        Seen s;
        if (::stat(e.path.c_str(), &st) == 0) {
            s.size = st.st_size;
            s.mtimeNs = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
        }
        now.insert(file, s);
        order << file;
    }
    // gone: the row goes too
    for (const QString& file : model_->files())
        if (!now.contains(file)) {
            model_->removeFile(file);
            tickets_.remove(file);
        }
    for (const QString& file : order) {
        const auto it = seen_.constFind(file);
        const Seen& s = now[file];
        if (it == seen_.constEnd() || it->size != s.size || it->mtimeNs != s.mtimeNs ||
            !model_->contains(file))
            read(file);
    }
    seen_ = std::move(now);

    // watched: the folders walked and, up to a bound, their files
    QStringList wanted;
    for (const std::string& d : walk.folders()) wanted << QString::fromStdString(d);
    for (int i = 0; i < order.size() && i < kWatchedFiles; ++i) wanted << order[i];
    const QSet<QString> wantedSet(wanted.begin(), wanted.end());
    const QStringList watchedList = watcher_->directories() + watcher_->files();
    const QSet<QString> watched(watchedList.begin(), watchedList.end());
    QStringList drop, add;
    for (const QString& p : watchedList)
        if (!wantedSet.contains(p)) drop << p;
    for (const QString& p : wanted)
        if (!watched.contains(p)) add << p;
    if (!drop.isEmpty()) watcher_->removePaths(drop);
    if (!add.isEmpty()) watcher_->addPaths(add);
    updateStatus();
    if (complete()) emit completed();
}

void InboxWindow::read(const QString& file) {
    const quint64 ticket = nextTicket_++;
    tickets_.insert(file, ticket);
    model_->addPending(file);
    pool_->start([relay = relay_, path = file.toStdString(), ticket] {
        {
            std::lock_guard<std::mutex> lock(relay->m);
            if (!relay->window) return;
        }
        inbox::Row row = inbox::readRow(path);
        std::lock_guard<std::mutex> lock(relay->m);
        if (InboxWindow* w = relay->window)
            QMetaObject::invokeMethod(
                w, [w, row = std::move(row), ticket]() mutable { w->rowRead(std::move(row), ticket); },
                Qt::QueuedConnection);
    });
}

void InboxWindow::rowRead(inbox::Row row, quint64 ticket) {
    const QString file = QString::fromStdString(row.file);
    const auto it = tickets_.constFind(file);
    if (it == tickets_.constEnd() || *it != ticket) return; // gone, or read again meanwhile
    tickets_.erase(it);
    model_->setRow(std::move(row));
    updateStatus();
    if (complete()) emit completed();
}

void InboxWindow::updateStatus() {
    const int all = model_->rowCount();
    const int shown = filter_->rowCount();
    QString text = all == 1 ? QStringLiteral("1 Datei") : QStringLiteral("%1 Dateien").arg(all);
    if (shown != all) text += QStringLiteral(", %1 angezeigt").arg(shown);
    const int bad = model_->invalid();
    if (bad > 0) text += QStringLiteral(", %1 ungültig oder nicht lesbar").arg(bad);
    if (model_->pending() > 0) text += QStringLiteral(" – %1 werden gelesen …").arg(model_->pending());
    status_->setText(text);
}

std::vector<inbox::Row> InboxWindow::shownRows() const {
    std::vector<inbox::Row> rows;
    for (int r = 0; r < filter_->rowCount(); ++r) {
        const QString file = filter_->index(r, 0).data(InboxModel::FileRole).toString();
        if (const inbox::Row* row = model_->rowOf(file)) rows.push_back(*row);
    }
    return rows;
}

bool InboxWindow::writeCsv(const QString& path, inbox::Dialect dialect, QString& error) const {
    std::string text = inbox::csvHeader(dialect);
    for (const inbox::Row& r : shownRows()) text += inbox::csvLine(r, dialect);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.data(), qint64(text.size())) != qint64(text.size()) ||
        !f.commit()) {
        error = QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

void InboxWindow::exportCsv(inbox::Dialect dialect) {
    const QString proposed = QDir(folder_).filePath(QFileInfo(folder_).fileName() + QStringLiteral(".csv"));
    const QString path = Desktop::current().chooseSaveFile(this, QStringLiteral("Liste als CSV exportieren"),
                                                           proposed, QStringLiteral("CSV-Dateien (*.csv)"));
    if (path.isEmpty()) return;
    QString error;
    if (!writeCsv(path, dialect, error)) Desktop::current().showMessage(this, error, QString());
}

void InboxWindow::printList() {
    showListPreview(this, folder_, shownRows());
}
