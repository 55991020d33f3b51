// The consistency rules BR-CO: terms that go together or exclude each
// other, and the sums of lines, allowances, charges, VAT and totals.
#include "validate/codelists.h"
#include "validate/table.h"

#include <algorithm>

namespace validate::detail {

namespace {

Decimal sum(const std::vector<const Entry*>& groups, std::string_view id) {
    Decimal s;
    for (const Entry* g : groups)
        for (const Entry* e : all(g, id)) s = s + *num(e);
    return s;
}

} // namespace

void consistencyRules(Table& t) {
    t.add("BR-CO-03", "{BT-7} und {BT-8} schließen einander aus.", [](Check& c) {
        if (has(c.doc.inv, "BT-7") && has(c.doc.inv, "BT-8")) c.fail(pathOf(get(c.doc.inv, "BT-8")));
    });
    t.add("BR-CO-04", "Jede {BG-25} muss eine {BT-151} haben.", [](Check& c) {
        for (const Entry* l : c.doc.lines)
            if (lineCategory(l).empty()) c.fail(pathOf(l));
    });
    t.add("BR-CO-09",
          "Eine Umsatzsteuer-Identifikationsnummer ({BT-31}, {BT-48}, {BT-63}) muss mit dem Ländercode des "
          "ausstellenden Landes beginnen.",
          [](Check& c) {
              for (const char* id : {"BT-31", "BT-48", "BT-63"})
                  for (const Entry* e : c.doc.all(id)) {
                      if (!c.doc.ubl && trimmed(e->scheme()) != "VA") continue;
                      if (c.doc.ubl && e->path().find("cac:PartyTaxScheme") != std::string::npos) continue;
                      const std::string v = e->value.substr(0, 2);
                      if (!listed(c.doc.ubl ? Codes::VatPrefixUbl : Codes::VatPrefixCii, v))
                          c.fail(e->path(), "", e->value);
                  }
              if (!c.doc.ubl) return;
              each(c.doc, "PartyTaxScheme", [&](const dom::Node& n) {
                  if (n.localName() != "PartyTaxScheme" || !isVat(textOf(at(n, {"TaxScheme", "ID"})))) return;
                  if (!kid(n, "CompanyID")) return;
                  const std::string v = textOf(kid(n, "CompanyID"));
                  if (!listed(Codes::VatPrefixUbl, v.substr(0, std::min<size_t>(2, v.size()))))
                      c.fail(pathOf(kid(n, "CompanyID")), "", v);
              });
          });
    t.add("BR-CO-10", "Die {BT-106} muss gleich der Summe der {BT-131|Nettobeträge der Positionen} sein.",
          [](Check& c) {
              if (!totalsElement(c.doc)) return;
              const Entry* stated = get(c.doc.totals, "BT-106");
              const Decimal want = r2(sum(c.doc.lines, "BT-131"));
              auto got = num(stated);
              if (!got || !(*got == want))
                  c.failNumbers(stated ? stated->path() : totalsPath(c.doc), want.str(2), written(stated));
          });
    auto acSum = [](const char* totalId, const char* amountId, bool charge) {
        return [=](Check& c) {
            if (!totalsElement(c.doc)) return;
            const auto& groups = charge ? c.doc.charges : c.doc.allowances;
            const Entry* stated = get(c.doc.totals, totalId);
            if (!stated && groups.empty()) return;
            Decimal s;
            for (const Entry* g : groups) {
                // CII adds the first amount of each
                auto v = num(get(g, amountId));
                if (v) s = s + *v;
            }
            const Decimal want = r2(s);
            auto got = num(stated);
            if (!got || !(*got == want))
                c.failNumbers(stated ? stated->path() : totalsPath(c.doc), want.str(2), written(stated));
        };
    };
    t.add("BR-CO-11", "Die {BT-107} muss gleich der Summe der {BT-92|Beträge der Nachlässe} sein.",
          acSum("BT-107", "BT-92", false));
    t.add("BR-CO-12", "Die {BT-108} muss gleich der Summe der {BT-99|Beträge der Zuschläge} sein.",
          acSum("BT-108", "BT-99", true));
    t.add("BR-CO-13",
          "Der {BT-109} muss gleich der {BT-106} abzüglich der {BT-107} zuzüglich der {BT-108} sein.",
          [](Check& c) {
              if (!totalsElement(c.doc)) return;
              const Entry* tot = c.doc.totals;
              const Entry *lines = get(tot, "BT-106"), *allow = get(tot, "BT-107"),
                          *charge = get(tot, "BT-108");
              const Entry* stated = get(tot, "BT-109");
              auto got = num(stated);
              std::optional<Decimal> want;
              if (lines) {
                  Decimal w = *num(lines);
                  if (allow) w = w - *num(allow);
                  if (charge) w = w + *num(charge);
                  want = (c.doc.ubl && !allow && !charge) ? w : r2(w);
              }
              if (!got || !want || !(*got == *want))
                  c.failNumbers(stated ? stated->path() : totalsPath(c.doc), want ? want->str(2) : "",
                                written(stated));
          });
    t.add("BR-CO-14", "Die {BT-110} muss gleich der Summe der {BT-117|Steuerbeträge} sein.", [](Check& c) {
        const std::string cur(val(get(c.doc.inv, "BT-5")));
        const Decimal want = r2(sum(c.doc.vat, "BT-117"));
        if (c.doc.ubl) {
            if (c.doc.vat.empty()) return;
            // the tax total that holds the breakdown
            for (const dom::Node& tt : kids(c.doc.root, "TaxTotal")) {
                if (!kid(tt, "TaxSubtotal")) continue;
                Decimal s;
                for (const dom::Node& st : kids(tt, "TaxSubtotal")) {
                    auto v = Decimal::parse(textOf(kid(st, "TaxAmount")));
                    s = s + (v ? *v : Decimal::invalid());
                }
                auto got = Decimal::parse(textOf(kid(tt, "TaxAmount")));
                if (!got || !(*got == r2(s)))
                    c.failNumbers(pathOf(kid(tt, "TaxAmount")), r2(s).str(2), written(kid(tt, "TaxAmount")));
            }
            return;
        }
        for (const Entry* e : c.doc.all("BT-110")) {
            if (trimmed(e->currency()) != cur) continue;
            auto got = num(e);
            if (!(*got == want)) c.failNumbers(e->path(), want.str(2), e->value);
        }
    });
    t.add("BR-CO-15", "Der {BT-112} muss gleich dem {BT-109} zuzüglich der {BT-110} sein.", [](Check& c) {
        const Entry* curE = get(c.doc.inv, "BT-5");
        if (!curE) return;
        const std::string cur(val(curE));
        std::vector<const Entry*> tax;
        for (const char* id : {"BT-110", "BT-111"})
            for (const Entry* e : c.doc.all(id))
                if (trimmed(e->currency()) == cur) tax.push_back(e);
        const Entry* stated = get(c.doc.totals, "BT-112");
        const Entry* net = get(c.doc.totals, "BT-109");
        auto got = num(stated);
        // CII also accepts a total equal to the net total
        if (!c.doc.ubl && got && net && *got == *num(net)) return;
        if (tax.size() != 1 || !net) {
            c.failNumbers(stated ? stated->path() : totalsPath(c.doc), "", written(stated));
            return;
        }
        const Decimal want = r2(*num(net) + *num(tax[0]));
        if (!got || !(*got == want))
            c.failNumbers(stated ? stated->path() : totalsPath(c.doc), want.str(2), written(stated));
    });
    t.add("BR-CO-16",
          "Der {BT-115|fällige Betrag} muss gleich dem {BT-112} abzüglich des {BT-113|bereits gezahlten "
          "Betrags} zuzüglich des {BT-114|Rundungsbetrags} sein.",
          [](Check& c) {
              if (!totalsElement(c.doc)) return;
              const Entry* tot = c.doc.totals;
              const Entry *gross = get(tot, "BT-112"), *paid = get(tot, "BT-113"),
                          *round = get(tot, "BT-114");
              const Entry* stated = get(tot, "BT-115");
              auto got = num(stated);
              if (!got || !gross) {
                  c.failNumbers(stated ? stated->path() : totalsPath(c.doc), "", written(stated));
                  return;
              }
              bool ok;
              Decimal want;
              if (c.doc.ubl) {
                  Decimal left = round ? r2(*got - *num(round)) : *got;
                  want = paid ? r2(*num(gross) - *num(paid)) : *num(gross);
                  ok = left == want;
                  if (round) want = want + *num(round);
              } else {
                  want = *num(gross);
                  if (paid) want = want - *num(paid);
                  if (round) want = want + *num(round);
                  ok = *got == want;
              }
              if (!ok) c.failNumbers(stated->path(), want.str(2), stated->value);
          });
    t.add("BR-CO-17",
          "Der {BT-117} muss gleich dem {BT-116|steuerpflichtigen Betrag} mal dem {BT-119} (durch 100) sein, "
          "gerundet auf zwei Stellen.",
          [](Check& c) {
              for (const Entry* g : c.doc.vat) {
                  const Entry *rateE = get(g, "BT-119"), *taxE = get(g, "BT-117"), *baseE = get(g, "BT-116");
                  auto tax = num(taxE);
                  auto base = num(baseE);
                  bool ok;
                  Decimal want;
                  if (!rateE || num(rateE)->rounded(0) == Decimal()) {
                      ok = tax && tax->rounded(0) == Decimal();
                  } else {
                      if (!tax || !base) {
                          c.fail(pathOf(g));
                          continue;
                      }
                      want = r2(base->abs() * num(rateE)->shifted(2));
                      const Decimal one = Decimal::fromInt(1), a = tax->abs();
                      if (c.doc.ubl)
                          ok = (a - one).less(want) && (a + one).greater(want);
                      else
                          ok = !(a - one).greater(want) && !(a + one).less(want);
                  }
                  if (!ok) c.failNumbers(taxE ? taxE->path() : pathOf(g), want.str(2), written(taxE));
              }
          });
    t.add("BR-CO-18", "Eine Rechnung muss mindestens eine {BG-23} enthalten.", [](Check& c) {
        if (!c.doc.vat.empty()) return;
        if (c.doc.ubl) {
            for (const dom::Node& tt : kids(c.doc.root, "TaxTotal"))
                if (kid(tt, "TaxSubtotal")) return;
            c.fail("");
            return;
        }
        if (c.doc.lines.empty()) return;
        if (!kid(at(c.doc.root, {"SupplyChainTradeTransaction", "ApplicableHeaderTradeSettlement"}),
                 "ApplicableTradeTax"))
            c.fail("");
    });
    t.add("BR-CO-19", "Ist ein {BG-14} angegeben, muss sein {BT-73} oder sein {BT-74} angegeben sein.",
          [](Check& c) {
              const NodeList periods = c.doc.ubl ? kids(c.doc.root, "InvoicePeriod")
                                                 : kids(at(c.doc.root, {"SupplyChainTradeTransaction",
                                                                        "ApplicableHeaderTradeSettlement"}),
                                                        "BillingSpecifiedPeriod");
              for (const dom::Node& p : periods) {
                  const bool ok =
                      c.doc.ubl ? (kid(p, "StartDate") || kid(p, "EndDate") || kid(p, "DescriptionCode"))
                                : (kid(p, "StartDateTime") || kid(p, "EndDateTime"));
                  if (!ok) c.fail(pathOf(p));
              }
          });
    t.add("BR-CO-20", "Ist ein {BG-26} angegeben, muss sein {BT-134} oder sein {BT-135} angegeben sein.",
          [](Check& c) {
              std::vector<dom::Node> periods;
              if (c.doc.ubl) {
                  for (const char* line : {"InvoiceLine", "CreditNoteLine"})
                      for (const dom::Node& l : kids(c.doc.root, line))
                          for (const dom::Node& p : kids(l, "InvoicePeriod")) periods.push_back(p);
              } else {
                  for (const dom::Node& l : kids(kid(c.doc.root, "SupplyChainTradeTransaction"),
                                                 "IncludedSupplyChainTradeLineItem"))
                      for (const dom::Node& p :
                           kids(kid(l, "SpecifiedLineTradeSettlement"), "BillingSpecifiedPeriod"))
                          periods.push_back(p);
              }
              for (const dom::Node& p : periods) {
                  const bool ok = c.doc.ubl ? (kid(p, "StartDate") || kid(p, "EndDate"))
                                            : (kid(p, "StartDateTime") || kid(p, "EndDateTime"));
                  if (!ok) c.fail(pathOf(p));
              }
          });
    t.add("BR-CO-21", "Jeder {BG-20} muss einen {BT-97} oder einen {BT-98} haben.",
          eitherOf("BG-20", "BT-97", "BT-98"));
    t.add("BR-CO-22", "Jeder {BG-21} muss einen {BT-104} oder einen {BT-105} haben.",
          eitherOf("BG-21", "BT-104", "BT-105"));
    t.add("BR-CO-23", "Jeder {BG-27} muss einen {BT-139} oder einen {BT-140} haben.",
          eitherOf("BG-27", "BT-139", "BT-140"));
    t.add("BR-CO-24", "Jeder {BG-28} muss einen {BT-144} oder einen {BT-145} haben.",
          eitherOf("BG-28", "BT-144", "BT-145"));
    t.add("BR-CO-26", "Der Verkäufer muss durch {BT-29}, {BT-30} oder {BT-31} gekennzeichnet sein.",
          [](Check& c) {
              if (!c.doc.seller) return;
              if (!has(c.doc.seller, "BT-29") && !has(c.doc.seller, "BT-30") && !has(c.doc.seller, "BT-31"))
                  c.fail(pathOf(c.doc.seller));
          });
}

} // namespace validate::detail
