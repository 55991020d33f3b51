// The core rules: BR-01 … BR-65, the terms an invoice must have and what
// their values must be.
#include "validate/table.h"

namespace validate::detail {

namespace {

// A term that must be there (in the invoice or in each occurrence of a group).
std::function<void(Check&)> required(std::string group, std::string id) {
    return [group, id](Check& c) {
        if (group.empty()) {
            if (c.doc.all(id).empty()) c.fail("");
            return;
        }
        for (const Entry* g : c.doc.all(group))
            if (!has(g, id)) c.fail(pathOf(g));
    };
}

} // namespace

void coreRules(Table& t) {
    t.add("BR-01", "Eine Rechnung muss eine {BT-24} haben.", required("", "BT-24"));
    t.add("BR-02", "Eine Rechnung muss eine {BT-1} haben.", required("", "BT-1"));
    t.add("BR-03", "Eine Rechnung muss ein {BT-2} haben.", [](Check& c) {
        const Entry* e = get(c.doc.inv, "BT-2");
        if (!e || (!c.doc.ubl && trimmed(e->format()) != "102")) c.fail(pathOf(e));
    });
    t.add("BR-04", "Eine Rechnung muss eine {BT-3} haben.", required("", "BT-3"));
    t.add("BR-05", "Eine Rechnung muss eine {BT-5} haben.", required("", "BT-5"));
    t.add("BR-06", "Eine Rechnung muss den {BT-27|Namen des Verkäufers} enthalten.", [](Check& c) {
        if (!has(c.doc.seller, "BT-27")) c.fail(pathOf(c.doc.seller));
    });
    t.add("BR-07", "Eine Rechnung muss den {BT-44|Namen des Käufers} enthalten.", [](Check& c) {
        if (!has(c.doc.buyer, "BT-44")) c.fail(pathOf(c.doc.buyer));
    });
    t.add("BR-08", "Eine Rechnung muss die {BG-5} enthalten.", [](Check& c) {
        if (!has(c.doc.seller, "BG-5")) c.fail(pathOf(c.doc.seller));
    });
    t.add("BR-09", "Die {BG-5} muss das {BT-40} enthalten.", [](Check& c) {
        const Entry* a = get(c.doc.seller, "BG-5");
        if ((a || !c.doc.ubl) && !has(a, "BT-40")) c.fail(pathOf(a));
    });
    t.add("BR-10", "Eine Rechnung muss die {BG-8} enthalten.", [](Check& c) {
        if (!has(c.doc.buyer, "BG-8")) c.fail(pathOf(c.doc.buyer));
    });
    t.add("BR-11", "Die {BG-8} muss das {BT-55} enthalten.", [](Check& c) {
        const Entry* a = get(c.doc.buyer, "BG-8");
        if ((a || !c.doc.ubl) && !has(a, "BT-55")) c.fail(pathOf(a));
    });
    const struct {
        const char* rule;
        const char* term;
    } totals[] = {{"BR-12", "BT-106"}, {"BR-13", "BT-109"}, {"BR-14", "BT-112"}, {"BR-15", "BT-115"}};
    for (const auto& r : totals) {
        const std::string term = r.term;
        t.add(r.rule, std::string("Eine Rechnung muss die Angabe {") + r.term + "} enthalten.",
              [term](Check& c) {
                  if (totalsElement(c.doc) && !has(c.doc.totals, term)) c.fail(totalsPath(c.doc));
              });
    }
    t.add("BR-16", "Eine Rechnung muss mindestens eine {BG-25} enthalten.", [](Check& c) {
        if (c.doc.lines.empty()) c.fail("");
    });
    t.add("BR-17",
          "Der {BT-59} muss angegeben sein, wenn der Zahlungsempfänger ein anderer als der Verkäufer ist.",
          [](Check& c) {
              const Entry* p = c.doc.payee;
              if (!p) return;
              const Entry* name = get(p, "BT-59");
              bool ok = name != nullptr;
              if (ok) {
                  const Entry* sellerName = get(c.doc.seller, c.doc.ubl ? "BT-28" : "BT-27");
                  if (sellerName && val(sellerName) == val(name)) ok = false;
                  const Entry* id = get(p, "BT-60");
                  if (id && val(get(c.doc.seller, "BT-29")) == val(id)) ok = false;
                  const Entry* reg = get(p, "BT-61");
                  if (reg && val(get(c.doc.seller, "BT-30")) == val(reg)) ok = false;
              }
              if (!ok) c.fail(pathOf(p));
          });
    t.add("BR-18", "Der {BT-62} muss angegeben sein, wenn der Verkäufer einen Steuervertreter hat.",
          [](Check& c) {
              if (c.doc.taxRep && !has(c.doc.taxRep, "BT-62")) c.fail(pathOf(c.doc.taxRep));
          });
    t.add("BR-19", "Die {BG-12} muss angegeben sein, wenn der Verkäufer einen Steuervertreter hat.",
          [](Check& c) {
              if (c.doc.taxRep && !has(c.doc.taxRep, "BG-12")) c.fail(pathOf(c.doc.taxRep));
          });
    t.add("BR-20", "Die {BG-12} muss das {BT-69} enthalten.", [](Check& c) {
        const Entry* a = get(c.doc.taxRep, "BG-12");
        if ((a || (c.doc.taxRep && !c.doc.ubl)) && !has(a, "BT-69")) c.fail(pathOf(a ? a : c.doc.taxRep));
    });
    t.add("BR-21", "Jede {BG-25} muss eine {BT-126} haben.", required("BG-25", "BT-126"));
    t.add("BR-22", "Jede {BG-25} muss eine {BT-129} haben.", required("BG-25", "BT-129"));
    t.add("BR-23", "Jede {BG-25} muss eine {BT-130} der Menge haben.", [](Check& c) {
        for (const Entry* l : c.doc.lines) {
            const Entry* q = get(l, "BT-129");
            if (!q || q->unit().empty()) c.fail(pathOf(q ? q : l));
        }
    });
    t.add("BR-24", "Jede {BG-25} muss einen {BT-131} haben.", required("BG-25", "BT-131"));
    t.add("BR-25", "Jede {BG-25} muss einen {BT-153|Artikelnamen} haben.", [](Check& c) {
        for (const Entry* l : c.doc.lines)
            if (!has(get(l, "BG-31"), "BT-153")) c.fail(pathOf(l));
    });
    t.add("BR-26", "Jede {BG-25} muss einen {BT-146} haben.", [](Check& c) {
        for (const Entry* l : c.doc.lines)
            if (!has(get(l, "BG-29"), "BT-146")) c.fail(pathOf(l));
    });
    t.add("BR-27", "Der {BT-146} darf nicht negativ sein.", [](Check& c) {
        for (const Entry* l : c.doc.lines) {
            const Entry* p = get(get(l, "BG-29"), "BT-146");
            auto v = num(p);
            if (!v || v->sign() < 0 || !v->ok()) c.failNumbers(pathOf(p ? p : l), "", p ? p->value : "");
        }
    });
    t.add("BR-28", "Der {BT-148} darf nicht negativ sein.", [](Check& c) {
        for (const dom::Node& l : lineElements(c.doc)) {
            const dom::Node gross =
                c.doc.ubl
                    ? at(l, {"Price", "AllowanceCharge", "BaseAmount"})
                    : at(l, {"SpecifiedLineTradeAgreement", "GrossPriceProductTradePrice", "ChargeAmount"});
            if (!gross) continue;
            auto v = Decimal::parse(textOf(gross));
            if (!v || v->sign() < 0) c.failNumbers(pathOf(gross), "", textOf(gross));
        }
    });
    auto period = [](const char* group, const char* start, const char* end) {
        return [=](Check& c) {
            for (const Entry* g : c.doc.all(group)) {
                const Entry *s = get(g, start), *e = get(g, end);
                if (s && e && val(e) < val(s)) c.fail(pathOf(g), "", std::string(val(e)));
            }
        };
    };
    t.add("BR-29", "Das {BT-74} darf nicht vor dem {BT-73} liegen.", period("BG-14", "BT-73", "BT-74"));
    t.add("BR-30",
          "Das Ende ({BT-135}) darf nicht vor dem Beginn ({BT-134}) des Abrechnungszeitraums der Position "
          "liegen.",
          period("BG-26", "BT-134", "BT-135"));
    t.add("BR-31", "Jeder {BG-20} muss einen {BT-92} haben.", required("BG-20", "BT-92"));
    t.add("BR-32", "Jeder {BG-20} muss eine {BT-95} haben.", required("BG-20", "BT-95"));
    t.add("BR-33", "Jeder {BG-20} muss einen {BT-97} oder einen {BT-98} haben.",
          eitherOf("BG-20", "BT-97", "BT-98"));
    t.add("BR-36", "Jeder {BG-21} muss einen {BT-99} haben.", required("BG-21", "BT-99"));
    t.add("BR-37", "Jeder {BG-21} muss eine {BT-102} haben.", required("BG-21", "BT-102"));
    t.add("BR-38", "Jeder {BG-21} muss einen {BT-104} oder einen {BT-105} haben.",
          eitherOf("BG-21", "BT-104", "BT-105"));
    t.add("BR-41", "Jeder {BG-27} muss einen {BT-136} haben.", required("BG-27", "BT-136"));
    t.add("BR-42", "Jeder {BG-27} muss einen {BT-139} oder einen {BT-140} haben.",
          eitherOf("BG-27", "BT-139", "BT-140"));
    t.add("BR-43", "Jeder {BG-28} muss einen {BT-141} haben.", required("BG-28", "BT-141"));
    t.add("BR-44", "Jeder {BG-28} muss einen {BT-144} oder einen {BT-145} haben.",
          eitherOf("BG-28", "BT-144", "BT-145"));
    t.add("BR-45", "Jede {BG-23} muss einen {BT-116|steuerpflichtigen Betrag} haben.",
          required("BG-23", "BT-116"));
    t.add("BR-46", "Jede {BG-23} muss einen {BT-117} haben.", required("BG-23", "BT-117"));
    t.add("BR-47", "Jede {BG-23} muss eine {BT-118} haben.", required("BG-23", "BT-118"));
    t.add("BR-48", "Jede {BG-23} muss einen {BT-119} haben, außer bei der Kategorie „Nicht steuerbar“ (O).",
          [](Check& c) {
              for (const Entry* g : c.doc.vat)
                  if (!has(g, "BT-119") && val(get(g, "BT-118")) != "O") c.fail(pathOf(g));
          });
    t.add("BR-49", "Jede Zahlungsanweisung muss eine {BT-81} haben.", [](Check& c) {
        const dom::Node settle =
            at(c.doc.root, {"SupplyChainTradeTransaction", "ApplicableHeaderTradeSettlement"});
        for (const dom::Node& pm : c.doc.ubl ? kids(c.doc.root, "PaymentMeans")
                                             : kids(settle, "SpecifiedTradeSettlementPaymentMeans"))
            if (!kid(pm, c.doc.ubl ? "PaymentMeansCode" : "TypeCode")) c.fail(pathOf(pm));
    });
    t.add("BR-50", "Bei einer Zahlung per Überweisung muss die {BT-84} angegeben sein.", [](Check& c) {
        if (c.doc.ubl) {
            for (const dom::Node& pm : kids(c.doc.root, "PaymentMeans")) {
                const std::string code = trimmed(textOf(kid(pm, "PaymentMeansCode")));
                if (code != "30" && code != "58") continue;
                for (const dom::Node& acc : kids(pm, "PayeeFinancialAccount"))
                    if (trimmed(textOf(kid(acc, "ID"))).empty()) c.fail(pathOf(acc));
            }
            return;
        }
        const dom::Node settle =
            at(c.doc.root, {"SupplyChainTradeTransaction", "ApplicableHeaderTradeSettlement"});
        for (const dom::Node& pm : kids(settle, "SpecifiedTradeSettlementPaymentMeans")) {
            const std::string code = trimmed(textOf(kid(pm, "TypeCode")));
            if (code != "30" && code != "58") continue;
            for (const dom::Node& acc : kids(pm, "PayeePartyCreditorFinancialAccount"))
                if (trimmed(textOf(kid(acc, "IBANID"))).empty() &&
                    trimmed(textOf(kid(acc, "ProprietaryID"))).empty())
                    c.fail(pathOf(acc));
        }
    });
    auto card = [](Check& c) {
        dom::Node parent =
            c.doc.ubl ? c.doc.root
                      : at(c.doc.root, {"SupplyChainTradeTransaction", "ApplicableHeaderTradeSettlement"});
        for (const dom::Node& pm :
             kids(parent, c.doc.ubl ? "PaymentMeans" : "SpecifiedTradeSettlementPaymentMeans"))
            for (const dom::Node& card :
                 kids(pm, c.doc.ubl ? "CardAccount" : "ApplicableTradeSettlementFinancialCard")) {
                const dom::Node id = kid(card, c.doc.ubl ? "PrimaryAccountNumberID" : "ID");
                std::string v = trimmed(textOf(id));
                size_t chars = 0;
                for (char ch : v) chars += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
                if (chars > 10) c.fail(pathOf(id));
            }
    };
    t.add("BR-51",
          "Von der Kartennummer (BT-87) dürfen höchstens die letzten 4 bis 6 Ziffern angegeben sein.", card,
          Only::UBL, Sev::Warning);
    t.add("BR-51",
          "Von der Kartennummer (BT-87) dürfen höchstens die letzten 4 bis 6 Ziffern angegeben sein.", card,
          Only::CII);
    t.add("BR-52", "Jede {BG-24|rechnungsbegründende Unterlage} muss eine {BT-122} haben.", [](Check& c) {
        if (c.doc.ubl) {
            for (const dom::Node& r : kids(c.doc.root, "AdditionalDocumentReference"))
                if (trimmed(textOf(kid(r, "ID"))).empty()) c.fail(pathOf(r));
            return;
        }
        const dom::Node agr =
            at(c.doc.root, {"SupplyChainTradeTransaction", "ApplicableHeaderTradeAgreement"});
        for (const dom::Node& r : kids(agr, "AdditionalReferencedDocument"))
            if (trimmed(textOf(kid(r, "IssuerAssignedID"))).empty()) c.fail(pathOf(r));
    });
    t.add("BR-53", "Ist die {BT-6} angegeben, muss auch die {BT-111} angegeben sein.", [](Check& c) {
        const Entry* cur = get(c.doc.inv, "BT-6");
        if (!cur) return;
        if (!c.doc.ubl) {
            if (!totalsElement(c.doc)) return;
            if (val(cur) == val(get(c.doc.inv, "BT-5"))) {
                c.fail(pathOf(cur));
                return;
            }
        }
        bool found = false;
        for (const Entry* e : c.doc.all("BT-111")) found |= trimmed(e->currency()) == val(cur);
        if (!found) c.fail(pathOf(cur));
    });
    t.add("BR-54", "Jede {BG-32} muss einen {BT-160|Namen der Eigenschaft} und einen {BT-161} haben.",
          [](Check& c) {
              for (const Entry* g : c.doc.all("BG-32"))
                  if (!has(g, "BT-160") || !has(g, "BT-161")) c.fail(pathOf(g));
          });
    t.add("BR-55", "Jede {BG-3|vorausgegangene Rechnung} muss die {BT-25} enthalten.",
          required("BG-3", "BT-25"), Only::CII);
    t.add(
        "BR-55", "Jede {BG-3|vorausgegangene Rechnung} muss die {BT-25} enthalten.",
        [](Check& c) {
            for (const dom::Node& r : kids(c.doc.root, "BillingReference"))
                if (!kid(kid(r, "InvoiceDocumentReference"), "ID")) c.fail(pathOf(r));
        },
        Only::UBL);
    t.add(
        "BR-56", "Hat der Verkäufer einen Steuervertreter, muss die {BT-63} angegeben sein.",
        [](Check& c) {
            if (c.doc.taxRep && !has(c.doc.taxRep, "BT-63")) c.fail(pathOf(c.doc.taxRep));
        },
        Only::CII);
    t.add(
        "BR-56", "Hat der Verkäufer einen Steuervertreter, muss die {BT-63} angegeben sein.",
        [](Check& c) {
            for (const dom::Node& rep : kids(c.doc.root, "TaxRepresentativeParty")) {
                bool ok = false;
                for (const dom::Node& ts : kids(rep, "PartyTaxScheme"))
                    ok |= isVat(textOf(at(ts, {"TaxScheme", "ID"}))) && kid(ts, "CompanyID");
                if (!ok) c.fail(pathOf(rep));
            }
        },
        Only::UBL);
    t.add("BR-57", "Jede {BG-15} muss das {BT-80} enthalten.", [](Check& c) {
        for (const Entry* g : c.doc.all("BG-15"))
            if (!has(g, "BT-80")) c.fail(pathOf(g));
    });
    t.add("BR-61", "Bei einer Zahlung per Überweisung (Code 30 oder 58) muss die {BT-84} angegeben sein.",
          [](Check& c) {
              if (c.doc.ubl) {
                  for (const dom::Node& pm : kids(c.doc.root, "PaymentMeans")) {
                      const std::string code = trimmed(textOf(kid(pm, "PaymentMeansCode")));
                      if ((code == "30" || code == "58") && !kid(kid(pm, "PayeeFinancialAccount"), "ID"))
                          c.fail(pathOf(pm));
                  }
                  return;
              }
              const dom::Node settle =
                  at(c.doc.root, {"SupplyChainTradeTransaction", "ApplicableHeaderTradeSettlement"});
              for (const dom::Node& pm : kids(settle, "SpecifiedTradeSettlementPaymentMeans")) {
                  const std::string code = trimmed(textOf(kid(pm, "TypeCode")));
                  if (code != "30" && code != "58") continue;
                  const dom::Node acc = kid(pm, "PayeePartyCreditorFinancialAccount");
                  if (!kid(acc, "IBANID") && !kid(acc, "ProprietaryID")) c.fail(pathOf(pm));
              }
          });
    auto schemeOf = [](const char* term) {
        return [term](Check& c) {
            for (const Entry* e : c.doc.all(term))
                if (trimmed(e->scheme()).empty()) c.fail(e->path());
        };
    };
    t.add("BR-62", "Die {BT-34|elektronische Adresse des Verkäufers} muss ein {BT-34-1} haben.",
          schemeOf("BT-34"));
    t.add("BR-63", "Die {BT-49|elektronische Adresse des Käufers} muss ein {BT-49-1} haben.",
          schemeOf("BT-49"));
    t.add("BR-64", "Die {BT-157} muss ein {BT-157-1} haben.", [](Check& c) {
        for (const Entry* e : c.doc.all("BT-157"))
            if (e->scheme().empty() || (!c.doc.ubl && trimmed(e->scheme()).empty())) c.fail(e->path());
    });
    t.add("BR-65", "Die {BT-158} muss ein {BT-158-1} haben.", [](Check& c) {
        for (const Entry* e : c.doc.all("BT-158"))
            if (e->scheme().empty() || (!c.doc.ubl && trimmed(e->scheme()).empty())) c.fail(e->path());
    });
}

} // namespace validate::detail
