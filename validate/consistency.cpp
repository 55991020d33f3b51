// The consistency rules BR-CO: terms that go together or exclude each
// other, and the sums of lines, allowances, charges, VAT and totals.
#include "validate/codelists.h"
#include "validate/table.h"

#include <algorithm>

namespace validate::detail {

namespace {

// The first child of that name as a number: nothing when absent.
std::optional<Decimal> amountOf(const dom::Node& parent, std::string_view name) {
    const dom::Node n = kid(parent, name);
    if (!n) return std::nullopt;
    const auto v = Decimal::parse(textOf(n));
    return v ? *v : Decimal::invalid();
}

Decimal sumOf(const NodeList& ns) {
    Decimal s;
    for (const dom::Node& n : ns) {
        const auto v = Decimal::parse(textOf(n));
        s = s + (v ? *v : Decimal::invalid());
    }
    return s;
}

// The document's allowances or charges as the sum rules select them: the
// indicator cast to a boolean in both syntaxes ("0" and "1" too in CII).
NodeList acForSums(const Doc& d, bool charge) {
    if (d.ubl) return allowanceCharges(d, charge, false);
    NodeList out;
    for (const dom::Node& ac : kids(MainParts(d).settlement, "SpecifiedTradeAllowanceCharge")) {
        bool hit = false;
        for (const dom::Node& i : along(ac, {"ChargeIndicator", "Indicator"})) {
            const std::string v = trimmed(textOf(i));
            hit |= charge ? (v == "true" || v == "1") : (v == "false" || v == "0");
        }
        if (hit) out.push_back(ac);
    }
    return out;
}

} // namespace

void consistencyRules(Table& t) {
    // Any element counts, empty or not; CII asks it once per VAT breakdown.
    t.add("BR-CO-03", "{BT-7} und {BT-8} schließen einander aus.", [](Check& c) {
        if (c.doc.ubl) {
            const NodeList codes = along(c.doc.root, {"InvoicePeriod", "DescriptionCode"});
            const dom::Node code = codes.empty() ? dom::Node() : codes.front();
            if (kid(c.doc.root, "TaxPointDate") && code) c.fail(pathOf(code));
            return;
        }
        // both stand only in tax elements
        dom::Node point, code;
        each(c.doc, "*TradeTax", [&](const dom::Node& n) {
            if (!point) point = kid(n, "TaxPointDate");
            if (!code) code = kid(n, "DueDateTypeCode");
        });
        if (!point || !code) return;
        for (const dom::Node& b : breakdownContexts(c.doc)) {
            (void)b;
            c.fail(pathOf(code));
        }
    });
    // Only a category of the VAT tax scheme (UBL) or of TypeCode VAT (CII) counts.
    t.add("BR-CO-04", "Jede {BG-25} muss eine {BT-151} haben.", [](Check& c) {
        eachLine(c.doc, [&](const dom::Node& l) {
            const bool has = c.doc.ubl ? anyVatChildHas(c.doc, kid(l, "Item"), "ClassifiedTaxCategory", "ID")
                                       : anyVatChildHas(c.doc, kid(l, "SpecifiedLineTradeSettlement"),
                                                        "ApplicableTradeTax", "CategoryCode");
            if (!has) c.fail(pathOf(l));
        });
    });
    // UBL looks for the first two characters anywhere in the list as one
    // text (so that an empty number, one character or a code's half with a
    // space passes); CII compares them as a code.
    t.add("BR-CO-09",
          "Eine Umsatzsteuer-Identifikationsnummer ({BT-31}, {BT-48}, {BT-63}) muss mit dem Ländercode des "
          "ausstellenden Landes beginnen.",
          [](Check& c) {
              auto prefix = [](const std::string& v) {
                  size_t end = 0, chars = 0;
                  while (end < v.size() && chars < 2) {
                      ++end;
                      while (end < v.size() && (static_cast<unsigned char>(v[end]) & 0xC0) == 0x80) ++end;
                      ++chars;
                  }
                  return v.substr(0, end);
              };
              if (!c.doc.ubl) {
                  each(c.doc, "@", [&](const dom::Node& id) {
                      if (id.localName() != "ID" || id.parent().localName() != "SpecifiedTaxRegistration" ||
                          id.attribute("schemeID") != std::optional<std::string>("VA"))
                          return;
                      const std::string v = textOf(id);
                      if (!listed(Codes::VatPrefixCii, prefix(v))) c.fail(pathOf(id), "", v);
                  });
                  return;
              }
              auto withinList = [](const std::string& p) {
                  return listText(Codes::VatPrefixUbl).find(p) != std::string_view::npos;
              };
              each(c.doc, "PartyTaxScheme", [&](const dom::Node& n) {
                  if (n.localName() != "PartyTaxScheme" || !ublVatCategory(n)) return;
                  const dom::Node id = kid(n, "CompanyID");
                  const std::string v = textOf(id);
                  if (!withinList(prefix(v))) c.fail(pathOf(id ? id : n), "", v);
              });
          });
    t.add("BR-CO-10", "Die {BT-106} muss gleich der Summe der {BT-131|Nettobeträge der Positionen} sein.",
          [](Check& c) {
              const dom::Node tot = totalsElement(c.doc);
              if (!tot) return;
              Decimal sum;
              auto add = [&](const dom::Node& a) {
                  const auto v = Decimal::parse(textOf(a));
                  sum = sum + (v ? *v : Decimal::invalid());
                  return true;
              };
              eachLine(c.doc, [&](const dom::Node& l) {
                  if (c.doc.ubl)
                      eachAlong(l, {"LineExtensionAmount"}, add);
                  else
                      eachAlong(l,
                                {"SpecifiedLineTradeSettlement",
                                 "SpecifiedTradeSettlementLineMonetarySummation", "LineTotalAmount"},
                                add);
              });
              const Decimal want = r2(sum);
              const auto got = amountOf(tot, c.doc.ubl ? "LineExtensionAmount" : "LineTotalAmount");
              if (!got || !(*got == want)) {
                  const dom::Node e = kid(tot, c.doc.ubl ? "LineExtensionAmount" : "LineTotalAmount");
                  c.failNumbers(pathOf(e ? e : tot), want.str(2), written(e));
              }
          });
    // Without the total and without allowances (charges) there is nothing to add up.
    auto acSum = [](bool charge) {
        return [=](Check& c) {
            const dom::Node tot = totalsElement(c.doc);
            if (!tot) return;
            const char* name = charge ? "ChargeTotalAmount" : "AllowanceTotalAmount";
            const NodeList groups = acForSums(c.doc, charge);
            const auto got = amountOf(tot, name);
            if (!got && groups.empty()) return;
            NodeList amounts;
            for (const dom::Node& g : groups) {
                // CII adds the first amount of each
                const NodeList a = kids(g, c.doc.ubl ? "Amount" : "ActualAmount");
                if (c.doc.ubl)
                    for (const dom::Node& n : a) amounts.push_back(n);
                else if (!a.empty())
                    amounts.push_back(a.front());
            }
            const Decimal want = r2(sumOf(amounts));
            if (!got || !(*got == want))
                c.failNumbers(pathOf(kid(tot, name) ? kid(tot, name) : tot), want.str(2),
                              written(kid(tot, name)));
        };
    };
    t.add("BR-CO-11", "Die {BT-107} muss gleich der Summe der {BT-92|Beträge der Nachlässe} sein.",
          acSum(false));
    t.add("BR-CO-12", "Die {BT-108} muss gleich der Summe der {BT-99|Beträge der Zuschläge} sein.",
          acSum(true));
    // UBL without allowances and charges compares the line total unrounded.
    t.add("BR-CO-13",
          "Der {BT-109} muss gleich der {BT-106} abzüglich der {BT-107} zuzüglich der {BT-108} sein.",
          [](Check& c) {
              const dom::Node tot = totalsElement(c.doc);
              if (!tot) return;
              const bool ubl = c.doc.ubl;
              const auto lines = amountOf(tot, ubl ? "LineExtensionAmount" : "LineTotalAmount");
              const auto allow = amountOf(tot, "AllowanceTotalAmount");
              const auto charge = amountOf(tot, "ChargeTotalAmount");
              const char* statedName = ubl ? "TaxExclusiveAmount" : "TaxBasisTotalAmount";
              const auto got = amountOf(tot, statedName);
              std::optional<Decimal> want;
              if (lines) {
                  Decimal w = *lines;
                  if (allow) w = w - *allow;
                  if (charge) w = w + *charge;
                  want = (ubl && !allow && !charge) ? w : r2(w);
              }
              if (!got || !want || !(*got == *want))
                  c.failNumbers(pathOf(kid(tot, statedName) ? kid(tot, statedName) : tot),
                                want ? want->str(2) : "", written(kid(tot, statedName)));
          });
    t.add("BR-CO-14", "Die {BT-110} muss gleich der Summe der {BT-117|Steuerbeträge} sein.", [](Check& c) {
        if (c.doc.ubl) {
            // each tax total that holds a breakdown; a breakdown without an amount adds nothing
            for (const dom::Node& tt : kids(c.doc.root, "TaxTotal")) {
                if (!kid(tt, "TaxSubtotal")) continue;
                Decimal s;
                for (const dom::Node& st : kids(tt, "TaxSubtotal")) {
                    if (!kid(st, "TaxAmount")) continue;
                    auto v = Decimal::parse(textOf(kid(st, "TaxAmount")));
                    s = s + (v ? *v : Decimal::invalid());
                }
                auto got = Decimal::parse(textOf(kid(tt, "TaxAmount")));
                if (!got || !(*got == r2(s)))
                    c.failNumbers(pathOf(kid(tt, "TaxAmount")), r2(s).str(2), written(kid(tt, "TaxAmount")));
            }
            return;
        }
        // CII: the tax totals whose currency is the invoice's as written,
        // against all the header's tax amounts
        const MainParts m(c.doc);
        Decimal sum;
        for (const dom::Node& a : along(m.settlement, {"ApplicableTradeTax", "CalculatedAmount"})) {
            const auto v = Decimal::parse(textOf(a));
            sum = sum + (v ? *v : Decimal::invalid());
        }
        const NodeList curs = kids(m.settlement, "InvoiceCurrencyCode");
        for (const dom::Node& tot : kids(m.settlement, "SpecifiedTradeSettlementHeaderMonetarySummation"))
            for (const dom::Node& a : kids(tot, "TaxTotalAmount")) {
                bool inCurrency = false;
                for (const dom::Node& k : curs)
                    inCurrency |= a.attribute("currencyID") == std::optional<std::string>(textOf(k));
                if (!inCurrency) continue;
                const auto got = Decimal::parse(textOf(a));
                if (!got || !(*got == r2(sum))) c.failNumbers(pathOf(a), r2(sum).str(2), written(a));
            }
    });
    // For each document currency as written (an empty one too): exactly one
    // tax total in it; CII also accepts a total equal to the net total.
    t.add("BR-CO-15", "Der {BT-112} muss gleich dem {BT-109} zuzüglich der {BT-110} sein.", [](Check& c) {
        const MainParts m(c.doc);
        auto number = [](const NodeList& ns) -> std::optional<Decimal> {
            if (ns.empty()) return std::nullopt;
            auto v = Decimal::parse(textOf(ns.front()));
            return v ? *v : Decimal::invalid();
        };
        const NodeList tots = c.doc.ubl
                                  ? kids(c.doc.root, "LegalMonetaryTotal")
                                  : kids(m.settlement, "SpecifiedTradeSettlementHeaderMonetarySummation");
        auto ofTotals = [&](std::string_view name) {
            NodeList out;
            for (const dom::Node& t : tots)
                for (const dom::Node& n : kids(t, name)) out.push_back(n);
            return out;
        };
        const NodeList grossE = ofTotals(c.doc.ubl ? "TaxInclusiveAmount" : "GrandTotalAmount");
        const auto gross = number(grossE);
        const auto net = number(ofTotals(c.doc.ubl ? "TaxExclusiveAmount" : "TaxBasisTotalAmount"));
        const NodeList taxAll =
            c.doc.ubl ? along(c.doc.root, {"TaxTotal", "TaxAmount"}) : ofTotals("TaxTotalAmount");
        for (const dom::Node& cur : kids(c.doc.ubl ? c.doc.root : m.settlement,
                                         c.doc.ubl ? "DocumentCurrencyCode" : "InvoiceCurrencyCode")) {
            NodeList tax;
            for (const dom::Node& a : taxAll)
                if (a.attribute("currencyID") == std::optional<std::string>(textOf(cur))) tax.push_back(a);
            std::optional<Decimal> want;
            if (net && !tax.empty()) want = r2(*net + *number(tax));
            bool ok = tax.size() == 1 && gross && want && *gross == *want;
            if (!c.doc.ubl && gross && net && *gross == *net) ok = true;
            if (!ok)
                c.failNumbers(grossE.empty() ? totalsPath(c.doc) : pathOf(grossE.front()),
                              want ? want->str(2) : "",
                              written(grossE.empty() ? dom::Node() : grossE.front()));
        }
    });
    // UBL rounds each side, CII compares exactly.
    t.add("BR-CO-16",
          "Der {BT-115|fällige Betrag} muss gleich dem {BT-112} abzüglich des {BT-113|bereits gezahlten "
          "Betrags} zuzüglich des {BT-114|Rundungsbetrags} sein.",
          [](Check& c) {
              const dom::Node tot = totalsElement(c.doc);
              if (!tot) return;
              const bool ubl = c.doc.ubl;
              const auto gross = amountOf(tot, ubl ? "TaxInclusiveAmount" : "GrandTotalAmount");
              const auto paid = amountOf(tot, ubl ? "PrepaidAmount" : "TotalPrepaidAmount");
              const auto round = amountOf(tot, ubl ? "PayableRoundingAmount" : "RoundingAmount");
              const char* statedName = ubl ? "PayableAmount" : "DuePayableAmount";
              const dom::Node statedE = kid(tot, statedName);
              const auto got = amountOf(tot, statedName);
              if (!got || !gross) {
                  c.failNumbers(pathOf(statedE ? statedE : tot), "", written(statedE));
                  return;
              }
              bool ok;
              Decimal want;
              if (ubl) {
                  const Decimal left = round ? r2(*got - *round) : *got;
                  want = paid ? r2(*gross - *paid) : *gross;
                  ok = left == want;
                  if (round) want = want + *round;
              } else {
                  want = *gross;
                  if (paid) want = want - *paid;
                  if (round) want = want + *round;
                  ok = *got == want;
              }
              if (!ok) c.failNumbers(pathOf(statedE), want.str(2), written(statedE));
          });
    // The rate counts only in a breakdown of VAT; without one the tax must
    // round to 0. UBL compares within one unit exclusive, CII inclusive.
    t.add("BR-CO-17",
          "Der {BT-117} muss gleich dem {BT-116|steuerpflichtigen Betrag} mal dem {BT-119} (durch 100) sein, "
          "gerundet auf zwei Stellen.",
          [](Check& c) {
              const bool ubl = c.doc.ubl;
              auto number = [](const dom::Node& n) -> std::optional<Decimal> {
                  if (!n) return std::nullopt;
                  auto v = Decimal::parse(textOf(n));
                  return v ? *v : Decimal::invalid();
              };
              for (const dom::Node& b : breakdownContexts(c.doc)) {
                  dom::Node rateE;
                  if (ubl)
                      rateE = kid(vatChild(c.doc, b, "TaxCategory"), "Percent");
                  else if (ciiVatTax(b, true))
                      rateE = kid(b, "RateApplicablePercent");
                  const dom::Node taxE = kid(b, ubl ? "TaxAmount" : "CalculatedAmount");
                  const auto rate = number(rateE), tax = number(taxE),
                             base = number(kid(b, ubl ? "TaxableAmount" : "BasisAmount"));
                  const Decimal zero;
                  bool ok = false;
                  Decimal want;
                  if (!rate || rate->rounded(0) == zero) {
                      ok = tax && tax->rounded(0) == zero;
                  } else if (tax && base && rate->ok()) {
                      want = r2(base->abs() * rate->shifted(2));
                      const Decimal one = Decimal::fromInt(1), a = tax->abs();
                      if (ubl)
                          ok = (a - one).less(want) && (a + one).greater(want);
                      else
                          ok = !(a - one).greater(want) && !(a + one).less(want) && (a - one).compare(want) &&
                               (a + one).compare(want);
                  }
                  if (!ok) c.failNumbers(taxE ? pathOf(taxE) : pathOf(b), want.str(2), written(taxE));
              }
          });
    t.add("BR-CO-18", "Eine Rechnung muss mindestens eine {BG-23} enthalten.", [](Check& c) {
        if (c.doc.ubl) {
            for (const dom::Node& tt : kids(c.doc.root, "TaxTotal"))
                if (kid(tt, "TaxSubtotal")) return;
            c.fail("");
            return;
        }
        // CII asks in each line
        if (lineElements(c.doc).empty()) return;
        if (!kid(MainParts(c.doc).settlement, "ApplicableTradeTax")) c.fail("");
    });
    t.add("BR-CO-19", "Ist ein {BG-14} angegeben, muss sein {BT-73} oder sein {BT-74} angegeben sein.",
          [](Check& c) {
              const NodeList periods = c.doc.ubl ? ublDocumentPeriods(c.doc)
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
    const struct {
        const char* rule;
        const char* text;
        bool charge, lines;
    } reasons[] = {
        {"BR-CO-21", "Jeder {BG-20} muss einen {BT-97} oder einen {BT-98} haben.", false, false},
        {"BR-CO-22", "Jeder {BG-21} muss einen {BT-104} oder einen {BT-105} haben.", true, false},
        {"BR-CO-23", "Jeder {BG-27} muss einen {BT-139} oder einen {BT-140} haben.", false, true},
        {"BR-CO-24", "Jeder {BG-28} muss einen {BT-144} oder einen {BT-145} haben.", true, true},
    };
    for (const auto& r : reasons) {
        const bool charge = r.charge, lines = r.lines;
        t.add(r.rule, r.text, [charge, lines](Check& c) {
            for (const dom::Node& ac : allowanceCharges(c.doc, charge, lines)) {
                const bool ok =
                    c.doc.ubl ? (kid(ac, "AllowanceChargeReason") || kid(ac, "AllowanceChargeReasonCode"))
                              : (kid(ac, "Reason") || kid(ac, "ReasonCode"));
                if (!ok) c.fail(pathOf(ac));
            }
        });
    }
    // Any identifier element counts, empty or not; UBL leaves a SEPA
    // identifier aside and takes only the VAT tax scheme's number.
    t.add("BR-CO-26", "Der Verkäufer muss durch {BT-29}, {BT-30} oder {BT-31} gekennzeichnet sein.",
          [](Check& c) {
              const MainParts m(c.doc);
              if (c.doc.ubl) {
                  for (const dom::Node& sp : kids(c.doc.root, "AccountingSupplierParty")) {
                      bool ok = false;
                      for (const dom::Node& p : kids(sp, "Party")) {
                          for (const dom::Node& ts : kids(p, "PartyTaxScheme"))
                              ok |= ublVatCategory(ts) && kid(ts, "CompanyID");
                          for (const dom::Node& id : along(p, {"PartyIdentification", "ID"}))
                              ok |= id.attribute("schemeID").value_or("") != "SEPA";
                          ok |= !along(p, {"PartyLegalEntity", "CompanyID"}).empty();
                      }
                      if (!ok) c.fail(pathOf(sp));
                  }
                  return;
              }
              for (const dom::Node& s : kids(m.agreement, "SellerTradeParty")) {
                  bool ok =
                      kid(s, "ID") || kid(s, "GlobalID") || kid(kid(s, "SpecifiedLegalOrganization"), "ID");
                  for (const dom::Node& id : along(s, {"SpecifiedTaxRegistration", "ID"}))
                      ok |= id.attribute("schemeID").value_or("\x01") == "VA";
                  if (!ok) c.fail(pathOf(s));
              }
          });
}

} // namespace validate::detail
