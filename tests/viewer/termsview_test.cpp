// "Alle Angaben": the second tab of the view window, its rows, the
// attachment's "Öffnen" through the desktop seam, links, plain text, print.
#include "viewfixture.h"

#include "report/previewwindow.h"
#include "viewer/panelgrid.h"
#include "viewer/termsview.h"
#include "viewer/xmlviewer.h"

#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <gmock/gmock.h>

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
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Rechnung"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Alle Angaben"));
    EXPECT_EQ(tabs->currentIndex(), 0); // the designed view comes first
    TermsView* terms = v->termsView();
    ASSERT_NE(terms, nullptr);
    v->show();
    EXPECT_FALSE(terms->isBuilt());
    tabs->setCurrentIndex(1);
    EXPECT_TRUE(terms->isBuilt());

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
        EXPECT_TRUE(terms->isBuilt());
        EXPECT_TRUE(terms->rows().empty());
        EXPECT_EQ(terms->failure(),
                  QStringLiteral("Die Angaben können nicht gelesen werden: ") + QString::fromUtf8(c.failure));
        EXPECT_FALSE(terms->printButton()->isEnabled());
        delete view_.data();
    }
}

TEST_F(TermsViewTest, AttachmentOpensFromTheTemporaryFolderAndGoesWithTheWindow) {
    TXMLViewer* v = open(exampleWithPdf());
    TermsView* terms = v->termsView();
    ASSERT_NE(terms, nullptr);
    terms->build();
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
        v->termsView()->build();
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
    terms->build();
    const int row = rowOf(*terms, "BT-22");
    ASSERT_GE(row, 0);
    const QAbstractItemModel* m = terms->tree()->model();
    EXPECT_EQ(m->data(m->index(row, 1)).toString(), QStringLiteral("<b>fett</b> <img src=x>"));
}

TEST_F(TermsViewTest, PrintShowsEveryTermInThePreview) {
    TXMLViewer* v = open(viewtest::ciiInvoice(2));
    ASSERT_NE(v->termsView(), nullptr);
    QTest::mouseClick(v->termsView()->printButton(), Qt::LeftButton);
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
