#include "viewmodel/poscells.h"

#include "format/german.h"
#include "xbase/table.h"

std::string posCellText(const xbase::Table& pos, int rec, int field, std::string_view currency) {
    if (field < P_MENGE) return pos.text(rec, field);
    if (pos.isBlank(rec, field)) return {};
    double v = pos.number(rec, field);
    switch (field) {
    case P_MENGE:
        return de::formatFixed(v, 3);
    case P_PP:
        return de::formatGeneral(v);
    case P_RAB:
    case P_MWPROZ:
        return de::formatFixed(v, 2) + " %";
    default:
        return de::formatCurrency(v, currency);
    }
}

bool posCellIsNumber(int field) {
    return field >= P_MENGE;
}
