// Everything the view windows ask of the desktop: handing a file to its
// default application, message boxes and the file-open dialog. Tests replace
// the implementation so that nothing outside the program is started and no
// dialog blocks.
#pragma once

#include <QString>
#include <QStringList>

class QFileDialog;
class QUrl;
class QWidget;

class Desktop {
  public:
    virtual ~Desktop() = default;
    // Opens the file in the application the desktop associates with it;
    // false when the desktop could not (no application for the file type).
    virtual bool openFile(const QString& path) = 0;
    // A plain message box; `details` (may be empty) goes under its details.
    virtual void showMessage(QWidget* parent, const QString& text, const QString& details) = 0;
    // The same box with further buttons after OK. Returns 0 for OK (also
    // Enter, Escape and closing the box), i for extraButtons[i - 1]. Unless
    // replaced: the plain box, answered with OK.
    virtual int askMessage(QWidget* parent, const QString& text, const QString& details,
                           const QStringList& extraButtons);
    // The file-open dialog for invoice files; empty when cancelled.
    virtual QString chooseXmlFile(QWidget* parent) = 0;
    // The save dialog: a file name for `proposed` (a path), of the type
    // `filter` ("PDF-Dateien (*.pdf)"); empty when cancelled. Unless
    // replaced: Qt's dialog.
    virtual QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& proposed,
                                   const QString& filter);
    // The folder dialog; empty when cancelled. Unless replaced: Qt's dialog.
    virtual QString chooseFolder(QWidget* parent, const QString& caption);
    // Opens a web address in the desktop's browser (the Qt way unless replaced).
    virtual void openUrl(const QUrl& url);
    // Whether the desktop's default application for the file's type is this
    // program, so that openFile would only start it again.
    virtual bool opensWithThisProgram(const QString& /*path*/) { return false; }

    // The implementation in use; the Qt one unless replaced.
    static Desktop& current();
    // Replaces the implementation (nullptr restores the Qt one); the caller
    // keeps ownership.
    static void setCurrent(Desktop* d);
};

// The desktop's own services: QDesktopServices, QMessageBox, QFileDialog.
class QtDesktop : public Desktop {
  public:
    bool openFile(const QString& path) override;
    void showMessage(QWidget* parent, const QString& text, const QString& details) override;
    int askMessage(QWidget* parent, const QString& text, const QString& details,
                   const QStringList& extraButtons) override;
    QString chooseXmlFile(QWidget* parent) override;
    // Asks `xdg-mime query default` for the file's type as Qt and as
    // `xdg-mime query filetype` see it.
    bool opensWithThisProgram(const QString& path) override;
};

// Hands a file to the desktop's application for its type, never to this
// program itself (a PDF would only come back as refused): when the desktop
// has no other application for it, says so ("Für PDF-Dateien ist kein
// Anzeigeprogramm eingerichtet.") and returns false.
bool openInOtherProgram(QWidget* parent, const QString& path);

// Filters of the open dialog: invoice files (XML and PDF) first, then each
// kind and all files.
inline const char* const INVOICE_FILE_FILTER = "E-Rechnungen (*.xml *.XML *.pdf *.PDF)";
inline const char* const XML_FILE_FILTER = "XML-Dateien (*.xml *.XML)";
inline const char* const PDF_FILE_FILTER = "PDF-Dateien (*.pdf *.PDF)";
inline const char* const ALL_FILES_FILTER = "Alle Dateien (*)";

// Makes `dialog` the open dialog for invoice files: one existing file, the
// filters above. It is Qt's own dialog, whose filter list reads as written and
// which matches the endings in any letter case (".Xml" too).
void setUpOpenDialog(QFileDialog& dialog);

// The title of every message box.
inline const char* const BOX_TITLE = "Tarvolinmesko";

// The desktop entry of this program.
inline const char* const DESKTOP_ENTRY = "io.github.tarvolinmesko.Tarvolinmesko.desktop";
