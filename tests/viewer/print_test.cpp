// "Drucken": the print preview over the view window's two tables.
#include "viewfixture.h"

#include "report/previewwindow.h"
#include "viewer/panelgrid.h"
#include "viewer/termsview.h"
#include "viewer/xmlviewer.h"
#include "viewmodel/headerrows.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gmock/gmock.h>

using viewtest::ViewTest;

namespace {

std::string deliveredTemplate() {
    return viewtest::readText(std::string(TARVO_SOURCE_DIR) + "/report/TarvDruck.rtm");
}

std::vector<std::string> texts(const report::Page& p, const std::string& component) {
    std::vector<std::string> out;
    for (const auto& it : p.items)
        if (it.name == component) out.push_back(it.text);
    return out;
}

class PrintTest : public ViewTest {
  protected:
    void TearDown() override {
        delete view_.data();
        ViewTest::TearDown();
    }

    // Opens an invoice of `lines` line items with the template beside the
    // program, so that the window has its "Drucken" button.
    TXMLViewer* openWithTemplate(int lines, const std::string& number = "") {
        write("TarvDruck.rtm", deliveredTemplate());
        view_ = new TXMLViewer;
        view_->OpenAndShowXML(
            QString::fromStdString(write("rechnung.xml", viewtest::ciiInvoice(lines, number))));
        EXPECT_TRUE(desktop.messages.empty());
        EXPECT_NE(view_->printButton(), nullptr);
        return view_;
    }

    QList<report::PreviewWindow*> previews() const {
        return view_->findChildren<report::PreviewWindow*>(Qt::FindDirectChildrenOnly);
    }

    QPointer<TXMLViewer> view_;
};

} // namespace

TEST_F(PrintTest, ClickShowsAPreviewOfTheWindowsTwoTables) {
    TXMLViewer* v = openWithTemplate(3, "R-DRUCK-7");
    const auto kopf = readKopf(*v->tables().kopf());
    const auto tempBefore = tempFiles();

    QTest::mouseClick(v->printButton(), Qt::LeftButton);
    ASSERT_EQ(previews().size(), 1);
    report::PreviewWindow* p = previews().front();
    EXPECT_TRUE(p->isWindow());
    EXPECT_TRUE(p->isVisible());
    EXPECT_FALSE(p->isModal());
    EXPECT_TRUE(desktop.messages.empty());

    // the header part: one band per header-table record, then the positions
    ASSERT_GE(p->pageCount(), 2);
    const report::Page& first = p->pages().front();
    EXPECT_EQ(texts(first, "ppLabel1"), std::vector<std::string>{"E-Rechnung Druckansicht"});
    std::vector<std::string> captions, headings;
    for (const KopfRecord& k : kopf) {
        if (!k.BEZ.empty()) captions.push_back(k.BEZ);
        if (!k.UEB.empty()) headings.push_back(k.UEB);
    }
    std::vector<std::string> printedCaptions, printedHeadings;
    for (const report::Page& pg : p->pages()) {
        if (pg.section != "") continue;
        for (const auto& s : texts(pg, "ppDBText1")) printedCaptions.push_back(s);
        for (const auto& s : texts(pg, "ppDBText13")) printedHeadings.push_back(s);
    }
    EXPECT_EQ(printedCaptions, captions);
    EXPECT_EQ(printedHeadings, headings);
    EXPECT_THAT(texts(first, "ppDBText3"), ::testing::Contains("R-DRUCK-7"));

    // the positions: every record of the positions table, in order
    std::vector<std::string> arnr;
    for (const report::Page& pg : p->pages())
        if (pg.section == "Positionen")
            for (const auto& s : texts(pg, "ppDBText2")) arnr.push_back(s);
    const xbase::Table& pos = *v->tables().pos();
    ASSERT_EQ(arnr.size(), size_t(pos.count()));
    for (int r = 0; r < pos.count(); ++r) EXPECT_EQ(arnr[size_t(r)], pos.text(r, "ARNR"));
    EXPECT_EQ(p->pages().back().section, "Positionen");

    // printing changes nothing in the window's tables
    EXPECT_EQ(readKopf(*v->tables().kopf()), kopf);
    EXPECT_EQ(v->tables().pos()->count(), 3);
    EXPECT_EQ(tempFiles(), tempBefore);
}

// The preview names the printout after the invoice: the outline's entry and
// the file name proposed for the PDF.
TEST_F(PrintTest, PrintoutIsNamedAfterTheInvoice) {
    TXMLViewer* v = openWithTemplate(1, "R-2024/7");
    v->btDruckClick();
    ASSERT_EQ(previews().size(), 1);
    report::PreviewWindow* p = previews().front();
    EXPECT_TRUE(p->defaultPdfPath().endsWith(QStringLiteral("/Rechnung_R-2024_7.pdf")))
        << p->defaultPdfPath().toStdString();
    auto* outline = p->findChild<QTreeWidget*>(QStringLiteral("tvGliederung"));
    ASSERT_NE(outline, nullptr);
    ASSERT_GE(outline->topLevelItemCount(), 1);
    EXPECT_EQ(outline->topLevelItem(0)->text(0), QStringLiteral("Rechnung R-2024/7"));
}

TEST_F(PrintTest, TemplateIsLoadedAgainOnEveryClick) {
    TXMLViewer* v = openWithTemplate(1);
    v->btDruckClick();
    std::string changed = deliveredTemplate();
    const auto at = changed.find("E-Rechnung Druckansicht");
    ASSERT_NE(at, std::string::npos);
    changed.replace(at, 23, "Probedruck");
    write("TarvDruck.rtm", changed);
    v->btDruckClick();
    ASSERT_EQ(previews().size(), 2);
    EXPECT_EQ(texts(previews()[0]->pages().front(), "ppLabel1"),
              std::vector<std::string>{"E-Rechnung Druckansicht"});
    EXPECT_EQ(texts(previews()[1]->pages().front(), "ppLabel1"), std::vector<std::string>{"Probedruck"});
}

TEST_F(PrintTest, UnreadableTemplateIsReportedAndTheWindowStaysAsItWas) {
    // the file beside the program is taken before the one in tools
    struct Case {
        const char* broken;
        const char* good;
    } cases[] = {{"TarvDruck.rtm", nullptr},
                 {"tools/TarvDruck.rtm", nullptr},
                 {"TarvDruck.rtm", "tools/TarvDruck.rtm"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.broken);
        TXMLViewer* v = openWithTemplate(2);
        std::error_code ec;
        std::filesystem::remove(dir / "TarvDruck.rtm", ec);
        const std::string broken = write(c.broken, "<kaputt");
        if (c.good) write(c.good, deliveredTemplate());
        const int children = int(v->findChildren<QObject*>().size());
        const auto kopf = readKopf(*v->tables().kopf());
        const QString title = v->windowTitle();
        const QRect geometry = v->geometry();

        v->btDruckClick();
        ASSERT_EQ(desktop.messages.size(), 1u);
        EXPECT_TRUE(desktop.messages[0].text.startsWith("Die Druckvorlage"))
            << desktop.messages[0].text.toStdString();
        EXPECT_TRUE(desktop.messages[0].text.contains(QString::fromStdString(broken)));
        EXPECT_TRUE(previews().isEmpty());
        EXPECT_EQ(int(v->findChildren<QObject*>().size()), children);
        EXPECT_EQ(readKopf(*v->tables().kopf()), kopf);
        EXPECT_EQ(v->tables().pos()->count(), 2);
        EXPECT_EQ(v->windowTitle(), title);
        EXPECT_EQ(v->geometry(), geometry);
        EXPECT_FALSE(v->isClosed());

        delete view_.data();
        desktop.messages.clear();
        std::filesystem::remove_all(dir / "tools", ec);
    }
}

TEST_F(PrintTest, TemplateGoneSinceOpeningUsesTheBuiltInLayout) {
    TXMLViewer* v = openWithTemplate(1);
    std::filesystem::remove(dir / "TarvDruck.rtm");
    v->btDruckClick();
    EXPECT_TRUE(desktop.messages.empty());
    ASSERT_EQ(previews().size(), 1);
    const auto& pages = previews().front()->pages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(texts(pages[0], "ppLabel1"), std::vector<std::string>{"E-Rechnung Druckansicht"});
    // one line item and the extra empty record, an empty shaded band
    EXPECT_EQ(texts(pages[1], "ppDBText2").size(), 1u);
    EXPECT_EQ(std::count_if(pages[1].items.begin(), pages[1].items.end(),
                            [](const report::Item& it) { return it.name == "shade"; }),
              1);
}

TEST_F(PrintTest, PreviewClosesWithTheViewWindowAndPaintsOnlyWhatIsShown) {
    TXMLViewer* v = openWithTemplate(400);
    v->btDruckClick();
    ASSERT_EQ(previews().size(), 1);
    QPointer<report::PreviewWindow> p = previews().front();
    ASSERT_GE(p->pageCount(), 10);
    QCoreApplication::processEvents();
    EXPECT_LT(p->pagesPainted(), p->pageCount());
    EXPECT_EQ(p->currentPage(), 1);

    v->close();
    flushDeletes();
    EXPECT_TRUE(view_.isNull());
    EXPECT_TRUE(p.isNull());
    EXPECT_THAT(tempFiles(), ::testing::IsEmpty());
}

// Every amount carries the invoice's currency: in the header display, the
// grid and the printout; percentages stay as they are.
TEST_F(PrintTest, AmountsCarryTheInvoiceCurrency) {
    const struct {
        const char* code;
        std::string suffix;
    } cases[] = {{"EUR", " €"}, {"", " €"}, {"HUF", " HUF"}, {"CHF", " CHF"}};
    const std::string tag = "<ram:InvoiceCurrencyCode>EUR</ram:InvoiceCurrencyCode>";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        std::string xml = viewtest::ciiInvoice(2);
        const auto at = xml.find(tag);
        ASSERT_NE(at, std::string::npos);
        xml.replace(at, tag.size(),
                    std::string("<ram:InvoiceCurrencyCode>") + c.code + "</ram:InvoiceCurrencyCode>");
        write("TarvDruck.rtm", deliveredTemplate());
        delete view_.data();
        view_ = new TXMLViewer;
        view_->OpenAndShowXML(QString::fromStdString(write("rechnung.xml", xml)));
        ASSERT_TRUE(desktop.messages.empty());
        const bool euro = c.suffix == " €";

        // header display and header table
        std::vector<std::string> amounts;
        for (const KopfRecord& k : readKopf(*view_->tables().kopf()))
            if (!k.WERTR.empty()) amounts.push_back(k.WERTR);
        ASSERT_GE(amounts.size(), 3u);
        for (const std::string& a : amounts) EXPECT_THAT(a, ::testing::EndsWith(c.suffix));
        int shown = 0;
        for (QLabel* l : view_->form()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (l->text().endsWith(QString::fromStdString(c.suffix))) ++shown;
            if (!euro) {
                EXPECT_FALSE(l->text().contains(QStringLiteral("€"))) << l->text().toStdString();
            }
        }
        EXPECT_GE(shown, 2 * int(amounts.size())); // value label and right-aligned overlay

        // grid: the first line item's price and sum; the tax rate unchanged
        QWidget* panel = view_->grid()->panelWidget(0);
        auto cell = [&](const char* name) {
            auto* e = panel->findChild<QLineEdit*>(QString::fromLatin1(name));
            return e ? e->text().toStdString() : std::string("(keine Zelle)");
        };
        EXPECT_EQ(cell("DBEdit4"), "189,00" + c.suffix);
        EXPECT_EQ(cell("DBEdit8"), "378,00" + c.suffix);
        EXPECT_EQ(cell("DBEdit9"), "19,00 %");

        // printout: header amounts and the positions' amounts
        view_->btDruckClick();
        ASSERT_FALSE(previews().isEmpty());
        const report::PreviewWindow* p = previews().back();
        std::vector<std::string> printed, sums;
        for (const report::Page& pg : p->pages()) {
            for (const auto& s : texts(pg, "ppDBText4")) printed.push_back(s);
            for (const auto& s : texts(pg, "ppDBText11")) sums.push_back(s);
        }
        EXPECT_EQ(printed, amounts);
        ASSERT_FALSE(sums.empty());
        EXPECT_EQ(sums[0], "378,00" + c.suffix);
    }
}

// "Drucken" and the "Alle Angaben" printout look for the template in the same
// folders: with none beside the program, the one in the user's data folder
// is taken by both (here a broken one, which each names in its message).
TEST_F(PrintTest, BothPrintoutsTakeTheTemplateOfTheUsersDataFolder) {
    const QByteArray oldHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((dir / "home").string()));
    const std::string user = write("home/tarvolinmesko/TarvDruck.rtm", "<kaputt");
    const std::string expected = "Die Druckvorlage \"" + user + "\" kann nicht gelesen werden";

    view_ = new TXMLViewer;
    view_->OpenAndShowXML(QString::fromStdString(write("rechnung.xml", viewtest::ciiInvoice(1))));
    ASSERT_NE(view_->printButton(), nullptr);
    QTest::mouseClick(view_->printButton(), Qt::LeftButton);
    ASSERT_NE(view_->termsView(), nullptr);
    QTest::mouseClick(view_->termsView()->printButton(), Qt::LeftButton);
    // the terms are read beside the window; the printout follows
    ASSERT_TRUE(QTest::qWaitFor([this] { return desktop.messages.size() >= 2; }, 60000));
    qputenv("XDG_DATA_HOME", oldHome);

    ASSERT_EQ(desktop.messages.size(), 2u);
    for (const auto& m : desktop.messages) EXPECT_THAT(m.text.toStdString(), ::testing::HasSubstr(expected));
    EXPECT_TRUE(previews().empty());
}
