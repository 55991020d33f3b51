// The values of the XML looked for in a PDF's page texts: the forms a PDF
// prints them in, and what is no match.
#include "pdfcheck/pdfcheck.h"

#include "dom/xmldoc.h"

#include <gtest/gtest.h>

using pdfcheck::Form;

namespace {

struct Case {
    Form form;
    const char* value;
    const char* text;
    bool found;
};

const Case kCases[] = {
    // amounts, with or without group separators and currency sign
    {Form::Amount, "1234.56", "Summe 1.234,56 €", true},
    {Form::Amount, "1234.56", "Summe: 1234,56 EUR", true},
    {Form::Amount, "1234.56", "Total 1,234.56", true},
    {Form::Amount, "1234.56", "Total 1234.56", true},
    {Form::Amount, "1234.56", "€1.234,56", true},
    {Form::Amount, "1234.56", "1 234,56 €", true},
    {Form::Amount, "1234.56", "1\u00A0234,56\u00A0€", true},
    {Form::Amount, "1234.5", "1.234,50", true},
    {Form::Amount, "1234.500", "1.234,50", true},
    {Form::Amount, "147.65", "Zahlbetrag 147,65", true},
    {Form::Amount, "-147.65", "Gutschrift -147,65 €", true},
    {Form::Amount, "-147.65", "Gutschrift \u2212147,65 €", true},
    {Form::Amount, "-147.65", "Gutschrift 147,65-", true},
    {Form::Amount, "-147.65", "Gutschrift - 147,65", true},
    {Form::Amount, "-1234.56", "-€ 1.234,56", true},
    {Form::Amount, "-147.65", "Gutschrift 147,65 €", false},
    {Form::Amount, "-0.00", "Abschläge 0,00", true},
    {Form::Amount, "0147.65", "147,65", true},
    {Form::Amount, "147.65", "147,65.", true},
    {Form::Amount, "100", "100,00 €", true},
    // never inside a longer number
    {Form::Amount, "147.65", "1147,65", false},
    {Form::Amount, "147.65", "147,651", false},
    {Form::Amount, "147.65", "2.147,65", false},
    {Form::Amount, "147.65", "147,65,3", false},
    {Form::Amount, "1234.56", "11.234,56", false},
    {Form::Amount, "1234.56", "1.234,567", false},
    {Form::Amount, "1234.56", "1.234", false},
    {Form::Amount, "147.65", "147,66", false},
    {Form::Amount, "100", "100 €", false},
    // dates in German and ISO forms
    {Form::Date, "2018-06-05", "Datum: 05.06.2018", true},
    {Form::Date, "2018-06-05", "5.6.2018", true},
    {Form::Date, "2018-06-05", "05.06.18", true},
    {Form::Date, "2018-06-05", "2018-06-05", true},
    {Form::Date, "2018-06-05", "am 5. Juni 2018", true},
    {Form::Date, "2018-06-05", "05. juni\n2018", true},
    {Form::Date, "2018-03-15", "15. März 2018", true},
    {Form::Date, "2018-06-05", "05.06.2017", false},
    {Form::Date, "2018-06-05", "15.06.2018", false},
    {Form::Date, "2018-06-05", "05.06.181", false},
    {Form::Date, "2018-06-05", "06.05.2018", false},
    // IBAN with or without blanks
    {Form::Iban, "DE75512108001245126199", "IBAN: DE75 5121 0800 1245 1261 99", true},
    {Form::Iban, "DE75512108001245126199", "IBAN DE75512108001245126199 BIC", true},
    {Form::Iban, "DE75 5121 0800 1245 1261 99", "de75512108001245126199", true},
    {Form::Iban, "DE75512108001245126199", "DE755121080012451261990", false},
    {Form::Iban, "DE75512108001245126199", "DE75 5121 0800 1245 1261 98", false},
    // names with any run of white space, in any case
    {Form::Name, "Lieferant GmbH", "Lieferant   GmbH", true},
    {Form::Name, "Lieferant GmbH", "Lieferant\nGmbH\nLieferstraße 1", true},
    {Form::Name, "Lieferant  GmbH", "LIEFERANT GMBH", true},
    {Form::Name, "Kunden AG Mitte", "Kunden AG", false},
    {Form::Name, "Kunden AG", "Kunden AGB", false},
    {Form::Name, "Offi Müller", "O\uFB03ce Müller", false},
    {Form::Name, "Office Müller", "O\uFB03ce Müller", true},
    // the invoice number as written, never inside a longer one
    {Form::Text, "471102", "Rechnungsnummer 471102", true},
    {Form::Text, "471102", "Nr.471102", true},
    {Form::Text, "471102", "4711023", false},
    {Form::Text, "471102", "1471102", false},
    {Form::Text, "RE-2024/1", "RE-2024/1", true},
    {Form::Text, "RE-2024/1", "RE-2024/12", false},
};

TEST(PdfCheck, ValuesInTheFormsAPdfPrintsThem) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.value) + " in „" + c.text + "“");
        pdfcheck::Term t;
        t.form = c.form;
        t.value = c.value;
        EXPECT_EQ(pdfcheck::holds(t, c.text), c.found);
    }
}

TEST(PdfCheck, PageAndPlaceOfTheFirstMatch) {
    pdfcheck::Term t{"BT-115", "Zahlbetrag", "147.65", "147,65 €", Form::Amount, ""};
    const std::vector<std::string> pages = {"Seite 1: 1147,65",
                                            "Seite 2\nZahlbetrag:\u00A0147,65 € und 147,65"};
    const auto m = pdfcheck::find(t, pages);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->page, 1);
    EXPECT_EQ(pages[1].substr(m->begin, m->end - m->begin), "147,65");
}

TEST(PdfCheck, AVerdictLineForAgreementDisagreementAndNoText) {
    const std::vector<pdfcheck::Term> terms = {
        {"BT-1", "Rechnungsnummer", "471102", "471102", Form::Text, ""},
        {"BT-115", "Zahlbetrag", "147.65", "147,65 €", Form::Amount, ""},
    };
    const pdfcheck::Result both = pdfcheck::check(terms, {"Rechnung 471102", "Zahlbetrag 147,65 €"});
    EXPECT_TRUE(both.agrees());
    EXPECT_EQ(both.items[1].match->page, 1);
    EXPECT_EQ(pdfcheck::verdictLine(both), "PDF und XML stimmen überein: 2 von 2 Angaben gefunden");

    const pdfcheck::Result one = pdfcheck::check(terms, {"Rechnung 471102 Zahlbetrag 157,65 €"});
    EXPECT_FALSE(one.agrees());
    EXPECT_EQ(one.found(), 1);
    EXPECT_EQ(pdfcheck::verdictLine(one), "PDF und XML weichen ab: Zahlbetrag 147,65 € steht nicht im PDF");

    const pdfcheck::Result none = pdfcheck::check(terms, {"", " \n\u00A0", ""});
    EXPECT_FALSE(none.hasText);
    EXPECT_TRUE(none.items.empty());
    EXPECT_NE(pdfcheck::verdictLine(none).find("keine Textebene"), std::string::npos);
}

TEST(PdfCheck, TheTermsOfAnInvoiceInTheirOrderEachVatAmountByItsRate) {
    const std::string xml = R"(<rsm:CrossIndustryInvoice
 xmlns:rsm="urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100"
 xmlns:ram="urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100"
 xmlns:udt="urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100">
 <rsm:ExchangedDocument><ram:ID>R-7</ram:ID><ram:TypeCode>380</ram:TypeCode>
  <ram:IssueDateTime><udt:DateTimeString format="102">20180605</udt:DateTimeString></ram:IssueDateTime>
 </rsm:ExchangedDocument>
 <rsm:SupplyChainTradeTransaction>
  <ram:ApplicableHeaderTradeAgreement>
   <ram:SellerTradeParty><ram:Name>Lieferant GmbH</ram:Name></ram:SellerTradeParty>
   <ram:BuyerTradeParty><ram:Name>Kunde AG</ram:Name></ram:BuyerTradeParty>
  </ram:ApplicableHeaderTradeAgreement>
  <ram:ApplicableHeaderTradeSettlement>
   <ram:InvoiceCurrencyCode>EUR</ram:InvoiceCurrencyCode>
   <ram:SpecifiedTradeSettlementPaymentMeans><ram:TypeCode>58</ram:TypeCode>
    <ram:PayeePartyCreditorFinancialAccount><ram:IBANID>DE75512108001245126199</ram:IBANID></ram:PayeePartyCreditorFinancialAccount>
   </ram:SpecifiedTradeSettlementPaymentMeans>
   <ram:ApplicableTradeTax><ram:CalculatedAmount>7.00</ram:CalculatedAmount><ram:TypeCode>VAT</ram:TypeCode>
    <ram:BasisAmount>100.00</ram:BasisAmount><ram:CategoryCode>S</ram:CategoryCode><ram:RateApplicablePercent>7</ram:RateApplicablePercent></ram:ApplicableTradeTax>
   <ram:ApplicableTradeTax><ram:CalculatedAmount>19.00</ram:CalculatedAmount><ram:TypeCode>VAT</ram:TypeCode>
    <ram:BasisAmount>100.00</ram:BasisAmount><ram:CategoryCode>S</ram:CategoryCode><ram:RateApplicablePercent>19</ram:RateApplicablePercent></ram:ApplicableTradeTax>
   <ram:SpecifiedTradeSettlementHeaderMonetarySummation>
    <ram:GrandTotalAmount>226.00</ram:GrandTotalAmount><ram:DuePayableAmount>226.00</ram:DuePayableAmount>
   </ram:SpecifiedTradeSettlementHeaderMonetarySummation>
  </ram:ApplicableHeaderTradeSettlement>
 </rsm:SupplyChainTradeTransaction>
</rsm:CrossIndustryInvoice>)";
    dom::LoadError error;
    const auto doc = dom::Document::loadMemory(xml, error);
    ASSERT_TRUE(doc) << error.message;
    const std::vector<pdfcheck::Term> terms = pdfcheck::termsToCheck(terms::extractTerms(*doc));
    std::vector<std::string> got;
    for (const pdfcheck::Term& t : terms) got.push_back(t.id + " " + t.label + " " + t.value);
    const std::vector<std::string> want = {
        "BT-1 Rechnungsnummer R-7", "BT-2 Rechnungsdatum 2018-06-05",    "BT-112 Gesamtbetrag 226.00",
        "BT-115 Zahlbetrag 226.00", "BT-84 IBAN DE75512108001245126199", "BT-27 Verkäufer Lieferant GmbH",
        "BT-44 Käufer Kunde AG",    "BT-117 Umsatzsteuer 7 % 7.00",      "BT-117 Umsatzsteuer 19 % 19.00",
    };
    EXPECT_EQ(got, want);
}

} // namespace
