// The rules of XRechnung 3.0 (the German use of the standard), its extension
// and its variant for clean vehicles, and the Peppol rules XRechnung takes
// over. They read the document itself: many look at places the terms do not
// name (the payment means' sub-elements, price-level allowances).
#include "validate/codelists.h"

#include "terms/skonto.h"
#include "validate/rules.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace validate::detail {

const char* const kXRechnungId = "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0";
const char* const kXRechnungExtensionId =
    "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0"
    "#conformant#urn:xeinkauf.de:kosit:extension:xrechnung_3.0";
const char* const kXRechnungCvdId = "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0"
                                    "#compliant#urn:xeinkauf.de:kosit:xrechnung:cvd_0.9";

namespace {

using Sev = Finding::Severity;
using Node = dom::Node;

// ---- reading ----

// Spaces collapsed and trimmed, as the rules compare texts.
std::string norm(std::string_view s) {
    std::string out;
    bool gap = false;
    for (char ch : s) {
        if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') {
            gap = !out.empty();
            continue;
        }
        if (gap) out += ' ';
        gap = false;
        out += ch;
    }
    return out;
}

std::string value(const Node& n) {
    return n ? norm(textIn(n)) : std::string();
}

bool filled(const Node& n) {
    return !value(n).empty();
}

std::string attr(const Node& n, std::string_view name) {
    if (!n) return {};
    auto a = n.attribute(name);
    return a ? norm(*a) : std::string();
}

std::optional<Decimal> number(const Node& n) {
    if (!n) return std::nullopt;
    return Decimal::parse(textIn(n));
}

bool oneOf(std::string_view v, std::initializer_list<std::string_view> set) {
    return std::find(set.begin(), set.end(), v) != set.end();
}

// The main places of the two syntaxes.
struct Places : MainParts {
    using MainParts::MainParts;
    Node seller() const {
        return ubl ? childAt(root, {"AccountingSupplierParty", "Party"})
                   : childNamed(agreement, "SellerTradeParty");
    }
    Node buyer() const {
        return ubl ? childAt(root, {"AccountingCustomerParty", "Party"})
                   : childNamed(agreement, "BuyerTradeParty");
    }
    NodeList paymentMeans() const {
        return ubl ? childrenNamed(root, "PaymentMeans")
                   : childrenNamed(settlement, "SpecifiedTradeSettlementPaymentMeans");
    }
    std::string typeCode() const {
        if (!ubl) return value(childAt(root, {"ExchangedDocument", "TypeCode"}));
        const Node t = childNamed(root, "InvoiceTypeCode");
        return value(t ? t : childNamed(root, "CreditNoteTypeCode"));
    }
};

// ---- checks on texts ----

// At least three digits.
bool phoneLike(std::string_view s) {
    return std::count_if(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); }) >= 3;
}

bool space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// One @ with a local part before it and a dotted domain after it, no spaces.
bool emailLike(std::string_view s) {
    const size_t a = s.find('@');
    if (a == 0 || a == std::string_view::npos || s.find('@', a + 1) != std::string_view::npos) return false;
    if (std::any_of(s.begin(), s.end(), space)) return false;
    const std::string_view domain = s.substr(a + 1);
    if (domain.find('.') == std::string_view::npos) return false;
    size_t start = 0;
    while (true) { // every label between the dots non-empty
        const size_t dot = domain.find('.', start);
        const size_t end = dot == std::string_view::npos ? domain.size() : dot;
        if (end == start) return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

// A scheme ("https:", "mailto:"): a letter and at least one more of letters,
// digits, "+", ".", "-" before the colon.
bool urlLike(std::string_view s) {
    const size_t colon = s.find(':');
    if (colon == std::string_view::npos || colon < 2 || !std::isalpha((unsigned char)s[0])) return false;
    for (size_t i = 1; i < colon; ++i) {
        const unsigned char c = (unsigned char)s[i];
        if (!std::isalnum(c) && c != '+' && c != '.' && c != '-') return false;
    }
    return true;
}

// Two letters, two digits, up to 30 letters or digits; the check digits
// right (ISO 13616, the letters of the rest counted as written).
bool ibanOk(std::string_view raw) {
    std::string s;
    for (char c : raw)
        if (!space(c)) s += c;
    if (s.size() < 4 || s.size() > 34) return false;
    if (!std::isupper((unsigned char)s[0]) || !std::isupper((unsigned char)s[1]) ||
        !std::isdigit((unsigned char)s[2]) || !std::isdigit((unsigned char)s[3]))
        return false;
    for (size_t i = 4; i < s.size(); ++i)
        if (!std::isalnum((unsigned char)s[i])) return false;
    const std::string moved = s.substr(4) + s.substr(0, 4);
    unsigned rest = 0;
    for (unsigned char c : moved) {
        const int v = c > 64 ? c - 55 : c - 48;
        for (char d : std::to_string(v)) rest = (rest * 10 + unsigned(d - '0')) % 97;
    }
    return rest == 1;
}

} // namespace

} // namespace validate::detail

namespace validate {

bool skontoLine(std::string_view s) {
    return terms::parseSkonto(s).has_value();
}

// The payment terms' text as Skonto statements need it: every line that
// begins with "#" a Skonto statement, and a line break after the last one.
bool skontoTextOk(std::string_view text) {
    using namespace detail;
    bool any = false;
    size_t start = 0;
    size_t lastEnd = std::string_view::npos; // after the last "#…#" on one line
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(start, nl - start);
        const std::string n = norm(line);
        if (n.starts_with('#')) {
            any = true;
            if (!skontoLine(n)) return false;
        }
        // "." does not cross a line end of either kind
        size_t seg = 0;
        while (seg <= line.size()) {
            size_t cr = line.find('\r', seg);
            if (cr == std::string_view::npos) cr = line.size();
            const std::string_view part = line.substr(seg, cr - seg);
            const size_t first = part.find('#'), last = part.rfind('#');
            if (first != std::string_view::npos && last > first + 1) lastEnd = start + seg + last + 1;
            seg = cr + 1;
        }
        start = nl + 1;
    }
    if (!any) return true;
    if (lastEnd == std::string_view::npos) return false;
    for (size_t i = lastEnd; i < text.size(); ++i) {
        if (text[i] == '\n') return true;
        if (!space(text[i])) return false;
    }
    return false;
}

} // namespace validate

namespace validate::detail {

namespace {

// ---- the table ----

struct XTable {
    std::vector<Rule>& rows;
    void add(std::string id, Sev sev, std::string text, std::function<void(Check&)> run,
             Only only = Only::Any) {
        Rule r{std::move(id), sev, only, std::move(text), std::move(run)};
        r.xrechnung = true;
        rows.push_back(std::move(r));
    }
};

void presence(XTable& t) {
    t.add("BR-DE-1", Sev::Fatal, "Eine XRechnung muss {BG-16} enthalten.", [](Check& c) {
        if (Places(c.doc).paymentMeans().empty()) c.fail("");
    });
    t.add("BR-DE-15", Sev::Fatal, "Die {BT-10} muss angegeben sein.", [](Check& c) {
        const Places p(c.doc);
        if (!filled(p.ubl ? childNamed(p.root, "BuyerReference") : childNamed(p.agreement, "BuyerReference")))
            c.fail("");
    });
    t.add("BR-DE-2", Sev::Fatal, "{BG-6} muss angegeben sein.", [](Check& c) {
        const Places p(c.doc);
        // UBL asks in the seller's role, so that a role without a party fails
        if (p.ubl) {
            for (const Node& role : childrenNamed(c.doc.root, "AccountingSupplierParty")) {
                bool ok = false;
                for (const Node& party : childrenNamed(role, "Party"))
                    ok |= bool(childNamed(party, "Contact"));
                if (!ok) c.fail(placeOf(role));
            }
            return;
        }
        const Node s = p.seller();
        if (s && !childNamed(s, "DefinedTradeContact")) c.fail(placeOf(s));
    });
    struct Addr {
        const char *city, *zone;
        const char* group; // "seller", "buyer", "delivery"
        const char *cityText, *zoneText;
    };
    static const Addr addrs[] = {
        {"BR-DE-3", "BR-DE-4", "seller", "{BT-37} muss angegeben sein.", "{BT-38} muss angegeben sein."},
        {"BR-DE-8", "BR-DE-9", "buyer", "{BT-52} muss angegeben sein.", "{BT-53} muss angegeben sein."},
        {"BR-DE-10", "BR-DE-11", "delivery", "{BT-77} muss angegeben sein, wenn {BG-15} angegeben ist.",
         "{BT-78} muss angegeben sein, wenn {BG-15} angegeben ist."},
    };
    for (const Addr& a : addrs) {
        auto addresses = [group = std::string(a.group)](const Doc& d) {
            const Places p(d);
            std::vector<Node> out;
            if (group == "seller")
                out.push_back(childNamed(p.seller(), p.ubl ? "PostalAddress" : "PostalTradeAddress"));
            else if (group == "buyer")
                out.push_back(childNamed(p.buyer(), p.ubl ? "PostalAddress" : "PostalTradeAddress"));
            else if (p.ubl)
                for (const Node& del : childrenNamed(p.root, "Delivery"))
                    out.push_back(childAt(del, {"DeliveryLocation", "Address"}));
            else
                out.push_back(childAt(p.delivery, {"ShipToTradeParty", "PostalTradeAddress"}));
            out.erase(std::remove_if(out.begin(), out.end(), [](const Node& n) { return !n; }), out.end());
            return out;
        };
        t.add(a.city, Sev::Fatal, a.cityText, [addresses](Check& c) {
            for (const Node& n : addresses(c.doc))
                if (!filled(childNamed(n, "CityName"))) c.fail(placeOf(n));
        });
        t.add(a.zone, Sev::Fatal, a.zoneText, [addresses](Check& c) {
            for (const Node& n : addresses(c.doc))
                if (!filled(childNamed(n, c.doc.ubl ? "PostalZone" : "PostcodeCode"))) c.fail(placeOf(n));
        });
    }
    // the seller's contact
    auto contact = [](const Doc& d) {
        const Places p(d);
        return childNamed(p.seller(), p.ubl ? "Contact" : "DefinedTradeContact");
    };
    auto phone = [](const Doc& d, const Node& k) {
        return d.ubl ? childNamed(k, "Telephone")
                     : childAt(k, {"TelephoneUniversalCommunication", "CompleteNumber"});
    };
    auto mail = [](const Doc& d, const Node& k) {
        return d.ubl ? childNamed(k, "ElectronicMail")
                     : childAt(k, {"EmailURIUniversalCommunication", "URIID"});
    };
    t.add("BR-DE-5", Sev::Fatal, "{BT-41} muss angegeben sein.", [contact](Check& c) {
        const Node k = contact(c.doc);
        if (!k) return;
        if (c.doc.ubl ? !filled(childNamed(k, "Name"))
                      : !filled(childNamed(k, "PersonName")) && !filled(childNamed(k, "DepartmentName")))
            c.fail(placeOf(k));
    });
    t.add("BR-DE-6", Sev::Fatal, "{BT-42} muss angegeben sein.", [contact, phone](Check& c) {
        const Node k = contact(c.doc);
        if (k && !filled(phone(c.doc, k))) c.fail(placeOf(k));
    });
    t.add("BR-DE-7", Sev::Fatal, "{BT-43} muss angegeben sein.", [contact, mail](Check& c) {
        const Node k = contact(c.doc);
        if (k && !filled(mail(c.doc, k))) c.fail(placeOf(k));
    });
    t.add("BR-DE-27", Sev::Warning, "{BT-42} soll mindestens drei Ziffern enthalten.",
          [contact, phone](Check& c) {
              const Node k = contact(c.doc);
              if (k && !phoneLike(value(phone(c.doc, k)))) c.fail(placeOf(k), {}, value(phone(c.doc, k)));
          });
    t.add("BR-DE-28", Sev::Warning,
          "{BT-43} soll genau ein @ enthalten, davor und danach Zeichen ohne Leerzeichen, danach einen "
          "Domänennamen mit Punkt, der weder mit einem Punkt beginnt noch endet.",
          [contact, mail](Check& c) {
              const Node k = contact(c.doc);
              if (k && !emailLike(value(mail(c.doc, k)))) c.fail(placeOf(k), {}, value(mail(c.doc, k)));
          });
    t.add("BR-DE-14", Sev::Fatal, "{BT-119} muss angegeben sein.", [](Check& c) {
        const Places p(c.doc);
        if (p.ubl) {
            for (const Node& tt : childrenNamed(p.root, "TaxTotal"))
                for (const Node& st : childrenNamed(tt, "TaxSubtotal"))
                    if (!filled(childAt(st, {"TaxCategory", "Percent"}))) c.fail(placeOf(st));
        } else {
            for (const Node& tax : childrenNamed(p.settlement, "ApplicableTradeTax"))
                if (!filled(childNamed(tax, "RateApplicablePercent"))) c.fail(placeOf(tax));
        }
    });
}

// The VAT categories that need the seller's VAT identifier or a tax representative.
bool needsVatId(std::string_view cat) {
    return oneOf(cat, {"S", "Z", "E", "AE", "K", "G", "L", "M"});
}

void invoiceRules(XTable& t) {
    t.add("BR-DE-16", Sev::Fatal,
          "Wenn die Umsatzsteuerkategorien S, Z, E, AE, K, G, L oder M vorkommen, muss {BT-31}, {BT-32} oder "
          "{BG-11} angegeben sein.",
          [](Check& c) {
              // The codes and indicators compared as written. UBL: any category of
              // a line, a charge or an allowance (an allowance's whatever its tax
              // scheme: the credit note's variable applies to invoices too). CII: a
              // line tax of type VAT beside a line category of the list, anywhere
              // in the lines; the allowances and charges never count (their
              // statement compares the whole tax element's text with "VAT").
              const Places p(c.doc);
              bool needs = false;
              if (p.ubl) {
                  for (const Node& ac : childrenNamed(p.root, "AllowanceCharge")) {
                      bool kind = false;
                      for (const Node& i : childrenNamed(ac, "ChargeIndicator"))
                          kind = kind || textIn(i) == "true" || textIn(i) == "false";
                      if (!kind) continue;
                      for (const Node& cat : childrenNamed(ac, "TaxCategory"))
                          for (const Node& id : childrenNamed(cat, "ID"))
                              if (needsVatId(textIn(id))) needs = true;
                  }
                  for (const Node& l : p.lines())
                      for (const Node& cat : childrenNamed(childNamed(l, "Item"), "ClassifiedTaxCategory"))
                          for (const Node& id : childrenNamed(cat, "ID"))
                              if (needsVatId(textIn(id))) needs = true;
                  if (!needs || childNamed(p.root, "TaxRepresentativeParty")) return;
                  for (const Node& ts : childrenNamed(p.seller(), "PartyTaxScheme"))
                      if (filled(childNamed(ts, "CompanyID"))) return;
              } else {
                  bool vatType = false, listedCat = false;
                  for (const Node& l : p.lines())
                      for (const Node& tax : childrenNamed(childNamed(l, "SpecifiedLineTradeSettlement"),
                                                           "ApplicableTradeTax")) {
                          for (const Node& t : childrenNamed(tax, "TypeCode"))
                              vatType = vatType || textIn(t) == "VAT";
                          for (const Node& k : childrenNamed(tax, "CategoryCode"))
                              listedCat = listedCat || needsVatId(textIn(k));
                      }
                  needs = vatType && listedCat;
                  if (!needs || childNamed(p.agreement, "SellerTaxRepresentativeTradeParty")) return;
                  for (const Node& reg : childrenNamed(p.seller(), "SpecifiedTaxRegistration")) {
                      const Node id = childNamed(reg, "ID");
                      const std::string scheme = attr(id, "schemeID");
                      if ((scheme == "VA" || scheme == "FC") && filled(id)) return;
                  }
              }
              c.fail("");
          });
    t.add("BR-DE-17", Sev::Warning,
          "{BT-3} soll einer der Codes 326, 380, 384, 389, 381, 875, 876 oder 877 sein.", [](Check& c) {
              const std::string code = Places(c.doc).typeCode();
              if (!oneOf(code, {"326", "380", "384", "389", "381", "875", "876", "877"}))
                  c.fail("", {}, code);
          });
    t.add(
        "BR-DE-18", Sev::Fatal,
        "Skonto-Angaben in {BT-20} müssen die Form #SKONTO#TAGE=n#PROZENT=n.nn# haben, wahlweise mit "
        "BASISBETRAG=n.nn# dahinter, in Großbuchstaben, ohne zusätzliche Leerzeichen, jede in einer eigenen "
        "Zeile, und mit einem Zeilenumbruch nach der letzten.",
        [](Check& c) {
            const Places p(c.doc);
            const NodeList terms = p.ubl ? childrenNamed(p.root, "PaymentTerms")
                                         : childrenNamed(p.settlement, "SpecifiedTradePaymentTerms");
            for (const Node& pt : terms) {
                const Node note = childNamed(pt, p.ubl ? "Note" : "Description");
                if (note && !skontoTextOk(textIn(note))) c.fail(placeOf(note));
            }
        });
    // the identifiers compared as written (white space around counts), any
    // one of CII's guideline parameters
    t.add("BR-DE-21", Sev::Warning, "{BT-24} soll die Kennung von XRechnung 3.0 sein.", [](Check& c) {
        std::vector<Node> ids;
        if (c.doc.ubl) {
            for (const Node& id : childrenNamed(c.doc.root, "CustomizationID")) ids.push_back(id);
        } else {
            const Node context = childNamed(c.doc.root, "ExchangedDocumentContext");
            if (!context) return;
            for (const Node& p : childrenNamed(context, "GuidelineSpecifiedDocumentContextParameter"))
                for (const Node& id : childrenNamed(p, "ID")) ids.push_back(id);
        }
        for (const Node& id : ids) {
            const std::string v = textIn(id);
            if (v == kXRechnungId || v == kXRechnungExtensionId || v == kXRechnungCvdId) return;
        }
        c.fail(ids.empty() ? std::string() : placeOf(ids.front()), {},
               ids.empty() ? std::string() : textIn(ids.front()));
    });
    t.add("BR-DE-22", Sev::Fatal,
          "Die Dateinamen der {BT-125|angehängten Unterlagen} müssen verschieden sein.", [](Check& c) {
              // a reference whose file name one of its preceding sibling
              // references has (UBL: those of the invoice, CII: any)
              auto names = [&](const Node& ref) {
                  std::set<std::string> out;
                  const Node holder = c.doc.ubl ? childNamed(ref, "Attachment") : ref;
                  for (const Node& b : childrenNamed(holder, c.doc.ubl ? "EmbeddedDocumentBinaryObject"
                                                                       : "AttachmentBinaryObject"))
                      if (const auto f = b.attribute("filename")) out.insert(*f);
                  return out;
              };
              auto checkSiblings = [&](const NodeList& refs) {
                  std::set<std::string> before;
                  for (const Node& r : refs) {
                      const std::set<std::string> mine = names(r);
                      for (const std::string& f : mine)
                          if (before.count(f)) {
                              c.fail(placeOf(r), {}, f);
                              break;
                          }
                      before.insert(mine.begin(), mine.end());
                  }
              };
              if (c.doc.ubl) {
                  checkSiblings(childrenNamed(c.doc.root, "AdditionalDocumentReference"));
                  return;
              }
              std::set<uint32_t> parents;
              for (const Node& n : c.doc.elements("*ReferencedDocument"))
                  if (n.localName() == "AdditionalReferencedDocument" &&
                      parents.insert(n.parent().index()).second)
                      checkSiblings(childrenNamed(n.parent(), "AdditionalReferencedDocument"));
          });
    t.add("BR-DE-26", Sev::Warning, "Bei {BT-3} 384 (korrigierte Rechnung) soll {BG-3} angegeben sein.",
          [](Check& c) {
              const Places p(c.doc);
              if (p.typeCode() != "384") return;
              if (p.ubl ? !childAt(p.root, {"BillingReference", "InvoiceDocumentReference"})
                        : !childNamed(p.settlement, "InvoiceReferencedDocument"))
                  c.fail("");
          });
    t.add("BR-DE-TMP-32", Sev::Warning,
          "Das Liefer- oder Leistungsdatum soll angegeben sein: {BT-72}, {BG-14} oder in jeder Position "
          "{BG-26}.",
          [](Check& c) {
              const Places p(c.doc);
              if (p.ubl) {
                  if (childAt(p.root, {"Delivery", "ActualDeliveryDate"}) ||
                      childNamed(p.root, "InvoicePeriod"))
                      return;
                  for (const Node& l : p.lines())
                      if (!childNamed(l, "InvoicePeriod")) return c.fail("");
              } else {
                  if (childAt(p.delivery, {"ActualDeliverySupplyChainEvent", "OccurrenceDateTime"}) ||
                      childNamed(p.settlement, "BillingSpecifiedPeriod"))
                      return;
                  for (const Node& l : p.lines())
                      if (!childAt(l, {"SpecifiedLineTradeSettlement", "BillingSpecifiedPeriod"}))
                          return c.fail("");
              }
          });
    t.add("BR-TMP-2", Sev::Warning, "{BT-124} soll eine absolute Adresse mit Schema sein (etwa https://…).",
          [](Check& c) {
              const Places p(c.doc);
              if (p.ubl) {
                  for (const Node& r : childrenNamed(p.root, "AdditionalDocumentReference"))
                      if (const Node ext = childAt(r, {"Attachment", "ExternalReference"}))
                          if (!urlLike(textIn(childNamed(ext, "URI"))))
                              c.fail(placeOf(ext), {}, value(childNamed(ext, "URI")));
              } else {
                  for (const Node& r : childrenNamed(p.agreement, "AdditionalReferencedDocument"))
                      if (value(childNamed(r, "TypeCode")) == "916")
                          if (const Node u = childNamed(r, "URIID"))
                              if (!urlLike(textIn(u))) c.fail(placeOf(u), {}, value(u));
              }
          });
    t.add(
        "BR-TMP-3", Sev::Fatal,
        "Sind Basismengen für Brutto- und Nettopreis angegeben ({BT-149}), müssen sie gleich sein, auch in "
        "der "
        "Einheit ({BT-150}).",
        [](Check& c) {
            for (const Node& l : Places(c.doc).lines()) {
                const Node a = childNamed(l, "SpecifiedLineTradeAgreement");
                const Node g = childAt(a, {"GrossPriceProductTradePrice", "BasisQuantity"});
                const Node n = childAt(a, {"NetPriceProductTradePrice", "BasisQuantity"});
                if (!g || !n) continue;
                const auto gu = g.attribute("unitCode"), nu = n.attribute("unitCode");
                if (textIn(g) != textIn(n) || (gu && nu && *gu != *nu)) c.fail(placeOf(l));
            }
        },
        Only::CII);
}

void paymentRules(XTable& t) {
    auto code = [](const Doc& d, const Node& pm) {
        return value(childNamed(pm, d.ubl ? "PaymentMeansCode" : "TypeCode"));
    };
    // CII has no element of its own for the direct debit: its three terms stand for it.
    auto ciiDebit = [](const Places& p, const Node& pm) {
        return childAt(p.settlement, {"SpecifiedTradePaymentTerms", "DirectDebitMandateID"}) ||
               childNamed(p.settlement, "CreditorReferenceID") ||
               childAt(pm, {"PayerPartyDebtorFinancialAccount", "IBANID"});
    };
    struct Acc {
        bool transfer, card, debit;
    };
    auto present = [ciiDebit](const Places& p, const Node& pm) {
        if (p.ubl)
            return Acc{bool(childNamed(pm, "PayeeFinancialAccount")), bool(childNamed(pm, "CardAccount")),
                       bool(childNamed(pm, "PaymentMandate"))};
        return Acc{bool(childNamed(pm, "PayeePartyCreditorFinancialAccount")),
                   bool(childNamed(pm, "ApplicableTradeSettlementFinancialCard")), bool(ciiDebit(p, pm))};
    };
    auto each = [code](Check& c, std::initializer_list<std::string_view> codes,
                       const std::function<void(const Places&, const Node&)>& fn) {
        const Places p(c.doc);
        for (const Node& pm : p.paymentMeans())
            if (oneOf(code(c.doc, pm), codes)) fn(p, pm);
    };
    t.add("BR-DE-19", Sev::Warning, "Bei {BT-81} 58 (SEPA-Überweisung) soll {BT-84} eine gültige IBAN sein.",
          [each](Check& c) {
              each(c, {"58"}, [&](const Places& p, const Node& pm) {
                  const Node id = p.ubl ? childAt(pm, {"PayeeFinancialAccount", "ID"})
                                        : childAt(pm, {"PayeePartyCreditorFinancialAccount", "IBANID"});
                  if (!ibanOk(textIn(id))) c.fail(placeOf(pm), {}, value(id));
              });
          });
    t.add("BR-DE-20", Sev::Warning, "Bei {BT-81} 59 (SEPA-Lastschrift) soll {BT-91} eine gültige IBAN sein.",
          [each](Check& c) {
              each(c, {"59"}, [&](const Places& p, const Node& pm) {
                  const Node id = p.ubl ? childAt(pm, {"PaymentMandate", "PayerFinancialAccount", "ID"})
                                        : childAt(pm, {"PayerPartyDebtorFinancialAccount", "IBANID"});
                  if (!ibanOk(textIn(id))) c.fail(placeOf(pm), {}, value(id));
              });
          });
    t.add("BR-DE-23-a", Sev::Fatal, "Bei {BT-81} 30 oder 58 (Überweisung) muss {BG-17} angegeben sein.",
          [each, present](Check& c) {
              each(c, {"30", "58"}, [&](const Places& p, const Node& pm) {
                  if (!present(p, pm).transfer) c.fail(placeOf(pm));
              });
          });
    t.add("BR-DE-23-b", Sev::Fatal,
          "Bei {BT-81} 30 oder 58 (Überweisung) dürfen {BG-18} und {BG-19} nicht angegeben sein.",
          [each, present](Check& c) {
              each(c, {"30", "58"}, [&](const Places& p, const Node& pm) {
                  const Acc a = present(p, pm);
                  if (a.card || a.debit) c.fail(placeOf(pm));
              });
          });
    t.add("BR-DE-24-a", Sev::Fatal, "Bei {BT-81} 48, 54 oder 55 (Kartenzahlung) muss {BG-18} angegeben sein.",
          [each, present](Check& c) {
              each(c, {"48", "54", "55"}, [&](const Places& p, const Node& pm) {
                  if (!present(p, pm).card) c.fail(placeOf(pm));
              });
          });
    t.add("BR-DE-24-b", Sev::Fatal,
          "Bei {BT-81} 48, 54 oder 55 (Kartenzahlung) dürfen {BG-17} und {BG-19} nicht angegeben sein.",
          [each, present](Check& c) {
              each(c, {"48", "54", "55"}, [&](const Places& p, const Node& pm) {
                  const Acc a = present(p, pm);
                  if (a.transfer || a.debit) c.fail(placeOf(pm));
              });
          });
    t.add("BR-DE-25-a", Sev::Fatal, "Bei {BT-81} 59 (Lastschrift) muss {BG-19} angegeben sein.",
          [each, present](Check& c) {
              each(c, {"59"}, [&](const Places& p, const Node& pm) {
                  if (!present(p, pm).debit) c.fail(placeOf(pm));
              });
          });
    t.add("BR-DE-25-b", Sev::Fatal,
          "Bei {BT-81} 59 (Lastschrift) dürfen {BG-17} und {BG-18} nicht angegeben sein.",
          [each, present](Check& c) {
              each(c, {"59"}, [&](const Places& p, const Node& pm) {
                  const Acc a = present(p, pm);
                  bool bad = a.transfer || a.card;
                  if (!p.ubl)
                      bad = bad || childNamed(pm, "PayeeSpecifiedCreditorFinancialInstitution") ||
                            childNamed(pm, "PayerSpecifiedDebtorFinancialInstitution");
                  if (bad) c.fail(placeOf(pm));
              });
          });
    // the direct debit's three terms: mandate (BT-89), creditor (BT-90), account (BT-91)
    struct Debit {
        bool any, mandate, creditor, account;
    };
    auto debit = [](const Doc& d) {
        const Places p(d);
        Debit r{false, false, false, false};
        if (p.ubl) {
            for (const Node& pm : p.paymentMeans())
                if (const Node m = childNamed(pm, "PaymentMandate")) {
                    r.any = true;
                    r.account = r.account || childAt(m, {"PayerFinancialAccount", "ID"});
                }
            for (const Node& party : {p.seller(), childNamed(p.root, "PayeeParty")})
                for (const Node& pi : childrenNamed(party, "PartyIdentification"))
                    // the scheme as written
                    if (const Node id = childNamed(pi, "ID");
                        id && id.attribute("schemeID") == std::optional<std::string>("SEPA"))
                        r.creditor = true;
            r.mandate = r.any;
            return r;
        }
        for (const Node& terms : childrenNamed(p.settlement, "SpecifiedTradePaymentTerms"))
            r.mandate = r.mandate || childNamed(terms, "DirectDebitMandateID");
        r.creditor = bool(childNamed(p.settlement, "CreditorReferenceID"));
        for (const Node& pm : p.paymentMeans())
            if (childAt(pm, {"PayerPartyDebtorFinancialAccount", "IBANID"})) r.account = true;
        r.any = r.mandate || r.creditor || r.account;
        return r;
    };
    t.add("BR-DE-30", Sev::Fatal, "Wenn {BG-19} angegeben ist, muss {BT-90} angegeben sein.",
          [debit](Check& c) {
              const Debit d = debit(c.doc);
              // CII: the creditor's identifier alone is not enough, the
              // mandate or the debited account must go with it
              const bool ok = c.doc.ubl ? d.creditor : (d.mandate || d.account) && d.creditor;
              if (d.any && !ok) c.fail("");
          });
    t.add("BR-DE-31", Sev::Fatal, "Wenn {BG-19} angegeben ist, muss {BT-91} angegeben sein.",
          [debit](Check& c) {
              const Debit d = debit(c.doc);
              const bool ok = c.doc.ubl ? d.account : (d.mandate || d.creditor) && d.account;
              if (d.any && !ok) c.fail("");
          });
}

// The ISO 6523 and EAS lists of the extension: the standard's plus XR01…XR03.
bool extensionScheme(const std::string& scheme, bool eas) {
    if (scheme == "XR01" || scheme == "XR02" || scheme == "XR03") return true;
    return eas ? listed(Codes::Eas, scheme) : listed(Codes::Icd, scheme);
}

void extensionRules(XTable& t) {
    t.add(
        "BR-DEX-01", Sev::Fatal,
        "{BT-125} hat einen unzulässigen MIME-Code; in der Erweiterung sind application/pdf, image/png, "
        "image/jpeg, text/csv, die Tabellenformate von Office und OpenDocument und application/xml zulässig.",
        [](Check& c) {
            if (!c.doc.xrExtension) return;
            for (const Node& n : c.doc.elements("*BinaryObject")) {
                const std::string_view l = n.localName();
                if (l != "EmbeddedDocumentBinaryObject" && l != "AttachmentBinaryObject") continue;
                const auto m = n.attribute("mimeCode");
                if (!m || !oneOf(*m, {"application/pdf", "image/png", "image/jpeg", "text/csv",
                                      "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
                                      "application/vnd.oasis.opendocument.spreadsheet", "application/xml"}))
                    c.fail(placeOf(n), {}, m.value_or(""));
            }
        });
    // sub-lines (UBL invoice only)
    t.add(
        "BR-DEX-02", Sev::Warning,
        "Der {BT-131} einer Position oder Unterposition soll die Summe der Nettobeträge ihrer direkten "
        "Unterpositionen sein.",
        [](Check& c) {
            if (!c.doc.xrExtension || c.doc.creditNote) return;
            NodeList todo = childrenNamed(c.doc.root, "InvoiceLine");
            while (!todo.empty()) {
                const Node l = todo.back();
                todo.pop_back();
                const NodeList subs = childrenNamed(l, "SubInvoiceLine");
                if (subs.empty()) continue;
                Decimal s;
                for (const Node& sub : subs) {
                    s = s + number(childNamed(sub, "LineExtensionAmount")).value_or(Decimal::invalid());
                    todo.push_back(sub);
                }
                const auto own = number(childNamed(l, "LineExtensionAmount"));
                if (!own || !(*own == s))
                    c.failNumbers(placeOf(l), s.ok() ? s.str(2) : "", own ? own->str(2) : "");
            }
        },
        Only::UBL);
    t.add(
        "BR-DEX-03", Sev::Fatal, "Eine Unterposition muss genau eine Angabe zur Umsatzsteuer enthalten.",
        [](Check& c) {
            if (!c.doc.xrExtension) return;
            eachBelow(c.doc.root, [&](const Node& n) {
                if (n.localName() != "SubInvoiceLine") return;
                const Node item = childNamed(n, "Item");
                if (item && childrenNamed(item, "ClassifiedTaxCategory").size() != 1) c.fail(placeOf(n));
            });
        },
        Only::UBL);
    auto schemeRule = [&t](const char* id, const char* what, bool eas,
                           std::function<bool(const Doc&, const Node&)> where) {
        t.add(id, Sev::Fatal,
              std::string("Die Kennung des Schemas ") + what +
                  (eas ? " muss aus der EAS-Liste stammen" : " muss aus der Liste ISO 6523 stammen") +
                  " (in der Erweiterung auch XR01, XR02, XR03).",
              [eas, where](Check& c) {
                  if (!c.doc.xrExtension) return;
                  for (const Node& n : c.doc.elements("@")) {
                      const auto s = n.attribute("schemeID");
                      if (!s || !where(c.doc, n)) continue;
                      const std::string v = norm(*s);
                      // the official list joins two lists with a double space, which an empty scheme matches
                      if (v.empty()) continue;
                      if (v.find(' ') != std::string::npos || !extensionScheme(v, eas))
                          c.fail(placeOf(n), {}, v);
                  }
              });
    };
    auto parentIs = [](const Node& n, std::string_view p) {
        return n.parent() && n.parent().localName() == p;
    };
    auto below = [](const Node& n, std::string_view a) {
        for (Node p = n.parent(); p && p.isElement(); p = p.parent())
            if (p.localName() == a) return true;
        return false;
    };
    schemeRule("BR-DEX-04", "einer Partei-Kennung", false, [=](const Doc& d, const Node& n) {
        if (d.ubl)
            return n.localName() == "ID" && parentIs(n, "PartyIdentification") &&
                   !(attr(n, "schemeID") == "SEPA" &&
                     (below(n, "AccountingSupplierParty") || below(n, "PayeeParty")));
        return n.localName() == "GlobalID" && !below(n, "SpecifiedTradeProduct") &&
               !below(n, "ShipToTradeParty");
    });
    schemeRule("BR-DEX-05", "einer Registerkennung", false, [=](const Doc& d, const Node& n) {
        if (d.ubl) return n.localName() == "CompanyID" && parentIs(n, "PartyLegalEntity");
        return n.localName() == "ID" && !below(n, "SpecifiedTaxRegistration");
    });
    schemeRule("BR-DEX-06", "einer Artikelkennung", false, [=](const Doc& d, const Node& n) {
        if (d.ubl) return n.localName() == "ID" && parentIs(n, "StandardItemIdentification");
        return n.localName() == "GlobalID" && parentIs(n, "SpecifiedTradeProduct");
    });
    schemeRule("BR-DEX-07", "einer elektronischen Adresse", true, [=](const Doc& d, const Node& n) {
        if (d.ubl) return n.localName() == "EndpointID";
        return n.localName() == "URIID" && parentIs(n, "URIUniversalCommunication");
    });
    schemeRule("BR-DEX-08", "eines Lieferorts", false, [=](const Doc& d, const Node& n) {
        if (d.ubl) return n.localName() == "ID" && parentIs(n, "DeliveryLocation");
        return n.localName() == "GlobalID" && parentIs(n, "ShipToTradeParty") &&
               below(n, "ApplicableHeaderTradeDelivery");
    });
    t.add(
        "BR-DEX-09", Sev::Fatal,
        "{BT-115} muss {BT-112} abzüglich {BT-113} zuzüglich {BT-114} zuzüglich der Zahlungen Dritter sein.",
        [](Check& c) {
            if (!c.doc.xrExtension) return;
            for (const Node& tot : childrenNamed(c.doc.root, "LegalMonetaryTotal")) {
                const auto payable = number(childNamed(tot, "PayableAmount"));
                const auto incl = number(childNamed(tot, "TaxInclusiveAmount"));
                // a missing amount makes the comparison false
                if (!payable || !incl) {
                    c.fail(placeOf(tot));
                    continue;
                }
                const Decimal prepaid = number(childNamed(tot, "PrepaidAmount")).value_or(Decimal());
                const Decimal rounding = number(childNamed(tot, "PayableRoundingAmount")).value_or(Decimal());
                Decimal third;
                for (const Node& pp : childrenNamed(c.doc.root, "PrepaidPayment"))
                    if (const auto a = number(childNamed(pp, "PaidAmount"))) third = third + *a;
                const Decimal want = (*incl - prepaid + third).rounded(2);
                if (!((*payable - rounding).rounded(2) == want))
                    c.failNumbers(placeOf(tot), (want + rounding).str(2), payable->str(2));
            }
        },
        Only::UBL);
    struct Third {
        const char* id;
        const char* text;
        std::function<bool(const Node&, const Doc&)> ok;
    };
    const Third thirds[] = {
        {"BR-DEX-10", "Die Art der Zahlung Dritter muss angegeben sein.",
         [](const Node& pp, const Doc&) { return filled(childNamed(pp, "ID")); }},
        {"BR-DEX-11", "Der Betrag der Zahlung Dritter muss angegeben sein.",
         [](const Node& pp, const Doc&) { return filled(childNamed(pp, "PaidAmount")); }},
        {"BR-DEX-12", "Die Beschreibung der Zahlung Dritter muss angegeben sein.",
         [](const Node& pp, const Doc&) { return filled(childNamed(pp, "InstructionID")); }},
        {"BR-DEX-13", "Der Betrag der Zahlung Dritter darf höchstens zwei Nachkommastellen haben.",
         [](const Node& pp, const Doc&) {
             const std::string v = textIn(childNamed(pp, "PaidAmount"));
             const size_t dot = v.find('.');
             return dot == std::string::npos || v.size() - dot - 1 <= 2;
         }},
        {"BR-DEX-14", "Die Währung des Betrags der Zahlung Dritter muss der {BT-5} sein.",
         [](const Node& pp, const Doc& d) {
             const auto cur = childNamed(pp, "PaidAmount").attribute("currencyID");
             return cur && *cur == textIn(childNamed(d.root, "DocumentCurrencyCode"));
         }},
    };
    for (const Third& th : thirds)
        t.add(
            th.id, Sev::Fatal, th.text,
            [ok = th.ok](Check& c) {
                if (!c.doc.xrExtension || c.doc.creditNote) return;
                for (const Node& pp : childrenNamed(c.doc.root, "PrepaidPayment"))
                    if (!ok(pp, c.doc)) c.fail(placeOf(pp));
            },
            Only::UBL);
    t.add(
        "BR-DEX-15", Sev::Warning, "Unterpositionen (ParentLineID) sind in CII nicht vorgesehen.",
        [](Check& c) {
            if (!c.doc.xrExtension) return;
            bool any = false;
            eachBelow(c.doc.root, [&](const Node& n) { any = any || n.localName() == "ParentLineID"; });
            if (!any) return;
            for (const Node& l : Places(c.doc).lines())
                if (const Node a = childNamed(l, "AssociatedDocumentLineDocument")) c.fail(placeOf(a));
        },
        Only::CII);
}

void cvdRules(XTable& t) {
    // per item: the classifications with their scheme, and the attributes by name and value
    struct Item {
        Node node;
        std::vector<std::pair<std::string, Node>> classes; // scheme (spaces normalised), code element
        std::vector<std::string> written;                  // each scheme as written
        std::vector<std::pair<std::string, Node>> attrs;   // name, value element
    };
    auto items = [](const Doc& d) {
        std::vector<Item> out;
        for (const Node& l : Places(d).lines()) {
            Item it;
            if (d.ubl) {
                it.node = childNamed(l, "Item");
                for (const Node& cc : childrenNamed(it.node, "CommodityClassification"))
                    for (const Node& code : childrenNamed(cc, "ItemClassificationCode"))
                        it.classes.emplace_back(attr(code, "listID"), code);
                for (const Node& p : childrenNamed(it.node, "AdditionalItemProperty"))
                    it.attrs.emplace_back(textIn(childNamed(p, "Name")), childNamed(p, "Value"));
            } else {
                it.node = childNamed(l, "SpecifiedTradeProduct");
                for (const Node& cc : childrenNamed(it.node, "DesignatedProductClassification"))
                    for (const Node& code : childrenNamed(cc, "ClassCode"))
                        it.classes.emplace_back(attr(code, "listID"), code);
                for (const Node& p : childrenNamed(it.node, "ApplicableProductCharacteristic"))
                    it.attrs.emplace_back(textIn(childNamed(p, "Description")), childNamed(p, "Value"));
            }
            for (const auto& cl : it.classes)
                it.written.push_back(cl.second.attribute("listID").value_or(""));
            if (it.node) out.push_back(std::move(it));
        }
        return out;
    };
    // "@listID = 'CVD'": the scheme as written (only BR-DE-CVD-04 and BR-TMP-CVD-01 normalise it).
    auto countClass = [](const Item& it) { return std::count(it.written.begin(), it.written.end(), "CVD"); };
    auto countCva = [](const Item& it) {
        return std::count_if(it.attrs.begin(), it.attrs.end(),
                             [](const auto& a) { return a.first == "cva"; });
    };
    t.add("BR-DE-CVD-01", Sev::Fatal, "In einer Rechnung für saubere Fahrzeuge muss {BT-12} angegeben sein.",
          [](Check& c) {
              if (!c.doc.xrCvd) return;
              const Places p(c.doc);
              if (!filled(p.ubl ? childAt(p.root, {"ContractDocumentReference", "ID"})
                                : childAt(p.agreement, {"ContractReferencedDocument", "IssuerAssignedID"})))
                  c.fail("");
          });
    t.add("BR-DE-CVD-02", Sev::Fatal, "In einer Rechnung für saubere Fahrzeuge muss {BT-17} angegeben sein.",
          [](Check& c) {
              if (!c.doc.xrCvd) return;
              const Places p(c.doc);
              if (p.ubl) {
                  if (!filled(childAt(p.root, {"OriginatorDocumentReference", "ID"}))) c.fail("");
                  return;
              }
              for (const Node& r : childrenNamed(p.agreement, "AdditionalReferencedDocument"))
                  if (value(childNamed(r, "TypeCode")) == "50" && filled(childNamed(r, "IssuerAssignedID")))
                      return;
              c.fail("");
          });
    t.add("BR-DE-CVD-03", Sev::Fatal,
          "Mindestens eine Position muss eine {BT-158} mit dem Schema CVD und ein {BT-160} „cva“ enthalten.",
          [items, countClass, countCva](Check& c) {
              if (!c.doc.xrCvd) return;
              for (const Item& it : items(c.doc))
                  if (countClass(it) > 0 && countCva(it) > 0) return;
              c.fail("");
          });
    t.add("BR-DE-CVD-04", Sev::Fatal,
          "Eine {BT-158} mit dem Schema CVD muss eine Fahrzeugklasse sein: M1, M2, M3, N1, N2 oder N3.",
          [items](Check& c) {
              if (!c.doc.xrCvd) return;
              for (const Item& it : items(c.doc))
                  for (const auto& [scheme, code] : it.classes)
                      if (scheme == "CVD" && !oneOf(value(code), {"M1", "M2", "M3", "N1", "N2", "N3"}))
                          c.fail(placeOf(code), {}, value(code));
          });
    t.add("BR-DE-CVD-05", Sev::Fatal,
          "Der {BT-161} zum {BT-160|Namen der Eigenschaft} „cva“ muss clean, zero-emission oder other sein.",
          [items](Check& c) {
              if (!c.doc.xrCvd) return;
              for (const Item& it : items(c.doc))
                  for (const auto& [name, v] : it.attrs)
                      if (name == "cva" && !oneOf(value(v), {"clean", "zero-emission", "other"}))
                          c.fail(placeOf(it.node), {}, value(v));
          });
    t.add("BR-DE-CVD-06-a", Sev::Fatal,
          "Hat eine Position eine {BT-158} mit dem Schema CVD, muss sie genau ein {BT-160} „cva“ enthalten.",
          [items, countClass, countCva](Check& c) {
              if (!c.doc.xrCvd) return;
              for (const Item& it : items(c.doc))
                  if (countClass(it) > 0 && countCva(it) != 1) c.fail(placeOf(it.node));
          });
    t.add("BR-DE-CVD-06-b", Sev::Fatal,
          "Hat eine Position ein {BT-160} „cva“, muss sie genau eine {BT-158} mit dem Schema CVD enthalten.",
          [items, countClass, countCva](Check& c) {
              if (!c.doc.xrCvd) return;
              for (const Item& it : items(c.doc))
                  if (countCva(it) > 0 && countClass(it) != 1) c.fail(placeOf(it.node));
          });
    t.add("BR-TMP-CVD-01", Sev::Fatal,
          "Das Schema einer {BT-158} muss aus UNTDID 7143 stammen oder CVD sein.", [items](Check& c) {
              if (!c.doc.xrCvd) return;
              for (const Item& it : items(c.doc))
                  for (const auto& [scheme, code] : it.classes)
                      if (scheme != "CVD" && (scheme.find(' ') != std::string::npos ||
                                              !listed(Codes::ItemClassification, scheme)))
                          c.fail(placeOf(code), {}, scheme);
          });
}

} // namespace

bool supersededInXRechnung(const Doc& d, std::string_view rule) {
    // the extension's own lists of schemes (BR-DEX-01, -04 … -08) and its
    // payable amount with third-party payments (BR-DEX-09)
    if (d.xrExtension &&
        (oneOf(rule, {"BR-CL-10", "BR-CL-11", "BR-CL-21", "BR-CL-24", "BR-CL-25", "BR-CL-26"}) ||
         (d.ubl && rule == "BR-CO-16")))
        return true;
    // the clean-vehicle classification scheme CVD (BR-TMP-CVD-01)
    return d.xrCvd && rule == "BR-CL-13";
}

void xrechnungRules(std::vector<Rule>& rows) {
    XTable t{rows};
    presence(t);
    invoiceRules(t);
    paymentRules(t);
    extensionRules(t);
    cvdRules(t);
    peppolRules(rows);
}

} // namespace validate::detail
