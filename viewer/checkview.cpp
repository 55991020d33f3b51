#include "viewer/checkview.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QColor kGrey(224, 224, 224);
const QColor kGreen(200, 236, 200);
const QColor kRed(248, 200, 196);
constexpr int kBandHeight = 28;

QTableWidgetItem* cell(const std::string& text) {
    auto* it = new QTableWidgetItem(QString::fromStdString(text));
    it->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    it->setToolTip(it->text().toHtmlEscaped());
    return it;
}

std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) out += (out.empty() ? "" : ", ") + s;
    return out;
}

// "berechnet 12,00, angegeben 11,00" for a computing rule.
std::string value(const validate::Finding& f) {
    if (f.expected.empty() && f.found.empty()) return {};
    return "berechnet " + f.expected + ", angegeben " + f.found;
}

} // namespace

VerdictBand::VerdictBand(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("verdictBand"));
    setTextFormat(Qt::PlainText);
    setIndent(8);
    setFixedHeight(kBandHeight);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Zeigt die Prüfung"));
    setChecking();
}

void VerdictBand::paint(const QColor& ground, const QString& text) {
    QPalette p = palette();
    p.setColor(QPalette::Window, ground);
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);
    setText(text);
}

void VerdictBand::setChecking() {
    state_ = State::Checking;
    paint(kGrey, QStringLiteral("Wird geprüft …"));
}

void VerdictBand::setReport(const validate::Report& report) {
    state_ = report.valid() ? State::Valid : State::Invalid;
    paint(report.valid() ? kGreen : kRed, QString::fromStdString(validate::verdictText(report)));
}

void VerdictBand::setFailed(const QString& reason) {
    state_ = State::Failed;
    paint(kGrey, QStringLiteral("Keine Prüfung: ") + reason);
}

void VerdictBand::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit clicked();
    QLabel::mouseReleaseEvent(e);
}

CheckView::CheckView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("checkView"));
    auto* column = new QVBoxLayout(this);
    status_ = new QLabel(this);
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    column->addWidget(status_);
    table_ = new QTableWidget(0, 6, this);
    table_->setHorizontalHeaderLabels({QStringLiteral("Art"), QStringLiteral("Regel"), QStringLiteral("Text"),
                                       QStringLiteral("Begriff"), QStringLiteral("Wert"),
                                       QStringLiteral("Stelle")});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(true);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    table_->horizontalHeader()->setStretchLastSection(false);
    column->addWidget(table_, 1);
    connect(table_->horizontalHeader(), &QHeaderView::sectionResized, table_,
            [this] { table_->resizeRowsToContents(); });
    connect(table_, &QTableWidget::itemActivated, this,
            [this](QTableWidgetItem* it) { activate(it->row()); });
    setChecking();
}

void CheckView::setChecking() {
    status_->setText(QStringLiteral("Wird geprüft …"));
    table_->setRowCount(0);
}

void CheckView::setFailed(const QString& reason) {
    report_.reset();
    status_->setText(QStringLiteral("Keine Prüfung: ") + reason);
    table_->setRowCount(0);
}

QString CheckView::statusText() const {
    return status_->text();
}

void CheckView::setReport(std::shared_ptr<const validate::Report> report) {
    report_ = std::move(report);
    status_->setText(QString::fromStdString(validate::verdictText(*report_)));
    const auto& findings = report_->findings;
    table_->setUpdatesEnabled(false);
    table_->setRowCount(int(findings.size()));
    for (int r = 0; r < int(findings.size()); ++r) {
        const validate::Finding& f = findings[size_t(r)];
        auto* kind = cell(validate::severityName(f.severity));
        kind->setForeground(f.severity == validate::Finding::Severity::Fatal ? QColor(170, 0, 0)
                                                                             : QColor(140, 90, 0));
        table_->setItem(r, 0, kind);
        table_->setItem(r, 1, cell(f.rule));
        table_->setItem(r, 2, cell(f.text));
        table_->setItem(r, 3, cell(joined(f.terms)));
        table_->setItem(r, 4, cell(value(f)));
        table_->setItem(r, 5, cell(f.path));
    }
    table_->resizeColumnToContents(0);
    table_->resizeColumnToContents(1);
    table_->setColumnWidth(3, 110);
    table_->setColumnWidth(4, 220);
    table_->setColumnWidth(5, 420);
    table_->resizeRowsToContents();
    table_->setUpdatesEnabled(true);
}

void CheckView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    table_->resizeRowsToContents();
}

void CheckView::activate(int row) {
    if (!report_ || row < 0 || row >= int(report_->findings.size())) return;
    const validate::Finding& f = report_->findings[size_t(row)];
    emit termRequested(f.terms.empty() ? QString() : QString::fromStdString(f.terms.front()),
                       QString::fromStdString(f.path));
}

void CheckView::addPart(QWidget* part) {
    // as tall as the findings
    static_cast<QBoxLayout*>(layout())->addWidget(part, 1);
}
