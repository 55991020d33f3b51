// The rules BR-CL: codes that must come from a code list.
#include "validate/codelists.h"
#include "validate/table.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace validate::detail {

namespace {

// Values of a term that must come from a code list.
void codeRule(Table& t, const char* rule, const char* text, std::vector<std::string> termIds,
              std::function<bool(const Check&, const Entry*)> ok, Only only = Only::Any) {
    t.add(
        rule, text,
        [termIds, ok](Check& c) {
            for (const std::string& id : termIds)
                for (const Entry* e : c.doc.all(id))
                    if (!ok(c, e)) c.fail(e->path(), "", e->value);
        },
        only);
}

bool inList(Codes l, std::string_view v) {
    return listed(l, trimmed(v));
}

} // namespace

void codeListRules(Table& t) {
    codeRule(t, "BR-CL-01", "Die {BT-3} muss ein Code aus UNTDID 1001 sein, wie die Syntax ihn zulässt.",
             {"BT-3"}, [](const Check& c, const Entry* e) {
                 if (!c.doc.ubl) return inList(Codes::DocumentTypeCii, e->value);
                 return inList(e->path().starts_with("cbc:CreditNoteTypeCode")
                                   ? Codes::DocumentTypeUblCreditNote
                                   : Codes::DocumentTypeUblInvoice,
                               e->value);
             });
    t.add("BR-CL-03", "Die Währung eines Betrags (currencyID) muss ein Code aus ISO 4217 sein.",
          [](Check& c) {
              for (const auto& [id, es] : c.doc.byId) {
                  for (const Entry* e : es) {
                      if (!e->def || e->def->kind != terms::Kind::Amount) continue;
                      if (!c.doc.ubl && id != "BT-110" && id != "BT-111") continue;
                      if (!c.doc.ubl && e->currency().empty()) continue;
                      if (e->path().find("cac:SubInvoiceLine") != std::string::npos) continue;
                      if (!inList(Codes::Currency, e->currency()))
                          c.fail(e->path(), "", std::string(e->currency()));
                  }
              }
          });
    codeRule(t, "BR-CL-04", "Die {BT-5} muss ein Code aus ISO 4217 sein.", {"BT-5"},
             [](const Check&, const Entry* e) { return inList(Codes::Currency, e->value); });
    codeRule(t, "BR-CL-05", "Die {BT-6} muss ein Code aus ISO 4217 sein.", {"BT-6"},
             [](const Check&, const Entry* e) { return inList(Codes::Currency, e->value); });
    codeRule(t, "BR-CL-06", "Der {BT-8} muss ein Code aus UNTDID 2005 (UBL) bzw. 2475 (CII) sein.", {"BT-8"},
             [](const Check& c, const Entry* e) {
                 return inList(c.doc.ubl ? Codes::VatPointDateUbl : Codes::VatPointDateCii, e->value);
             });
    codeRule(t, "BR-CL-07",
             "Das Schema einer Objektkennung ({BT-18-1}, {BT-128-1}) muss ein Code aus UNTDID 1153 sein.",
             {"BT-18", "BT-128"}, [](const Check&, const Entry* e) {
                 return e->scheme().empty() || inList(Codes::ObjectScheme, e->scheme());
             });
    codeRule(
        t, "BR-CL-08", "Der {BT-21} muss ein Code aus UNTDID 4451 sein.", {"BT-21"},
        [](const Check&, const Entry* e) { return inList(Codes::NoteSubjectCii, e->value); }, Only::CII);
    t.add(
        "BR-CL-08", "Der {BT-21} (vorne in der Bemerkung zwischen #) muss ein Code aus UNTDID 4451 sein.",
        [](Check& c) {
            for (const Entry* e : c.doc.all("BT-22")) {
                const std::string& v = e->value;
                const size_t a = v.find('#');
                if (a == std::string::npos) continue;
                const size_t b = v.find('#', a + 1);
                if (b == std::string::npos || b - a - 1 != 3) continue;
                if (!listed(Codes::NoteSubjectUbl, v.substr(a + 1, 3)))
                    c.fail(e->path(), "", v.substr(a + 1, 3));
            }
        },
        Only::UBL);
    auto scheme = [](Codes l, bool sepa) {
        return [l, sepa](const Check&, const Entry* e) {
            if (e->scheme().empty()) return true;
            return inList(l, e->scheme()) || (sepa && trimmed(e->scheme()) == "SEPA");
        };
    };
    codeRule(
        t, "BR-CL-10",
        "Das Schema einer Kennung ({BT-29-1}, {BT-46-1}, {BT-60-1}) muss ein Code aus ISO 6523 ICD sein.",
        {"BT-29", "BT-46", "BT-60"}, scheme(Codes::Icd, true), Only::UBL);
    codeRule(
        t, "BR-CL-10",
        "Das Schema einer Kennung ({BT-29-1}, {BT-46-1}, {BT-60-1}) muss ein Code aus ISO 6523 ICD sein.",
        {"BT-29", "BT-46", "BT-60"},
        [](const Check&, const Entry* e) {
            return e->scheme().empty() || !e->path().ends_with("GlobalID") || inList(Codes::Icd, e->scheme());
        },
        Only::CII);
    codeRule(t, "BR-CL-11",
             "Das Schema einer Registernummer ({BT-30-1}, {BT-47-1}, {BT-61-1}) muss ein Code aus ISO 6523 "
             "ICD sein.",
             {"BT-30", "BT-47", "BT-61"}, scheme(Codes::Icd, false));
    codeRule(t, "BR-CL-13", "Das {BT-158-1} muss ein Code aus UNTDID 7143 sein.", {"BT-158"},
             [](const Check&, const Entry* e) {
                 return e->scheme().empty() || inList(Codes::ItemClassification, e->scheme());
             });
    codeRule(t, "BR-CL-14",
             "Ein Ländercode ({BT-40}, {BT-55}, {BT-69}, {BT-80}) muss ein Code aus ISO 3166-1 sein.",
             {"BT-40", "BT-55", "BT-69", "BT-80"}, [](const Check& c, const Entry* e) {
                 return inList(c.doc.ubl ? Codes::CountryUbl : Codes::CountryCii, e->value);
             });
    codeRule(t, "BR-CL-15", "Das {BT-159} muss ein Code aus ISO 3166-1 sein.", {"BT-159"},
             [](const Check& c, const Entry* e) {
                 return inList(c.doc.ubl ? Codes::CountryUbl : Codes::CountryCii, e->value);
             });
    codeRule(t, "BR-CL-16", "Die {BT-81} muss ein Code aus UNTDID 4461 sein.", {"BT-81"},
             [](const Check&, const Entry* e) { return inList(Codes::PaymentMeans, e->value); });
    codeRule(
        t, "BR-CL-17",
        "Eine Umsatzsteuerkategorie ({BT-95}, {BT-102}, {BT-118}) muss ein Code aus UNTDID 5305 sein.",
        {"BT-95", "BT-102", "BT-118"},
        [](const Check&, const Entry* e) { return inList(Codes::VatCategory, e->value); }, Only::UBL);
    codeRule(
        t, "BR-CL-17", "Eine Umsatzsteuerkategorie ({BT-95}, {BT-102}) muss ein Code aus UNTDID 5305 sein.",
        {"BT-95", "BT-102"},
        [](const Check&, const Entry* e) { return inList(Codes::VatCategory, e->value); }, Only::CII);
    codeRule(
        t, "BR-CL-18", "Die {BT-151} muss ein Code aus UNTDID 5305 sein.", {"BT-151"},
        [](const Check&, const Entry* e) { return inList(Codes::VatCategory, e->value); }, Only::UBL);
    codeRule(
        t, "BR-CL-18", "Eine Umsatzsteuerkategorie ({BT-118}, {BT-151}) muss ein Code aus UNTDID 5305 sein.",
        {"BT-118", "BT-151"},
        [](const Check&, const Entry* e) { return inList(Codes::VatCategory, e->value); }, Only::CII);
    codeRule(t, "BR-CL-19",
             "Der Code für den Grund eines Nachlasses ({BT-98}, {BT-140}) muss aus UNTDID 5189 sein.",
             {"BT-98", "BT-140"},
             [](const Check&, const Entry* e) { return inList(Codes::AllowanceReason, e->value); });
    codeRule(t, "BR-CL-20",
             "Der Code für den Grund eines Zuschlags ({BT-105}, {BT-145}) muss aus UNTDID 7161 sein.",
             {"BT-105", "BT-145"},
             [](const Check&, const Entry* e) { return inList(Codes::ChargeReason, e->value); });
    codeRule(t, "BR-CL-21", "Das {BT-157-1} muss ein Code aus ISO 6523 ICD sein.", {"BT-157"},
             scheme(Codes::Icd, false));
    codeRule(t, "BR-CL-22", "Der {BT-121} muss ein Code aus der VATEX-Liste sein.", {"BT-121"},
             [](const Check&, const Entry* e) {
                 std::string v = trimmed(e->value);
                 std::transform(v.begin(), v.end(), v.begin(),
                                [](unsigned char ch) { return char(std::toupper(ch)); });
                 return listed(Codes::VatExemption, v);
             });
    t.add("BR-CL-23",
          "Eine Einheit ({BT-130}, {BT-150}) muss ein Code aus UN/ECE Empfehlung 20 oder 21 sein.",
          [](Check& c) {
              static const std::set<std::string_view> ubl = {"InvoicedQuantity", "CreditedQuantity",
                                                             "BaseQuantity"};
              static const std::set<std::string_view> cii = {"BilledQuantity", "BasisQuantity"};
              each(c.doc, "*Quantity", [&](const dom::Node& n) {
                  if (!(c.doc.ubl ? ubl : cii).count(n.localName())) return;
                  const auto unit = n.attribute("unitCode");
                  if (unit && !inList(Codes::Unit, *unit)) c.fail(pathOf(n) + "/@unitCode", "", *unit);
              });
          });
    t.add("BR-CL-24", "Der {BT-125-1} muss einer der zugelassenen MIME-Codes sein.", [](Check& c) {
        for (const Entry* e : c.doc.all("BT-125"))
            if (!e->mime().empty() && !listed(Codes::Mime, e->mime()))
                c.fail(e->path() + "/@mimeCode", "", std::string(e->mime()));
    });
    codeRule(t, "BR-CL-25",
             "Das Schema einer elektronischen Adresse ({BT-34-1}, {BT-49-1}) muss ein Code aus der EAS-Liste "
             "sein.",
             {"BT-34", "BT-49"}, scheme(Codes::Eas, false));
    codeRule(t, "BR-CL-26", "Das {BT-71-1} muss ein Code aus ISO 6523 ICD sein.", {"BT-71"},
             [](const Check& c, const Entry* e) {
                 if (!c.doc.ubl && !e->path().ends_with("GlobalID")) return true;
                 return e->scheme().empty() || inList(Codes::Icd, e->scheme());
             });
}

} // namespace validate::detail
