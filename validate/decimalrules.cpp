// The rules BR-DEC: amounts with at most two decimal places, counted as the
// official statements count them: the characters after the first '.' of the
// element's text as written, on the elements their contexts select.
#include "validate/table.h"

#include <cmath>

namespace validate::detail {

namespace {

size_t charsAfterPoint(const std::string& text) {
    const size_t p = text.find('.');
    if (p == std::string::npos) return 0;
    size_t n = 0;
    for (size_t i = p + 1; i < text.size(); ++i) n += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    return n;
}

// `. = round(. * 100) div 100` with the text read as an XPath number.
bool twoPlacesAsNumber(const std::string& text) {
    const std::string t = trimmed(text);
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    if (t.empty() || end != t.c_str() + t.size() || std::isnan(v)) return false;
    return v == std::floor(v * 100 + 0.5) / 100;
}

enum class Where { Allowance, Charge, LineAllowance, LineCharge, Totals, Breakdown, Line };

struct DecRule {
    const char* rule;
    const char* term;
    Where where;
    const char* ubl;
    const char* cii;
};

NodeList contexts(const Doc& d, Where w) {
    switch (w) {
    case Where::Allowance:
        return allowanceCharges(d, false, false);
    case Where::Charge:
        return allowanceCharges(d, true, false);
    case Where::LineAllowance:
        return allowanceCharges(d, false, true);
    case Where::LineCharge:
        return allowanceCharges(d, true, true);
    case Where::Breakdown:
        return breakdownContexts(d);
    case Where::Line:
        return lineElements(d);
    case Where::Totals:
        break;
    }
    NodeList out;
    if (const dom::Node t = totalsElement(d)) out.push_back(t);
    return out;
}

} // namespace

void decimalRules(Table& t) {
    const char* cLine =
        "SpecifiedLineTradeSettlement/SpecifiedTradeSettlementLineMonetarySummation/LineTotalAmount";
    const DecRule rows[] = {
        {"BR-DEC-01", "BT-92", Where::Allowance, "Amount", "ActualAmount"},
        {"BR-DEC-02", "BT-93", Where::Allowance, "BaseAmount", "BasisAmount"},
        {"BR-DEC-05", "BT-99", Where::Charge, "Amount", "ActualAmount"},
        {"BR-DEC-06", "BT-100", Where::Charge, "BaseAmount", "BasisAmount"},
        {"BR-DEC-09", "BT-106", Where::Totals, "LineExtensionAmount", "LineTotalAmount"},
        {"BR-DEC-10", "BT-107", Where::Totals, "AllowanceTotalAmount", "AllowanceTotalAmount"},
        {"BR-DEC-11", "BT-108", Where::Totals, "ChargeTotalAmount", "ChargeTotalAmount"},
        {"BR-DEC-12", "BT-109", Where::Totals, "TaxExclusiveAmount", "TaxBasisTotalAmount"},
        {"BR-DEC-14", "BT-112", Where::Totals, "TaxInclusiveAmount", "GrandTotalAmount"},
        {"BR-DEC-16", "BT-113", Where::Totals, "PrepaidAmount", "TotalPrepaidAmount"},
        {"BR-DEC-17", "BT-114", Where::Totals, "PayableRoundingAmount", "RoundingAmount"},
        {"BR-DEC-18", "BT-115", Where::Totals, "PayableAmount", "DuePayableAmount"},
        {"BR-DEC-19", "BT-116", Where::Breakdown, "TaxableAmount", "BasisAmount"},
        {"BR-DEC-20", "BT-117", Where::Breakdown, "TaxAmount", "CalculatedAmount"},
        {"BR-DEC-23", "BT-131", Where::Line, "LineExtensionAmount", cLine},
        {"BR-DEC-24", "BT-136", Where::LineAllowance, "Amount", "ActualAmount"},
        {"BR-DEC-25", "BT-137", Where::LineAllowance, "BaseAmount", "BasisAmount"},
        {"BR-DEC-27", "BT-141", Where::LineCharge, "Amount", "ActualAmount"},
        {"BR-DEC-28", "BT-142", Where::LineCharge, "BaseAmount", "BasisAmount"},
    };
    for (const DecRule& r : rows) {
        t.add(r.rule, std::string("Der Betrag {") + r.term + "} darf höchstens zwei Nachkommastellen haben.",
              [r](Check& c) {
                  for (const dom::Node& ctx : contexts(c.doc, r.where)) {
                      // the first element of the path
                      dom::Node n = ctx;
                      std::string_view path = c.doc.ubl ? r.ubl : r.cii;
                      while (n && !path.empty()) {
                          const size_t slash = path.find('/');
                          const std::string_view step = path.substr(0, slash);
                          n = firstAlong(n, {step});
                          path =
                              slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
                      }
                      if (n && charsAfterPoint(textOf(n)) > 2) c.failDecimals(pathOf(n), textOf(n));
                  }
              });
    }
    // UBL compares each tax total's currency with a child of the amount
    // itself, which it never has: the official statement never fires there.
    // CII: one tax total of the currency with two places is enough; BR-DEC-15
    // fires where a tax currency is given and no total is in it.
    auto taxTotals = [](bool taxCurrency) {
        return [taxCurrency](Check& c) {
            const MainParts m(c.doc);
            const NodeList cur = kids(m.settlement, taxCurrency ? "TaxCurrencyCode" : "InvoiceCurrencyCode");
            for (const dom::Node& tot :
                 kids(m.settlement, "SpecifiedTradeSettlementHeaderMonetarySummation")) {
                const NodeList amounts = kids(tot, "TaxTotalAmount");
                if (amounts.empty()) continue;
                bool ok = false;
                for (const dom::Node& a : amounts) {
                    bool inCurrency = false;
                    const auto id = a.attribute("currencyID");
                    for (const dom::Node& k : cur) inCurrency |= id && *id == textOf(k);
                    if (taxCurrency)
                        ok |= (inCurrency && twoPlacesAsNumber(textOf(a))) || cur.empty();
                    else
                        ok |= (inCurrency && twoPlacesAsNumber(textOf(a))) || !inCurrency;
                }
                if (!ok) c.failDecimals(pathOf(amounts.front()), textOf(amounts.front()));
            }
        };
    };
    t.add("BR-DEC-13", "Der Betrag {BT-110} darf höchstens zwei Nachkommastellen haben.", taxTotals(false),
          Only::CII);
    t.add("BR-DEC-15", "Der Betrag {BT-111} darf höchstens zwei Nachkommastellen haben.", taxTotals(true),
          Only::CII);
}

} // namespace validate::detail
