// The lenient reading: every element the strict mapping relies on may be
// missing, unreadable texts and zero divisors leave their field reset, each
// with a finding; roots by namespace, UBL credit notes; refusals unchanged.
#include "../fixtures/cii/ciifixture.h"
#include "../fixtures/ubl/ublfixture.h"
#include "reader/readerfixture.h"
#include "reader/xmlva.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace {

bool readLenient(const std::string& xml, std::string* fileName = nullptr) {
    static testutil::TempDir dir;
    const std::string f = dir.write("lenient.xml", xml);
    if (fileName) *fileName = f;
    ReadOptions opt;
    opt.lenient = true;
    return ReadERechXML(f, opt);
}

// Every header field as text, and every line item, for comparing two reads.
struct Snapshot {
    std::map<std::string, std::string> fields;
    std::vector<std::string> lines;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot() {
    Snapshot s;
    for (const ERField& f : erHeaderFields()) {
        std::string v;
        if (f.text) v = *f.text;
        if (f.number) v = std::to_string(*f.number);
        if (f.table)
            for (int r = 0; r <= nGRabMax1; ++r)
                for (int c = 0; c <= nGRabMax2; ++c) v += std::to_string(f.table[r][c]) + ",";
        s.fields[f.name] = v;
    }
    for (bool first = true;; first = false) {
        if (!first && !NextItem(false)) break;
        s.lines.push_back(er_arnr + "|" + er_bez + "|" + er_text + "|" + std::to_string(er_menge) + "|" +
                          std::to_string(er_vk) + "|" + std::to_string(er_pp) + "|" + std::to_string(er_rab) +
                          "|" + std::to_string(er_mwproz) + "|" + std::to_string(er_gsum));
    }
    return s;
}

bool hasFinding(const std::string& text) {
    return std::find(er_findings.begin(), er_findings.end(), text) != er_findings.end();
}

std::string allFindings() {
    std::string s;
    for (const std::string& f : er_findings) s += "\n  " + f;
    return s;
}

// One edit of a strict-readable invoice, the finding it must give, and what
// must hold of the fields afterwards (the reset value where the element is
// missing, everything else as read).
struct Case {
    const char* name;
    std::function<std::string()> xml;
    const char* finding;
    std::function<bool()> check;
};

// The strict reading refuses the invoice, or fails on one of its line items.
bool strictRefuses(const std::string& xml) {
    if (!testutil::readXml(xml)) return true;
    try {
        while (NextItem(false)) {}
    } catch (const std::exception&) {
        return true;
    }
    return false;
}

void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xml = c.xml();
        EXPECT_TRUE(strictRefuses(xml));
        ASSERT_TRUE(readLenient(xml)) << er_error << " / " << er_detail;
        EXPECT_TRUE(er_error.empty());
        EXPECT_TRUE(er_lenient);
        EXPECT_TRUE(c.check()) << "findings:" << allFindings();
        snapshot(); // all line items read without a failure, with their findings
        EXPECT_TRUE(hasFinding(c.finding)) << "findings:" << allFindings();
    }
}

using ublfix::basis;
using ublfix::cut;
using ublfix::edit;

std::string ublWithout(const std::string& open, const std::string& close) {
    return cut(basis(), open, close);
}

} // namespace

TEST(LenientUbl, EachMandatoryElementMissingOnce) {
    runCases({
        {"InvoiceTypeCode", [] { return ublWithout("<cbc:InvoiceTypeCode>", "</cbc:InvoiceTypeCode>"); },
         "fehlt: cbc:InvoiceTypeCode", [] { return er_typ.empty() && er_rnr == "RE-2024-0815"; }},
        {"ID", [] { return edit(basis(), "<cbc:ID>RE-2024-0815</cbc:ID>", ""); }, "fehlt: cbc:ID",
         [] { return er_rnr.empty() && er_typ == "380"; }},
        {"BuyerReference", [] { return ublWithout("<cbc:BuyerReference>", "</cbc:BuyerReference>"); },
         "fehlt: cbc:BuyerReference", [] { return er_sortnr.empty() && er_cur == "EUR"; }},
        {"IssueDate", [] { return ublWithout("<cbc:IssueDate>", "</cbc:IssueDate>"); },
         "fehlt: cbc:IssueDate", [] { return er_datum == 0 && ublfix::date(er_valuta) == "14.04.2024"; }},
        {"DueDate", [] { return ublWithout("<cbc:DueDate>", "</cbc:DueDate>"); }, "fehlt: cbc:DueDate",
         [] { return er_valuta == 0 && ublfix::date(er_leistdat) == "10.03.2024"; }},
        {"TaxPointDate", [] { return ublWithout("<cbc:TaxPointDate>", "</cbc:TaxPointDate>"); },
         "fehlt: cbc:TaxPointDate",
         [] { return er_leistdat == 0 && ublfix::date(er_liefdat) == "12.03.2024"; }},
        {"ActualDeliveryDate",
         [] { return ublWithout("<cbc:ActualDeliveryDate>", "</cbc:ActualDeliveryDate>"); },
         "fehlt: cac:Delivery / cbc:ActualDeliveryDate",
         [] { return er_liefdat == 0 && er_ku_lort == "Siegburg"; }},
        {"Delivery", [] { return ublWithout("<cac:Delivery>", "</cac:Delivery>"); }, "fehlt: cac:Delivery",
         [] { return er_liefdat == 0 && er_ku_lort.empty() && er_zab.size() > 0; }},
        {"DocumentCurrencyCode",
         [] { return ublWithout("<cbc:DocumentCurrencyCode>", "</cbc:DocumentCurrencyCode>"); },
         "fehlt: cbc:DocumentCurrencyCode", [] { return er_cur.empty() && er_ordref == "B-4711"; }},
        {"OrderReference ID", [] { return edit(basis(), "<cbc:ID>B-4711</cbc:ID>", ""); },
         "fehlt: cac:OrderReference / cbc:ID", [] { return er_ordref.empty() && er_contref == "V-2023-07"; }},
        {"ContractDocumentReference ID", [] { return edit(basis(), "<cbc:ID>V-2023-07</cbc:ID>", ""); },
         "fehlt: cac:ContractDocumentReference / cbc:ID", [] { return er_contref.empty(); }},
        {"ProjectReference ID", [] { return edit(basis(), "<cbc:ID>P-Umbau</cbc:ID>", ""); },
         "fehlt: cac:ProjectReference / cbc:ID", [] { return er_projref.empty(); }},
        {"seller party",
         [] { return ublWithout("<cac:AccountingSupplierParty>", "</cac:AccountingSupplierParty>"); },
         "fehlt: cac:AccountingSupplierParty",
         [] {
             return er_li_name.empty() && er_li_ort.empty() && er_ku_name == "Kunde AG" &&
                    er_findings.size() == 1;
         }},
        {"seller EndpointID",
         [] {
             return edit(basis(),
                         "<cbc:EndpointID schemeID=\"EM\">rechnung@lieferant.example</cbc:EndpointID>", "");
         },
         "fehlt: cac:AccountingSupplierParty / cac:Party / cbc:EndpointID",
         [] { return er_li_mail.empty() && er_li_name == "Lieferant GmbH"; }},
        {"seller RegistrationName",
         [] { return edit(basis(), "<cbc:RegistrationName>Lieferant GmbH</cbc:RegistrationName>", ""); },
         "fehlt: cac:AccountingSupplierParty / cac:Party / cac:PartyLegalEntity / cbc:RegistrationName",
         [] { return er_li_name.empty() && er_li_str == "Hauptstraße 1"; }},
        {"seller StreetName",
         [] { return edit(basis(), "<cbc:StreetName>Hauptstraße 1</cbc:StreetName>", ""); },
         "fehlt: cac:AccountingSupplierParty / cac:Party / cac:PostalAddress / cbc:StreetName",
         [] { return er_li_str.empty() && er_li_ort == "DE 50667 Köln"; }},
        {"seller PostalZone", [] { return edit(basis(), "<cbc:PostalZone>50667</cbc:PostalZone>", ""); },
         "fehlt: cac:AccountingSupplierParty / cac:Party / cac:PostalAddress / cbc:PostalZone",
         [] { return er_li_ort == "DE  Köln" && er_li_ort_plz.empty() && er_li_ort_stadt == "Köln"; }},
        {"seller CityName", [] { return edit(basis(), "<cbc:CityName>Köln</cbc:CityName>", ""); },
         "fehlt: cac:AccountingSupplierParty / cac:Party / cac:PostalAddress / cbc:CityName",
         [] { return er_li_ort == "DE 50667 " && er_li_ort_stadt.empty(); }},
        {"seller Country", [] { return ublWithout("<cac:Country>", "</cac:Country>"); },
         "fehlt: cac:AccountingSupplierParty / cac:Party / cac:PostalAddress / cac:Country",
         [] { return er_li_ort == " 50667 Köln" && er_li_ort_land.empty(); }},
        {"seller Contact", [] { return ublWithout("<cac:Contact>", "</cac:Contact>"); },
         "fehlt: cac:AccountingSupplierParty / cac:Party / cac:Contact",
         [] { return er_li_anname.empty() && er_li_ustid == "DE123456789" && er_ku_anname == "Max Käufer"; }},
        {"buyer party",
         [] { return ublWithout("<cac:AccountingCustomerParty>", "</cac:AccountingCustomerParty>"); },
         "fehlt: cac:AccountingCustomerParty",
         [] { return er_ku_name.empty() && er_li_name == "Lieferant GmbH"; }},
        {"buyer PostalZone", [] { return edit(basis(), "<cbc:PostalZone>53111</cbc:PostalZone>", ""); },
         "fehlt: cac:AccountingCustomerParty / cac:Party / cac:PostalAddress / cbc:PostalZone",
         [] { return er_ku_plz.empty() && er_ku_ort == "Bonn"; }},
        {"delivery Address", [] { return edit(basis(), "<cbc:StreetName>Lagerweg 9</cbc:StreetName>", ""); },
         "fehlt: cac:Delivery / cac:DeliveryLocation / cac:Address / cbc:StreetName",
         [] { return er_ku_lstr.empty() && er_ku_lort == "Siegburg"; }},
        {"PaymentTerms", [] { return ublWithout("<cac:PaymentTerms>", "</cac:PaymentTerms>"); },
         "fehlt: cac:PaymentTerms", [] { return er_zab.empty() && er_pmcode == "58"; }},
        {"PaymentMeansCode", [] { return ublWithout("<cbc:PaymentMeansCode>", "</cbc:PaymentMeansCode>"); },
         "fehlt: cac:PaymentMeans / cbc:PaymentMeansCode",
         [] { return er_pmcode.empty() && er_iban.size() > 0; }},
        {"account Name", [] { return edit(basis(), "<cbc:Name>Lieferant GmbH</cbc:Name>", ""); },
         "fehlt: cac:PaymentMeans / cac:PayeeFinancialAccount / cbc:Name",
         [] { return er_empf.empty() && er_iban == "DE02120300000000202051" && er_bic == "BYLADEM1001"; }},
        {"FinancialInstitutionBranch",
         [] { return ublWithout("<cac:FinancialInstitutionBranch>", "</cac:FinancialInstitutionBranch>"); },
         "fehlt: cac:PaymentMeans / cac:PayeeFinancialAccount / cac:FinancialInstitutionBranch",
         [] { return er_bic.empty() && er_empf == "Lieferant GmbH"; }},
        {"allowance MultiplierFactorNumeric",
         [] { return edit(basis(), "<cbc:MultiplierFactorNumeric>10</cbc:MultiplierFactorNumeric>", ""); },
         "fehlt: cac:AllowanceCharge / cbc:MultiplierFactorNumeric",
         [] {
             return er_grab[0][IDX_PROZ] == 0 && er_grab[0][IDX_BETRAG] == 25 &&
                    er_kosten[0][IDX_BETRAG] == 5;
         }},
        {"TaxTotal", [] { return ublWithout("<cac:TaxTotal>", "</cac:TaxTotal>"); }, "fehlt: cac:TaxTotal",
         [] { return er_mwproz1 == 0 && er_summe2 == 257.14 && er_summe3 == 302.74; }},
        {"TaxSubtotal Percent",
         [] {
             return edit(basis(),
                         "<cbc:Percent>7</cbc:Percent>\n      </cac:TaxCategory>\n    </cac:TaxSubtotal>",
                         "</cac:TaxCategory>\n    </cac:TaxSubtotal>");
         },
         "fehlt: cac:TaxTotal / cac:TaxSubtotal / cac:TaxCategory / cbc:Percent",
         [] { return er_mwproz1 == 19 && er_mwproz2 == 0 && er_mwbetr2 == 1.9; }},
        {"LegalMonetaryTotal",
         [] { return ublWithout("<cac:LegalMonetaryTotal>", "</cac:LegalMonetaryTotal>"); },
         "fehlt: cac:LegalMonetaryTotal",
         [] { return er_summe1 == 0 && er_summe3 == 0 && er_mwbetr1 == 43.7; }},
        {"AdditionalDocumentReference without Attachment",
         [] {
             return edit(basis(), "<cac:AccountingSupplierParty>",
                         "<cac:AdditionalDocumentReference><cbc:ID>X</cbc:ID></"
                         "cac:AdditionalDocumentReference><cac:AccountingSupplierParty>");
         },
         "fehlt: cac:AdditionalDocumentReference / cac:Attachment", [] { return !er_embpdf; }},
        {"line Item", [] { return ublWithout("<cac:Item>\n      <cbc:Name>Fachbuch", "</cac:Item>"); },
         "Position 2: fehlt: cac:InvoiceLine / cac:Item", [] { return true; }},
        {"line BaseQuantity",
         [] {
             return edit(basis(),
                         "<cbc:PriceAmount currencyID=\"EUR\">25.00</cbc:PriceAmount>\n      "
                         "<cbc:BaseQuantity unitCode=\"H87\">1</cbc:BaseQuantity>",
                         "<cbc:PriceAmount currencyID=\"EUR\">25.00</cbc:PriceAmount>");
         },
         "Position 1: fehlt: cac:InvoiceLine / cac:Price / cbc:BaseQuantity",
         [] { return er_vk == 25 && er_pp == 0 && er_bez == "Schraube"; }},
    });
}

namespace {

std::string cii(std::initializer_list<ciifx::Edit> edits) {
    return ciifx::invoice(edits);
}

} // namespace

TEST(LenientCii, EachMandatoryElementMissingOnce) {
    runCases({
        {"ExchangedDocument",
         [] {
             std::string x = ciifx::base();
             return x.substr(0, x.find("<rsm:ExchangedDocument>")) +
                    x.substr(x.find("</rsm:ExchangedDocument>") + 24);
         },
         "fehlt: rsm:ExchangedDocument",
         [] {
             return er_rnr.empty() && er_datum == 0 && er_valuta == 0 && er_li_name == "Muster Werkzeug GmbH";
         }},
        {"TypeCode",
         [] {
             return cii({{"<ram:TypeCode>380</ram:TypeCode>", ""}});
         },
         "fehlt: rsm:ExchangedDocument / ram:TypeCode",
         [] { return er_typ.empty() && er_rnr == "RE-2024-0815"; }},
        {"IssueDateTime",
         [] {
             return cii({{"<udt:DateTimeString format=\"102\">20240315</udt:DateTimeString>", ""}});
         },
         "fehlt: rsm:ExchangedDocument / ram:IssueDateTime / udt:DateTimeString",
         [] { return er_datum == 0 && er_valuta == 0 && ublfix::date(er_liefdat) == "10.03.2024"; }},
        {"ActualDeliverySupplyChainEvent",
         [] {
             return cii({{"<ram:ActualDeliverySupplyChainEvent>", "<ram:Ereignis>"},
                         {"</ram:ActualDeliverySupplyChainEvent>", "</ram:Ereignis>"}});
         },
         "fehlt: rsm:SupplyChainTradeTransaction / ram:ApplicableHeaderTradeDelivery / "
         "ram:ActualDeliverySupplyChainEvent",
         [] { return er_leistdat == 0 && er_liefdat == 0 && er_sortnr == "04011000-12345-34"; }},
        {"seller PostcodeCode",
         [] {
             return cii({{"<ram:PostcodeCode>10115</ram:PostcodeCode>", ""}});
         },
         "fehlt: rsm:SupplyChainTradeTransaction / ram:ApplicableHeaderTradeAgreement / ram:SellerTradeParty "
         "/ "
         "ram:PostalTradeAddress / ram:PostcodeCode",
         [] { return er_li_ort == "DE  Berlin" && er_li_ort_plz.empty() && er_li_ort_stadt == "Berlin"; }},
        {"seller Name",
         [] {
             return cii({{"<ram:Name>Muster Werkzeug GmbH</ram:Name>", ""}});
         },
         "fehlt: rsm:SupplyChainTradeTransaction / ram:ApplicableHeaderTradeAgreement / ram:SellerTradeParty "
         "/ "
         "ram:Name",
         [] { return er_li_name.empty() && er_li_str == "Hauptstraße 1"; }},
        {"buyer LineOne",
         [] {
             return cii({{"<ram:LineOne>Marienplatz 8</ram:LineOne>", ""}});
         },
         "fehlt: rsm:SupplyChainTradeTransaction / ram:ApplicableHeaderTradeAgreement / ram:BuyerTradeParty "
         "/ "
         "ram:PostalTradeAddress / ram:LineOne",
         [] { return er_ku_str.empty() && er_ku_ort == "München"; }},
        {"tax registration ID",
         [] {
             return cii({{"<ram:ID schemeID=\"VA\">DE123456789</ram:ID>", ""}});
         },
         "fehlt: rsm:SupplyChainTradeTransaction / ram:ApplicableHeaderTradeAgreement / ram:SellerTradeParty "
         "/ "
         "ram:SpecifiedTaxRegistration / ram:ID",
         [] { return er_li_ustid.empty() && er_ku_ustid == "DE987654321"; }},
        {"InvoiceCurrencyCode",
         [] {
             return cii({{"<ram:InvoiceCurrencyCode>EUR</ram:InvoiceCurrencyCode>", ""}});
         },
         "fehlt: rsm:SupplyChainTradeTransaction / ram:ApplicableHeaderTradeSettlement / "
         "ram:InvoiceCurrencyCode",
         [] { return er_cur.empty() && er_zab == "SEPA-Überweisung"; }},
        {"payment Information",
         [] {
             return cii({{"<ram:Information>SEPA-Überweisung</ram:Information>", ""}});
         },
         "fehlt: rsm:SupplyChainTradeTransaction / ram:ApplicableHeaderTradeSettlement / "
         "ram:SpecifiedTradeSettlementPaymentMeans / ram:Information",
         [] { return er_zab.empty() && er_pmcode == "58" && er_iban == "DE02120300000000202051"; }},
        {"PaymentMeans",
         [] {
             std::string x = ciifx::base();
             const size_t a = x.find("<ram:SpecifiedTradeSettlementPaymentMeans>");
             const std::string close = "</ram:SpecifiedTradeSettlementPaymentMeans>";
             return x.substr(0, a) + x.substr(x.find(close) + close.size());
         },
         "fehlt: rsm:SupplyChainTradeTransaction / ram:ApplicableHeaderTradeSettlement / "
         "ram:SpecifiedTradeSettlementPaymentMeans",
         [] { return er_zab.empty() && er_bic.empty() && er_summe3 == 300.9 && er_findings.size() == 1; }},
        {"AccountName",
         [] {
             return cii({{"<ram:AccountName>Muster Werkzeug GmbH</ram:AccountName>", ""}});
         },
         "fehlt: rsm:SupplyChainTradeTransaction / ram:ApplicableHeaderTradeSettlement / "
         "ram:SpecifiedTradeSettlementPaymentMeans / ram:PayeePartyCreditorFinancialAccount / "
         "ram:AccountName",
         [] { return er_empf.empty() && er_iban == "DE02120300000000202051"; }},
        {"Summation GrandTotalAmount",
         [] {
             return cii({{"<ram:GrandTotalAmount>300.90</ram:GrandTotalAmount>", ""}});
         },
         "fehlt: rsm:SupplyChainTradeTransaction / ram:ApplicableHeaderTradeSettlement / "
         "ram:SpecifiedTradeSettlementHeaderMonetarySummation / ram:GrandTotalAmount",
         [] { return er_summe3 == 0 && er_summe2 == 270 && er_mwproz1 == 19; }},
        {"tax RateApplicablePercent",
         [] {
             return cii({{"<ram:RateApplicablePercent>7.00</ram:RateApplicablePercent>", ""}});
         },
         "fehlt: rsm:SupplyChainTradeTransaction / ram:ApplicableHeaderTradeSettlement / "
         "ram:ApplicableTradeTax / "
         "ram:RateApplicablePercent",
         [] { return er_mwproz2 == 0 && er_mwbetr2 == 11.9 && er_mwbas2 == 170; }},
        {"line SpecifiedLineTradeDelivery",
         [] {
             return cii({{"<ram:SpecifiedLineTradeDelivery>\n        <ram:BilledQuantity "
                          "unitCode=\"H87\">40</ram:BilledQuantity>\n      </ram:SpecifiedLineTradeDelivery>",
                          ""}});
         },
         "Position 1: fehlt: rsm:SupplyChainTradeTransaction / ram:IncludedSupplyChainTradeLineItem / "
         "ram:SpecifiedLineTradeDelivery",
         [] { return er_menge == 0 && er_vk == 2.5 && er_gsum == 100; }},
    });
}

TEST(Lenient, UnreadableTextsAndZeroDivisors) {
    const std::string allowance = "<ram:SpecifiedTradeAllowanceCharge><ram:ChargeIndicator><udt:Indicator>"
                                  "false</udt:Indicator></ram:ChargeIndicator>"
                                  "<ram:ActualAmount>10.00</ram:ActualAmount><ram:BasisAmount>0</"
                                  "ram:BasisAmount></ram:SpecifiedTradeAllowanceCharge>"
                                  "<ram:SpecifiedTradePaymentTerms>";
    runCases({
        {"UBL amount",
         [] {
             return edit(basis(), "<cbc:Percent>19</cbc:Percent>\n      </cac:TaxCategory>",
                         "<cbc:Percent>12,5x</cbc:Percent>\n      </cac:TaxCategory>");
         },
         "nicht lesbar: „12,5x“ in cac:TaxTotal / cac:TaxSubtotal / cac:TaxCategory / cbc:Percent",
         [] { return er_mwproz1 == 0 && er_mwbetr1 == 43.7 && er_mwproz2 == 7; }},
        {"UBL date",
         [] {
             return edit(basis(), "<cbc:DueDate>2024-04-14</cbc:DueDate>",
                         "<cbc:DueDate>2024-02-30</cbc:DueDate>");
         },
         "nicht lesbar: „2024-02-30“ in cbc:DueDate", [] { return er_valuta == 0 && er_datum != 0; }},
        {"UBL text that is not a single text",
         [] {
             return edit(basis(), "<cbc:BuyerReference>04011000-12345-34</cbc:BuyerReference>",
                         "<cbc:BuyerReference>a<!-- x -->b</cbc:BuyerReference>");
         },
         "nicht lesbar: kein einfacher Text in cbc:BuyerReference",
         [] { return er_sortnr.empty() && er_cur == "EUR"; }},
        {"CII date",
         [] {
             return cii({{"20240310", "20240399"}});
         },
         "nicht lesbar: „20240399“ in rsm:SupplyChainTradeTransaction / ram:ApplicableHeaderTradeDelivery / "
         "ram:ActualDeliverySupplyChainEvent / ram:OccurrenceDateTime / udt:DateTimeString",
         [] { return er_leistdat == 0 && er_liefdat == 0 && er_datum != 0; }},
        {"CII allowance base 0",
         [allowance] {
             return cii({{"<ram:SpecifiedTradePaymentTerms>", allowance}});
         },
         "Teiler 0: rsm:SupplyChainTradeTransaction / ram:ApplicableHeaderTradeSettlement / "
         "ram:SpecifiedTradeAllowanceCharge / ram:BasisAmount",
         [] { return er_grab[0][IDX_PROZ] == 0 && er_grab[0][IDX_BETRAG] == 10; }},
        {"CII gross price 0",
         [] {
             return cii(
                 {{"<ram:ChargeAmount>100.00</ram:ChargeAmount>", "<ram:ChargeAmount>0</ram:ChargeAmount>"}});
         },
         "Position 2: Teiler 0: rsm:SupplyChainTradeTransaction / ram:IncludedSupplyChainTradeLineItem / "
         "ram:SpecifiedLineTradeAgreement / ram:GrossPriceProductTradePrice / ram:ChargeAmount",
         [] { return NextItem(false) && er_vk == 0 && er_rab == 0 && er_bez == "Fachbuch"; }},
    });
}

TEST(Lenient, StrictReadableInvoiceGivesTheSameFieldsAndNoFinding) {
    const std::string xmls[] = {basis(), ciifx::base(),
                                cii({{"<ram:Description>Zahlbar innerhalb von 14 Tagen</ram:Description>",
                                      "<ram:DueDateDateTime><udt:DateTimeString format=\"102\">20240415</"
                                      "udt:DateTimeString></ram:DueDateDateTime>"}})};
    for (const std::string& xml : xmls) {
        ASSERT_TRUE(testutil::readXml(xml)) << er_detail;
        const Snapshot strict = snapshot();
        ASSERT_TRUE(readLenient(xml));
        EXPECT_TRUE(er_findings.empty()) << allFindings();
        EXPECT_EQ(snapshot(), strict);
    }
}

TEST(Lenient, RootsByNamespaceWhateverThePrefix) {
    const struct {
        const char* name;
        std::string xml;
        const char* syntax;
    } cases[] = {
        {"UBL default namespace",
         edit(edit(basis(), "<ubl:Invoice xmlns:ubl=", "<Invoice xmlns="), "</ubl:Invoice>", "</Invoice>"),
         "UBL"},
        {"UBL other prefix",
         edit(edit(basis(), "<ubl:Invoice xmlns:ubl=", "<inv:Invoice xmlns:inv="), "</ubl:Invoice>",
              "</inv:Invoice>"),
         "UBL"},
        {"CII other prefix",
         cii({{"<rsm:CrossIndustryInvoice xmlns:rsm=", "<x:CrossIndustryInvoice xmlns:rsm="},
              {"xmlns:udt=\"urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100\">",
               "xmlns:udt=\"urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100\" "
               "xmlns:x=\"urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100\">"},
              {"</rsm:CrossIndustryInvoice>", "</x:CrossIndustryInvoice>"}}),
         "CII"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(testutil::readXml(c.xml));
        EXPECT_EQ(er_error, "Ungültiges E-Rechnungs-Format. Mögliche Formate sind UBL oder CII");
        EXPECT_TRUE(xmlvaLenientReadable());
        ASSERT_TRUE(readLenient(c.xml)) << er_detail;
        EXPECT_EQ(er_xmlart, c.syntax);
        EXPECT_EQ(er_rnr, "RE-2024-0815");
        EXPECT_TRUE(er_findings.empty()) << allFindings();
        EXPECT_EQ(snapshot().lines.size(), 2u);
    }
}

TEST(Lenient, RefusalsAreTheStrictOnes) {
    const struct {
        const char* name;
        std::string xml;
        const char* message;
    } cases[] = {
        {"not well-formed", "<ubl:Invoice", "Kein gültiges Format, nur E-Rechnung möglich: "},
        {"no invoice", "<Invoice xmlns=\"urn:example\"/>", "Ungültiges E-Rechnungs-Format"},
        {"invoice root in no namespace", "<Invoice/>", "Ungültiges E-Rechnungs-Format"},
        {"external entity",
         "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><ubl:Invoice "
         "xmlns:ubl=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\">&e;</ubl:Invoice>",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool strictOk = testutil::readXml(c.xml);
        const std::string strictError = er_error, strictDetail = er_detail;
        const bool offered = xmlvaLenientReadable();
        std::string file;
        const bool lenientOk = readLenient(c.xml, &file);
        EXPECT_FALSE(strictOk);
        if (std::string(c.message).empty()) continue; // compared below by outcome only
        EXPECT_FALSE(offered);
        EXPECT_FALSE(lenientOk);
        EXPECT_EQ(er_error.substr(0, std::string(c.message).size()), c.message);
        EXPECT_EQ(er_detail, strictDetail);
        EXPECT_TRUE(er_findings.empty());
    }
}

TEST(Lenient, UblCreditNote) {
    std::string xml = basis();
    auto replace = [&xml](const std::string& from, const std::string& to) {
        for (size_t p; (p = xml.find(from)) != std::string::npos;) xml.replace(p, from.size(), to);
    };
    replace("ubl:Invoice xmlns:ubl=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\"",
            "CreditNote xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2\"");
    replace("/ubl:Invoice>", "/CreditNote>");
    replace("InvoiceTypeCode>380", "CreditNoteTypeCode>381");
    replace("InvoiceTypeCode>", "CreditNoteTypeCode>");
    replace("InvoiceLine>", "CreditNoteLine>");
    replace("InvoicedQuantity", "CreditedQuantity");

    EXPECT_FALSE(testutil::readXml(xml));
    ASSERT_TRUE(readLenient(xml)) << er_detail;
    EXPECT_TRUE(er_gutschrift);
    EXPECT_EQ(er_xmlart, "UBL");
    EXPECT_EQ(er_typ, "381");
    EXPECT_EQ(er_rnr, "RE-2024-0815");
    EXPECT_EQ(er_summe3, 302.74);
    EXPECT_TRUE(er_findings.empty()) << allFindings();
    EXPECT_EQ(er_arnr, "4012345000017");
    EXPECT_EQ(er_menge, 10);
    EXPECT_EQ(er_vk, 25);
    ASSERT_TRUE(NextItem(false));
    EXPECT_EQ(er_bez, "Fachbuch");
    EXPECT_EQ(er_menge, 2.5);
    EXPECT_EQ(er_gsum, 27.14);
    EXPECT_FALSE(NextItem(false));

    // A later strict read is no credit note.
    ASSERT_TRUE(testutil::readXml(basis()));
    EXPECT_FALSE(er_gutschrift);
    EXPECT_FALSE(er_lenient);
}

// The due date of a CII invoice: the first payment terms with a due date;
// without one none (0, not stated), never the issue date. The same in both
// readings; an unconvertible date fails the strict one.
TEST(CiiDueDate, FromTheFirstPaymentTermsThatStateOne) {
    const std::string terms = "<ram:SpecifiedTradePaymentTerms>\n        <ram:Description>Zahlbar innerhalb "
                              "von 14 Tagen</ram:Description>\n      </ram:SpecifiedTradePaymentTerms>";
    auto due = [](const char* date) {
        return std::string("<ram:SpecifiedTradePaymentTerms><ram:DueDateDateTime><udt:DateTimeString "
                           "format=\"102\">") +
               date + "</udt:DateTimeString></ram:DueDateDateTime></ram:SpecifiedTradePaymentTerms>";
    };
    const struct {
        const char* name;
        std::string replacement;
        const char* expected; // the date; "-" none stated; "" the read fails strictly
    } cases[] = {
        {"no due date: none", terms, "-"},
        {"no payment terms at all: none", "", "-"},
        {"only the terms' text: none",
         "<ram:SpecifiedTradePaymentTerms><ram:Description>zahlbar bis 15.12.2024"
         "</ram:Description></ram:SpecifiedTradePaymentTerms>",
         "-"},
        {"due date", due("20240415"), "15.04.2024"},
        {"first terms without, second with", terms + due("20240501"), "01.05.2024"},
        {"two with: the first", due("20240415") + due("20240501"), "15.04.2024"},
        {"DueDateDateTime without DateTimeString: the next",
         "<ram:SpecifiedTradePaymentTerms><ram:DueDateDateTime/></ram:SpecifiedTradePaymentTerms>" +
             due("20240501"),
         "01.05.2024"},
        {"day 0 stated", due("18991230"), "30.12.1899"},
        {"unconvertible", due("2024-13-01"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xml = cii({{terms, c.replacement}});
        const bool ok = testutil::readXml(xml);
        const double strictValue = er_valuta;
        const bool strictStated = er_valuta_angegeben;
        ASSERT_TRUE(readLenient(xml));
        if (std::string_view(c.expected) == "-") {
            EXPECT_TRUE(ok);
            for (const double v : {strictValue, er_valuta}) EXPECT_EQ(v, 0);
            EXPECT_FALSE(strictStated);
            EXPECT_FALSE(er_valuta_angegeben);
            EXPECT_TRUE(er_findings.empty()) << allFindings();
        } else if (*c.expected) {
            EXPECT_TRUE(ok);
            EXPECT_TRUE(strictStated);
            EXPECT_TRUE(er_valuta_angegeben);
            EXPECT_EQ(de::formatDate(strictValue), c.expected);
            EXPECT_EQ(de::formatDate(er_valuta), c.expected);
            EXPECT_TRUE(er_findings.empty());
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(er_valuta, 0);
            EXPECT_FALSE(er_valuta_angegeben);
            EXPECT_EQ(er_findings.size(), 1u) << allFindings();
            EXPECT_TRUE(hasFinding("nicht lesbar: „2024-13-01“ in rsm:SupplyChainTradeTransaction / "
                                   "ram:ApplicableHeaderTradeSettlement / ram:SpecifiedTradePaymentTerms / "
                                   "ram:DueDateDateTime / udt:DateTimeString"))
                << allFindings();
        }
    }
}
