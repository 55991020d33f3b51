// The rules decide as their official statements test the elements, not as
// the prose reads: each case is one class of difference found by comparing
// with the official artefacts on changed invoices, with the rule that must
// fire or stay silent.
#include "invoices.h"

#include "validate/validate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using vtest::with;

struct Case {
    const char* what;
    const std::string* base;
    std::vector<std::pair<std::string, std::string>> changes;
    const char* rule;
    bool fires;
};

std::string fired(const validate::Report& r) {
    std::string s;
    for (const validate::Finding& f : r.findings) s += " " + f.rule();
    return s;
}

void expect(const Case& k) {
    std::string xml = *k.base;
    for (const auto& [from, to] : k.changes) xml = with(xml, from, to);
    ASSERT_EQ(xml.find("«"), std::string::npos) << k.what;
    dom::LoadError err;
    auto doc = dom::Document::loadMemory(xml, err);
    ASSERT_TRUE(doc) << k.what << ": " << err.message;
    const validate::Report r = validate::validateDocument(*doc);
    const bool has = std::any_of(r.findings.begin(), r.findings.end(),
                                 [&](const validate::Finding& f) { return f.rule() == k.rule; });
    EXPECT_EQ(has, k.fires) << k.what << ": " << k.rule << (k.fires ? " did not fire" : " fired")
                            << "; fired:" << fired(r);
}

const std::string& u = vtest::kUbl;
const std::string& c = vtest::kCii;

const std::string kCiiHeaderTax =
    "<ram:ApplicableTradeTax><ram:CalculatedAmount>2.10</ram:CalculatedAmount><ram:TypeCode>VAT</"
    "ram:TypeCode><ram:BasisAmount>30.00</ram:BasisAmount>";
const std::string kCiiAllowance = "<ram:SpecifiedTradeAllowanceCharge><ram:ChargeIndicator><udt:Indicator>";
const std::string kCiiPeriod =
    "<ram:BillingSpecifiedPeriod><ram:StartDateTime><udt:DateTimeString "
    "format=\"102\">20240101</udt:DateTimeString></ram:StartDateTime><ram:EndDateTime><udt:DateTimeString "
    "format=\"610\">202401</udt:DateTimeString></ram:EndDateTime></ram:BillingSpecifiedPeriod>";
const std::string kUblVatScheme = "<cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme>";

} // namespace

// Which tax elements a rule counts: only those of VAT, by the tax scheme in
// UBL and the TypeCode in CII; in CII a breakdown of category O is taken by
// the rules of that category.
TEST(Statements, OnlyTaxElementsOfVatCount) {
    const Case cases[] = {
        {"CII line tax of another type",
         &c,
         {{"<ram:TypeCode>VAT</ram:TypeCode><ram:CategoryCode>S",
           "<ram:TypeCode>LOC</ram:TypeCode><ram:CategoryCode>S"}},
         "BR-CO-04",
         true},
        {"UBL line category of another scheme",
         &u,
         {{"<cbc:Name>Tisch</cbc:Name><cac:ClassifiedTaxCategory><cbc:ID>S</cbc:ID><cbc:Percent>19</"
           "cbc:Percent><cac:TaxScheme><cbc:ID>VAT",
           "<cbc:Name>Tisch</cbc:Name><cac:ClassifiedTaxCategory><cbc:ID>S</cbc:ID><cbc:Percent>19</"
           "cbc:Percent><cac:TaxScheme><cbc:ID>FC"}},
         "BR-CO-04",
         true},
        {"UBL line scheme in lower case with spaces",
         &u,
         {{"<cbc:Name>Tisch</cbc:Name><cac:ClassifiedTaxCategory><cbc:ID>S</cbc:ID><cbc:Percent>19</"
           "cbc:Percent><cac:TaxScheme><cbc:ID>VAT",
           "<cbc:Name>Tisch</cbc:Name><cac:ClassifiedTaxCategory><cbc:ID>S</cbc:ID><cbc:Percent>19</"
           "cbc:Percent><cac:TaxScheme><cbc:ID> vat "}},
         "BR-CO-04",
         false},
        // Any tax element of VAT with its category will do, not only the first.
        {"CII line: a VAT tax without category before one with it",
         &c,
         {{"<ram:TypeCode>VAT</ram:TypeCode><ram:CategoryCode>S",
           "<ram:TypeCode>VAT</ram:TypeCode></"
           "ram:ApplicableTradeTax><ram:ApplicableTradeTax><ram:TypeCode>VAT</"
           "ram:TypeCode><ram:CategoryCode>S"}},
         "BR-CO-04",
         false},
        {"UBL allowance: a VAT category without code before one with it",
         &u,
         {{"<cbc:Amount currencyID=\"EUR\">10.00</cbc:Amount><cac:TaxCategory><cbc:ID>S</cbc:ID>",
           "<cbc:Amount currencyID=\"EUR\">10.00</cbc:Amount><cac:TaxCategory><cbc:Percent>19</cbc:Percent>" +
               kUblVatScheme + "</cac:TaxCategory><cac:TaxCategory><cbc:ID>S</cbc:ID>"}},
         "BR-32",
         false},
        {"CII line type with spaces",
         &c,
         {{"<ram:TypeCode>VAT</ram:TypeCode><ram:CategoryCode>S",
           "<ram:TypeCode> VAT</ram:TypeCode><ram:CategoryCode>S"}},
         "BR-CO-04",
         true},
        {"UBL allowance category of another scheme",
         &u,
         {{"<cbc:Amount "
           "currencyID=\"EUR\">10.00</cbc:Amount><cac:TaxCategory><cbc:ID>S</cbc:ID><cbc:Percent>19</"
           "cbc:Percent>" +
               kUblVatScheme,
           "<cbc:Amount "
           "currencyID=\"EUR\">10.00</cbc:Amount><cac:TaxCategory><cbc:ID>S</cbc:ID><cbc:Percent>19</"
           "cbc:Percent><cac:TaxScheme><cbc:ID>FC</cbc:ID></cac:TaxScheme>"}},
         "BR-32",
         true},
        {"CII breakdown of another type: no category",
         &c,
         {{kCiiHeaderTax,
           "<ram:ApplicableTradeTax><ram:CalculatedAmount>2.10</ram:CalculatedAmount><ram:TypeCode>LOC</"
           "ram:TypeCode><ram:BasisAmount>30.00</ram:BasisAmount>"}},
         "BR-47",
         true},
        {"CII breakdown of another type: no rate",
         &c,
         {{kCiiHeaderTax,
           "<ram:ApplicableTradeTax><ram:CalculatedAmount>2.10</ram:CalculatedAmount><ram:TypeCode>LOC</"
           "ram:TypeCode><ram:BasisAmount>30.00</ram:BasisAmount>"}},
         "BR-48",
         true},
        {"CII breakdown of another type: its tax must round to 0",
         &c,
         {{kCiiHeaderTax,
           "<ram:ApplicableTradeTax><ram:CalculatedAmount>2.10</ram:CalculatedAmount><ram:TypeCode>LOC</"
           "ram:TypeCode><ram:BasisAmount>30.00</ram:BasisAmount>"}},
         "BR-CO-17",
         true},
        {"UBL breakdown of a line's tax total counts",
         &u,
         {{"<cbc:LineExtensionAmount currencyID=\"EUR\">50.00</cbc:LineExtensionAmount>",
           "<cbc:LineExtensionAmount "
           "currencyID=\"EUR\">50.00</cbc:LineExtensionAmount><cac:TaxTotal><cbc:TaxAmount "
           "currencyID=\"EUR\">9.50</cbc:TaxAmount><cac:TaxSubtotal><cbc:TaxAmount "
           "currencyID=\"EUR\">9.50</cbc:TaxAmount><cac:TaxCategory><cbc:ID>S</cbc:ID>" +
               kUblVatScheme + "</cac:TaxCategory></cac:TaxSubtotal></cac:TaxTotal>"}},
         "BR-48",
         true},
        {"CII breakdown of category O is taken by its own rules",
         &c,
         {{kCiiHeaderTax + "<ram:CategoryCode>S</ram:CategoryCode><ram:RateApplicablePercent>7</"
                           "ram:RateApplicablePercent>",
           "<ram:ApplicableTradeTax><ram:CalculatedAmount>2.10</ram:CalculatedAmount><ram:TypeCode>VAT</"
           "ram:TypeCode><ram:CategoryCode>O</ram:CategoryCode>"}},
         "BR-45",
         false},
    };
    for (const Case& k : cases) expect(k);
}

// "exists" against "is not empty", the attribute as written, and rules whose
// context is absent.
TEST(Statements, ExistsNotEmptyAndAbsentContexts) {
    const Case cases[] = {
        {"an empty unit attribute is there", &u, {{"unitCode=\"C62\">2", "unitCode=\"\">2"}}, "BR-23", false},
        {"an empty property description is there",
         &c,
         {{"<ram:Name>Buch</ram:Name>",
           "<ram:Name>Buch</ram:Name><ram:ApplicableProductCharacteristic><ram:Description/><ram:Value>rot</"
           "ram:Value></ram:ApplicableProductCharacteristic>"}},
         "BR-54",
         false},
        {"CII credit transfer without an account is not asked",
         &c,
         {{"<ram:InvoiceCurrencyCode>EUR</ram:InvoiceCurrencyCode>",
           "<ram:InvoiceCurrencyCode>EUR</"
           "ram:InvoiceCurrencyCode><ram:SpecifiedTradeSettlementPaymentMeans><ram:TypeCode>58</"
           "ram:TypeCode></ram:SpecifiedTradeSettlementPaymentMeans>"}},
         "BR-61",
         false},
        {"CII allowance indicator 0 is no allowance of the rule",
         &c,
         {{"<ram:SpecifiedTradePaymentTerms>",
           kCiiAllowance +
               "0</udt:Indicator></ram:ChargeIndicator><ram:ActualAmount>1.00</ram:ActualAmount></"
               "ram:SpecifiedTradeAllowanceCharge><ram:SpecifiedTradePaymentTerms>"}},
         "BR-33",
         false},
        {"CII allowance indicator false",
         &c,
         {{"<ram:SpecifiedTradePaymentTerms>",
           kCiiAllowance +
               "false</udt:Indicator></ram:ChargeIndicator><ram:ActualAmount>1.00</ram:ActualAmount></"
               "ram:SpecifiedTradeAllowanceCharge><ram:SpecifiedTradePaymentTerms>"}},
         "BR-33",
         true},
        {"CII issue date format with spaces",
         &c,
         {{"format=\"102\">20240502", "format=\" 102 \">20240502"}},
         "BR-03",
         true},
        {"UBL seller identified by an empty legal number",
         &u,
         {{"<cbc:CompanyID>DE123456789</cbc:CompanyID>", ""},
          {"<cbc:RegistrationName>Verkäufer GmbH</cbc:RegistrationName>",
           "<cbc:RegistrationName>Verkäufer GmbH</cbc:RegistrationName><cbc:CompanyID/>"}},
         "BR-CO-26",
         false},
        {"UBL seller identified by a SEPA identifier only",
         &u,
         {{"<cbc:CompanyID>DE123456789</cbc:CompanyID>", ""},
          {"<cac:AccountingSupplierParty><cac:Party>",
           "<cac:AccountingSupplierParty><cac:Party><cac:PartyIdentification><cbc:ID "
           "schemeID=\"SEPA\">DE98ZZZ09999999999</cbc:ID></cac:PartyIdentification>"}},
         "BR-CO-26",
         true},
    };
    for (const Case& k : cases) expect(k);
}

// Codes: an empty code is no code, values compared as written, CII periods
// compared as texts of format 102.
TEST(Statements, CodesAndTextsAsWritten) {
    const Case cases[] = {
        {"UBL empty country code",
         &u,
         {{"<cbc:IdentificationCode>DE</cbc:IdentificationCode></cac:Country></cac:PostalAddress>\n  "
           "<cac:PartyTaxScheme>",
           "<cbc:IdentificationCode></cbc:IdentificationCode></cac:Country></cac:PostalAddress>\n  "
           "<cac:PartyTaxScheme>"}},
         "BR-CL-14",
         true},
        {"CII empty country code",
         &c,
         {{"<ram:CountryID>DE</ram:CountryID></ram:PostalTradeAddress>\n    <ram:Specified",
           "<ram:CountryID/></ram:PostalTradeAddress>\n    <ram:Specified"}},
         "BR-CL-14",
         true},
        {"UBL empty VAT category",
         &u,
         {{"<cbc:ID>S</cbc:ID><cbc:Percent>19</cbc:Percent><cac:TaxScheme><cbc:ID>VAT</cbc:ID></"
           "cac:TaxScheme></cac:TaxCategory></cac:AllowanceCharge>",
           "<cbc:ID/><cbc:Percent>19</cbc:Percent><cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme></"
           "cac:TaxCategory></cac:AllowanceCharge>"}},
         "BR-CL-17",
         true},
        {"CII period end in another format",
         &c,
         {{"<ram:SpecifiedTradePaymentTerms>", kCiiPeriod + "<ram:SpecifiedTradePaymentTerms>"}},
         "BR-29",
         true},
        {"CII reference type code with spaces",
         &c,
         {{"</ram:ApplicableHeaderTradeAgreement>",
           "<ram:AdditionalReferencedDocument><ram:IssuerAssignedID>A</"
           "ram:IssuerAssignedID><ram:URIID>https://a.example</ram:URIID><ram:TypeCode> 916 "
           "</ram:TypeCode></ram:AdditionalReferencedDocument></ram:ApplicableHeaderTradeAgreement>"}},
         "CII-DT-015",
         true},
        {"CII date of the qualified data type is not read as a date of format 102",
         &c,
         {{"xmlns:udt=",
           "xmlns:qdt=\"urn:un:unece:uncefact:data:standard:QualifiedDataType:100\" xmlns:udt="},
          {"<ram:SpecifiedTradePaymentTerms>",
           "<ram:InvoiceReferencedDocument><ram:IssuerAssignedID>R-1</"
           "ram:IssuerAssignedID><ram:FormattedIssueDateTime><qdt:DateTimeString "
           "format=\"102\"></qdt:DateTimeString></ram:FormattedIssueDateTime></"
           "ram:InvoiceReferencedDocument><ram:SpecifiedTradePaymentTerms>"}},
         "CII-DT-097",
         false},
        {"CII tax point codes that differ only in spaces are two values",
         &c,
         {{"<ram:TypeCode>VAT</ram:TypeCode><ram:CategoryCode>S",
           "<ram:TypeCode>VAT</ram:TypeCode><ram:DueDateTypeCode> 5 "
           "</ram:DueDateTypeCode><ram:CategoryCode>S"},
          {"<ram:BasisAmount>30.00</ram:BasisAmount><ram:CategoryCode>S</ram:CategoryCode>",
           "<ram:BasisAmount>30.00</ram:BasisAmount><ram:CategoryCode>S</"
           "ram:CategoryCode><ram:DueDateTypeCode>5</ram:DueDateTypeCode>"}},
         "CII-SR-462",
         true},
        {"UBL note subject found across two codes of the list",
         &u,
         {{"<cbc:DueDate>", "<cbc:Note>#A A#Hinweis</cbc:Note><cbc:DueDate>"}},
         "BR-CL-08",
         false},
        {"UBL note subject not in the list",
         &u,
         {{"<cbc:DueDate>", "<cbc:Note>#XYZ#Hinweis</cbc:Note><cbc:DueDate>"}},
         "BR-CL-08",
         true},
        {"UBL empty VAT number of the seller",
         &u,
         {{"<cbc:CompanyID>DE123456789</cbc:CompanyID>", "<cbc:CompanyID/>"}},
         "BR-CO-09",
         false},
        {"CII empty VAT number of the seller",
         &c,
         {{"schemeID=\"VA\">DE987654321", "schemeID=\"VA\">"}},
         "BR-CO-09",
         true},
        {"UBL tax scheme with a space is not VAT for UBL-SR-12",
         &u,
         {{"<cac:PartyLegalEntity><cbc:RegistrationName>Verkäufer",
           "<cac:PartyTaxScheme><cbc:CompanyID>DE1</cbc:CompanyID><cac:TaxScheme><cbc:ID>VAT "
           "</cbc:ID></cac:TaxScheme></"
           "cac:PartyTaxScheme><cac:PartyLegalEntity><cbc:RegistrationName>Verkäufer"}},
         "UBL-SR-12",
         false},
        {"CII tax total in the currency with spaces is not summed",
         &c,
         {{"<ram:TaxTotalAmount currencyID=\"EUR\">2.10", "<ram:TaxTotalAmount currencyID=\" EUR \">2.11"}},
         "BR-CO-14",
         false},
        {"UBL empty document currency",
         &u,
         {{"<cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode>", "<cbc:DocumentCurrencyCode/>"}},
         "BR-CO-15",
         true},
    };
    for (const Case& k : cases) expect(k);
}

// Decimal places: UBL's tax total rule compares with an element the amount
// never has, CII reads the tax totals as numbers and one fitting total is enough.
TEST(Statements, DecimalPlacesOfTheTaxTotals) {
    const Case cases[] = {
        {"UBL tax total with three places",
         &u,
         {{"<cbc:TaxAmount currencyID=\"EUR\">37.05</cbc:TaxAmount>\n",
           "<cbc:TaxAmount currencyID=\"EUR\">37.051</cbc:TaxAmount>\n"}},
         "BR-DEC-13",
         false},
        {"CII tax total with trailing zeros",
         &c,
         {{">2.10</ram:TaxTotalAmount>", ">2.1000</ram:TaxTotalAmount>"}},
         "BR-DEC-13",
         false},
        {"CII tax total with three places",
         &c,
         {{">2.10</ram:TaxTotalAmount>", ">2.101</ram:TaxTotalAmount>"}},
         "BR-DEC-13",
         true},
        {"CII tax currency without a total in it",
         &c,
         {{"<ram:InvoiceCurrencyCode>EUR</ram:InvoiceCurrencyCode>",
           "<ram:TaxCurrencyCode>USD</ram:TaxCurrencyCode><ram:InvoiceCurrencyCode>EUR</"
           "ram:InvoiceCurrencyCode>"}},
         "BR-DEC-15",
         true},
        {"line amount with a space after the places",
         &u,
         {{">150.00</cbc:LineExtensionAmount>", ">150.00 </cbc:LineExtensionAmount>"}},
         "BR-DEC-23",
         true},
    };
    for (const Case& k : cases) expect(k);
}

// The warnings on what the standard does not use, each rule on its own place
// as its statement names it: from the root, in either kind of line, anywhere
// ("//"), on an attribute, with the exceptions the statements write; and
// the counts and pairs some CII statements limit.
TEST(Statements, WarningsOnWhatTheStandardDoesNotUse) {
    const std::string ublLine = "<cac:InvoiceLine><cbc:ID>1</cbc:ID>";
    const std::string ciiLineTax = "<ram:ApplicableTradeTax><ram:TypeCode>VAT</ram:TypeCode>";
    const std::string ciiHeaderTax = "<ram:ApplicableTradeTax><ram:CalculatedAmount>";
    const Case cases[] = {
        {"UBL element of the header",
         &u,
         {{"<cbc:ID>R-1</cbc:ID>", "<cbc:ID>R-1</cbc:ID><cbc:UUID>u</cbc:UUID>"}},
         "UBL-CR-005",
         true},
        {"UBL element of a line", &u, {{ublLine, ublLine + "<cbc:UUID>u</cbc:UUID>"}}, "UBL-CR-515", true},
        {"UBL element of a line is not the header's",
         &u,
         {{ublLine, ublLine + "<cbc:UUID>u</cbc:UUID>"}},
         "UBL-CR-005",
         false},
        {"UBL element anywhere (in the seller's party)",
         &u,
         {{"</cbc:CityName>", "</cbc:CityName><cac:FinancialInstitution/>"}},
         "UBL-CR-664",
         true},
        {"UBL attribute of the invoice number",
         &u,
         {{"<cbc:ID>R-1", "<cbc:ID schemeID=\"x\">R-1"}},
         "UBL-CR-650",
         true},
        {"UBL attribute anywhere",
         &u,
         {{"unitCode=\"C62\"", "unitCode=\"C62\" unitCodeListID=\"x\""}},
         "UBL-CR-663",
         true},
        {"UBL version 2.1 may be given",
         &u,
         {{"<cbc:CustomizationID>", "<cbc:UBLVersionID>2.1</cbc:UBLVersionID><cbc:CustomizationID>"}},
         "UBL-CR-002",
         false},
        {"UBL version other than 2.1",
         &u,
         {{"<cbc:CustomizationID>", "<cbc:UBLVersionID>2.2</cbc:UBLVersionID><cbc:CustomizationID>"}},
         "UBL-CR-002",
         true},
        {"UBL payment due date in an invoice",
         &u,
         {{"<cbc:PaymentMeansCode>58</cbc:PaymentMeansCode>",
           "<cbc:PaymentMeansCode>58</cbc:PaymentMeansCode><cbc:PaymentDueDate>2024-06-01</"
           "cbc:PaymentDueDate>"}},
         "UBL-CR-412",
         true},
        {"UBL scheme of a reference without type code",
         &u,
         {{"<cac:AccountingSupplierParty>",
           "<cac:AdditionalDocumentReference><cbc:ID schemeID=\"x\">A</cbc:ID></"
           "cac:AdditionalDocumentReference><cac:AccountingSupplierParty>"}},
         "UBL-CR-665",
         true},
        {"UBL scheme of the invoiced object's reference",
         &u,
         {{"<cac:AccountingSupplierParty>",
           "<cac:AdditionalDocumentReference><cbc:ID schemeID=\"x\">A</cbc:ID><cbc:DocumentTypeCode>130</"
           "cbc:DocumentTypeCode></cac:AdditionalDocumentReference><cac:AccountingSupplierParty>"}},
         "UBL-CR-665",
         false},
        {"UBL attribute name beside the payment means code",
         &u,
         {{"<cbc:CityName>Köln", "<cbc:CityName name=\"x\">Köln"}},
         "UBL-DT-18",
         true},
        {"UBL attribute name on the payment means code",
         &u,
         {{"<cbc:PaymentMeansCode>", "<cbc:PaymentMeansCode name=\"Überweisung\">"}},
         "UBL-DT-18",
         false},
        {"CII element below its context",
         &c,
         {{"<ram:Name>Leser</ram:Name>", "<ram:Name>Leser</ram:Name><ram:Description>d</ram:Description>"}},
         "CII-SR-250",
         true},
        {"CII exemption reason in a header breakdown may be given",
         &c,
         {{ciiHeaderTax,
           "<ram:ApplicableTradeTax><ram:ExemptionReason>r</ram:ExemptionReason><ram:CalculatedAmount>"}},
         "CII-DT-098",
         false},
        {"CII exemption reason in an allowance's tax",
         &c,
         {{"<ram:SpecifiedTradePaymentTerms>",
           kCiiAllowance + "false</udt:Indicator></ram:ChargeIndicator><ram:ActualAmount>1.00</"
                           "ram:ActualAmount><ram:CategoryTradeTax><ram:TypeCode>VAT</"
                           "ram:TypeCode><ram:ExemptionReason>r</ram:ExemptionReason><ram:CategoryCode>S</"
                           "ram:CategoryCode></ram:CategoryTradeTax></ram:SpecifiedTradeAllowanceCharge><ram:"
                           "SpecifiedTradePaymentTerms>"}},
         "CII-DT-098",
         true},
        {"CII basis amount of a line's tax",
         &c,
         {{ciiLineTax, "<ram:ApplicableTradeTax><ram:TypeCode>VAT</ram:TypeCode><ram:BasisAmount>30.00</"
                       "ram:BasisAmount>"}},
         "CII-DT-041",
         true},
        {"CII basis amount of the header's tax", &c, {}, "CII-DT-041", false},
        {"CII two descriptions of the payment terms",
         &c,
         {{"<ram:Description>14 Tage netto</ram:Description>",
           "<ram:Description>14 Tage netto</ram:Description><ram:Description>sofort</ram:Description>"}},
         "CII-SR-453",
         true},
        {"CII two taxes of a line",
         &c,
         {{ciiLineTax, ciiLineTax + "</ram:ApplicableTradeTax>" + ciiLineTax}},
         "CII-SR-454",
         true},
        {"CII buyer with ID and global ID",
         &c,
         {{"<ram:Name>Leser</ram:Name>",
           "<ram:ID>K-1</ram:ID><ram:GlobalID schemeID=\"0088\">4000001000005</ram:GlobalID><ram:Name>Leser</"
           "ram:Name>"}},
         "CII-SR-450",
         true},
        {"CII two order references of type 50, the codes as written",
         &c,
         {{"</ram:ApplicableHeaderTradeAgreement>",
           "<ram:AdditionalReferencedDocument><ram:IssuerAssignedID>A</"
           "ram:IssuerAssignedID><ram:TypeCode>50</"
           "ram:TypeCode></"
           "ram:AdditionalReferencedDocument><ram:AdditionalReferencedDocument><ram:IssuerAssignedID>B</"
           "ram:IssuerAssignedID><ram:TypeCode>50</ram:TypeCode></ram:AdditionalReferencedDocument></"
           "ram:ApplicableHeaderTradeAgreement>"}},
         "CII-SR-457",
         true},
        {"CII two references of type \" 50 \" are not of type 50",
         &c,
         {{"</ram:ApplicableHeaderTradeAgreement>",
           "<ram:AdditionalReferencedDocument><ram:IssuerAssignedID>A</ram:IssuerAssignedID><ram:TypeCode> "
           "50 </"
           "ram:TypeCode></"
           "ram:AdditionalReferencedDocument><ram:AdditionalReferencedDocument><ram:IssuerAssignedID>B</"
           "ram:IssuerAssignedID><ram:TypeCode> 50 </ram:TypeCode></ram:AdditionalReferencedDocument></"
           "ram:ApplicableHeaderTradeAgreement>"}},
         "CII-SR-457",
         false},
        {"CII seller's person and department in two contacts",
         &c,
         {{"<ram:SellerTradeParty><ram:Name>Verlag KG</ram:Name>",
           "<ram:SellerTradeParty><ram:Name>Verlag KG</ram:Name><ram:DefinedTradeContact><ram:PersonName>P</"
           "ram:PersonName></ram:DefinedTradeContact><ram:DefinedTradeContact><ram:DepartmentName>D</"
           "ram:DepartmentName></ram:DefinedTradeContact>"}},
         "CII-SR-465",
         true},
        {"CII gross price discount given as a charge",
         &c,
         {{"<ram:NetPriceProductTradePrice>",
           "<ram:GrossPriceProductTradePrice><ram:ChargeAmount>11.00</"
           "ram:ChargeAmount><ram:AppliedTradeAllowanceCharge><ram:ChargeIndicator><udt:Indicator>true</"
           "udt:Indicator></ram:ChargeIndicator><ram:ActualAmount>1.00</ram:ActualAmount></"
           "ram:AppliedTradeAllowanceCharge></"
           "ram:GrossPriceProductTradePrice><ram:NetPriceProductTradePrice>"}},
         "CII-SR-119",
         true},
        {"CII gross price discount given as a discount",
         &c,
         {{"<ram:NetPriceProductTradePrice>",
           "<ram:GrossPriceProductTradePrice><ram:ChargeAmount>11.00</"
           "ram:ChargeAmount><ram:AppliedTradeAllowanceCharge><ram:ChargeIndicator><udt:Indicator> false "
           "</udt:Indicator></ram:ChargeIndicator><ram:ActualAmount>1.00</ram:ActualAmount></"
           "ram:AppliedTradeAllowanceCharge></"
           "ram:GrossPriceProductTradePrice><ram:NetPriceProductTradePrice>"}},
         "CII-SR-119",
         false},
    };
    for (const Case& k : cases) expect(k);

    // The value of an unused element is shown as written, a number in German form.
    std::string xml = with(u, ublLine, ublLine + "<cbc:UUID>u-1</cbc:UUID>");
    xml = with(xml, "unitCode=\"C62\"", "unitCode=\"C62\" unitCodeListID=\"x\"");
    xml = with(xml, "<cac:InvoiceLine>",
               "<cac:PaymentTerms><cbc:Amount currencyID=\"EUR\">4.0000</cbc:Amount></cac:PaymentTerms><cac:"
               "InvoiceLine>");
    dom::LoadError err;
    auto doc = dom::Document::loadMemory(xml, err);
    ASSERT_TRUE(doc) << err.message;
    const validate::Report r = validate::validateDocument(*doc);
    std::vector<std::string> shown;
    for (const validate::Finding& f : r.findings)
        if (f.rule() == "UBL-CR-515" || f.rule() == "UBL-CR-663" || f.rule() == "UBL-CR-459")
            shown.push_back(f.rule() + " " + validate::valueText(f));
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"UBL-CR-459 angegeben 4,00", "UBL-CR-515 angegeben u-1",
                                               "UBL-CR-663 angegeben x"}));
}

// Dates as the statements read them: UBL's periods as xs:date values with
// their time zones, in the sub-lines too; CII's dates of format 102 with
// any decimal digit of Unicode in the year.
TEST(Statements, DatesAsTheStatementsReadThem) {
    auto period = [](const char* start, const char* end) {
        return std::string("<cac:InvoicePeriod><cbc:StartDate>") + start + "</cbc:StartDate><cbc:EndDate>" +
               end + "</cbc:EndDate></cac:InvoicePeriod>";
    };
    const std::string pay = "<cac:PaymentMeans>";
    const std::string ublLine =
        "<cac:InvoiceLine><cbc:ID>1</cbc:ID><cbc:InvoicedQuantity unitCode=\"C62\">2</"
        "cbc:InvoicedQuantity><cbc:LineExtensionAmount currencyID=\"EUR\">150.00</"
        "cbc:LineExtensionAmount>";
    const std::string issue =
        "<udt:DateTimeString format=\"102\">20240502</udt:DateTimeString></ram:IssueDateTime>";
    const Case cases[] = {
        {"UBL same day, the end's zone earlier",
         &u,
         {{pay, period("2024-01-01-10:00", "2024-01-01+14:00") + pay}},
         "BR-29",
         true},
        {"UBL same day, the end's zone later",
         &u,
         {{pay, period("2024-01-01+14:00", "2024-01-01-10:00") + pay}},
         "BR-29",
         false},
        {"UBL end a day earlier by the calendar, at the same instant",
         &u,
         {{pay, period("2024-01-31+13:00", "2024-01-30-11:00") + pay}},
         "BR-29",
         false},
        {"UBL five-digit year", &u, {{pay, period("2024-01-02", "10000-01-01") + pay}}, "BR-29", false},
        {"UBL line period with zones",
         &u,
         {{ublLine, ublLine + period("2024-01-02+01:00", "2024-01-01Z")}},
         "BR-30",
         true},
        {"UBL sub-line period is the document's rule",
         &u,
         {{"<cac:Price><cbc:PriceAmount currencyID=\"EUR\">75.00",
           "<cac:SubInvoiceLine><cbc:ID>1.1</cbc:ID><cbc:LineExtensionAmount currencyID=\"EUR\">0</"
           "cbc:LineExtensionAmount>" +
               period("2024-02-01", "2024-01-01") +
               "<cac:Item/></cac:SubInvoiceLine><cac:Price><cbc:PriceAmount currencyID=\"EUR\">75.00"}},
         "BR-29",
         true},
        {"UBL empty sub-line period",
         &u,
         {{"<cac:Price><cbc:PriceAmount currencyID=\"EUR\">75.00",
           "<cac:SubInvoiceLine><cbc:ID>1.1</cbc:ID><cbc:LineExtensionAmount currencyID=\"EUR\">0</"
           "cbc:LineExtensionAmount><cac:InvoicePeriod/><cac:Item/></cac:SubInvoiceLine><cac:Price><cbc:"
           "PriceAmount currencyID=\"EUR\">75.00"}},
         "BR-CO-19",
         true},
        {"CII year in Arabic-Indic digits",
         &c,
         {{issue, "<udt:DateTimeString format=\"102\">\u0662\u0660\u0662\u06640502</udt:DateTimeString></"
                  "ram:IssueDateTime>"}},
         "CII-DT-097",
         false},
        {"CII month in Arabic-Indic digits",
         &c,
         {{issue,
           "<udt:DateTimeString format=\"102\">2024\u0660\u066502</udt:DateTimeString></ram:IssueDateTime>"}},
         "CII-DT-097",
         true},
        {"CII no-break space after the date",
         &c,
         {{issue,
           "<udt:DateTimeString format=\"102\">20240502\u00a0</udt:DateTimeString></ram:IssueDateTime>"}},
         "CII-DT-097",
         true},
    };
    for (const Case& k : cases) expect(k);
}
