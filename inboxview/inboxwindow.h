// The "Eingang" window: every invoice file of a folder in one table, read
// and checked on worker threads, the folder watched; filter, sort, open,
// print and export the list.
#pragma once

#include "inbox/export.h"
#include "inboxview/inboxmodel.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QCheckBox;
class QDateEdit;
class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class QTableView;
class QThreadPool;
class QTimer;

class InboxWindow : public QWidget {
    Q_OBJECT
  public:
    explicit InboxWindow(const QString& folder, QWidget* parent = nullptr);
    ~InboxWindow() override;

    QString folder() const { return folder_; }
    InboxModel* model() const { return model_; }
    InboxFilter* filter() const { return filter_; }
    QTableView* table() const { return table_; }
    QLineEdit* filterLine() const { return filterLine_; }
    QCheckBox* subfolders() const { return subfolders_; }
    QCheckBox* onlyInvalid() const { return onlyInvalid_; }
    QCheckBox* dueFilter() const { return dueFilter_; }
    QDateEdit* dueDate() const { return dueDate_; }
    // Whether every file found has its row.
    bool complete() const;

    // The rows shown, in the order shown.
    std::vector<inbox::Row> shownRows() const;
    // Writes the rows shown as CSV; false with a German `error`.
    bool writeCsv(const QString& path, inbox::Dialect dialect, QString& error) const;

  public slots:
    // Reads the folder again: new files get rows, changed ones are read
    // again, removed ones lose theirs.
    void rescan();
    void exportCsv(inbox::Dialect dialect);
    void printList();

  signals:
    // Enter or a double click on a row.
    void openInvoice(const QString& file);
    // Every file found has its row (after the first reading and after each change).
    void completed();

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    struct Seen {
        long long size = -1, mtimeNs = 0;
    };
    void read(const QString& file);
    void rowRead(inbox::Row row, quint64 ticket);
    void updateStatus();
    void saveHeader() const;

    QString folder_;
    InboxModel* model_;
    InboxFilter* filter_;
    QTableView* table_;
    QLineEdit* filterLine_;
    QCheckBox* subfolders_;
    QCheckBox* onlyInvalid_;
    QCheckBox* dueFilter_;
    QDateEdit* dueDate_;
    QLabel* status_;
    QFileSystemWatcher* watcher_;
    QTimer* rescanTimer_;
    QThreadPool* pool_;
    // The reads under way: file → the ticket of its latest request; a row
    // that comes back with an older ticket is dropped.
    QHash<QString, quint64> tickets_;
    quint64 nextTicket_ = 1;
    bool widthsGiven_ = false; // remembered from before, or widened to the window once
    bool widening_ = false;
    QHash<QString, Seen> seen_; // what each file was when last asked for
    // The workers hand their rows over through this; cleared when the window goes.
    struct Relay;
    std::shared_ptr<Relay> relay_;
};
