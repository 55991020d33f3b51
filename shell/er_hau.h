// The main window: a frame that hosts one view window per opened invoice.
#pragma once

#include <QMainWindow>
#include <QString>

class QMdiArea;
class TXMLViewer;

class Ter_hau : public QMainWindow {
    Q_OBJECT
  public:
    // firstFile: the invoice to open when the window is first shown ("" asks).
    explicit Ter_hau(const QString& firstFile = QString(), QWidget* parent = nullptr);

    QMdiArea* mdiArea() const { return area_; }

    // Creates a view window, has it open the file (or ask for one when the
    // name is empty) and shows it unless it closed itself.
    TXMLViewer* openView(const QString& cFName);

  public slots:
    void ffnen1Click();

  protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

  private:
    void FormShow();
    void FormCloseQuery();

    QMdiArea* area_;
    QString firstFile_;
    bool shown_ = false;
};

// The one main window, while it exists.
extern Ter_hau* er_hau;

// Names the application "Tarvmek" where the desktop shows the program (task
// bar, message box titles). It is the application name, not a display name:
// Qt would append a display name to every window title.
void setProgramName();
