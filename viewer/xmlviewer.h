// The invoice view window: a child window of the main frame that shows one
// invoice, built once by OpenAndShowXML from the reader's fields.
#pragma once

#include "viewmodel/temptables.h"

#include <QColor>
#include <QMdiSubWindow>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QFrame;
class NoticeBand;
class QTabWidget;
class PanelGrid;
class PosTableSource;
class TermsView;
class CheckView;
class VerdictBand;
class PdfPageView;
class PdfCheckLine;
class PdfCheckList;
class QSplitter;
struct FindingRows;
namespace validate {
struct Report;
}
namespace pdfcheck {
struct FileCheck;
}
struct HeaderRow;
struct ReadOptions;

class TXMLViewer : public QMdiSubWindow {
    Q_OBJECT
  public:
    explicit TXMLViewer(QWidget* parent = nullptr);
    ~TXMLViewer() override;

    // Opens the invoice (or asks for a file when cFName is empty) and builds
    // the window from it. A refused file is reported, handed to the desktop
    // and the window closed.
    void OpenAndShowXML(const QString& cFName);

    // The read of one invoice source with the given options (ReadERechXML on
    // a file, xmlvaReadMemory on bytes).
    using InvoiceRead = std::function<bool(const ReadOptions&)>;
    // Reads strictly; when that refuses an invoice whose root the lenient
    // reading recognises, reads it leniently: at once when the setting
    // "Unvollständige Rechnungen immer anzeigen" is on, else when the user
    // chooses "Trotzdem anzeigen" in the refusal's message box. False when
    // the invoice stays refused; its message has then been shown.
    bool readWithChoice(const InvoiceRead& read);

    // The invoice file as opened (absolute), empty before; its number.
    const QString& fileName() const { return file_; }
    const std::string& invoiceNumber() const { return rnr_; }
    // "Datei › PDF exportieren …": asks for a file name (proposed beside the
    // invoice) and writes the printout there as PDF. False when cancelled or
    // it could not be written (said in a message).
    bool exportPdf();

    // True once the window has been closed (it is then deleted later).
    bool isClosed() const { return closed_; }

    // Screen width the wide-screen fitting measures against; 0 = the
    // window's screen. For tests.
    static void setScreenWidthOverride(int width);

    // Whether a view window opens maximised when the program file has this
    // path.
    static bool maximisedForProgram(const QString& programFilePath);

    // For tests and the benchmark.
    QWidget* form() const { return form_; }
    PanelGrid* grid() const { return ctrlPos; }
    QFrame* captionBar() const { return paUeb; }
    QPushButton* printButton() const { return btDruck; }
    QPushButton* pdfButton() const { return btPDF; }
    const TempTables& tables() const { return tables_; }
    const QString& pdfFile() const { return cPDFFile; }
    NoticeBand* noticeBand() const { return band_; }
    const QString& sourcePdf() const { return cQuellPDF; }
    int headerHeight() const { return t; }
    QTabWidget* tabs() const { return tabs_; }
    // "Alle Angaben", once an invoice is shown.
    TermsView* termsView() const { return termsView_; }
    CheckView* checkView() const { return checkView_; }
    VerdictBand* verdictBand() const { return verdict_; }
    // "PDF" (null without a PDF), the comparison's line and list (a PDF invoice).
    PdfPageView* pdfView() const { return pdfView_; }
    PdfCheckLine* pdfCheckLine() const { return pdfLine_; }
    PdfCheckList* pdfCheckList() const { return pdfList_; }
    // The PDF beside the data (on) or in its tab.
    void setPdfBeside(bool on);
    bool moveForm() const { return lMoveForm; }
    // The band above the header display of an invoice read leniently (null
    // otherwise), its text and the findings it lists. With incomplete
    // invoices always shown, it is the quiet line "Nicht in dieser Ansicht: …"
    // (null when nothing is lacking).
    QLabel* incompleteBand() const { return incomplete_; }
    bool quietNotice() const { return quietNotice_; }
    const QString& noticeText() const { return noticeText_; }
    const QStringList& findings() const { return findings_; }

  public slots:
    // "Drucken": shows the print preview of the invoice.
    void btDruckClick();
    // "PDF anzeigen": opens the invoice's PDF in the desktop's PDF application.
    void btPDFClick();
    // "Drucken" on "Alle Angaben": the print preview of every term.
    void printAllTerms();

    // Small enough for "Nebeneinander" of several windows in the frame: the
    // tabs scroll or cut what does not fit.
    QSize minimumSizeHint() const override { return {240, 160}; }

  protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void buildView(const QString& name);
    void fitToScreen();
    void addTermsTab(const std::string& file);
    void addCheckTab(const std::string& file);
    void addPdfTab(const std::string& pdf);
    void addPdfCheck(const std::string& file);
    // The check's report in the band and "Prüfung", with the values the PDF
    // lacks as findings once both are there.
    void showCheck();
    void buildHeader();
    void addIncompleteBand();
    void addNotInViewLine();
    void fillIncompleteBand();
    void fitNoticeText();
    void NewLabEd(const HeaderRow& row);
    void NewLabLab(const HeaderRow& row);
    QLabel* NeuLabel(int nLeft, int nTop, int nWidth, int nHeight, const QString& cCaption);
    void placeGrid();
    // The header display and the grid in `width` pixels: as designed when
    // they fit, else the grid narrower (all its columns in view) and the
    // header display's columns narrower.
    void fitToWidth(int width);
    void placeCaptions();
    void ScaleBy(int m, int d);
    int screenWidth() const;
    void fitFormSize();
    bool wheelOnForm(int delta);
    // Closes the tables and deletes the window's files; never throws.
    void removeTempFiles() noexcept;

    QTabWidget* tabs_;
    QScrollArea* scroll_;
    QWidget* form_;
    TermsView* termsView_ = nullptr;
    CheckView* checkView_ = nullptr;
    VerdictBand* verdict_ = nullptr;
    QSplitter* split_ = nullptr; // the tabs, and the PDF when it is beside them
    PdfPageView* pdfView_ = nullptr;
    PdfCheckLine* pdfLine_ = nullptr;
    PdfCheckList* pdfList_ = nullptr;
    std::shared_ptr<const validate::Report> checked_;       // the rules' report, once there
    std::shared_ptr<FindingRows> checkedRows_;              // its rows in "Prüfung", made beside, until shown
    std::shared_ptr<const pdfcheck::FileCheck> pdfChecked_; // the comparison, once there
    bool printAllPending_ = false; // "Alle Angaben" is printed once its terms are read
    PanelGrid* ctrlPos;
    QFrame* paUeb;
    NoticeBand* band_ = nullptr;
    std::unique_ptr<PosTableSource> posSource_;
    TempTables tables_;

    struct HeaderLabels {
        QLabel* cap;
        QLabel* val;     // null for a heading
        QLabel* overlay; // the right-aligned value, or null
    };
    std::vector<HeaderLabels> headerLabels_;
    int fittedWidth_ = 0; // the width fitToWidth last laid out for

    int t = 0;
    int nPHgt = 0;
    int labLeft = 12;
    QPushButton* btDruck = nullptr;
    QPushButton* btPDF = nullptr;
    QString cPDFFile;
    std::string pdfPath_; // cPDFFile as the file system spells it
    std::string cCur;     // the invoice's currency code, for the grid and the printout
    QLabel* incomplete_ = nullptr;
    bool quietNotice_ = false; // incomplete_ is the quiet line, not the band
    QString noticeText_;
    QStringList findings_;
    QString cQuellPDF; // the PDF the invoice was read from; not ours to delete
    QColor AktColor;
    bool lMoveForm = true;
    bool closed_ = false;
    bool cleaned_ = false;
    bool tablesWritten_ = false; // both tables whole on disk
    std::string rnr_;            // the invoice number, for the printouts' names
    QString file_;               // the invoice file, absolute
};
