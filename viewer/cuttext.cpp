#include "viewer/cuttext.h"

#include "viewer/showntext.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QToolTip>
#include <QWidget>

namespace {

// Shows a focused field's tooltip under it, and hides it with the focus.
class FocusTip : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || (e->type() != QEvent::FocusIn && e->type() != QEvent::FocusOut)) return false;
        const bool in = e->type() == QEvent::FocusIn;
        // a frame marks the field that has the focus (the fields have none of their own)
        if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setFrame(in);
        if (auto* label = qobject_cast<QLabel*>(w)) label->setFrameShape(in ? QFrame::Box : QFrame::NoFrame);
        if (in && !w->toolTip().isEmpty()) {
            // a field below the fold comes into view first
            for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
                if (auto* scroll = qobject_cast<QScrollArea*>(p)) {
                    scroll->ensureWidgetVisible(w);
                    break;
                }
            showTip(w);
        } else if (!in && tip_) {
            tip_->hide();
        }
        return false;
    }

  private:
    // A label of its own rather than QToolTip, which any key press or
    // release closes: the Tab that brought the focus would close it at once.
    void showTip(QWidget* w) {
        if (tip_ && tip_->parentWidget() != w->window()) delete tip_.data();
        if (!tip_) {
            // goes with the window it belongs to
            tip_ = new QLabel(w->window(), Qt::ToolTip | Qt::FramelessWindowHint);
            tip_->setObjectName(QStringLiteral("focusTip"));
            tip_->setTextFormat(Qt::PlainText);
            tip_->setPalette(QToolTip::palette());
            tip_->setFont(QToolTip::font());
            tip_->setFrameShape(QFrame::Box);
            tip_->setMargin(3);
        }
        tip_->setText(w->accessibleDescription().isEmpty() ? w->toolTip() : w->accessibleDescription());
        tip_->adjustSize();
        tip_->move(w->mapToGlobal(QPoint(0, w->height() + 2)));
        tip_->show();
        tip_->raise();
    }
    QPointer<QLabel> tip_;
};

FocusTip* focusTip() {
    static FocusTip* tip = new FocusTip;
    return tip;
}

} // namespace

QString focusTipText() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("focusTip") && w->isVisible())
            return static_cast<QLabel*>(w)->text();
    return {};
}

void markCut(QWidget* field, const QString& whole, bool cut) {
    const QString tip = cut ? plainToolTip(whole) : QString();
    if (field->toolTip() != tip) field->setToolTip(tip);
    field->setAccessibleDescription(cut ? whole : QString());
    if (qobject_cast<QLabel*>(field)) field->setFocusPolicy(cut ? Qt::TabFocus : Qt::NoFocus);
    if (!field->property("tarvoFocusTip").toBool()) {
        field->installEventFilter(focusTip());
        field->setProperty("tarvoFocusTip", true);
    }
}
