// The Peppol BIS 3.0 rules of a UBL invoice or credit note, as the UBL rule
// file states them. Its rules come in groups; within a group an element is
// checked by the first rule whose context it fits, never by a later one
// (an allowance with a percentage but no base is told R041, not R040/R043).
#include "validate/peppol_bis.h"
#include "validate/peppol_schemes.h"

#include "validate/codelists.h"

#include <regex>

namespace validate::detail::peppol {

namespace {

constexpr std::string_view kCbc = "urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2";
constexpr std::string_view kCac = "urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2";

bool isCbc(const Node& n, std::string_view local) {
    return n.localName() == local && n.namespaceURI() == kCbc;
}
bool isCac(const Node& n, std::string_view local) {
    return n.localName() == local && n.namespaceURI() == kCac;
}
bool parentIs(const Node& n, std::string_view local) {
    const Node p = parentOf(n);
    return p && isCac(p, local);
}

// An XPath comparison of a node's text with a number: the text as a double.
bool numIs(const Nodes& ns, double v) {
    for (const Node& n : ns) {
        const auto d = number(sval(n));
        if (d && *d == v) return true;
    }
    return false;
}

// IBAN check as the German rules compute it: letters as numbers, mod 97.
bool ibanOk(const Nodes& account) {
    std::string v;
    if (!account.empty())
        for (char c : sval(account.front()))
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t') v += c;
    static const std::regex form("^[A-Z]{2}[0-9]{2}[a-zA-Z0-9]{0,30}$");
    if (!std::regex_search(v, form)) return false;
    const std::string moved = v.substr(4) + upper(v.substr(0, 2)) + v.substr(2, 2);
    std::string numeral;
    for (unsigned char c : moved) numeral += std::to_string(c > 64 ? int(c) - 55 : int(c) - 48);
    int rest = 0;
    for (char c : numeral) rest = (rest * 10 + (c - '0')) % 97;
    return rest == 1;
}

struct Ubl {
    const Doc& d;
    Hits& h;
    Node root;
    bool invoice;
    NodeList all; // every element, as node numbers
    std::string profile = "Unknown";
    std::string supplierCountry = "XX", customerCountry = "XX";
    bool deSeller = false, deBuyer = false;
    Nodes currency;      // DocumentCurrencyCode
    Nodes seller, buyer; // the parties (cac:Party)

    Ubl(const Doc& doc, Hits& hits) : d(doc), h(hits), root(doc.root) {
        invoice = root.localName() == "Invoice";
        all = allElements(root);
        const Nodes prof = ch(root, "ProfileID");
        if (!prof.empty()) {
            static const std::regex re("urn:fdc:peppol.eu:2017:poacc:billing:([0-9]{2}):1.0");
            const std::string p = nsp(sval(prof));
            if (std::regex_search(p, re)) {
                const auto t = tokenize(p, ':');
                profile = t.size() >= 7 ? t[6] : std::string();
            }
        }
        seller = path(root, {"AccountingSupplierParty", "Party"});
        buyer = path(root, {"AccountingCustomerParty", "Party"});
        auto fromVat = [](const Nodes& party) { return vatCountry(party); };
        auto fromAddress = [](const Nodes& party) -> std::optional<std::string> {
            const Nodes c = path(party, {"PostalAddress", "Country", "IdentificationCode"});
            if (c.empty()) return std::nullopt;
            return upper(nsp(sval(c)));
        };
        if (auto s = fromVat(seller))
            supplierCountry = *s;
        else if (auto t = fromVat(ch(root, "TaxRepresentativeParty")))
            supplierCountry = *t;
        else if (auto a = fromAddress(seller))
            supplierCountry = *a;
        if (auto s = fromVat(buyer))
            customerCountry = *s;
        else if (auto a = fromAddress(buyer))
            customerCountry = *a;
        deSeller = upper(nsp(sval(path(seller, {"PostalAddress", "Country", "IdentificationCode"})))) == "DE";
        deBuyer = upper(nsp(sval(path(buyer, {"PostalAddress", "Country", "IdentificationCode"})))) == "DE";
        currency = ch(root, "DocumentCurrencyCode");
    }

    // The country of a party's VAT identifier as the rule files take it (the first two
    // characters); nothing when it has none. With more than one VAT scheme the official
    // test is an error, which makes the rules whose context asks for the country not
    // apply: a value no country has.
    static std::optional<std::string> vatCountry(const Nodes& party) {
        Nodes vat;
        for (const Node& pts : ch(party, "PartyTaxScheme"))
            if (anyIs(path(pts, {"TaxScheme", "ID"}), "VAT")) vat.push_back(pts);
        if (vat.empty()) return std::nullopt;
        if (vat.size() > 1) return std::string("\x01");
        const std::string s = substr(sval(ch(vat.front(), "CompanyID")), 1, 2);
        if (s.empty()) return std::nullopt;
        return upper(nsp(s));
    }

    void fire(std::string_view rule, const Node& at, std::string found = {}) {
        h.fire(rule, at, std::move(found));
    }
    void fireNumber(std::string_view rule, const Node& at, std::string found, std::string expected = {}) {
        h.fireNumber(rule, at, std::move(found), std::move(expected));
    }
    bool lineElement(const Node& n) const {
        return parentOf(n) == root && (isCac(n, "InvoiceLine") || isCac(n, "CreditNoteLine"));
    }

    void run() {
        emptyElements();
        if (!invoice) creditNoteReferences();
        mainRules();
        norway();
        denmark();
        italy();
        sweden();
        greece();
        iceland();
        netherlands();
        germany();
        codeLists();
    }

    void emptyElements() {
        for (const Node& n : all)
            if (!hasElementChild(n) && nsp(sval(n)).empty()) fire("PEPPOL-EN16931-R008", n);
    }

    void creditNoteReferences() {
        int projects = 0;
        for (const Node& r : ch(root, "AdditionalDocumentReference"))
            projects += anyIs(ch(r, "DocumentTypeCode"), "50");
        if (projects > 1) fire("PEPPOL-EN16931-R080", root);
    }

    // ---- the transaction rules, one group
    void mainRules() {
        for (const Node& n : all) {
            if (n == root) {
                documentLevel();
            } else if (isCbc(n, "TaxCurrencyCode")) {
                if (nsp(textOf(n)) == nsp(sval(ch(parentOf(n), "DocumentCurrencyCode"))))
                    fire("PEPPOL-EN16931-R005", n, nsp(textOf(n)));
            } else if (isCac(n, "Party") && parentIs(n, "AccountingCustomerParty")) {
                if (ch(n, "EndpointID").empty()) fire("PEPPOL-EN16931-R010", n);
            } else if (isCac(n, "Party") && parentIs(n, "AccountingSupplierParty")) {
                if (ch(n, "EndpointID").empty()) fire("PEPPOL-EN16931-R020", n);
            } else if (isCac(n, "AllowanceCharge") && (parentOf(n) == root || lineElement(parentOf(n)))) {
                allowanceCharge(n);
            } else if (isCac(n, "PaymentMeans") && (nsp(sval(ch(n, "PaymentMeansCode"))) == "49" ||
                                                    nsp(sval(ch(n, "PaymentMeansCode"))) == "59")) {
                if (path(n, {"PaymentMandate", "ID"}).empty()) fire("PEPPOL-EN16931-R061", n);
            } else if (currencyContext(n)) {
                if (!anyIs(currency, attr(n, "currencyID").value_or(std::string(1, '\0'))))
                    fire("PEPPOL-EN16931-R051", n, attr(n, "currencyID").value_or(""));
            } else if (isCbc(n, "StartDate") || isCbc(n, "EndDate")) {
                linePeriod(n);
            } else if (isCac(n, "InvoiceLine") || isCac(n, "CreditNoteLine")) {
                line(n);
            } else if (isCac(n, "AllowanceCharge") && parentIs(n, "Price")) {
                priceAllowance(n);
            } else if (isCbc(n, "BaseQuantity") && parentIs(n, "Price") && attr(n, "unitCode")) {
                const Node l = parentOf(parentOf(n));
                const Nodes inv = ch(l, "InvoicedQuantity"), cred = ch(l, "CreditedQuantity");
                const Nodes& q = invoice ? inv : cred;
                if ((!inv.empty() || !cred.empty()) && !anyAttrIs(q, "unitCode", *attr(n, "unitCode")))
                    fire("PEPPOL-EN16931-R130", n, *attr(n, "unitCode"));
            } else {
                identifier(n);
            }
        }
    }

    void documentLevel() {
        if (ch(root, "ProfileID").empty()) fire("PEPPOL-EN16931-R001", root);
        if (profile == "Unknown") fire("PEPPOL-EN16931-R007", root, nsp(sval(ch(root, "ProfileID"))));
        if (ch(root, "Note").size() > 1 && !(deSeller && deBuyer)) fire("PEPPOL-EN16931-R002", root);
        if (ch(root, "BuyerReference").empty() && path(root, {"OrderReference", "ID"}).empty())
            fire("PEPPOL-EN16931-R003", root);
        {
            const Nodes c = ch(root, "CustomizationID");
            const std::string v = c.empty() ? std::string() : nsp(textOf(c.front()));
            if (!v.starts_with("urn:cen.eu:en16931:2017#compliant#urn:fdc:peppol.eu:2017:poacc:billing:3.0"))
                fire("PEPPOL-EN16931-R004", root, v);
        }
        int with = 0, without = 0;
        for (const Node& t : ch(root, "TaxTotal")) (ch(t, "TaxSubtotal").empty() ? without : with)++;
        const bool taxCurrency = !ch(root, "TaxCurrencyCode").empty();
        if (with != 1) fireNumber("PEPPOL-EN16931-R053", root, std::to_string(with));
        if (without != (taxCurrency ? 1 : 0))
            fireNumber("PEPPOL-EN16931-R054", root, std::to_string(without));
        if (taxCurrency) {
            const std::string tc = nsp(sval(ch(root, "TaxCurrencyCode"))), dc = nsp(sval(currency));
            bool tLe = false, tGe = false, dLe = false, dGe = false;
            for (const Node& a : path(root, {"TaxTotal", "TaxAmount"})) {
                const auto cur = attr(a, "currencyID");
                const auto v = number(sval(a));
                if (!cur || !v) continue;
                if (*cur == tc) tLe |= *v <= 0, tGe |= *v >= 0;
                if (*cur == dc) dLe |= *v <= 0, dGe |= *v >= 0;
            }
            if (!((tLe && dLe) || (tGe && dGe))) fire("PEPPOL-EN16931-R055", root);
        }
    }

    void allowanceCharge(const Node& ac) {
        const bool pct = !ch(ac, "MultiplierFactorNumeric").empty(), base = !ch(ac, "BaseAmount").empty();
        if (pct && !base) return fire("PEPPOL-EN16931-R041", ac);
        if (!pct && base) return fire("PEPPOL-EN16931-R042", ac);
        if (pct && base) {
            const Nodes am = ch(ac, "Amount");
            const Decimal amount = am.empty() ? Decimal() : dec(sval(am));
            const Decimal want =
                (dec(sval(ch(ac, "BaseAmount"))) * dec(sval(ch(ac, "MultiplierFactorNumeric")))).shifted(2);
            const auto diff = (amount - want).abs().compare(*Decimal::parse("0.02"));
            if (diff && *diff > 0) fireNumber("PEPPOL-EN16931-R040", ac, amount.str(), want.str(2));
        }
        const Nodes indicator = ch(ac, "ChargeIndicator");
        const std::string ci = indicator.empty() ? std::string() : nsp(textOf(indicator.front()));
        if (ci != "true" && ci != "false") fire("PEPPOL-EN16931-R043", ac, ci);
    }

    bool currencyContext(const Node& n) const {
        if (n.namespaceURI() != kCbc) return false;
        const std::string_view l = n.localName();
        // every named amount but cbc:TaxAmount, whose context is narrower (below)
        for (std::string_view x : kUblAmounts)
            if (x != "TaxAmount" && l == x) return true;
        if (l != "TaxAmount") return false;
        const Node p = parentOf(n);
        return p && (isCac(p, "TaxSubtotal") || (isCac(p, "TaxTotal") && !ch(p, "TaxSubtotal").empty()));
    }

    void linePeriod(const Node& n) {
        const Node period = parentOf(n);
        if (!period || !isCac(period, "InvoicePeriod")) return;
        const Node l = parentOf(period);
        if (!l || !lineElement(l) || !(isCac(l, invoice ? "InvoiceLine" : "CreditNoteLine"))) return;
        const bool start = n.localName() == "StartDate";
        const Nodes head = path(root, {"InvoicePeriod", start ? "StartDate" : "EndDate"});
        if (head.empty()) return;
        const auto a = dateMinutes(textOf(n)), b = dateMinutes(sval(head.front()));
        if (!a || !b) return;
        if (start ? *a < *b : *a > *b)
            fire(start ? "PEPPOL-EN16931-R110" : "PEPPOL-EN16931-R111", n, nsp(textOf(n)));
    }

    void line(const Node& l) {
        const Nodes lea = ch(l, "LineExtensionAmount");
        const Decimal amount = lea.empty() ? Decimal() : dec(sval(lea));
        const Nodes q = ch(l, invoice ? "InvoicedQuantity" : "CreditedQuantity");
        const Decimal qty = q.empty() ? Decimal::fromInt(1) : dec(sval(q));
        const Nodes pa = path(l, {"Price", "PriceAmount"});
        const Decimal price = pa.empty() ? Decimal() : dec(sval(pa));
        const Nodes bq = path(l, {"Price", "BaseQuantity"});
        Decimal base = Decimal::fromInt(1);
        if (!bq.empty() && dec(sval(bq)).sign() != 0) base = dec(sval(bq));
        Decimal allowances, charges;
        bool anyAllowance = false, anyCharge = false;
        for (const Node& ac : ch(l, "AllowanceCharge")) {
            const std::string ci = nsp(sval(ch(ac, "ChargeIndicator")));
            Decimal sum;
            for (const Node& a : ch(ac, "Amount")) sum = sum + dec(sval(a));
            if (ci == "false") allowances = allowances + sum, anyAllowance = true;
            if (ci == "true") charges = charges + sum, anyCharge = true;
        }
        allowances = anyAllowance ? allowances.rounded(2) : Decimal();
        charges = anyCharge ? charges.rounded(2) : Decimal();
        // |amount − (qty × price / base + charges − allowances)| ≤ 0.02, times |base|
        const Decimal lhs = amount * base - qty * price - (charges - allowances) * base;
        const auto c = lhs.abs().compare(*Decimal::parse("0.02") * base.abs());
        if (c && *c > 0) fireNumber("PEPPOL-EN16931-R120", l, amount.str());
        if (!bq.empty() && !dec(sval(bq)).greater(Decimal()))
            fireNumber("PEPPOL-EN16931-R121", l, nsp(sval(bq)));
        const Nodes refs = ch(l, "DocumentReference");
        if (refs.size() > 1) fire("PEPPOL-EN16931-R100", l);
        if (!refs.empty() && !anyIs(ch(refs, "DocumentTypeCode"), "130")) fire("PEPPOL-EN16931-R101", l);
    }

    void priceAllowance(const Node& ac) {
        const std::string ci = nsp(sval(ch(ac, "ChargeIndicator")));
        if (ci != "false") fire("PEPPOL-EN16931-R044", ac, ci);
        const Nodes base = ch(ac, "BaseAmount");
        if (base.empty()) return;
        const Decimal net = dec(sval(ch(parentOf(ac), "PriceAmount")));
        const Decimal want = dec(sval(base)) - dec(sval(ch(ac, "Amount")));
        if (!(net == want)) fireNumber("PEPPOL-EN16931-R046", ac, net.str(), want.str());
    }

    void identifier(const Node& n) {
        const bool endpoint = isCbc(n, "EndpointID");
        const bool partyId = isCbc(n, "ID") && parentIs(n, "PartyIdentification");
        const bool company = isCbc(n, "CompanyID");
        if (!endpoint && !partyId && !company) return;
        const auto scheme = attr(n, "schemeID");
        if (!scheme) return;
        const validate::peppol::SchemeCheck* c = validate::peppol::schemeCheck(*scheme, true);
        if (!c || (c->addressOnly && !endpoint)) return;
        if (!c->ok(sval(n), true)) fire(c->rule, n, sval(n));
    }

    // ---- national rules
    Nodes vatSchemes(const Nodes& party, bool normalised) const {
        Nodes out;
        for (const Node& pts : ch(party, "PartyTaxScheme")) {
            const Nodes id = path(pts, {"TaxScheme", "ID"});
            if (normalised ? nsp(sval(id)) == "VAT" : anyIs(id, "VAT")) out.push_back(pts);
        }
        return out;
    }

    void norway() {
        if (supplierCountry != "NO") return;
        for (const Node& p : seller) {
            Nodes tax;
            for (const Node& pts : ch(p, "PartyTaxScheme"))
                if (nsp(sval(path(pts, {"TaxScheme", "ID"}))) == "TAX") tax.push_back(pts);
            if (nsp(sval(ch(tax, "CompanyID"))) != "Foretaksregisteret") fire("NO-R-002", p);
            const Nodes vat = vatSchemes(Nodes{p}, true);
            bool no = false;
            for (const Node& v : vat) no |= substr(sval(ch(v, "CompanyID")), 1, 2) == "NO";
            if (!no) continue;
            static const std::regex form("^[0-9]{9}MVA$");
            const std::string id = sval(ch(vat, "CompanyID"));
            if (!std::regex_search(substr(id, 3), form) || !validate::peppol::mod11Ok(substr(id, 3, 9)))
                fire("NO-R-001", p, id);
        }
    }

    void denmark() {
        const std::string dkS = sval(path(seller, {"PostalAddress", "Country", "IdentificationCode"}));
        const std::string dkC = sval(path(buyer, {"PostalAddress", "Country", "IdentificationCode"}));
        if (dkS != "DK") return;
        const bool both = dkC == "DK";
        {
            const Nodes ple = path(seller, {"PartyLegalEntity", "CompanyID"});
            if (nsp(ple.empty() ? std::string() : textOf(ple.front())).empty()) fire("DK-R-002", root);
            if (!ple.empty() && nsp(attr(ple.front(), "schemeID").value_or("")) != "0184")
                fire("DK-R-014", root, attr(ple.front(), "schemeID").value_or(""));
            if (!invoice && both) {
                const auto v = number(sval(path(root, {"LegalMonetaryTotal", "PayableAmount"})));
                if (v && *v < 0) fire("DK-R-016", root);
            }
        }
        if (!both) return;
        for (const Nodes* party : {&seller, &buyer})
            for (const Node& pi : ch(*party, "PartyIdentification")) {
                const Nodes id = ch(pi, "ID");
                if (!id.empty() && nsp(attr(id.front(), "schemeID").value_or("")).empty())
                    fire("DK-R-013", pi);
            }
        if (invoice)
            for (const Node& pm : ch(root, "PaymentMeans")) {
                const Nodes code = ch(pm, "PaymentMeansCode");
                const std::string c = sval(code);
                if (std::string(" 1 10 31 42 48 49 50 58 59 93 97 ").find(" " + c + " ") == std::string::npos)
                    fire("DK-R-005", pm, c);
                auto filled = [](const Nodes& ns) {
                    return !nsp(ns.empty() ? "" : textOf(ns.front())).empty();
                };
                if ((anyIs(code, "31") || anyIs(code, "42")) &&
                    !(filled(path(pm, {"PayeeFinancialAccount", "ID"})) &&
                      filled(path(pm, {"PayeeFinancialAccount", "FinancialInstitutionBranch", "ID"}))))
                    fire("DK-R-006", pm);
                if (anyIs(code, "49") &&
                    !(filled(path(pm, {"PaymentMandate", "ID"})) &&
                      filled(path(pm, {"PaymentMandate", "PayerFinancialAccount", "ID"}))))
                    fire("DK-R-007", pm);
                const std::string pid = sval(ch(pm, "PaymentID")), pre = substr(pid, 1, 3);
                const std::string account = sval(path(pm, {"PayeeFinancialAccount", "ID"}));
                static const std::regex giro("^[0-9]{7,8}$");
                if (anyIs(code, "50") &&
                    !((pre == "01#" || pre == "04#" || pre == "15#") && std::regex_search(account, giro)))
                    fire("DK-R-008", pm);
                if (anyIs(code, "50") && (pre == "04#" || pre == "15#") && chars(pid) != 19)
                    fire("DK-R-009", pm);
                const Nodes acc = path(pm, {"PayeeFinancialAccount", "ID"});
                if (anyIs(code, "93") && !((pre == "71#" || pre == "73#" || pre == "75#") &&
                                           chars(acc.empty() ? "" : textOf(acc.front())) == 8))
                    fire("DK-R-010", pm);
                if (anyIs(code, "93") && (pre == "71#" || pre == "75#") && chars(pid) != 18 &&
                    chars(pid) != 19)
                    fire("DK-R-011", pm);
            }
        for (const Node& l : ch(root, invoice ? "InvoiceLine" : "CreditNoteLine")) {
            const Nodes icc = path(l, {"Item", "CommodityClassification", "ItemClassificationCode"});
            if (anyAttrIs(icc, "listID", "TST") && !anyAttrIs(icc, "listVersionID", "19.05.01") &&
                !anyAttrIs(icc, "listVersionID", "19.0501") && !anyAttrIs(icc, "listVersionID", "26.08.01") &&
                !anyAttrIs(icc, "listVersionID", "26.0801"))
                fire("DK-R-003", l);
        }
        for (const Node& ac : all) {
            if (!isCac(ac, "AllowanceCharge") || !anyIs(ch(ac, "AllowanceChargeReasonCode"), "ZZZ")) continue;
            const Nodes reason = ch(ac, "AllowanceChargeReason");
            const std::string r = sval(reason);
            const auto v = number(r);
            const bool taxCategory =
                chars(nsp(reason.empty() ? "" : textOf(reason.front()))) == 4 && v && *v >= 0 && *v <= 9999;
            const bool hashed = !reason.empty() && r.find('#') != std::string::npos && !r.starts_with("#") &&
                                !r.ends_with("#");
            if (!taxCategory && !hashed) fire("DK-R-004", ac, r);
        }
    }

    void italy() {
        if (supplierCountry != "IT") return;
        static const std::regex form("^[A-Z0-9]{11,16}$");
        for (const Node& p : seller) {
            for (const Node& pts : ch(p, "PartyTaxScheme"))
                if (nsp(sval(path(pts, {"TaxScheme", "ID"}))) != "VAT" &&
                    !std::regex_search(nsp(sval(ch(pts, "CompanyID"))), form))
                    fire("IT-R-001", pts, nsp(sval(ch(pts, "CompanyID"))));
            if (path(p, {"PostalAddress", "StreetName"}).empty()) fire("IT-R-002", p);
            if (path(p, {"PostalAddress", "CityName"}).empty()) fire("IT-R-003", p);
            if (path(p, {"PostalAddress", "PostalZone"}).empty()) fire("IT-R-004", p);
        }
    }

    void sweden() {
        auto countryIs = [](const Node& party, std::string_view c) {
            return anyIs(path(party, {"PostalAddress", "Country", "IdentificationCode"}), c);
        };
        bool sellerSe = false, sellerSeVat = false, buyerSe = false;
        for (const Node& p : seller) {
            if (!countryIs(p, "SE")) continue;
            sellerSe = true;
            bool seVat = false;
            for (const Node& v : vatSchemes(Nodes{p}, false))
                seVat |= substr(sval(ch(v, "CompanyID")), 1, 2) == "SE";
            if (seVat) {
                sellerSeVat = true;
                const std::string id = sval(ch(vatSchemes(Nodes{p}, false), "CompanyID"));
                if (chars(nsp(id)) != 14) fire("SE-R-001", p, id);
                if (!number(substr(id, 3, 12))) fire("SE-R-002", p, id);
            }
            for (const Node& ple : ch(p, "PartyLegalEntity")) {
                if (ch(ple, "CompanyID").empty()) continue;
                const std::string id = sval(ch(ple, "CompanyID"));
                if (!number(id)) fire("SE-R-003", ple, id);
                if (chars(nsp(id)) != 10) fire("SE-R-004", ple, id);
                if (!validate::peppol::luhnSeOk(nsp(id))) fire("SE-R-013", ple, id);
            }
            if (!path(p, {"PartyLegalEntity", "CompanyID"}).empty())
                for (const Node& pts : ch(p, "PartyTaxScheme"))
                    if (nsp(upper(sval(path(pts, {"TaxScheme", "ID"})))) != "VAT")
                        for (const Node& id : ch(pts, "CompanyID"))
                            if (nsp(upper(sval(id))) != "GODKÄND FÖR F-SKATT") fire("SE-R-005", id, sval(id));
        }
        for (const Node& p : buyer) buyerSe |= countryIs(p, "SE");
        if (sellerSeVat)
            for (const Node& n : all)
                if ((isCac(n, "TaxCategory") || isCac(n, "ClassifiedTaxCategory")) &&
                    anyIs(ch(n, "ID"), "S")) {
                    const auto v = number(sval(ch(n, "Percent")));
                    if (!v || (*v != 25 && *v != 12 && *v != 6))
                        fireNumber("SE-R-006", n, sval(ch(n, "Percent")));
                }
        if (!sellerSe) return;
        for (const Node& pm : all) {
            if (!isCac(pm, "PaymentMeans")) continue;
            const Nodes code = ch(pm, "PaymentMeansCode");
            const std::string branch =
                nsp(sval(path(pm, {"PayeeFinancialAccount", "FinancialInstitutionBranch", "ID"})));
            if (nsp(sval(code)) == "30" && (branch == "SE:PLUSGIRO" || branch == "SE:BANKGIRO"))
                for (const Node& id : path(pm, {"PayeeFinancialAccount", "ID"})) {
                    const std::string v = nsp(sval(id));
                    const size_t n = chars(v);
                    const bool plus = branch == "SE:PLUSGIRO";
                    if (!number(v)) fire(plus ? "SE-R-007" : "SE-R-008", id, v);
                    if (plus ? (n < 2 || n > 8) : (n != 7 && n != 8))
                        fire(plus ? "SE-R-010" : "SE-R-009", id, v);
                }
            if (anyIs(code, "50") || anyIs(code, "56"))
                fire("SE-R-011", pm);
            else if (buyerSe && anyIs(code, "31"))
                fire("SE-R-012", pm);
        }
    }

    void greece() {
        const bool sender = supplierCountry == "GR" || supplierCountry == "EL";
        const bool receiver = customerCountry == "GR" || customerCountry == "EL";
        // the supplier's country without the tax representative's
        std::string asc = "XX";
        if (const auto v = vatCountry(seller)) {
            asc = *v;
        } else {
            const Nodes c = path(seller, {"PostalAddress", "Country", "IdentificationCode"});
            if (!c.empty()) asc = upper(nsp(sval(c)));
        }
        const bool grAddress = anyIs(path(seller, {"PostalAddress", "Country", "IdentificationCode"}), "GR");
        auto vatIds = [&](const Nodes& party) { return ch(vatSchemes(party, true), "CompanyID"); };
        auto tinOk = [](const std::string& s) { return validate::peppol::greekTinOk(s); };
        if (sender) {
            for (const Node& id : ch(root, "ID")) {
                const std::vector<std::string> seg = tokenize(sval(id), '|');
                auto at = [&](size_t k) { return k <= seg.size() ? seg[k - 1] : std::string(); };
                if (seg.size() != 6) fire("GR-R-001-1", id, sval(id));
                bool match = false;
                for (const Node& pts : vatSchemes(seller, false))
                    match |= !seg.empty() && substr(sval(ch(pts, "CompanyID")), 3, 9) == seg[0];
                for (const Node& pts : vatSchemes(ch(root, "TaxRepresentativeParty"), false))
                    match |= !seg.empty() && substr(sval(ch(pts, "CompanyID")), 3, 9) == seg[0];
                if (!(chars(nsp(at(1))) == 9 && tinOk(at(1)) && match)) fire("GR-R-001-2", id, at(1));
                static const std::regex date(
                    R"(^(0?[1-9]|[12][0-9]|3[01])[-\\/ ]?(0?[1-9]|1[0-2])[-\\/ ]?(19|20)[0-9]{2})");
                const std::vector<std::string> idDate = tokenize(at(2), '/');
                const std::vector<std::string> issue = tokenize(sval(ch(root, "IssueDate")), '-');
                const bool dateOk = idDate.size() >= 3 && issue.size() >= 3 && idDate[0] == issue[2] &&
                                    idDate[1] == issue[1] && idDate[2] == issue[0];
                if (!(!nsp(at(2)).empty() && std::regex_search(at(2), date) && dateOk))
                    fire("GR-R-001-3", id, at(2));
                {
                    // a whole number from 0 on (a fraction stops the official check)
                    const std::string v = nsp(at(3));
                    const bool negative =
                        castableInteger(v) && v[0] == '-' && v.find_first_not_of("-0") != std::string::npos;
                    if (v.empty() || !number(at(3)) || negative) fire("GR-R-001-4", id, at(3));
                }
                static const std::string_view types[] = {"1.1", "1.6", "2.1", "2.4", "5.1", "5.2"};
                bool typeOk = false;
                for (std::string_view t : types) typeOk |= at(4) == t;
                if (!(!nsp(at(4)).empty() && typeOk)) fire("GR-R-001-5", id, at(4));
                if (at(5).empty()) fire("GR-R-001-6", id);
                if (at(6).empty()) fire("GR-R-001-7", id);
            }
            for (const Node& p : seller) {
                if (sval(path(p, {"PartyName", "Name"})).empty()) fire("GR-R-002", p);
                const Nodes ids = vatIds(Nodes{p});
                if (!(ids.size() == 1 && substr(sval(ids), 1, 2) == "EL" && tinOk(substr(sval(ids), 3))))
                    fire("GR-S-011", p);
                for (const Node& id : ids)
                    if (!(substr(sval(id), 1, 2) == "EL" && tinOk(substr(sval(id), 3))))
                        fire("GR-R-003", id, sval(id));
            }
            if (grAddress) {
                int mark = 0, url = 0;
                for (const Node& r : ch(root, "AdditionalDocumentReference")) {
                    mark += anyIs(ch(r, "DocumentDescription"), "##M.AR.K##");
                    url += anyIs(ch(r, "DocumentDescription"), "##INVOICE|URL##");
                }
                if (mark != 1) fire("GR-R-004-1", root);
                if (url != 1) fire("GR-S-008-1", root);
                if (url > 1) fire("GR-R-008-2", root);
            }
            for (const Node& r : all) {
                if (!isCac(r, "AdditionalDocumentReference")) continue;
                if (grAddress && anyIs(ch(r, "DocumentDescription"), "##M.AR.K##")) {
                    static const std::regex positive("^[1-9]([0-9]*)");
                    for (const Node& id : ch(r, "ID"))
                        if (!std::regex_search(sval(id), positive)) fire("GR-R-004-2", id, sval(id));
                }
                if (anyIs(ch(r, "DocumentDescription"), "##INVOICE|URL##") &&
                    nsp(sval(path(r, {"Attachment", "ExternalReference", "URI"}))).empty())
                    fire("GR-R-008-3", r);
            }
            for (const Node& p : buyer)
                if (sval(path(p, {"PartyName", "Name"})).empty()) fire("GR-R-005", p);
        }
        if (asc == "GR" || asc == "EL")
            for (const Node& e : ch(seller, "EndpointID"))
                if (!(attr(e, "schemeID") == std::optional<std::string>("9933") && tinOk(sval(e))))
                    fire("GR-R-009", e, sval(e));
        if (sender && receiver) {
            for (const Node& p : buyer) {
                const Nodes ids = vatIds(Nodes{p});
                if (!(ids.size() == 1 && substr(sval(ids), 1, 2) == "EL" && tinOk(substr(sval(ids), 3))))
                    fire("GR-R-006", p);
            }
            for (const Node& e : ch(buyer, "EndpointID"))
                if (!(attr(e, "schemeID") == std::optional<std::string>("9933") && tinOk(sval(e))))
                    fire("GR-R-010", e, sval(e));
        }
    }

    void iceland() {
        const std::string sc = sval(path(seller, {"PostalAddress", "Country", "IdentificationCode"}));
        const std::string cc = sval(path(buyer, {"PostalAddress", "Country", "IdentificationCode"}));
        if (sc != "IS") return;
        auto typeOk = [](const Nodes& code) {
            const std::string v = nsp(sval(code));
            return v.find(' ') == std::string::npos && (v == "380" || v == "381");
        };
        if (!typeOk(ch(root, "InvoiceTypeCode")) && !typeOk(ch(root, "CreditNoteTypeCode")))
            fire("IS-R-001", root);
        const Nodes ple = path(seller, {"PartyLegalEntity", "CompanyID"});
        if (ple.empty() || !anyAttrIs(ple, "schemeID", "0196")) fire("IS-R-002", root);
        if (path(seller, {"PostalAddress", "StreetName"}).empty() ||
            path(seller, {"PostalAddress", "PostalZone"}).empty())
            fire("IS-R-003", root);
        for (const auto& [code, rule] : {std::pair{"9", "IS-R-006"}, std::pair{"42", "IS-R-007"}}) {
            Nodes means;
            for (const Node& pm : ch(root, "PaymentMeans"))
                if (anyIs(ch(pm, "PaymentMeansCode"), code)) means.push_back(pm);
            const Nodes id = path(means, {"PayeeFinancialAccount", "ID"});
            if (!means.empty() && !(!id.empty() && chars(nsp(sval(id))) == 12)) fire(rule, root);
        }
        Nodes eindagi;
        for (const Node& r : ch(root, "AdditionalDocumentReference"))
            if (anyIs(ch(r, "DocumentDescription"), "EINDAGI")) eindagi.push_back(r);
        if (!eindagi.empty()) {
            const std::string id = sval(ch(eindagi, "ID"));
            if (!(chars(id) == 10 && castableDate(id))) fire("IS-R-008", root, id);
            const Nodes due = ch(root, "DueDate");
            if (due.empty()) fire("IS-R-009", root);
            bool notLater = false;
            for (const Node& dd : due)
                for (const Node& e : ch(eindagi, "ID")) notLater |= sval(dd) <= sval(e);
            if (!notLater) fire("IS-R-010", root, id);
        }
        if (cc == "IS")
            for (const Node& acp : ch(root, "AccountingCustomerParty")) {
                const Nodes id = path(acp, {"Party", "PartyLegalEntity", "CompanyID"});
                if (id.empty() || !anyAttrIs(id, "schemeID", "0196")) fire("IS-R-004", acp);
                if (path(acp, {"Party", "PostalAddress", "StreetName"}).empty() ||
                    path(acp, {"Party", "PostalAddress", "PostalZone"}).empty())
                    fire("IS-R-005", acp);
            }
    }

    void netherlands() {
        auto nl = [](const Nodes& party) {
            return upper(nsp(sval(path(party, {"PostalAddress", "Country", "IdentificationCode"})))) == "NL";
        };
        const bool sNl = nl(seller), cNl = nl(buyer), tNl = nl(ch(root, "TaxRepresentativeParty"));
        if (!sNl) return;
        auto address = [&](const Node& a, const char* rule) {
            if (ch(a, "StreetName").empty() || ch(a, "CityName").empty() || ch(a, "PostalZone").empty())
                fire(rule, a);
        };
        auto kvk = [&](const Node& id, const char* rule) {
            const std::string s = " " + attr(id, "schemeID").value_or("") + " ";
            if (!((s.find(" 0106 ") != std::string::npos || s.find(" 0190 ") != std::string::npos) &&
                  !nsp(sval(id)).empty()))
                fire(rule, id, attr(id, "schemeID").value_or(""));
        };
        for (const Node& n : all) {
            const Node p = parentOf(n);
            if (isCbc(n, "CreditNoteTypeCode")) {
                if (path(root, {"BillingReference", "InvoiceDocumentReference", "ID"}).empty())
                    fire("NL-R-001", n);
            } else if (isCac(n, "PostalAddress") && p && isCac(p, "Party") &&
                       parentIs(p, "AccountingSupplierParty")) {
                address(n, "NL-R-002");
            } else if (isCbc(n, "CompanyID") && p && isCac(p, "PartyLegalEntity") && parentIs(p, "Party") &&
                       parentIs(parentOf(p), "AccountingSupplierParty")) {
                kvk(n, "NL-R-003");
            } else if (cNl && isCac(n, "PostalAddress") && p && isCac(p, "Party") &&
                       parentIs(p, "AccountingCustomerParty")) {
                address(n, "NL-R-004");
            } else if (cNl && isCbc(n, "CompanyID") && p && isCac(p, "PartyLegalEntity") &&
                       parentIs(p, "Party") && parentIs(parentOf(p), "AccountingCustomerParty")) {
                kvk(n, "NL-R-005");
            } else if (tNl && isCac(n, "PostalAddress") && p && isCac(p, "TaxRepresentativeParty")) {
                address(n, "NL-R-006");
            } else if (isCac(n, "LegalMonetaryTotal")) {
                const Nodes payable = ch(n, "PayableAmount");
                const Decimal pay = payable.empty() ? Decimal::invalid() : dec(sval(payable));
                bool means = false;
                for (const Node& m : all) means |= isCac(m, "PaymentMeans");
                if (!((invoice && !pay.greater(Decimal())) || (!invoice && !pay.less(Decimal())) || means))
                    fire("NL-R-007", n);
            } else if (cNl && isCac(n, "PaymentMeans")) {
                const std::string c = nsp(sval(ch(n, "PaymentMeansCode")));
                if (c != "30" && c != "48" && c != "49" && c != "57" && c != "58" && c != "59")
                    fire("NL-R-008", n, c);
            } else if (isCbc(n, "LineID") && p && isCac(p, "OrderLineReference")) {
                if (path(root, {"OrderReference", "ID"}).empty()) fire("NL-R-009", n);
            }
        }
    }

    void germany() {
        if (!(deSeller && deBuyer)) return;
        germanDocument();
        for (const Node& sp : ch(root, "AccountingSupplierParty"))
            if (path(sp, {"Party", "Contact"}).empty()) fire("DE-R-002", sp);
        auto filled = [](const Node& g, std::string_view name) {
            for (const Node& c : ch(g, name))
                if (!nsp(sval(c)).empty()) return true;
            return false;
        };
        for (const Node& a : path(root, {"AccountingSupplierParty", "Party", "PostalAddress"})) {
            if (!filled(a, "CityName")) fire("DE-R-003", a);
            if (!filled(a, "PostalZone")) fire("DE-R-004", a);
        }
        for (const Node& c : path(root, {"AccountingSupplierParty", "Party", "Contact"})) {
            if (!filled(c, "Name")) fire("DE-R-005", c);
            if (!filled(c, "Telephone")) fire("DE-R-006", c);
            if (!filled(c, "ElectronicMail")) fire("DE-R-007", c);
            static const std::regex phone(".*([0-9].*){3,}.*");
            static const std::regex mail(
                "^[a-zA-Z0-9!#\\$%&\"*+/=?^_`{|}~-]+(\\.[a-zA-Z0-9!#\\$%&\"*+/=?^_`{|}~-]+)*@"
                "([a-zA-Z0-9]([a-zA-Z0-9-]*[a-zA-Z0-9])?\\.)+[a-zA-Z0-9]([a-zA-Z0-9-]*[a-zA-Z0-9])?$");
            if (!std::regex_search(nsp(sval(ch(c, "Telephone"))), phone)) fire("DE-R-027", c);
            if (!std::regex_search(nsp(sval(ch(c, "ElectronicMail"))), mail)) fire("DE-R-028", c);
        }
        for (const Node& a : path(root, {"AccountingCustomerParty", "Party", "PostalAddress"})) {
            if (!filled(a, "CityName")) fire("DE-R-008", a);
            if (!filled(a, "PostalZone")) fire("DE-R-009", a);
        }
        for (const Node& a : path(root, {"Delivery", "DeliveryLocation", "Address"})) {
            if (!filled(a, "CityName")) fire("DE-R-010", a);
            if (!filled(a, "PostalZone")) fire("DE-R-011", a);
        }
        for (const Node& pm : ch(root, "PaymentMeans")) {
            const Nodes code = ch(pm, "PaymentMeansCode");
            const bool pfa = !ch(pm, "PayeeFinancialAccount").empty(), card = !ch(pm, "CardAccount").empty(),
                       mandate = !ch(pm, "PaymentMandate").empty();
            if (numIs(code, 30) || numIs(code, 58)) {
                if (anyIs(code, "58") && !ibanOk(path(pm, {"PayeeFinancialAccount", "ID"})))
                    fire("DE-R-019", pm);
                if (!pfa) fire("DE-R-023-1", pm);
                if (card || mandate) fire("DE-R-023-2", pm);
            } else if (numIs(code, 48) || numIs(code, 54) || numIs(code, 55)) {
                if (!card) fire("DE-R-024-1", pm);
                if (pfa || mandate) fire("DE-R-024-2", pm);
            } else if (numIs(code, 59)) {
                if (anyIs(code, "59") && !ibanOk(path(pm, {"PaymentMandate", "PayerFinancialAccount", "ID"})))
                    fire("DE-R-020", pm);
                if (!mandate) fire("DE-R-025-1", pm);
                if (pfa || card) fire("DE-R-025-2", pm);
            }
        }
        for (const Node& s : path(root, {"TaxTotal", "TaxSubtotal"})) {
            bool rate = false;
            for (const Node& tc : ch(s, "TaxCategory")) rate |= filled(tc, "Percent");
            if (!rate) fire("DE-R-014", s);
        }
    }

    void germanDocument() {
        if (ch(root, "PaymentMeans").empty()) fire("DE-R-001", root);
        {
            bool ok = false;
            for (const Node& b : ch(root, "BuyerReference")) ok |= !nsp(sval(b)).empty();
            if (!ok) fire("DE-R-015", root);
        }
        {
            static const std::initializer_list<std::string_view> codes = {"S", "Z", "E", "AE",
                                                                          "K", "G", "L", "M"};
            bool used = false;
            for (const Node& ac : ch(root, "AllowanceCharge")) {
                const Nodes ci = ch(ac, "ChargeIndicator");
                if (anyIs(ci, "false") || anyIs(ci, "true"))
                    used |= anyIn(path(ac, {"TaxCategory", "ID"}), codes);
            }
            for (const char* kind : {"InvoiceLine", "CreditNoteLine"})
                for (const Node& l : ch(root, kind))
                    used |= anyIn(path(l, {"Item", "ClassifiedTaxCategory", "ID"}), codes);
            bool sellerTax = false;
            for (const Node& id :
                 path(root, {"AccountingSupplierParty", "Party", "PartyTaxScheme", "CompanyID"}))
                sellerTax |= !nsp(sval(id)).empty();
            if (used && ch(root, "TaxRepresentativeParty").empty() && !sellerTax) fire("DE-R-016", root);
        }
        const Nodes itc = ch(root, "InvoiceTypeCode"), cntc = ch(root, "CreditNoteTypeCode");
        {
            static const std::initializer_list<std::string_view> types = {"326", "380", "384", "389",
                                                                          "381", "875", "876", "877"};
            if (!anyIn(itc, types) && !anyIn(cntc, types)) fire("DE-R-017", root);
        }
        if (!skontoOk()) fire("DE-R-018", root);
        {
            std::vector<std::string> seen;
            for (const Node& r : ch(root, "AdditionalDocumentReference")) {
                const Nodes bo = path(r, {"Attachment", "EmbeddedDocumentBinaryObject"});
                bool dup = false;
                for (const Node& b : bo)
                    if (const auto f = attr(b, "filename"))
                        for (const std::string& s : seen) dup |= s == *f;
                if (dup) {
                    fire("DE-R-022", root);
                    break;
                }
                for (const Node& b : bo)
                    if (const auto f = attr(b, "filename")) seen.push_back(*f);
            }
        }
        if ((numIs(itc, 384) || numIs(cntc, 384)) &&
            path(root, {"BillingReference", "InvoiceDocumentReference"}).empty())
            fire("DE-R-026", root);
        if (!path(root, {"PaymentMeans", "PaymentMandate"}).empty()) {
            const bool sepa =
                anyAttrIs(path(root, {"AccountingSupplierParty", "Party", "PartyIdentification", "ID"}),
                          "schemeID", "SEPA") ||
                anyAttrIs(path(root, {"PayeeParty", "PartyIdentification", "ID"}), "schemeID", "SEPA");
            if (!sepa) fire("DE-R-030", root);
            if (path(root, {"PaymentMeans", "PaymentMandate", "PayerFinancialAccount", "ID"}).empty())
                fire("DE-R-031", root);
        }
    }

    // Each line of the first note of each payment terms that begins with # a
    // cash-discount statement, and after the last statement a line break.
    bool skontoOk() {
        static const std::regex statement(
            "#(SKONTO)#TAGE=([0-9]+#PROZENT=[0-9]+\\.[0-9]{2})(#BASISBETRAG=-?[0-9]+\\.[0-9]{2})?#$");
        static const std::regex between("#.+#");
        static const std::regex breakAfter("^[ \t\r\n]*\n");
        std::vector<std::string> notes;
        for (const Node& pt : ch(root, "PaymentTerms")) {
            const Nodes n = ch(pt, "Note");
            if (!n.empty()) notes.push_back(sval(n.front()));
        }
        bool anyStatement = false, statementsOk = true;
        for (const std::string& note : notes) {
            size_t a = 0;
            for (;;) {
                size_t b = note.find('\n', a);
                std::string line = note.substr(a, b == std::string::npos ? std::string::npos : b - a);
                if (b != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
                const std::string l = nsp(line);
                if (l.starts_with("#")) {
                    anyStatement = true;
                    statementsOk &= std::regex_search(l, statement);
                }
                if (b == std::string::npos) break;
                a = b + 1;
            }
        }
        if (!anyStatement) return true;
        if (!statementsOk) return false;
        // the text after the last #…# of each note; more than one note cannot be told
        if (notes.size() != 1) return notes.empty();
        const std::string& note = notes.front();
        std::string last = note;
        size_t from = 0;
        for (auto it = std::sregex_iterator(note.begin(), note.end(), between); it != std::sregex_iterator();
             ++it)
            from = size_t(it->position() + it->length());
        if (from > 0) last = note.substr(from);
        if (from == note.size()) return false; // the text ends with the statement: no token after it
        return std::regex_search(last, breakAfter);
    }

    // ---- code lists and formats, one group
    void codeLists() {
        const auto& amounts = kUblAmounts;
        static const std::string_view dates[] = {"IssueDate", "DueDate", "TaxPointDate",
                                                 "StartDate", "EndDate", "ActualDeliveryDate"};
        static const std::pair<std::string_view, std::string_view> exemptions[] = {
            {"VATEX-EU-G", "G"}, {"VATEX-EU-O", "O"}, {"VATEX-EU-IC", "K"}, {"VATEX-EU-AE", "AE"},
            {"VATEX-EU-D", "E"}, {"VATEX-EU-F", "E"}, {"VATEX-EU-I", "E"},  {"VATEX-EU-J", "E"}};
        static const char* const exemptionRules[] = {
            "PEPPOL-EN16931-P0104", "PEPPOL-EN16931-P0105", "PEPPOL-EN16931-P0106", "PEPPOL-EN16931-P0107",
            "PEPPOL-EN16931-P0108", "PEPPOL-EN16931-P0109", "PEPPOL-EN16931-P0110", "PEPPOL-EN16931-P0111"};
        for (const Node& n : all) {
            const std::string_view l = n.localName();
            const bool cbc = n.namespaceURI() == kCbc;
            if (cbc && l == "EmbeddedDocumentBinaryObject" && attr(n, "mimeCode")) {
                if (!listed(Codes::PeppolMime, *attr(n, "mimeCode")))
                    fire("PEPPOL-EN16931-CL001", n, *attr(n, "mimeCode"));
                continue;
            }
            if (cbc && l == "AllowanceChargeReasonCode") {
                const Node ac = parentOf(n);
                if (ac && isCac(ac, "AllowanceCharge")) {
                    const Nodes ci = ch(ac, "ChargeIndicator");
                    const std::string v = nsp(textOf(n));
                    if (anyIs(ci, "false")) {
                        if (!listed(Codes::PeppolAllowanceReason, v)) fire("PEPPOL-EN16931-CL002", n, v);
                        continue;
                    }
                    if (anyIs(ci, "true")) {
                        if (!listed(Codes::PeppolChargeReason, v)) fire("PEPPOL-EN16931-CL003", n, v);
                        continue;
                    }
                }
            }
            if (cbc && l == "DescriptionCode" && parentIs(n, "InvoicePeriod")) {
                if (!listed(Codes::PeppolPeriodCode, nsp(textOf(n))))
                    fire("PEPPOL-EN16931-CL006", n, nsp(textOf(n)));
                continue;
            }
            if (cbc && std::find(std::begin(amounts), std::end(amounts), l) != std::end(amounts)) {
                const auto c = attr(n, "currencyID");
                if (!c || !listed(Codes::PeppolCurrency, *c)) fire("PEPPOL-EN16931-CL007", n, c.value_or(""));
                continue;
            }
            if (cbc && l == "InvoiceTypeCode") {
                const std::string v = nsp(textOf(n));
                if (profile == "01" && !listed(Codes::PeppolInvoiceTypeUbl, v))
                    fire("PEPPOL-EN16931-P0100", n, v);
                if ((v == "326" || v == "384") && !(deSeller && deBuyer)) fire("PEPPOL-EN16931-P0112", n, v);
                continue;
            }
            if (cbc && l == "CreditNoteTypeCode") {
                const std::string v = nsp(textOf(n));
                if (profile == "01" && !listed(Codes::PeppolCreditNoteTypeUbl, v))
                    fire("PEPPOL-EN16931-P0101", n, v);
                continue;
            }
            if (cbc && std::find(std::begin(dates), std::end(dates), l) != std::end(dates)) {
                const std::string t = textOf(n);
                if (!(chars(t) == 10 && castableDate(sval(n)))) fire("PEPPOL-EN16931-F001", n, t);
                continue;
            }
            if (cbc && l == "EndpointID" && attr(n, "schemeID")) {
                if (!listed(Codes::PeppolEas, *attr(n, "schemeID")))
                    fire("PEPPOL-EN16931-CL008", n, *attr(n, "schemeID"));
                continue;
            }
            if (isCac(n, "TaxCategory")) {
                const std::string reason = upper(sval(ch(n, "TaxExemptionReasonCode")));
                for (size_t k = 0; k < std::size(exemptions); ++k)
                    if (!ch(n, "TaxExemptionReasonCode").empty() && reason == exemptions[k].first) {
                        if (nsp(sval(ch(n, "ID"))) != exemptions[k].second)
                            fire(exemptionRules[k], n, nsp(sval(ch(n, "ID"))));
                        break;
                    }
            }
        }
    }
};

} // namespace

void ublRules(const Doc& d, Hits& h) {
    Ubl(d, h).run();
}

} // namespace validate::detail::peppol
