#include "terms/termtable.h"

#include <map>

namespace terms {

namespace {

// CII places that many terms share.
#define ED "rsm:ExchangedDocument/"
#define TT "rsm:SupplyChainTradeTransaction/"
#define AG TT "ram:ApplicableHeaderTradeAgreement/"
#define DL TT "ram:ApplicableHeaderTradeDelivery/"
#define ST TT "ram:ApplicableHeaderTradeSettlement/"
#define PM ST "ram:SpecifiedTradeSettlementPaymentMeans/"
#define LS "ram:SpecifiedLineTradeSettlement/"
// UBL
#define LMT "cac:LegalMonetaryTotal/"
#define UPM "cac:PaymentMeans/"

using K = Kind;
using C = CodeList;
using R = Role;

// Groups come before their members; a term's attributes follow it.
const std::vector<TermDef> kTable = {
    // The invoice itself
    {"BT-1", "Rechnungsnummer", "", "cbc:ID", ED "ram:ID", K::Identifier},
    {"BT-2", "Rechnungsdatum", "", "cbc:IssueDate", ED "ram:IssueDateTime/udt:DateTimeString", K::Date},
    {"BT-3", "Rechnungsart", "", "cbc:InvoiceTypeCode|cbc:CreditNoteTypeCode", ED "ram:TypeCode", K::Code,
     C::DocumentType},
    {"BT-5", "Rechnungswährung", "", "cbc:DocumentCurrencyCode", ST "ram:InvoiceCurrencyCode", K::Code,
     C::Currency},
    {"BT-6", "Währung der Umsatzsteuer", "", "cbc:TaxCurrencyCode", ST "ram:TaxCurrencyCode", K::Code,
     C::Currency},
    {"BT-7", "Steuerlicher Leistungszeitpunkt", "", "cbc:TaxPointDate",
     ST "ram:ApplicableTradeTax/ram:TaxPointDate/udt:DateString", K::Date},
    {"BT-8", "Code für den steuerlichen Leistungszeitpunkt", "", "cac:InvoicePeriod/cbc:DescriptionCode",
     ST "ram:ApplicableTradeTax/ram:DueDateTypeCode", K::Code, C::VatPointDate},
    {"BT-9", "Fälligkeitsdatum", "", "cbc:DueDate|" UPM "cbc:PaymentDueDate",
     ST "ram:SpecifiedTradePaymentTerms/ram:DueDateDateTime/udt:DateTimeString", K::Date},
    {"BT-10", "Käuferreferenz (Leitweg-ID)", "", "cbc:BuyerReference", AG "ram:BuyerReference", K::Text},
    {"BT-11", "Projektreferenz", "",
     "cac:ProjectReference/cbc:ID|cac:AdditionalDocumentReference[cbc:DocumentTypeCode='50']/cbc:ID",
     AG "ram:SpecifiedProcuringProject/ram:ID", K::Identifier},
    {"BT-12", "Vertragsnummer", "", "cac:ContractDocumentReference/cbc:ID",
     AG "ram:ContractReferencedDocument/ram:IssuerAssignedID", K::Identifier},
    {"BT-13", "Bestellnummer", "", "cac:OrderReference/cbc:ID",
     AG "ram:BuyerOrderReferencedDocument/ram:IssuerAssignedID", K::Identifier},
    {"BT-14", "Auftragsnummer des Verkäufers", "", "cac:OrderReference/cbc:SalesOrderID",
     AG "ram:SellerOrderReferencedDocument/ram:IssuerAssignedID", K::Identifier},
    {"BT-15", "Wareneingangsmeldung", "", "cac:ReceiptDocumentReference/cbc:ID",
     DL "ram:ReceivingAdviceReferencedDocument/ram:IssuerAssignedID", K::Identifier},
    {"BT-16", "Versandanzeige", "", "cac:DespatchDocumentReference/cbc:ID",
     DL "ram:DespatchAdviceReferencedDocument/ram:IssuerAssignedID", K::Identifier},
    {"BT-17", "Ausschreibung oder Los", "", "cac:OriginatorDocumentReference/cbc:ID",
     AG "ram:AdditionalReferencedDocument[ram:TypeCode='50']/ram:IssuerAssignedID", K::Identifier},
    {"BT-18", "Objektkennung", "", "cac:AdditionalDocumentReference[cbc:DocumentTypeCode='130']/cbc:ID",
     AG "ram:AdditionalReferencedDocument[ram:TypeCode='130']/ram:IssuerAssignedID", K::Identifier},
    {"BT-18-1", "Schema der Objektkennung", "", "@schemeID", "../ram:ReferenceTypeCode", K::Code, C::None,
     "BT-18", R::Scheme},
    {"BT-19", "Buchungsreferenz des Käufers", "", "cbc:AccountingCost",
     ST "ram:ReceivableSpecifiedTradeAccountingAccount/ram:ID", K::Text},
    {"BT-20", "Zahlungsbedingungen", "", "cac:PaymentTerms/cbc:Note",
     ST "ram:SpecifiedTradePaymentTerms/ram:Description", K::Text},

    {"BG-1", "Bemerkung zur Rechnung", "", "cbc:Note", ED "ram:IncludedNote", K::Group},
    {"BT-21", "Betreff der Bemerkung", "BG-1", "", "ram:SubjectCode", K::Code, C::NoteSubject},
    {"BT-22", "Bemerkung", "BG-1", ".", "ram:Content", K::Text},

    {"BG-2", "Prozesssteuerung", "", ".", "rsm:ExchangedDocumentContext", K::Group},
    {"BT-23", "Geschäftsprozess", "BG-2", "cbc:ProfileID",
     "ram:BusinessProcessSpecifiedDocumentContextParameter/ram:ID", K::Text},
    {"BT-24", "Spezifikationskennung", "BG-2", "cbc:CustomizationID",
     "ram:GuidelineSpecifiedDocumentContextParameter/ram:ID", K::Identifier},

    {"BG-3", "Vorausgegangene Rechnung", "", "cac:BillingReference/cac:InvoiceDocumentReference",
     ST "ram:InvoiceReferencedDocument", K::Group},
    {"BT-25", "Nummer der vorausgegangenen Rechnung", "BG-3", "cbc:ID", "ram:IssuerAssignedID",
     K::Identifier},
    {"BT-26", "Datum der vorausgegangenen Rechnung", "BG-3", "cbc:IssueDate",
     "ram:FormattedIssueDateTime/qdt:DateTimeString", K::Date},

    // Seller
    {"BG-4", "Verkäufer", "", "cac:AccountingSupplierParty/cac:Party", AG "ram:SellerTradeParty", K::Group},
    {"BT-27", "Name des Verkäufers", "BG-4", "cac:PartyLegalEntity/cbc:RegistrationName", "ram:Name",
     K::Text},
    {"BT-28", "Handelsname des Verkäufers", "BG-4", "cac:PartyName/cbc:Name",
     "ram:SpecifiedLegalOrganization/ram:TradingBusinessName", K::Text},
    {"BT-29", "Kennung des Verkäufers", "BG-4", "cac:PartyIdentification/cbc:ID[@schemeID!='SEPA']",
     "ram:ID|ram:GlobalID", K::Identifier},
    {"BT-29-1", "Schema der Kennung des Verkäufers", "BG-4", "@schemeID", "@schemeID", K::Code, C::Scheme,
     "BT-29", R::Scheme},
    {"BT-30", "Registernummer des Verkäufers", "BG-4", "cac:PartyLegalEntity/cbc:CompanyID",
     "ram:SpecifiedLegalOrganization/ram:ID", K::Identifier},
    {"BT-30-1", "Schema der Registernummer des Verkäufers", "BG-4", "@schemeID", "@schemeID", K::Code,
     C::Scheme, "BT-30", R::Scheme},
    {"BT-31", "Umsatzsteuer-Identifikationsnummer des Verkäufers", "BG-4",
     "cac:PartyTaxScheme[cac:TaxScheme/cbc:ID='VAT']/cbc:CompanyID",
     "ram:SpecifiedTaxRegistration/ram:ID[@schemeID='VA']", K::Identifier},
    {"BT-32", "Steuernummer des Verkäufers", "BG-4",
     "cac:PartyTaxScheme[cac:TaxScheme/cbc:ID!='VAT']/cbc:CompanyID",
     "ram:SpecifiedTaxRegistration/ram:ID[@schemeID='FC']", K::Identifier},
    {"BT-33", "Weitere rechtliche Informationen zum Verkäufer", "BG-4",
     "cac:PartyLegalEntity/cbc:CompanyLegalForm", "ram:Description", K::Text},
    {"BT-34", "Elektronische Adresse des Verkäufers", "BG-4", "cbc:EndpointID",
     "ram:URIUniversalCommunication/ram:URIID", K::Identifier},
    {"BT-34-1", "Schema der elektronischen Adresse des Verkäufers", "BG-4", "@schemeID", "@schemeID", K::Code,
     C::Scheme, "BT-34", R::Scheme},

    {"BG-5", "Anschrift des Verkäufers", "BG-4", "cac:PostalAddress", "ram:PostalTradeAddress", K::Group},
    {"BT-35", "Straße und Hausnummer", "BG-5", "cbc:StreetName", "ram:LineOne", K::Text},
    {"BT-36", "Adresszusatz", "BG-5", "cbc:AdditionalStreetName", "ram:LineTwo", K::Text},
    {"BT-162", "Weiterer Adresszusatz", "BG-5", "cac:AddressLine/cbc:Line", "ram:LineThree", K::Text},
    {"BT-37", "Ort", "BG-5", "cbc:CityName", "ram:CityName", K::Text},
    {"BT-38", "Postleitzahl", "BG-5", "cbc:PostalZone", "ram:PostcodeCode", K::Text},
    {"BT-39", "Region", "BG-5", "cbc:CountrySubentity", "ram:CountrySubDivisionName", K::Text},
    {"BT-40", "Land", "BG-5", "cac:Country/cbc:IdentificationCode", "ram:CountryID", K::Code, C::Country},

    {"BG-6", "Kontakt beim Verkäufer", "BG-4", "cac:Contact", "ram:DefinedTradeContact", K::Group},
    {"BT-41", "Ansprechpartner", "BG-6", "cbc:Name", "ram:PersonName|ram:DepartmentName", K::Text},
    {"BT-42", "Telefon", "BG-6", "cbc:Telephone", "ram:TelephoneUniversalCommunication/ram:CompleteNumber",
     K::Text},
    {"BT-43", "E-Mail", "BG-6", "cbc:ElectronicMail", "ram:EmailURIUniversalCommunication/ram:URIID",
     K::Text},

    // Buyer
    {"BG-7", "Käufer", "", "cac:AccountingCustomerParty/cac:Party", AG "ram:BuyerTradeParty", K::Group},
    {"BT-44", "Name des Käufers", "BG-7", "cac:PartyLegalEntity/cbc:RegistrationName", "ram:Name", K::Text},
    {"BT-45", "Handelsname des Käufers", "BG-7", "cac:PartyName/cbc:Name",
     "ram:SpecifiedLegalOrganization/ram:TradingBusinessName", K::Text},
    {"BT-46", "Kennung des Käufers", "BG-7", "cac:PartyIdentification/cbc:ID", "ram:ID|ram:GlobalID",
     K::Identifier},
    {"BT-46-1", "Schema der Kennung des Käufers", "BG-7", "@schemeID", "@schemeID", K::Code, C::Scheme,
     "BT-46", R::Scheme},
    {"BT-47", "Registernummer des Käufers", "BG-7", "cac:PartyLegalEntity/cbc:CompanyID",
     "ram:SpecifiedLegalOrganization/ram:ID", K::Identifier},
    {"BT-47-1", "Schema der Registernummer des Käufers", "BG-7", "@schemeID", "@schemeID", K::Code, C::Scheme,
     "BT-47", R::Scheme},
    {"BT-48", "Umsatzsteuer-Identifikationsnummer des Käufers", "BG-7", "cac:PartyTaxScheme/cbc:CompanyID",
     "ram:SpecifiedTaxRegistration/ram:ID", K::Identifier},
    {"BT-49", "Elektronische Adresse des Käufers", "BG-7", "cbc:EndpointID",
     "ram:URIUniversalCommunication/ram:URIID", K::Identifier},
    {"BT-49-1", "Schema der elektronischen Adresse des Käufers", "BG-7", "@schemeID", "@schemeID", K::Code,
     C::Scheme, "BT-49", R::Scheme},

    {"BG-8", "Anschrift des Käufers", "BG-7", "cac:PostalAddress", "ram:PostalTradeAddress", K::Group},
    {"BT-50", "Straße und Hausnummer", "BG-8", "cbc:StreetName", "ram:LineOne", K::Text},
    {"BT-51", "Adresszusatz", "BG-8", "cbc:AdditionalStreetName", "ram:LineTwo", K::Text},
    {"BT-163", "Weiterer Adresszusatz", "BG-8", "cac:AddressLine/cbc:Line", "ram:LineThree", K::Text},
    {"BT-52", "Ort", "BG-8", "cbc:CityName", "ram:CityName", K::Text},
    {"BT-53", "Postleitzahl", "BG-8", "cbc:PostalZone", "ram:PostcodeCode", K::Text},
    {"BT-54", "Region", "BG-8", "cbc:CountrySubentity", "ram:CountrySubDivisionName", K::Text},
    {"BT-55", "Land", "BG-8", "cac:Country/cbc:IdentificationCode", "ram:CountryID", K::Code, C::Country},

    {"BG-9", "Kontakt beim Käufer", "BG-7", "cac:Contact", "ram:DefinedTradeContact", K::Group},
    {"BT-56", "Ansprechpartner", "BG-9", "cbc:Name", "ram:PersonName|ram:DepartmentName", K::Text},
    {"BT-57", "Telefon", "BG-9", "cbc:Telephone", "ram:TelephoneUniversalCommunication/ram:CompleteNumber",
     K::Text},
    {"BT-58", "E-Mail", "BG-9", "cbc:ElectronicMail", "ram:EmailURIUniversalCommunication/ram:URIID",
     K::Text},

    // Payee
    {"BG-10", "Zahlungsempfänger", "", "cac:PayeeParty", ST "ram:PayeeTradeParty", K::Group},
    {"BT-59", "Name des Zahlungsempfängers", "BG-10", "cac:PartyName/cbc:Name", "ram:Name", K::Text},
    {"BT-60", "Kennung des Zahlungsempfängers", "BG-10", "cac:PartyIdentification/cbc:ID[@schemeID!='SEPA']",
     "ram:ID|ram:GlobalID", K::Identifier},
    {"BT-60-1", "Schema der Kennung des Zahlungsempfängers", "BG-10", "@schemeID", "@schemeID", K::Code,
     C::Scheme, "BT-60", R::Scheme},
    {"BT-61", "Registernummer des Zahlungsempfängers", "BG-10", "cac:PartyLegalEntity/cbc:CompanyID",
     "ram:SpecifiedLegalOrganization/ram:ID", K::Identifier},
    {"BT-61-1", "Schema der Registernummer des Zahlungsempfängers", "BG-10", "@schemeID", "@schemeID",
     K::Code, C::Scheme, "BT-61", R::Scheme},

    // Seller's tax representative
    {"BG-11", "Steuervertreter des Verkäufers", "", "cac:TaxRepresentativeParty",
     AG "ram:SellerTaxRepresentativeTradeParty", K::Group},
    {"BT-62", "Name des Steuervertreters", "BG-11", "cac:PartyName/cbc:Name", "ram:Name", K::Text},
    {"BT-63", "Umsatzsteuer-Identifikationsnummer des Steuervertreters", "BG-11",
     "cac:PartyTaxScheme/cbc:CompanyID", "ram:SpecifiedTaxRegistration/ram:ID", K::Identifier},
    {"BG-12", "Anschrift des Steuervertreters", "BG-11", "cac:PostalAddress", "ram:PostalTradeAddress",
     K::Group},
    {"BT-64", "Straße und Hausnummer", "BG-12", "cbc:StreetName", "ram:LineOne", K::Text},
    {"BT-65", "Adresszusatz", "BG-12", "cbc:AdditionalStreetName", "ram:LineTwo", K::Text},
    {"BT-164", "Weiterer Adresszusatz", "BG-12", "cac:AddressLine/cbc:Line", "ram:LineThree", K::Text},
    {"BT-66", "Ort", "BG-12", "cbc:CityName", "ram:CityName", K::Text},
    {"BT-67", "Postleitzahl", "BG-12", "cbc:PostalZone", "ram:PostcodeCode", K::Text},
    {"BT-68", "Region", "BG-12", "cbc:CountrySubentity", "ram:CountrySubDivisionName", K::Text},
    {"BT-69", "Land", "BG-12", "cac:Country/cbc:IdentificationCode", "ram:CountryID", K::Code, C::Country},

    // Delivery
    {"BG-13", "Lieferung", "", ".", ".", K::Group},
    {"BT-70", "Name des Empfängers", "BG-13", "cac:Delivery/cac:DeliveryParty/cac:PartyName/cbc:Name",
     DL "ram:ShipToTradeParty/ram:Name", K::Text},
    {"BT-71", "Kennung des Lieferorts", "BG-13", "cac:Delivery/cac:DeliveryLocation/cbc:ID",
     DL "ram:ShipToTradeParty/ram:ID|" DL "ram:ShipToTradeParty/ram:GlobalID", K::Identifier},
    {"BT-71-1", "Schema der Kennung des Lieferorts", "BG-13", "@schemeID", "@schemeID", K::Code, C::Scheme,
     "BT-71", R::Scheme},
    {"BT-72", "Tatsächliches Lieferdatum", "BG-13", "cac:Delivery/cbc:ActualDeliveryDate",
     DL "ram:ActualDeliverySupplyChainEvent/ram:OccurrenceDateTime/udt:DateTimeString", K::Date},
    {"BG-14", "Abrechnungszeitraum", "BG-13", "cac:InvoicePeriod", ST "ram:BillingSpecifiedPeriod", K::Group},
    {"BT-73", "Beginn des Abrechnungszeitraums", "BG-14", "cbc:StartDate",
     "ram:StartDateTime/udt:DateTimeString", K::Date},
    {"BT-74", "Ende des Abrechnungszeitraums", "BG-14", "cbc:EndDate", "ram:EndDateTime/udt:DateTimeString",
     K::Date},
    {"BG-15", "Lieferanschrift", "BG-13", "cac:Delivery/cac:DeliveryLocation/cac:Address",
     DL "ram:ShipToTradeParty/ram:PostalTradeAddress", K::Group},
    {"BT-75", "Straße und Hausnummer", "BG-15", "cbc:StreetName", "ram:LineOne", K::Text},
    {"BT-76", "Adresszusatz", "BG-15", "cbc:AdditionalStreetName", "ram:LineTwo", K::Text},
    {"BT-165", "Weiterer Adresszusatz", "BG-15", "cac:AddressLine/cbc:Line", "ram:LineThree", K::Text},
    {"BT-77", "Ort", "BG-15", "cbc:CityName", "ram:CityName", K::Text},
    {"BT-78", "Postleitzahl", "BG-15", "cbc:PostalZone", "ram:PostcodeCode", K::Text},
    {"BT-79", "Region", "BG-15", "cbc:CountrySubentity", "ram:CountrySubDivisionName", K::Text},
    {"BT-80", "Land", "BG-15", "cac:Country/cbc:IdentificationCode", "ram:CountryID", K::Code, C::Country},

    // Payment
    {"BG-16", "Zahlungsanweisungen", "", ".", ".", K::Group},
    {"BT-81", "Zahlungsart", "BG-16", UPM "cbc:PaymentMeansCode", PM "ram:TypeCode", K::Code,
     C::PaymentMeans},
    {"BT-82", "Zahlungsart (Text)", "BG-16", UPM "cbc:PaymentMeansCode/@name|" UPM "cbc:InstructionNote",
     PM "ram:Information", K::Text},
    {"BT-83", "Verwendungszweck", "BG-16", UPM "cbc:PaymentID", ST "ram:PaymentReference", K::Text},
    {"BG-17", "Überweisung", "BG-16", UPM "cac:PayeeFinancialAccount",
     PM "ram:PayeePartyCreditorFinancialAccount", K::Group},
    {"BT-84", "Kontonummer (IBAN)", "BG-17", "cbc:ID", "ram:IBANID|ram:ProprietaryID", K::Identifier},
    {"BT-85", "Kontoinhaber", "BG-17", "cbc:Name", "ram:AccountName", K::Text},
    {"BT-86", "BIC des Zahlungsdienstleisters", "BG-17", "cac:FinancialInstitutionBranch/cbc:ID",
     "../ram:PayeeSpecifiedCreditorFinancialInstitution/ram:BICID", K::Identifier},
    {"BG-18", "Zahlungskarte", "BG-16", UPM "cac:CardAccount",
     PM "ram:ApplicableTradeSettlementFinancialCard", K::Group},
    {"BT-87", "Kartennummer", "BG-18", "cbc:PrimaryAccountNumberID", "ram:ID", K::Text},
    {"BT-88", "Karteninhaber", "BG-18", "cbc:HolderName", "ram:CardholderName", K::Text},
    {"BG-19", "Lastschrift", "BG-16", ".", ".", K::Group},
    {"BT-89", "Mandatsreferenz", "BG-19", UPM "cac:PaymentMandate/cbc:ID",
     ST "ram:SpecifiedTradePaymentTerms/ram:DirectDebitMandateID", K::Identifier},
    {"BT-90", "Gläubiger-Identifikationsnummer", "BG-19",
     "/cac:AccountingSupplierParty/cac:Party/cac:PartyIdentification/cbc:ID[@schemeID='SEPA']|"
     "/cac:PayeeParty/cac:PartyIdentification/cbc:ID[@schemeID='SEPA']",
     ST "ram:CreditorReferenceID", K::Identifier},
    {"BT-91", "Belastetes Konto (IBAN)", "BG-19", UPM "cac:PaymentMandate/cac:PayerFinancialAccount/cbc:ID",
     PM "ram:PayerPartyDebtorFinancialAccount/ram:IBANID", K::Identifier},

    // Document level allowances and charges
    {"BG-20", "Nachlass auf Dokumentenebene", "", "cac:AllowanceCharge[cbc:ChargeIndicator='false','0']",
     ST "ram:SpecifiedTradeAllowanceCharge[ram:ChargeIndicator/udt:Indicator='false','0']", K::Group},
    {"BT-92", "Betrag des Nachlasses", "BG-20", "cbc:Amount", "ram:ActualAmount", K::Amount},
    {"BT-93", "Grundbetrag des Nachlasses", "BG-20", "cbc:BaseAmount", "ram:BasisAmount", K::Amount},
    {"BT-94", "Prozentsatz des Nachlasses", "BG-20", "cbc:MultiplierFactorNumeric", "ram:CalculationPercent",
     K::Percent},
    {"BT-95", "Umsatzsteuerkategorie des Nachlasses", "BG-20", "cac:TaxCategory/cbc:ID",
     "ram:CategoryTradeTax/ram:CategoryCode", K::Code, C::VatCategory},
    {"BT-96", "Umsatzsteuersatz des Nachlasses", "BG-20", "cac:TaxCategory/cbc:Percent",
     "ram:CategoryTradeTax/ram:RateApplicablePercent", K::Percent},
    {"BT-97", "Grund des Nachlasses", "BG-20", "cbc:AllowanceChargeReason", "ram:Reason", K::Text},
    {"BT-98", "Code für den Grund des Nachlasses", "BG-20", "cbc:AllowanceChargeReasonCode", "ram:ReasonCode",
     K::Code, C::AllowanceReason},
    {"BG-21", "Zuschlag auf Dokumentenebene", "", "cac:AllowanceCharge[cbc:ChargeIndicator='true','1']",
     ST "ram:SpecifiedTradeAllowanceCharge[ram:ChargeIndicator/udt:Indicator='true','1']", K::Group},
    {"BT-99", "Betrag des Zuschlags", "BG-21", "cbc:Amount", "ram:ActualAmount", K::Amount},
    {"BT-100", "Grundbetrag des Zuschlags", "BG-21", "cbc:BaseAmount", "ram:BasisAmount", K::Amount},
    {"BT-101", "Prozentsatz des Zuschlags", "BG-21", "cbc:MultiplierFactorNumeric", "ram:CalculationPercent",
     K::Percent},
    {"BT-102", "Umsatzsteuerkategorie des Zuschlags", "BG-21", "cac:TaxCategory/cbc:ID",
     "ram:CategoryTradeTax/ram:CategoryCode", K::Code, C::VatCategory},
    {"BT-103", "Umsatzsteuersatz des Zuschlags", "BG-21", "cac:TaxCategory/cbc:Percent",
     "ram:CategoryTradeTax/ram:RateApplicablePercent", K::Percent},
    {"BT-104", "Grund des Zuschlags", "BG-21", "cbc:AllowanceChargeReason", "ram:Reason", K::Text},
    {"BT-105", "Code für den Grund des Zuschlags", "BG-21", "cbc:AllowanceChargeReasonCode", "ram:ReasonCode",
     K::Code, C::ChargeReason},

    // Totals
    {"BG-22", "Gesamtbeträge", "", ".", ST "ram:SpecifiedTradeSettlementHeaderMonetarySummation", K::Group},
    {"BT-106", "Summe der Nettobeträge aller Positionen", "BG-22", LMT "cbc:LineExtensionAmount",
     "ram:LineTotalAmount", K::Amount},
    {"BT-107", "Summe der Nachlässe", "BG-22", LMT "cbc:AllowanceTotalAmount", "ram:AllowanceTotalAmount",
     K::Amount},
    {"BT-108", "Summe der Zuschläge", "BG-22", LMT "cbc:ChargeTotalAmount", "ram:ChargeTotalAmount",
     K::Amount},
    {"BT-109", "Gesamtbetrag ohne Umsatzsteuer", "BG-22", LMT "cbc:TaxExclusiveAmount",
     "ram:TaxBasisTotalAmount", K::Amount},
    {"BT-110", "Summe der Umsatzsteuer", "BG-22", "cac:TaxTotal/cbc:TaxAmount[@currencyID!=$BT-6]",
     "ram:TaxTotalAmount[@currencyID!=$BT-6]", K::Amount},
    {"BT-111", "Summe der Umsatzsteuer in der Steuerwährung", "BG-22",
     "cac:TaxTotal/cbc:TaxAmount[@currencyID=$BT-6]", "ram:TaxTotalAmount[@currencyID=$BT-6]", K::Amount},
    {"BT-112", "Gesamtbetrag einschließlich Umsatzsteuer", "BG-22", LMT "cbc:TaxInclusiveAmount",
     "ram:GrandTotalAmount", K::Amount},
    {"BT-113", "Bereits gezahlter Betrag", "BG-22", LMT "cbc:PrepaidAmount", "ram:TotalPrepaidAmount",
     K::Amount},
    {"BT-114", "Rundungsbetrag", "BG-22", LMT "cbc:PayableRoundingAmount", "ram:RoundingAmount", K::Amount},
    {"BT-115", "Fälliger Betrag", "BG-22", LMT "cbc:PayableAmount", "ram:DuePayableAmount", K::Amount},

    // VAT breakdown
    {"BG-23", "Aufschlüsselung der Umsatzsteuer", "", "cac:TaxTotal/cac:TaxSubtotal",
     ST "ram:ApplicableTradeTax", K::Group},
    {"BT-116", "Steuerpflichtiger Betrag", "BG-23", "cbc:TaxableAmount", "ram:BasisAmount", K::Amount},
    {"BT-117", "Steuerbetrag", "BG-23", "cbc:TaxAmount", "ram:CalculatedAmount", K::Amount},
    {"BT-118", "Umsatzsteuerkategorie", "BG-23", "cac:TaxCategory/cbc:ID", "ram:CategoryCode", K::Code,
     C::VatCategory},
    {"BT-119", "Umsatzsteuersatz", "BG-23", "cac:TaxCategory/cbc:Percent", "ram:RateApplicablePercent",
     K::Percent},
    {"BT-120", "Befreiungsgrund", "BG-23", "cac:TaxCategory/cbc:TaxExemptionReason", "ram:ExemptionReason",
     K::Text},
    {"BT-121", "Code für den Befreiungsgrund", "BG-23", "cac:TaxCategory/cbc:TaxExemptionReasonCode",
     "ram:ExemptionReasonCode", K::Code, C::VatExemption},

    // Supporting documents
    {"BG-24", "Rechnungsbegründende Unterlage", "",
     "cac:AdditionalDocumentReference[cbc:DocumentTypeCode!='130'][cbc:DocumentTypeCode!='50']",
     AG "ram:AdditionalReferencedDocument[ram:TypeCode='916']", K::Group},
    {"BT-122", "Kennung der Unterlage", "BG-24", "cbc:ID", "ram:IssuerAssignedID", K::Identifier},
    {"BT-123", "Beschreibung der Unterlage", "BG-24", "cbc:DocumentDescription", "ram:Name", K::Text},
    {"BT-124", "Ort der externen Unterlage", "BG-24", "cac:Attachment/cac:ExternalReference/cbc:URI",
     "ram:URIID", K::Text},
    {"BT-125", "Angehängte Unterlage", "BG-24", "cac:Attachment/cbc:EmbeddedDocumentBinaryObject",
     "ram:AttachmentBinaryObject", K::Binary},
    {"BT-125-1", "MIME-Code der angehängten Unterlage", "BG-24", "@mimeCode", "@mimeCode", K::Code, C::None,
     "BT-125", R::Mime},
    {"BT-125-2", "Dateiname der angehängten Unterlage", "BG-24", "@filename", "@filename", K::Text, C::None,
     "BT-125", R::FileName},

    // Payment by a third party (extension)
    {"BG-DEX-09", "Zahlung durch Dritte", "", "cac:PrepaidPayment", "", K::Group},
    {"BT-DEX-001", "Art der Zahlung durch Dritte", "BG-DEX-09", "cbc:ID", "", K::Text},
    {"BT-DEX-002", "Betrag der Zahlung durch Dritte", "BG-DEX-09", "cbc:PaidAmount", "", K::Amount},
    {"BT-DEX-003", "Beschreibung der Zahlung durch Dritte", "BG-DEX-09", "cbc:InstructionID", "", K::Text},

    // Lines
    {"BG-25", "Rechnungsposition", "", "cac:InvoiceLine|cac:CreditNoteLine",
     TT "ram:IncludedSupplyChainTradeLineItem", K::Group},
    {"BT-126", "Positionsnummer", "BG-25", "cbc:ID", "ram:AssociatedDocumentLineDocument/ram:LineID",
     K::Identifier},
    {"BT-127", "Bemerkung zur Position", "BG-25", "cbc:Note",
     "ram:AssociatedDocumentLineDocument/ram:IncludedNote/ram:Content", K::Text},
    {"BT-128", "Objektkennung der Position", "BG-25",
     "cac:DocumentReference[cbc:DocumentTypeCode='130']/cbc:ID",
     LS "ram:AdditionalReferencedDocument[ram:TypeCode='130']/ram:IssuerAssignedID", K::Identifier},
    {"BT-128-1", "Schema der Objektkennung der Position", "BG-25", "@schemeID", "../ram:ReferenceTypeCode",
     K::Code, C::None, "BT-128", R::Scheme},
    {"BT-129", "Menge", "BG-25", "cbc:InvoicedQuantity|cbc:CreditedQuantity",
     "ram:SpecifiedLineTradeDelivery/ram:BilledQuantity", K::Quantity},
    {"BT-130", "Einheit", "BG-25", "@unitCode", "@unitCode", K::Code, C::Unit, "BT-129", R::Unit},
    {"BT-131", "Nettobetrag der Position", "BG-25", "cbc:LineExtensionAmount",
     LS "ram:SpecifiedTradeSettlementLineMonetarySummation/ram:LineTotalAmount", K::Amount},
    {"BT-132", "Position in der Bestellung", "BG-25", "cac:OrderLineReference/cbc:LineID",
     "ram:SpecifiedLineTradeAgreement/ram:BuyerOrderReferencedDocument/ram:LineID", K::Identifier},
    {"BT-133", "Buchungsreferenz des Käufers", "BG-25", "cbc:AccountingCost",
     LS "ram:ReceivableSpecifiedTradeAccountingAccount/ram:ID", K::Text},
    {"BG-26", "Abrechnungszeitraum der Position", "BG-25", "cac:InvoicePeriod",
     LS "ram:BillingSpecifiedPeriod", K::Group},
    {"BT-134", "Beginn", "BG-26", "cbc:StartDate", "ram:StartDateTime/udt:DateTimeString", K::Date},
    {"BT-135", "Ende", "BG-26", "cbc:EndDate", "ram:EndDateTime/udt:DateTimeString", K::Date},
    {"BG-27", "Nachlass auf die Position", "BG-25", "cac:AllowanceCharge[cbc:ChargeIndicator='false','0']",
     LS "ram:SpecifiedTradeAllowanceCharge[ram:ChargeIndicator/udt:Indicator='false','0']", K::Group},
    {"BT-136", "Betrag des Nachlasses", "BG-27", "cbc:Amount", "ram:ActualAmount", K::Amount},
    {"BT-137", "Grundbetrag des Nachlasses", "BG-27", "cbc:BaseAmount", "ram:BasisAmount", K::Amount},
    {"BT-138", "Prozentsatz des Nachlasses", "BG-27", "cbc:MultiplierFactorNumeric", "ram:CalculationPercent",
     K::Percent},
    {"BT-139", "Grund des Nachlasses", "BG-27", "cbc:AllowanceChargeReason", "ram:Reason", K::Text},
    {"BT-140", "Code für den Grund des Nachlasses", "BG-27", "cbc:AllowanceChargeReasonCode",
     "ram:ReasonCode", K::Code, C::AllowanceReason},
    {"BG-28", "Zuschlag auf die Position", "BG-25", "cac:AllowanceCharge[cbc:ChargeIndicator='true','1']",
     LS "ram:SpecifiedTradeAllowanceCharge[ram:ChargeIndicator/udt:Indicator='true','1']", K::Group},
    {"BT-141", "Betrag des Zuschlags", "BG-28", "cbc:Amount", "ram:ActualAmount", K::Amount},
    {"BT-142", "Grundbetrag des Zuschlags", "BG-28", "cbc:BaseAmount", "ram:BasisAmount", K::Amount},
    {"BT-143", "Prozentsatz des Zuschlags", "BG-28", "cbc:MultiplierFactorNumeric", "ram:CalculationPercent",
     K::Percent},
    {"BT-144", "Grund des Zuschlags", "BG-28", "cbc:AllowanceChargeReason", "ram:Reason", K::Text},
    {"BT-145", "Code für den Grund des Zuschlags", "BG-28", "cbc:AllowanceChargeReasonCode", "ram:ReasonCode",
     K::Code, C::ChargeReason},
    {"BG-29", "Preis", "BG-25", "cac:Price", "ram:SpecifiedLineTradeAgreement", K::Group},
    {"BT-146", "Nettopreis", "BG-29", "cbc:PriceAmount", "ram:NetPriceProductTradePrice/ram:ChargeAmount",
     K::Amount},
    {"BT-147", "Nachlass auf den Preis", "BG-29",
     "cac:AllowanceCharge[cbc:ChargeIndicator='false','0']/cbc:Amount",
     "ram:GrossPriceProductTradePrice/ram:AppliedTradeAllowanceCharge/ram:ActualAmount", K::Amount},
    {"BT-148", "Bruttopreis", "BG-29", "cac:AllowanceCharge[cbc:ChargeIndicator='false','0']/cbc:BaseAmount",
     "ram:GrossPriceProductTradePrice/ram:ChargeAmount", K::Amount},
    {"BT-149", "Preisbasismenge", "BG-29", "cbc:BaseQuantity",
     "ram:NetPriceProductTradePrice/ram:BasisQuantity", K::Quantity},
    {"BT-150", "Einheit der Preisbasismenge", "BG-29", "@unitCode", "@unitCode", K::Code, C::Unit, "BT-149",
     R::Unit},
    {"BG-30", "Umsatzsteuer der Position", "BG-25", "cac:Item/cac:ClassifiedTaxCategory",
     LS "ram:ApplicableTradeTax", K::Group},
    {"BT-151", "Umsatzsteuerkategorie", "BG-30", "cbc:ID", "ram:CategoryCode", K::Code, C::VatCategory},
    {"BT-152", "Umsatzsteuersatz", "BG-30", "cbc:Percent", "ram:RateApplicablePercent", K::Percent},
    {"BG-31", "Artikel", "BG-25", "cac:Item", "ram:SpecifiedTradeProduct", K::Group},
    {"BT-153", "Artikelname", "BG-31", "cbc:Name", "ram:Name", K::Text},
    {"BT-154", "Artikelbeschreibung", "BG-31", "cbc:Description", "ram:Description", K::Text},
    {"BT-155", "Artikelnummer des Verkäufers", "BG-31", "cac:SellersItemIdentification/cbc:ID",
     "ram:SellerAssignedID", K::Identifier},
    {"BT-156", "Artikelnummer des Käufers", "BG-31", "cac:BuyersItemIdentification/cbc:ID",
     "ram:BuyerAssignedID", K::Identifier},
    {"BT-157", "Standardkennung des Artikels", "BG-31", "cac:StandardItemIdentification/cbc:ID",
     "ram:GlobalID", K::Identifier},
    {"BT-157-1", "Schema der Standardkennung", "BG-31", "@schemeID", "@schemeID", K::Code, C::Scheme,
     "BT-157", R::Scheme},
    {"BT-158", "Artikelklassifizierung", "BG-31", "cac:CommodityClassification/cbc:ItemClassificationCode",
     "ram:DesignatedProductClassification/ram:ClassCode", K::Identifier},
    {"BT-158-1", "Schema der Artikelklassifizierung", "BG-31", "@listID", "@listID", K::Code,
     C::ItemClassification, "BT-158", R::Scheme},
    {"BT-158-2", "Version des Schemas der Artikelklassifizierung", "BG-31", "@listVersionID",
     "@listVersionID", K::Text, C::None, "BT-158", R::SchemeVersion},
    {"BT-159", "Herkunftsland", "BG-31", "cac:OriginCountry/cbc:IdentificationCode",
     "ram:OriginTradeCountry/ram:ID", K::Code, C::Country},
    {"BG-32", "Artikeleigenschaft", "BG-31", "cac:AdditionalItemProperty",
     "ram:ApplicableProductCharacteristic", K::Group},
    {"BT-160", "Name der Eigenschaft", "BG-32", "cbc:Name", "ram:Description", K::Text},
    {"BT-161", "Wert der Eigenschaft", "BG-32", "cbc:Value", "ram:Value", K::Text},

    // Sub-lines (extension): a line within a line, with all terms of a line
    {"BG-DEX-01", "Unterposition", "BG-25", "cac:SubInvoiceLine", "", K::Group, C::None, "", R::None,
     "BG-25"},
};

#undef ED
#undef TT
#undef AG
#undef DL
#undef ST
#undef PM
#undef LS
#undef LMT
#undef UPM

struct Index {
    std::map<std::string, const TermDef*, std::less<>> byId;
    std::map<std::string, std::vector<const TermDef*>, std::less<>> members;
    std::map<std::string, std::vector<const TermDef*>, std::less<>> attributes;
    Index() {
        for (const TermDef& d : kTable) {
            byId.emplace(d.id, &d);
            if (*d.of)
                attributes[d.of].push_back(&d);
            else
                members[d.group].push_back(&d);
        }
    }
};

const Index& index() {
    static const Index idx;
    return idx;
}

} // namespace

const std::vector<TermDef>& termTable() {
    return kTable;
}

const TermDef* findTerm(std::string_view id) {
    auto it = index().byId.find(id);
    return it == index().byId.end() ? nullptr : it->second;
}

const std::vector<const TermDef*>& membersOf(std::string_view group) {
    static const std::vector<const TermDef*> none;
    auto it = index().members.find(group);
    return it == index().members.end() ? none : it->second;
}

const std::vector<const TermDef*>& attributesOf(std::string_view owner) {
    static const std::vector<const TermDef*> none;
    auto it = index().attributes.find(owner);
    return it == index().attributes.end() ? none : it->second;
}

const char* pathOf(const TermDef& d, Syntax s) {
    return s == Syntax::UBL ? d.ubl : d.cii;
}

const std::vector<std::string>& fixedElements(Syntax s) {
    // parent/child by local name
    static const std::vector<std::string> ubl = {"TaxScheme/ID"};
    static const std::vector<std::string> cii = {"ApplicableTradeTax/TypeCode", "CategoryTradeTax/TypeCode",
                                                 "ChargeIndicator/Indicator"};
    return s == Syntax::UBL ? ubl : cii;
}

} // namespace terms
