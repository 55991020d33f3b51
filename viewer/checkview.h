// Validation in the view window: the verdict band above the tabs and the
// "Prüfung" tab with the findings. The check runs beside the GUI thread; the
// band says "Wird geprüft …" until its report is there.
#pragma once

#include "report/engine.h"
#include "validate/validate.h"

#include <QLabel>
#include <QWidget>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

class QPushButton;
class QTableWidget;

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
// Begriff, Wert, Stelle. Activating a row (double click, Enter) asks for
// the term in "Alle Angaben" (termRequested()). "Drucken …" shows the check
// report ("Prüfbericht") in the print preview, "Als PDF speichern …" writes it.
class CheckView : public QWidget {
    Q_OBJECT
  public:
    explicit CheckView(QWidget* parent = nullptr);

    void setChecking();
    // The report of the check of `file`, which has just run.
    void setReport(std::shared_ptr<const validate::Report> report);
    void setFailed(const QString& reason);
    // The file checked, as the report names it.
    void setFile(const std::string& file) { file_ = file; }

    const validate::Report* report() const { return report_.get(); }
    QTableWidget* table() const { return table_; }
    // "Keine Befunde.", shown in place of the table when a check found nothing.
    QLabel* noFindings() const { return none_; }
    QString statusText() const;
    // The finding of table row `row` as if it were activated.
    void activate(int row);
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

  signals:
    // The term (first term id of the finding) and the place in the file.
    void termRequested(const QString& termId, const QString& path);

  protected:
    // Row heights follow the wrapped texts at the width the table has.
    void showEvent(QShowEvent* e) override;

  private:
    void showTable(bool shown);
    std::shared_ptr<const validate::Report> report_;
    std::string file_;
    std::time_t checkedAt_ = 0;
    QLabel* status_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* pdf_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* none_ = nullptr;
};
