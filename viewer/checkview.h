// Validation in the view window: the verdict band above the tabs and the
// "Prüfung" tab with the findings. The check runs beside the GUI thread; the
// band says "Wird geprüft …" until its report is there.
#pragma once

#include "report/engine.h"
#include "validate/validate.h"
#include "viewmodel/findinggroups.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QWidget>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

class QLineEdit;
class QModelIndex;
class QPushButton;
class QTimer;
class QTreeView;
class FindingsModel;

// A line of plain text on a coloured ground that can be clicked (clicked()):
// the verdict band and the line of the PDF comparison under it.
class ColouredLine : public QLabel {
    Q_OBJECT
  public:
    static const QColor kGrey, kGreen, kRed, kYellow;

  signals:
    void clicked();

  protected:
    ColouredLine(const QString& name, int height, const QString& toolTip, QWidget* parent);
    void paint(const QColor& ground, const QString& text);
    void mouseReleaseEvent(QMouseEvent* e) override;
};

// The verdict in one line: grey while the check runs, green for a valid
// invoice, red with the counts for an invalid one, grey again for one that is
// not checked (ZUGFeRD 1.0). A click asks for the findings.
class VerdictBand : public ColouredLine {
    Q_OBJECT
  public:
    enum class State { Checking, Valid, Invalid, NotChecked, Failed };

    explicit VerdictBand(QWidget* parent = nullptr);
    void setChecking();
    // The verdict of `report` (validate::verdictText).
    void setReport(const validate::Report& report);
    // The check could not run; `reason` in German.
    void setFailed(const QString& reason);
    State state() const { return state_; }

  private:
    State state_ = State::Checking;
};

// "Prüfung": the findings in a table, errors first: Art, Regel, Text,
// Begriff, Wert, Stelle. The table is a model over the report: a rule that
// repeats over many places is one row ("BR-CO-10 — 99.998 weitere Stellen")
// whose further places open below it on demand, a thousand at a time.
// Activating a row (double click, Enter) asks for the term in "Alle Angaben"
// (termRequested()). Ctrl+F goes to the search field, which keeps the rows
// that hold what is typed; Escape clears it. "Drucken …" shows the check
// report ("Prüfbericht") in the print preview, "Als PDF speichern …" writes it.
class CheckView : public QWidget {
    Q_OBJECT
  public:
    explicit CheckView(QWidget* parent = nullptr);

    void setChecking();
    // The report of the check of `file`, which has just run, with its rows
    // when they were made beside the window (else here).
    void setReport(std::shared_ptr<const validate::Report> report, FindingRows* rows = nullptr);
    void setFailed(const QString& reason);
    // The file checked, as the report names it, and the invoice's number.
    void setFile(const std::string& file, const std::string& number = {}) {
        file_ = file;
        number_ = number;
    }

    const validate::Report* report() const { return report_.get(); }
    QTreeView* table() const { return table_; }
    FindingsModel* model() const { return model_; }
    QLineEdit* searchField() const { return search_; }
    // Keeps the rows that hold `term` (the search field's text); beside the
    // window for many findings, when `beside` allows.
    void setFilter(const QString& term, bool beside = false);
    // Whether a search is running beside the window.
    bool isFiltering() const { return filtering_; }
    // The finding (index in the report) a row of the table shows, -1 for none.
    int findingAt(const QModelIndex& index) const;
    // "Keine Befunde.", shown in place of the table when a check found nothing.
    QLabel* noFindings() const { return none_; }
    QString statusText() const;
    // Finding `finding` of the report as if its row were activated.
    void activate(int finding);
    // A further part under the findings (the comparison with the PDF).
    void addPart(QWidget* part);

    QPushButton* printButton() const { return print_; }
    QPushButton* pdfButton() const { return pdf_; }
    // The check report's pages (none before a report is there).
    std::vector<report::Page> reportPages() const;
    // "Drucken …": the report in the print preview, a window of its own.
    void printReport();
    // "Als PDF speichern …": asks for a file name and writes the report.
    void saveReportPdf();
    // A report of this many findings or more is laid out (and written)
    // beside the window; both buttons wait meanwhile.
    static constexpr size_t kReportBesideFrom = 2000;
    bool isReportBusy() const { return reportBusy_; }

  signals:
    // The term (first term id of the finding) and the place in the file.
    void termRequested(const QString& termId, const QString& path);

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void showTable(bool shown);
    void fetchAtBottom();
    bool reportBeside() const;
    void setReportBusy(bool busy);
    std::shared_ptr<const validate::Report> report_;
    std::string file_;
    std::string number_;
    std::time_t checkedAt_ = 0;
    unsigned filterRun_ = 0; // the search whose outcome is awaited
    bool filtering_ = false;
    bool reportBusy_ = false;
    QLabel* status_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* pdf_ = nullptr;
    QLineEdit* search_ = nullptr;
    QTimer* searchTimer_ = nullptr;
    QTreeView* table_ = nullptr;
    FindingsModel* model_ = nullptr;
    QLabel* none_ = nullptr;
};

// The findings of a report as rows: one a group (groupFindings), the further
// places of a group as its children, fetched a thousand at a time.
class FindingsModel : public QAbstractItemModel {
    Q_OBJECT
  public:
    static constexpr int kFetchStep = 1000;
    using QAbstractItemModel::QAbstractItemModel;

    // The report's findings that `shown` names (indices, in order); the
    // report must outlive its use here.
    void setFindings(const validate::Report* report, FindingRows rows);
    const std::vector<FindingGroup>& groups() const { return groups_; }
    size_t shownCount() const { return shown_.size(); }
    // The finding (index into the report) of a row; -1 for none.
    int findingAt(const QModelIndex& index) const;
    // The row of finding `finding`, its group fetched far enough; invalid
    // when it is not shown.
    QModelIndex indexOfFinding(size_t finding);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

  private:
    const validate::Report* report_ = nullptr;
    std::vector<size_t> shown_;
    std::vector<FindingGroup> groups_;
    std::vector<int> fetched_; // children of each group made rows so far
};
