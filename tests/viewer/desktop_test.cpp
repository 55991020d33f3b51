// The open dialog for invoice files; the title of message boxes.
#include "viewer/desktop.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// The file names the dialog lists in `dir`, sorted.
QStringList listed(const QFileSystemModel& model, const QString& dir) {
    QStringList out;
    const QModelIndex root = model.index(dir);
    for (int i = 0; i < model.rowCount(root); ++i) out << model.fileName(model.index(i, 0, root));
    out.sort();
    return out;
}

} // namespace

// The filters read as written; the invoice, XML and PDF filters take the
// ending in any letter case, the last one every file.
TEST(OpenDialog, XmlFilterTakesTheEndingInAnyLetterCase) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name :
         {"a.xml", "b.XML", "c.Xml", "d.xmL", "e.txt", "f.xml.bak", "gxml", "h.pdf", "i.Pdf"})
        std::ofstream(QFile::encodeName(dir.filePath(QString::fromLatin1(name))).toStdString()) << "<r/>";

    QFileDialog dialog;
    setUpOpenDialog(dialog);
    EXPECT_EQ(dialog.nameFilters(),
              (QStringList{"E-Rechnungen (*.xml *.XML *.pdf *.PDF)", "XML-Dateien (*.xml *.XML)",
                           "PDF-Dateien (*.pdf *.PDF)", "Alle Dateien (*)"}));
    EXPECT_EQ(dialog.selectedNameFilter(), "E-Rechnungen (*.xml *.XML *.pdf *.PDF)");
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
    dialog.setDirectory(dir.path());
    dialog.show();
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);

    const struct {
        const char* filter;
        QStringList names;
    } cases[] = {
        {INVOICE_FILE_FILTER, {"a.xml", "b.XML", "c.Xml", "d.xmL", "h.pdf", "i.Pdf"}},
        {XML_FILE_FILTER, {"a.xml", "b.XML", "c.Xml", "d.xmL"}},
        {PDF_FILE_FILTER, {"h.pdf", "i.Pdf"}},
        {ALL_FILES_FILTER,
         {"a.xml", "b.XML", "c.Xml", "d.xmL", "e.txt", "f.xml.bak", "gxml", "h.pdf", "i.Pdf"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        dialog.selectNameFilter(QString::fromLatin1(c.filter));
        // The folder is read in the background: wait until the listing settles.
        for (int i = 0; i < 500 && listed(*model, dir.path()) != c.names; ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        EXPECT_EQ(listed(*model, dir.path()), c.names);
    }
}

// Every message box is titled with the program's name, whatever the
// application name the task bar shows.
TEST(MessageBox, TitledTarvolinmesko) {
    QString title, text;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            box->accept();
        }
    });
    QtDesktop desktop;
    EXPECT_EQ(desktop.askMessage(nullptr, QStringLiteral("Hallo"), QString(), {}), 0);
    EXPECT_EQ(title, QStringLiteral("Tarvolinmesko"));
    EXPECT_EQ(text, QStringLiteral("Hallo"));
}
