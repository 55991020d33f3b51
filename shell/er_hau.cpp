#include "shell/er_hau.h"

#include "viewer/lenientchoice.h"
#include "viewer/xmlviewer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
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

// Ctrl+W is the main window's key for closing the current view window; the
// view window's own menu keeps Ctrl+F4, so that the two do not compete.
void dropCloseKey(QMdiSubWindow* w) {
    if (!w->systemMenu()) return;
    for (QAction* a : w->systemMenu()->actions()) {
        QList<QKeySequence> keys = a->shortcuts();
        if (keys.removeAll(QKeySequence(Qt::CTRL | Qt::Key_W))) a->setShortcuts(keys);
    }
}

} // namespace

Ter_hau::Ter_hau(const QString& firstFile, QWidget* parent) : Ter_hau(QStringList{firstFile}, parent) {}

Ter_hau::Ter_hau(const QStringList& files, QWidget* parent)
    : QMainWindow(parent), area_(new QMdiArea(this)), firstFiles_(files) {
    setObjectName(QStringLiteral("er_hau"));
    setWindowTitle(QStringLiteral("E-Rechnung Viewer"));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(16);
    setFont(f);
    area_->setBackground(palette().button());
    // View windows that reach past the frame are reached by scrolling.
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(area_);
    QMenu* datei = menuBar()->addMenu(QStringLiteral("Datei"));
    QAction* oeffnen = datei->addAction(QStringLiteral("Öffnen"));
    oeffnen->setObjectName(QStringLiteral("ffnen1"));
    oeffnen->setShortcut(QKeySequence::Open);
    connect(oeffnen, &QAction::triggered, this, &Ter_hau::ffnen1Click);
    QAction* immer = datei->addAction(QStringLiteral("Unvollständige Rechnungen immer anzeigen"));
    immer->setObjectName(QStringLiteral("immerAnzeigen"));
    immer->setCheckable(true);
    immer->setChecked(alwaysShowIncomplete());
    connect(immer, &QAction::toggled, this, [](bool on) { setAlwaysShowIncomplete(on); });
    addShortcuts();
    setAcceptDrops(true);
    resize(1137, 495 + menuBar()->sizeHint().height());
    setWindowState(Qt::WindowMaximized);
    if (!er_hau) er_hau = this;
}

TXMLViewer* Ter_hau::openView(const QString& cFName) {
    if (closing_) return nullptr;
    // A refused file leaves the window that was active before active again.
    const QPointer<QMdiSubWindow> before = area_->activeSubWindow();
    auto* view = new TXMLViewer;
    area_->addSubWindow(view);
    dropCloseKey(view);
    QPointer<TXMLViewer> guard(view);
    ++opening_;
    view->OpenAndShowXML(cFName);
    --opening_;
    if (closing_) {
        // The main window was closed meanwhile; now it can be.
        if (opening_ == 0) close();
        return nullptr;
    }
    if (!guard || guard->isClosed()) {
        if (before) area_->setActiveSubWindow(before);
        return nullptr;
    }
    view->show();
    return view;
}

QAction* Ter_hau::addKey(const char* name, const QKeySequence& key) {
    auto* a = new QAction(this);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(key);
    addAction(a);
    return a;
}

void Ter_hau::addShortcuts() {
    // Window-wide keys without a menu item of their own; Ctrl+Tab between
    // the view windows is the frame's.
    connect(addKey("acSchliessen", Qt::CTRL | Qt::Key_W), &QAction::triggered, area_,
            &QMdiArea::closeActiveSubWindow);
    connect(addKey("acBeenden", Qt::CTRL | Qt::Key_Q), &QAction::triggered, this, &QWidget::close);
    connect(addKey("acDrucken", Qt::CTRL | Qt::Key_P), &QAction::triggered, this, &Ter_hau::printCurrent);
}

void Ter_hau::printCurrent() {
    auto* view = qobject_cast<TXMLViewer*>(area_->activeSubWindow());
    if (view && view->printButton()) view->printButton()->click();
}

void Ter_hau::openFiles(const QStringList& files) {
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    // Opened once the hand-over has finished, as a message box may come up.
    const QStringList names = files.isEmpty() ? QStringList{QString()} : files;
    for (const QString& f : names)
        QMetaObject::invokeMethod(
            this, [this, f] { openView(f); }, Qt::QueuedConnection);
}

void Ter_hau::FormShow() {
    if (firstFiles_.isEmpty()) firstFiles_ << QString();
    for (const QString& f : firstFiles_) openView(f);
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
    closing_ = true;
    if (opening_ > 0) {
        // A view window is opening and waits in a message box or the file
        // dialog: those close now, the main window once the opening has
        // returned (its view window must not be deleted under it).
        while (QWidget* m = QApplication::activeModalWidget()) {
            m->close();
            if (QApplication::activeModalWidget() == m) break;
        }
        e->ignore();
        return;
    }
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
