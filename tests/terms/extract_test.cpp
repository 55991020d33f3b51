// Extraction: a table of cases per group for both syntaxes, then order,
// attributes, credit notes, sub-lines and what is left over.
#include "termsfixture.h"

#include "terms/codelists.h"

#include <gtest/gtest.h>

using namespace termfix;

namespace {

struct Case {
    const char* id;
    std::string xml;
    const char* value;
    const char* display;
    const char* group; // "" for the invoice itself
};

void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " in " + c.xml);
        const terms::TermList list = extract(c.xml);
        ASSERT_TRUE(list.recognised);
        const auto found = find(list, c.id);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0]->value, c.value);
        EXPECT_EQ(list.display(*found[0]), c.display);
        EXPECT_EQ(groupOf(list, c.id), c.group);
        EXPECT_TRUE(list.extras.empty()) << list.extras.front().path;
    }
}

const std::string kSeller = "<cac:AccountingSupplierParty><cac:Party>";
const std::string kSellerEnd = "</cac:Party></cac:AccountingSupplierParty>";
const std::string kBuyer = "<cac:AccountingCustomerParty><cac:Party>";
const std::string kBuyerEnd = "</cac:Party></cac:AccountingCustomerParty>";
const std::string kUblLine = "<cac:InvoiceLine>";
const std::string kUblLineEnd = "</cac:InvoiceLine>";

} // namespace

TEST(ExtractUbl, OneCasePerGroup) {
    check({
        {"BT-1", ubl("<cbc:ID>R-1</cbc:ID>"), "R-1", "R-1", ""},
        {"BT-2", ubl("<cbc:IssueDate>2024-03-01</cbc:IssueDate>"), "2024-03-01", "01.03.2024", ""},
        {"BT-3", ubl("<cbc:InvoiceTypeCode>380</cbc:InvoiceTypeCode>"), "380", "Rechnung (380)", ""},
        {"BT-5", ubl("<cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode>"), "EUR", "Euro (EUR)", ""},
        {"BT-9", ubl("<cbc:DueDate>2024-02-29</cbc:DueDate>"), "2024-02-29", "29.02.2024", ""},
        {"BT-13", ubl("<cac:OrderReference><cbc:ID>B-7</cbc:ID></cac:OrderReference>"), "B-7", "B-7", ""},
        {"BT-18",
         ubl("<cac:AdditionalDocumentReference><cbc:ID schemeID='AAA'>OBJ</cbc:ID>"
             "<cbc:DocumentTypeCode>130</cbc:DocumentTypeCode></cac:AdditionalDocumentReference>"),
         "OBJ", "OBJ (Schema AAA)", ""},
        {"BT-20", ubl("<cac:PaymentTerms><cbc:Note>30 Tage</cbc:Note></cac:PaymentTerms>"), "30 Tage",
         "30 Tage", ""},
        {"BT-22", ubl("<cbc:Note>Hallo</cbc:Note>"), "Hallo", "Hallo", "BG-1"},
        {"BT-24", ubl("<cbc:CustomizationID>urn:x</cbc:CustomizationID>"), "urn:x", "urn:x", "BG-2"},
        {"BT-25",
         ubl("<cac:BillingReference><cac:InvoiceDocumentReference><cbc:ID>R-0</cbc:ID>"
             "</cac:InvoiceDocumentReference></cac:BillingReference>"),
         "R-0", "R-0", "BG-3"},
        {"BT-31",
         ubl(kSeller +
             "<cac:PartyTaxScheme><cbc:CompanyID>DE123</cbc:CompanyID><cac:TaxScheme><cbc:ID>VAT</cbc:ID>"
             "</cac:TaxScheme></cac:PartyTaxScheme>" +
             kSellerEnd),
         "DE123", "DE123", "BG-4"},
        {"BT-32",
         ubl(kSeller +
             "<cac:PartyTaxScheme><cbc:CompanyID>201/113</cbc:CompanyID><cac:TaxScheme><cbc:ID>FC</cbc:ID>"
             "</cac:TaxScheme></cac:PartyTaxScheme>" +
             kSellerEnd),
         "201/113", "201/113", "BG-4"},
        {"BT-34", ubl(kSeller + "<cbc:EndpointID schemeID='EM'>a@b.de</cbc:EndpointID>" + kSellerEnd),
         "a@b.de", "a@b.de (E-Mail)", "BG-4"},
        {"BT-40",
         ubl(kSeller +
             "<cac:PostalAddress><cac:Country><cbc:IdentificationCode>DE</cbc:IdentificationCode></"
             "cac:Country>"
             "</cac:PostalAddress>" +
             kSellerEnd),
         "DE", "Deutschland (DE)", "BG-5"},
        {"BT-43",
         ubl(kSeller + "<cac:Contact><cbc:ElectronicMail>x@y.de</cbc:ElectronicMail></cac:Contact>" +
             kSellerEnd),
         "x@y.de", "x@y.de", "BG-6"},
        {"BT-44",
         ubl(kBuyer +
             "<cac:PartyLegalEntity><cbc:RegistrationName>Käufer AG</cbc:RegistrationName>"
             "</cac:PartyLegalEntity>" +
             kBuyerEnd),
         "Käufer AG", "Käufer AG", "BG-7"},
        {"BT-52",
         ubl(kBuyer + "<cac:PostalAddress><cbc:CityName>Köln</cbc:CityName></cac:PostalAddress>" + kBuyerEnd),
         "Köln", "Köln", "BG-8"},
        {"BT-57", ubl(kBuyer + "<cac:Contact><cbc:Telephone>0221</cbc:Telephone></cac:Contact>" + kBuyerEnd),
         "0221", "0221", "BG-9"},
        {"BT-59",
         ubl("<cac:PayeeParty><cac:PartyName><cbc:Name>Factor</cbc:Name></cac:PartyName></cac:PayeeParty>"),
         "Factor", "Factor", "BG-10"},
        {"BT-62",
         ubl("<cac:TaxRepresentativeParty><cac:PartyName><cbc:Name>Vertreter</cbc:Name></cac:PartyName>"
             "</cac:TaxRepresentativeParty>"),
         "Vertreter", "Vertreter", "BG-11"},
        {"BT-66",
         ubl("<cac:TaxRepresentativeParty><cac:PostalAddress><cbc:CityName>Wien</cbc:CityName>"
             "</cac:PostalAddress></cac:TaxRepresentativeParty>"),
         "Wien", "Wien", "BG-12"},
        {"BT-72",
         ubl("<cac:Delivery><cbc:ActualDeliveryDate>2024-01-05</cbc:ActualDeliveryDate></cac:Delivery>"),
         "2024-01-05", "05.01.2024", "BG-13"},
        {"BT-74", ubl("<cac:InvoicePeriod><cbc:EndDate>2024-01-31</cbc:EndDate></cac:InvoicePeriod>"),
         "2024-01-31", "31.01.2024", "BG-14"},
        {"BT-80",
         ubl("<cac:Delivery><cac:DeliveryLocation><cac:Address><cac:Country><cbc:IdentificationCode>AT"
             "</cbc:IdentificationCode></cac:Country></cac:Address></cac:DeliveryLocation></cac:Delivery>"),
         "AT", "Österreich (AT)", "BG-15"},
        {"BT-83", ubl("<cac:PaymentMeans><cbc:PaymentID>Kd 4711</cbc:PaymentID></cac:PaymentMeans>"),
         "Kd 4711", "Kd 4711", "BG-16"},
        {"BT-84",
         ubl("<cac:PaymentMeans><cac:PayeeFinancialAccount><cbc:ID>DE02120300000000202051</cbc:ID>"
             "</cac:PayeeFinancialAccount></cac:PaymentMeans>"),
         "DE02120300000000202051", "DE02120300000000202051", "BG-17"},
        {"BT-88",
         ubl("<cac:PaymentMeans><cac:CardAccount><cbc:HolderName>M. Muster</cbc:HolderName></cac:CardAccount>"
             "</cac:PaymentMeans>"),
         "M. Muster", "M. Muster", "BG-18"},
        {"BT-90",
         ubl(kSeller + "<cac:PartyIdentification><cbc:ID schemeID='SEPA'>DE98ZZZ09999999999</cbc:ID>" +
             "</cac:PartyIdentification>" + kSellerEnd),
         "DE98ZZZ09999999999", "DE98ZZZ09999999999 (SEPA-Gläubiger-ID)", "BG-19"},
        {"BT-92",
         ubl("<cac:AllowanceCharge><cbc:ChargeIndicator>false</cbc:ChargeIndicator>"
             "<cbc:Amount currencyID='EUR'>1234.5</cbc:Amount></cac:AllowanceCharge>"),
         "1234.5", "1.234,50 €", "BG-20"},
        {"BT-99",
         ubl("<cac:AllowanceCharge><cbc:ChargeIndicator>true</cbc:ChargeIndicator>"
             "<cbc:Amount currencyID='USD'>-5</cbc:Amount></cac:AllowanceCharge>"),
         "-5", "-5,00 USD", "BG-21"},
        {"BT-115",
         ubl("<cac:LegalMonetaryTotal><cbc:PayableAmount currencyID='EUR'>502.63</cbc:PayableAmount>"
             "</cac:LegalMonetaryTotal>"),
         "502.63", "502,63 €", "BG-22"},
        {"BT-120",
         ubl("<cac:TaxTotal><cac:TaxSubtotal><cac:TaxCategory><cbc:TaxExemptionReason>Steuerfrei"
             "</cbc:TaxExemptionReason><cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme></cac:TaxCategory>"
             "</cac:TaxSubtotal></cac:TaxTotal>"),
         "Steuerfrei", "Steuerfrei", "BG-23"},
        {"BT-124",
         ubl("<cac:AdditionalDocumentReference><cac:Attachment><cac:ExternalReference><cbc:URI>https://x.de/a"
             "</cbc:URI></cac:ExternalReference></cac:Attachment></cac:AdditionalDocumentReference>"),
         "https://x.de/a", "https://x.de/a", "BG-24"},
        {"BT-126", ubl(kUblLine + "<cbc:ID>1</cbc:ID>" + kUblLineEnd), "1", "1", "BG-25"},
        {"BT-134",
         ubl(kUblLine + "<cac:InvoicePeriod><cbc:StartDate>2024-01-01</cbc:StartDate></cac:InvoicePeriod>" +
             kUblLineEnd),
         "2024-01-01", "01.01.2024", "BG-26"},
        {"BT-138",
         ubl(kUblLine +
             "<cac:AllowanceCharge><cbc:ChargeIndicator>false</cbc:ChargeIndicator>"
             "<cbc:MultiplierFactorNumeric>2.50</cbc:MultiplierFactorNumeric></cac:AllowanceCharge>" +
             kUblLineEnd),
         "2.50", "2,5 %", "BG-27"},
        {"BT-145",
         ubl(kUblLine +
             "<cac:AllowanceCharge><cbc:ChargeIndicator>true</cbc:ChargeIndicator>"
             "<cbc:AllowanceChargeReasonCode>FC</cbc:AllowanceChargeReasonCode></cac:AllowanceCharge>" +
             kUblLineEnd),
         "FC", "Frachtkosten (FC)", "BG-28"},
        {"BT-149",
         ubl(kUblLine +
             "<cac:Price><cbc:BaseQuantity unitCode='KGM'>1000.000</cbc:BaseQuantity></cac:Price>" +
             kUblLineEnd),
         "1000.000", "1.000 Kilogramm", "BG-29"},
        {"BT-152",
         ubl(kUblLine +
             "<cac:Item><cac:ClassifiedTaxCategory><cbc:Percent>7</cbc:Percent></cac:ClassifiedTaxCategory>"
             "</cac:Item>" +
             kUblLineEnd),
         "7", "7 %", "BG-30"},
        {"BT-153", ubl(kUblLine + "<cac:Item><cbc:Name>Schraube</cbc:Name></cac:Item>" + kUblLineEnd),
         "Schraube", "Schraube", "BG-31"},
        {"BT-161",
         ubl(kUblLine +
             "<cac:Item><cac:AdditionalItemProperty><cbc:Value>rot</cbc:Value>"
             "</cac:AdditionalItemProperty></cac:Item>" +
             kUblLineEnd),
         "rot", "rot", "BG-32"},
        {"BT-DEX-002",
         ubl("<cac:PrepaidPayment><cbc:PaidAmount "
             "currencyID='EUR'>19.96</cbc:PaidAmount></cac:PrepaidPayment>"),
         "19.96", "19,96 €", "BG-DEX-09"},
    });
}

TEST(ExtractCii, OneCasePerGroup) {
    const std::string seller = "<ram:SellerTradeParty>", sellerEnd = "</ram:SellerTradeParty>";
    const std::string buyer = "<ram:BuyerTradeParty>", buyerEnd = "</ram:BuyerTradeParty>";
    const std::string ls = "<ram:SpecifiedLineTradeSettlement>",
                      lsEnd = "</ram:SpecifiedLineTradeSettlement>";
    check({
        {"BT-1", cii("<rsm:ExchangedDocument><ram:ID>R-1</ram:ID></rsm:ExchangedDocument>"), "R-1", "R-1",
         ""},
        {"BT-2",
         cii("<rsm:ExchangedDocument><ram:IssueDateTime><udt:DateTimeString format='102'>20240301"
             "</udt:DateTimeString></ram:IssueDateTime></rsm:ExchangedDocument>"),
         "2024-03-01", "01.03.2024", ""},
        {"BT-3", cii("<rsm:ExchangedDocument><ram:TypeCode>381</ram:TypeCode></rsm:ExchangedDocument>"),
         "381", "Gutschrift (381)", ""},
        {"BT-10", cii(agreement("<ram:BuyerReference>04011000-12345-34</ram:BuyerReference>")),
         "04011000-12345-34", "04011000-12345-34", ""},
        {"BT-17",
         cii(agreement("<ram:AdditionalReferencedDocument><ram:IssuerAssignedID>LOS 3</ram:IssuerAssignedID>"
                       "<ram:TypeCode>50</ram:TypeCode></ram:AdditionalReferencedDocument>")),
         "LOS 3", "LOS 3", ""},
        {"BT-21",
         cii("<rsm:ExchangedDocument><ram:IncludedNote><ram:SubjectCode>REG</ram:SubjectCode></"
             "ram:IncludedNote>"
             "</rsm:ExchangedDocument>"),
         "REG", "Regulatorische Informationen (REG)", "BG-1"},
        {"BT-23",
         cii("<rsm:ExchangedDocumentContext><ram:BusinessProcessSpecifiedDocumentContextParameter><ram:ID>P1"
             "</ram:ID></ram:BusinessProcessSpecifiedDocumentContextParameter></"
             "rsm:ExchangedDocumentContext>"),
         "P1", "P1", "BG-2"},
        {"BT-26",
         cii(settlement("<ram:InvoiceReferencedDocument><ram:FormattedIssueDateTime><qdt:DateTimeString "
                        "format='102'>20231231</qdt:DateTimeString></ram:FormattedIssueDateTime>"
                        "</ram:InvoiceReferencedDocument>")),
         "2023-12-31", "31.12.2023", "BG-3"},
        {"BT-29",
         cii(agreement(seller + "<ram:GlobalID schemeID='0088'>4000001123452</ram:GlobalID>" + sellerEnd)),
         "4000001123452", "4000001123452 (GLN)", "BG-4"},
        {"BT-31",
         cii(agreement(seller +
                       "<ram:SpecifiedTaxRegistration><ram:ID schemeID='VA'>DE136695976</ram:ID>"
                       "</ram:SpecifiedTaxRegistration>" +
                       sellerEnd)),
         "DE136695976", "DE136695976 (USt-IdNr.)", "BG-4"},
        {"BT-38",
         cii(agreement(seller +
                       "<ram:PostalTradeAddress><ram:PostcodeCode>75645</ram:PostcodeCode>"
                       "</ram:PostalTradeAddress>" +
                       sellerEnd)),
         "75645", "75645", "BG-5"},
        {"BT-41",
         cii(agreement(seller +
                       "<ram:DefinedTradeContact><ram:PersonName>Max</ram:PersonName>"
                       "</ram:DefinedTradeContact>" +
                       sellerEnd)),
         "Max", "Max", "BG-6"},
        {"BT-48",
         cii(agreement(buyer +
                       "<ram:SpecifiedTaxRegistration><ram:ID schemeID='VA'>ATU1</ram:ID>"
                       "</ram:SpecifiedTaxRegistration>" +
                       buyerEnd)),
         "ATU1", "ATU1 (USt-IdNr.)", "BG-7"},
        {"BT-55",
         cii(agreement(buyer +
                       "<ram:PostalTradeAddress><ram:CountryID>FR</ram:CountryID></ram:PostalTradeAddress>" +
                       buyerEnd)),
         "FR", "Frankreich (FR)", "BG-8"},
        {"BT-58",
         cii(agreement(buyer +
                       "<ram:DefinedTradeContact><ram:EmailURIUniversalCommunication><ram:URIID>k@x.de"
                       "</ram:URIID></ram:EmailURIUniversalCommunication></ram:DefinedTradeContact>" +
                       buyerEnd)),
         "k@x.de", "k@x.de", "BG-9"},
        {"BT-60", cii(settlement("<ram:PayeeTradeParty><ram:ID>P-9</ram:ID></ram:PayeeTradeParty>")), "P-9",
         "P-9", "BG-10"},
        {"BT-63",
         cii(agreement(
             "<ram:SellerTaxRepresentativeTradeParty><ram:SpecifiedTaxRegistration><ram:ID schemeID='VA'>"
             "DE9</ram:ID></ram:SpecifiedTaxRegistration></ram:SellerTaxRepresentativeTradeParty>")),
         "DE9", "DE9 (USt-IdNr.)", "BG-11"},
        {"BT-69",
         cii(agreement("<ram:SellerTaxRepresentativeTradeParty><ram:PostalTradeAddress><ram:CountryID>DE"
                       "</ram:CountryID></ram:PostalTradeAddress></ram:SellerTaxRepresentativeTradeParty>")),
         "DE", "Deutschland (DE)", "BG-12"},
        {"BT-70", cii(delivery("<ram:ShipToTradeParty><ram:Name>Lager</ram:Name></ram:ShipToTradeParty>")),
         "Lager", "Lager", "BG-13"},
        {"BT-73",
         cii(settlement(
             "<ram:BillingSpecifiedPeriod><ram:StartDateTime><udt:DateTimeString format='102'>20230101"
             "</udt:DateTimeString></ram:StartDateTime></ram:BillingSpecifiedPeriod>")),
         "2023-01-01", "01.01.2023", "BG-14"},
        {"BT-76",
         cii(delivery("<ram:ShipToTradeParty><ram:PostalTradeAddress><ram:LineTwo>5. OG</ram:LineTwo>"
                      "</ram:PostalTradeAddress></ram:ShipToTradeParty>")),
         "5. OG", "5. OG", "BG-15"},
        {"BT-81",
         cii(settlement("<ram:SpecifiedTradeSettlementPaymentMeans><ram:TypeCode>58</ram:TypeCode>"
                        "</ram:SpecifiedTradeSettlementPaymentMeans>")),
         "58", "SEPA-Überweisung (58)", "BG-16"},
        {"BT-86",
         cii(settlement(
             "<ram:SpecifiedTradeSettlementPaymentMeans><ram:PayeePartyCreditorFinancialAccount>"
             "<ram:IBANID>DE02</ram:IBANID></ram:PayeePartyCreditorFinancialAccount>"
             "<ram:PayeeSpecifiedCreditorFinancialInstitution><ram:BICID>BYLADEM1001</ram:BICID>"
             "</ram:PayeeSpecifiedCreditorFinancialInstitution></ram:SpecifiedTradeSettlementPaymentMeans>")),
         "BYLADEM1001", "BYLADEM1001", "BG-17"},
        {"BT-87",
         cii(settlement(
             "<ram:SpecifiedTradeSettlementPaymentMeans><ram:ApplicableTradeSettlementFinancialCard>"
             "<ram:ID>1234</ram:ID></ram:ApplicableTradeSettlementFinancialCard>"
             "</ram:SpecifiedTradeSettlementPaymentMeans>")),
         "1234", "1234", "BG-18"},
        {"BT-89",
         cii(settlement(
             "<ram:SpecifiedTradePaymentTerms><ram:DirectDebitMandateID>M-1</ram:DirectDebitMandateID>"
             "</ram:SpecifiedTradePaymentTerms>")),
         "M-1", "M-1", "BG-19"},
        {"BT-97",
         cii(settlement("<ram:SpecifiedTradeAllowanceCharge><ram:ChargeIndicator><udt:Indicator>false"
                        "</udt:Indicator></ram:ChargeIndicator><ram:Reason>Treue</ram:Reason>"
                        "</ram:SpecifiedTradeAllowanceCharge>")),
         "Treue", "Treue", "BG-20"},
        {"BT-102",
         cii(settlement(
             "<ram:SpecifiedTradeAllowanceCharge><ram:ChargeIndicator><udt:Indicator>true"
             "</udt:Indicator></ram:ChargeIndicator><ram:CategoryTradeTax><ram:TypeCode>VAT</ram:TypeCode>"
             "<ram:CategoryCode>S</ram:CategoryCode></ram:CategoryTradeTax>"
             "</ram:SpecifiedTradeAllowanceCharge>")),
         "S", "Umsatzsteuer zum Normalsatz (S)", "BG-21"},
        {"BT-113",
         cii(settlement(
             "<ram:InvoiceCurrencyCode>EUR</ram:InvoiceCurrencyCode>"
             "<ram:SpecifiedTradeSettlementHeaderMonetarySummation><ram:TotalPrepaidAmount>17808.00"
             "</ram:TotalPrepaidAmount></ram:SpecifiedTradeSettlementHeaderMonetarySummation>")),
         "17808.00", "17.808,00 €", "BG-22"},
        {"BT-121",
         cii(settlement("<ram:ApplicableTradeTax><ram:TypeCode>VAT</ram:TypeCode><ram:ExemptionReasonCode>"
                        "VATEX-EU-IC</ram:ExemptionReasonCode></ram:ApplicableTradeTax>")),
         "VATEX-EU-IC", "Innergemeinschaftliche Lieferung (VATEX-EU-IC)", "BG-23"},
        {"BT-123",
         cii(agreement(
             "<ram:AdditionalReferencedDocument><ram:TypeCode>916</ram:TypeCode><ram:Name>Stundenzettel"
             "</ram:Name></ram:AdditionalReferencedDocument>")),
         "Stundenzettel", "Stundenzettel", "BG-24"},
        {"BT-127",
         cii(ciiLine(
             "<ram:AssociatedDocumentLineDocument><ram:IncludedNote><ram:Content>Hinweis</ram:Content>"
             "</ram:IncludedNote></ram:AssociatedDocumentLineDocument>")),
         "Hinweis", "Hinweis", "BG-25"},
        {"BT-135",
         cii(ciiLine(ls +
                     "<ram:BillingSpecifiedPeriod><ram:EndDateTime><udt:DateTimeString format='102'>20240131"
                     "</udt:DateTimeString></ram:EndDateTime></ram:BillingSpecifiedPeriod>" +
                     lsEnd)),
         "2024-01-31", "31.01.2024", "BG-26"},
        {"BT-140",
         cii(ciiLine(ls +
                     "<ram:SpecifiedTradeAllowanceCharge><ram:ChargeIndicator><udt:Indicator>false"
                     "</udt:Indicator></ram:ChargeIndicator><ram:ReasonCode>95</ram:ReasonCode>"
                     "</ram:SpecifiedTradeAllowanceCharge>" +
                     lsEnd)),
         "95", "Rabatt (95)", "BG-27"},
        {"BT-141",
         cii(ciiLine(ls +
                     "<ram:SpecifiedTradeAllowanceCharge><ram:ChargeIndicator><udt:Indicator>true"
                     "</udt:Indicator></ram:ChargeIndicator><ram:ActualAmount>3.5</ram:ActualAmount>"
                     "</ram:SpecifiedTradeAllowanceCharge>" +
                     lsEnd)),
         "3.5", "3,50", "BG-28"},
        {"BT-148",
         cii(ciiLine(
             "<ram:SpecifiedLineTradeAgreement><ram:GrossPriceProductTradePrice><ram:ChargeAmount>12.3456"
             "</ram:ChargeAmount></ram:GrossPriceProductTradePrice></ram:SpecifiedLineTradeAgreement>")),
         "12.3456", "12,3456", "BG-29"},
        {"BT-151",
         cii(ciiLine(ls +
                     "<ram:ApplicableTradeTax><ram:TypeCode>VAT</ram:TypeCode><ram:CategoryCode>AE"
                     "</ram:CategoryCode></ram:ApplicableTradeTax>" +
                     lsEnd)),
         "AE", "Umkehrung der Steuerschuldnerschaft (AE)", "BG-30"},
        {"BT-159",
         cii(ciiLine("<ram:SpecifiedTradeProduct><ram:OriginTradeCountry><ram:ID>CN</ram:ID>"
                     "</ram:OriginTradeCountry></ram:SpecifiedTradeProduct>")),
         "CN", "China (CN)", "BG-31"},
        {"BT-160",
         cii(ciiLine("<ram:SpecifiedTradeProduct><ram:ApplicableProductCharacteristic><ram:Description>Farbe"
                     "</ram:Description></ram:ApplicableProductCharacteristic></ram:SpecifiedTradeProduct>")),
         "Farbe", "Farbe", "BG-32"},
    });
}

TEST(Extract, RepeatingGroupsKeepTheirOrder) {
    const auto list = extract(ubl("<cbc:Note>eins</cbc:Note><cbc:Note>zwei</cbc:Note>"
                                  "<cac:InvoiceLine><cbc:ID>10</cbc:ID></cac:InvoiceLine>"
                                  "<cac:InvoiceLine><cbc:ID>20</cbc:ID></cac:InvoiceLine>"
                                  "<cac:InvoiceLine><cbc:ID>30</cbc:ID></cac:InvoiceLine>"));
    const auto notes = find(list, "BT-22");
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0]->value, "eins");
    EXPECT_EQ(notes[1]->value, "zwei");
    const auto lines = find(list, "BG-25");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2]->path(), "cac:InvoiceLine[3]");
    EXPECT_EQ(lines[2]->children.at(0).value, "30");
    EXPECT_EQ(lines[2]->children.at(0).path(), "cac:InvoiceLine[3]/cbc:ID");
}

TEST(Extract, AllowancesAndChargesApartWithTheirIndicator) {
    const auto list = extract(cii(settlement(
        "<ram:SpecifiedTradeAllowanceCharge><ram:ChargeIndicator><udt:Indicator>true</udt:Indicator>"
        "</ram:ChargeIndicator><ram:ActualAmount>1</ram:ActualAmount></ram:SpecifiedTradeAllowanceCharge>"
        "<ram:SpecifiedTradeAllowanceCharge><ram:ChargeIndicator><udt:Indicator>false</udt:Indicator>"
        "</ram:ChargeIndicator><ram:ActualAmount>2</ram:ActualAmount></ram:SpecifiedTradeAllowanceCharge>")));
    ASSERT_EQ(find(list, "BT-99").size(), 1u);
    ASSERT_EQ(find(list, "BT-92").size(), 1u);
    EXPECT_EQ(find(list, "BT-99")[0]->value, "1");
    EXPECT_EQ(find(list, "BT-92")[0]->value, "2");
    EXPECT_TRUE(list.extras.empty()); // the indicators belong to the groups

    const auto written = extract(ubl("<cac:AllowanceCharge><cbc:ChargeIndicator>0</cbc:ChargeIndicator>"
                                     "<cbc:Amount currencyID='EUR'>4</cbc:Amount></cac:AllowanceCharge>"));
    ASSERT_EQ(find(written, "BT-92").size(), 1u); // xs:boolean also as 0 and 1
    EXPECT_TRUE(find(written, "BT-99").empty());
}

TEST(Extract, AttributesBelongToTheirTerm) {
    const auto list = extract(ubl(
        "<cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode><cbc:TaxCurrencyCode>SEK</"
        "cbc:TaxCurrencyCode>"
        "<cac:TaxTotal><cbc:TaxAmount currencyID='EUR'>19.00</cbc:TaxAmount></cac:TaxTotal>"
        "<cac:TaxTotal><cbc:TaxAmount currencyID='SEK'>210.00</cbc:TaxAmount></cac:TaxTotal>"
        "<cac:AdditionalDocumentReference><cbc:ID>A1</cbc:ID><cac:Attachment>"
        "<cbc:EmbeddedDocumentBinaryObject mimeCode='application/pdf' filename='a.pdf'>SGFsbG8=</cbc:"
        "EmbeddedDocumentBinaryObject></cac:Attachment></cac:AdditionalDocumentReference>"
        "<cac:InvoiceLine><cbc:InvoicedQuantity unitCode='H87'>2.50</cbc:InvoicedQuantity>"
        "<cac:Item><cac:CommodityClassification><cbc:ItemClassificationCode listID='STI' listVersionID='2'>"
        "4711</cbc:ItemClassificationCode></cac:CommodityClassification></cac:Item></cac:InvoiceLine>"));
    ASSERT_EQ(find(list, "BT-110").size(), 1u);
    EXPECT_EQ(list.display(*find(list, "BT-110")[0]), "19,00 €");
    ASSERT_EQ(find(list, "BT-111").size(), 1u);
    EXPECT_EQ(find(list, "BT-111")[0]->currency(), "SEK");
    EXPECT_EQ(list.display(*find(list, "BT-111")[0]), "210,00 SEK");
    const auto qty = find(list, "BT-129");
    ASSERT_EQ(qty.size(), 1u);
    EXPECT_EQ(qty[0]->unit(), "H87");
    EXPECT_EQ(list.display(*qty[0]), "2,5 Stück");
    EXPECT_TRUE(find(list, "BT-130").empty()); // the unit is part of the quantity
    const auto att = find(list, "BT-125");
    ASSERT_EQ(att.size(), 1u);
    EXPECT_EQ(att[0]->mime(), "application/pdf");
    EXPECT_EQ(att[0]->fileName(), "a.pdf");
    EXPECT_EQ(att[0]->value, "SGFsbG8=");
    EXPECT_EQ(list.display(*att[0]), "a.pdf (application/pdf, 5 Bytes)");
    const auto cls = find(list, "BT-158");
    ASSERT_EQ(cls.size(), 1u);
    EXPECT_EQ(cls[0]->scheme(), "STI");
    EXPECT_EQ(cls[0]->schemeVersion(), "2");
    EXPECT_EQ(list.display(*cls[0]), "4711 (Warennummer)");
    EXPECT_TRUE(list.extras.empty()) << list.extras.front().path;
}

// An entry's attribute texts, short (kept in the entry) or long (kept
// apart, with a long length), set, replaced and read back after a copy
// and a move, also of a group with its entries.
TEST(Extract, AttributeTextsOfAnyLengthSurviveCopyAndMove) {
    for (const size_t n : {size_t(1), size_t(5), size_t(6), size_t(7), size_t(8), size_t(254), size_t(255),
                           size_t(300), size_t(70000)}) {
        SCOPED_TRACE(n);
        const std::string text(n, 'x'), other = "EUR";
        terms::TermEntry e;
        e.setAttr(terms::Attr::Currency, other);
        e.setAttr(terms::Attr::Scheme, text);
        EXPECT_EQ(e.scheme(), text);
        EXPECT_EQ(e.currency(), other);
        e.setAttr(terms::Attr::Currency, text); // replaced, moved to the end
        e.setAttr(terms::Attr::IsoDate, {});
        EXPECT_TRUE(e.has(terms::Attr::IsoDate));
        EXPECT_FALSE(e.has(terms::Attr::Unit));
        terms::TermEntry group;
        group.children.push_back(e);
        group.children.push_back(std::move(e));
        const terms::TermEntry copy = group;
        const terms::TermEntry moved = std::move(group);
        for (const terms::TermEntry* g : {&copy, &moved}) {
            ASSERT_EQ(g->children.size(), 2u);
            for (const terms::TermEntry& c : g->children) {
                EXPECT_EQ(c.scheme(), text);
                EXPECT_EQ(c.currency(), text);
                EXPECT_TRUE(c.has(terms::Attr::IsoDate));
            }
        }
    }
}

TEST(Extract, CreditNoteLinesAndTypes) {
    const auto list = extract(creditNote(
        "<cbc:CreditNoteTypeCode>381</cbc:CreditNoteTypeCode>"
        "<cac:PaymentMeans><cbc:PaymentDueDate>2024-05-01</cbc:PaymentDueDate></cac:PaymentMeans>"
        "<cac:CreditNoteLine><cbc:ID>1</cbc:ID><cbc:CreditedQuantity unitCode='HUR'>3</cbc:CreditedQuantity>"
        "</cac:CreditNoteLine>"));
    ASSERT_TRUE(list.recognised);
    EXPECT_EQ(list.display(*find(list, "BT-3").at(0)), "Gutschrift (381)");
    EXPECT_EQ(list.display(*find(list, "BT-9").at(0)), "01.05.2024");
    EXPECT_EQ(list.display(*find(list, "BT-129").at(0)), "3 Stunde");
    EXPECT_EQ(groupOf(list, "BT-129"), "BG-25");
}

TEST(Extract, SubLinesRepeatTheLineTerms) {
    const auto list =
        extract(ubl("<cac:InvoiceLine><cbc:ID>1</cbc:ID>"
                    "<cac:SubInvoiceLine><cbc:ID>1.1</cbc:ID>"
                    "<cac:SubInvoiceLine><cbc:ID>1.1.1</cbc:ID><cac:Item><cbc:Name>Teil</cbc:Name>"
                    "</cac:Item></cac:SubInvoiceLine></cac:SubInvoiceLine></cac:InvoiceLine>"));
    const auto ids = find(list, "BT-126");
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[2]->value, "1.1.1");
    EXPECT_EQ(find(list, "BG-DEX-01").size(), 2u);
    EXPECT_EQ(groupOf(list, "BT-153"), "BG-31");
    EXPECT_TRUE(list.extras.empty());
}

TEST(Extract, WhatNoTermTakesIsListedWithItsPath) {
    const auto list =
        extract(ubl("<cbc:UBLVersionID>2.1</cbc:UBLVersionID><cbc:ID>R-1</cbc:ID>"
                    "<cbc:Note>a</cbc:Note><cbc:Note>b</cbc:Note>"
                    "<cac:AccountingSupplierParty><cac:Party><cbc:WebsiteURI>https://x</cbc:WebsiteURI>"
                    "</cac:Party></cac:AccountingSupplierParty>"
                    "<cbc:DocumentCurrencyCode listID='ISO 4217'>EUR</cbc:DocumentCurrencyCode>"
                    "<ext:Zusatz xmlns:ext='urn:x'>frei <!-- c --> text</ext:Zusatz>"));
    ASSERT_EQ(list.extras.size(), 4u);
    EXPECT_EQ(list.extras[0].path, "cbc:UBLVersionID");
    EXPECT_EQ(list.extras[0].value, "2.1");
    EXPECT_EQ(list.extras[1].path, "cac:AccountingSupplierParty/cac:Party/cbc:WebsiteURI");
    EXPECT_EQ(list.extras[2].path, "cbc:DocumentCurrencyCode/@listID");
    EXPECT_EQ(list.extras[2].value, "ISO 4217");
    EXPECT_EQ(list.extras[3].path, "ext:Zusatz");
    EXPECT_EQ(list.extras[3].value, "frei  text");
}

TEST(Extract, MarkupInInvoiceTextStaysText) {
    const auto list = extract(ubl("<cbc:Note>&lt;b&gt;fett&lt;/b&gt; &amp; <![CDATA[<i>x</i>]]></cbc:Note>"));
    ASSERT_EQ(find(list, "BT-22").size(), 1u);
    EXPECT_EQ(list.display(*find(list, "BT-22")[0]), "<b>fett</b> & <i>x</i>");
}

TEST(Extract, DocumentsThatAreNoInvoice) {
    for (const std::string& xml :
         {std::string("<Rechnung/>"), std::string("<Invoice xmlns='urn:x'/>"),
          std::string("<CrossIndustryInvoice "
                      "xmlns='urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:99'/>")}) {
        const auto list = extract(xml);
        EXPECT_FALSE(list.recognised) << xml;
        EXPECT_TRUE(list.invoice.children.empty());
    }
    // an invoice in the default namespace, as strict reading refuses it, still gives its terms
    const auto list = extract("<Invoice xmlns='urn:oasis:names:specification:ubl:schema:xsd:Invoice-2'" +
                              std::string(kUblNs) + "><cbc:ID>7</cbc:ID></Invoice>");
    EXPECT_TRUE(list.recognised);
    EXPECT_EQ(find(list, "BT-1").at(0)->value, "7");
}

TEST(Extract, EmptyAndMalformedValues) {
    const auto list = extract(ubl("<cbc:ID/><cbc:IssueDate>2024-02-30</cbc:IssueDate>"
                                  "<cac:LegalMonetaryTotal><cbc:PayableAmount currencyID='EUR'>zehn</cbc:"
                                  "PayableAmount></cac:LegalMonetaryTotal>"));
    EXPECT_TRUE(find(list, "BT-1").empty());
    EXPECT_EQ(find(list, "BT-2").at(0)->value, "2024-02-30");
    EXPECT_EQ(list.display(*find(list, "BT-2").at(0)), "2024-02-30");
    EXPECT_EQ(list.display(*find(list, "BT-115").at(0)), "zehn €");
}

TEST(Extract, EmptyGroupElementsOnlyWhenAskedFor) {
    const std::string xml = ubl(kSeller + "<cac:PostalAddress/>" + kSellerEnd + "<cac:InvoicePeriod/>");
    dom::LoadError err;
    const auto doc = dom::Document::loadMemory(xml, err);
    ASSERT_TRUE(doc) << err.message;
    // by default a group without any term is not there
    const terms::TermList plain = terms::extractTerms(*doc);
    EXPECT_TRUE(plain.invoice.children.empty());
    // kept: the seller with its empty address, the period in the delivery
    // group (which has no element of its own and so only comes with content)
    const terms::TermList kept = terms::extractTerms(*doc, terms::ExtractOptions{.keepEmptyGroups = true});
    std::vector<std::string> seen;
    for (const terms::FlatTerm& f : terms::flatten(kept))
        seen.push_back(f.entry->def->id + (":" + f.entry->path()));
    EXPECT_EQ(seen, (std::vector<std::string>{"BG-4:cac:AccountingSupplierParty/cac:Party",
                                              "BG-5:cac:AccountingSupplierParty/cac:Party/cac:PostalAddress",
                                              "BG-13:", "BG-14:cac:InvoicePeriod"}));
    EXPECT_TRUE(kept.extras.empty());
}
