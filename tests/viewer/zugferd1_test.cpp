// A ZUGFeRD 1.0 invoice in the view window, as XML and from a PDF: offered
// for the lenient reading like any refused invoice with a known root, shown
// with its heading, its terms in "Alle Angaben", and a grey verdict band
// that says it is not checked.
#include "viewwindows.h"

#include "pdffixture.h"
#include "viewer/besidejob.h"
#include "viewer/checkview.h"
#include "viewer/lenientchoice.h"
#include "viewer/termsview.h"
#include "viewer/xmlviewer.h"

#include <QLabel>
#include <QPointer>
#include <QTableWidget>
#include <QTest>

namespace {

class Zugferd1ViewTest : public viewtest::ViewWindowTest {
  protected:
    void TearDown() override {
        for (const QPointer<TXMLViewer>& v : views_) delete v.data();
        views_.clear();
        beside::waitForAll();
        ViewWindowTest::TearDown();
    }
};

bool hasLabel(const TXMLViewer& v, const QString& text) {
    for (QLabel* l : v.form()->findChildren<QLabel*>())
        if (l->text() == text) return true;
    return false;
}

} // namespace

TEST_F(Zugferd1ViewTest, ShownLenientlyWithItsHeadingAndAGreyBand) {
    const std::string xml = viewtest::readText(std::string(TARVO_FIXTURES) + "/zugferd1/rechnung.xml");
    const struct {
        const char* name;
        std::string content;
        const char* heading;
    } cases[] = {
        {"zf1.xml", xml, "Rechnung (ZUGFeRD 1.0)"},
        {"zf1.pdf", pdftest::makePdf({{"ZUGFeRD-invoice.xml", xml}}), "Rechnung (ZUGFeRD 1.0, aus PDF)"},
    };
    setAlwaysShowIncomplete(false); // the box, as before the setting was on by default
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.messages.clear();
        desktop.answer = 1; // "Trotzdem anzeigen"
        QPointer<TXMLViewer> v = open(write(c.name, c.content));
        ASSERT_EQ(desktop.messages.size(), 1u);
        EXPECT_TRUE(desktop.messages[0].text.startsWith(
            QStringLiteral("Ungültiges E-Rechnungs-Format. Mögliche Formate sind UBL oder CII")));
        EXPECT_EQ(desktop.messages[0].buttons, QStringList({"Trotzdem anzeigen", "Immer anzeigen"}));
        ASSERT_TRUE(v);
        ASSERT_FALSE(v->isClosed());
        EXPECT_EQ(v->windowTitle(), "ZF-2014-17");
        EXPECT_TRUE(hasLabel(*v, QString::fromUtf8(c.heading)));

        ASSERT_TRUE(QTest::qWaitFor(
            [&v] { return v->verdictBand()->state() != VerdictBand::State::Checking; }, 60000));
        EXPECT_EQ(v->verdictBand()->state(), VerdictBand::State::NotChecked);
        EXPECT_EQ(v->verdictBand()->text(),
                  QStringLiteral("ZUGFeRD 1.0: ältere Fassung vor EN 16931, keine Prüfung nach EN 16931"));
        EXPECT_EQ(v->verdictBand()->palette().color(QPalette::Window), QColor(224, 224, 224));
        EXPECT_EQ(v->checkView()->model()->rowCount(), 0);
        EXPECT_EQ(v->checkView()->statusText(), v->verdictBand()->text());

        // "Alle Angaben" lists the terms read in CII names
        TermsView* terms = v->termsView();
        terms->build();
        ASSERT_TRUE(QTest::qWaitFor([terms] { return terms->isBuilt(); }, 60000));
        bool number = false;
        for (const auto& row : terms->rows())
            if (row.id == "BT-1") number = true;
        EXPECT_TRUE(number);
    }
}

// A new user's: it opens at once, grey band, nothing lacking in the view.
TEST_F(Zugferd1ViewTest, OpensAtOnceForANewUser) {
    const std::string xml = viewtest::readText(std::string(TARVO_FIXTURES) + "/zugferd1/rechnung.xml");
    QPointer<TXMLViewer> v = open(write("zf1.xml", xml));
    EXPECT_TRUE(desktop.messages.empty());
    ASSERT_FALSE(v->isClosed());
    EXPECT_TRUE(hasLabel(*v, QStringLiteral("Rechnung (ZUGFeRD 1.0)")));
    EXPECT_EQ(v->incompleteBand(), nullptr);
    // the logistics charge among the totals
    EXPECT_TRUE(hasLabel(*v, QStringLiteral("Kosten ")));
    ASSERT_TRUE(
        QTest::qWaitFor([&v] { return v->verdictBand()->state() != VerdictBand::State::Checking; }, 60000));
    EXPECT_EQ(v->verdictBand()->state(), VerdictBand::State::NotChecked);
}
