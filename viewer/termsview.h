// "Alle Angaben": every business term of the invoice in sections, German
// names with the term id as tooltip, attachments with an "Öffnen" button
// and external documents as links. Built when first shown: the terms are
// read from the invoice file only then, so that a window that never shows
// the tab neither waits for them nor keeps them. The reading and the rows
// are made beside the GUI thread ("Wird gelesen …" meanwhile); a view that
// goes before they are done drops them.
#pragma once

#include "terms/termpage.h"
#include "viewer/besidejob.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
class TermsModel;

class TermsView : public QWidget {
    Q_OBJECT
  public:
    // Gives the invoice's terms, or null with the German reason. Runs on a
    // worker thread; may end early (throwing) once `stop` is set.
    using Loader = std::function<std::shared_ptr<const terms::TermList>(std::string& error,
                                                                        const beside::StopFlag& stop)>;

    // Opened attachments are written into the temporary folder and removed
    // with the view.
    explicit TermsView(Loader load, QWidget* parent = nullptr);
    ~TermsView() override;

    // Starts reading the terms and building the rows, once; showing the view
    // does it too. The list follows when they are done (built()).
    void build();
    // Whether the rows are there (or the reason they are not).
    bool isBuilt() const { return built_; }
    // Whether the reading has started and is not done yet.
    bool isReading() const { return started_ && !built_; }
    // "Wird gelesen …" while reading, the reason after a failure.
    QString statusText() const;

    const std::vector<terms::PageRow>& rows() const { return rows_; }
    QTableView* tree() const { return tree_; }
    QLineEdit* searchField() const { return search_; }
    // Keeps the rows whose name, value or id holds `term`, each under its
    // section (Ctrl+F, typing in the search field; Escape clears it).
    void setFilter(const QString& term);
    // Rows shown, and the row of rows() that shown row `viewRow` is (-1: none).
    int shownRows() const;
    int rowAt(int viewRow) const;

    // Writes the attachment of row `row` into the temporary folder and hands
    // it to the desktop. False (with a message) when it cannot be written.
    bool openAttachment(int row);
    // Hands the external document of row `row` (an http or https address) to the desktop.
    bool openLink(int row);
    const QStringList& writtenFiles() const { return written_; }
    QPushButton* printButton() const { return print_; }
    // Why the terms could not be read; empty when they were.
    QString failure() const { return failure_; }

    // Selects the row of a term and scrolls it into view: the row at `path`
    // in the file, else (or with `path` below it) a row of `termId`, else the
    // row whose place holds `path`. Before the rows are there, once they are.
    void showTerm(const QString& termId, const QString& path);
    // The row showTerm() finds, -1 for none.
    int rowOfTerm(const std::string& termId, const std::string& path) const;

  signals:
    // "Drucken" was clicked.
    void printRequested();
    // The rows are there, or failure() says why not.
    void built();

  protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    struct Page;
    void showPage(Page page);
    void addRowParts();

    Loader load_;
    std::optional<std::pair<QString, QString>> pendingTerm_;
    std::shared_ptr<const terms::TermList> list_;
    QString failure_;
    QLabel* statusLabel_ = nullptr;
    std::vector<terms::PageRow> rows_;
    QTableView* tree_ = nullptr;
    QLineEdit* search_ = nullptr;
    QTimer* searchTimer_ = nullptr;
    QPushButton* print_ = nullptr;
    TermsModel* model_ = nullptr;
    QStringList written_;
    bool started_ = false;
    bool built_ = false;
};

// The file name an attachment is written under: its own name made safe,
// ending as its MIME code says; empty when the type is not one an invoice
// may carry.
QString attachmentFileName(const std::string& fileName, const std::string& mimeCode);
