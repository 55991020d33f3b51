// The user's choice for an invoice that the strict reading refuses but the
// lenient one can show: "Trotzdem anzeigen", the notice band, the printout's
// notice and the setting "Unvollständige Rechnungen immer anzeigen".
#include "viewwindows.h"

#include "report/previewwindow.h"
#include "viewer/lenientchoice.h"
#include "viewer/xmlviewer.h"

#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <gmock/gmock.h>

using viewtest::ViewTest;

namespace {

// The example invoice without the payment means' information and with an
// unreadable tax rate in its second line item: two findings.
std::string incompleteInvoice() {
    std::string xml = viewtest::ciiInvoice(2);
    const std::string info = "<ram:Information>SEPA-Überweisung</ram:Information>";
    xml.erase(xml.find(info), info.size());
    const std::string rate = "<ram:RateApplicablePercent>19.00</ram:RateApplicablePercent>";
    const size_t second = xml.find(rate, xml.find(rate) + 1);
    xml.replace(second, rate.size(), "<ram:RateApplicablePercent>19,0,0</ram:RateApplicablePercent>");
    return xml;
}

class LenientViewTest : public viewtest::ViewWindowTest {};

QLabel* labelWithText(const TXMLViewer& v, const QString& text) {
    for (QLabel* l : v.form()->findChildren<QLabel*>())
        if (l->text() == text) return l;
    return nullptr;
}

} // namespace

TEST_F(LenientViewTest, RefusalOffersTrotzdemAnzeigenOnlyForARecognisedRoot) {
    const struct {
        const char* name;
        std::string xml;
        int answer;
        bool offered;
        bool opens;
    } cases[] = {
        {"incomplete, OK", incompleteInvoice(), 0, true, false},
        {"incomplete, Trotzdem anzeigen", incompleteInvoice(), 1, true, true},
        {"incomplete, Immer anzeigen", incompleteInvoice(), 2, true, true},
        {"no invoice", "<Bestellung/>", 1, false, false},
        {"not well-formed", "<rsm:CrossIndustryInvoice", 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setAlwaysShowIncomplete(false); // switched off: the box, as before
        desktop.messages.clear();
        desktop.opened.clear();
        desktop.answer = c.answer;
        const std::string file = write("r.xml", c.xml);
        QPointer<TXMLViewer> v = open(file);
        ASSERT_GE(desktop.messages.size(), 1u);
        const auto& m = desktop.messages[0];
        EXPECT_TRUE(m.text.startsWith(QString::fromUtf8(c.offered ? "Fehler beim Lesen von " : "")));
        EXPECT_FALSE(m.details.isEmpty());
        EXPECT_EQ(m.buttons,
                  c.offered ? QStringList({"Trotzdem anzeigen", "Immer anzeigen"}) : QStringList{});
        // the box says what the first button does; only "Immer anzeigen" keeps the choice
        EXPECT_EQ(m.text.contains(QString::fromUtf8(SHOW_ANYWAY_HINT)), c.offered);
        EXPECT_EQ(alwaysShowIncomplete(), c.answer == 2 && c.offered);
        setAlwaysShowIncomplete(false);
        EXPECT_EQ(desktop.messages.size(), 1u);
        ASSERT_TRUE(v);
        EXPECT_EQ(v->isClosed(), !c.opens);
        // OK keeps today's flow: the file goes to the desktop's application
        EXPECT_EQ(desktop.opened, c.opens ? QStringList{} : QStringList{QString::fromStdString(file)});
        if (c.opens) {
            EXPECT_EQ(v->windowTitle(), "RE-2024-10387");
            EXPECT_NE(v->incompleteBand(), nullptr);
            EXPECT_EQ(v->tables().pos()->count(), 2);
        }
        delete v.data();
    }
}

TEST_F(LenientViewTest, NoticeBandAboveTheHeaderListsTheFindings) {
    setAlwaysShowIncomplete(false);
    desktop.answer = 1;
    QPointer<TXMLViewer> v = open(write("r.xml", incompleteInvoice()));
    ASSERT_FALSE(v->isClosed());
    QLabel* band = v->incompleteBand();
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->text(),
              "Ansicht „Rechnung“ unvollständig: 2 Angaben fehlen in der Datei oder sind nicht lesbar");
    EXPECT_EQ(band->textFormat(), Qt::PlainText);
    EXPECT_EQ(band->palette().color(QPalette::Window), QColor(255, 248, 196));
    EXPECT_FALSE(band->isHidden());
    const QStringList expected{
        "fehlt: rsm:SupplyChainTradeTransaction / ram:ApplicableHeaderTradeSettlement / "
        "ram:SpecifiedTradeSettlementPaymentMeans / ram:Information",
        "Position 2: nicht lesbar: „19,0,0“ in rsm:SupplyChainTradeTransaction / "
        "ram:IncludedSupplyChainTradeLineItem / ram:SpecifiedLineTradeSettlement / ram:ApplicableTradeTax / "
        "ram:RateApplicablePercent"};
    EXPECT_EQ(v->findings(), expected);
    for (const QString& f : expected)
        EXPECT_TRUE(band->toolTip().contains(f.toHtmlEscaped())) << band->toolTip().toStdString();

    // above the first header row, below the buttons' row
    QLabel* title = labelWithText(*v, "Rechnung (CII)");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(band->y(), 52);
    EXPECT_GE(title->y(), band->y() + band->height());

    // a click lists the findings in a message box
    desktop.messages.clear();
    QTest::mouseClick(band, Qt::LeftButton);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].text, band->text());
    EXPECT_EQ(desktop.messages[0].details, expected.join('\n'));
}

TEST_F(LenientViewTest, StrictlyReadInvoiceHasNoBandAndAsksNothing) {
    QPointer<TXMLViewer> v = open(write("r.xml", viewtest::ciiInvoice(2)));
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(v->incompleteBand(), nullptr);
    EXPECT_EQ(labelWithText(*v, "Rechnung (CII)")->y(), 52);
}

// On for a new user, whose settings hold nothing; off for one who switched
// it off, also in the next session.
TEST_F(LenientViewTest, SettingIsOnForANewUserAndStaysOffOnceSwitchedOff) {
    EXPECT_TRUE(alwaysShowIncomplete());
    setAlwaysShowIncomplete(false);
    EXPECT_FALSE(alwaysShowIncomplete());
    EXPECT_FALSE(QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarvolinmesko"),
                           QStringLiteral("Tarvolinmesko"))
                     .value(QStringLiteral("Ansicht/UnvollstaendigeImmerAnzeigen"))
                     .toBool());
    QPointer<TXMLViewer> v = open(write("r.xml", incompleteInvoice()));
    EXPECT_EQ(desktop.messages.size(), 1u); // the box, as before
    EXPECT_TRUE(v->isClosed());
    setAlwaysShowIncomplete(true);
    EXPECT_TRUE(alwaysShowIncomplete());
}

TEST_F(LenientViewTest, SettingOpensAtOnceWithoutTheBox) {
    EXPECT_TRUE(alwaysShowIncomplete()); // a new user's
    QPointer<TXMLViewer> v = open(write("r.xml", incompleteInvoice()));
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_TRUE(desktop.opened.isEmpty());
    ASSERT_FALSE(v->isClosed());
    EXPECT_NE(v->incompleteBand(), nullptr);

    // a file that is no invoice is still refused and handed over
    QPointer<TXMLViewer> w = open(write("b.xml", "<Bestellung/>"));
    EXPECT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.opened.size(), 1);
    EXPECT_TRUE(w->isClosed());
}

// With the setting on, what the view lacks is one quiet line at the top of
// "Rechnung", in the tab's own colours, its findings on a click; above the
// tabs there is only the verdict band.
TEST_F(LenientViewTest, QuietLineAtTheTopOfTheInvoiceTab) {
    QPointer<TXMLViewer> v = open(write("r.xml", incompleteInvoice()));
    ASSERT_FALSE(v->isClosed());
    EXPECT_TRUE(desktop.messages.empty());
    QLabel* line = v->incompleteBand();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(v->quietNotice());
    EXPECT_EQ(line->text(), "Nicht in dieser Ansicht: 2 Angaben fehlen in der Datei oder sind nicht lesbar");
    EXPECT_EQ(line->textFormat(), Qt::PlainText);
    EXPECT_FALSE(line->autoFillBackground()); // the tab's background shows
    EXPECT_EQ(line->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(line->parentWidget(), v->form());
    EXPECT_FALSE(line->isHidden());
    QLabel* title = labelWithText(*v, "Rechnung (CII)");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(line->y(), 52);
    EXPECT_GE(title->y(), line->y() + line->height());
    EXPECT_TRUE(line->toolTip().contains(v->findings()[0].toHtmlEscaped()));
    QTest::mouseClick(line, Qt::LeftButton);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].text, line->text());
    EXPECT_EQ(desktop.messages[0].details, v->findings().join('\n'));

    // above the tabs: the verdict band alone
    QStringList above;
    QLayout* column = v->widget()->layout();
    for (int i = 0; i < column->count(); ++i) {
        QWidget* w = column->itemAt(i)->widget();
        if (w && !w->isHidden() && !w->isAncestorOf(v->tabs())) above << w->metaObject()->className();
    }
    EXPECT_EQ(above, QStringList{"VerdictBand"});
}

// Nothing lacking (a UBL root without its usual prefix, read leniently with
// no finding): no line, the header display where it always starts.
TEST_F(LenientViewTest, NoLineWhenTheViewLacksNothing) {
    std::string xml = viewtest::readText(std::string(TARVO_FIXTURES) + "/ubl/basis.xml");
    auto replace = [&xml](const std::string& from, const std::string& to) {
        for (size_t p; (p = xml.find(from)) != std::string::npos;) xml.replace(p, from.size(), to);
    };
    replace("<ubl:Invoice xmlns:ubl=", "<Invoice xmlns=");
    replace("</ubl:Invoice>", "</Invoice>");
    QPointer<TXMLViewer> v = open(write("r.xml", xml));
    ASSERT_FALSE(v->isClosed());
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_TRUE(v->findings().isEmpty());
    EXPECT_EQ(v->incompleteBand(), nullptr);
    EXPECT_TRUE(v->noticeText().isEmpty());
    EXPECT_EQ(labelWithText(*v, "Rechnung (UBL)")->y(), 52);
}

TEST_F(LenientViewTest, CreditNoteOpensWithItsHeading) {
    setAlwaysShowIncomplete(true);
    std::string xml = viewtest::readText(std::string(TARVO_FIXTURES) + "/ubl/basis.xml");
    auto replace = [&xml](const std::string& from, const std::string& to) {
        for (size_t p; (p = xml.find(from)) != std::string::npos;) xml.replace(p, from.size(), to);
    };
    replace("ubl:Invoice xmlns:ubl=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\"",
            "CreditNote xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2\"");
    replace("/ubl:Invoice>", "/CreditNote>");
    replace("InvoiceTypeCode", "CreditNoteTypeCode");
    replace("InvoiceLine", "CreditNoteLine");
    replace("InvoicedQuantity", "CreditedQuantity");
    QPointer<TXMLViewer> v = open(write("gs.xml", xml));
    ASSERT_FALSE(v->isClosed());
    EXPECT_NE(labelWithText(*v, "Gutschrift (UBL)"), nullptr);
    EXPECT_EQ(v->windowTitle(), "RE-2024-0815");
    EXPECT_EQ(v->tables().pos()->count(), 2);
    EXPECT_EQ(v->tables().pos()->text(1, "BEZ"), "Fachbuch");
}

TEST_F(LenientViewTest, PrintoutCarriesTheNoticeUnderItsTitle) {
    write("TarvDruck.rtm", viewtest::readText(std::string(TARVO_SOURCE_DIR) + "/report/TarvDruck.rtm"));
    for (const bool alwaysShown : {false, true}) {
        SCOPED_TRACE(alwaysShown ? "the quiet line" : "the band");
        setAlwaysShowIncomplete(alwaysShown);
        desktop.answer = 1;
        QPointer<TXMLViewer> v = open(write("r.xml", incompleteInvoice()));
        ASSERT_NE(v->printButton(), nullptr);
        QTest::mouseClick(v->printButton(), Qt::LeftButton);
        const auto previews = v->findChildren<report::PreviewWindow*>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(previews.size(), 1);
        const report::Page& first = previews[0]->pages().front();
        const report::Item *title = nullptr, *notice = nullptr;
        for (const report::Item& it : first.items) {
            if (it.name == "ppLabel1") title = &it;
            if (it.name == "ppNoticeText") notice = &it;
        }
        ASSERT_TRUE(title && notice);
        EXPECT_EQ(notice->text, v->incompleteBand()->text().toStdString());
        EXPECT_GT(notice->y, title->y + title->h);
        for (const report::Item& it : first.items) {
            if (it.name == "ppDBText13" || it.name == "ppDBText1") {
                EXPECT_GE(it.y, notice->y + notice->h);
            }
        }
    }
}
