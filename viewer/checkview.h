// Validation in the view window: the verdict band above the tabs and the
// "Prüfung" tab with the findings. The check runs beside the GUI thread; the
// band says "Wird geprüft …" until its report is there.
#pragma once

#include "validate/validate.h"

#include <QLabel>
#include <QWidget>

#include <memory>
#include <string>

class QTableWidget;

// The verdict in one line: grey while the check runs, green for a valid
// invoice, red with the counts for an invalid one. A click asks for the
// findings (clicked()).
class VerdictBand : public QLabel {
    Q_OBJECT
  public:
    enum class State { Checking, Valid, Invalid, Failed };

    explicit VerdictBand(QWidget* parent = nullptr);
    void setChecking();
    // The verdict of `report` (validate::verdictText).
    void setReport(const validate::Report& report);
    // The check could not run; `reason` in German.
    void setFailed(const QString& reason);
    State state() const { return state_; }

  signals:
    void clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    void paint(const QColor& ground, const QString& text);
    State state_ = State::Checking;
};

// "Prüfung": the findings in a table, errors first: Art, Regel, Text,
// Begriff, Wert, Stelle. Activating a row (double click, Enter) asks for
// the term in "Alle Angaben" (termRequested()).
class CheckView : public QWidget {
    Q_OBJECT
  public:
    explicit CheckView(QWidget* parent = nullptr);

    void setChecking();
    void setReport(std::shared_ptr<const validate::Report> report);
    void setFailed(const QString& reason);

    const validate::Report* report() const { return report_.get(); }
    QTableWidget* table() const { return table_; }
    QString statusText() const;
    // The finding of table row `row` as if it were activated.
    void activate(int row);
    // A further part under the findings (the comparison with the PDF).
    void addPart(QWidget* part);

  signals:
    // The term (first term id of the finding) and the place in the file.
    void termRequested(const QString& termId, const QString& path);

  protected:
    // Row heights follow the wrapped texts at the width the table has.
    void showEvent(QShowEvent* e) override;

  private:
    std::shared_ptr<const validate::Report> report_;
    QLabel* status_ = nullptr;
    QTableWidget* table_ = nullptr;
};
