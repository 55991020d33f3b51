#include "viewer/panelgrid.h"

#include "viewer/cuttext.h"
#include "viewer/showntext.h"
#include "viewmodel/poscells.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

namespace {

struct CellDef {
    const char* name;
    int left, top, width, height;
    int field;
};

// The cells of a panel, as designed.
const CellDef cellDefs[] = {{"DBEdit1", 8, 6, 169, 26, P_ARNR},     {"DBEdit2", 192, 6, 514, 26, P_BEZ},
                            {"DBMemo1", 190, 34, 518, 117, P_TEXT}, {"DBEdit3", 714, 6, 121, 26, P_MENGE},
                            {"DBEdit4", 856, 6, 105, 26, P_VK},     {"DBEdit5", 856, 34, 105, 26, P_PP},
                            {"DBEdit6", 984, 6, 101, 26, P_RAB},    {"DBEdit7", 984, 34, 101, 26, P_VKN},
                            {"DBEdit8", 1106, 6, 128, 26, P_GSUM},  {"DBEdit9", 1144, 34, 90, 26, P_MWPROZ}};

// Narrow panels: what the number columns need right of the last one, and
// the least widths of Bezeichnung and the article number.
constexpr int RIGHT_PAD = 8;
constexpr int MIN_BEZ = 150;
constexpr int MIN_ARNR = 100;

const QColor currentColor(255, 255, 255);
const QColor otherColor(192, 192, 192);
constexpr int SCROLLBAR_WIDTH = 17;

void setBackground(QWidget* w, QPalette::ColorRole role, const QColor& c) {
    QPalette p = w->palette();
    if (p.color(role) == c) return;
    p.setColor(role, c);
    w->setPalette(p);
}

QString memoText(QString s) {
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

} // namespace

struct PanelGrid::Panel {
    QWidget* widget = nullptr;
    QWidget* cells[P_FIELD_COUNT] = {};
    QPlainTextEdit* memo = nullptr;
    int record = -1;
};

PanelGrid::PanelGrid(QWidget* parent) : QFrame(parent), bar_(new QScrollBar(Qt::Vertical, this)) {
    setObjectName(QStringLiteral("ctrlPos"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    bar_->setRange(0, 0);
    bar_->setFocusPolicy(Qt::NoFocus);
    connect(bar_, &QScrollBar::valueChanged, this, [this](int v) {
        if (!binding_) setCurrentRecord(v);
    });
    rebuildPanels();
}

PanelGrid::~PanelGrid() {
    for (Panel* p : panels_) delete p;
}

void PanelGrid::setSource(const PanelGridSource* source) {
    source_ = source;
    top_ = 0;
    current_ = 0;
    bind();
}

void PanelGrid::setRowCount(int rows) {
    rows_ = std::max(1, rows);
    rebuildPanels();
}

int PanelGrid::panelHeight() const {
    return height() / rows_;
}

void PanelGrid::setMemoHeight(int h) {
    memoHeight_ = h;
    layoutPanels();
}

int PanelGrid::designWidth() const {
    return PANEL_WIDTH + SCROLLBAR_WIDTH;
}

void PanelGrid::setPanelWidth(int width) {
    panelWidth_ = width;
    layoutPanels();
}

int PanelGrid::panelWidth() const {
    const int design = int(std::lround(PANEL_WIDTH * scale_));
    return panelWidth_ > 0 ? std::clamp(panelWidth_, minPanelWidth(), design) : design;
}

int PanelGrid::minPanelWidth() const {
    const CellDef& last = cellDefs[8]; // the position's sum ends the number columns
    const int free = PANEL_WIDTH - (last.left + last.width) - RIGHT_PAD;
    return int(std::lround((PANEL_WIDTH - free - (514 - MIN_BEZ) - (169 - MIN_ARNR)) * scale_));
}

QRect PanelGrid::cellRect(int field) const {
    for (const CellDef& c : cellDefs) {
        if (c.field != field) continue;
        QRect r = scaled(QRect(c.left, c.top, c.width, c.field == P_TEXT ? memoHeight_ : c.height));
        const int design = int(std::lround(PANEL_WIDTH * scale_));
        const int pw = panelWidth();
        if (pw >= design) return r;
        // What the panel lacks: first the room right of the number columns,
        // then Bezeichnung's width, then the article number's.
        const CellDef& last = cellDefs[8];
        const int free = int(std::lround((PANEL_WIDTH - (last.left + last.width) - RIGHT_PAD) * scale_));
        const int lack = std::max(0, design - pw - free);
        const int fromBez = std::min(lack, int(std::lround((514 - MIN_BEZ) * scale_)));
        const int fromArnr = lack - fromBez;
        switch (field) {
        case P_ARNR:
            r.setWidth(r.width() - fromArnr);
            break;
        case P_BEZ:
        case P_TEXT:
            r.translate(-fromArnr, 0);
            r.setWidth(r.width() - fromBez);
            break;
        default:
            r.translate(-lack, 0);
        }
        return r;
    }
    return {};
}

QWidget* PanelGrid::panelWidget(int i) const {
    return panels_.at(i)->widget;
}

void PanelGrid::scaleBy(int m, int d) {
    scale_ = scale_ * m / d;
    layoutPanels();
}

QRect PanelGrid::scaled(const QRect& r) const {
    auto s = [this](int v) { return int(std::lround(v * scale_)); };
    int x = s(r.left()), y = s(r.top());
    return QRect(x, y, s(r.left() + r.width()) - x, s(r.top() + r.height()) - y);
}

void PanelGrid::rebuildPanels() {
    for (Panel* p : panels_) {
        delete p->widget;
        delete p;
    }
    panels_.clear();
    for (int i = 0; i < rows_; ++i) {
        auto* p = new Panel;
        p->widget = new QWidget(this);
        p->widget->setObjectName(QStringLiteral("panel%1").arg(i));
        p->widget->setAutoFillBackground(true);
        p->widget->installEventFilter(this);
        for (const CellDef& c : cellDefs) {
            QWidget* cell;
            if (c.field == P_TEXT) {
                auto* memo = new QPlainTextEdit(p->widget);
                memo->setReadOnly(true);
                memo->setFrameShape(QFrame::NoFrame);
                memo->setLineWrapMode(QPlainTextEdit::NoWrap);
                memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                memo->viewport()->installEventFilter(this);
                p->memo = memo;
                cell = memo;
            } else {
                auto* edit = new QLineEdit(p->widget);
                edit->setReadOnly(true);
                edit->setFrame(false);
                edit->setAlignment(posCellIsNumber(c.field) ? Qt::AlignRight | Qt::AlignVCenter
                                                            : Qt::AlignLeft | Qt::AlignVCenter);
                cell = edit;
            }
            cell->setObjectName(QString::fromLatin1(c.name));
            cell->installEventFilter(this);
            p->cells[c.field] = cell;
        }
        p->widget->show();
        panels_.push_back(p);
    }
    layoutPanels();
    bind();
}

void PanelGrid::layoutPanels() {
    const int ph = panelHeight();
    const int pw = panelWidth();
    bar_->setGeometry(pw, 0, std::max(0, width() - pw), height());
    QRect cells[P_FIELD_COUNT];
    for (int f = 0; f < P_FIELD_COUNT; ++f) cells[f] = cellRect(f);
    for (int i = 0; i < int(panels_.size()); ++i) {
        Panel* p = panels_[i];
        p->widget->setGeometry(0, i * ph, pw, ph);
        for (int f = 0; f < P_FIELD_COUNT; ++f) p->cells[f]->setGeometry(cells[f]);
    }
    bind();
}

void PanelGrid::bind() {
    const int count = source_ ? source_->recordCount() : 0;
    binding_ = true;
    bar_->setRange(0, std::max(0, count - 1));
    bar_->setPageStep(rows_);
    bar_->setValue(current_);
    binding_ = false;
    for (int i = 0; i < int(panels_.size()); ++i) {
        Panel* p = panels_[i];
        const int rec = top_ + i;
        if (rec >= count) {
            p->record = -1;
            p->widget->hide();
            continue;
        }
        p->record = rec;
        const QColor& color = rec == current_ ? currentColor : otherColor;
        setBackground(p->widget, QPalette::Window, color);
        bool textOnly = true; // a text row: nothing but its text
        for (int f = 0; f < P_FIELD_COUNT; ++f) {
            QWidget* cell = p->cells[f];
            setBackground(cell, QPalette::Base, color);
            // a bounded part of a very long text, which would be laid out anew with every repaint
            const QString text = source_->cellText(rec, f);
            textOnly = textOnly && (f == P_TEXT ? !text.isEmpty() : text.isEmpty());
            if (f == P_TEXT) {
                const QString shown = shownLines(memoText(text));
                if (p->memo->toPlainText() != shown) p->memo->setPlainText(shown);
            } else {
                auto* edit = static_cast<QLineEdit*>(cell);
                const QString shown = shownChars(text);
                if (edit->text() != shown) {
                    edit->setText(shown);
                    edit->setCursorPosition(0);
                }
                // A text wider than its cell shows whole in the tooltip (plain
                // text), also when the cell gets the focus by keyboard.
                const bool cut =
                    edit->fontMetrics().horizontalAdvance(shown) > edit->contentsRect().width() - 4;
                markCut(edit, shown, cut);
            }
        }
        // A text row's text reaches over the number columns, which it has not.
        QRect memo = cellRect(P_TEXT);
        if (textOnly) memo.setRight(cellRect(P_GSUM).right());
        if (p->memo->geometry() != memo) p->memo->setGeometry(memo);
        for (int f = P_MENGE; f < P_FIELD_COUNT; ++f) p->cells[f]->setHidden(textOnly);
        p->widget->show();
    }
}

void PanelGrid::setCurrentRecord(int rec) {
    const int count = source_ ? source_->recordCount() : 0;
    rec = std::clamp(rec, 0, std::max(0, count - 1));
    current_ = rec;
    if (rec < top_) top_ = rec;
    if (rec >= top_ + rows_) top_ = rec - rows_ + 1;
    bind();
}

void PanelGrid::moveBy(int delta) {
    setCurrentRecord(current_ + delta);
}

void PanelGrid::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    layoutPanels();
}

void PanelGrid::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Up:
        moveBy(-1);
        break;
    case Qt::Key_Down:
        moveBy(1);
        break;
    case Qt::Key_PageUp:
        moveBy(-rows_);
        break;
    case Qt::Key_PageDown:
        moveBy(rows_);
        break;
    case Qt::Key_Home:
        setCurrentRecord(0);
        break;
    case Qt::Key_End:
        setCurrentRecord(source_ ? source_->recordCount() - 1 : 0);
        break;
    default:
        QFrame::keyPressEvent(e);
        return;
    }
    e->accept();
}

void PanelGrid::wheelEvent(QWheelEvent* e) {
    // One record per wheel step, as the arrow keys.
    const int dy = e->angleDelta().y();
    if (dy != 0) moveBy(dy > 0 ? -1 : 1);
    e->accept();
}

void PanelGrid::enterEvent(QEnterEvent* e) {
    QFrame::enterEvent(e);
    emit mouseEntered();
}

void PanelGrid::leaveEvent(QEvent* e) {
    QFrame::leaveEvent(e);
    emit mouseLeft();
}

bool PanelGrid::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress) {
        // A click anywhere on a panel makes its record the current one.
        for (Panel* p : panels_) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && p->record >= 0 && (w == p->widget || p->widget->isAncestorOf(w))) {
                if (p->record != current_) setCurrentRecord(p->record);
                break;
            }
        }
    } else if (e->type() == QEvent::Enter || e->type() == QEvent::Leave) {
        for (Panel* p : panels_) {
            if (p->memo && o == p->memo->viewport()) {
                if (e->type() == QEvent::Enter)
                    emit memoMouseEntered(p->memo);
                else
                    emit memoMouseLeft();
                break;
            }
        }
    }
    return QFrame::eventFilter(o, e);
}
