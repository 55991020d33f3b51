// The rows of the "Eingang" window as a table model, and the sort and filter
// in front of it.
#pragma once

#include "inbox/row.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QHash>
#include <QSortFilterProxyModel>
#include <QString>

#include <vector>

class InboxModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column {
        Pruefung,
        Format,
        Nummer,
        Datum,
        Faellig,
        Verkaeufer,
        Kaeufer,
        Netto,
        Brutto,
        Zahlbetrag,
        Datei,
        ColumnCount
    };
    enum Role {
        SortRole = Qt::UserRole + 1, // what a column sorts by
        FileRole,                    // the file's path
        StateRole,                   // inbox::Row::State as int, -1 while read
    };

    explicit InboxModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // A file seen in the folder, to be read: a row saying so until its row comes.
    void addPending(const QString& file);
    // The row of a file that was read (replaces its row, or adds one).
    void setRow(inbox::Row row);
    void removeFile(const QString& file);
    bool contains(const QString& file) const { return index_.contains(file); }
    void clear();

    // The row of `file`, nullptr when it has none (or is being read).
    const inbox::Row* rowOf(const QString& file) const;
    // The files with rows, pending ones included.
    QStringList files() const;
    int pending() const { return pending_; }
    int invalid() const; // rows invalid or unreadable

  private:
    struct Item {
        inbox::Row row;
        bool reading = true; // asked for, not yet come
        bool hasRow = false; // a row was read (kept while it is read again)
    };
    int add(const QString& file);
    std::vector<Item> items_;
    QHash<QString, int> index_; // file → position in items_
    int pending_ = 0;
};

class InboxFilter : public QSortFilterProxyModel {
    Q_OBJECT
  public:
    explicit InboxFilter(QObject* parent = nullptr);
    // Matches number, seller, buyer and file name, in any letter case.
    void setText(const QString& text);
    // Only rows invalid or unreadable.
    void setOnlyInvalid(bool on);
    // Only rows due on `until` or before (an invalid date: no such limit).
    void setDueUntil(const QDate& until);

  protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

  private:
    QString text_;
    bool onlyInvalid_ = false;
    QDate dueUntil_;
};
