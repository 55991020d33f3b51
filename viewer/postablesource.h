// The positions table as the line grid's record source.
#pragma once

#include "viewer/panelgrid.h"
#include "viewmodel/poscells.h"
#include "xbase/table.h"

#include <string>

class PosTableSource : public PanelGridSource {
  public:
    // currency: the invoice's currency code, written after the amounts.
    PosTableSource(const xbase::Table* pos, std::string currency)
        : pos_(pos), currency_(std::move(currency)) {}
    int recordCount() const override { return pos_ ? pos_->count() : 0; }
    QString cellText(int rec, int field) const override {
        try {
            return QString::fromStdString(posCellText(*pos_, rec, field, currency_));
        } catch (const xbase::TableError&) {
            return QString(); // a file that cannot be read back shows empty
        }
    }

  private:
    const xbase::Table* pos_;
    std::string currency_;
};
