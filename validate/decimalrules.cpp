// The rules BR-DEC: amounts with at most two decimal places.
#include "validate/table.h"

namespace validate::detail {

void decimalRules(Table& t) {
    const struct {
        const char* rule;
        const char* term;
    } rows[] = {{"BR-DEC-01", "BT-92"},  {"BR-DEC-02", "BT-93"},  {"BR-DEC-05", "BT-99"},
                {"BR-DEC-06", "BT-100"}, {"BR-DEC-09", "BT-106"}, {"BR-DEC-10", "BT-107"},
                {"BR-DEC-11", "BT-108"}, {"BR-DEC-12", "BT-109"}, {"BR-DEC-13", "BT-110"},
                {"BR-DEC-14", "BT-112"}, {"BR-DEC-15", "BT-111"}, {"BR-DEC-16", "BT-113"},
                {"BR-DEC-17", "BT-114"}, {"BR-DEC-18", "BT-115"}, {"BR-DEC-19", "BT-116"},
                {"BR-DEC-20", "BT-117"}, {"BR-DEC-23", "BT-131"}, {"BR-DEC-24", "BT-136"},
                {"BR-DEC-25", "BT-137"}, {"BR-DEC-27", "BT-141"}, {"BR-DEC-28", "BT-142"}};
    for (const auto& r : rows) {
        const std::string term = r.term;
        t.add(r.rule, std::string("Der Betrag {") + r.term + "} darf höchstens zwei Nachkommastellen haben.",
              [term](Check& c) {
                  for (const Entry* e : c.doc.all(term)) {
                      if (e->path().find("cac:SubInvoiceLine") != std::string::npos) continue;
                      if (!c.doc.ubl && (term == "BT-110" || term == "BT-111")) {
                          // CII compares the value with itself rounded
                          auto v = num(e);
                          if (v && !(v->rounded(2) == *v)) c.failDecimals(e->path(), e->value);
                          continue;
                      }
                      if (placesAfterPoint(e->value) > 2) c.failDecimals(e->path(), e->value);
                  }
              });
    }
}

} // namespace validate::detail
