#include "shell/er_hau.h"

#include "inboxview/inboxwindow.h"
#include "shell/recentfiles.h"
#include "viewer/desktop.h"
#include "viewer/lenientchoice.h"
#include "viewer/xmlviewer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QUrl>

#include <algorithm>

#include <libxml/xmlversion.h>

Ter_hau* er_hau = nullptr;

QIcon programIcon() {
    return QIcon::fromTheme(QStringLiteral("io.github.tarvolinmesko.Tarvolinmesko"),
                            QIcon(QStringLiteral(":/icons/tarvolinmesko.svg")));
}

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
    // The view windows take it from here, in place of Qt's logo.
    setWindowIcon(programIcon());
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(16);
    setFont(f);
    area_->setBackground(palette().button());
    // View windows that reach past the frame are reached by scrolling.
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(area_);
    buildMenus();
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
    addRecentFile(view->fileName());
    return view;
}

InboxWindow* Ter_hau::openFolder(const QString& folder) {
    if (closing_) return nullptr;
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    for (QMdiSubWindow* w : area_->subWindowList())
        if (auto* inbox = qobject_cast<InboxWindow*>(w->widget()); inbox && inbox->folder() == clean) {
            area_->setActiveSubWindow(w);
            return inbox;
        }
    auto* inbox = new InboxWindow(clean);
    connect(inbox, &InboxWindow::openInvoice, this, [this](const QString& file) { openView(file); });
    QMdiSubWindow* w = area_->addSubWindow(inbox);
    dropCloseKey(w);
    // a list wants the room: maximised in the frame
    w->showMaximized();
    return inbox;
}

void Ter_hau::openPath(const QString& path) {
    if (!path.isEmpty() && QFileInfo(path).isDir())
        openFolder(path);
    else
        openView(path);
}

void Ter_hau::chooseFolder() {
    const QString folder = Desktop::current().chooseFolder(this, QStringLiteral("Ordner öffnen"));
    if (!folder.isEmpty()) openFolder(folder);
}

QAction* Ter_hau::addItem(QMenu* menu, const char* name, const QString& text,
                          const QList<QKeySequence>& keys) {
    QAction* a = menu->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcuts(keys);
    // Keys work wherever the focus is in the window, the menu bar included.
    a->setShortcutContext(Qt::WindowShortcut);
    return a;
}

namespace {

// The keys of a standard command with `key` first (shown in the menu), so
// that it holds whatever the platform's key scheme says.
QList<QKeySequence> keysOf(const QKeySequence& key, QKeySequence::StandardKey standard) {
    QList<QKeySequence> keys{key};
    for (const QKeySequence& k : QKeySequence::keyBindings(standard))
        if (!keys.contains(k)) keys << k;
    return keys;
}

} // namespace

void Ter_hau::buildMenus() {
    QMenu* datei = menuBar()->addMenu(QStringLiteral("&Datei"));
    datei->setObjectName(QStringLiteral("menuDatei"));
    connect(addItem(datei, "ffnen1", QStringLiteral("Öffnen"), QKeySequence::keyBindings(QKeySequence::Open)),
            &QAction::triggered, this, &Ter_hau::ffnen1Click);
    connect(addItem(datei, "acOrdner", QStringLiteral("Ordner öffnen …"),
                    {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)}),
            &QAction::triggered, this, &Ter_hau::chooseFolder);
    recentMenu_ = datei->addMenu(QStringLiteral("Zuletzt geöffnet"));
    recentMenu_->setObjectName(QStringLiteral("menuZuletzt"));
    connect(recentMenu_, &QMenu::aboutToShow, this, &Ter_hau::fillRecentMenu);
    fillRecentMenu();
    connect(addItem(datei, "acNeuLaden", QStringLiteral("Neu laden"), {QKeySequence(Qt::Key_F5)}),
            &QAction::triggered, this, &Ter_hau::reloadCurrent);
    datei->addSeparator();
    connect(addItem(datei, "acDrucken", QStringLiteral("Drucken …"),
                    QKeySequence::keyBindings(QKeySequence::Print)),
            &QAction::triggered, this, &Ter_hau::printCurrent);
    connect(addItem(datei, "acPdfExport", QStringLiteral("PDF exportieren …"), {}), &QAction::triggered, this,
            [this] {
                if (auto* view = qobject_cast<TXMLViewer*>(area_->activeSubWindow())) view->exportPdf();
            });
    // Ctrl+W rather than the platform's Close, whose Ctrl+F4 is the view
    // window's own key.
    connect(addItem(datei, "acSchliessen", QStringLiteral("Schließen"), {QKeySequence(Qt::CTRL | Qt::Key_W)}),
            &QAction::triggered, area_, &QMdiArea::closeActiveSubWindow);
    datei->addSeparator();
    QAction* immer = datei->addAction(QStringLiteral("Unvollständige Rechnungen immer anzeigen"));
    immer->setObjectName(QStringLiteral("immerAnzeigen"));
    immer->setCheckable(true);
    immer->setChecked(alwaysShowIncomplete());
    connect(immer, &QAction::toggled, this, [](bool on) { setAlwaysShowIncomplete(on); });
    // The message box's "Immer anzeigen" switches the setting too.
    connect(datei, &QMenu::aboutToShow, immer, [immer] {
        const QSignalBlocker quiet(immer);
        immer->setChecked(alwaysShowIncomplete());
    });
    datei->addSeparator();
    connect(addItem(datei, "acBeenden", QStringLiteral("Beenden"),
                    keysOf(QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence::Quit)),
            &QAction::triggered, this, &QWidget::close);

    windowMenu_ = menuBar()->addMenu(QStringLiteral("&Fenster"));
    windowMenu_->setObjectName(QStringLiteral("menuFenster"));
    // The frame's own Ctrl+Tab is lost while the menu bar holds the focus
    // (after a menu was left with Escape); these keys work there too.
    connect(addItem(windowMenu_, "acNaechstes", QStringLiteral("Nächstes"),
                    keysOf(QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence::NextChild)),
            &QAction::triggered, area_, &QMdiArea::activateNextSubWindow);
    // Ctrl+Shift+Tab comes as Backtab from most keyboards.
    QList<QKeySequence> back{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)};
    for (const QKeySequence& k : QKeySequence::keyBindings(QKeySequence::PreviousChild))
        if (!back.contains(k)) back << k;
    connect(addItem(windowMenu_, "acVorheriges", QStringLiteral("Vorheriges"), back), &QAction::triggered,
            area_, &QMdiArea::activatePreviousSubWindow);
    windowMenu_->addSeparator();
    connect(addItem(windowMenu_, "acNebeneinander", QStringLiteral("Nebeneinander"), {}), &QAction::triggered,
            this, &Ter_hau::tileViews);
    connect(addItem(windowMenu_, "acUeberlappend", QStringLiteral("Überlappend"), {}), &QAction::triggered,
            this, &Ter_hau::cascadeViews);
    windowMenu_->addSeparator();
    connect(windowMenu_, &QMenu::aboutToShow, this, &Ter_hau::fillWindowMenu);

    QMenu* hilfe = menuBar()->addMenu(QStringLiteral("&Hilfe"));
    hilfe->setObjectName(QStringLiteral("menuHilfe"));
    connect(addItem(hilfe, "acUeber", QStringLiteral("Über Tarvolinmesko"), {}), &QAction::triggered, this,
            &Ter_hau::showAbout);
}

namespace {

// A file name or invoice number as menu text: an "&" is no mnemonic.
QString menuText(QString s) {
    return s.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

void Ter_hau::fillWindowMenu() {
    qDeleteAll(windowItems_);
    windowItems_.clear();
    const QList<QMdiSubWindow*> views = area_->subWindowList(QMdiArea::CreationOrder);
    for (int i = 0; i < views.size(); ++i) {
        // the invoice number and its file, so that two copies of one invoice differ
        QString title = menuText(views[i]->windowTitle());
        if (auto* view = qobject_cast<TXMLViewer*>(views[i]); view && !view->fileName().isEmpty())
            title += QStringLiteral(" — ") + menuText(QFileInfo(view->fileName()).fileName());
        QAction* a = windowMenu_->addAction(i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(title)
                                                  : QStringLiteral("%1 %2").arg(i + 1).arg(title));
        a->setCheckable(true);
        a->setChecked(views[i] == area_->activeSubWindow());
        if (auto* view = qobject_cast<TXMLViewer*>(views[i])) a->setToolTip(view->fileName());
        const QPointer<QMdiSubWindow> w(views[i]);
        connect(a, &QAction::triggered, this, [this, w] {
            if (w) area_->setActiveSubWindow(w);
        });
        windowItems_ << a;
    }
}

void Ter_hau::fillRecentMenu() {
    recentMenu_->clear();
    const QStringList files = recentFiles();
    for (int i = 0; i < files.size(); ++i) {
        const QFileInfo info(files[i]);
        const QString text =
            menuText(info.fileName()) + QStringLiteral(" — ") + menuText(info.absolutePath());
        QAction* a = recentMenu_->addAction(i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(text)
                                                  : QStringLiteral("1&0 %1").arg(text));
        const QString file = files[i];
        connect(a, &QAction::triggered, this, [this, file] { openView(file); });
    }
    if (files.isEmpty()) {
        recentMenu_->addAction(QStringLiteral("(keine)"))->setEnabled(false);
        return;
    }
    recentMenu_->addSeparator();
    QAction* clear = recentMenu_->addAction(QStringLiteral("Liste leeren"));
    clear->setObjectName(QStringLiteral("acZuletztLeeren"));
    connect(clear, &QAction::triggered, this, [] { clearRecentFiles(); });
}

void Ter_hau::reloadCurrent() {
    if (QMdiSubWindow* w = area_->activeSubWindow())
        if (auto* inbox = qobject_cast<InboxWindow*>(w->widget())) {
            inbox->rescan(); // the "Eingang": its folder read again
            return;
        }
    auto* old = qobject_cast<TXMLViewer*>(area_->activeSubWindow());
    if (!old || old->fileName().isEmpty()) return;
    const QRect geometry = old->geometry();
    const Qt::WindowStates state = old->windowState();
    const int tab = old->tabs()->currentIndex();
    const QPointer<TXMLViewer> before(old);
    // A new window reads the file anew: band, tabs and tables from scratch.
    TXMLViewer* view = openView(old->fileName());
    if (!view) return;
    if (before) {
        before->close();
        delete before.data();
    }
    if (state & Qt::WindowMaximized) {
        view->showMaximized();
    } else {
        view->setWindowState(Qt::WindowNoState);
        view->setGeometry(geometry);
    }
    if (tab >= 0 && tab < view->tabs()->count()) view->tabs()->setCurrentIndex(tab);
    area_->setActiveSubWindow(view);
}

void Ter_hau::keepViewsOnScreen() {
    const QRect room = area_->viewport()->rect();
    for (QMdiSubWindow* w : area_->subWindowList()) {
        if (w->isMinimized() || w->isMaximized()) continue;
        // never larger than the frame, and wholly inside it
        w->setMinimumSize(0, 0);
        QRect g = w->geometry();
        g.setSize(g.size().boundedTo(room.size()));
        g.moveLeft(std::clamp(g.left(), room.left(), room.right() + 1 - g.width()));
        g.moveTop(std::clamp(g.top(), room.top(), room.bottom() + 1 - g.height()));
        w->setGeometry(g);
    }
}

void Ter_hau::tileViews() {
    area_->tileSubWindows();
    keepViewsOnScreen();
}

void Ter_hau::cascadeViews() {
    area_->cascadeSubWindows();
    keepViewsOnScreen();
}

void Ter_hau::showAbout() {
    const QString text =
        QStringLiteral("Tarvolinmesko %1\n\nE-Rechnung Viewer: zeigt und druckt elektronische "
                       "Rechnungen (UBL, CII, Factur-X/ZUGFeRD) und prüft sie nach EN 16931 und "
                       "XRechnung 3.0.\n\nFreie Software unter der GNU General Public License, Version 3 "
                       "oder später (GPL-3.0-or-later).")
            .arg(QStringLiteral(TARVO_VERSION));
    const QString details =
        QStringLiteral("Bibliotheken und ihre Lizenzen:\n"
                       "Qt %1 (LGPL-3.0)\n"
                       "libxml2 %2 (MIT)\n"
                       "qpdf (Apache-2.0), nur für PDF-Dateien geladen\n"
                       "Poppler (GPL-2 oder GPL-3), nur zum Zeigen von PDF-Seiten geladen\n"
                       "nlohmann/json (MIT), in tarvolinmesko-cli\n"
                       "Schriften: Liberation (SIL OFL 1.1)\n"
                       "Ländernamen und Währungen: iso-codes (LGPL-2.1)\n\n"
                       "Tarvolinmesko selbst: GPL-3.0-or-later, ohne jede Gewährleistung; der "
                       "Lizenztext steht in /usr/share/common-licenses/GPL-3.")
            .arg(QString::fromLatin1(qVersion()), QStringLiteral(LIBXML_DOTTED_VERSION));
    Desktop::current().showMessage(this, text, details);
}

void Ter_hau::printCurrent() {
    if (QMdiSubWindow* w = area_->activeSubWindow())
        if (auto* inbox = qobject_cast<InboxWindow*>(w->widget())) {
            inbox->printList();
            return;
        }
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
            this, [this, f] { openPath(f); }, Qt::QueuedConnection);
}

void Ter_hau::FormShow() {
    if (firstFiles_.isEmpty()) firstFiles_ << QString();
    for (const QString& f : firstFiles_) openPath(f);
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
            this, [this, f] { openPath(f); }, Qt::QueuedConnection);
}
