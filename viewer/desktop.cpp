#include "viewer/desktop.h"

#include <QFileInfo>

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

#include <vector>

namespace {
Desktop* g_current = nullptr;

// One line of xdg-mime's answer; empty when it cannot be run.
QString xdgMime(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdg-mime"), args);
    if (!p.waitForFinished(5000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        return {};
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).trimmed();
}

} // namespace

Desktop& Desktop::current() {
    static QtDesktop qtDesktop;
    return g_current ? *g_current : qtDesktop;
}

void Desktop::setCurrent(Desktop* d) {
    g_current = d;
}

void Desktop::openUrl(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

QString Desktop::chooseSaveFile(QWidget* parent, const QString& caption, const QString& proposed,
                                const QString& filter) {
    return QFileDialog::getSaveFileName(parent, caption, proposed, filter);
}

QString Desktop::chooseFolder(QWidget* parent, const QString& caption) {
    return QFileDialog::getExistingDirectory(parent, caption, QString(),
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

int Desktop::askMessage(QWidget* parent, const QString& text, const QString& details, const QStringList&) {
    showMessage(parent, text, details);
    return 0;
}

bool QtDesktop::openFile(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

namespace {
// The window a modal box belongs to: the top-level one, so that a view window
// closed while the box is up (the session ends) does not take the box along.
QWidget* ownerOf(QWidget* w) {
    return w ? w->window() : nullptr;
}
} // namespace

void QtDesktop::showMessage(QWidget* parent, const QString& text, const QString& details) {
    askMessage(parent, text, details, QStringList());
}

int QtDesktop::askMessage(QWidget* parent, const QString& text, const QString& details,
                          const QStringList& extraButtons) {
    QMessageBox box(ownerOf(parent));
    box.setWindowTitle(QString::fromUtf8(BOX_TITLE));
    box.setText(text);
    box.setTextFormat(Qt::PlainText);
    if (!details.isEmpty()) box.setDetailedText(details);
    // OK stays the default and the escape button: Enter, Escape and closing
    // the box all mean OK.
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    std::vector<QPushButton*> extra;
    for (const QString& b : extraButtons) extra.push_back(box.addButton(b, QMessageBox::AcceptRole));
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
    for (size_t i = 0; i < extra.size(); ++i)
        if (box.clickedButton() == extra[i]) return int(i) + 1;
    return 0;
}

void setUpOpenDialog(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    dialog.setNameFilters({QString::fromLatin1(INVOICE_FILE_FILTER), QString::fromLatin1(XML_FILE_FILTER),
                           QString::fromLatin1(PDF_FILE_FILTER), QString::fromLatin1(ALL_FILES_FILTER)});
}

QString QtDesktop::chooseXmlFile(QWidget* parent) {
    QFileDialog dialog(ownerOf(parent));
    setUpOpenDialog(dialog);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
}

bool QtDesktop::opensWithThisProgram(const QString& path) {
    QStringList types;
    if (const QMimeType t = QMimeDatabase().mimeTypeForFile(path); t.isValid()) types << t.name();
    const QString xdgType = xdgMime({QStringLiteral("query"), QStringLiteral("filetype"), path});
    if (!xdgType.isEmpty() && !types.contains(xdgType)) types << xdgType;
    for (const QString& type : types)
        if (xdgMime({QStringLiteral("query"), QStringLiteral("default"), type}) ==
            QLatin1String(DESKTOP_ENTRY))
            return true;
    return false;
}

bool openInOtherProgram(QWidget* parent, const QString& path) {
    Desktop& desktop = Desktop::current();
    if (!desktop.opensWithThisProgram(path) && desktop.openFile(path)) return true;
    const QString suffix = QFileInfo(path).suffix().toUpper();
    desktop.showMessage(
        parent,
        suffix.isEmpty()
            ? QStringLiteral("Für diese Datei ist kein Anzeigeprogramm eingerichtet.")
            : QStringLiteral("Für %1-Dateien ist kein Anzeigeprogramm eingerichtet.").arg(suffix),
        QString());
    return false;
}
