// The positions table as the line grid's record source.
#pragma once

#include "viewer/panelgrid.h"
#include "viewmodel/poscells.h"
#include "xbase/table.h"

class PosTableSource : public PanelGridSource {
  public:
    explicit PosTableSource(const xbase::Table* pos) : pos_(pos) {}
    int recordCount() const override { return pos_ ? pos_->count() : 0; }
    QString cellText(int rec, int field) const override {
        try {
            return QString::fromStdString(posCellText(*pos_, rec, field));
        } catch (const xbase::TableError&) {
            return QString(); // a file that cannot be read back shows empty
        }
    }

  private:
    const xbase::Table* pos_;
};
