#include "inboxview/inboxmodel.h"

#include "format/german.h"

#include <QBrush>
#include <QColor>
#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

using inbox::Row;

const char* const kHeadings[] = {"Prüfung", "Format", "Rechnungsnummer", "Datum",      "Fällig", "Verkäufer",
                                 "Käufer",  "Netto",  "Brutto",          "Zahlbetrag", "Datei"};
static_assert(std::size(kHeadings) == InboxModel::ColumnCount);

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// A round mark in the verdict's colour, drawn once per state.
QIcon mark(Row::State s) {
    static QIcon cache[4];
    QIcon& icon = cache[int(s)];
    if (!icon.isNull()) return icon;
    const QColor colour = s == Row::State::Valid        ? QColor(0x2e, 0x9d, 0x3a)
                          : s == Row::State::Invalid    ? QColor(0xd0, 0x30, 0x30)
                          : s == Row::State::Unreadable ? QColor(0x8a, 0x1c, 0x1c)
                                                        : QColor(0xb4, 0xb4, 0xb4);
    QPixmap p(14, 14);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(1, 1, 12, 12);
    painter.end();
    icon = QIcon(p);
    return icon;
}

QString count(int n, const char* one, const char* many) {
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? one : many);
}

QString verdictTip(const Row& r) {
    switch (r.state) {
    case Row::State::Valid:
        return r.warnings ? QStringLiteral("Gültig, ") + count(r.warnings, "Warnung", "Warnungen")
                          : QStringLiteral("Gültig");
    case Row::State::Invalid:
        return QStringLiteral("Ungültig: ") + count(r.errors, "Fehler", "Fehler") + QStringLiteral(", ") +
               count(r.warnings, "Warnung", "Warnungen");
    case Row::State::Unchecked:
        return q(r.note);
    case Row::State::Unreadable:
        break;
    }
    return q(r.error);
}

// What the state sorts by: invalid first when ascending, as they want attention.
int stateOrder(Row::State s) {
    switch (s) {
    case Row::State::Unreadable:
        return 0;
    case Row::State::Invalid:
        return 1;
    case Row::State::Unchecked:
        return 2;
    case Row::State::Valid:
        break;
    }
    return 3;
}

QString amount(const std::string& text, const std::string& currency, bool withCurrency) {
    if (text.empty()) return {};
    const std::string a = inbox::germanAmount(text, true, 2);
    return q(withCurrency ? a + de::currencySuffix(currency) : a);
}

} // namespace

InboxModel::InboxModel(QObject* parent) : QAbstractTableModel(parent) {}

int InboxModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(items_.size());
}

int InboxModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant InboxModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) return {};
    if (role == Qt::DisplayRole) return QString::fromUtf8(kHeadings[section]);
    return {};
}

QVariant InboxModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(items_.size())) return {};
    const Item& item = items_[size_t(index.row())];
    const Row& r = item.row;
    const int col = index.column();
    if (role == FileRole) return q(r.file);
    if (role == StateRole) return item.hasRow ? int(r.state) : -1;
    if (!item.hasRow) {
        if (role == Qt::DisplayRole && col == Format) return QStringLiteral("Wird gelesen …");
        if (role == Qt::DisplayRole && col == Datei) return QFileInfo(q(r.file)).fileName();
        if (role == Qt::ToolTipRole && col == Datei) return q(r.file);
        if (role == SortRole) return col == Datei ? QVariant(QFileInfo(q(r.file)).fileName()) : QVariant();
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        switch (col) {
        case Pruefung:
            return {};
        case Format:
            return r.state == Row::State::Unreadable ? q(inbox::shortError(r.error)) : q(r.format);
        case Nummer:
            return q(r.number);
        case Datum:
            return q(inbox::germanDate(r.date));
        case Faellig:
            return q(inbox::germanDate(r.due));
        case Verkaeufer:
            return q(r.seller);
        case Kaeufer:
            return q(r.buyer);
        case Netto:
            return amount(r.net, r.currency, false);
        case Brutto:
            return amount(r.gross, r.currency, false);
        case Zahlbetrag:
            return amount(r.payable, r.currency, true);
        case Datei:
            return QFileInfo(q(r.file)).fileName();
        }
        return {};
    case Qt::DecorationRole:
        if (col == Pruefung) return mark(r.state);
        return {};
    case Qt::ToolTipRole:
        switch (col) {
        case Pruefung:
            return verdictTip(r);
        case Format:
            return r.state == Row::State::Unreadable ? q(r.error) : q(r.format);
        case Datei:
            return q(r.file);
        case Verkaeufer:
            return q(r.seller);
        case Kaeufer:
            return q(r.buyer);
        case Nummer:
            return q(r.number);
        }
        return {};
    case Qt::TextAlignmentRole:
        if (col == Netto || col == Brutto || col == Zahlbetrag) return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::ForegroundRole:
        if (col == Format && r.state == Row::State::Unreadable) return QBrush(QColor(0xb0, 0x20, 0x20));
        return {};
    case SortRole:
        switch (col) {
        case Pruefung:
            return stateOrder(r.state) * 100000 + (r.state == Row::State::Invalid ? -r.errors : 0);
        case Format:
            return q(r.format);
        case Nummer:
            return q(r.number);
        case Datum:
            return q(r.date);
        case Faellig:
            return q(r.due);
        case Verkaeufer:
            return q(r.seller);
        case Kaeufer:
            return q(r.buyer);
        case Netto:
            return r.net.empty() ? QVariant() : QVariant(inbox::amountValue(r.net));
        case Brutto:
            return r.gross.empty() ? QVariant() : QVariant(inbox::amountValue(r.gross));
        case Zahlbetrag:
            return r.payable.empty() ? QVariant() : QVariant(inbox::amountValue(r.payable));
        case Datei:
            return QFileInfo(q(r.file)).fileName();
        }
        return {};
    }
    return {};
}

int InboxModel::add(const QString& file) {
    const int at = int(items_.size());
    beginInsertRows(QModelIndex(), at, at);
    Item item;
    item.row.file = file.toStdString();
    items_.push_back(std::move(item));
    index_.insert(file, at);
    ++pending_;
    endInsertRows();
    return at;
}

void InboxModel::addPending(const QString& file) {
    const auto it = index_.constFind(file);
    if (it == index_.constEnd()) {
        add(file);
        return;
    }
    Item& item = items_[size_t(*it)];
    if (item.reading) return;
    item.reading = true;
    ++pending_;
    emit dataChanged(index(*it, 0), index(*it, ColumnCount - 1));
}

void InboxModel::setRow(inbox::Row row) {
    const QString file = q(row.file);
    auto it = index_.constFind(file);
    const int at = it == index_.constEnd() ? add(file) : *it;
    Item& item = items_[size_t(at)];
    if (item.reading) --pending_;
    item.row = std::move(row);
    item.reading = false;
    item.hasRow = true;
    emit dataChanged(index(at, 0), index(at, ColumnCount - 1));
}

void InboxModel::removeFile(const QString& file) {
    const auto it = index_.constFind(file);
    if (it == index_.constEnd()) return;
    const int at = *it;
    beginRemoveRows(QModelIndex(), at, at);
    if (items_[size_t(at)].reading) --pending_;
    items_.erase(items_.begin() + at);
    index_.erase(it);
    for (auto i = index_.begin(); i != index_.end(); ++i)
        if (*i > at) --*i;
    endRemoveRows();
}

void InboxModel::clear() {
    beginResetModel();
    items_.clear();
    index_.clear();
    pending_ = 0;
    endResetModel();
}

const inbox::Row* InboxModel::rowOf(const QString& file) const {
    const auto it = index_.constFind(file);
    if (it == index_.constEnd() || !items_[size_t(*it)].hasRow) return nullptr;
    return &items_[size_t(*it)].row;
}

QStringList InboxModel::files() const {
    QStringList out;
    for (const Item& i : items_) out << q(i.row.file);
    return out;
}

int InboxModel::invalid() const {
    return int(std::count_if(items_.begin(), items_.end(), [](const Item& i) {
        return i.hasRow && (i.row.state == Row::State::Invalid || i.row.state == Row::State::Unreadable);
    }));
}

InboxFilter::InboxFilter(QObject* parent) : QSortFilterProxyModel(parent) {
    setSortRole(InboxModel::SortRole);
    setDynamicSortFilter(true);
}

void InboxFilter::setText(const QString& text) {
    text_ = text.trimmed();
    invalidateFilter();
}

void InboxFilter::setOnlyInvalid(bool on) {
    onlyInvalid_ = on;
    invalidateFilter();
}

void InboxFilter::setDueUntil(const QDate& until) {
    dueUntil_ = until;
    invalidateFilter();
}

bool InboxFilter::filterAcceptsRow(int row, const QModelIndex& parent) const {
    const QAbstractItemModel* m = sourceModel();
    auto cell = [&](int col, int role = Qt::DisplayRole) { return m->index(row, col, parent).data(role); };
    const int state = cell(0, InboxModel::StateRole).toInt();
    if (onlyInvalid_ && state != int(Row::State::Invalid) && state != int(Row::State::Unreadable))
        return false;
    if (dueUntil_.isValid()) {
        const QDate due =
            QDate::fromString(cell(InboxModel::Faellig, InboxModel::SortRole).toString(), Qt::ISODate);
        if (!due.isValid() || due > dueUntil_) return false;
    }
    if (text_.isEmpty()) return true;
    for (int col : {int(InboxModel::Nummer), int(InboxModel::Verkaeufer), int(InboxModel::Kaeufer),
                    int(InboxModel::Datei)})
        if (cell(col).toString().contains(text_, Qt::CaseInsensitive)) return true;
    return false;
}

bool InboxFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const QVariant a = left.data(InboxModel::SortRole), b = right.data(InboxModel::SortRole);
    // an empty value sorts before any other; ties by file name, so the order is stable
    if (a.isValid() != b.isValid()) return !a.isValid();
    if (a.isValid()) {
        const QPartialOrdering o = QVariant::compare(a, b);
        if (o == QPartialOrdering::Less) return true;
        if (o == QPartialOrdering::Greater) return false;
    }
    const QString fa = left.siblingAtColumn(InboxModel::Datei).data(InboxModel::FileRole).toString();
    const QString fb = right.siblingAtColumn(InboxModel::Datei).data(InboxModel::FileRole).toString();
    return fa < fb;
}
