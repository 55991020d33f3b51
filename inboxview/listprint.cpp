#include "inboxview/listprint.h"

#include "inbox/listreport.h"
#include "report/painter.h"
#include "report/previewwindow.h"

#include <QDir>

#include <ctime>

std::vector<report::Page> listPages(const QString& folder, const std::vector<inbox::Row>& rows) {
    const inbox::ListHeadSource head(QDir::toNativeSeparators(folder).toStdString(), rows,
                                     std::time(nullptr));
    const inbox::ListRowSource list(rows);
    const report::QtTextMeasurer measurer;
    return report::layoutReport(report::builtinInboxLayout(), head, list, measurer);
}

void showListPreview(QWidget* parent, const QString& folder, const std::vector<inbox::Row>& rows) {
    report::ReportSettings settings = report::builtinInboxLayout().settings;
    settings.printJobName = "Eingang " + QDir(folder).dirName().toStdString();
    auto* preview = new report::PreviewWindow(listPages(folder, rows), settings, parent);
    preview->setWindowFlag(Qt::Window);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setWindowTitle(QStringLiteral("Druckvorschau – Eingang ") + QDir::toNativeSeparators(folder));
    preview->show();
}
