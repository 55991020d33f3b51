#include "viewer/checkview.h"

#include "report/painter.h"
#include "report/previewwindow.h"
#include "viewer/besidejob.h"
#include "viewer/desktop.h"
#include "viewer/showntext.h"
#include "viewmodel/checkreport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

constexpr int kBandHeight = 28;

std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) out += (out.empty() ? "" : ", ") + s;
    return out;
}

} // namespace

const QColor ColouredLine::kGrey(224, 224, 224);
const QColor ColouredLine::kGreen(200, 236, 200);
const QColor ColouredLine::kRed(248, 200, 196);
const QColor ColouredLine::kYellow(255, 248, 196);

ColouredLine::ColouredLine(const QString& name, int height, const QString& toolTip, QWidget* parent)
    : QLabel(parent) {
    setObjectName(name);
    setTextFormat(Qt::PlainText);
    setIndent(8);
    setFixedHeight(height);
    setCursor(Qt::PointingHandCursor);
    setToolTip(toolTip);
}

void ColouredLine::paint(const QColor& ground, const QString& text) {
    QPalette p = palette();
    p.setColor(QPalette::Window, ground);
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);
    setText(text);
}

void ColouredLine::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit clicked();
    QLabel::mouseReleaseEvent(e);
}

VerdictBand::VerdictBand(QWidget* parent)
    : ColouredLine(QStringLiteral("verdictBand"), kBandHeight, QStringLiteral("Zeigt die Prüfung"), parent) {
    setChecking();
}

void VerdictBand::setChecking() {
    state_ = State::Checking;
    paint(kGrey, QStringLiteral("Wird geprüft …"));
}

void VerdictBand::setReport(const validate::Report& report) {
    QString text = QString::fromStdString(validate::verdictText(report));
    if (report.zugferd1) {
        state_ = State::NotChecked;
        paint(kGrey, text);
        return;
    }
    // What was checked, after the verdict.
    if (!report.ruleSets.empty() && !report.cancelled)
        text += QStringLiteral(" – geprüft: ") + QString::fromStdString(validate::rulesApplied(report))
                                                     .replace(QStringLiteral(" + "), QStringLiteral(", "));
    // A booking aid that passes its schema is no invoice to call valid or not.
    if (report.bookingAid && report.valid()) {
        state_ = State::NotChecked;
        paint(kGrey, text);
        return;
    }
    state_ = report.valid() ? State::Valid : State::Invalid;
    paint(report.valid() ? kGreen : kRed, text);
}

void VerdictBand::setFailed(const QString& reason) {
    state_ = State::Failed;
    paint(kGrey, QStringLiteral("Keine Prüfung: ") + reason);
}

CheckView::CheckView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("checkView"));
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    status_ = new QLabel(this);
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    status_->setAccessibleName(QStringLiteral("Ergebnis der Prüfung"));
    top->addWidget(status_, 1);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("befundSuche"));
    search_->setPlaceholderText(QStringLiteral("Suchen (Strg+F)"));
    search_->setClearButtonEnabled(true);
    search_->setAccessibleName(QStringLiteral("Befunde suchen"));
    search_->setMinimumWidth(220);
    search_->installEventFilter(this);
    top->addWidget(search_);
    print_ = new QPushButton(QStringLiteral("Drucken …"), this);
    print_->setToolTip(QStringLiteral("Zeigt den Prüfbericht in der Druckvorschau"));
    print_->setAccessibleName(QStringLiteral("Prüfbericht drucken"));
    pdf_ = new QPushButton(QStringLiteral("Als PDF speichern …"), this);
    pdf_->setToolTip(QStringLiteral("Speichert den Prüfbericht als PDF-Datei"));
    pdf_->setAccessibleName(QStringLiteral("Prüfbericht als PDF speichern"));
    top->addWidget(print_);
    top->addWidget(pdf_);
    column->addLayout(top);
    connect(print_, &QPushButton::clicked, this, &CheckView::printReport);
    connect(pdf_, &QPushButton::clicked, this, &CheckView::saveReportPdf);
    model_ = new FindingsModel(this);
    table_ = new QTreeView(this);
    table_->setObjectName(QStringLiteral("befunde"));
    table_->setAccessibleName(QStringLiteral("Befunde"));
    table_->setModel(model_);
    table_->setUniformRowHeights(true);
    table_->setAlternatingRowColors(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setTextElideMode(Qt::ElideRight);
    table_->setAllColumnsShowFocus(true);
    table_->header()->setStretchLastSection(false);
    table_->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    column->addWidget(table_, 1);
    none_ = new QLabel(QStringLiteral("Keine Befunde."), this);
    none_->setTextFormat(Qt::PlainText);
    none_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    none_->hide();
    column->addWidget(none_, 1);
    connect(table_, &QTreeView::activated, this, [this](const QModelIndex& i) {
        const int f = model_->findingAt(i);
        if (f >= 0) activate(f);
    });
    // The further places of a group are fetched as the view reaches its end.
    connect(table_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { fetchAtBottom(); });
    connect(table_, &QTreeView::expanded, this, [this] { fetchAtBottom(); });
    searchTimer_ = new QTimer(this);
    searchTimer_->setSingleShot(true);
    searchTimer_->setInterval(150);
    connect(search_, &QLineEdit::textChanged, searchTimer_, qOverload<>(&QTimer::start));
    connect(searchTimer_, &QTimer::timeout, this, [this] { setFilter(search_->text(), true); });
    setChecking();
}

bool CheckView::eventFilter(QObject* o, QEvent* e) {
    if (o == search_ && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape && !search_->text().isEmpty()) {
        search_->clear();
        setFilter(QString());
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void CheckView::fetchAtBottom() {
    // the group whose rows reach the view's bottom edge
    const QModelIndex last = table_->indexAt(QPoint(4, table_->viewport()->height() - 2));
    const QModelIndex group = last.isValid() && last.parent().isValid() ? last.parent() : last;
    if (group.isValid() && table_->isExpanded(group) && model_->canFetchMore(group)) model_->fetchMore(group);
}

void CheckView::setChecking() {
    report_.reset();
    model_->setFindings(nullptr, FindingRows{});
    status_->setText(QStringLiteral("Wird geprüft …"));
    showTable(true);
    print_->setEnabled(false);
    pdf_->setEnabled(false);
}

void CheckView::setFailed(const QString& reason) {
    report_.reset();
    model_->setFindings(nullptr, FindingRows{});
    status_->setText(QStringLiteral("Keine Prüfung: ") + reason);
    showTable(true);
    print_->setEnabled(false);
    pdf_->setEnabled(false);
}

void CheckView::showTable(bool shown) {
    table_->setVisible(shown);
    none_->setVisible(!shown);
    search_->setVisible(shown);
}

QString CheckView::statusText() const {
    return status_->text();
}

void CheckView::setReport(std::shared_ptr<const validate::Report> report, FindingRows* rows) {
    report_ = std::move(report);
    checkedAt_ = std::time(nullptr);
    print_->setEnabled(!reportBusy_);
    pdf_->setEnabled(!reportBusy_);
    status_->setText(QString::fromStdString(validate::verdictText(*report_)));
    showTable(!report_->findings.empty());
    if (rows && search_->text().isEmpty()) {
        ++filterRun_;
        filtering_ = false;
        model_->setFindings(report_.get(), std::move(*rows));
    } else {
        setFilter(search_->text(), true);
    }
    // Widths from the few group rows, not from every finding.
    const QFontMetrics fm = table_->fontMetrics();
    int rule = fm.horizontalAdvance(QStringLiteral("Regel")) + 24;
    for (size_t g = 0; g < model_->groups().size() && g < 2000; ++g)
        rule = std::max(rule, fm.horizontalAdvance(model_->index(int(g), 1).data().toString()) + 40);
    table_->setColumnWidth(0, fm.horizontalAdvance(QStringLiteral("Warnung")) + 48);
    table_->setColumnWidth(1, std::min(rule, 320));
    // the text, the finding's sense, takes what the others leave
    table_->setColumnWidth(3, 120);
    table_->setColumnWidth(4, 180);
    table_->setColumnWidth(5, 300);
}

void CheckView::setFilter(const QString& term, bool besideWindow) {
    if (search_->text() != term) {
        const QSignalBlocker quiet(search_);
        search_->setText(term);
    }
    searchTimer_->stop();
    if (!report_) return;
    const unsigned run = ++filterRun_;
    // Many findings are searched beside the window; the last search wins.
    constexpr size_t kBesideFrom = 20000;
    if (!besideWindow || report_->findings.size() < kBesideFrom) {
        filtering_ = false;
        model_->setFindings(report_.get(), findingRows(report_->findings, term.toStdString()));
        return;
    }
    filtering_ = true;
    std::shared_ptr<const validate::Report> report = report_;
    beside::run<FindingRows>(
        this,
        [report, t = term.toStdString()](const beside::StopFlag&) {
            return findingRows(report->findings, t);
        },
        [this, run, report](beside::Outcome<FindingRows> out) {
            if (run != filterRun_ || report != report_ || !out.value) return;
            filtering_ = false;
            model_->setFindings(report_.get(), std::move(*out.value));
        });
}

int CheckView::findingAt(const QModelIndex& index) const {
    return model_->findingAt(index);
}

void CheckView::activate(int finding) {
    if (!report_ || finding < 0 || finding >= int(report_->findings.size())) return;
    const validate::Finding& f = report_->findings[size_t(finding)];
    emit termRequested(f.terms().empty() ? QString() : QString::fromStdString(f.terms().front()),
                       QString::fromStdString(f.path.str()));
}

namespace {

// The check report's pages; widget-free, so that it may run beside the window.
std::vector<report::Page> layoutCheckReport(const validate::Report& report, const CheckReportHead& head,
                                            const CheckReportName& name) {
    const CheckHeadSource headSource(head, report);
    const FindingSource findings(report);
    const report::QtTextMeasurer measurer;
    return report::layoutReport(checkReportLayout(name), headSource, findings, measurer);
}

} // namespace

std::vector<report::Page> CheckView::reportPages() const {
    if (!report_) return {};
    return layoutCheckReport(*report_,
                             {file_, checkedAt_, QCoreApplication::applicationVersion().toStdString()},
                             checkReportName(file_, number_));
}

bool CheckView::reportBeside() const {
    return report_ && report_->findings.size() >= kReportBesideFrom;
}

void CheckView::setReportBusy(bool busy) {
    print_->setEnabled(!busy && report_);
    pdf_->setEnabled(!busy && report_);
    reportBusy_ = busy;
}

void CheckView::printReport() {
    if (!report_ || reportBusy_) return;
    const CheckReportName name = checkReportName(file_, number_);
    auto show = [this, name](std::vector<report::Page> pages) {
        auto* preview = new report::PreviewWindow(std::move(pages), checkReportLayout(name).settings, this);
        preview->setSaveFolder(QFileInfo(QString::fromStdString(file_)).absolutePath());
        preview->setWindowFlag(Qt::Window);
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->setWindowTitle(QStringLiteral("Druckvorschau – ") + QString::fromStdString(name.title));
        preview->show();
    };
    if (!reportBeside()) {
        show(reportPages());
        return;
    }
    // Thousands of pages are laid out beside the window.
    setReportBusy(true);
    const std::shared_ptr<const validate::Report> report = report_;
    const CheckReportHead head{file_, checkedAt_, QCoreApplication::applicationVersion().toStdString()};
    beside::run<std::vector<report::Page>>(
        this,
        [report, head, name](const beside::StopFlag&) { return layoutCheckReport(*report, head, name); },
        [this, show, report](beside::Outcome<std::vector<report::Page>> out) {
            setReportBusy(false);
            if (report != report_) return; // checked anew meanwhile
            if (!out.value) {
                Desktop::current().showMessage(this, QString::fromStdString(out.error), QString());
                return;
            }
            show(std::move(*out.value));
        });
}

void CheckView::saveReportPdf() {
    if (!report_ || reportBusy_) return;
    const CheckReportName name = checkReportName(file_, number_);
    // proposed beside the invoice
    const QString proposed =
        QFileInfo(QString::fromStdString(file_)).dir().filePath(QString::fromStdString(name.fileName));
    const QString path =
        Desktop::current().chooseSaveFile(this, QStringLiteral("Prüfbericht als PDF speichern"), proposed,
                                          QStringLiteral("PDF-Dateien (*.pdf)"));
    if (path.isEmpty()) return;
    std::string error;
    if (!reportBeside()) {
        if (!report::writePdf(reportPages(), QFile::encodeName(path).toStdString(), error, name.title))
            Desktop::current().showMessage(this, QString::fromStdString(error), QString());
        return;
    }
    // Laid out and written page by page beside the window.
    setReportBusy(true);
    const std::shared_ptr<const validate::Report> report = report_;
    const CheckReportHead head{file_, checkedAt_, QCoreApplication::applicationVersion().toStdString()};
    const std::string file = QFile::encodeName(path).toStdString();
    beside::run<std::string>(
        this,
        [report, head, name, file](const beside::StopFlag&) {
            const CheckHeadSource headSource(head, *report);
            const FindingSource findings(*report);
            report::PdfStream pdf(file, name.title);
            report::layoutIntoPdf(checkReportLayout(name), headSource, findings, pdf);
            std::string failure;
            pdf.finish(failure);
            return failure;
        },
        [this](beside::Outcome<std::string> out) {
            setReportBusy(false);
            const std::string failure = out.value ? *out.value : out.error;
            if (!failure.empty())
                Desktop::current().showMessage(this, QString::fromStdString(failure), QString());
        });
}

void CheckView::addPart(QWidget* part) {
    // as tall as the findings
    static_cast<QBoxLayout*>(layout())->addWidget(part, 1);
}

void FindingsModel::setFindings(const validate::Report* report, FindingRows rows) {
    beginResetModel();
    report_ = report;
    shown_ = report ? std::move(rows.shown) : std::vector<size_t>();
    groups_ = report ? std::move(rows.groups) : std::vector<FindingGroup>();
    fetched_.assign(groups_.size(), 0);
    endResetModel();
}

QModelIndex FindingsModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= 6) return {};
    if (!parent.isValid())
        return row < int(groups_.size()) ? createIndex(row, column, quintptr(0)) : QModelIndex();
    if (parent.internalId() != 0 || row >= fetched_[size_t(parent.row())]) return {};
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex FindingsModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == 0) return {};
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int FindingsModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return int(groups_.size());
    if (parent.internalId() != 0 || parent.column() != 0) return 0;
    return fetched_[size_t(parent.row())];
}

int FindingsModel::columnCount(const QModelIndex&) const {
    return 6;
}

bool FindingsModel::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid()) return !groups_.empty();
    return parent.internalId() == 0 && parent.column() == 0 && groups_[size_t(parent.row())].count > 1;
}

bool FindingsModel::canFetchMore(const QModelIndex& parent) const {
    if (!parent.isValid() || parent.internalId() != 0) return false;
    const size_t g = size_t(parent.row());
    return size_t(fetched_[g]) + 1 < groups_[g].count;
}

void FindingsModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    const size_t g = size_t(parent.row());
    const int n = int(std::min<size_t>(kFetchStep, groups_[g].count - 1 - size_t(fetched_[g])));
    beginInsertRows(parent.sibling(parent.row(), 0), fetched_[g], fetched_[g] + n - 1);
    fetched_[g] += n;
    endInsertRows();
}

int FindingsModel::findingAt(const QModelIndex& index) const {
    if (!index.isValid() || !report_) return -1;
    if (index.internalId() == 0) return int(shown_[groups_[size_t(index.row())].first]);
    const FindingGroup& g = groups_[index.internalId() - 1];
    return int(shown_[g.first + 1 + size_t(index.row())]);
}

QModelIndex FindingsModel::indexOfFinding(size_t finding) {
    const auto at = std::lower_bound(shown_.begin(), shown_.end(), finding);
    if (at == shown_.end() || *at != finding) return {};
    const size_t pos = size_t(at - shown_.begin());
    const auto group = std::upper_bound(groups_.begin(), groups_.end(), pos,
                                        [](size_t p, const FindingGroup& g) { return p < g.first; }) -
                       1;
    const int row = int(group - groups_.begin());
    if (pos == group->first) return index(row, 0);
    const QModelIndex parent = index(row, 0);
    while (size_t(fetched_[size_t(row)]) < pos - group->first) fetchMore(parent);
    return index(int(pos - group->first - 1), 0, parent);
}

QVariant FindingsModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const names[] = {"Art", "Regel", "Text", "Begriff", "Wert", "Stelle"};
    return section >= 0 && section < 6 ? QString::fromUtf8(names[section]) : QVariant();
}

QVariant FindingsModel::data(const QModelIndex& index, int role) const {
    const int at = findingAt(index);
    if (at < 0) return {};
    const validate::Finding& f = report_->findings[size_t(at)];
    const bool group = index.internalId() == 0 && groups_[size_t(index.row())].count > 1;
    auto text = [&]() -> QString {
        switch (index.column()) {
        case 0:
            return QString::fromUtf8(validate::severityName(f.severity));
        case 1:
            if (group)
                return QString::fromStdString(f.rule() + " — " +
                                              furtherPlaces(groups_[size_t(index.row())].count - 1));
            return QString::fromStdString(f.rule());
        case 2:
            return shownChars(QString::fromStdString(f.text()));
        case 3:
            return QString::fromStdString(joined(f.terms()));
        case 4:
            return shownChars(QString::fromStdString(validate::valueText(f)));
        default:
            return shownChars(QString::fromStdString(f.path.str()));
        }
    };
    switch (role) {
    case Qt::DisplayRole:
        return text();
    case Qt::ToolTipRole:
        return plainToolTip(text());
    case Qt::ForegroundRole:
        if (index.column() == 0)
            return f.severity == validate::Finding::Severity::Fatal ? QColor(170, 0, 0) : QColor(140, 90, 0);
        return {};
    default:
        return {};
    }
}
