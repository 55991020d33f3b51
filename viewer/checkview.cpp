#include "viewer/checkview.h"

#include "report/painter.h"
#include "report/previewwindow.h"
#include "viewer/desktop.h"
#include "viewmodel/checkreport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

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
    top->addWidget(status_, 1);
    print_ = new QPushButton(QStringLiteral("Drucken …"), this);
    print_->setToolTip(QStringLiteral("Zeigt den Prüfbericht in der Druckvorschau"));
    pdf_ = new QPushButton(QStringLiteral("Als PDF speichern …"), this);
    pdf_->setToolTip(QStringLiteral("Speichert den Prüfbericht als PDF-Datei"));
    top->addWidget(print_);
    top->addWidget(pdf_);
    column->addLayout(top);
    connect(print_, &QPushButton::clicked, this, &CheckView::printReport);
    connect(pdf_, &QPushButton::clicked, this, &CheckView::saveReportPdf);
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
    none_ = new QLabel(QStringLiteral("Keine Befunde."), this);
    none_->setTextFormat(Qt::PlainText);
    none_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    none_->hide();
    column->addWidget(none_, 1);
    connect(table_->horizontalHeader(), &QHeaderView::sectionResized, table_,
            [this] { table_->resizeRowsToContents(); });
    connect(table_, &QTableWidget::itemActivated, this,
            [this](QTableWidgetItem* it) { activate(it->row()); });
    setChecking();
}

void CheckView::setChecking() {
    report_.reset();
    status_->setText(QStringLiteral("Wird geprüft …"));
    table_->setRowCount(0);
    showTable(true);
    print_->setEnabled(false);
    pdf_->setEnabled(false);
}

void CheckView::setFailed(const QString& reason) {
    report_.reset();
    status_->setText(QStringLiteral("Keine Prüfung: ") + reason);
    table_->setRowCount(0);
    showTable(true);
    print_->setEnabled(false);
    pdf_->setEnabled(false);
}

void CheckView::showTable(bool shown) {
    table_->setVisible(shown);
    none_->setVisible(!shown);
}

QString CheckView::statusText() const {
    return status_->text();
}

void CheckView::setReport(std::shared_ptr<const validate::Report> report) {
    report_ = std::move(report);
    checkedAt_ = std::time(nullptr);
    print_->setEnabled(true);
    pdf_->setEnabled(true);
    status_->setText(QString::fromStdString(validate::verdictText(*report_)));
    const auto& findings = report_->findings;
    showTable(!findings.empty());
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
        table_->setItem(r, 4, cell(validate::valueText(f)));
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

std::vector<report::Page> CheckView::reportPages() const {
    if (!report_) return {};
    const CheckHeadSource head({file_, checkedAt_, QCoreApplication::applicationVersion().toStdString()},
                               *report_);
    const FindingSource findings(*report_);
    const report::QtTextMeasurer measurer;
    return report::layoutReport(report::builtinCheckLayout(), head, findings, measurer);
}

void CheckView::printReport() {
    if (!report_) return;
    const CheckReportName name = checkReportName(file_);
    report::ReportSettings settings = report::builtinCheckLayout().settings;
    settings.printJobName = name.title;
    settings.exportFile = name.fileName;
    auto* preview = new report::PreviewWindow(reportPages(), settings, this);
    preview->setWindowFlag(Qt::Window);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setWindowTitle(QStringLiteral("Druckvorschau – ") + QString::fromStdString(name.title));
    preview->show();
}

void CheckView::saveReportPdf() {
    if (!report_) return;
    const CheckReportName name = checkReportName(file_);
    // proposed beside the invoice
    const QString proposed =
        QFileInfo(QString::fromStdString(file_)).dir().filePath(QString::fromStdString(name.fileName));
    const QString path =
        Desktop::current().chooseSaveFile(this, QStringLiteral("Prüfbericht als PDF speichern"), proposed,
                                          QStringLiteral("PDF-Dateien (*.pdf)"));
    if (path.isEmpty()) return;
    std::string error;
    if (!report::writePdf(reportPages(), QFile::encodeName(path).toStdString(), error, name.title))
        Desktop::current().showMessage(this, QString::fromStdString(error), QString());
}

void CheckView::addPart(QWidget* part) {
    // as tall as the findings
    static_cast<QBoxLayout*>(layout())->addWidget(part, 1);
}
