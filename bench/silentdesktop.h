// The desktop seam for the benchmarks: no dialogs, files "open", messages go
// to stderr so that a refused invoice is seen in the output.
#pragma once

#include "viewer/desktop.h"

#include <cstdio>

class SilentDesktop : public Desktop {
  public:
    bool openFile(const QString&) override { return true; }
    void showMessage(QWidget*, const QString& text, const QString&) override {
        std::fprintf(stderr, "Meldung: %s\n", text.toUtf8().constData());
    }
    QString chooseXmlFile(QWidget*) override { return {}; }
};
