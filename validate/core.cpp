// The core rules: BR-01 … BR-65, the terms an invoice must have and what
// their values must be, each as its official statement tests the elements:
// "exists" where it asks for an element, "not empty" where it asks for
// normalize-space() of its text, and on the elements its context selects.
#include "validate/table.h"

namespace validate::detail {

namespace {

// The first element along child steps, in document order (what
// normalize-space() of a path reads).
dom::Node first(const dom::Node& n, std::initializer_list<std::string_view> steps) {
    return firstAlong(n, steps);
}

bool exists(const dom::Node& n, std::initializer_list<std::string_view> steps) {
    return bool(firstAlong(n, steps));
}

// normalize-space() of the first element along the path is not empty.
bool filled(const dom::Node& n, std::initializer_list<std::string_view> steps) {
    return !normalizeSpace(textOf(first(n, steps))).empty();
}

bool filled(const std::optional<std::string>& attribute) {
    return attribute && !normalizeSpace(*attribute).empty();
}

// A value compared with 0 as a number: any of the elements (an element not a
// number is no match).
bool notNegative(const dom::Node& n) {
    const auto v = Decimal::parse(textOf(n));
    return v && v->ok() && v->sign() >= 0;
}

// Of the elements along the path: the first, and whether any is not negative.
std::pair<dom::Node, bool> anyNotNegative(const dom::Node& n, std::initializer_list<std::string_view> steps) {
    dom::Node first;
    bool ok = false;
    eachAlong(n, steps, [&](const dom::Node& e) {
        if (!first) first = e;
        ok = notNegative(e);
        return !ok;
    });
    return {first, ok};
}

// Whether two node sets share a text (XPath's = between node sets).
bool shareText(const NodeList& a, const NodeList& b) {
    for (const dom::Node& x : a)
        for (const dom::Node& y : b)
            if (textOf(x) == textOf(y)) return true;
    return false;
}

// The CII document parts the statements start from.
struct Cii {
    dom::Node doc, context, seller, buyer;
    explicit Cii(const Doc& d, const MainParts& m)
        : doc(kid(d.root, "ExchangedDocument")), context(kid(d.root, "ExchangedDocumentContext")),
          seller(kid(m.agreement, "SellerTradeParty")), buyer(kid(m.agreement, "BuyerTradeParty")) {}
};

// A header element: UBL below the root, CII along its path from the root.
std::function<void(Check&)> header(std::initializer_list<std::string_view> ubl,
                                   std::initializer_list<std::string_view> cii, bool needText) {
    std::vector<std::string_view> u(ubl), k(cii);
    return [u, k, needText](Check& c) {
        const std::vector<std::string_view>& steps = c.doc.ubl ? u : k;
        NodeList cur;
        cur.push_back(c.doc.root);
        for (std::string_view s : steps) {
            NodeList next;
            for (const dom::Node& n : cur)
                for (const dom::Node& k2 : kids(n, s)) next.push_back(k2);
            cur = std::move(next);
        }
        const bool ok =
            needText ? (!cur.empty() && !normalizeSpace(textOf(cur.front())).empty()) : !cur.empty();
        if (!ok) c.fail(cur.empty() ? std::string() : pathOf(cur.front()));
    };
}

} // namespace

void coreRules(Table& t) {
    t.add("BR-01", "Eine Rechnung muss eine {BT-24} haben.",
          header({"CustomizationID"},
                 {"ExchangedDocumentContext", "GuidelineSpecifiedDocumentContextParameter", "ID"}, true));
    t.add("BR-02", "Eine Rechnung muss eine {BT-1} haben.",
          header({"ID"}, {"ExchangedDocument", "ID"}, true));
    // CII: only a date of format 102, the attribute as written
    t.add("BR-03", "Eine Rechnung muss ein {BT-2} haben.", [](Check& c) {
        if (c.doc.ubl) {
            if (!filled(c.doc.root, {"IssueDate"})) c.fail(pathOf(kid(c.doc.root, "IssueDate")));
            return;
        }
        bool ok = false;
        for (const dom::Node& d : along(c.doc.root, {"ExchangedDocument", "IssueDateTime", "DateTimeString"}))
            if (d.attribute("format") == std::optional<std::string>("102")) {
                ok = !normalizeSpace(textOf(d)).empty();
                break;
            }
        if (!ok) c.fail(pathOf(first(c.doc.root, {"ExchangedDocument", "IssueDateTime"})));
    });
    t.add("BR-04", "Eine Rechnung muss eine {BT-3} haben.", [](Check& c) {
        const bool ok = c.doc.ubl ? (filled(c.doc.root, {"InvoiceTypeCode"}) ||
                                     filled(c.doc.root, {"CreditNoteTypeCode"}))
                                  : filled(c.doc.root, {"ExchangedDocument", "TypeCode"});
        if (!ok) c.fail("");
    });
    t.add("BR-05", "Eine Rechnung muss eine {BT-5} haben.",
          header({"DocumentCurrencyCode"},
                 {"SupplyChainTradeTransaction", "ApplicableHeaderTradeSettlement", "InvoiceCurrencyCode"},
                 true));
    t.add(
        "BR-06", "Eine Rechnung muss den {BT-27|Namen des Verkäufers} enthalten.",
        header({"AccountingSupplierParty", "Party", "PartyLegalEntity", "RegistrationName"},
               {"SupplyChainTradeTransaction", "ApplicableHeaderTradeAgreement", "SellerTradeParty", "Name"},
               true));
    t.add("BR-07", "Eine Rechnung muss den {BT-44|Namen des Käufers} enthalten.",
          header({"AccountingCustomerParty", "Party", "PartyLegalEntity", "RegistrationName"},
                 {"SupplyChainTradeTransaction", "ApplicableHeaderTradeAgreement", "BuyerTradeParty", "Name"},
                 true));
    t.add("BR-08", "Eine Rechnung muss die {BG-5} enthalten.",
          header({"AccountingSupplierParty", "Party", "PostalAddress"},
                 {"SupplyChainTradeTransaction", "ApplicableHeaderTradeAgreement", "SellerTradeParty",
                  "PostalTradeAddress"},
                 false));
    // UBL asks in each address there is, CII in the invoice
    auto country = [](const char* ublParty, const char* ciiParty) {
        return [=](Check& c) {
            if (c.doc.ubl) {
                for (const dom::Node& a : along(c.doc.root, {ublParty, "Party", "PostalAddress"}))
                    if (!filled(a, {"Country", "IdentificationCode"})) c.fail(pathOf(a));
                return;
            }
            const MainParts m(c.doc);
            const dom::Node party = kid(m.agreement, ciiParty);
            if (!filled(party, {"PostalTradeAddress", "CountryID"}))
                c.fail(pathOf(kid(party, "PostalTradeAddress") ? kid(party, "PostalTradeAddress") : party));
        };
    };
    t.add("BR-09", "Die {BG-5} muss das {BT-40} enthalten.",
          country("AccountingSupplierParty", "SellerTradeParty"));
    t.add("BR-10", "Eine Rechnung muss die {BG-8} enthalten.",
          header({"AccountingCustomerParty", "Party", "PostalAddress"},
                 {"SupplyChainTradeTransaction", "ApplicableHeaderTradeAgreement", "BuyerTradeParty",
                  "PostalTradeAddress"},
                 false));
    t.add("BR-11", "Die {BG-8} muss das {BT-55} enthalten.",
          country("AccountingCustomerParty", "BuyerTradeParty"));
    const struct {
        const char* rule;
        const char* term;
        const char* ubl;
        const char* cii;
    } totals[] = {{"BR-12", "BT-106", "LineExtensionAmount", "LineTotalAmount"},
                  {"BR-13", "BT-109", "TaxExclusiveAmount", "TaxBasisTotalAmount"},
                  {"BR-14", "BT-112", "TaxInclusiveAmount", "GrandTotalAmount"},
                  {"BR-15", "BT-115", "PayableAmount", "DuePayableAmount"}};
    for (const auto& r : totals) {
        const char *ubl = r.ubl, *cii = r.cii;
        t.add(r.rule, std::string("Eine Rechnung muss die Angabe {") + r.term + "} enthalten.",
              [ubl, cii](Check& c) {
                  const dom::Node tot = totalsElement(c.doc);
                  if (tot && !kid(tot, c.doc.ubl ? ubl : cii)) c.fail(pathOf(tot));
              });
    }
    t.add("BR-16", "Eine Rechnung muss mindestens eine {BG-25} enthalten.", [](Check& c) {
        if (lineElements(c.doc).empty()) c.fail("");
    });
    // The names and identifiers compared as written.
    t.add("BR-17",
          "Der {BT-59} muss angegeben sein, wenn der Zahlungsempfänger ein anderer als der Verkäufer ist.",
          [](Check& c) {
              if (c.doc.ubl) {
                  for (const dom::Node& p : kids(c.doc.root, "PayeeParty")) {
                      const dom::Node seller = first(c.doc.root, {"AccountingSupplierParty", "Party"});
                      const bool ok =
                          exists(p, {"PartyName", "Name"}) &&
                          !shareText(along(p, {"PartyName", "Name"}), along(seller, {"PartyName", "Name"})) &&
                          !shareText(along(p, {"PartyIdentification", "ID"}),
                                     along(seller, {"PartyIdentification", "ID"}));
                      if (!ok) c.fail(pathOf(p));
                  }
                  return;
              }
              const MainParts m(c.doc);
              for (const dom::Node& p : kids(m.settlement, "PayeeTradeParty")) {
                  const NodeList sellers = kids(m.agreement, "SellerTradeParty");
                  NodeList names, ids, legal;
                  for (const dom::Node& s : sellers) {
                      for (const dom::Node& n : kids(s, "Name")) names.push_back(n);
                      for (const dom::Node& n : kids(s, "ID")) ids.push_back(n);
                      for (const dom::Node& n : along(s, {"SpecifiedLegalOrganization", "ID"}))
                          legal.push_back(n);
                  }
                  const bool ok = kid(p, "Name") && !shareText(kids(p, "Name"), names) &&
                                  !shareText(kids(p, "ID"), ids) &&
                                  !shareText(along(p, {"SpecifiedLegalOrganization", "ID"}), legal);
                  if (!ok) c.fail(pathOf(p));
              }
          });
    auto taxReps = [](const Check& c) {
        return c.doc.ubl ? kids(c.doc.root, "TaxRepresentativeParty")
                         : kids(MainParts(c.doc).agreement, "SellerTaxRepresentativeTradeParty");
    };
    t.add("BR-18", "Der {BT-62} muss angegeben sein, wenn der Verkäufer einen Steuervertreter hat.",
          [taxReps](Check& c) {
              for (const dom::Node& r : taxReps(c))
                  if (!(c.doc.ubl ? filled(r, {"PartyName", "Name"}) : filled(r, {"Name"})))
                      c.fail(pathOf(r));
          });
    t.add("BR-19", "Die {BG-12} muss angegeben sein, wenn der Verkäufer einen Steuervertreter hat.",
          [taxReps](Check& c) {
              for (const dom::Node& r : taxReps(c))
                  if (!kid(r, c.doc.ubl ? "PostalAddress" : "PostalTradeAddress")) c.fail(pathOf(r));
          });
    // UBL asks in each address of the representative, CII in the representative
    t.add("BR-20", "Die {BG-12} muss das {BT-69} enthalten.", [taxReps](Check& c) {
        for (const dom::Node& r : taxReps(c)) {
            if (c.doc.ubl) {
                for (const dom::Node& a : kids(r, "PostalAddress"))
                    if (!filled(a, {"Country", "IdentificationCode"})) c.fail(pathOf(a));
            } else if (!filled(r, {"PostalTradeAddress", "CountryID"})) {
                c.fail(pathOf(r));
            }
        }
    });
    // The line rules, per line element, each a path below the line in either syntax.
    struct LineRule {
        const char* rule;
        const char* text;
        std::vector<std::string_view> ubl, ubl2, cii; // ubl2: the credit note's element, or none
        bool needText;
    };
    const LineRule lineRules[] = {
        {"BR-21",
         "Jede {BG-25} muss eine {BT-126} haben.",
         {"ID"},
         {},
         {"AssociatedDocumentLineDocument", "LineID"},
         true},
        {"BR-22",
         "Jede {BG-25} muss eine {BT-129} haben.",
         {"InvoicedQuantity"},
         {"CreditedQuantity"},
         {"SpecifiedLineTradeDelivery", "BilledQuantity"},
         false},
        {"BR-24",
         "Jede {BG-25} muss einen {BT-131} haben.",
         {"LineExtensionAmount"},
         {},
         {"SpecifiedLineTradeSettlement", "SpecifiedTradeSettlementLineMonetarySummation", "LineTotalAmount"},
         false},
        {"BR-25",
         "Jede {BG-25} muss einen {BT-153|Artikelnamen} haben.",
         {"Item", "Name"},
         {},
         {"SpecifiedTradeProduct", "Name"},
         true},
        {"BR-26",
         "Jede {BG-25} muss einen {BT-146} haben.",
         {"Price", "PriceAmount"},
         {},
         {"SpecifiedLineTradeAgreement", "NetPriceProductTradePrice", "ChargeAmount"},
         false},
    };
    for (const LineRule& r : lineRules)
        t.add(r.rule, r.text, [r](Check& c) {
            auto test = [&](const dom::Node& l, const std::vector<std::string_view>& steps) {
                bool ok = false;
                // the first element of the path decides
                eachAlong(l, steps, [&](const dom::Node& n) {
                    ok = !r.needText || !normalizeSpace(textOf(n)).empty();
                    return false;
                });
                return ok;
            };
            eachLine(c.doc, [&](const dom::Node& l) {
                const bool ok = c.doc.ubl ? test(l, r.ubl) || test(l, r.ubl2) : test(l, r.cii);
                if (!ok) c.fail(pathOf(l));
            });
        });
    // The unit attribute must be there; empty it counts.
    t.add("BR-23", "Jede {BG-25} muss eine {BT-130} der Menge haben.", [](Check& c) {
        eachLine(c.doc, [&](const dom::Node& l) {
            bool ok = false;
            dom::Node q0;
            auto look = [&](const dom::Node& q) {
                if (!q0) q0 = q;
                ok = ok || q.attribute("unitCode");
                return true;
            };
            if (c.doc.ubl) {
                eachAlong(l, {"InvoicedQuantity"}, look);
                eachAlong(l, {"CreditedQuantity"}, look);
            } else {
                eachAlong(l, {"SpecifiedLineTradeDelivery", "BilledQuantity"}, look);
            }
            if (!ok) c.fail(pathOf(q0 ? q0 : l));
        });
    });
    t.add("BR-27", "Der {BT-146} darf nicht negativ sein.", [](Check& c) {
        eachLine(c.doc, [&](const dom::Node& l) {
            const auto [p, ok] = c.doc.ubl ? anyNotNegative(l, {"Price", "PriceAmount"})
                                           : anyNotNegative(l, {"SpecifiedLineTradeAgreement",
                                                                "NetPriceProductTradePrice", "ChargeAmount"});
            if (!ok) c.failNumbers(pathOf(p ? p : l), "", p ? textOf(p) : "");
        });
    });
    t.add("BR-28", "Der {BT-148} darf nicht negativ sein.", [](Check& c) {
        eachLine(c.doc, [&](const dom::Node& l) {
            const auto [g, ok] = c.doc.ubl
                                     ? anyNotNegative(l, {"Price", "AllowanceCharge", "BaseAmount"})
                                     : anyNotNegative(l, {"SpecifiedLineTradeAgreement",
                                                          "GrossPriceProductTradePrice", "ChargeAmount"});
            if (g && !ok) c.failNumbers(pathOf(g), "", textOf(g));
        });
    });
    // UBL compares xs:date values (time zones included); CII compares the
    // texts of format 102, so that another format where both dates are given
    // fails. UBL's BR-29 takes every cac:InvoicePeriod but the lines' (those
    // of sub-lines too), as its context selects them.
    auto period = [](bool lines) {
        return [lines](Check& c) {
            const MainParts m(c.doc);
            NodeList periods;
            for (const dom::Node& l : lines ? m.lines() : NodeList())
                for (const dom::Node& p :
                     c.doc.ubl ? kids(l, "InvoicePeriod")
                               : kids(kid(l, "SpecifiedLineTradeSettlement"), "BillingSpecifiedPeriod"))
                    periods.push_back(p);
            if (!lines)
                periods =
                    c.doc.ubl ? ublDocumentPeriods(c.doc) : kids(m.settlement, "BillingSpecifiedPeriod");
            for (const dom::Node& p : periods) {
                if (c.doc.ubl) {
                    const dom::Node s = kid(p, "StartDate"), e = kid(p, "EndDate");
                    if (s && e && xsDateBefore(textOf(e), textOf(s)))
                        c.fail(pathOf(p), "", trimmed(textOf(e)));
                    continue;
                }
                const dom::Node s = kid(p, "StartDateTime"), e = kid(p, "EndDateTime");
                if (!s || !e) continue;
                bool ok = false;
                for (const dom::Node& es : kids(e, "DateTimeString"))
                    for (const dom::Node& ss : kids(s, "DateTimeString"))
                        ok |= es.attribute("format") == std::optional<std::string>("102") &&
                              ss.attribute("format") == std::optional<std::string>("102") &&
                              textOf(es) >= textOf(ss);
                if (!ok) c.fail(pathOf(p), "", textOf(kid(e, "DateTimeString")));
            }
        };
    };
    t.add("BR-29", "Das {BT-74} darf nicht vor dem {BT-73} liegen.", period(false));
    t.add("BR-30",
          "Das Ende ({BT-135}) darf nicht vor dem Beginn ({BT-134}) des Abrechnungszeitraums der Position "
          "liegen.",
          period(true));
    // The allowances and charges as the official contexts select them (see
    // allowanceCharges): each must hold these.
    struct AcRule {
        const char* rule;
        const char* text;
        bool charge, lines;
        enum { Amount, Category, Reason } what;
    };
    const AcRule acRules[] = {
        {"BR-31", "Jeder {BG-20} muss einen {BT-92} haben.", false, false, AcRule::Amount},
        {"BR-32", "Jeder {BG-20} muss eine {BT-95} haben.", false, false, AcRule::Category},
        {"BR-33", "Jeder {BG-20} muss einen {BT-97} oder einen {BT-98} haben.", false, false, AcRule::Reason},
        {"BR-36", "Jeder {BG-21} muss einen {BT-99} haben.", true, false, AcRule::Amount},
        {"BR-37", "Jeder {BG-21} muss eine {BT-102} haben.", true, false, AcRule::Category},
        {"BR-38", "Jeder {BG-21} muss einen {BT-104} oder einen {BT-105} haben.", true, false,
         AcRule::Reason},
        {"BR-41", "Jeder {BG-27} muss einen {BT-136} haben.", false, true, AcRule::Amount},
        {"BR-42", "Jeder {BG-27} muss einen {BT-139} oder einen {BT-140} haben.", false, true,
         AcRule::Reason},
        {"BR-43", "Jeder {BG-28} muss einen {BT-141} haben.", true, true, AcRule::Amount},
        {"BR-44", "Jeder {BG-28} muss einen {BT-144} oder einen {BT-145} haben.", true, true, AcRule::Reason},
    };
    for (const AcRule& r : acRules)
        t.add(r.rule, r.text, [r](Check& c) {
            const bool ubl = c.doc.ubl;
            for (const dom::Node& ac : allowanceCharges(c.doc, r.charge, r.lines)) {
                bool ok = false;
                switch (r.what) {
                case AcRule::Amount:
                    ok = bool(kid(ac, ubl ? "Amount" : "ActualAmount"));
                    break;
                case AcRule::Category:
                    // a category of the VAT tax scheme (UBL) or VAT type (CII) only
                    ok = anyVatChildHas(c.doc, ac, ubl ? "TaxCategory" : "CategoryTradeTax",
                                        ubl ? "ID" : "CategoryCode");
                    break;
                case AcRule::Reason:
                    ok = ubl ? (kid(ac, "AllowanceChargeReason") || kid(ac, "AllowanceChargeReasonCode"))
                             : (kid(ac, "Reason") || kid(ac, "ReasonCode"));
                    break;
                }
                if (!ok) c.fail(pathOf(ac));
            }
        });
    // The breakdowns as the official contexts select them (see breakdownContexts).
    t.add("BR-45", "Jede {BG-23} muss einen {BT-116|steuerpflichtigen Betrag} haben.", [](Check& c) {
        for (const dom::Node& b : breakdownContexts(c.doc))
            if (!kid(b, c.doc.ubl ? "TaxableAmount" : "BasisAmount")) c.fail(pathOf(b));
    });
    t.add("BR-46", "Jede {BG-23} muss einen {BT-117} haben.", [](Check& c) {
        for (const dom::Node& b : breakdownContexts(c.doc))
            if (!kid(b, c.doc.ubl ? "TaxAmount" : "CalculatedAmount")) c.fail(pathOf(b));
    });
    // A breakdown of another tax than VAT has no VAT category: both fire.
    t.add("BR-47", "Jede {BG-23} muss eine {BT-118} haben.", [](Check& c) {
        for (const dom::Node& b : breakdownContexts(c.doc)) {
            const bool has = c.doc.ubl ? anyVatChildHas(c.doc, b, "TaxCategory", "ID")
                                       : ciiVatTax(b) && kid(b, "CategoryCode");
            if (!has) c.fail(pathOf(b));
        }
    });
    t.add("BR-48", "Jede {BG-23} muss einen {BT-119} haben, außer bei der Kategorie „Nicht steuerbar“ (O).",
          [](Check& c) {
              for (const dom::Node& b : breakdownContexts(c.doc)) {
                  bool ok = false;
                  if (c.doc.ubl) {
                      for (const dom::Node& cat : kids(b, "TaxCategory"))
                          if (ublVatCategory(cat))
                              ok |= kid(cat, "Percent") || normalizeSpace(textOf(kid(cat, "ID"))) == "O";
                  } else if (ciiVatTax(b)) {
                      ok = bool(kid(b, "RateApplicablePercent"));
                      // CII compares the category as written
                      for (const dom::Node& cat : kids(b, "CategoryCode")) ok |= textOf(cat) == "O";
                  }
                  if (!ok) c.fail(pathOf(b));
              }
          });
    auto payments = [](const Check& c) {
        return c.doc.ubl ? kids(c.doc.root, "PaymentMeans")
                         : kids(MainParts(c.doc).settlement, "SpecifiedTradeSettlementPaymentMeans");
    };
    t.add("BR-49", "Jede Zahlungsanweisung muss eine {BT-81} haben.", [payments](Check& c) {
        for (const dom::Node& pm : payments(c))
            if (!kid(pm, c.doc.ubl ? "PaymentMeansCode" : "TypeCode")) c.fail(pathOf(pm));
    });
    // The accounts of a credit transfer, the code compared as written.
    auto accounts = [payments](const Check& c) {
        NodeList out;
        for (const dom::Node& pm : payments(c)) {
            bool transfer = false;
            for (const dom::Node& code : kids(pm, c.doc.ubl ? "PaymentMeansCode" : "TypeCode"))
                transfer |= textOf(code) == "30" || textOf(code) == "58";
            if (transfer)
                for (const dom::Node& a :
                     kids(pm, c.doc.ubl ? "PayeeFinancialAccount" : "PayeePartyCreditorFinancialAccount"))
                    out.push_back(a);
        }
        return out;
    };
    t.add("BR-50", "Bei einer Zahlung per Überweisung muss die {BT-84} angegeben sein.",
          [accounts](Check& c) {
              for (const dom::Node& acc : accounts(c)) {
                  const bool ok = c.doc.ubl ? filled(acc, {"ID"})
                                            : (filled(acc, {"IBANID"}) || filled(acc, {"ProprietaryID"}));
                  if (!ok) c.fail(pathOf(acc));
              }
          });
    auto card = [](Check& c) {
        const NodeList ids =
            c.doc.ubl ? along(c.doc.root, {"PaymentMeans", "CardAccount", "PrimaryAccountNumberID"})
                      : NodeList();
        auto tooLong = [](const std::string& v) {
            size_t chars = 0;
            for (char ch : normalizeSpace(v)) chars += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
            return chars > 10;
        };
        if (c.doc.ubl) {
            for (const dom::Node& id : ids)
                if (tooLong(textOf(id))) c.fail(pathOf(id));
            return;
        }
        for (const dom::Node& pm : kids(MainParts(c.doc).settlement, "SpecifiedTradeSettlementPaymentMeans"))
            for (const dom::Node& card : kids(pm, "ApplicableTradeSettlementFinancialCard"))
                if (tooLong(textOf(kid(card, "ID")))) c.fail(pathOf(kid(card, "ID")));
    };
    t.add("BR-51",
          "Von der Kartennummer (BT-87) dürfen höchstens die letzten 4 bis 6 Ziffern angegeben sein.", card,
          Only::UBL, Sev::Warning);
    t.add("BR-51",
          "Von der Kartennummer (BT-87) dürfen höchstens die letzten 4 bis 6 Ziffern angegeben sein.", card,
          Only::CII);
    // Every document reference of its kind, in the lines too (CII).
    t.add("BR-52", "Jede {BG-24|rechnungsbegründende Unterlage} muss eine {BT-122} haben.", [](Check& c) {
        if (c.doc.ubl) {
            each(c.doc, "AdditionalDocumentReference", [&](const dom::Node& r) {
                if (!filled(r, {"ID"})) c.fail(pathOf(r));
            });
            return;
        }
        each(c.doc, "*ReferencedDocument", [&](const dom::Node& r) {
            if (r.localName() == "AdditionalReferencedDocument" && !filled(r, {"IssuerAssignedID"}))
                c.fail(pathOf(r));
        });
    });
    // The currencies compared as written.
    t.add("BR-53", "Ist die {BT-6} angegeben, muss auch die {BT-111} angegeben sein.", [](Check& c) {
        if (c.doc.ubl) {
            for (const dom::Node& cur : kids(c.doc.root, "TaxCurrencyCode")) {
                bool found = false;
                each(c.doc, "*Amount", [&](const dom::Node& a) {
                    found |= a.localName() == "TaxAmount" && a.parent().localName() == "TaxTotal" &&
                             a.attribute("currencyID") == std::optional<std::string>(textOf(cur));
                });
                if (!found) c.fail(pathOf(cur));
            }
            return;
        }
        const MainParts m(c.doc);
        const NodeList taxCur = kids(m.settlement, "TaxCurrencyCode");
        if (taxCur.empty()) return;
        for (const dom::Node& tot : kids(m.settlement, "SpecifiedTradeSettlementHeaderMonetarySummation")) {
            bool amount = false;
            for (const dom::Node& a : kids(tot, "TaxTotalAmount"))
                for (const dom::Node& cur : taxCur)
                    amount |= a.attribute("currencyID") == std::optional<std::string>(textOf(cur));
            const bool same = shareText(taxCur, kids(m.settlement, "InvoiceCurrencyCode"));
            if (!amount || same) c.fail(pathOf(taxCur.front()));
        }
    });
    // The elements must be there; empty they count.
    t.add("BR-54", "Jede {BG-32} muss einen {BT-160|Namen der Eigenschaft} und einen {BT-161} haben.",
          [](Check& c) {
              eachLine(c.doc, [&](const dom::Node& l) {
                  auto test = [&](const dom::Node& p) {
                      const bool ok = c.doc.ubl ? (kid(p, "Name") && kid(p, "Value"))
                                                : (kid(p, "Description") && kid(p, "Value"));
                      if (!ok) c.fail(pathOf(p));
                      return true;
                  };
                  if (c.doc.ubl)
                      eachAlong(l, {"Item", "AdditionalItemProperty"}, test);
                  else
                      eachAlong(l, {"SpecifiedTradeProduct", "ApplicableProductCharacteristic"}, test);
              });
          });
    t.add("BR-55", "Jede {BG-3|vorausgegangene Rechnung} muss die {BT-25} enthalten.", [](Check& c) {
        if (c.doc.ubl) {
            for (const dom::Node& r : kids(c.doc.root, "BillingReference"))
                if (!exists(r, {"InvoiceDocumentReference", "ID"})) c.fail(pathOf(r));
            return;
        }
        for (const dom::Node& r : kids(MainParts(c.doc).settlement, "InvoiceReferencedDocument"))
            if (!filled(r, {"IssuerAssignedID"})) c.fail(pathOf(r));
    });
    // UBL: a number of the VAT tax scheme; CII: the first identifier of scheme VA, not empty.
    t.add("BR-56", "Hat der Verkäufer einen Steuervertreter, muss die {BT-63} angegeben sein.",
          [taxReps](Check& c) {
              for (const dom::Node& rep : taxReps(c)) {
                  bool ok = false;
                  if (c.doc.ubl) {
                      for (const dom::Node& ts : kids(rep, "PartyTaxScheme"))
                          ok |= ublVatCategory(ts) && kid(ts, "CompanyID");
                  } else {
                      for (const dom::Node& id : along(rep, {"SpecifiedTaxRegistration", "ID"}))
                          if (id.attribute("schemeID") == std::optional<std::string>("VA")) {
                              ok = !normalizeSpace(textOf(id)).empty();
                              break;
                          }
                  }
                  if (!ok) c.fail(pathOf(rep));
              }
          });
    // UBL: the country element in each delivery address; CII: not empty.
    t.add("BR-57", "Jede {BG-15} muss das {BT-80} enthalten.", [](Check& c) {
        if (c.doc.ubl) {
            each(c.doc, "Address", [&](const dom::Node& a) {
                if (a.parent().localName() != "DeliveryLocation" ||
                    a.parent().parent().localName() != "Delivery")
                    return;
                if (!exists(a, {"Country", "IdentificationCode"})) c.fail(pathOf(a));
            });
            return;
        }
        const dom::Node del = MainParts(c.doc).delivery;
        const NodeList addr = along(del, {"ShipToTradeParty", "PostalTradeAddress"});
        if (!addr.empty() && !filled(del, {"ShipToTradeParty", "PostalTradeAddress", "CountryID"}))
            c.fail(pathOf(addr.front()));
    });
    // UBL asks in each payment, CII in each account of a credit transfer:
    // without an account CII is silent.
    t.add("BR-61", "Bei einer Zahlung per Überweisung (Code 30 oder 58) muss die {BT-84} angegeben sein.",
          [payments, accounts](Check& c) {
              if (c.doc.ubl) {
                  for (const dom::Node& pm : payments(c)) {
                      const std::string code = normalizeSpace(textOf(kid(pm, "PaymentMeansCode")));
                      if ((code == "30" || code == "58") && !exists(pm, {"PayeeFinancialAccount", "ID"}))
                          c.fail(pathOf(pm));
                  }
                  return;
              }
              for (const dom::Node& acc : accounts(c))
                  if (!kid(acc, "IBANID") && !kid(acc, "ProprietaryID")) c.fail(pathOf(acc));
          });
    // UBL: the attribute must be there; CII: the first address's, not empty.
    auto endpointScheme = [](const char* ublParty, const char* ciiParty) {
        return [=](Check& c) {
            if (c.doc.ubl) {
                for (const dom::Node& e : along(c.doc.root, {ublParty, "Party", "EndpointID"}))
                    if (!e.attribute("schemeID")) c.fail(pathOf(e));
                return;
            }
            const dom::Node party = kid(MainParts(c.doc).agreement, ciiParty);
            const dom::Node uri = kid(party, "URIUniversalCommunication");
            if (uri && !filled(kid(uri, "URIID").attribute("schemeID"))) c.fail(pathOf(uri));
        };
    };
    t.add("BR-62", "Die {BT-34|elektronische Adresse des Verkäufers} muss ein {BT-34-1} haben.",
          endpointScheme("AccountingSupplierParty", "SellerTradeParty"));
    t.add("BR-63", "Die {BT-49|elektronische Adresse des Käufers} muss ein {BT-49-1} haben.",
          endpointScheme("AccountingCustomerParty", "BuyerTradeParty"));
    t.add("BR-64", "Die {BT-157} muss ein {BT-157-1} haben.", [](Check& c) {
        eachLine(c.doc, [&](const dom::Node& l) {
            if (c.doc.ubl) {
                eachAlong(l, {"Item", "StandardItemIdentification", "ID"}, [&](const dom::Node& id) {
                    if (!id.attribute("schemeID")) c.fail(pathOf(id));
                    return true;
                });
                return;
            }
            const dom::Node id = first(l, {"SpecifiedTradeProduct", "GlobalID"});
            if (id && !filled(id.attribute("schemeID"))) c.fail(pathOf(id));
        });
    });
    t.add("BR-65", "Die {BT-158} muss ein {BT-158-1} haben.", [](Check& c) {
        eachLine(c.doc, [&](const dom::Node& l) {
            if (c.doc.ubl) {
                eachAlong(l, {"Item", "CommodityClassification", "ItemClassificationCode"},
                          [&](const dom::Node& code) {
                              if (!code.attribute("listID")) c.fail(pathOf(code));
                              return true;
                          });
                return;
            }
            eachAlong(l, {"SpecifiedTradeProduct", "DesignatedProductClassification"},
                      [&](const dom::Node& cl) {
                          const dom::Node code = kid(cl, "ClassCode");
                          if (code && !filled(code.attribute("listID"))) c.fail(pathOf(code));
                          return true;
                      });
        });
    });
}

} // namespace validate::detail
