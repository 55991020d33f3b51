// View-window tests: opens invoices in view windows that are deleted at the
// end of the test, if they have not closed themselves.
#pragma once

#include "viewer/xmlviewer.h"
#include "viewfixture.h"

#include <QPointer>
#include <string>
#include <vector>

namespace viewtest {

class ViewWindowTest : public ViewTest {
  protected:
    void TearDown() override {
        for (const QPointer<TXMLViewer>& v : views_) delete v.data();
        views_.clear();
        ViewTest::TearDown();
    }

    // Opens the file in a new view window.
    QPointer<TXMLViewer> open(const std::string& file) {
        auto* v = new TXMLViewer;
        views_.push_back(v);
        v->OpenAndShowXML(QString::fromStdString(file));
        return v;
    }

    std::vector<QPointer<TXMLViewer>> views_;
};

} // namespace viewtest
