// The Peppol BIS 3.0 rules of a CII invoice, as the CII rule file states
// them: fewer than in UBL (no rule on empty elements, no German, Greek or
// Icelandic rules), some with tests of their own (the line periods compared
// as texts, the Swedish rate on every tax, the Danish rules on the header's
// charges). Within a group the first rule whose context fits an element
// checks it.
#include "validate/peppol_bis.h"
#include "validate/peppol_schemes.h"

#include "validate/codelists.h"

#include <regex>

namespace validate::detail::peppol {

namespace {

constexpr std::string_view kRam =
    "urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100";
constexpr std::string_view kRsm = "urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100";
constexpr std::string_view kUdt = "urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100";

bool isRam(const Node& n, std::string_view local) {
    return n.localName() == local && n.namespaceURI() == kRam;
}
bool isRsm(const Node& n, std::string_view local) {
    return n.localName() == local && n.namespaceURI() == kRsm;
}
bool parentIs(const Node& n, std::string_view local) {
    const Node p = parentOf(n);
    return p && isRam(p, local);
}
Node first(const Nodes& ns) {
    return ns.empty() ? Node() : ns.front();
}
std::string textOfFirst(const Nodes& ns) {
    return ns.empty() ? std::string() : textOf(ns.front());
}

struct Cii {
    const Doc& d;
    Hits& h;
    Node root;
    NodeList all; // every element, as node numbers
    Nodes trade, agreement, settlement, seller, buyer;
    std::string profile = "Unknown", supplierCountry = "XX";
    Nodes currency, taxCurrency;

    Cii(const Doc& doc, Hits& hits) : d(doc), h(hits), root(doc.root) {
        all = allElements(root);
        trade = ch(root, "SupplyChainTradeTransaction");
        agreement = ch(trade, "ApplicableHeaderTradeAgreement");
        settlement = ch(trade, "ApplicableHeaderTradeSettlement");
        seller = ch(agreement, "SellerTradeParty");
        buyer = ch(agreement, "BuyerTradeParty");
        const Nodes ctx = ch(root, "ExchangedDocumentContext");
        if (!ch(ctx, "BusinessProcessSpecifiedDocumentContextParameter").empty()) {
            static const std::regex re("urn:fdc:peppol.eu:2017:poacc:billing:([0-9]{2}):1.0");
            const std::string p =
                nsp(sval(path(ctx, {"BusinessProcessSpecifiedDocumentContextParameter", "ID"})));
            if (std::regex_search(p, re)) {
                const auto t = tokenize(p, ':');
                profile = t.size() >= 7 ? t[6] : std::string();
            }
        }
        // the country of a VAT number's first two characters; with more than one the
        // official test is an error and the rules that ask for the country do not apply
        auto fromVat = [](const Nodes& party) -> std::optional<std::string> {
            Nodes vat;
            for (const Node& r : ch(party, "SpecifiedTaxRegistration"))
                if (anyAttrIs(ch(r, "ID"), "schemeID", "VAT")) vat.push_back(r);
            if (vat.empty()) return std::nullopt;
            if (vat.size() > 1) return std::string("\x01");
            const std::string s = substr(sval(ch(vat.front(), "ID")), 1, 2);
            if (s.empty()) return std::nullopt;
            return upper(nsp(s));
        };
        // the first transaction, agreement and seller for the VAT number, as the statement takes them
        const Nodes firstSeller =
            ch(Nodes{first(ch(Nodes{first(trade)}, "ApplicableHeaderTradeAgreement"))}, "SellerTradeParty");
        if (auto s = fromVat(firstSeller.empty() ? Nodes() : Nodes{firstSeller.front()}))
            supplierCountry = *s;
        else if (auto t = fromVat(ch(agreement, "SellerTaxRepresentativeTradeParty")))
            supplierCountry = *t;
        else if (const Nodes c = path(seller, {"PostalTradeAddress", "CountryID"}); !c.empty())
            supplierCountry = upper(nsp(sval(c)));
        currency = ch(settlement, "InvoiceCurrencyCode");
        taxCurrency = ch(settlement, "TaxCurrencyCode");
    }

    void fire(std::string_view rule, const Node& at, std::string found = {}) {
        h.fire(rule, at, std::move(found));
    }
    void fireNumber(std::string_view rule, const Node& at, std::string found, std::string expected = {}) {
        h.fireNumber(rule, at, std::move(found), std::move(expected));
    }

    void run() {
        mainRules();
        norway();
        denmark();
        italy();
        sweden();
        netherlands();
        codeLists();
    }

    static std::string indicator(const Node& ac) {
        return nsp(textOfFirst(path(ac, {"ChargeIndicator", "Indicator"})));
    }

    void mainRules() {
        for (const Node& n : all) {
            if (isRsm(n, "ExchangedDocumentContext")) {
                if (path(n, {"BusinessProcessSpecifiedDocumentContextParameter", "ID"}).empty())
                    fire("PEPPOL-EN16931-R001", n);
                if (profile == "Unknown") fire("PEPPOL-EN16931-R007", n);
                const std::string g =
                    nsp(textOfFirst(path(n, {"GuidelineSpecifiedDocumentContextParameter", "ID"})));
                if (!g.starts_with(
                        "urn:cen.eu:en16931:2017#compliant#urn:fdc:peppol.eu:2017:poacc:billing:3.0"))
                    fire("PEPPOL-EN16931-R004", n, g);
            } else if (isRam(n, "ApplicableHeaderTradeAgreement")) {
                if (ch(n, "BuyerReference").empty() &&
                    path(n, {"BuyerOrderReferencedDocument", "IssuerAssignedID"}).empty())
                    fire("PEPPOL-EN16931-R003", n);
                int objects = 0, projects = 0;
                for (const Node& r : ch(n, "AdditionalReferencedDocument")) {
                    objects += anyIs(ch(r, "TypeCode"), "130");
                    projects += anyIs(ch(r, "TypeCode"), "50");
                }
                if (objects > 1) fire("PEPPOL-EN16931-R006", n);
                if (projects > 1) fire("PEPPOL-EN16931-R080", n);
            } else if (isRam(n, "ApplicableHeaderTradeSettlement")) {
                headerSettlement(n);
            } else if (isRsm(n, "ExchangedDocument")) {
                const Nodes notes = ch(n, "IncludedNote");
                if (notes.size() > 1 || !ch(notes, "SubjectCode").empty()) fire("PEPPOL-EN16931-R002", n);
            } else if (isRam(n, "BuyerTradeParty")) {
                if (path(n, {"URIUniversalCommunication", "URIID"}).empty()) fire("PEPPOL-EN16931-R010", n);
            } else if (isRam(n, "SellerTradeParty")) {
                if (path(n, {"URIUniversalCommunication", "URIID"}).empty()) fire("PEPPOL-EN16931-R020", n);
            } else if (isRam(n, "SpecifiedTradeAllowanceCharge")) {
                allowanceCharge(n);
            } else if (isRam(n, "AppliedTradeAllowanceCharge")) {
                const std::string ci = indicator(n);
                if (ci != "true" && ci != "false") fire("PEPPOL-EN16931-R043", n, ci);
            } else if (isRam(n, "SpecifiedTradeSettlementPaymentMeans") &&
                       (nsp(sval(ch(n, "TypeCode"))) == "49" || nsp(sval(ch(n, "TypeCode"))) == "59")) {
                if (path(parentOf(n), {"SpecifiedTradePaymentTerms", "DirectDebitMandateID"}).empty())
                    fire("PEPPOL-EN16931-R061", n);
            } else if (isRam(n, "StartDateTime") || isRam(n, "EndDateTime")) {
                linePeriod(n);
            } else if (isRam(n, "IncludedSupplyChainTradeLineItem")) {
                line(n);
            } else if (isRam(n, "NetPriceProductTradePrice") || isRam(n, "GrossPriceProductTradePrice")) {
                const Nodes bq = ch(n, "BasisQuantity");
                if (!bq.empty() && !dec(sval(bq)).greater(Decimal()))
                    fireNumber("PEPPOL-EN16931-R121", n, nsp(sval(bq)));
            } else if (isRam(n, "BasisQuantity") && attr(n, "unitCode") &&
                       (parentIs(n, "NetPriceProductTradePrice") ||
                        parentIs(n, "GrossPriceProductTradePrice"))) {
                const Node item = parentOf(parentOf(parentOf(n)));
                const Nodes q = path(item, {"SpecifiedLineTradeDelivery", "BilledQuantity"});
                if (!anyAttrIs(q, "unitCode", *attr(n, "unitCode")))
                    fire("PEPPOL-EN16931-R130", n, *attr(n, "unitCode"));
            } else if (isRam(n, "URIID") || isRam(n, "ID") || isRam(n, "GlobalID")) {
                const auto scheme = attr(n, "schemeID");
                if (!scheme) continue;
                const validate::peppol::SchemeCheck* c = validate::peppol::schemeCheck(*scheme, false);
                if (!c || (c->addressOnly && n.localName() != "URIID")) continue;
                if (!c->ok(sval(n), false)) fire(c->rule, n, sval(n));
            }
        }
    }

    void headerSettlement(const Node& s) {
        const Nodes tc = ch(s, "TaxCurrencyCode");
        if (!tc.empty() && nsp(textOfFirst(tc)) == nsp(textOfFirst(ch(s, "InvoiceCurrencyCode"))))
            fire("PEPPOL-EN16931-R005", s, nsp(textOfFirst(tc)));
        const Nodes totals = path(s, {"SpecifiedTradeSettlementHeaderMonetarySummation", "TaxTotalAmount"});
        int inDoc = 0, other = 0;
        for (const Node& t : totals) {
            const auto cur = attr(t, "currencyID");
            if (!cur) continue;
            inDoc += anyIs(currency, *cur);
            bool differs = false;
            for (const Node& c : currency) differs |= sval(c) != *cur;
            other += differs;
        }
        if (inDoc != 1) fireNumber("PEPPOL-EN16931-R053", s, std::to_string(inDoc));
        if (other != (tc.empty() ? 0 : 1)) fireNumber("PEPPOL-EN16931-R054", s, std::to_string(other));
        if (!taxCurrency.empty()) {
            bool tLt = false, tGe = false, dLt = false, dGe = false;
            for (const Node& t : totals) {
                const auto cur = attr(t, "currencyID");
                const auto v = number(sval(t));
                if (!cur || !v) continue;
                if (anyIs(taxCurrency, *cur)) tLt |= *v < 0, tGe |= *v >= 0;
                if (anyIs(currency, *cur)) dLt |= *v < 0, dGe |= *v >= 0;
            }
            if (!((tLt && dLt) || (tGe && dGe))) fire("PEPPOL-EN16931-R055", s);
        }
    }

    void allowanceCharge(const Node& ac) {
        const bool pct = !ch(ac, "CalculationPercent").empty(), base = !ch(ac, "BasisAmount").empty();
        if (pct && !base) return fire("PEPPOL-EN16931-R041", ac);
        if (!pct && base) return fire("PEPPOL-EN16931-R042", ac);
        if (pct && base) {
            const Nodes am = ch(ac, "ActualAmount");
            const Decimal amount = am.empty() ? Decimal() : dec(sval(am));
            const Decimal want =
                (dec(sval(ch(ac, "BasisAmount"))) * dec(sval(ch(ac, "CalculationPercent")))).shifted(2);
            const auto diff = (amount - want).abs().compare(*Decimal::parse("0.02"));
            if (diff && *diff > 0) fireNumber("PEPPOL-EN16931-R040", ac, amount.str(), want.str(2));
        }
        const std::string ci = indicator(ac);
        if (ci != "true" && ci != "false") fire("PEPPOL-EN16931-R043", ac, ci);
    }

    // The line's period against the header's, compared as texts.
    void linePeriod(const Node& n) {
        const Node period = parentOf(n);
        if (!period || !isRam(period, "BillingSpecifiedPeriod") ||
            !parentIs(period, "SpecifiedLineTradeSettlement"))
            return;
        const Node item = parentOf(parentOf(period));
        if (!item || !isRam(item, "IncludedSupplyChainTradeLineItem")) return;
        const Node tx = parentOf(item);
        if (!tx || !isRsm(tx, "SupplyChainTradeTransaction")) return;
        const bool start = n.localName() == "StartDateTime";
        const char* which = start ? "StartDateTime" : "EndDateTime";
        const Nodes head = path(tx, {"ApplicableHeaderTradeSettlement", "BillingSpecifiedPeriod", which});
        if (head.empty()) return;
        bool ok = false;
        for (const Node& a : ch(n, "DateTimeString"))
            for (const Node& b : ch(head, "DateTimeString"))
                ok |= start ? sval(a) >= sval(b) : sval(a) <= sval(b);
        if (!ok)
            fire(start ? "PEPPOL-EN16931-R110" : "PEPPOL-EN16931-R111", n, sval(ch(n, "DateTimeString")));
    }

    void line(const Node& l) {
        const Nodes settle = ch(l, "SpecifiedLineTradeSettlement");
        const Nodes lta = path(settle, {"SpecifiedTradeSettlementLineMonetarySummation", "LineTotalAmount"});
        const Decimal amount = lta.empty() ? Decimal() : dec(sval(lta));
        const Nodes q = path(l, {"SpecifiedLineTradeDelivery", "BilledQuantity"});
        const Decimal qty = q.empty() ? Decimal::fromInt(1) : dec(sval(q));
        const Nodes net = path(l, {"SpecifiedLineTradeAgreement", "NetPriceProductTradePrice"});
        const Nodes pa = ch(net, "ChargeAmount");
        const Decimal price = pa.empty() ? Decimal() : dec(sval(pa));
        const Nodes bq = ch(net, "BasisQuantity");
        Decimal base = Decimal::fromInt(1);
        if (!bq.empty() && dec(sval(bq)).sign() != 0) base = dec(sval(bq));
        Decimal allowances, charges;
        bool anyAllowance = false, anyCharge = false;
        for (const Node& ac : ch(settle, "SpecifiedTradeAllowanceCharge")) {
            const std::string ci = nsp(sval(path(ac, {"ChargeIndicator", "Indicator"})));
            Decimal sum;
            for (const Node& a : ch(ac, "ActualAmount")) sum = sum + dec(sval(a));
            if (ci == "false") allowances = allowances + sum, anyAllowance = true;
            if (ci == "true") charges = charges + sum, anyCharge = true;
        }
        allowances = anyAllowance ? allowances.rounded(2) : Decimal();
        charges = anyCharge ? charges.rounded(2) : Decimal();
        const Decimal lhs = amount * base - qty * price - (charges - allowances) * base;
        const auto c = lhs.abs().compare(*Decimal::parse("0.02") * base.abs());
        if (c && *c > 0) fireNumber("PEPPOL-EN16931-R120", l, amount.str());
        const Nodes refs = ch(settle, "AdditionalReferencedDocument");
        int objects = 0;
        for (const Node& r : refs) objects += anyIs(ch(r, "TypeCode"), "130");
        if (objects > 1) fire("PEPPOL-EN16931-R100", l);
        if (!refs.empty() && !anyIs(ch(refs, "TypeCode"), "130")) fire("PEPPOL-EN16931-R101", l);
    }

    // ---- national rules
    Nodes vatRegistrations(const Nodes& party) const {
        Nodes out;
        for (const Node& r : ch(party, "SpecifiedTaxRegistration"))
            if (anyAttrIs(ch(r, "ID"), "schemeID", "VAT")) out.push_back(r);
        return out;
    }

    void norway() {
        if (supplierCountry != "NO") return;
        for (const Node& n : all) {
            if (!isRam(n, "SellerTradeParty")) continue;
            bool fc = false;
            for (const Node& id : path(n, {"SpecifiedTaxRegistration", "ID"}))
                fc |= attr(id, "schemeID") == std::optional<std::string>("FC") &&
                      nsp(textOf(id)) == "Foretaksregisteret";
            if (!fc) fire("NO-R-002", n);
            const Nodes vat = vatRegistrations(Nodes{n});
            bool no = false;
            for (const Node& r : vat) no |= substr(sval(ch(r, "ID")), 1, 2) == "NO";
            if (!no) continue;
            static const std::regex form("^[0-9]{9}MVA$");
            const std::string id = sval(ch(vat, "ID"));
            if (!std::regex_search(substr(id, 3), form) || !validate::peppol::mod11Ok(substr(id, 3, 9)))
                fire("NO-R-001", n, id);
        }
    }

    void denmark() {
        const Nodes sc = path(seller, {"PostalTradeAddress", "CountryID"}),
                    cc = path(buyer, {"PostalTradeAddress", "CountryID"});
        if (!anyIs(sc, "DK")) return;
        const bool both = anyIs(cc, "DK");
        if (nsp(textOfFirst(path(seller, {"SpecifiedLegalOrganization", "ID"}))).empty())
            fire("DK-R-002", root);
        {
            const Nodes acs = ch(settlement, "SpecifiedTradeAllowanceCharge");
            const Nodes reason = ch(acs, "Reason");
            if (both && anyIs(ch(acs, "ReasonCode"), "ZZZ")) {
                const std::string r = sval(reason);
                const auto v = number(r);
                bool below = false;
                for (const Node& x : reason) {
                    const auto y = number(sval(x));
                    below |= y && *y <= 9999;
                }
                const bool taxCategory = chars(nsp(textOfFirst(reason))) == 4 && v && *v >= 0 && below;
                const bool hashed = !reason.empty() && r.find('#') != std::string::npos &&
                                    !r.starts_with("#") && !r.ends_with("#");
                if (!taxCategory && !hashed) fire("DK-R-004", root, r);
            }
        }
        if (both) {
            auto noScheme = [](const Nodes& party) {
                const Nodes g = ch(party, "GlobalID");
                return !g.empty() && nsp(attr(g.front(), "schemeID").value_or("")).empty();
            };
            if (noScheme(seller) || noScheme(buyer)) fire("DK-R-013", root);
        }
        {
            const Nodes id = path(seller, {"SpecifiedLegalOrganization", "ID"});
            if (!id.empty() && nsp(attr(id.front(), "schemeID").value_or("")) != "0184")
                fire("DK-R-014", root, attr(id.front(), "schemeID").value_or(""));
        }
        if (both && nsp(textOfFirst(path(root, {"ExchangedDocument", "TypeCode"}))) == "381") {
            const auto v = number(textOfFirst(
                path(settlement, {"SpecifiedTradeSettlementHeaderMonetarySummation", "DuePayableAmount"})));
            if (v && *v < 0) fire("DK-R-016", root);
        }
        if (!both) return;
        for (const Node& pm : ch(settlement, "SpecifiedTradeSettlementPaymentMeans")) {
            const Nodes code = ch(pm, "TypeCode");
            const std::string c = sval(code);
            if (std::string(" 1 10 31 42 48 49 50 58 59 93 97 ").find(" " + c + " ") == std::string::npos)
                fire("DK-R-005", pm, c);
            auto filled = [](const Nodes& ns) { return !nsp(textOfFirst(ns)).empty(); };
            if ((anyIs(code, "31") || anyIs(code, "42")) &&
                !(filled(path(pm, {"PayeePartyCreditorFinancialAccount", "IBANID"})) &&
                  filled(path(pm, {"PayeeSpecifiedCreditorFinancialInstitution", "BICID"}))))
                fire("DK-R-006", pm);
            const Node s = parentOf(pm);
            if (anyIs(code, "49") &&
                !(filled(ch(s, "CreditorReferenceID")) &&
                  filled(path(pm, {"SpecifiedTradePaymentTerms", "DirectDebitMandateID"}))))
                fire("DK-R-007", pm);
            const std::string ref = sval(ch(s, "PaymentReference")), pre = substr(ref, 0, 4);
            const size_t iban =
                chars(textOfFirst(path(pm, {"PayeePartyCreditorFinancialAccount", "IBANID"})));
            if (anyIs(code, "50") && !((pre == "01#" || pre == "04#" || pre == "15#") && iban == 7))
                fire("DK-R-008", pm);
            if (anyIs(code, "50") && (pre == "04#" || pre == "15#") && chars(ref) != 19) fire("DK-R-009", pm);
            if (anyIs(code, "93") && !((pre == "71#" || pre == "73#" || pre == "75#") && iban == 8))
                fire("DK-R-010", pm);
            if (anyIs(code, "93") && (pre == "71#" || pre == "75#") && chars(ref) != 18 && chars(ref) != 19)
                fire("DK-R-011", pm);
        }
        for (const Node& l : ch(trade, "IncludedSupplyChainTradeLineItem")) {
            const Nodes cc2 =
                path(l, {"SpecifiedTradeProduct", "DesignatedProductClassification", "ClassCode"});
            if (anyAttrIs(cc2, "listID", "TST") && !anyAttrIs(cc2, "listVersionID", "19.05.01") &&
                !anyAttrIs(cc2, "listVersionID", "19.0501") && !anyAttrIs(cc2, "listVersionID", "26.08.01") &&
                !anyAttrIs(cc2, "listVersionID", "26.0801"))
                fire("DK-R-003", l);
        }
    }

    void italy() {
        if (supplierCountry != "IT") return;
        static const std::regex form("^[A-Z0-9]{11,16}$");
        for (const Node& p : all) {
            if (!isRam(p, "SellerTradeParty")) continue;
            for (const Node& r : ch(p, "SpecifiedTaxRegistration")) {
                bool other = false;
                Nodes fc;
                for (const Node& id : ch(r, "ID")) {
                    if (nsp(attr(id, "schemeID").value_or("")) != "FC")
                        other = true;
                    else
                        fc.push_back(id);
                }
                if (!other && !std::regex_search(nsp(sval(fc)), form)) fire("IT-R-001", r, nsp(sval(fc)));
            }
            if (path(p, {"PostalTradeAddress", "LineOne"}).empty()) fire("IT-R-002", p);
            if (path(p, {"PostalTradeAddress", "CityName"}).empty()) fire("IT-R-003", p);
            if (path(p, {"PostalTradeAddress", "PostcodeCode"}).empty()) fire("IT-R-004", p);
        }
    }

    void sweden() {
        const Nodes rootSellers =
            path(root, {"SupplyChainTradeTransaction", "ApplicableHeaderTradeAgreement", "SellerTradeParty"});
        bool seVatSeller = false;
        for (const Node& p : rootSellers) {
            if (!anyIs(path(p, {"PostalTradeAddress", "CountryID"}), "SE")) continue;
            bool seVat = false;
            for (const Node& r : ch(p, "SpecifiedTaxRegistration")) {
                Nodes vat;
                for (const Node& id : ch(r, "ID"))
                    if (attr(id, "schemeID") == std::optional<std::string>("VAT")) vat.push_back(id);
                seVat |= substr(sval(vat), 1, 2) == "SE";
            }
            seVatSeller |= seVat;
            Nodes vatIds;
            for (const Node& id : path(p, {"SpecifiedTaxRegistration", "ID"}))
                if (attr(id, "schemeID") == std::optional<std::string>("VAT")) vatIds.push_back(id);
            if (seVat) {
                if (chars(nsp(sval(vatIds))) != 14) fire("SE-R-001", p, sval(vatIds));
                if (!number(substr(sval(vatIds), 3, 12))) fire("SE-R-002", p, sval(vatIds));
            }
            for (const Node& lo : ch(p, "SpecifiedLegalOrganization")) {
                if (ch(lo, "ID").empty()) continue;
                const std::string id = sval(ch(lo, "ID"));
                if (!number(id)) fire("SE-R-003", lo, id);
                if (chars(nsp(id)) != 10) fire("SE-R-004", lo, id);
                if (!validate::peppol::luhnSeOk(nsp(id))) fire("SE-R-013", lo, id);
            }
            if (!path(p, {"SpecifiedLegalOrganization", "ID"}).empty())
                for (const Node& id : path(p, {"SpecifiedTaxRegistration", "ID"}))
                    if (attr(id, "schemeID") == std::optional<std::string>("FC") &&
                        nsp(upper(sval(id))) != "GODKÄND FÖR F-SKATT")
                        fire("SE-R-005", id, sval(id));
        }
        if (seVatSeller)
            for (const Node& n : all)
                if (isRam(n, "ApplicableTradeTax") || isRam(n, "CategoryTradeTax")) {
                    const auto v = number(sval(ch(n, "RateApplicablePercent")));
                    if (!v || (*v != 25 && *v != 12 && *v != 6))
                        fireNumber("SE-R-006", n, sval(ch(n, "RateApplicablePercent")));
                }
        for (const Node& tx : trade) {
            auto countrySe = [](const Nodes& parties) {
                for (const Node& p : parties)
                    if (anyIs(path(p, {"PostalTradeAddress", "CountryID"}), "SE")) return true;
                return false;
            };
            const Nodes ag = ch(tx, "ApplicableHeaderTradeAgreement");
            if (!countrySe(ch(ag, "SellerTradeParty"))) continue;
            const bool buyerSe = countrySe(ch(ag, "BuyerTradeParty"));
            for (const Node& pm :
                 path(tx, {"ApplicableHeaderTradeSettlement", "SpecifiedTradeSettlementPaymentMeans"})) {
                const std::string code = nsp(sval(ch(pm, "TypeCode")));
                const std::string bic =
                    nsp(sval(path(pm, {"PayeeSpecifiedCreditorFinancialInstitution", "BICID"})));
                if (code == "30" && (bic == "SE:PLUSGIRO" || bic == "SE:BANKGIRO"))
                    for (const Node& id : path(pm, {"PayeePartyCreditorFinancialAccount", "ProprietaryID"})) {
                        const std::string v = nsp(sval(id));
                        const size_t n = chars(v);
                        const bool plus = bic == "SE:PLUSGIRO";
                        if (!number(v)) fire(plus ? "SE-R-007" : "SE-R-008", id, v);
                        if (plus ? (n < 2 || n > 8) : (n != 7 && n != 8))
                            fire(plus ? "SE-R-010" : "SE-R-009", id, v);
                    }
                if (code == "50" || code == "56")
                    fire("SE-R-011", pm);
                else if (buyerSe && code == "31")
                    fire("SE-R-012", pm);
            }
        }
    }

    void netherlands() {
        auto nl = [](const Nodes& party) {
            return upper(nsp(sval(path(party, {"PostalTradeAddress", "CountryID"})))) == "NL";
        };
        const bool sNl = nl(seller), cNl = nl(buyer),
                   tNl = nl(ch(agreement, "SellerTaxRepresentativeTradeParty"));
        if (!sNl) return;
        const Nodes tx = path(root, {"SupplyChainTradeTransaction"});
        const Nodes ag = ch(tx, "ApplicableHeaderTradeAgreement");
        {
            static const std::initializer_list<std::string_view> credit = {"81", "83", "381", "396", "532"};
            for (const Node& ed : ch(root, "ExchangedDocument")) {
                bool isCredit = false;
                for (std::string_view c : credit) isCredit |= nsp(sval(ch(ed, "TypeCode"))) == c;
                if (!isCredit) continue;
                bool ref = false;
                for (const Node& n : all)
                    ref |= isRam(n, "ApplicableHeaderTradeSettlement") &&
                           !path(n, {"InvoiceReferencedDocument", "IssuerAssignedID"}).empty();
                if (!ref) fire("NL-R-001", ed);
            }
        }
        auto address = [&](const Nodes& addresses, const char* rule) {
            for (const Node& a : addresses)
                if (ch(a, "LineOne").empty() || ch(a, "CityName").empty() || ch(a, "PostcodeCode").empty())
                    fire(rule, a);
        };
        auto kvk = [&](const Nodes& ids, const char* rule) {
            for (const Node& id : ids) {
                const std::string s = " " + attr(id, "schemeID").value_or("") + " ";
                if (!((s.find(" 0106 ") != std::string::npos || s.find(" 0190 ") != std::string::npos) &&
                      !nsp(sval(id)).empty()))
                    fire(rule, id, attr(id, "schemeID").value_or(""));
            }
        };
        address(path(ag, {"SellerTradeParty", "PostalTradeAddress"}), "NL-R-002");
        kvk(path(ag, {"SellerTradeParty", "SpecifiedLegalOrganization", "ID"}), "NL-R-003");
        if (cNl) {
            address(path(ag, {"BuyerTradeParty", "PostalTradeAddress"}), "NL-R-004");
            kvk(path(ag, {"BuyerTradeParty", "SpecifiedLegalOrganization", "ID"}), "NL-R-005");
        }
        if (tNl) address(path(ag, {"SellerTaxRepresentativeTradeParty", "PostalTradeAddress"}), "NL-R-006");
        const Nodes st = ch(tx, "ApplicableHeaderTradeSettlement");
        const std::string type = nsp(textOfFirst(path(root, {"ExchangedDocument", "TypeCode"})));
        const bool means = !path(root, {"SupplyChainTradeTransaction", "ApplicableHeaderTradeSettlement",
                                        "SpecifiedTradeSettlementPaymentMeans"})
                                .empty();
        for (const Node& sum : ch(st, "SpecifiedTradeSettlementHeaderMonetarySummation")) {
            const Nodes due = ch(sum, "DuePayableAmount");
            const Decimal v = due.empty() ? Decimal::invalid() : dec(sval(due));
            const bool ok = (type != "381" && v.ok() && !v.greater(Decimal())) ||
                            (type == "381" && v.ok() && !v.less(Decimal())) || means;
            if (!ok) fire("NL-R-007", sum);
        }
        if (cNl)
            for (const Node& pm : ch(st, "SpecifiedTradeSettlementPaymentMeans")) {
                const std::string c = nsp(sval(ch(pm, "TypeCode")));
                if (c != "30" && c != "48" && c != "49" && c != "57" && c != "58" && c != "59")
                    fire("NL-R-008", pm, c);
            }
        const bool order = !path(ag, {"BuyerOrderReferencedDocument", "IssuerAssignedID"}).empty();
        if (!order)
            for (const Node& id : path(tx, {"IncludedSupplyChainTradeLineItem", "SpecifiedLineTradeAgreement",
                                            "BuyerOrderReferencedDocument", "LineID"}))
                fire("NL-R-009", id);
    }

    // The document type of profile 01 (P0100) is stated for a ram:ExchangedDocument,
    // an element CII does not have: the rule never applies.
    void codeLists() {
        static const std::regex dateForm("20[0-9]{6}");
        for (const Node& n : all) {
            if (isRam(n, "AttachmentBinaryObject") && attr(n, "mimeCode")) {
                if (!listed(Codes::PeppolMime, *attr(n, "mimeCode")))
                    fire("PEPPOL-EN16931-CL001", n, *attr(n, "mimeCode"));
            } else if (isRam(n, "ReasonCode") && parentIs(n, "SpecifiedTradeAllowanceCharge")) {
                const std::string ci = indicator(parentOf(n)), v = nsp(textOf(n));
                if (ci == "false" && !listed(Codes::PeppolAllowanceReason, v))
                    fire("PEPPOL-EN16931-CL002", n, v);
                if (ci == "true" && !listed(Codes::PeppolChargeReason, v)) fire("PEPPOL-EN16931-CL003", n, v);
            } else if (isRam(n, "TaxTotalAmount") && attr(n, "currencyID")) {
                if (!listed(Codes::PeppolCurrency, *attr(n, "currencyID")))
                    fire("PEPPOL-EN16931-CL007", n, *attr(n, "currencyID"));
            } else if (n.localName() == "DateTimeString" && n.namespaceURI() == kUdt) {
                const std::string t = textOf(n);
                if (!(nsp(attr(n, "format").value_or("")) == "102" && chars(t) == 8 &&
                      std::regex_search(nsp(t), dateForm)))
                    fire("PEPPOL-EN16931-F001", n, t);
            } else if (isRam(n, "URIID") && parentIs(n, "URIUniversalCommunication")) {
                const Node party = parentOf(parentOf(n));
                if (party && (isRam(party, "BuyerTradeParty") || isRam(party, "SellerTradeParty"))) {
                    const auto s = attr(n, "schemeID");
                    if (!s || !listed(Codes::PeppolEas, *s)) fire("PEPPOL-EN16931-CL008", n, s.value_or(""));
                }
            }
        }
    }
};

} // namespace

void ciiRules(const Doc& d, Hits& h) {
    Cii(d, h).run();
}

} // namespace validate::detail::peppol
