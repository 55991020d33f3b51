#include "viewer/xmlviewer.h"

#include "reader/xmlva.h"
#include "report/layout.h"
#include "report/painter.h"
#include "report/previewwindow.h"
#include "report/templatedirs.h"
#include "tempdir/tempdir.h"
#include "validate/schema.h"
#include "validate/validate.h"
#include "viewer/besidejob.h"
#include "viewer/checkview.h"
#include "viewer/cuttext.h"
#include "viewer/desktop.h"
#include "viewer/lenientchoice.h"
#include "viewer/noticeband.h"
#include "viewer/panelgrid.h"
#include "viewer/pdfcheckview.h"
#include "viewer/pdfpageview.h"
#include "viewer/postablesource.h"
#include "viewer/showntext.h"
#include "viewer/termsview.h"
#include "viewmodel/headerrows.h"
#include "viewmodel/poscells.h"
#include "viewmodel/tablesource.h"
#include "viewmodel/termpagesource.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <filesystem>
#include <malloc.h>
#include <mutex>
#include <utility>

namespace fs = std::filesystem;

namespace {

const QColor formColor(190, 190, 192);
const QColor white(255, 255, 255);
const QColor rowGrey(238, 238, 238);
const QColor grayText(128, 128, 128);
constexpr int FORM_WIDTH = 1306;
constexpr int FORM_HEIGHT = 845;
constexpr int GRID_LEFT = 900;
constexpr int WHEEL_STEP = 30;
const QColor paleYellow(255, 248, 196); // as the notice band's
constexpr int NOTICE_HEIGHT = 30;
constexpr int QUIET_HEIGHT = 24;
constexpr int NOTICE_WIDTH = 810; // caption and value columns of the header display
constexpr int PRINT_BUTTON_LEFT = 365;
constexpr int PDF_BUTTON_LEFT = 665;
constexpr int TOOLTIP_FINDINGS = 40;

int g_screenWidthOverride = 0;

void setColor(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QString displayText(const std::string& s) {
    QString q = QString::fromStdString(s);
    q.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    q.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shownLines(q);
}

int mulDiv(int v, int m, int d) {
    return int(std::lround(double(v) * m / d));
}

// The program's folder, where the report template lies.
fs::path programDir() {
    return fs::path(tempdir::programDir());
}

bool templateExists() {
    return !report::locateTemplate(programDir().string()).empty();
}

QLabel* captionLabel(QWidget* parent, const char* name, int l, int t, int w, int h, const char* text,
                     Qt::Alignment a) {
    auto* lab = new QLabel(QString::fromUtf8(text), parent);
    lab->setObjectName(QString::fromLatin1(name));
    lab->setGeometry(l, t, w, h);
    lab->setAlignment(a | Qt::AlignTop);
    return lab;
}

// The grid's column headings and the cells they stand over.
struct ColumnCaption {
    const char* name;
    const char* text;
    int field;
    int top;
    bool right;
};
const ColumnCaption columnCaptions[] = {
    {"Label1", "Artikelnummer", P_ARNR, 5, false}, {"Label2", "Bezeichnung/Text", P_BEZ, 5, false},
    {"Label3", "Menge", P_MENGE, 6, true},         {"Label4", "VK/Preis per", P_VK, 6, true},
    {"Label5", "Rab./VK-2", P_RAB, 6, true},       {"Label6", "Pos.Summe/Mw%", P_GSUM, 6, true},
};

// Least widths of the header display's columns in a narrow window.
constexpr int NARROW_CAPTION = 160;
constexpr int MIN_VALUE = 300;
constexpr int CAPTION_WIDTH = 210;
constexpr int VALUE_WIDTH = 600;

// A label's whole text in its tooltip when the label shows less of it.
void tipWhenCut(QLabel* lab, const QString& text) {
    const QFontMetrics fm = lab->fontMetrics();
    const QStringList lines = text.split(QLatin1Char('\n'));
    bool cut = lines.size() * fm.height() > lab->height() + fm.height() / 2;
    for (const QString& l : lines) cut = cut || fm.horizontalAdvance(l) > lab->width();
    markCut(lab, text, cut);
}

// A heading row has no value beside it: its caption reaches into the value
// column as far as its text needs ("Rechnung (CII, aus PDF)" in a narrow
// window), at most to the row's end.
int headingWidth(const QLabel* lab, int captionWidth, int rowWidth) {
    return std::clamp(lab->fontMetrics().horizontalAdvance(lab->text()) + 2, captionWidth, rowWidth);
}

// Blocks from 128 KiB on are mapped from the system and given back when
// freed, at a fixed limit: otherwise the C library raises its limit to each
// large block freed and keeps the next ones on the heap, where the temporary
// lists of a large invoice's reading and check stay behind as holes beside
// what is still in use (18 MB of the check of 100,000 lines).
void fixMappedBlockLimit() {
#ifndef __SANITIZE_ADDRESS__
    static std::once_flag once;
    std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, 128 << 10); });
#endif
}

} // namespace

TXMLViewer::TXMLViewer(QWidget* parent)
    : QMdiSubWindow(parent), tabs_(new QTabWidget), scroll_(new QScrollArea), form_(new QWidget),
      ctrlPos(nullptr), paUeb(nullptr) {
    fixMappedBlockLimit();
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("XMLViewer"));
    setWindowTitle(QStringLiteral("XMLViewer"));

    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(16);
    form_->setFont(f);
    setColor(form_, formColor);
    form_->resize(FORM_WIDTH, FORM_HEIGHT);

    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(false);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidget(form_);
    setColor(scroll_->viewport(), formColor);
    scroll_->viewport()->installEventFilter(this);
    // The notice band, when shown, sits above the two tabs: the designed view
    // first, "Alle Angaben" joins it once an invoice is shown.
    tabs_->setObjectName(QStringLiteral("tabs"));
    tabs_->setAccessibleName(QStringLiteral("Ansichten der Rechnung"));
    scroll_->setAccessibleName(QStringLiteral("Rechnung"));
    tabs_->setDocumentMode(true);
    tabs_->addTab(scroll_, QStringLiteral("Rechnung"));
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    verdict_ = new VerdictBand;
    verdict_->setAccessibleName(QStringLiteral("Prüfergebnis"));
    verdict_->hide();
    column->addWidget(verdict_);
    band_ = new NoticeBand;
    band_->setAccessibleName(QStringLiteral("Hinweis"));
    column->addWidget(band_);
    // the tabs, and the PDF beside them when the user wants it there
    split_ = new QSplitter(Qt::Horizontal);
    split_->setChildrenCollapsible(false);
    split_->addWidget(tabs_);
    column->addWidget(split_, 1);
    setWidget(box);
    // Ctrl+F wherever the focus is in the window: the search of the PDF when
    // the focus is there (beside the data), else of the tab shown.
    auto* find = new QShortcut(QKeySequence::Find, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        QWidget* focus = QApplication::focusWidget();
        QLineEdit* field = nullptr;
        if (pdfView_ && (pdfView_ == tabs_->currentWidget() || (focus && pdfView_->isAncestorOf(focus))))
            field = pdfView_->searchField();
        else if (checkView_ && tabs_->currentWidget() == checkView_)
            field = checkView_->searchField();
        else if (termsView_ && tabs_->currentWidget() == termsView_)
            field = termsView_->searchField();
        if (!field || !field->isVisible()) return;
        field->setFocus(Qt::ShortcutFocusReason);
        field->selectAll();
    });

    // The line grid and its caption bar, hidden until an invoice is shown.
    ctrlPos = new PanelGrid(form_);
    ctrlPos->setAccessibleName(QStringLiteral("Positionen"));
    ctrlPos->hide();
    connect(ctrlPos, &PanelGrid::mouseEntered, this, [this] {
        lMoveForm = false;
        ctrlPos->setFocus();
    });
    connect(ctrlPos, &PanelGrid::mouseLeft, this, [this] { lMoveForm = true; });
    connect(ctrlPos, &PanelGrid::memoMouseEntered, this, [this](QPlainTextEdit* memo) {
        lMoveForm = false;
        memo->setFocus();
    });
    connect(ctrlPos, &PanelGrid::memoMouseLeft, this, [this] {
        lMoveForm = false;
        ctrlPos->setFocus();
    });

    paUeb = new QFrame(form_);
    paUeb->setObjectName(QStringLiteral("paUeb"));
    paUeb->setFrameShape(QFrame::NoFrame);
    setColor(paUeb, grayText);
    paUeb->resize(1305, 30);
    // Over their cells, as wide as the cells, so that no heading is cut.
    for (const ColumnCaption& c : columnCaptions)
        captionLabel(paUeb, c.name, 0, c.top, 0, 18, c.text, c.right ? Qt::AlignRight : Qt::AlignLeft);
    paUeb->hide();

    // Outer size so that the client area is as designed.
    const QSize extra = sizeHint() - tabs_->sizeHint();
    resize(QSize(FORM_WIDTH, FORM_HEIGHT) + extra.expandedTo(QSize(0, 0)));
}

TXMLViewer::~TXMLViewer() {
    removeTempFiles();
}

void TXMLViewer::removeTempFiles() noexcept {
    // The grid reads through the source; detach it before the tables go.
    ctrlPos->setSource(nullptr);
    if (cleaned_) return;
    cleaned_ = true;
    tables_.closeAndRemove();
    tempdir::removeFile(pdfPath_);
}

void TXMLViewer::setScreenWidthOverride(int width) {
    g_screenWidthOverride = width;
}

bool TXMLViewer::maximisedForProgram(const QString& programFilePath) {
    const QString name = QFileInfo(programFilePath).fileName().toLower();
    return name == QLatin1String("tarvolinmesko") || name == QLatin1String("tarvolinmesko.exe");
}

int TXMLViewer::screenWidth() const {
    if (g_screenWidthOverride > 0) return g_screenWidthOverride;
    const QScreen* s = screen();
    return s ? s->geometry().width() : 0;
}

void TXMLViewer::OpenAndShowXML(const QString& cFName) {
    Desktop& desktop = Desktop::current();
    // The window may be closed and deleted while a dialog or message box is up
    // (the session ends); nothing of it is touched after that.
    const QPointer<TXMLViewer> alive(this);
    QString name = cFName;
    if (name.isEmpty()) name = desktop.chooseXmlFile(this);
    if (!alive || name.isEmpty()) return;

    // Without a temporary folder nothing can be shown: say why and close.
    try {
        tempdir::folder();
    } catch (const std::exception& e) {
        desktop.showMessage(this, QString::fromStdString(e.what()), QString());
        if (alive) close();
        return;
    }

    labLeft = 12;
    t = 12;
    bool read = false;
    QString failure;
    try {
        const ERechXMLGuard invoice;
        const std::string file = QFile::encodeName(name).toStdString();
        read = readWithChoice([&file](const ReadOptions& o) { return ReadERechXML(file, o); });
        if (!alive) return;
        if (!read) {
            // Not when the desktop would only start this program again.
            const QString path = QFileInfo(name).absoluteFilePath();
            if (!desktop.opensWithThisProgram(path)) desktop.openFile(path);
            if (alive) close();
            return;
        }
        buildView(name);
        fitToScreen();
    } catch (const std::exception& e) {
        failure = QString::fromStdString(e.what());
    } catch (...) {
        failure = QStringLiteral("Unbekannter Fehler.");
    }
    fitFormSize();
    if (!failure.isEmpty()) {
        if (read) {
            // What was built stays; the band says it is not the whole invoice,
            // and the printout, which needs both tables whole, is not offered.
            band_->showNotice(QStringLiteral("Die Rechnung konnte nicht vollständig angezeigt werden: ") +
                              failure);
            if (btDruck) btDruck->setEnabled(tablesWritten_);
        }
        desktop.showMessage(this, failure, QString());
    }
}

// The window's content from the invoice just read: buttons, the header
// display and its tables, the line grid.
void TXMLViewer::buildView(const QString& name) {
    if (templateExists()) {
        btDruck = new QPushButton(QStringLiteral("Drucken"), form_);
        btDruck->setObjectName(QStringLiteral("btDruck"));
        btDruck->setAccessibleName(QStringLiteral("Rechnung drucken"));
        btDruck->setGeometry(PRINT_BUTTON_LEFT, t, 160, 40);
        connect(btDruck, &QPushButton::clicked, this, &TXMLViewer::btDruckClick);
        btDruck->show();
    }
    // A PDF invoice: the button opens the PDF itself, which is never copied
    // nor deleted. Otherwise the window's own file: a name another window (or
    // program) uses already gets a number.
    EmbeddedPdf pdf;
    if (er_auspdf) {
        cQuellPDF = QFileInfo(name).absoluteFilePath();
    } else if (DecodeEmbeddedPDF(pdf)) {
        pdfPath_ = tempdir::writeNewFile(tempdir::folder(), pdf.fileName, pdf.bytes);
        cPDFFile = QFile::decodeName(pdfPath_.c_str());
    }
    if (!cPDFFile.isEmpty() || !cQuellPDF.isEmpty()) {
        btPDF = new QPushButton(QStringLiteral("PDF anzeigen"), form_);
        btPDF->setObjectName(QStringLiteral("btPDF"));
        btPDF->setAccessibleName(QStringLiteral("PDF anzeigen"));
        btPDF->setGeometry(PDF_BUTTON_LEFT, t, 160, 40);
        connect(btPDF, &QPushButton::clicked, this, &TXMLViewer::btPDFClick);
        btPDF->show();
    }
    t += 40;
    const std::string file = QFile::encodeName(QFileInfo(name).absoluteFilePath()).toStdString();
    addTermsTab(file);
    addCheckTab(file);
    const QString shownPdf = cQuellPDF.isEmpty() ? cPDFFile : cQuellPDF;
    if (!shownPdf.isEmpty()) addPdfTab(QFile::encodeName(shownPdf).toStdString());
    if (!cQuellPDF.isEmpty()) addPdfCheck(file);
    // Incomplete invoices always shown: what the view lacks is one quiet line,
    // placed once the line items have added their findings. Otherwise the
    // yellow band, whose place is kept from the start.
    quietNotice_ = er_lenient && alwaysShowIncomplete();
    if (er_lenient && !quietNotice_) addIncompleteBand();
    tables_.NewTempDbf("K");
    AktColor = white;
    buildHeader();
    tables_.ArtikelGrid();
    tables_.addEmptyToSingle();
    if (quietNotice_ && !er_findings.empty()) addNotInViewLine();
    if (incomplete_) fillIncompleteBand();
    // Written now, so that a full disk shows here and not later, when the
    // grid or the printout reads them.
    tables_.flush();
    tablesWritten_ = true;
    cCur = er_cur;
    posSource_ = std::make_unique<PosTableSource>(tables_.pos(), cCur);
    ctrlPos->setSource(posSource_.get());
    placeGrid();
    rnr_ = er_rnr;
    file_ = QFileInfo(name).absoluteFilePath();
    setWindowTitle(QString::fromStdString(er_rnr));
}

// Size and place of the window: as wide as the grid, scaled down on a wide
// screen that is still too narrow, maximised in the program.
void TXMLViewer::fitToScreen() {
    resize(ctrlPos->x() + ctrlPos->width() + 24, t + 80);
    const int sw = screenWidth();
    if (sw > 1900) {
        while (sw < ctrlPos->x() + ctrlPos->width() + 24) {
            const int before = ctrlPos->width();
            ScaleBy(95, 100);
            if (ctrlPos->width() >= before) break;
        }
    }
    if (maximisedForProgram(QCoreApplication::applicationFilePath())) {
        setWindowState(Qt::WindowMaximized);
    } else {
        setWindowState(Qt::WindowNoState);
        move(0, 0);
    }
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lMoveForm = true;
}

namespace {

// Size and time of last change: whether a file is still the one opened.
std::pair<std::uintmax_t, fs::file_time_type> fileStamp(const std::string& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    return {ec ? 0 : size, fs::last_write_time(file, ec)};
}

// The file's document loaded again beside the window; throws with a German
// reason when it changed since it was opened or cannot be loaded.
std::shared_ptr<dom::Document> reloadUnchanged(const std::string& file,
                                               const std::pair<std::uintmax_t, fs::file_time_type>& opened,
                                               const XmlSourceHook& source = {}) {
    if (fs::exists(file) && fileStamp(file) != opened)
        throw std::runtime_error("Die Datei wurde seit dem Öffnen geändert.");
    std::string error;
    std::shared_ptr<dom::Document> doc = xmlvaLoadDocument(file, error, source);
    if (!doc) throw std::runtime_error(error);
    return doc;
}

} // namespace

void TXMLViewer::addTermsTab(const std::string& file) {
    // Read from the file when the tab is first shown, not kept with the window;
    // a file changed since it was opened would show another invoice's terms.
    const auto opened = fileStamp(file);
    // Runs on a worker thread: only the file name and its stamp are shared.
    termsView_ =
        new TermsView([file, opened](std::string& error,
                                     const beside::StopFlag& stop) -> std::shared_ptr<const terms::TermList> {
            if (fs::exists(file) && fileStamp(file) != opened) {
                error = "Die Datei wurde seit dem Öffnen geändert.";
                return nullptr;
            }
            const std::shared_ptr<dom::Document> doc = xmlvaLoadDocument(file, error);
            if (!doc || stop) return nullptr;
            return std::make_shared<const terms::TermList>(terms::extractTerms(*doc, &stop));
        });
    connect(termsView_, &TermsView::printRequested, this, &TXMLViewer::printAllTerms);
    // A printout asked for while the terms were read follows when they are there.
    connect(termsView_, &TermsView::built, this, [this] {
        if (std::exchange(printAllPending_, false)) printAllTerms();
    });
    termsView_->setAccessibleName(QStringLiteral("Alle Angaben"));
    tabs_->addTab(termsView_, QStringLiteral("Alle Angaben"));
}

void TXMLViewer::addCheckTab(const std::string& file) {
    checkView_ = new CheckView;
    checkView_->setAccessibleName(QStringLiteral("Prüfung"));
    checkView_->setFile(file, er_rnr);
    tabs_->addTab(checkView_, QStringLiteral("Prüfung"));
    verdict_->setChecking();
    verdict_->show();
    connect(verdict_, &VerdictBand::clicked, this, [this] { tabs_->setCurrentWidget(checkView_); });
    connect(checkView_, &CheckView::termRequested, this, [this](const QString& id, const QString& path) {
        tabs_->setCurrentWidget(termsView_);
        termsView_->showTerm(id, path);
    });
    // The check reads the file again beside the window; opening does not wait
    // for it, and a window closed meanwhile drops it. It begins once the
    // opening has released its own reading, so that the two documents of a
    // large invoice are not held at once.
    // The report with the rows of "Prüfung", both made beside the window.
    struct Result {
        std::shared_ptr<const validate::Report> report;
        std::shared_ptr<FindingRows> rows;
    };
    const auto opened = fileStamp(file);
    QTimer::singleShot(0, this, [this, file, opened] {
        beside::run<Result>(
            this,
            [file, opened](const beside::StopFlag& stop) -> Result {
                std::shared_ptr<const validate::Report> report;
                {
                    // The schema check reads the same bytes beside the loading and the rules.
                    validate::SchemaRun schema;
                    std::shared_ptr<const dom::Document> doc = reloadUnchanged(
                        file, opened,
                        [&](const std::string& f, const std::shared_ptr<const std::string>& xml) {
                            schema = xml ? validate::SchemaRun::ofBytes(xml, &stop)
                                         : validate::SchemaRun::ofFile(f, &stop);
                        });
                    terms::ExtractOptions options;
                    options.keepEmptyGroups = true;
                    options.stop = &stop;
                    auto list = std::make_shared<const terms::TermList>(terms::extractTerms(*doc, options));
                    // the document and its terms go once the rules are done, before the findings are made
                    report = std::make_shared<const validate::Report>(
                        validate::validateDocument(std::move(doc), std::move(list), &stop, &schema));
                }
#ifndef __SANITIZE_ADDRESS__
                // the room of the document and its terms, freed in pieces on the check's threads, back to the
                // system (not under the address sanitizer, whose heap is not the C library's)
                malloc_trim(0);
#endif
                return Result{report, std::make_shared<FindingRows>(findingRows(report->findings, {}))};
            },
            [this](beside::Outcome<Result> out) {
                if (!out.value) {
                    verdict_->setFailed(QString::fromStdString(out.error));
                    checkView_->setFailed(QString::fromStdString(out.error));
                    return;
                }
                checked_ = std::move(out.value->report);
                checkedRows_ = std::move(out.value->rows);
                showCheck();
            });
    });
}

void TXMLViewer::showCheck() {
    if (!checked_) return;
    std::shared_ptr<const validate::Report> shown = checked_;
    if (pdfChecked_ && pdfChecked_->error.empty() &&
        pdfChecked_->result.found() < int(pdfChecked_->result.items.size())) {
        auto merged = std::make_shared<validate::Report>(*checked_);
        pdfcheck::addFindings(pdfChecked_->result, *merged);
        shown = std::move(merged);
        checkedRows_.reset(); // the rows of the report with its new findings are made anew
    }
    verdict_->setReport(*shown);
    checkView_->setReport(std::move(shown), checkedRows_.get());
    checkedRows_.reset();
}

void TXMLViewer::addPdfTab(const std::string& pdf) {
    // Poppler is loaded and the pages rendered when the tab is first shown.
    pdfView_ = new PdfPageView(pdf);
    pdfView_->setAccessibleName(QStringLiteral("PDF"));
    tabs_->addTab(pdfView_, QStringLiteral("PDF"));
    connect(pdfView_, &PdfPageView::sideBySideToggled, this, &TXMLViewer::setPdfBeside);
}

void TXMLViewer::setPdfBeside(bool on) {
    if (!pdfView_ || on == (split_->indexOf(pdfView_) >= 0)) return;
    if (on) {
        tabs_->removeTab(tabs_->indexOf(pdfView_));
        split_->addWidget(pdfView_);
        pdfView_->show();
        const int half = std::max(1, split_->width() / 2);
        split_->setSizes({half, half});
    } else {
        pdfView_->hide();
        pdfView_->setParent(nullptr);
        tabs_->addTab(pdfView_, QStringLiteral("PDF"));
        tabs_->setCurrentWidget(pdfView_);
    }
    pdfView_->setSideBySide(on);
}

void TXMLViewer::addPdfCheck(const std::string& file) {
    pdfLine_ = new PdfCheckLine;
    pdfLine_->setAccessibleName(QStringLiteral("Vergleich von PDF und XML"));
    static_cast<QBoxLayout*>(widget()->layout())->insertWidget(1, pdfLine_);
    pdfList_ = new PdfCheckList;
    checkView_->addPart(pdfList_);
    connect(pdfLine_, &PdfCheckLine::clicked, this, [this] { tabs_->setCurrentWidget(checkView_); });
    // a value found: its page in the PDF with the value marked, once the PDF is open
    connect(pdfList_, &PdfCheckList::pageRequested, this,
            [this](int page, const std::vector<pdfview::Rect>& boxes) {
                if (!pdfView_) return;
                if (tabs_->indexOf(pdfView_) >= 0) tabs_->setCurrentWidget(pdfView_);
                if (pdfView_->isLoaded()) {
                    pdfView_->showPage(page, boxes);
                    return;
                }
                auto once = std::make_shared<QMetaObject::Connection>();
                *once = connect(pdfView_, &PdfPageView::loaded, this, [this, page, boxes, once] {
                    disconnect(*once);
                    pdfView_->showPage(page, boxes);
                });
                pdfView_->load();
            });
    // The PDF's text read and compared beside the window, as the check.
    using Result = std::shared_ptr<const pdfcheck::FileCheck>;
    const auto opened = fileStamp(file);
    beside::run<Result>(
        this,
        [file, opened](const beside::StopFlag& stop) -> Result {
            const std::shared_ptr<dom::Document> doc = reloadUnchanged(file, opened);
            const terms::TermList list = terms::extractTerms(*doc, &stop);
            return std::make_shared<const pdfcheck::FileCheck>(pdfcheck::checkFile(file, list, &stop));
        },
        [this](beside::Outcome<Result> out) {
            if (!out.value) {
                pdfLine_->setFailed(QString::fromStdString(out.error));
                pdfList_->setFailed(QString::fromStdString(out.error));
                return;
            }
            pdfLine_->setCheck(**out.value);
            pdfChecked_ = *out.value;
            pdfList_->setCheck(std::move(*out.value));
            // the values the PDF lacks are findings too
            if (pdfChecked_->result.found() < int(pdfChecked_->result.items.size())) showCheck();
        });
}

bool TXMLViewer::readWithChoice(const InvoiceRead& read) {
    // The window may be closed and deleted while the box is up.
    const QPointer<TXMLViewer> alive(this);
    if (read(ReadOptions{})) return true;
    if (!xmlvaLenientReadable()) {
        Desktop::current().showMessage(this, QString::fromStdString(er_error),
                                       QString::fromStdString(er_detail));
        return false;
    }
    if (!alwaysShowIncomplete()) {
        const int choice = Desktop::current().askMessage(
            this,
            QString::fromStdString(er_error) + QStringLiteral("\n\n") + QString::fromUtf8(SHOW_ANYWAY_HINT),
            QString::fromStdString(er_detail),
            {QString::fromUtf8(SHOW_ANYWAY_BUTTON), QString::fromUtf8(ALWAYS_SHOW_BUTTON)});
        if (!alive || (choice != 1 && choice != 2)) return false;
        if (choice == 2) setAlwaysShowIncomplete(true);
    }
    ReadOptions lenient;
    lenient.lenient = true;
    if (read(lenient)) return true;
    Desktop::current().showMessage(this, QString::fromStdString(er_error), QString::fromStdString(er_detail));
    return false;
}

// The band above the header display of an invoice read leniently; its text
// once the line items are read, as they add findings of their own.
void TXMLViewer::addIncompleteBand() {
    incomplete_ = new QLabel(form_);
    incomplete_->setObjectName(QStringLiteral("laIncomplete"));
    incomplete_->setAccessibleName(QStringLiteral("Ansicht unvollständig"));
    incomplete_->setTextFormat(Qt::PlainText);
    incomplete_->setGeometry(labLeft, t, NOTICE_WIDTH, NOTICE_HEIGHT);
    incomplete_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    incomplete_->setIndent(8);
    incomplete_->setCursor(Qt::PointingHandCursor);
    incomplete_->setFrameShape(QFrame::Box);
    setColor(incomplete_, paleYellow);
    incomplete_->installEventFilter(this);
    incomplete_->show();
    t += NOTICE_HEIGHT + 10;
}

// The quiet line at the top of "Rechnung", in the tab's own colours: the
// header display below the buttons moves down to make room for it.
void TXMLViewer::addNotInViewLine() {
    const int top = 12 + 40; // below the buttons' row
    const int room = QUIET_HEIGHT + 6;
    for (const HeaderLabels& l : headerLabels_)
        for (QLabel* lab : {l.cap, l.val, l.overlay})
            if (lab) lab->move(lab->x(), lab->y() + room);
    t += room;
    incomplete_ = new QLabel(form_);
    incomplete_->setObjectName(QStringLiteral("laNotInView"));
    incomplete_->setTextFormat(Qt::PlainText);
    incomplete_->setIndent(0);
    incomplete_->setGeometry(labLeft, top, NOTICE_WIDTH, QUIET_HEIGHT);
    incomplete_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    incomplete_->setCursor(Qt::PointingHandCursor);
    incomplete_->installEventFilter(this);
    incomplete_->show();
}

// The notice's text and the findings it lists in its tooltip (the first
// ones) and, on a click, in a message box (all).
void TXMLViewer::fillIncompleteBand() {
    findings_.clear();
    for (const std::string& f : er_findings) findings_ << QString::fromStdString(f);
    noticeText_ = QString::fromStdString(quietNotice_ ? notInViewNotice(er_findings.size())
                                                      : incompleteNotice(er_findings.size()));
    fitNoticeText();
    // The notice whole (the band may show it cut), then the findings.
    QStringList shown{noticeText_};
    shown += findings_.mid(0, TOOLTIP_FINDINGS);
    if (findings_.size() > TOOLTIP_FINDINGS)
        shown << QStringLiteral("… und %1 weitere").arg(findings_.size() - TOOLTIP_FINDINGS);
    // Escaped: the findings quote invoice text, which is never markup.
    QString tip = QStringLiteral("<p style='white-space:pre'>");
    for (int i = 0; i < shown.size(); ++i)
        tip += (i ? QStringLiteral("<br>") : QString()) + shown[i].toHtmlEscaped();
    incomplete_->setToolTip(tip + QStringLiteral("</p>"));
}

// The notice as far as the band's width shows it, cut with "…".
void TXMLViewer::fitNoticeText() {
    const int room = incomplete_->contentsRect().width() - 2 * incomplete_->indent();
    incomplete_->setText(incomplete_->fontMetrics().elidedText(noticeText_, Qt::ElideRight, room));
}

void TXMLViewer::buildHeader() {
    for (const HeaderRow& row : buildHeaderRows()) {
        t += row.gapBefore;
        NewLabEd(row);
    }
}

void TXMLViewer::NewLabEd(const HeaderRow& row) {
    NewLabLab(row);
}

void TXMLViewer::NewLabLab(const HeaderRow& row) {
    const int points = (form_->font().pixelSize() * 72 + 48) / 96;
    const int h = headerRowHeight(points);
    const QString value = displayText(row.value);

    QLabel* cap = NeuLabel(labLeft, t, 210, h, shownChars(QString::fromStdString(row.caption)));
    QLabel* val = nullptr;
    QLabel* overlay = nullptr;
    if (!row.isHeading()) {
        val = NeuLabel(labLeft + 210, t, 600, h, value);
        setColor(val, AktColor);
        if (row.right) {
            overlay = NeuLabel(labLeft + 210, t, 300, h, value);
            setColor(overlay, AktColor);
            overlay->setAlignment(Qt::AlignRight | Qt::AlignTop);
        }
    } else {
        QFont bold = cap->font();
        bold.setBold(true);
        cap->setFont(bold);
        cap->resize(headingWidth(cap, CAPTION_WIDTH, CAPTION_WIDTH + VALUE_WIDTH), cap->height());
    }
    if (row.memo) {
        // every line of the text (of a very long one, as many as are shown);
        // an empty text as the design has it
        const int lines = h * int(value.count(QLatin1Char('\n')) + 1);
        const int lh = value.trimmed().isEmpty() ? std::min(headerRowLabelHeight(row, h), lines) : lines;
        cap->resize(cap->width(), lh);
        if (val) val->resize(val->width(), lh);
    }
    headerLabels_.push_back({cap, val, overlay});
    if (val) tipWhenCut(val, value);
    if (overlay) tipWhenCut(overlay, value);
    if (row.advance) t += cap->height();
    setColor(cap, AktColor);
    AktColor = AktColor == white ? rowGrey : white;
    Add2Kopf(*tables_.kopf(), row.caption, row.value, row.right, row.memo);
}

QLabel* TXMLViewer::NeuLabel(int nLeft, int nTop, int nWidth, int nHeight, const QString& cCaption) {
    auto* lab = new QLabel(form_);
    lab->setTextFormat(Qt::PlainText);
    lab->setText(cCaption);
    lab->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lab->setGeometry(nLeft, nTop, nWidth, nHeight);
    // A text wider than its label shows whole in the tooltip.
    if (lab->fontMetrics().horizontalAdvance(cCaption) > nWidth) lab->setToolTip(cCaption);
    lab->show();
    return lab;
}

void TXMLViewer::placeGrid() {
    if (nPHgt == 0) nPHgt = PanelGrid::PANEL_HEIGHT;
    const int h = t - 24;
    const int rows = std::max(1, h / nPHgt);
    ctrlPos->setGeometry(GRID_LEFT, paUeb->height() + 12, ctrlPos->designWidth(), h);
    ctrlPos->setRowCount(rows);
    ctrlPos->setMemoHeight(std::max(0, h / rows - 34 - 5));
    ctrlPos->show();
    paUeb->setGeometry(ctrlPos->x(), 12, ctrlPos->width(), paUeb->height());
    placeCaptions();
    paUeb->show();
}

void TXMLViewer::placeCaptions() {
    for (const ColumnCaption& c : columnCaptions) {
        auto* lab = paUeb->findChild<QLabel*>(QString::fromLatin1(c.name));
        const QRect cell = ctrlPos->cellRect(c.field);
        // as wide as its cell, or as its text where that is wider
        const int w = std::max(cell.width(), lab->fontMetrics().horizontalAdvance(lab->text()) + 2);
        lab->setGeometry(c.right ? cell.x() + cell.width() - w : cell.x(), lab->y(), w, lab->height());
    }
}

void TXMLViewer::fitToWidth(int width) {
    if (!ctrlPos->isVisible() || headerLabels_.empty() || width == fittedWidth_) return;
    fittedWidth_ = width;
    const int left = labLeft;
    const int gap = GRID_LEFT - (left + CAPTION_WIDTH + VALUE_WIDTH); // header display to grid
    const int design = ctrlPos->designWidth();
    const int bar = design - PanelGrid::PANEL_WIDTH;
    // A window scaled for a wide screen keeps its scaled places.
    if (ctrlPos->isScaled()) return;
    int capW = CAPTION_WIDTH, valW = VALUE_WIDTH, gridX = GRID_LEFT, gridW = design;
    if (width < GRID_LEFT + design + 12) {
        const int room = width - left - 12; // the header display, the gap, the grid
        const int gridMin = ctrlPos->minPanelWidth() + bar;
        gridW = std::clamp(room - (CAPTION_WIDTH + VALUE_WIDTH) - 12, gridMin, design);
        const int header = std::max(NARROW_CAPTION + MIN_VALUE, room - 12 - gridW);
        capW = header >= CAPTION_WIDTH + MIN_VALUE ? CAPTION_WIDTH : NARROW_CAPTION;
        valW = std::min(VALUE_WIDTH, header - capW);
        gridX = left + capW + valW + std::clamp(room - capW - valW - gridW, 12, gap);
    }
    for (const HeaderLabels& l : headerLabels_) {
        l.cap->setGeometry(left, l.cap->y(), l.val ? capW : headingWidth(l.cap, capW, capW + valW),
                           l.cap->height());
        tipWhenCut(l.cap, l.cap->text());
        if (l.val) {
            l.val->setGeometry(left + capW, l.val->y(), valW, l.val->height());
            tipWhenCut(l.val, l.val->text());
        }
        if (l.overlay) {
            l.overlay->setGeometry(left + capW, l.overlay->y(), std::min(300, valW), l.overlay->height());
            tipWhenCut(l.overlay, l.overlay->text());
        }
    }
    // The band and the buttons stay over the header display.
    if (incomplete_) {
        incomplete_->resize(std::min(NOTICE_WIDTH, capW + valW), incomplete_->height());
        fitNoticeText();
    }
    const int buttonsEnd = left + capW + valW;
    if (btPDF) btPDF->move(std::min(PDF_BUTTON_LEFT, buttonsEnd - btPDF->width()), btPDF->y());
    if (btDruck)
        btDruck->move(std::min(PRINT_BUTTON_LEFT, (btPDF ? btPDF->x() - 10 : buttonsEnd) - btDruck->width()),
                      btDruck->y());
    ctrlPos->setGeometry(gridX, ctrlPos->y(), gridW, ctrlPos->height());
    ctrlPos->setPanelWidth(gridW < design ? gridW - bar : 0);
    paUeb->setGeometry(gridX, paUeb->y(), gridW, paUeb->height());
    placeCaptions();
    fitFormSize();
}

void TXMLViewer::ScaleBy(int m, int d) {
    auto scaleRect = [m, d](QWidget* w) {
        const QRect g = w->geometry();
        const int x = mulDiv(g.left(), m, d), y = mulDiv(g.top(), m, d);
        w->setGeometry(x, y, mulDiv(g.left() + g.width(), m, d) - x, mulDiv(g.top() + g.height(), m, d) - y);
    };
    auto scaleFont = [m, d](QWidget* w) {
        QFont f = w->font();
        f.setPixelSize(std::max(1, mulDiv(f.pixelSize(), m, d)));
        w->setFont(f);
    };
    scaleFont(form_);
    const auto children = form_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : children) {
        scaleRect(w);
        if (w == ctrlPos) {
            ctrlPos->scaleBy(m, d);
            continue;
        }
        if (w->testAttribute(Qt::WA_SetFont)) scaleFont(w);
        for (QWidget* c : w->findChildren<QWidget*>()) {
            scaleRect(c);
            if (c->testAttribute(Qt::WA_SetFont)) scaleFont(c);
        }
    }
    resize(mulDiv(width(), m, d), mulDiv(height(), m, d));
}

void TXMLViewer::fitFormSize() {
    // The scrolled content reaches to the right and bottom edges of the
    // outermost control.
    QRect r(0, 0, 1, 1);
    for (QWidget* w : form_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden()) r = r.united(w->geometry());
    if (btDruck || ctrlPos->isVisible() || !ctrlPos->isHidden()) form_->resize(r.right() + 1, r.bottom() + 1);
}

bool TXMLViewer::wheelOnForm(int delta) {
    if (!lMoveForm) return false;
    const int viewHeight = scroll_->viewport()->height();
    if (ctrlPos->height() <= viewHeight) return true;
    QScrollBar* bar = scroll_->verticalScrollBar();
    if (delta < 0) {
        bar->setValue(bar->value() + WHEEL_STEP);
    } else if (delta > 0 && ctrlPos->mapTo(scroll_->viewport(), QPoint(0, 0)).y() < 48) {
        bar->setValue(bar->value() - WHEEL_STEP);
    }
    return true;
}

bool TXMLViewer::eventFilter(QObject* o, QEvent* e) {
    if (incomplete_ && o == incomplete_ && e->type() == QEvent::MouseButtonRelease) {
        Desktop::current().showMessage(this, noticeText_, findings_.join(QLatin1Char('\n')));
        return true;
    }
    if (o == scroll_->viewport() && e->type() == QEvent::Resize) fitToWidth(scroll_->viewport()->width());
    if (o == scroll_->viewport() && e->type() == QEvent::Wheel) {
        auto* we = static_cast<QWheelEvent*>(e);
        if (wheelOnForm(we->angleDelta().y())) return true;
    }
    return QMdiSubWindow::eventFilter(o, e);
}

void TXMLViewer::closeEvent(QCloseEvent* e) {
    removeTempFiles();
    closed_ = true;
    QMdiSubWindow::closeEvent(e);
}

void TXMLViewer::btDruckClick() {
    // The template is looked for again on every click; when it has gone since
    // the window opened, the built-in layout serves.
    const std::string cTemplate = report::locateTemplate(programDir().string());
    const TableSource kopf(tables_.kopf()), pos(tables_.pos(), cCur);
    std::string error;
    report::PreviewWindow* preview = nullptr;
    try {
        const PrintoutName name = printoutName(rnr_, false);
        preview = report::createPrintPreview(cTemplate, kopf, pos, error, this, noticeText_.toStdString(),
                                             name.title, name.fileName);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!preview) {
        Desktop::current().showMessage(this, QString::fromStdString(error), QString());
        return;
    }
    // A window of its own, not modal, closed together with the view window.
    preview->setWindowFlag(Qt::Window);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setWindowTitle(QStringLiteral("Druckvorschau – %1").arg(windowTitle()));
    preview->setSaveFolder(QFileInfo(file_).absolutePath());
    preview->show();
}

void TXMLViewer::btPDFClick() {
    const QString& file = cQuellPDF.isEmpty() ? cPDFFile : cQuellPDF;
    if (file.isEmpty()) return;
    openInOtherProgram(this, file);
}

void TXMLViewer::printAllTerms() {
    if (!termsView_) return;
    if (!termsView_->isBuilt()) {
        printAllPending_ = true;
        termsView_->build();
        return;
    }
    if (!termsView_->failure().isEmpty()) return;
    report::Layout layout = report::builtinLayout();
    std::string error;
    const std::string cTemplate = report::locateTemplate(programDir().string());
    if (!cTemplate.empty() && !report::loadTemplate(cTemplate, layout, error)) {
        Desktop::current().showMessage(this, QString::fromStdString(error), QString());
        return;
    }
    layout = allTermsLayout(std::move(layout));
    const PrintoutName name = printoutName(rnr_, true);
    layout.settings.printJobName = name.title;
    layout.settings.exportFile = name.fileName;
    const TermPageSource kopf(termsView_->rows());
    const EmptySource pos;
    report::QtTextMeasurer measurer;
    auto* preview =
        new report::PreviewWindow(report::layoutReport(layout, kopf, pos, measurer), layout.settings, this);
    preview->setWindowFlag(Qt::Window);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setWindowTitle(QStringLiteral("Druckvorschau – Alle Angaben – %1").arg(windowTitle()));
    preview->setSaveFolder(QFileInfo(file_).absolutePath());
    preview->show();
}

bool TXMLViewer::exportPdf() {
    if (file_.isEmpty() || !tablesWritten_) return false;
    Desktop& desktop = Desktop::current();
    const PrintoutName name = printoutName(rnr_, false);
    const QString proposed = QFileInfo(file_).dir().filePath(QString::fromStdString(name.fileName));
    const QString path = desktop.chooseSaveFile(this, QStringLiteral("Rechnung als PDF exportieren"),
                                                proposed, QStringLiteral("PDF-Dateien (*.pdf)"));
    if (path.isEmpty()) return false;
    std::string error;
    try {
        report::Layout layout = report::builtinLayout();
        const std::string cTemplate = report::locateTemplate(programDir().string());
        if (!cTemplate.empty() && !report::loadTemplate(cTemplate, layout, error)) {
            desktop.showMessage(this, QString::fromStdString(error), QString());
            return false;
        }
        if (!noticeText_.isEmpty()) report::addTitleNotice(layout, noticeText_.toStdString());
        layout.settings.printJobName = name.title;
        const TableSource kopf(tables_.kopf()), pos(tables_.pos(), cCur);
        const report::QtTextMeasurer measurer;
        const auto pages = report::layoutReport(layout, kopf, pos, measurer);
        if (report::writePdf(pages, QFile::encodeName(path).toStdString(), error, name.title)) return true;
    } catch (const std::exception& e) {
        error = e.what();
    }
    desktop.showMessage(this, QString::fromStdString(error), QString());
    return false;
}
