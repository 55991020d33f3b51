#include "viewer/pdfcheckview.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kLineHeight = 24;

QTableWidgetItem* cell(const QString& text) {
    auto* it = new QTableWidgetItem(text);
    it->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    it->setToolTip(text.toHtmlEscaped());
    return it;
}

QString line(const pdfcheck::FileCheck& c) {
    QString text = QString::fromStdString(pdfcheck::verdictLine(c.result));
    if (c.cut) text += QStringLiteral(" (nicht alle Seiten gelesen)");
    return text;
}

} // namespace

PdfCheckLine::PdfCheckLine(QWidget* parent)
    : ColouredLine(QStringLiteral("pdfCheckLine"), kLineHeight,
                   QStringLiteral("Zeigt die Angaben, die im PDF gesucht wurden"), parent) {
    setChecking();
}

void PdfCheckLine::setChecking() {
    state_ = State::Checking;
    paint(kGrey, QStringLiteral("PDF und XML werden verglichen …"));
}

void PdfCheckLine::setCheck(const pdfcheck::FileCheck& check) {
    if (!check.error.empty()) {
        setFailed(QString::fromStdString(check.error));
        return;
    }
    state_ = !check.result.hasText ? State::NoText : check.result.agrees() ? State::Agrees : State::Differs;
    paint(state_ == State::NoText ? kYellow : state_ == State::Agrees ? kGreen : kRed, line(check));
}

void PdfCheckLine::setFailed(const QString& reason) {
    state_ = State::Failed;
    paint(kGrey, QStringLiteral("PDF und XML nicht verglichen: ") + reason);
}

PdfCheckList::PdfCheckList(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pdfCheckList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    status_ = new QLabel(this);
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    column->addWidget(status_);
    table_ = new QTableWidget(0, 4, this);
    table_->setAccessibleName(QStringLiteral("Angaben im PDF"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Angabe"), QStringLiteral("Wert im XML"),
                                       QStringLiteral("Im PDF"), QStringLiteral("Seite")});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    column->addWidget(table_, 1);
    connect(table_, &QTableWidget::itemActivated, this,
            [this](QTableWidgetItem* it) { activate(it->row()); });
    connect(table_, &QTableWidget::itemClicked, this, [this](QTableWidgetItem* it) { activate(it->row()); });
    setChecking();
}

void PdfCheckList::setChecking() {
    status_->setText(QStringLiteral("PDF und XML werden verglichen …"));
    table_->setRowCount(0);
}

void PdfCheckList::setFailed(const QString& reason) {
    check_.reset();
    status_->setText(QStringLiteral("PDF und XML nicht verglichen: ") + reason);
    table_->setRowCount(0);
}

QString PdfCheckList::statusText() const {
    return status_->text();
}

void PdfCheckList::setCheck(std::shared_ptr<const pdfcheck::FileCheck> check) {
    check_ = std::move(check);
    if (!check_->error.empty()) {
        setFailed(QString::fromStdString(check_->error));
        return;
    }
    status_->setText(line(*check_));
    const auto& items = check_->result.items;
    table_->setRowCount(int(items.size()));
    for (int r = 0; r < int(items.size()); ++r) {
        const pdfcheck::Item& i = items[size_t(r)];
        auto* name = cell(QString::fromStdString(i.term.label));
        name->setToolTip(QString::fromStdString(i.term.id));
        table_->setItem(r, 0, name);
        table_->setItem(r, 1,
                        cell(QString::fromStdString(i.term.display.empty() ? i.term.value : i.term.display)));
        auto* found = cell(i.match ? QStringLiteral("gefunden") : QStringLiteral("nicht gefunden"));
        found->setForeground(i.match ? QColor(0, 110, 0) : QColor(170, 0, 0));
        table_->setItem(r, 2, found);
        table_->setItem(r, 3, cell(i.match ? QString::number(i.match->page + 1) : QString()));
    }
    table_->resizeColumnToContents(0);
    table_->resizeColumnToContents(2);
    table_->resizeColumnToContents(3);
}

void PdfCheckList::activate(int row) {
    if (!check_ || row < 0 || row >= int(check_->result.items.size())) return;
    const pdfcheck::Item& i = check_->result.items[size_t(row)];
    if (!i.match) return;
    emit pageRequested(i.match->page, check_->boxes[size_t(row)]);
}
