// The syntax rules of each binding: UBL-SR, UBL-DT, UBL-CR, CII-SR, CII-DT.
#include "validate/table.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

namespace validate::detail {

namespace {

// Whether an element has an attribute of that written name (no copy of its value).
bool hasAttr(const dom::Node& n, std::string_view name) {
    const uint32_t count = n.attributeCount();
    for (uint32_t k = 0; k < count; ++k)
        if (n.attributeName(k) == name) return true;
    return false;
}

NodeList descend(const dom::Node& n, std::string_view place);

// The first code point of each run of ten decimal digits (Unicode 15.1, Nd).
const char32_t kDigitZeros[] = {
    0x0030,  0x0660,  0x06F0,  0x07C0,  0x0966,  0x09E6,  0x0A66,  0x0AE6,  0x0B66,  0x0BE6,
    0x0C66,  0x0CE6,  0x0D66,  0x0DE6,  0x0E50,  0x0ED0,  0x0F20,  0x1040,  0x1090,  0x17E0,
    0x1810,  0x1946,  0x19D0,  0x1A80,  0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,
    0xA8D0,  0xA900,  0xA9D0,  0xA9F0,  0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30, 0x11066,
    0x110F0, 0x11136, 0x111D0, 0x112F0, 0x11450, 0x114D0, 0x11650, 0x116C0, 0x11730, 0x118E0,
    0x11950, 0x11C50, 0x11D50, 0x11DA0, 0x11F50, 0x16A60, 0x16AC0, 0x16B50, 0x1D7CE, 0x1D7D8,
    0x1D7E2, 0x1D7EC, 0x1D7F6, 0x1E140, 0x1E2F0, 0x1E4F0, 0x1E950, 0x1FBF0};

// Whether the UTF-8 text has a decimal digit (\d of XPath) at `at`; steps past it.
bool unicodeDigit(std::string_view s, size_t& at) {
    if (at >= s.size()) return false;
    const unsigned char b = static_cast<unsigned char>(s[at]);
    const size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (!len || at + len > s.size()) return false;
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[at + k]) & 0x3F);
    for (const char32_t zero : kDigitZeros)
        if (cp >= zero && cp < zero + 10) {
            at += len;
            return true;
        }
    return false;
}

// Elements at a place: "A/B" from the root, "//A" anywhere, "" the root.
NodeList contexts(const Doc& d, std::string_view place) {
    if (place.starts_with("//")) return d.elements(place.substr(2));
    return descend(d.root, place);
}

// Elements along a path of local names below `n` ("A/B"; "" is `n` itself).
NodeList descend(const dom::Node& n, std::string_view place) {
    NodeList cur;
    cur.push_back(n);
    while (!place.empty()) {
        const size_t slash = place.find('/');
        const std::string_view step = place.substr(0, slash);
        NodeList next;
        for (const dom::Node& n : cur)
            for (const dom::Node& k : kids(n, step)) next.push_back(k);
        cur = std::move(next);
        place = slash == std::string_view::npos ? std::string_view() : place.substr(slash + 1);
    }
    return cur;
}

size_t countAt(const dom::Node& n, std::string_view steps) {
    return steps.empty() ? 1 : descend(n, steps).size();
}

struct CountRule {
    const char* id;
    Only only;
    const char* context; // where
    const char* element; // what is counted, relative
    int min, max;        // allowed number
};

// Cardinalities the bindings fix (at most once, exactly once).
const CountRule kCounts[] = {
    {"UBL-SR-01", Only::UBL, "", "ContractDocumentReference/ID", 0, 1},
    {"UBL-SR-02", Only::UBL, "", "ReceiptDocumentReference/ID", 0, 1},
    {"UBL-SR-03", Only::UBL, "", "DespatchDocumentReference/ID", 0, 1},
    {"UBL-SR-05", Only::UBL, "", "PaymentTerms/Note", 0, 1},
    {"UBL-SR-08", Only::UBL, "", "InvoicePeriod", 0, 1},
    {"UBL-SR-09", Only::UBL, "", "AccountingSupplierParty/Party/PartyLegalEntity/RegistrationName", 0, 1},
    {"UBL-SR-10", Only::UBL, "", "AccountingSupplierParty/Party/PartyName/Name", 0, 1},
    {"UBL-SR-11", Only::UBL, "", "AccountingSupplierParty/Party/PartyLegalEntity/CompanyID", 0, 1},
    {"UBL-SR-14", Only::UBL, "", "AccountingSupplierParty/Party/PartyLegalEntity/CompanyLegalForm", 0, 1},
    {"UBL-SR-15", Only::UBL, "", "AccountingCustomerParty/Party/PartyLegalEntity/RegistrationName", 0, 1},
    {"UBL-SR-16", Only::UBL, "", "AccountingCustomerParty/Party/PartyIdentification/ID", 0, 1},
    {"UBL-SR-17", Only::UBL, "", "AccountingCustomerParty/Party/PartyLegalEntity/CompanyID", 0, 1},
    {"UBL-SR-24", Only::UBL, "", "Delivery", 0, 1},
    {"UBL-SR-39", Only::UBL, "", "ProjectReference/ID", 0, 1},
    {"UBL-SR-40", Only::UBL, "", "AccountingCustomerParty/Party/PartyName/Name", 0, 1},
    {"UBL-SR-45", Only::UBL, "", "PaymentMeans/PaymentDueDate", 0, 1},
    {"UBL-SR-49", Only::UBL, "", "InvoicePeriod/DescriptionCode", 0, 1},
    {"UBL-SR-54", Only::UBL, "", "PaymentMeans/CardAccount", 0, 1},
    {"UBL-SR-55", Only::UBL, "", "PaymentMeans/PaymentMandate", 0, 1},
    {"UBL-SR-56", Only::UBL, "", "OriginatorDocumentReference/ID", 0, 1},
    {"UBL-SR-34", Only::UBL, "//InvoiceLine", "Note", 0, 1},
    {"UBL-SR-34", Only::UBL, "//CreditNoteLine", "Note", 0, 1},
    {"UBL-SR-35", Only::UBL, "//InvoiceLine", "OrderLineReference/LineID", 0, 1},
    {"UBL-SR-35", Only::UBL, "//CreditNoteLine", "OrderLineReference/LineID", 0, 1},
    {"UBL-SR-36", Only::UBL, "//InvoiceLine", "InvoicePeriod", 0, 1},
    {"UBL-SR-36", Only::UBL, "//CreditNoteLine", "InvoicePeriod", 0, 1},
    {"UBL-SR-37", Only::UBL, "//InvoiceLine", "Price/AllowanceCharge/Amount", 0, 1},
    {"UBL-SR-37", Only::UBL, "//CreditNoteLine", "Price/AllowanceCharge/Amount", 0, 1},
    {"UBL-SR-48", Only::UBL, "InvoiceLine", "Item/ClassifiedTaxCategory", 1, 1},
    {"UBL-SR-48", Only::UBL, "CreditNoteLine", "Item/ClassifiedTaxCategory", 1, 1},
    {"UBL-SR-50", Only::UBL, "//InvoiceLine", "Item/Description", 0, 1},
    {"UBL-SR-50", Only::UBL, "//CreditNoteLine", "Item/Description", 0, 1},
    {"UBL-SR-52", Only::UBL, "//InvoiceLine", "DocumentReference", 0, 1},
    {"UBL-SR-52", Only::UBL, "//CreditNoteLine", "DocumentReference", 0, 1},
    {"UBL-SR-26", Only::UBL, "PaymentMeans", "PaymentID", 0, 1},
    {"UBL-SR-27", Only::UBL, "PaymentMeans", "PaymentMeansCode", 0, 1},
    {"UBL-SR-28", Only::UBL, "PaymentMeans", "PaymentMandate/ID", 0, 1},
    {"UBL-SR-06", Only::UBL, "BillingReference", "InvoiceDocumentReference", 0, 1},
    {"UBL-SR-07", Only::UBL, "BillingReference", "InvoiceDocumentReference/ID", 1, 1000000},
    {"UBL-SR-22", Only::UBL, "TaxRepresentativeParty", "PartyName/Name", 0, 1},
    {"UBL-SR-23", Only::UBL, "TaxRepresentativeParty", "PartyTaxScheme/CompanyID", 0, 1},
    {"UBL-SR-32", Only::UBL, "TaxTotal/TaxSubtotal", "TaxCategory/TaxExemptionReason", 0, 1},
    {"UBL-SR-42", Only::UBL, "AccountingSupplierParty/Party", "PartyTaxScheme", 0, 2},
    {"UBL-SR-33", Only::UBL, "AdditionalDocumentReference", "DocumentDescription", 0, 1},
    {"UBL-SR-25", Only::UBL, "Delivery", "DeliveryParty/PartyName/Name", 0, 1},
    {"CII-SR-009", Only::CII, "ExchangedDocumentContext", "GuidelineSpecifiedDocumentContextParameter", 1, 1},
    {"CII-SR-010", Only::CII, "ExchangedDocumentContext", "GuidelineSpecifiedDocumentContextParameter/ID", 1,
     1},
    {"CII-SR-014", Only::CII, "ExchangedDocument", "TypeCode", 1, 1},
    {"CII-SR-069", Only::CII,
     "SupplyChainTradeTransaction/IncludedSupplyChainTradeLineItem/SpecifiedTradeProduct/"
     "ApplicableProductCharacteristic",
     "Description", 1, 1},
    {"CII-SR-072", Only::CII,
     "SupplyChainTradeTransaction/IncludedSupplyChainTradeLineItem/SpecifiedTradeProduct/"
     "ApplicableProductCharacteristic",
     "Value", 1, 1},
    {"CII-SR-439", Only::CII,
     "SupplyChainTradeTransaction/IncludedSupplyChainTradeLineItem/SpecifiedLineTradeAgreement",
     "NetPriceProductTradePrice/ChargeAmount", 1, 1},
    {"CII-SR-441", Only::CII,
     "SupplyChainTradeTransaction/IncludedSupplyChainTradeLineItem/SpecifiedLineTradeAgreement",
     "NetPriceProductTradePrice/ChargeAmount", 0, 1},
    {"CII-SR-463", Only::CII, "//SpecifiedTradeAllowanceCharge", "ChargeIndicator", 1, 1000000},
    {"CII-SR-471", Only::CII, "//SpecifiedTradeAllowanceCharge", "RateApplicablePercent", 0, 1},
    {"CII-SR-472", Only::CII, "//SpecifiedTradeAllowanceCharge", "CategoryTradeTax", 0, 1},
    {"CII-SR-473", Only::CII, "//SpecifiedTradeAllowanceCharge", "ActualAmount", 0, 1},
    {"CII-SR-440", Only::CII, "//AppliedTradeAllowanceCharge", "ActualAmount", 0, 1},
    {"CII-SR-455", Only::CII, "SupplyChainTradeTransaction/ApplicableHeaderTradeAgreement",
     "SellerTradeParty/DefinedTradeContact", 0, 1},
    {"CII-SR-456", Only::CII, "SupplyChainTradeTransaction/ApplicableHeaderTradeAgreement",
     "BuyerTradeParty/DefinedTradeContact", 0, 1},
    {"CII-SR-459", Only::CII, "SupplyChainTradeTransaction/ApplicableHeaderTradeAgreement",
     "SellerTradeParty/URIUniversalCommunication", 0, 1},
    {"CII-SR-460", Only::CII, "SupplyChainTradeTransaction/ApplicableHeaderTradeAgreement",
     "BuyerTradeParty/URIUniversalCommunication", 0, 1},
    {"CII-SR-461", Only::CII, "SupplyChainTradeTransaction/ApplicableHeaderTradeSettlement",
     "ApplicableTradeTax/TaxPointDate", 0, 1},
    {"CII-SR-469", Only::CII, "SupplyChainTradeTransaction/ApplicableHeaderTradeSettlement",
     "PaymentReference", 0, 1},
};

const char* const kSums[] = {"LineTotalAmount",
                             "ChargeTotalAmount",
                             "AllowanceTotalAmount",
                             "TaxBasisTotalAmount",
                             "RoundingAmount",
                             "GrandTotalAmount",
                             "InformationAmount",
                             "TotalPrepaidAmount",
                             "TotalDiscountAmount",
                             "TotalAllowanceChargeAmount",
                             "DuePayableAmount",
                             "RetailValueExcludingTaxInformationAmount",
                             "TotalDepositFeeInformationAmount",
                             "ProductValueExcludingTobaccoTaxInformationAmount",
                             "TotalRetailValueInformationAmount",
                             "GrossLineTotalAmount",
                             "NetLineTotalAmount",
                             "NetIncludingTaxesLineTotalAmount"};

// Attributes UBL does not use (each a warning of its own), in the order of
// their rule numbers from UBL-DT-08; "" stands for "name", which the payment
// means code may carry.
const char* const kUnusedUblAttributes[] = {"schemeName",
                                            "schemeAgencyName",
                                            "schemeDataURI",
                                            "schemeURI",
                                            "format",
                                            "unitCodeListIdentifier",
                                            "unitCodeListAgencyIdentifier",
                                            "unitCodeListAgencyName",
                                            "listAgencyName",
                                            "listName",
                                            "",
                                            "languageID",
                                            "listURI",
                                            "listSchemeURI",
                                            "languageLocaleID",
                                            "uri",
                                            "currencyCodeListVersionID",
                                            "characterSetCode",
                                            "encodingCode",
                                            "schemeAgencyID",
                                            "listAgencyID"};

std::string lastStep(std::string_view path) {
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Syntax rules that count elements and attributes, and the form of amounts
// and dates.
void syntaxCounts(Table& t) {
    for (const CountRule& r : kCounts) {
        const std::string ctx = r.context, el = r.element;
        const int min = r.min, max = r.max;
        const std::string text = std::string("Das Element „") + lastStep(r.element) + "“ darf " +
                                 (min == 1 && max == 1 ? "nur genau einmal"
                                  : min == 1           ? "nicht fehlen, es muss mindestens einmal"
                                  : max == 2           ? "höchstens zweimal"
                                                       : "höchstens einmal") +
                                 " vorkommen (" + (r.only == Only::UBL ? "UBL" : "CII") + ").";
        t.add(
            r.id, text,
            [ctx, el, min, max](Check& c) {
                for (const dom::Node& n : contexts(c.doc, ctx)) {
                    const size_t k = countAt(n, el);
                    if (k < size_t(min) || k > size_t(max)) c.fail(pathOf(n), "", std::to_string(k));
                }
            },
            r.only);
    }
    int k = 477;
    for (const char* sumName : kSums) {
        const std::string el = sumName;
        char id[24];
        std::snprintf(id, sizeof id, "CII-SR-%03d", k++);
        t.add(
            id, "Das Element „" + el + "“ darf in den Gesamtbeträgen höchstens einmal vorkommen (CII).",
            [el](Check& c) {
                for (const dom::Node& n :
                     contexts(c.doc, "SupplyChainTradeTransaction/ApplicableHeaderTradeSettlement/"
                                     "SpecifiedTradeSettlementHeaderMonetarySummation"))
                    if (kids(n, el).size() > 1) c.fail(pathOf(n));
            },
            Only::CII);
    }
    // The seller's and buyer's VAT identifiers and tax numbers at most once each.
    const struct {
        const char* id;
        const char* party;
        bool vat;
    } taxIds[] = {{"UBL-SR-12", "AccountingSupplierParty", true},
                  {"UBL-SR-13", "AccountingSupplierParty", false},
                  {"UBL-SR-18", "AccountingCustomerParty", true}};
    for (const auto& r : taxIds) {
        const std::string party = r.party;
        const bool vat = r.vat;
        t.add(
            r.id,
            std::string("Die ") + (vat ? "Umsatzsteuer-Identifikationsnummer" : "Steuernummer") + " des " +
                (party == "AccountingSupplierParty" ? "Verkäufers" : "Käufers") +
                " darf höchstens einmal vorkommen (UBL).",
            [party, vat](Check& c) {
                size_t n = 0;
                // the scheme upper-cased, spaces kept; a scheme without an ID
                // reads as "", a party tax scheme without a scheme is neither
                for (const dom::Node& ts : along(c.doc.root, {party, "Party", "PartyTaxScheme"})) {
                    bool match = false;
                    for (const dom::Node& scheme : kids(ts, "TaxScheme"))
                        match |= (upperCase(textOf(kid(scheme, "ID"))) == "VAT") == vat;
                    if (match) n += kids(ts, "CompanyID").size();
                }
                if (n > 1) c.fail(pathOf(at(c.doc.root, {party, "Party"})), "", std::to_string(n));
            },
            Only::UBL);
    }
    auto distinct = [](const char* id, const char* name, const char* what) {
        const std::string el = name;
        return Rule{id, Sev::Fatal, Only::UBL, what, [el](Check& c) {
                        std::set<std::string> seen;
                        each(c.doc, el, [&](const dom::Node& n) {
                            if (n.localName() == el) seen.insert(textOf(n));
                        });
                        if (seen.size() > 1) c.fail("", "", std::to_string(seen.size()));
                    }};
    };
    t.rows.push_back(distinct("UBL-SR-44", "PaymentID",
                              "Ein Verwendungszweck ({BT-83}) darf nur mit einem Wert vorkommen (UBL)."));
    t.rows.push_back(distinct("UBL-SR-47", "PaymentMeansCode",
                              "Eine Zahlungsart ({BT-81}) darf nur mit einem Wert vorkommen (UBL)."));
    t.add(
        "UBL-SR-53", "Ein Steuerschema (PartyTaxScheme) muss die Steuerart und eine Nummer enthalten (UBL).",
        [](Check& c) {
            each(c.doc, "PartyTaxScheme", [&](const dom::Node& n) {
                if (n.localName() == "PartyTaxScheme" &&
                    (!at(n, {"TaxScheme", "ID"}) || !kid(n, "CompanyID")))
                    c.fail(pathOf(n));
            });
        },
        Only::UBL);
    t.add(
        "UBL-DT-01", "Ein Betrag darf höchstens zwei Nachkommastellen haben (UBL).",
        [](Check& c) {
            each(c.doc, "*Amount", [&](const dom::Node& n) {
                const std::string_view name = n.localName();
                if (!name.ends_with("Amount") || name.ends_with("PriceAmount")) return;
                const dom::Node p = n.parent(), pp = p ? p.parent() : dom::Node();
                if (p && p.localName() == "AllowanceCharge" && pp && pp.localName() == "Price") return;
                if (placesAfterPoint(textOf(n)) > 2) c.failDecimals(pathOf(n), textOf(n));
            });
        },
        Only::UBL);
    const struct {
        const char* id;
        const char* attr;
    } binary[] = {{"UBL-DT-06", "mimeCode"}, {"UBL-DT-07", "filename"}};
    for (const auto& b : binary) {
        const std::string attr = b.attr;
        t.add(
            b.id, std::string("Eine angehängte Unterlage muss das Attribut „") + b.attr + "“ haben (UBL).",
            [attr](Check& c) {
                each(c.doc, "*BinaryObject", [&](const dom::Node& n) {
                    if (n.localName().ends_with("BinaryObject") && !hasAttr(n, attr)) c.fail(pathOf(n));
                });
            },
            Only::UBL);
    }
    t.add(
        "CII-DT-031",
        "Ein Betrag außer der Summe der Umsatzsteuer darf keine Währung (currencyID) angeben (CII).",
        [](Check& c) {
            each(c.doc, "*Amount", [&](const dom::Node& n) {
                if (n.prefix() != "ram" && n.namespaceURI() != syntax::ram) return;
                if (n.localName().ends_with("Amount") && n.localName() != "TaxTotalAmount" &&
                    hasAttr(n, "currencyID"))
                    c.fail(pathOf(n) + "/@currencyID");
            });
        },
        Only::CII);
    t.add(
        "CII-DT-097", "Ein Datum im Format 102 muss als JJJJMMTT geschrieben sein (CII).",
        [](Check& c) {
            each(c.doc, "DateTimeString", [&](const dom::Node& n) {
                // the unqualified data type's dates only (not the qualified one of a referenced invoice)
                if (n.localName() != "DateTimeString" ||
                    n.namespaceURI() != "urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100" ||
                    n.attribute("format").value_or("") != "102")
                    return;
                // \s is space, tab, CR and LF; the year's \d any decimal digit of Unicode,
                // month and day ASCII
                const std::string v = trimmed(textOf(n));
                size_t at = 0;
                bool ok = true;
                for (int k = 0; k < 4 && ok; ++k) ok = unicodeDigit(v, at);
                const std::string md = ok ? v.substr(at) : std::string();
                ok = ok && md.size() == 4 &&
                     std::all_of(md.begin(), md.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
                if (ok) {
                    const int m = std::stoi(md.substr(0, 2)), d = std::stoi(md.substr(2, 2));
                    ok = m >= 1 && m <= 12 && d >= 1 && d <= 31;
                }
                if (!ok) c.fail(pathOf(n), "", v);
            });
        },
        Only::CII);
    // Attributes the binding does not use: warnings.
    const auto& unused = kUnusedUblAttributes;
    int dt = 8;
    for (const char* a : unused) {
        char id[24];
        std::snprintf(id, sizeof id, "UBL-DT-%02d", dt++);
        if (!*a) {
            // "name" is allowed on the payment means code only
            t.add(
                id, "Das Attribut „name“ sollte nur beim Code der Zahlungsart verwendet werden (UBL).",
                [](Check& c) {
                    each(c.doc, "@", [&](const dom::Node& n) {
                        if (hasAttr(n, "name") && n.localName() != "PaymentMeansCode")
                            c.fail(pathOf(n) + "/@name");
                    });
                },
                Only::UBL, Sev::Warning);
            continue;
        }
        const std::string attr = a;
        t.add(
            id, std::string("Das Attribut „") + a + "“ sollte nicht verwendet werden (UBL).",
            [attr](Check& c) {
                if (c.doc.attributeNames.count(attr)) c.fail("");
            },
            Only::UBL, Sev::Warning);
    }
}

// ---- CII: what the data types of the binding leave out ----

enum class Except { None, Attachment, ObjectId, AllowedTypes, InvoiceRef };

struct Forbidden {
    const char* id;
    const char* context; // local name, or "*ReferencedDocument"
    const char* child;   // path of local names
    Except except;
};

const Forbidden kForbidden[] = {
    {"CII-DT-015", "*ReferencedDocument", "URIID", Except::Attachment},
    {"CII-DT-016", "*ReferencedDocument", "StatusCode", Except::None},
    {"CII-DT-017", "*ReferencedDocument", "CopyIndicator", Except::None},
    {"CII-DT-018", "*ReferencedDocument", "TypeCode", Except::AllowedTypes},
    {"CII-DT-019", "*ReferencedDocument", "GlobalID", Except::None},
    {"CII-DT-020", "*ReferencedDocument", "RevisionID", Except::None},
    {"CII-DT-021", "*ReferencedDocument", "Name", Except::Attachment},
    {"CII-DT-022", "*ReferencedDocument", "AttachmentBinaryObject", Except::Attachment},
    {"CII-DT-023", "*ReferencedDocument", "Information", Except::None},
    {"CII-DT-024", "*ReferencedDocument", "ReferenceTypeCode", Except::ObjectId},
    {"CII-DT-025", "*ReferencedDocument", "SectionName", Except::None},
    {"CII-DT-026", "*ReferencedDocument", "PreviousRevisionID", Except::None},
    {"CII-DT-027", "*ReferencedDocument", "FormattedIssueDateTime", Except::InvoiceRef},
    {"CII-DT-028", "*ReferencedDocument", "EffectiveSpecifiedPeriod", Except::None},
    {"CII-DT-029", "*ReferencedDocument", "IssuerTradeParty", Except::None},
    {"CII-DT-030", "*ReferencedDocument", "AttachedSpecifiedBinaryFile", Except::None},
    {"CII-DT-068", "BillingSpecifiedPeriod", "StartDateTime/DateTime", Except::None},
    {"CII-DT-069", "BillingSpecifiedPeriod", "DurationMeasure", Except::None},
    {"CII-DT-070", "BillingSpecifiedPeriod", "InclusiveIndicator", Except::None},
    {"CII-DT-071", "BillingSpecifiedPeriod", "Description", Except::None},
    {"CII-DT-072", "BillingSpecifiedPeriod", "EndDateTime/DateTime", Except::None},
    {"CII-DT-073", "BillingSpecifiedPeriod", "CompleteDateTime", Except::None},
    {"CII-DT-074", "BillingSpecifiedPeriod", "OpenIndicator", Except::None},
    {"CII-DT-075", "BillingSpecifiedPeriod", "SeasonCode", Except::None},
    {"CII-DT-076", "BillingSpecifiedPeriod", "ID", Except::None},
    {"CII-DT-077", "BillingSpecifiedPeriod", "Name", Except::None},
    {"CII-DT-078", "BillingSpecifiedPeriod", "SequenceNumeric", Except::None},
    {"CII-DT-079", "BillingSpecifiedPeriod", "StartDateFlexibilityCode", Except::None},
    {"CII-DT-080", "BillingSpecifiedPeriod", "ContinuousIndicator", Except::None},
    {"CII-DT-081", "BillingSpecifiedPeriod", "PurposeCode", Except::None},
    {"CII-DT-082", "PostalTradeAddress", "ID", Except::None},
    {"CII-DT-083", "PostalTradeAddress", "PostOfficeBox", Except::None},
    {"CII-DT-084", "PostalTradeAddress", "BuildingName", Except::None},
    {"CII-DT-086", "PostalTradeAddress", "LineFour", Except::None},
    {"CII-DT-087", "PostalTradeAddress", "LineFive", Except::None},
    {"CII-DT-088", "PostalTradeAddress", "StreetName", Except::None},
    {"CII-DT-089", "PostalTradeAddress", "CitySubDivisionName", Except::None},
    {"CII-DT-090", "PostalTradeAddress", "CountryName", Except::None},
    {"CII-DT-091", "PostalTradeAddress", "CountrySubDivisionID", Except::None},
    {"CII-DT-092", "PostalTradeAddress", "AttentionOf", Except::None},
    {"CII-DT-093", "PostalTradeAddress", "CareOf", Except::None},
    {"CII-DT-094", "PostalTradeAddress", "BuildingNumber", Except::None},
    {"CII-DT-095", "PostalTradeAddress", "DepartmentName", Except::None},
    {"CII-DT-096", "PostalTradeAddress", "AdditionalStreetName", Except::None},
};

bool excepted(const dom::Node& n, Except e) {
    const bool additional = n.localName() == "AdditionalReferencedDocument";
    // the type code compared as written
    const std::string type = textOf(kid(n, "TypeCode"));
    switch (e) {
    case Except::None:
        return false;
    case Except::Attachment:
        return additional && type == "916";
    case Except::ObjectId:
        return additional && type == "130";
    case Except::AllowedTypes:
        return additional && (type == "50" || type == "130" || type == "916");
    case Except::InvoiceRef:
        return n.localName() == "InvoiceReferencedDocument";
    }
    return false;
}

bool inRam(const dom::Node& n) {
    return dom::uriEquals(n.namespaceURI(), syntax::ram);
}

// Attributes a CII element of a kind must not have.
struct NoAttribute {
    const char* id;
    const char* where; // "root", "id" (a listed identifier), "*ID", "TypeCode", "*Amount", "*Quantity"
    const char* attr;
};

const NoAttribute kNoAttributes[] = {
    {"CII-DT-013", "root", "languageID"},
    {"CII-DT-014", "root", "languageLocaleID"},
    {"CII-DT-001", "id", "schemeName"},
    {"CII-DT-002", "id", "schemeAgencyName"},
    {"CII-DT-003", "id", "schemeDataURI"},
    {"CII-DT-004", "id", "schemeURI"},
    {"CII-DT-005", "id", "schemeID"},
    {"CII-DT-006", "id", "schemeAgencyID"},
    {"CII-DT-007", "id", "schemeVersionID"},
    {"CII-DT-101", "*ID", "schemeName"},
    {"CII-DT-102", "*ID", "schemeAgencyName"},
    {"CII-DT-103", "*ID", "schemeDataURI"},
    {"CII-DT-104", "*ID", "schemeURI"},
    {"CII-DT-008", "TypeCode", "name"},
    {"CII-DT-009", "TypeCode", "listURI"},
    // CII-DT-010 … 012 (the document type code's list attributes) never apply: the artefacts check that
    // element with the rule of all type codes.
    {"CII-DT-032", "*Amount", "currencyCodeListVersionID"},
    {"CII-DT-034", "*Quantity", "unitCodeListID"},
    {"CII-DT-035", "*Quantity", "unitCodeListAgencyID"},
    {"CII-DT-036", "*Quantity", "unitCodeListAgencyName"},
};

// The identifiers that have rules of their own (and so not the general ones).
bool listedId(const dom::Node& n, const dom::Node& root) {
    const dom::Node p = n.parent();
    if (!p) return false;
    const dom::Node pp = p.parent();
    const std::string_view l = n.localName(), pl = p.localName();
    if (l == "ID" && pl == "GuidelineSpecifiedDocumentContextParameter") return pp && pp.parent() == root;
    if (l == "ID" && pl == "ExchangedDocument") return pp == root;
    if (l == "LineID" && pl == "AssociatedDocumentLineDocument")
        return pp && pp.localName() == "IncludedSupplyChainTradeLineItem";
    if (l == "SellerAssignedID" && pl == "SpecifiedTradeProduct")
        return pp && pp.localName() == "IncludedSupplyChainTradeLineItem";
    return false;
}

bool attrPlace(const Doc& d, const dom::Node& n, std::string_view where) {
    const std::string_view l = n.localName();
    if (where == "root") return n == d.root;
    if (where == "id") return listedId(n, d.root);
    if (where == "*ID") return inRam(n) && l.ends_with("ID") && !listedId(n, d.root);
    if (where == "TypeCode") return inRam(n) && l == "TypeCode";
    if (where == "*Amount") return inRam(n) && l.ends_with("Amount") && l != "TaxTotalAmount";
    if (where == "*Quantity") return inRam(n) && l.ends_with("Quantity");
    return false;
}

void ciiDataTypes(Table& t) {
    for (const Forbidden& f : kForbidden) {
        const std::string ctx = f.context, child = f.child;
        const Except ex = f.except;
        t.add(
            f.id,
            "Das Element „" + lastStep(child) + "“ ist in „" +
                (ctx.starts_with("*") ? std::string("…ReferencedDocument") : ctx) +
                "“ nicht vorgesehen (CII).",
            [ctx, child, ex](Check& c) {
                each(c.doc, ctx, [&](const dom::Node& n) {
                    const std::string_view l = n.localName();
                    const bool match =
                        ctx.starts_with("*") ? (inRam(n) && l.ends_with(ctx.substr(1))) : l == ctx;
                    if (!match || countAt(n, child) == 0 || excepted(n, ex)) return;
                    c.fail(pathOf(n) + "/ram:" + child.substr(0, child.find('/')));
                });
            },
            Only::CII);
    }
    for (const NoAttribute& a : kNoAttributes) {
        const std::string where = a.where, attr = a.attr;
        t.add(
            a.id, "Das Attribut „" + attr + "“ ist hier nicht vorgesehen (CII).",
            [where, attr](Check& c) {
                if (where == "root") {
                    if (c.doc.root.attribute(attr)) c.fail("@" + attr);
                    return;
                }
                each(c.doc, "@", [&](const dom::Node& n) {
                    if (hasAttr(n, attr) && attrPlace(c.doc, n, where)) c.fail(pathOf(n) + "/@" + attr);
                });
            },
            Only::CII);
    }
    t.add(
        "CII-DT-033", "Eine Menge darf nur bei der {BT-129} eine Einheit (unitCode) angeben (CII).",
        [](Check& c) {
            bool billed = false;
            for (const dom::Node& l : lineElements(c.doc))
                billed |=
                    at(l, {"SpecifiedLineTradeDelivery", "BilledQuantity"}).attribute("unitCode").has_value();
            if (billed) return;
            each(c.doc, "@", [&](const dom::Node& n) {
                if (inRam(n) && n.localName().ends_with("Quantity") && hasAttr(n, "unitCode"))
                    c.fail(pathOf(n) + "/@unitCode");
            });
        },
        Only::CII);
    t.add(
        "CII-DT-037", "Die Steuerart (TypeCode) einer Steuerangabe muss „VAT“ sein (CII).",
        [](Check& c) {
            each(c.doc, "*TradeTax", [&](const dom::Node& n) {
                if (!inRam(n) || !n.localName().ends_with("TradeTax")) return;
                for (const dom::Node& tc : kids(n, "TypeCode"))
                    if (textOf(tc) != "VAT") c.fail(pathOf(tc), "VAT", textOf(tc));
            });
        },
        Only::CII);
}

// Syntax rules that compare values rather than count elements.
void syntaxValues(Table& t) {
    t.add(
        "UBL-SR-04", "Die {BT-18} darf höchstens einmal vorkommen (UBL).",
        [](Check& c) {
            size_t n = 0;
            for (const dom::Node& r : kids(c.doc.root, "AdditionalDocumentReference"))
                if (textOf(kid(r, "DocumentTypeCode")) == "130") n += kids(r, "ID").size();
            if (n > 1) c.fail("", "", std::to_string(n));
        },
        Only::UBL);
    // The payee's name, identifier and registration at most once each, and the
    // payee named differently from the seller.
    const struct {
        const char* id;
        const char* what;
        const char* path;
        bool sepa;
    } payee[] = {{"UBL-SR-19", "{BT-59}", "PartyName/Name", false},
                 {"UBL-SR-20", "{BT-60}", "PartyIdentification/ID", true},
                 {"UBL-SR-21", "{BT-61}", "PartyLegalEntity/CompanyID", false}};
    for (const auto& p : payee) {
        const std::string path = p.path;
        const bool sepa = p.sepa;
        t.add(
            p.id,
            std::string("Die Angabe ") + p.what +
                " darf höchstens einmal vorkommen, und der {BT-59} muss sich vom {BT-27|Namen des "
                "Verkäufers} unterscheiden "
                "(UBL).",
            [path, sepa](Check& c) {
                const std::vector<std::string> regs = [&] {
                    std::vector<std::string> v;
                    for (const dom::Node& n :
                         contexts(c.doc, "AccountingSupplierParty/Party/PartyLegalEntity/RegistrationName"))
                        v.push_back(textOf(n));
                    return v;
                }();
                for (const dom::Node& p : kids(c.doc.root, "PayeeParty")) {
                    Doc local;
                    local.root = p;
                    size_t n = 0;
                    for (const dom::Node& e : contexts(local, path)) {
                        std::string scheme = e.attribute("schemeID").value_or("");
                        std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                                       [](unsigned char ch) { return char(std::toupper(ch)); });
                        if (!sepa || scheme != "SEPA") ++n;
                    }
                    bool differs = false;
                    for (const dom::Node& name : descend(p, "PartyName/Name"))
                        for (const std::string& r : regs) differs |= textOf(name) != r;
                    if (n > 1 || !differs) c.fail(pathOf(p));
                }
            },
            Only::UBL);
    }
    t.add(
        "UBL-SR-29", "Die {BT-90} darf höchstens einmal vorkommen (UBL).",
        [](Check& c) {
            size_t n = 0;
            each(c.doc, "PartyIdentification", [&](const dom::Node& pi) {
                for (const dom::Node& e : kids(pi, "ID")) {
                    std::string s = e.attribute("schemeID").value_or("");
                    std::transform(s.begin(), s.end(), s.begin(),
                                   [](unsigned char ch) { return char(std::toupper(ch)); });
                    n += s == "SEPA";
                }
            });
            if (n > 1) c.fail("", "", std::to_string(n));
        },
        Only::UBL);
    for (const bool charge : {false, true}) {
        t.add(
            charge ? "UBL-SR-31" : "UBL-SR-30",
            std::string("Der Grund ") + (charge ? "eines Zuschlags" : "eines Nachlasses") +
                " darf höchstens einmal angegeben sein (UBL).",
            [charge](Check& c) {
                each(c.doc, "AllowanceCharge", [&](const dom::Node& n) {
                    if (n.localName() != "AllowanceCharge") return;
                    const std::string ind = trimmed(textOf(kid(n, "ChargeIndicator")));
                    const bool isCharge = ind == "true" || ind == "1";
                    const bool isAllowance = ind == "false" || ind == "0";
                    if ((charge ? isCharge : isAllowance) && kids(n, "AllowanceChargeReason").size() > 1)
                        c.fail(pathOf(n));
                });
            },
            Only::UBL);
    }
    t.add(
        "UBL-SR-43", "Eine Dokumentreferenz mit Schema der Kennung muss den Typ 130 haben (UBL).",
        [](Check& c) {
            for (const dom::Node& r : kids(c.doc.root, "AdditionalDocumentReference")) {
                const dom::Node type = kid(r, "DocumentTypeCode");
                const std::string v = textOf(type);
                const bool ok = v == "130" || (c.doc.creditNote && v == "50") ||
                                (!kid(r, "ID").attribute("schemeID") && !type);
                if (!ok) c.fail(pathOf(r));
            }
        },
        Only::UBL);
    t.add(
        "UBL-SR-46", "Die {BT-82} darf höchstens einmal vorkommen (UBL).",
        [](Check& c) {
            size_t n = 0;
            for (const dom::Node& pm : kids(c.doc.root, "PaymentMeans"))
                for (const dom::Node& code : kids(pm, "PaymentMeansCode"))
                    n += code.attribute("name").has_value();
            if (n > 1) c.fail("", "", std::to_string(n));
        },
        Only::UBL);
    t.add(
        "UBL-SR-51", "Eine Anschrift darf höchstens eine weitere Adresszeile (AddressLine) haben (UBL).",
        [](Check& c) {
            for (const char* key : {"PostalAddress", "Address"})
                each(c.doc, key, [&](const dom::Node& n) {
                    if (kids(n, "AddressLine").size() > 1) c.fail(pathOf(n));
                });
        },
        Only::UBL);
    const struct {
        const char* id;
        const char* child;
    } objectRef[] = {{"UBL-CR-666", "Attachment"}, {"UBL-CR-673", "DocumentDescription"}};
    for (const auto& o : objectRef) {
        const std::string child = o.child;
        t.add(
            o.id, "Eine Referenz auf die {BT-18} darf kein „" + child + "“ enthalten (UBL).",
            [child](Check& c) {
                each(c.doc, "AdditionalDocumentReference", [&](const dom::Node& r) {
                    if (r.localName() == "AdditionalDocumentReference" &&
                        textOf(kid(r, "DocumentTypeCode")) == "130" && kid(r, child))
                        c.fail(pathOf(kid(r, child)));
                });
            },
            Only::UBL);
    }
    t.add(
        "CII-SR-046", "Die {BT-157} muss ein {BT-157-1} haben (CII).",
        [](Check& c) {
            for (const dom::Node& l : lineElements(c.doc))
                for (const dom::Node& g : kids(kid(l, "SpecifiedTradeProduct"), "GlobalID"))
                    if (!g.attribute("schemeID")) c.fail(pathOf(g));
        },
        Only::CII);
    t.add(
        "CII-SR-090", "Das {BT-159} muss genau einen Ländercode haben (CII).",
        [](Check& c) {
            for (const dom::Node& l : lineElements(c.doc))
                for (const dom::Node& o : kids(kid(l, "SpecifiedTradeProduct"), "OriginTradeCountry"))
                    if (kids(o, "ID").size() != 1) c.fail(pathOf(o));
        },
        Only::CII);
    // normalize: the values with spaces collapsed (CII-SR-467/468); else as
    // written (CII-SR-462 compares distinct values)
    auto sameValues = [](const char* id, const char* text, const char* parent, const char* child,
                         bool normalize = true) {
        const std::string p = parent, ch = child;
        return Rule{id, Sev::Fatal, Only::CII, text, [p, ch, normalize](Check& c) {
                        std::set<std::string> seen;
                        each(c.doc, p, [&](const dom::Node& parent) {
                            for (const dom::Node& n : kids(parent, ch)) {
                                if (!normalize) {
                                    seen.insert(textOf(n));
                                    continue;
                                }
                                std::string v, t = textOf(n);
                                for (char ch2 : t) {
                                    const bool ws = ch2 == ' ' || ch2 == '\t' || ch2 == '\n' || ch2 == '\r';
                                    if (ws) {
                                        if (!v.empty() && v.back() != ' ') v += ' ';
                                    } else {
                                        v += ch2;
                                    }
                                }
                                if (!v.empty() && v.back() == ' ') v.pop_back();
                                seen.insert(v);
                            }
                        });
                        if (seen.size() > 1) c.fail("", "", std::to_string(seen.size()));
                    }};
    };
    t.rows.push_back(sameValues("CII-SR-462", "Der {BT-8} darf nur mit einem Wert vorkommen (CII).",
                                "ApplicableTradeTax", "DueDateTypeCode", false));
    t.rows.push_back(sameValues("CII-SR-467", "Die {BT-81} darf nur mit einem Wert vorkommen (CII).",
                                "SpecifiedTradeSettlementPaymentMeans", "TypeCode"));
    t.rows.push_back(sameValues("CII-SR-468", "Die {BT-82} darf nur mit einem Wert vorkommen (CII).",
                                "SpecifiedTradeSettlementPaymentMeans", "Information"));
    t.add(
        "CII-SR-470", "Eine Zahlung per Überweisung (Code 30 oder 58) muss die {BT-84} angeben (CII).",
        [](Check& c) {
            const dom::Node settle =
                at(c.doc.root, {"SupplyChainTradeTransaction", "ApplicableHeaderTradeSettlement"});
            for (const dom::Node& pm : kids(settle, "SpecifiedTradeSettlementPaymentMeans")) {
                const std::string code = trimmed(textOf(kid(pm, "TypeCode")));
                const dom::Node acc = kid(pm, "PayeePartyCreditorFinancialAccount");
                if ((code == "30" || code == "58") && !kid(acc, "IBANID") && !kid(acc, "ProprietaryID"))
                    c.fail(pathOf(pm));
            }
        },
        Only::CII);
}

} // namespace

void syntaxRules(Table& t) {
    syntaxCounts(t);
    syntaxValues(t);
    ciiDataTypes(t);
}

} // namespace validate::detail
