// An invoice in its Peppol envelope in the view window: the heading names
// the envelope, "Alle Angaben" has "Übertragung"; a refused envelope is
// said in the message box with its cause.
#include "envfixture.h"
#include "viewfixture.h"

#include "viewer/termsview.h"
#include "viewer/xmlviewer.h"

#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTableView>

using viewtest::ViewTest;

namespace {

class EnvelopeViewTest : public ViewTest {
  protected:
    void TearDown() override {
        delete view_.data();
        ViewTest::TearDown();
    }
    QPointer<TXMLViewer> view_;
};

} // namespace

TEST_F(EnvelopeViewTest, HeadingAndTransportSection) {
    view_ = new TXMLViewer;
    view_->OpenAndShowXML(
        QString::fromStdString(write("umschlag.xml", envfix::wrap(viewtest::ciiInvoice(2)))));
    ASSERT_TRUE(desktop.messages.empty()) << desktop.messages[0].text.toStdString();
    bool heading = false;
    for (QLabel* l : view_->form()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        heading = heading || l->text() == QStringLiteral("Rechnung (CII, Peppol-Umschlag)");
    EXPECT_TRUE(heading);

    view_->show();
    view_->tabs()->setCurrentIndex(1);
    TermsView* terms = view_->termsView();
    ASSERT_TRUE(QTest::qWaitFor([terms] { return terms->isBuilt(); }, 60000));
    const auto& rows = terms->rows();
    int section = -1, dokument = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].kind == terms::PageRow::Section && rows[i].caption == "Übertragung") section = int(i);
        if (rows[i].caption == "Dokumenttyp-Kennung") dokument = int(i);
    }
    ASSERT_GE(section, 0);
    ASSERT_EQ(rows[size_t(section) + 1].caption, "Absender");
    const QAbstractItemModel* m = terms->tree()->model();
    const int absender = section + 1;
    EXPECT_EQ(m->data(m->index(absender, 1)).toString(),
              QStringLiteral("0088:4035811991021 (GLN, Schema iso6523-actorid-upis)"));
    // the tooltip gives the place in the file; a long value's the whole value
    EXPECT_EQ(m->data(m->index(absender, 0), Qt::ToolTipRole).toString(),
              QStringLiteral("sh:StandardBusinessDocumentHeader/sh:Sender/sh:Identifier"));
    ASSERT_GE(dokument, 0);
    EXPECT_EQ(m->data(m->index(dokument, 1), Qt::ToolTipRole).toString(),
              QString::fromStdString(rows[size_t(dokument)].value));
}

TEST_F(EnvelopeViewTest, RefusedEnvelopeSaysWhy) {
    view_ = new TXMLViewer;
    const std::string file =
        write("zwei.xml", envfix::wrap({viewtest::ciiInvoice(1), viewtest::ciiInvoice(1)}));
    view_->OpenAndShowXML(QString::fromStdString(file));
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].text.toStdString(),
              "Der Peppol-Umschlag enthält mehr als eine E-Rechnung: " + file);
    EXPECT_EQ(desktop.messages[0].details.toStdString(),
              "Der Umschlag enthält 2 Rechnungen: „rsm:CrossIndustryInvoice“, „rsm:CrossIndustryInvoice“.");
    EXPECT_TRUE(desktop.messages[0].buttons.isEmpty()); // nothing to show anyway
}
