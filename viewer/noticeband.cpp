#include "viewer/noticeband.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
const QColor bandColor(255, 248, 196);
const QColor borderColor(214, 190, 90);
const QColor textColor(60, 50, 0);
} // namespace

NoticeBand::NoticeBand(QWidget* parent) : QFrame(parent), label_(new QLabel(this)) {
    setObjectName(QStringLiteral("noticeBand"));
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("NoticeBand { background: %1; border-bottom: 1px solid %2; }"
                                 "QLabel { color: %3; background: transparent; }")
                      .arg(bandColor.name(), borderColor.name(), textColor.name()));
    setAttribute(Qt::WA_StyledBackground);
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->addWidget(label_);
    hide();
}

void NoticeBand::showNotice(const QString& text) {
    label_->setText(text);
    show();
}

QString NoticeBand::text() const {
    return label_->text();
}
