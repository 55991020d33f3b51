// The main window: a frame that hosts one view window per opened invoice.
#pragma once

#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QMdiArea;
class InboxWindow;
class TXMLViewer;

class Ter_hau : public QMainWindow {
    Q_OBJECT
  public:
    // firstFile: the invoice to open when the window is first shown ("" asks).
    explicit Ter_hau(const QString& firstFile = QString(), QWidget* parent = nullptr);
    // files: the invoices to open when the window is first shown, one view
    // window each (none: ask for one).
    explicit Ter_hau(const QStringList& files, QWidget* parent = nullptr);

    QMdiArea* mdiArea() const { return area_; }

    // Creates a view window, has it open the file (or ask for one when the
    // name is empty) and shows it unless it closed itself.
    TXMLViewer* openView(const QString& cFName);
    // Opens the "Eingang" window of a folder (the one already open for it
    // comes to the front).
    InboxWindow* openFolder(const QString& folder);
    // A folder opens its "Eingang" window, anything else a view window.
    void openPath(const QString& path);

  public slots:
    void ffnen1Click();
    // "Ordner öffnen …": asks for a folder and opens its "Eingang" window.
    void chooseFolder();
    // Files handed over by a second start: the window comes to the front and
    // opens one view window per file (none: asks for one).
    void openFiles(const QStringList& files);
    // Ctrl+P: the print preview of the current view window, as "Drucken"
    // (of the "Eingang" window: its list).
    void printCurrent();
    // "Über Tarvolinmesko": version, libraries and licenses.
    void showAbout();
    // F5: the current view window's invoice read anew from its file, in a
    // window that takes the old one's place, size and tab.
    void reloadCurrent();
    // "Nebeneinander" and "Überlappend": Qt's arrangement, then every view
    // window made to fit inside the frame.
    void tileViews();
    void cascadeViews();

  protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

  private:
    void FormShow();
    void FormCloseQuery();

    void buildMenus();
    QAction* addItem(QMenu* menu, const char* name, const QString& text, const QList<QKeySequence>& keys);
    // The window list at the end of "Fenster", rebuilt each time it opens.
    void fillWindowMenu();
    // "Zuletzt geöffnet", rebuilt each time it opens.
    void fillRecentMenu();
    void keepViewsOnScreen();

    QMdiArea* area_;
    QMenu* windowMenu_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QList<QAction*> windowItems_; // the window list's items in windowMenu_
    QStringList firstFiles_;
    bool shown_ = false;
    int opening_ = 0;      // view windows inside OpenAndShowXML
    bool closing_ = false; // closed, or to be closed once none is opening
};

// The one main window, while it exists.
extern Ter_hau* er_hau;

// The program's icon: the desktop theme's, else the one compiled in.
QIcon programIcon();

// Names the application "Tarvmek" where the desktop shows the program (task
// bar, message box titles). It is the application name, not a display name:
// Qt would append a display name to every window title.
void setProgramName();
