// The Peppol rules that XRechnung 3.0 takes over: electronic addresses, the
// business process, no empty elements, allowances and charges computed from
// base and percentage, line amounts from quantity and price, price-level
// allowances, line periods within the invoice period, tax totals in the tax
// currency.
#include "validate/rules.h"

#include <algorithm>
#include <functional>

namespace validate::detail {

namespace {

using Sev = Finding::Severity;
using Node = dom::Node;

std::string value(const Node& n) {
    if (!n) return {};
    const std::string t = textIn(n);
    const char* ws = " \t\r\n";
    const size_t a = t.find_first_not_of(ws);
    if (a == std::string::npos) return {};
    return t.substr(a, t.find_last_not_of(ws) - a + 1);
}

std::optional<Decimal> number(const Node& n) {
    if (!n) return std::nullopt;
    return Decimal::parse(textIn(n));
}

std::string attr(const Node& n, std::string_view name) {
    if (!n) return {};
    auto a = n.attribute(name);
    return a ? *a : std::string();
}

struct Places : MainParts {
    using MainParts::MainParts;
    std::string currency() const {
        return value(ubl ? childNamed(root, "DocumentCurrencyCode")
                         : childNamed(settlement, "InvoiceCurrencyCode"));
    }
    std::string taxCurrency() const {
        return value(ubl ? childNamed(root, "TaxCurrencyCode") : childNamed(settlement, "TaxCurrencyCode"));
    }
    // The document- and line-level allowances and charges (not those of prices).
    NodeList allowanceCharges() const {
        NodeList out;
        if (ubl) {
            out = childrenNamed(root, "AllowanceCharge");
            for (const Node& l : lines())
                for (const Node& ac : childrenNamed(l, "AllowanceCharge")) out.push_back(ac);
        } else {
            out = childrenNamed(settlement, "SpecifiedTradeAllowanceCharge");
            for (const Node& l : lines())
                for (const Node& ac : childrenNamed(childNamed(l, "SpecifiedLineTradeSettlement"),
                                                    "SpecifiedTradeAllowanceCharge"))
                    out.push_back(ac);
        }
        return out;
    }
    // The allowances on gross prices.
    NodeList priceAllowances() const {
        NodeList out;
        for (const Node& l : lines()) {
            const NodeList acs = ubl ? childrenNamed(childNamed(l, "Price"), "AllowanceCharge")
                                     : childrenNamed(childAt(l, {"SpecifiedLineTradeAgreement",
                                                                 "GrossPriceProductTradePrice"}),
                                                     "AppliedTradeAllowanceCharge");
            for (const Node& ac : acs) out.push_back(ac);
        }
        return out;
    }
};

std::string indicator(const Doc& d, const Node& ac) {
    return value(d.ubl ? childNamed(ac, "ChargeIndicator") : childAt(ac, {"ChargeIndicator", "Indicator"}));
}

// What a computed amount may differ by: rounding of currencies without
// cents in practice (HUF) allows half a unit, others two cents.
Decimal slack(const Places& p) {
    return *Decimal::parse(p.currency() == "HUF" ? "0.5" : "0.02");
}

bool within(const Decimal& a, const Decimal& b, const Decimal& s) {
    const auto c = (a - b).abs().compare(s);
    return c && *c <= 0;
}

struct PTable {
    std::vector<Rule>& rows;
    void add(std::string id, std::string text, std::function<void(Check&)> run, Only only = Only::Any) {
        Rule r{std::move(id), Sev::Fatal, only, std::move(text), std::move(run)};
        r.xrechnung = true;
        rows.push_back(std::move(r));
    }
};

void documentRules(PTable& t) {
    t.add("PEPPOL-EN16931-R001", "{BT-23} muss angegeben sein.", [](Check& c) {
        const Places p(c.doc);
        const Node id = p.ubl ? childNamed(p.root, "ProfileID")
                              : childAt(p.root, {"ExchangedDocumentContext",
                                                 "BusinessProcessSpecifiedDocumentContextParameter", "ID"});
        if (value(id).empty()) c.fail("");
    });
    t.add("PEPPOL-EN16931-R005", "{BT-6} muss sich von {BT-5} unterscheiden, wenn er angegeben ist.",
          [](Check& c) {
              const Places p(c.doc);
              const std::string tax = p.taxCurrency();
              if (!tax.empty() && tax == p.currency()) c.fail("", {}, tax);
          });
    t.add("PEPPOL-EN16931-R008", "Die Rechnung darf keine leeren Elemente enthalten.", [](Check& c) {
        eachBelow(c.doc.root, [&](const Node& n) {
            for (Node k = n.firstChild(); k; k = k.nextSibling())
                if (k.isElement()) return;
            if (!c.doc.ubl && n.localName() == "ApplicableHeaderTradeDelivery") return;
            // blank: its one text (without copying it), or all of its text
            const std::optional<std::string_view> text = n.textView();
            const bool blank =
                text ? text->find_first_not_of(" \t\r\n") == std::string_view::npos : value(n).empty();
            if (blank) c.fail(placeOf(n));
        });
    });
    t.add("PEPPOL-EN16931-R010", "{BT-49} muss angegeben sein.", [](Check& c) {
        const Places p(c.doc);
        const Node n = p.ubl
                           ? childAt(p.root, {"AccountingCustomerParty", "Party", "EndpointID"})
                           : childAt(p.agreement, {"BuyerTradeParty", "URIUniversalCommunication", "URIID"});
        if (!n) c.fail("");
    });
    t.add("PEPPOL-EN16931-R020", "{BT-34} muss angegeben sein.", [](Check& c) {
        const Places p(c.doc);
        const Node n = p.ubl
                           ? childAt(p.root, {"AccountingSupplierParty", "Party", "EndpointID"})
                           : childAt(p.agreement, {"SellerTradeParty", "URIUniversalCommunication", "URIID"});
        if (!n) c.fail("");
    });
    // the tax totals: by currency
    struct Totals {
        int withSub = 0, withoutSub = 0;
        std::vector<std::pair<std::string, Node>> amounts; // currency, amount
    };
    auto totals = [](const Places& p) {
        Totals r;
        if (p.ubl) {
            for (const Node& tt : childrenNamed(p.root, "TaxTotal")) {
                (childNamed(tt, "TaxSubtotal") ? r.withSub : r.withoutSub)++;
                if (const Node a = childNamed(tt, "TaxAmount"))
                    r.amounts.emplace_back(attr(a, "currencyID"), a);
            }
        } else {
            for (const Node& a :
                 childrenNamed(childNamed(p.settlement, "SpecifiedTradeSettlementHeaderMonetarySummation"),
                               "TaxTotalAmount"))
                r.amounts.emplace_back(attr(a, "currencyID"), a);
        }
        return r;
    };
    auto inCurrency = [](const Totals& t, const std::string& cur) {
        return std::count_if(t.amounts.begin(), t.amounts.end(),
                             [&](const auto& a) { return a.first == cur; });
    };
    t.add("PEPPOL-EN16931-R053",
          "{BT-110} darf nur einmal angegeben sein (eine Steuersumme mit Aufschlüsselung).",
          [totals, inCurrency](Check& c) {
              const Places p(c.doc);
              const Totals tt = totals(p);
              if (p.ubl ? tt.withSub != 1 : inCurrency(tt, p.currency()) > 1) c.fail("");
          });
    t.add("PEPPOL-EN16931-R054",
          "{BT-111} muss genau einmal angegeben sein, wenn {BT-6} angegeben ist, sonst nicht.",
          [totals, inCurrency](Check& c) {
              const Places p(c.doc);
              const Totals tt = totals(p);
              const std::string tax = p.taxCurrency();
              if (p.ubl) {
                  if (tt.withoutSub != (tax.empty() ? 0 : 1)) c.fail("");
              } else if (!tax.empty() && tax != p.currency() && inCurrency(tt, tax) != 1) {
                  c.fail("");
              }
          });
    t.add("PEPPOL-EN16931-R055", "{BT-110} und {BT-111} müssen dasselbe Vorzeichen haben.",
          [totals](Check& c) {
              const Places p(c.doc);
              const std::string tax = p.taxCurrency();
              if (tax.empty()) return;
              std::optional<Decimal> inDoc, inTax;
              for (const auto& [cur, a] : totals(p).amounts) {
                  if (cur == p.currency() && !inDoc)
                      inDoc = number(a);
                  else if (cur == tax && !inTax)
                      inTax = number(a);
              }
              if (!inDoc || !inTax || !inDoc->ok() || !inTax->ok()) return;
              if ((inDoc->sign() < 0) != (inTax->sign() < 0))
                  c.fail("", {}, inDoc->str() + " / " + inTax->str());
          });
    t.add("PEPPOL-EN16931-R061", "Bei {BT-81} 49 oder 59 (Lastschrift) muss {BT-89} angegeben sein.",
          [](Check& c) {
              const Places p(c.doc);
              for (const Node& pm :
                   p.ubl ? childrenNamed(p.root, "PaymentMeans")
                         : childrenNamed(p.settlement, "SpecifiedTradeSettlementPaymentMeans")) {
                  const std::string code = value(childNamed(pm, p.ubl ? "PaymentMeansCode" : "TypeCode"));
                  if (code != "49" && code != "59") continue;
                  const Node m =
                      p.ubl ? childAt(pm, {"PaymentMandate", "ID"})
                            : childAt(p.settlement, {"SpecifiedTradePaymentTerms", "DirectDebitMandateID"});
                  if (value(m).empty()) c.fail(placeOf(pm));
              }
          });
}

void allowanceRules(PTable& t) {
    auto base = [](const Doc& d, const Node& ac) {
        return childNamed(ac, d.ubl ? "BaseAmount" : "BasisAmount");
    };
    auto percent = [](const Doc& d, const Node& ac) {
        return childNamed(ac, d.ubl ? "MultiplierFactorNumeric" : "CalculationPercent");
    };
    t.add("PEPPOL-EN16931-R040",
          "Der Betrag eines Nachlasses oder Zuschlags muss Grundbetrag × Prozentsatz / 100 sein, wenn beide "
          "angegeben sind.",
          [base, percent](Check& c) {
              const Places p(c.doc);
              for (const Node& ac : p.allowanceCharges()) {
                  const auto b = number(base(c.doc, ac)), pc = number(percent(c.doc, ac));
                  if (!b || !pc) continue;
                  const Decimal amount =
                      number(childNamed(ac, c.doc.ubl ? "Amount" : "ActualAmount")).value_or(Decimal());
                  const Decimal want = (*b * *pc).shifted(2);
                  if (!within(amount, want, slack(p))) c.failNumbers(placeOf(ac), want.str(2), amount.str(2));
              }
          });
    t.add("PEPPOL-EN16931-R041",
          "Ist der Prozentsatz eines Nachlasses oder Zuschlags angegeben, muss auch der "
          "Grundbetrag angegeben sein.",
          [base, percent](Check& c) {
              for (const Node& ac : Places(c.doc).allowanceCharges())
                  if (percent(c.doc, ac) && !base(c.doc, ac)) c.fail(placeOf(ac));
          });
    t.add("PEPPOL-EN16931-R042",
          "Ist der Grundbetrag eines Nachlasses oder Zuschlags angegeben, muss auch der "
          "Prozentsatz angegeben sein.",
          [base, percent](Check& c) {
              for (const Node& ac : Places(c.doc).allowanceCharges())
                  if (base(c.doc, ac) && !percent(c.doc, ac)) c.fail(placeOf(ac));
          });
    t.add(
        "PEPPOL-EN16931-R043", "Die Kennzeichnung als Nachlass oder Zuschlag muss „true“ oder „false“ sein.",
        [](Check& c) {
            for (const Node& ac : Places(c.doc).allowanceCharges()) {
                const std::string v = indicator(c.doc, ac);
                if (v != "true" && v != "false") c.fail(placeOf(ac), {}, v);
            }
        },
        Only::UBL);
    t.add(
        "PEPPOL-EN16931-R043-1",
        "Die Kennzeichnung als Nachlass oder Zuschlag muss „true“ oder „false“ sein.",
        [](Check& c) {
            for (const Node& ac : Places(c.doc).allowanceCharges()) {
                const std::string v = indicator(c.doc, ac);
                if (v != "true" && v != "false") c.fail(placeOf(ac), {}, v);
            }
        },
        Only::CII);
    t.add(
        "PEPPOL-EN16931-R043-2",
        "Die Kennzeichnung eines Nachlasses auf den Preis muss „true“ oder „false“ sein.",
        [](Check& c) {
            for (const Node& ac : Places(c.doc).priceAllowances()) {
                const std::string v = indicator(c.doc, ac);
                if (v != "true" && v != "false") c.fail(placeOf(ac), {}, v);
            }
        },
        Only::CII);
    t.add("PEPPOL-EN16931-R044", "Auf den Preis ist nur ein Nachlass zulässig, kein Zuschlag.", [](Check& c) {
        for (const Node& ac : Places(c.doc).priceAllowances())
            if (indicator(c.doc, ac) != "false") c.fail(placeOf(ac), {}, indicator(c.doc, ac));
    });
    t.add("PEPPOL-EN16931-R046",
          "{BT-146} muss {BT-148} abzüglich {BT-147} sein, wenn {BT-148} angegeben ist.", [](Check& c) {
              for (const Node& l : Places(c.doc).lines()) {
                  std::optional<Decimal> gross, net;
                  Decimal off;
                  if (c.doc.ubl) {
                      const Node price = childNamed(l, "Price");
                      for (const Node& ac : childrenNamed(price, "AllowanceCharge")) {
                          if (!gross) gross = number(childNamed(ac, "BaseAmount"));
                          off = off + number(childNamed(ac, "Amount")).value_or(Decimal());
                      }
                      net = number(childNamed(price, "PriceAmount"));
                  } else {
                      const Node a = childNamed(l, "SpecifiedLineTradeAgreement");
                      const Node g = childNamed(a, "GrossPriceProductTradePrice");
                      if (childrenNamed(g, "AppliedTradeAllowanceCharge").empty()) continue;
                      gross = number(childNamed(g, "ChargeAmount"));
                      for (const Node& ac : childrenNamed(g, "AppliedTradeAllowanceCharge"))
                          off = off + number(childNamed(ac, "ActualAmount")).value_or(Decimal());
                      net = number(childAt(a, {"NetPriceProductTradePrice", "ChargeAmount"}));
                  }
                  if (!gross || !gross->ok()) continue;
                  const Decimal want = *gross - off;
                  if (!net || !(*net == want)) c.failNumbers(placeOf(l), want.str(2), net ? net->str(2) : "");
              }
          });
}

// The price base quantities of a line (BT-149): in CII of the net and the gross price.
std::vector<Node> baseQuantities(const Places& p, const Node& l) {
    std::vector<Node> out;
    if (p.ubl) {
        out.push_back(childAt(l, {"Price", "BaseQuantity"}));
    } else {
        const Node a = childNamed(l, "SpecifiedLineTradeAgreement");
        out.push_back(childAt(a, {"NetPriceProductTradePrice", "BasisQuantity"}));
        out.push_back(childAt(a, {"GrossPriceProductTradePrice", "BasisQuantity"}));
    }
    out.erase(std::remove_if(out.begin(), out.end(), [](const Node& n) { return !n; }), out.end());
    return out;
}

void lineRules(PTable& t) {
    struct Line {
        Node node;
        Decimal amount, quantity, price, base, charges, allowances;
        Node baseNode, quantityNode;
        bool baseGiven = false;
    };
    // each line in turn, without keeping them all
    auto eachLine = [](const Doc& d, const std::function<void(const Line&)>& fn) {
        for (const Node& l : Places(d).lines()) {
            Line r;
            r.node = l;
            Node amount, price, acParent;
            if (d.ubl) {
                amount = childNamed(l, "LineExtensionAmount");
                r.quantityNode = childNamed(l, "InvoicedQuantity");
                if (!r.quantityNode) r.quantityNode = childNamed(l, "CreditedQuantity");
                price = childAt(l, {"Price", "PriceAmount"});
                r.baseNode = childAt(l, {"Price", "BaseQuantity"});
                acParent = l;
            } else {
                const Node s = childNamed(l, "SpecifiedLineTradeSettlement");
                amount = childAt(s, {"SpecifiedTradeSettlementLineMonetarySummation", "LineTotalAmount"});
                r.quantityNode = childAt(l, {"SpecifiedLineTradeDelivery", "BilledQuantity"});
                const Node np = childAt(l, {"SpecifiedLineTradeAgreement", "NetPriceProductTradePrice"});
                price = childNamed(np, "ChargeAmount");
                r.baseNode = childNamed(np, "BasisQuantity");
                acParent = s;
            }
            auto numOr = [](const Node& n, Decimal dflt) {
                const auto v = number(n);
                return v && v->ok() ? *v : dflt;
            };
            r.amount = numOr(amount, Decimal());
            r.quantity = numOr(r.quantityNode, Decimal::fromInt(1));
            r.price = numOr(price, Decimal());
            r.base = numOr(r.baseNode, Decimal::fromInt(1));
            if (r.base.sign() == 0) r.base = Decimal::fromInt(1);
            for (const Node& ac :
                 childrenNamed(acParent, d.ubl ? "AllowanceCharge" : "SpecifiedTradeAllowanceCharge")) {
                const Decimal a = numOr(childNamed(ac, d.ubl ? "Amount" : "ActualAmount"), Decimal());
                (indicator(d, ac) == "true" ? r.charges : r.allowances) =
                    (indicator(d, ac) == "true" ? r.charges : r.allowances) + a;
            }
            fn(r);
        }
    };
    t.add("PEPPOL-EN16931-R120",
          "{BT-131} muss {BT-129} × {BT-146} / {BT-149} zuzüglich der Zuschläge und abzüglich der Nachlässe "
          "der "
          "Position sein.",
          [eachLine](Check& c) {
              const Decimal s = slack(Places(c.doc));
              eachLine(c.doc, [&](const Line& l) {
                  // compared times the base quantity, which keeps it exact
                  const Decimal lhs = l.amount * l.base;
                  const Decimal rhs = l.quantity * l.price + (l.charges - l.allowances) * l.base;
                  if (!within(lhs, rhs, s * l.base.abs()))
                      c.failNumbers(placeOf(l.node), {}, l.amount.str(2));
              });
          });
    t.add("PEPPOL-EN16931-R121", "{BT-149} muss größer als null sein.", [](Check& c) {
        const Places p(c.doc);
        for (const Node& l : p.lines())
            for (const Node& b : baseQuantities(p, l)) {
                const auto v = number(b);
                if (!v || !v->ok() || v->sign() <= 0) c.failNumbers(placeOf(b), {}, value(b));
            }
    });
    t.add("PEPPOL-EN16931-R130", "Die Einheit von {BT-149} muss die von {BT-129} sein.", [](Check& c) {
        const Places p(c.doc);
        for (const Node& l : p.lines()) {
            Node q;
            if (p.ubl) {
                q = childNamed(l, "InvoicedQuantity");
                if (!q) q = childNamed(l, "CreditedQuantity");
            } else {
                q = childAt(l, {"SpecifiedLineTradeDelivery", "BilledQuantity"});
            }
            for (const Node& b : baseQuantities(p, l))
                if (b.attribute("unitCode") && attr(b, "unitCode") != attr(q, "unitCode"))
                    c.fail(placeOf(b), attr(q, "unitCode"), attr(b, "unitCode"));
        }
    });
    t.add("PEPPOL-EN16931-R101",
          "Eine Objektreferenz der Position ({BT-128}) muss den Dokumentart-Code 130 tragen.", [](Check& c) {
              const Places p(c.doc);
              for (const Node& l : p.lines()) {
                  const NodeList refs = p.ubl ? childrenNamed(l, "DocumentReference")
                                              : childrenNamed(childNamed(l, "SpecifiedLineTradeSettlement"),
                                                              "AdditionalReferencedDocument");
                  for (const Node& r : refs) {
                      const std::string code = value(childNamed(r, p.ubl ? "DocumentTypeCode" : "TypeCode"));
                      if (code != "130") c.fail(placeOf(r), "130", code);
                  }
              }
          });
    // the line's period within the invoice's
    auto periods = [](const Doc& d, bool start,
                      const std::function<void(const Node&, std::string, std::string)>& fn) {
        const Places p(d);
        auto date = [&](const Node& period) {
            if (d.ubl) return value(childNamed(period, start ? "StartDate" : "EndDate"));
            return value(childAt(period, {start ? "StartDateTime" : "EndDateTime", "DateTimeString"}));
        };
        const Node head =
            d.ubl ? childNamed(p.root, "InvoicePeriod") : childNamed(p.settlement, "BillingSpecifiedPeriod");
        const std::string h = date(head);
        if (h.empty()) return;
        for (const Node& l : p.lines()) {
            const Node per = d.ubl ? childNamed(l, "InvoicePeriod")
                                   : childAt(l, {"SpecifiedLineTradeSettlement", "BillingSpecifiedPeriod"});
            const std::string v = date(per);
            if (!v.empty()) fn(per, h, v);
        }
    };
    t.add("PEPPOL-EN16931-R110", "{BT-134} muss im Rechnungszeitraum liegen (nicht vor {BT-73}).",
          [periods](Check& c) {
              periods(c.doc, true, [&](const Node& per, std::string h, std::string v) {
                  if (v < h) c.fail(placeOf(per), h, v);
              });
          });
    t.add("PEPPOL-EN16931-R111", "{BT-135} muss im Rechnungszeitraum liegen (nicht nach {BT-74}).",
          [periods](Check& c) {
              periods(c.doc, false, [&](const Node& per, std::string h, std::string v) {
                  if (v > h) c.fail(placeOf(per), h, v);
              });
          });
}

} // namespace

void peppolRules(std::vector<Rule>& rows) {
    PTable t{rows};
    documentRules(t);
    allowanceRules(t);
    lineRules(t);
}

} // namespace validate::detail
