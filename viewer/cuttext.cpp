#include "viewer/cuttext.h"

#include "viewer/showntext.h"

#include <QEvent>
#include <QLabel>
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
        if (!w) return false;
        if (e->type() == QEvent::FocusIn && !w->toolTip().isEmpty()) {
            // a field below the fold comes into view first
            for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
                if (auto* scroll = qobject_cast<QScrollArea*>(p)) {
                    scroll->ensureWidgetVisible(w);
                    break;
                }
            QToolTip::showText(w->mapToGlobal(QPoint(0, w->height())), w->toolTip(), w);
        } else if (e->type() == QEvent::FocusOut) {
            QToolTip::hideText();
        }
        return false;
    }
};

FocusTip* focusTip() {
    static FocusTip* tip = new FocusTip;
    return tip;
}

} // namespace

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
