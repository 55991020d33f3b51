// The texts the line grid shows for the fields of the positions table.
#pragma once

#include <string>
#include <string_view>

namespace xbase {
class Table;
}

// Field numbers of the positions table, in its order.
enum PosField { P_ARNR, P_BEZ, P_TEXT, P_MENGE, P_VK, P_PP, P_RAB, P_VKN, P_GSUM, P_MWPROZ, P_FIELD_COUNT };

// The display text of one field of one record: texts as stored, MENGE as
// "0.000", VK, VKN and GSUM as amounts, PP in general form, RAB and MWPROZ
// as "0.00 %"; an empty field shows nothing. Amounts carry the invoice's
// currency (de::formatCurrency).
std::string posCellText(const xbase::Table& pos, int rec, int field, std::string_view currency = {});

// Whether the grid shows the field right-aligned (the numbers).
bool posCellIsNumber(int field);
