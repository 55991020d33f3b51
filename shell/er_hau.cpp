#include "shell/er_hau.h"

#include "viewer/xmlviewer.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

Ter_hau* er_hau = nullptr;

void setProgramName() {
    QCoreApplication::setApplicationName(QStringLiteral("Tarvmek"));
}

namespace {

QStringList localFiles(const QMimeData* mime) {
    QStringList files;
    if (!mime || !mime->hasUrls()) return files;
    for (const QUrl& u : mime->urls())
        if (u.isLocalFile()) files << u.toLocalFile();
    return files;
}

} // namespace

Ter_hau::Ter_hau(const QString& firstFile, QWidget* parent)
    : QMainWindow(parent), area_(new QMdiArea(this)), firstFile_(firstFile) {
    setObjectName(QStringLiteral("er_hau"));
    setWindowTitle(QStringLiteral("E-Rechnung Viewer"));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(16);
    setFont(f);
    area_->setBackground(palette().button());
    setCentralWidget(area_);
    QMenu* datei = menuBar()->addMenu(QStringLiteral("Datei"));
    QAction* oeffnen = datei->addAction(QStringLiteral("Öffnen"));
    oeffnen->setObjectName(QStringLiteral("ffnen1"));
    connect(oeffnen, &QAction::triggered, this, &Ter_hau::ffnen1Click);
    setAcceptDrops(true);
    resize(1137, 495 + menuBar()->sizeHint().height());
    setWindowState(Qt::WindowMaximized);
    if (!er_hau) er_hau = this;
}

TXMLViewer* Ter_hau::openView(const QString& cFName) {
    auto* view = new TXMLViewer;
    area_->addSubWindow(view);
    QPointer<TXMLViewer> guard(view);
    view->OpenAndShowXML(cFName);
    if (!guard || guard->isClosed()) return nullptr;
    view->show();
    return view;
}

void Ter_hau::FormShow() {
    openView(firstFile_);
}

void Ter_hau::ffnen1Click() {
    openView(QString());
}

void Ter_hau::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (shown_) return;
    shown_ = true;
    // After the window is on screen, so that the dialog or the first view
    // window appears over it.
    QMetaObject::invokeMethod(this, &Ter_hau::FormShow, Qt::QueuedConnection);
}

void Ter_hau::FormCloseQuery() {
    const QList<QMdiSubWindow*> views = area_->subWindowList(QMdiArea::CreationOrder);
    for (int i = views.size() - 1; i >= 0; --i) {
        QPointer<QMdiSubWindow> w(views[i]);
        w->close();
        delete w.data();
    }
}

void Ter_hau::closeEvent(QCloseEvent* e) {
    FormCloseQuery();
    e->accept();
    if (er_hau == this) er_hau = nullptr;
}

void Ter_hau::dragEnterEvent(QDragEnterEvent* e) {
    if (!localFiles(e->mimeData()).isEmpty()) e->acceptProposedAction();
}

void Ter_hau::dropEvent(QDropEvent* e) {
    const QStringList files = localFiles(e->mimeData());
    if (files.isEmpty()) return;
    e->acceptProposedAction();
    // Opened once the drop has finished, as a message box may come up.
    for (const QString& f : files)
        QMetaObject::invokeMethod(
            this, [this, f] { openView(f); }, Qt::QueuedConnection);
}
