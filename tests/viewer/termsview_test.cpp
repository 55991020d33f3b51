// "Alle Angaben": the second tab of the view window, its rows, the
// attachment's "Öffnen" through the desktop seam, links, plain text, print.
#include "viewfixture.h"

#include "report/previewwindow.h"
#include "viewer/besidejob.h"
#include "viewer/panelgrid.h"
#include "viewer/termsview.h"
#include "viewer/xmlviewer.h"

#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTableView>
#include <QTreeView>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <gmock/gmock.h>
#include <memory>
#include <mutex>

using viewtest::ViewTest;

namespace {

class TermsViewTest : public ViewTest {
  protected:
    void TearDown() override {
        delete view_.data();
        ViewTest::TearDown();
    }

    TXMLViewer* open(const std::string& xml) {
        view_ = new TXMLViewer;
        view_->OpenAndShowXML(QString::fromStdString(write("rechnung.xml", xml)));
        return view_;
    }

    // Waits until the terms read beside the window are shown.
    static bool waitBuilt(TermsView* terms) {
        return QTest::qWaitFor([terms] { return terms->isBuilt(); }, 60000);
    }

    // Starts the reading and waits for its rows.
    static void buildNow(TermsView* terms) {
        terms->build();
        ASSERT_TRUE(waitBuilt(terms));
    }

    // The row whose term id is `id` (first line of its value), or -1.
    static int rowOf(const TermsView& v, const std::string& id) {
        for (size_t i = 0; i < v.rows().size(); ++i)
            if (v.rows()[i].id == id && !v.rows()[i].continuation) return int(i);
        return -1;
    }

    QPointer<TXMLViewer> view_;
};

std::string exampleWithPdf() {
    return viewtest::readText(std::string(TARVO_EXAMPLES) + "/rechnung-ubl-pdf.xml");
}

std::string replaced(std::string xml, const std::string& from, const std::string& to) {
    const size_t p = xml.find(from);
    EXPECT_NE(p, std::string::npos) << from;
    if (p != std::string::npos) xml.replace(p, from.size(), to);
    return xml;
}

} // namespace

TEST_F(TermsViewTest, SecondTabListsEveryTermBuiltWhenFirstShown) {
    TXMLViewer* v = open(viewtest::ciiInvoice(3));
    QTabWidget* tabs = v->tabs();
    ASSERT_EQ(tabs->count(), 3); // "Rechnung", "Alle Angaben", "Prüfung"
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Rechnung"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Alle Angaben"));
    EXPECT_EQ(tabs->currentIndex(), 0); // the designed view comes first
    TermsView* terms = v->termsView();
    ASSERT_NE(terms, nullptr);
    v->show();
    EXPECT_FALSE(terms->isBuilt());
    EXPECT_FALSE(terms->isReading());
    tabs->setCurrentIndex(1);
    // read beside the window: meanwhile the tab says so
    EXPECT_TRUE(terms->isReading());
    EXPECT_EQ(terms->statusText(), QStringLiteral("Wird gelesen …"));
    EXPECT_FALSE(terms->printButton()->isEnabled());
    ASSERT_TRUE(waitBuilt(terms));
    EXPECT_EQ(terms->statusText(), QString());
    EXPECT_TRUE(terms->printButton()->isEnabled());

    const auto& rows = terms->rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].kind, terms::PageRow::Section);
    EXPECT_EQ(rows[0].caption, "Rechnung");
    const int number = rowOf(*terms, "BT-1");
    ASSERT_GE(number, 0);
    const QAbstractItemModel* m = terms->tree()->model();
    EXPECT_EQ(m->data(m->index(number, 0)).toString().trimmed(), QStringLiteral("Rechnungsnummer"));
    EXPECT_EQ(m->data(m->index(number, 0), Qt::ToolTipRole).toString(), QStringLiteral("BT-1"));
    int lines = 0;
    for (const auto& r : rows)
        if (r.kind == terms::PageRow::Group && r.id == "BG-25") ++lines;
    EXPECT_EQ(lines, 3);
    std::vector<std::string> sections;
    for (const auto& r : rows)
        if (r.kind == terms::PageRow::Section) sections.push_back(r.caption);
    EXPECT_THAT(sections,
                ::testing::IsSupersetOf({"Rechnung", "Verkäufer", "Käufer", "Summen", "Positionen"}));
    tabs->setCurrentIndex(0);
    EXPECT_TRUE(v->grid()->isVisible()); // the designed view is unchanged behind its tab
}

// The terms are read from the file when the tab is first shown: a file gone
// or changed by then is said in the tab, and its printout is not offered.
TEST_F(TermsViewTest, FileGoneOrChangedBeforeTheTabIsShownIsSaidInTheTab) {
    const QString file = QString::fromStdString((dir / "rechnung.xml").string());
    const struct {
        const char* what;
        std::function<void()> change;
        const char* failure;
    } cases[] = {
        {"gone", [&] { QFile::remove(file); }, "Die Datei gibt es nicht."},
        {"another invoice", [&] { write("rechnung.xml", viewtest::ciiInvoice(5)); },
         "Die Datei wurde seit dem Öffnen geändert."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TXMLViewer* v = open(viewtest::ciiInvoice(2));
        ASSERT_NE(v->termsView(), nullptr);
        c.change();
        v->show();
        v->tabs()->setCurrentIndex(1);
        TermsView* terms = v->termsView();
        ASSERT_TRUE(waitBuilt(terms));
        EXPECT_TRUE(terms->rows().empty());
        EXPECT_EQ(terms->failure(),
                  QStringLiteral("Die Angaben können nicht gelesen werden: ") + QString::fromUtf8(c.failure));
        EXPECT_EQ(terms->statusText(), terms->failure());
        EXPECT_FALSE(terms->printButton()->isEnabled());
        delete view_.data();
    }
}

TEST_F(TermsViewTest, AttachmentOpensFromTheTemporaryFolderAndGoesWithTheWindow) {
    TXMLViewer* v = open(exampleWithPdf());
    TermsView* terms = v->termsView();
    ASSERT_NE(terms, nullptr);
    buildNow(terms);
    const int row = rowOf(*terms, "BT-125");
    ASSERT_GE(row, 0);
    auto* button =
        qobject_cast<QPushButton*>(terms->tree()->indexWidget(terms->tree()->model()->index(row, 2)));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Öffnen"));
    const int before = desktop.opened.size();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(desktop.opened.size(), before + 1);
    const QString path = desktop.opened.back();
    EXPECT_TRUE(path.startsWith(QString::fromStdString((dir / "ertemp").string())));
    // the window's own copy of the PDF already has the name: this one gets "_2"
    EXPECT_TRUE(path.endsWith(QStringLiteral("RE-2024-10357_2.pdf"))) << path.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF-1.4"));
    f.close();
    v->close();
    flushDeletes();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(TermsViewTest, AttachmentNamesAreMadeSafeAndOnlyInvoiceTypesOpen) {
    EXPECT_EQ(attachmentFileName("../../etc/x.pdf", "application/pdf"), QStringLiteral("x.pdf"));
    EXPECT_EQ(attachmentFileName("Bericht 1.xlsx", ""), QStringLiteral("Bericht 1.xlsx"));
    EXPECT_EQ(attachmentFileName("foto.JPEG", ""), QStringLiteral("foto.jpg"));
    EXPECT_EQ(attachmentFileName("a;b$.sh", "application/pdf"), QStringLiteral("a_b_.pdf"));
    EXPECT_EQ(attachmentFileName("", "image/png"), QStringLiteral("Anlage.png"));
    EXPECT_EQ(attachmentFileName("start.sh", "application/x-sh"), QString());
    EXPECT_EQ(attachmentFileName("start.desktop", ""), QString());
}

TEST_F(TermsViewTest, ExternalDocumentsAreLinksOnlyOnTheWeb) {
    const std::string link =
        "<cac:AdditionalDocumentReference><cbc:ID>Z1</cbc:ID><cac:Attachment>"
        "<cac:ExternalReference><cbc:URI>%1</cbc:URI></cac:ExternalReference></cac:Attachment>"
        "</cac:AdditionalDocumentReference>";
    for (const auto& [uri, opens] :
         std::vector<std::pair<std::string, bool>>{{"https://example.org/z1.pdf", true},
                                                   {"file:///etc/passwd", false},
                                                   {"javascript:alert(1)", false}}) {
        SCOPED_TRACE(uri);
        std::string doc = replaced(exampleWithPdf(), "<cac:AdditionalDocumentReference>",
                                   replaced(link, "%1", uri) + "<cac:AdditionalDocumentReference>");
        TXMLViewer* v = open(doc);
        ASSERT_NE(v->termsView(), nullptr);
        buildNow(v->termsView());
        const int row = rowOf(*v->termsView(), "BT-124");
        ASSERT_GE(row, 0);
        auto* b = qobject_cast<QPushButton*>(
            v->termsView()->tree()->indexWidget(v->termsView()->tree()->model()->index(row, 2)));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->isEnabled(), opens);
        desktop.links.clear();
        EXPECT_EQ(v->termsView()->openLink(row), opens);
        EXPECT_EQ(desktop.links.size(), opens ? 1 : 0);
        delete view_.data();
    }
}

TEST_F(TermsViewTest, MarkupInTheInvoiceShowsAsText) {
    TXMLViewer* v = open(replaced(exampleWithPdf(), "<cbc:Note>Vielen Dank für Ihren Auftrag.</cbc:Note>",
                                  "<cbc:Note>&lt;b&gt;fett&lt;/b&gt; &lt;img src=x&gt;</cbc:Note>"));
    TermsView* terms = v->termsView();
    ASSERT_NE(terms, nullptr);
    buildNow(terms);
    const int row = rowOf(*terms, "BT-22");
    ASSERT_GE(row, 0);
    const QAbstractItemModel* m = terms->tree()->model();
    EXPECT_EQ(m->data(m->index(row, 1)).toString(), QStringLiteral("<b>fett</b> <img src=x>"));
}

TEST_F(TermsViewTest, PrintShowsEveryTermInThePreview) {
    TXMLViewer* v = open(viewtest::ciiInvoice(2));
    ASSERT_NE(v->termsView(), nullptr);
    // asked for before the terms are read: the preview follows when they are
    QTest::mouseClick(v->termsView()->printButton(), Qt::LeftButton);
    EXPECT_TRUE(v->findChildren<report::PreviewWindow*>().empty());
    ASSERT_TRUE(QTest::qWaitFor([v] { return !v->findChildren<report::PreviewWindow*>().empty(); }, 60000));
    const auto previews = v->findChildren<report::PreviewWindow*>();
    ASSERT_EQ(previews.size(), 1);
    std::vector<std::string> texts;
    for (const auto& p : previews[0]->pages())
        for (const auto& it : p.items) texts.push_back(it.text);
    EXPECT_THAT(texts, ::testing::Contains("E-Rechnung Alle Angaben"));
    EXPECT_THAT(texts, ::testing::Contains("Rechnungsnummer"));
    EXPECT_THAT(texts, ::testing::Contains("Positionen"));
    EXPECT_THAT(texts, ::testing::Not(::testing::Contains("Pos.Summe/Mw%"))); // no positions part
    for (const auto& p : previews[0]->pages()) EXPECT_EQ(p.section, "");
}

namespace {

// Holds every job beside the window at its start until released, and
// records the thread it runs on.
class HeldJobs {
  public:
    HeldJobs() {
        beside::setStartHook([this] {
            std::unique_lock<std::mutex> lock(m_);
            threads_.push_back(QThread::currentThread());
            cv_.notify_all();
            cv_.wait(lock, [this] { return released_; });
        });
    }
    ~HeldJobs() {
        release();
        beside::waitForAll();
        beside::setStartHook({});
    }
    void release() {
        std::lock_guard<std::mutex> lock(m_);
        released_ = true;
        cv_.notify_all();
    }
    // Waits until a job has started (and is held).
    bool waitStarted() {
        std::unique_lock<std::mutex> lock(m_);
        return cv_.wait_for(lock, std::chrono::seconds(60), [this] { return !threads_.empty(); });
    }
    std::vector<QThread*> threads() {
        std::lock_guard<std::mutex> lock(m_);
        return threads_;
    }

  private:
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<QThread*> threads_;
    bool released_ = false;
};

} // namespace

// The reading runs on a thread of its own: while it is held, the window
// takes events, says "Wird gelesen …" and keeps a printout asked for until
// the terms are there.
TEST_F(TermsViewTest, TermsAreReadBesideTheWindowWhichStaysResponsive) {
    HeldJobs held;
    TXMLViewer* v = open(viewtest::ciiInvoice(3));
    v->show();
    v->tabs()->setCurrentIndex(1);
    TermsView* terms = v->termsView();
    ASSERT_TRUE(held.waitStarted());
    // the window's check and the reading of its terms
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.threads().size() == 2; }, 60000));
    for (QThread* t : held.threads()) {
        EXPECT_NE(t, QThread::currentThread());
        EXPECT_NE(t, qApp->thread());
    }

    // the GUI thread is free: a timer fires and the tabs switch
    bool fired = false;
    QTimer::singleShot(0, v, [&] { fired = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired; }, 60000));
    v->tabs()->setCurrentIndex(0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(v->grid()->isVisible());
    v->tabs()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(terms->isReading());
    EXPECT_EQ(terms->statusText(), QStringLiteral("Wird gelesen …"));
    EXPECT_TRUE(terms->rows().empty());
    v->printAllTerms();
    QCoreApplication::processEvents();
    EXPECT_TRUE(v->findChildren<report::PreviewWindow*>().empty());

    held.release();
    ASSERT_TRUE(waitBuilt(terms));
    EXPECT_GE(rowOf(*terms, "BT-1"), 0);
    EXPECT_EQ(held.threads().size(), 2u); // the check, and the terms read once, also for the printout
    ASSERT_TRUE(QTest::qWaitFor([v] { return !v->findChildren<report::PreviewWindow*>().empty(); }, 60000));
}

// Closing a window whose terms are being read drops them safely: the work
// ends beside the gone window, nothing is handed to it (AddressSanitizer
// watches), and other windows go on.
TEST_F(TermsViewTest, ClosingTheWindowWhileItsTermsAreReadIsSafe) {
    for (const bool deleteAtOnce : {true, false}) {
        SCOPED_TRACE(deleteAtOnce ? "deleted" : "closed");
        auto held = std::make_unique<HeldJobs>();
        TXMLViewer* v = open(viewtest::ciiInvoice(200));
        v->setAttribute(Qt::WA_DeleteOnClose);
        v->show();
        v->tabs()->setCurrentIndex(1);
        ASSERT_TRUE(held->waitStarted());
        const QPointer<TermsView> terms = v->termsView();
        if (deleteAtOnce) {
            delete v;
        } else {
            v->close();
            flushDeletes();
        }
        EXPECT_TRUE(view_.isNull());
        EXPECT_TRUE(terms.isNull());
        held->release();
        beside::waitForAll();
        QCoreApplication::processEvents(); // whatever the work posted meets no window
        held.reset();

        // a window opened afterwards reads its terms as before
        TXMLViewer* next = open(viewtest::ciiInvoice(2));
        next->show();
        next->tabs()->setCurrentIndex(1);
        ASSERT_TRUE(waitBuilt(next->termsView()));
        EXPECT_GE(rowOf(*next->termsView(), "BT-1"), 0);
        delete view_.data();
    }
}
