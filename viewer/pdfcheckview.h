// Whether the PDF says what the XML says, in the view window: a line under
// the verdict band and, in "Prüfung", each value looked for with the page it
// stands on. Activating a value found asks for its page (pageRequested()).
#pragma once

#include "pdfcheck/pdffile.h"
#include "viewer/checkview.h"

#include <QLabel>
#include <QWidget>

#include <memory>

class QTableWidget;

// Grey while the comparison runs, green when the PDF shows every value, red
// with the values missing, yellow for a PDF without text layer.
class PdfCheckLine : public ColouredLine {
    Q_OBJECT
  public:
    enum class State { Checking, Agrees, Differs, NoText, Failed };
    explicit PdfCheckLine(QWidget* parent = nullptr);
    void setChecking();
    void setCheck(const pdfcheck::FileCheck& check);
    void setFailed(const QString& reason);
    State state() const { return state_; }

  private:
    State state_ = State::Checking;
};

// The values looked for: Angabe, Wert, Im PDF, Seite.
class PdfCheckList : public QWidget {
    Q_OBJECT
  public:
    explicit PdfCheckList(QWidget* parent = nullptr);
    void setChecking();
    void setCheck(std::shared_ptr<const pdfcheck::FileCheck> check);
    void setFailed(const QString& reason);
    QTableWidget* table() const { return table_; }
    QString statusText() const;
    // Row `row` as if it were activated.
    void activate(int row);

  signals:
    // 0-based page and the boxes (in points) of the value on it.
    void pageRequested(int page, const std::vector<pdfview::Rect>& boxes);

  private:
    std::shared_ptr<const pdfcheck::FileCheck> check_;
    QLabel* status_ = nullptr;
    QTableWidget* table_ = nullptr;
};
