// The rules BR-CL: codes that must come from a code list.
#include "validate/codelists.h"
#include "validate/table.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace validate::detail {

namespace {

// Where a code of a list stands, as the rule's context selects it: elements
// of these local names (with this parent, where given); the code is their
// text or, where given, an attribute the context requires. `also` narrows
// the context further.
struct CodeAt {
    const char* rule;
    Only only;
    const char* text;
    std::vector<std::string_view> names;
    const char* parent = nullptr;
    const char* attribute = nullptr;
    Codes list = Codes::Currency;
    std::function<bool(const Doc&, const dom::Node&)> also = nullptr;
};

// The index key of a parent (see indexElements).
std::string_view parentKey(std::string_view parent) {
    return parent.ends_with("TradeTax") ? std::string_view("*TradeTax") : parent;
}

bool hasAncestor(const dom::Node& n, std::string_view local) {
    for (dom::Node p = n.parent(); p && p.isElement(); p = p.parent())
        if (p.localName() == local) return true;
    return false;
}

// The indicator of an allowance or charge compared with a boolean: cast to one.
bool indicatorIs(const dom::Node& indicator, bool charge) {
    const std::string v = trimmed(textOf(indicator));
    return charge ? (v == "true" || v == "1") : (v == "false" || v == "0");
}

void codeAt(Table& t, CodeAt at) {
    t.add(
        at.rule, at.text,
        [at](Check& c) {
            auto test = [&](const dom::Node& n) {
                if (at.parent && n.parent().localName() != at.parent) return;
                if (at.also && !at.also(c.doc, n)) return;
                std::optional<std::string> v;
                if (at.attribute) {
                    v = n.attribute(at.attribute);
                    if (!v) return;
                } else {
                    v = textOf(n);
                }
                // the statement: normalize-space() of the code is a word of the list
                if (!codeListed(at.list, *v))
                    c.fail(pathOf(n) + (at.attribute ? std::string("/@") + at.attribute : ""), "", *v);
            };
            // found through the index: an attribute's element among those with
            // attributes, a child through its parents, else by its own name
            if (at.attribute && !at.names.front().starts_with("*")) {
                each(c.doc, "@", [&](const dom::Node& n) {
                    if (std::find(at.names.begin(), at.names.end(), n.localName()) != at.names.end()) test(n);
                });
            } else if (at.parent) {
                each(c.doc, parentKey(at.parent), [&](const dom::Node& p) {
                    if (p.localName() != at.parent) return;
                    for (std::string_view name : at.names)
                        for (const dom::Node& n : kids(p, name)) test(n);
                });
            } else {
                for (std::string_view name : at.names) each(c.doc, name, test);
            }
        },
        at.only);
}

} // namespace

void codeListRules(Table& t) {
    const Only U = Only::UBL, C = Only::CII;
    const char* cl01 = "Die {BT-3} muss ein Code aus UNTDID 1001 sein, wie die Syntax ihn zulässt.";
    codeAt(t, {"BR-CL-01", U, cl01, {"InvoiceTypeCode"}, nullptr, nullptr, Codes::DocumentTypeUblInvoice});
    codeAt(t,
           {"BR-CL-01", U, cl01, {"CreditNoteTypeCode"}, nullptr, nullptr, Codes::DocumentTypeUblCreditNote});
    codeAt(t, {"BR-CL-01", C, cl01, {"TypeCode"}, "ExchangedDocument", nullptr, Codes::DocumentTypeCii});
    const char* cl03 = "Die Währung eines Betrags (currencyID) muss ein Code aus ISO 4217 sein.";
    codeAt(t, {"BR-CL-03",
               U,
               cl03,
               {"*Amount"},
               nullptr,
               "currencyID",
               Codes::Currency,
               [](const Doc&, const dom::Node& n) {
                   static const std::set<std::string_view> names(std::begin(kUblAmounts),
                                                                 std::end(kUblAmounts));
                   return names.count(n.localName()) > 0;
               }});
    codeAt(t, {"BR-CL-03",
               C,
               cl03,
               {"*Amount"},
               nullptr,
               "currencyID",
               Codes::Currency,
               [](const Doc&, const dom::Node& n) { return n.localName() == "TaxTotalAmount"; }});
    const char* cl04 = "Die {BT-5} muss ein Code aus ISO 4217 sein.";
    codeAt(t, {"BR-CL-04", U, cl04, {"DocumentCurrencyCode"}, nullptr, nullptr, Codes::Currency});
    codeAt(t, {"BR-CL-04", C, cl04, {"InvoiceCurrencyCode"}, nullptr, nullptr, Codes::Currency});
    codeAt(t, {"BR-CL-05",
               Only::Any,
               "Die {BT-6} muss ein Code aus ISO 4217 sein.",
               {"TaxCurrencyCode"},
               nullptr,
               nullptr,
               Codes::Currency});
    const char* cl06 = "Der {BT-8} muss ein Code aus UNTDID 2005 (UBL) bzw. 2475 (CII) sein.";
    codeAt(t, {"BR-CL-06", U, cl06, {"DescriptionCode"}, "InvoicePeriod", nullptr, Codes::VatPointDateUbl});
    codeAt(t, {"BR-CL-06", C, cl06, {"DueDateTypeCode"}, nullptr, nullptr, Codes::VatPointDateCii});
    const char* cl07 =
        "Das Schema einer Objektkennung ({BT-18-1}, {BT-128-1}) muss ein Code aus UNTDID 1153 sein.";
    codeAt(t, {"BR-CL-07",
               U,
               cl07,
               {"ID"},
               nullptr,
               "schemeID",
               Codes::ObjectScheme,
               [](const Doc&, const dom::Node& n) {
                   const dom::Node p = n.parent();
                   if (p.localName() != "AdditionalDocumentReference" && p.localName() != "DocumentReference")
                       return false;
                   for (const dom::Node& code : kids(p, "DocumentTypeCode"))
                       if (textOf(code) == "130") return true;
                   return false;
               }});
    codeAt(t, {"BR-CL-07", C, cl07, {"ReferenceTypeCode"}, nullptr, nullptr, Codes::ObjectScheme});
    codeAt(t, {"BR-CL-08",
               C,
               "Der {BT-21} muss ein Code aus UNTDID 4451 sein.",
               {"SubjectCode"},
               nullptr,
               nullptr,
               Codes::NoteSubjectCii});
    t.add(
        "BR-CL-08", "Der {BT-21} (vorne in der Bemerkung zwischen #) muss ein Code aus UNTDID 4451 sein.",
        [](Check& c) {
            for (const dom::Node& note : kids(c.doc.root, "Note")) {
                // the characters between the first two '#', when they are three
                const std::string v = textOf(note);
                const size_t a = v.find('#');
                if (a == std::string::npos) continue;
                const size_t b = v.find('#', a + 1);
                if (b == std::string::npos) continue;
                const std::string code = v.substr(a + 1, b - a - 1);
                size_t chars = 0;
                for (char ch : code) chars += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
                if (chars != 3) continue;
                // the statement looks for the three characters anywhere in the list's text
                if (listText(Codes::NoteSubjectUbl).find(code) == std::string_view::npos)
                    c.fail(pathOf(note), "", code);
            }
        },
        U);
    const char* cl10 =
        "Das Schema einer Kennung ({BT-29-1}, {BT-46-1}, {BT-60-1}) muss ein Code aus ISO 6523 ICD sein.";
    // SEPA counts for the seller and the payee only
    t.add(
        "BR-CL-10", cl10,
        [](Check& c) {
            each(c.doc, "@", [&](const dom::Node& n) {
                if (n.localName() != "ID" || n.parent().localName() != "PartyIdentification") return;
                const auto v = n.attribute("schemeID");
                if (!v || codeListed(Codes::Icd, *v)) return;
                if (normalizeSpace(*v) == "SEPA" &&
                    (hasAncestor(n, "AccountingSupplierParty") || hasAncestor(n, "PayeeParty")))
                    return;
                c.fail(pathOf(n) + "/@schemeID", "", *v);
            });
        },
        U);
    codeAt(t, {"BR-CL-10",
               C,
               cl10,
               {"GlobalID"},
               nullptr,
               "schemeID",
               Codes::Icd,
               [](const Doc&, const dom::Node& n) {
                   return !hasAncestor(n, "SpecifiedTradeProduct") && !hasAncestor(n, "ShipToTradeParty");
               }});
    const char* cl11 = "Das Schema einer Registernummer ({BT-30-1}, {BT-47-1}, {BT-61-1}) muss ein Code aus "
                       "ISO 6523 ICD sein.";
    codeAt(t, {"BR-CL-11", U, cl11, {"CompanyID"}, "PartyLegalEntity", "schemeID", Codes::Icd});
    codeAt(t,
           {"BR-CL-11", C, cl11, {"ID"}, nullptr, "schemeID", Codes::Icd, [](const Doc&, const dom::Node& n) {
                return !hasAncestor(n, "SpecifiedTaxRegistration");
            }});
    const char* cl13 = "Das {BT-158-1} muss ein Code aus UNTDID 7143 sein.";
    codeAt(t, {"BR-CL-13",
               U,
               cl13,
               {"ItemClassificationCode"},
               "CommodityClassification",
               "listID",
               Codes::ItemClassification});
    codeAt(t, {"BR-CL-13", C, cl13, {"ClassCode"}, nullptr, "listID", Codes::ItemClassification});
    const char* cl14 =
        "Ein Ländercode ({BT-40}, {BT-55}, {BT-69}, {BT-80}) muss ein Code aus ISO 3166-1 sein.";
    codeAt(t, {"BR-CL-14", U, cl14, {"IdentificationCode"}, "Country", nullptr, Codes::CountryUbl});
    codeAt(t, {"BR-CL-14", C, cl14, {"CountryID"}, nullptr, nullptr, Codes::CountryCii});
    const char* cl15 = "Das {BT-159} muss ein Code aus ISO 3166-1 sein.";
    codeAt(t, {"BR-CL-15", U, cl15, {"IdentificationCode"}, "OriginCountry", nullptr, Codes::CountryUbl});
    // an identifier with a scheme is taken by BR-CL-11 first
    codeAt(t, {"BR-CL-15",
               C,
               cl15,
               {"ID"},
               "OriginTradeCountry",
               nullptr,
               Codes::CountryCii,
               [](const Doc&, const dom::Node& n) {
                   return !n.attribute("schemeID") || hasAncestor(n, "SpecifiedTaxRegistration");
               }});
    const char* cl16 = "Die {BT-81} muss ein Code aus UNTDID 4461 sein.";
    codeAt(t, {"BR-CL-16", U, cl16, {"PaymentMeansCode"}, "PaymentMeans", nullptr, Codes::PaymentMeans});
    codeAt(t, {"BR-CL-16",
               C,
               cl16,
               {"TypeCode"},
               "SpecifiedTradeSettlementPaymentMeans",
               nullptr,
               Codes::PaymentMeans});
    codeAt(t, {"BR-CL-17",
               U,
               "Eine Umsatzsteuerkategorie ({BT-95}, {BT-102}, {BT-118}) muss ein Code aus UNTDID 5305 sein.",
               {"ID"},
               "TaxCategory",
               nullptr,
               Codes::VatCategory});
    codeAt(t, {"BR-CL-17",
               C,
               "Eine Umsatzsteuerkategorie ({BT-95}, {BT-102}) muss ein Code aus UNTDID 5305 sein.",
               {"CategoryCode"},
               "CategoryTradeTax",
               nullptr,
               Codes::VatCategory});
    codeAt(t, {"BR-CL-18",
               U,
               "Die {BT-151} muss ein Code aus UNTDID 5305 sein.",
               {"ID"},
               "ClassifiedTaxCategory",
               nullptr,
               Codes::VatCategory});
    codeAt(t, {"BR-CL-18",
               C,
               "Eine Umsatzsteuerkategorie ({BT-118}, {BT-151}) muss ein Code aus UNTDID 5305 sein.",
               {"CategoryCode"},
               "ApplicableTradeTax",
               nullptr,
               Codes::VatCategory});
    auto ofKind = [](bool charge) {
        return [charge](const Doc& d, const dom::Node& n) {
            const dom::Node ac = n.parent();
            if (d.ubl) {
                for (const dom::Node& i : kids(ac, "ChargeIndicator"))
                    if (indicatorIs(i, charge)) return true;
                return false;
            }
            for (const dom::Node& i : along(ac, {"ChargeIndicator", "Indicator"}))
                if (indicatorIs(i, charge)) return true;
            return false;
        };
    };
    const char* cl19 =
        "Der Code für den Grund eines Nachlasses ({BT-98}, {BT-140}) muss aus UNTDID 5189 sein.";
    codeAt(t, {"BR-CL-19",
               U,
               cl19,
               {"AllowanceChargeReasonCode"},
               "AllowanceCharge",
               nullptr,
               Codes::AllowanceReason,
               ofKind(false)});
    codeAt(t, {"BR-CL-19",
               C,
               cl19,
               {"ReasonCode"},
               "SpecifiedTradeAllowanceCharge",
               nullptr,
               Codes::AllowanceReason,
               ofKind(false)});
    const char* cl20 =
        "Der Code für den Grund eines Zuschlags ({BT-105}, {BT-145}) muss aus UNTDID 7161 sein.";
    codeAt(t, {"BR-CL-20",
               U,
               cl20,
               {"AllowanceChargeReasonCode"},
               "AllowanceCharge",
               nullptr,
               Codes::ChargeReason,
               ofKind(true)});
    codeAt(t, {"BR-CL-20",
               C,
               cl20,
               {"ReasonCode"},
               "SpecifiedTradeAllowanceCharge",
               nullptr,
               Codes::ChargeReason,
               ofKind(true)});
    const char* cl21 = "Das {BT-157-1} muss ein Code aus ISO 6523 ICD sein.";
    codeAt(t, {"BR-CL-21", U, cl21, {"ID"}, "StandardItemIdentification", "schemeID", Codes::Icd});
    codeAt(t, {"BR-CL-21", C, cl21, {"GlobalID"}, "SpecifiedTradeProduct", "schemeID", Codes::Icd});
    // the statement compares the code in upper case
    t.add("BR-CL-22", "Der {BT-121} muss ein Code aus der VATEX-Liste sein.", [](Check& c) {
        auto test = [&](const dom::Node& n) {
            if (!codeListed(Codes::VatExemption, upperCase(textOf(n)))) c.fail(pathOf(n), "", textOf(n));
        };
        if (c.doc.ubl) {
            each(c.doc, "TaxExemptionReasonCode", test);
            return;
        }
        each(c.doc, "*TradeTax", [&](const dom::Node& tax) {
            for (const dom::Node& n : kids(tax, "ExemptionReasonCode")) test(n);
        });
    });
    const char* cl23 =
        "Eine Einheit ({BT-130}, {BT-150}) muss ein Code aus UN/ECE Empfehlung 20 oder 21 sein.";
    codeAt(t, {"BR-CL-23",
               U,
               cl23,
               {"*Quantity"},
               nullptr,
               "unitCode",
               Codes::Unit,
               [](const Doc&, const dom::Node& n) {
                   const std::string_view l = n.localName();
                   return l == "InvoicedQuantity" || l == "CreditedQuantity" || l == "BaseQuantity";
               }});
    codeAt(t, {"BR-CL-23",
               C,
               cl23,
               {"*Quantity"},
               nullptr,
               "unitCode",
               Codes::Unit,
               [](const Doc&, const dom::Node& n) {
                   return n.localName() == "BilledQuantity" || n.localName() == "BasisQuantity";
               }});
    // the statement compares the MIME code as written
    t.add("BR-CL-24", "Der {BT-125-1} muss einer der zugelassenen MIME-Codes sein.", [](Check& c) {
        each(c.doc, "*BinaryObject", [&](const dom::Node& n) {
            if (n.localName() != (c.doc.ubl ? "EmbeddedDocumentBinaryObject" : "AttachmentBinaryObject"))
                return;
            const auto mime = n.attribute("mimeCode");
            if (mime && !listed(Codes::Mime, *mime)) c.fail(pathOf(n) + "/@mimeCode", "", *mime);
        });
    });
    const char* cl25 = "Das Schema einer elektronischen Adresse ({BT-34-1}, {BT-49-1}) muss ein Code aus der "
                       "EAS-Liste sein.";
    codeAt(t, {"BR-CL-25", U, cl25, {"EndpointID"}, nullptr, "schemeID", Codes::Eas});
    codeAt(t, {"BR-CL-25", C, cl25, {"URIID"}, "URIUniversalCommunication", "schemeID", Codes::Eas});
    const char* cl26 = "Das {BT-71-1} muss ein Code aus ISO 6523 ICD sein.";
    codeAt(t, {"BR-CL-26", U, cl26, {"ID"}, "DeliveryLocation", "schemeID", Codes::Icd});
    codeAt(t, {"BR-CL-26",
               C,
               cl26,
               {"GlobalID"},
               "ShipToTradeParty",
               "schemeID",
               Codes::Icd,
               [](const Doc&, const dom::Node& n) {
                   return n.parent().parent().localName() == "ApplicableHeaderTradeDelivery";
               }});
}

} // namespace validate::detail
