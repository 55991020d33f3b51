// The bindings' warnings on what EN 16931 does not use: UBL-CR, and the CII-SR
// and CII-DT rules flagged as warnings. Most name a place that should hold
// nothing; those are found together in one walk over the document.
#include "validate/table.h"

#include "syntax/syntax.h"

#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace validate::detail {

namespace {

// Where a statement lets the element stand after all.
enum class Unless {
    None,
    CreditNote,         // "… or ../cn:CreditNote": invoices only
    InHeaderSettlement, // "… or (ancestor::ram:ApplicableHeaderTradeSettlement)"
    ApplicableTradeTax, // "… or self::ram:ApplicableTradeTax"
};

// UBL: the place that should be empty, in local names from the root; "*Line"
// is (cac:InvoiceLine|cac:CreditNoteLine), a leading "//" any element of
// that name, a last step "@a" the attribute.
struct Absent {
    const char* id;
    const char* path;
    Unless unless = Unless::None;
};

const Absent kUbl[] = {
    {"UBL-CR-001", "UBLExtensions"},
    {"UBL-CR-003", "ProfileExecutionID"},
    {"UBL-CR-004", "CopyIndicator"},
    {"UBL-CR-005", "UUID"},
    {"UBL-CR-006", "IssueTime"},
    {"UBL-CR-007", "PricingCurrencyCode"},
    {"UBL-CR-008", "PaymentCurrencyCode"},
    {"UBL-CR-009", "PaymentAlternativeCurrencyCode"},
    {"UBL-CR-010", "AccountingCostCode"},
    {"UBL-CR-011", "LineCountNumeric"},
    {"UBL-CR-012", "InvoicePeriod/StartTime"},
    {"UBL-CR-013", "InvoicePeriod/EndTime"},
    {"UBL-CR-014", "InvoicePeriod/DurationMeasure"},
    {"UBL-CR-015", "InvoicePeriod/Description"},
    {"UBL-CR-016", "OrderReference/CopyIndicator"},
    {"UBL-CR-017", "OrderReference/UUID"},
    {"UBL-CR-018", "OrderReference/IssueDate"},
    {"UBL-CR-019", "OrderReference/IssueTime"},
    {"UBL-CR-020", "OrderReference/CustomerReference"},
    {"UBL-CR-021", "OrderReference/OrderTypeCode"},
    {"UBL-CR-022", "OrderReference/DocumentReference"},
    {"UBL-CR-023", "BillingReference/InvoiceDocumentReference/CopyIndicator"},
    {"UBL-CR-024", "BillingReference/InvoiceDocumentReference/UUID"},
    {"UBL-CR-025", "BillingReference/InvoiceDocumentReference/IssueTime"},
    {"UBL-CR-026", "BillingReference/InvoiceDocumentReference/DocumentTypeCode"},
    {"UBL-CR-027", "BillingReference/InvoiceDocumentReference/DocumentType"},
    {"UBL-CR-028", "BillingReference/InvoiceDocumentReference/XPath"},
    {"UBL-CR-029", "BillingReference/InvoiceDocumentReference/LanguageID"},
    {"UBL-CR-030", "BillingReference/InvoiceDocumentReference/LocaleCode"},
    {"UBL-CR-031", "BillingReference/InvoiceDocumentReference/VersionID"},
    {"UBL-CR-032", "BillingReference/InvoiceDocumentReference/DocumentStatusCode"},
    {"UBL-CR-033", "BillingReference/InvoiceDocumentReference/DocumentDescription"},
    {"UBL-CR-034", "BillingReference/InvoiceDocumentReference/Attachment"},
    {"UBL-CR-035", "BillingReference/InvoiceDocumentReference/ValidityPeriod"},
    {"UBL-CR-036", "BillingReference/InvoiceDocumentReference/IssuerParty"},
    {"UBL-CR-037", "BillingReference/InvoiceDocumentReference/ResultOfVerification"},
    {"UBL-CR-038", "BillingReference/SelfBilledInvoiceDocumentReference"},
    {"UBL-CR-039", "BillingReference/CreditNoteDocumentReference"},
    {"UBL-CR-040", "BillingReference/SelfBilledCreditNoteDocumentReference"},
    {"UBL-CR-041", "BillingReference/DebitNoteDocumentReference"},
    {"UBL-CR-042", "BillingReference/ReminderDocumentReference"},
    {"UBL-CR-043", "BillingReference/AdditionalDocumentReference"},
    {"UBL-CR-044", "BillingReference/BillingReferenceLine"},
    {"UBL-CR-045", "DespatchDocumentReference/CopyIndicator"},
    {"UBL-CR-046", "DespatchDocumentReference/UUID"},
    {"UBL-CR-047", "DespatchDocumentReference/IssueDate"},
    {"UBL-CR-048", "DespatchDocumentReference/IssueTime"},
    {"UBL-CR-049", "DespatchDocumentReference/DocumentTypeCode"},
    {"UBL-CR-050", "DespatchDocumentReference/DocumentType"},
    {"UBL-CR-051", "DespatchDocumentReference/XPath"},
    {"UBL-CR-052", "DespatchDocumentReference/LanguageID"},
    {"UBL-CR-053", "DespatchDocumentReference/LocaleCode"},
    {"UBL-CR-054", "DespatchDocumentReference/VersionID"},
    {"UBL-CR-055", "DespatchDocumentReference/DocumentStatusCode"},
    {"UBL-CR-056", "DespatchDocumentReference/DocumentDescription"},
    {"UBL-CR-057", "DespatchDocumentReference/Attachment"},
    {"UBL-CR-058", "DespatchDocumentReference/ValidityPeriod"},
    {"UBL-CR-059", "DespatchDocumentReference/IssuerParty"},
    {"UBL-CR-060", "DespatchDocumentReference/ResultOfVerification"},
    {"UBL-CR-061", "ReceiptDocumentReference/CopyIndicator"},
    {"UBL-CR-062", "ReceiptDocumentReference/UUID"},
    {"UBL-CR-063", "ReceiptDocumentReference/IssueDate"},
    {"UBL-CR-064", "ReceiptDocumentReference/IssueTime"},
    {"UBL-CR-065", "ReceiptDocumentReference/DocumentTypeCode"},
    {"UBL-CR-066", "ReceiptDocumentReference/DocumentType"},
    {"UBL-CR-067", "ReceiptDocumentReference/XPath"},
    {"UBL-CR-068", "ReceiptDocumentReference/LanguageID"},
    {"UBL-CR-069", "ReceiptDocumentReference/LocaleCode"},
    {"UBL-CR-070", "ReceiptDocumentReference/VersionID"},
    {"UBL-CR-071", "ReceiptDocumentReference/DocumentStatusCode"},
    {"UBL-CR-072", "ReceiptDocumentReference/DocumentDescription"},
    {"UBL-CR-073", "ReceiptDocumentReference/Attachment"},
    {"UBL-CR-074", "ReceiptDocumentReference/ValidityPeriod"},
    {"UBL-CR-075", "ReceiptDocumentReference/IssuerParty"},
    {"UBL-CR-076", "ReceiptDocumentReference/ResultOfVerification"},
    {"UBL-CR-077", "StatementDocumentReference"},
    {"UBL-CR-078", "OriginatorDocumentReference/CopyIndicator"},
    {"UBL-CR-079", "OriginatorDocumentReference/UUID"},
    {"UBL-CR-080", "OriginatorDocumentReference/IssueDate"},
    {"UBL-CR-081", "OriginatorDocumentReference/IssueTime"},
    {"UBL-CR-082", "OriginatorDocumentReference/DocumentTypeCode"},
    {"UBL-CR-083", "OriginatorDocumentReference/DocumentType"},
    {"UBL-CR-084", "OriginatorDocumentReference/XPath"},
    {"UBL-CR-085", "OriginatorDocumentReference/LanguageID"},
    {"UBL-CR-086", "OriginatorDocumentReference/LocaleCode"},
    {"UBL-CR-087", "OriginatorDocumentReference/VersionID"},
    {"UBL-CR-088", "OriginatorDocumentReference/DocumentStatusCode"},
    {"UBL-CR-089", "OriginatorDocumentReference/DocumentDescription"},
    {"UBL-CR-090", "OriginatorDocumentReference/Attachment"},
    {"UBL-CR-091", "OriginatorDocumentReference/ValidityPeriod"},
    {"UBL-CR-092", "OriginatorDocumentReference/IssuerParty"},
    {"UBL-CR-093", "OriginatorDocumentReference/ResultOfVerification"},
    {"UBL-CR-094", "ContractDocumentReference/CopyIndicator"},
    {"UBL-CR-095", "ContractDocumentReference/UUID"},
    {"UBL-CR-096", "ContractDocumentReference/IssueDate"},
    {"UBL-CR-097", "ContractDocumentReference/IssueTime"},
    {"UBL-CR-098", "ContractDocumentReference/DocumentTypeCode"},
    {"UBL-CR-099", "ContractDocumentReference/DocumentType"},
    {"UBL-CR-100", "ContractDocumentReference/XPath"},
    {"UBL-CR-101", "ContractDocumentReference/LanguageID"},
    {"UBL-CR-102", "ContractDocumentReference/LocaleCode"},
    {"UBL-CR-103", "ContractDocumentReference/VersionID"},
    {"UBL-CR-104", "ContractDocumentReference/DocumentStatusCode"},
    {"UBL-CR-105", "ContractDocumentReference/DocumentDescription"},
    {"UBL-CR-106", "ContractDocumentReference/Attachment"},
    {"UBL-CR-107", "ContractDocumentReference/ValidityPeriod"},
    {"UBL-CR-108", "ContractDocumentReference/IssuerParty"},
    {"UBL-CR-109", "ContractDocumentReference/ResultOfVerification"},
    {"UBL-CR-110", "AdditionalDocumentReference/CopyIndicator"},
    {"UBL-CR-111", "AdditionalDocumentReference/UUID"},
    {"UBL-CR-112", "AdditionalDocumentReference/IssueDate"},
    {"UBL-CR-113", "AdditionalDocumentReference/IssueTime"},
    {"UBL-CR-114", "AdditionalDocumentReference/DocumentType"},
    {"UBL-CR-115", "AdditionalDocumentReference/XPath"},
    {"UBL-CR-116", "AdditionalDocumentReference/LanguageID"},
    {"UBL-CR-117", "AdditionalDocumentReference/LocaleCode"},
    {"UBL-CR-118", "AdditionalDocumentReference/VersionID"},
    {"UBL-CR-119", "AdditionalDocumentReference/DocumentStatusCode"},
    {"UBL-CR-121", "AdditionalDocumentReference/Attachment/ExternalReference/DocumentHash"},
    {"UBL-CR-122", "AdditionalDocumentReference/Attachment/ExternalReference/HashAlgorithmMethod"},
    {"UBL-CR-123", "AdditionalDocumentReference/Attachment/ExternalReference/ExpiryDate"},
    {"UBL-CR-124", "AdditionalDocumentReference/Attachment/ExternalReference/ExpiryTime"},
    {"UBL-CR-125", "AdditionalDocumentReference/Attachment/ExternalReference/MimeCode"},
    {"UBL-CR-126", "AdditionalDocumentReference/Attachment/ExternalReference/FormatCode"},
    {"UBL-CR-127", "AdditionalDocumentReference/Attachment/ExternalReference/EncodingCode"},
    {"UBL-CR-128", "AdditionalDocumentReference/Attachment/ExternalReference/CharacterSetCode"},
    {"UBL-CR-129", "AdditionalDocumentReference/Attachment/ExternalReference/FileName"},
    {"UBL-CR-130", "AdditionalDocumentReference/Attachment/ExternalReference/Description"},
    {"UBL-CR-131", "AdditionalDocumentReference/ValidityPeriod"},
    {"UBL-CR-132", "AdditionalDocumentReference/IssuerParty"},
    {"UBL-CR-133", "AdditionalDocumentReference/ResultOfVerification"},
    {"UBL-CR-134", "ProjectReference/UUID"},
    {"UBL-CR-135", "ProjectReference/IssueDate"},
    {"UBL-CR-136", "ProjectReference/WorkPhaseReference"},
    {"UBL-CR-137", "Signature"},
    {"UBL-CR-138", "AccountingSupplierParty/CustomerAssignedAccountID"},
    {"UBL-CR-139", "AccountingSupplierParty/AdditionalAccountID"},
    {"UBL-CR-140", "AccountingSupplierParty/DataSendingCapability"},
    {"UBL-CR-141", "AccountingSupplierParty/Party/MarkCareIndicator"},
    {"UBL-CR-142", "AccountingSupplierParty/Party/MarkAttentionIndicator"},
    {"UBL-CR-143", "AccountingSupplierParty/Party/WebsiteURI"},
    {"UBL-CR-144", "AccountingSupplierParty/Party/LogoReferenceID"},
    {"UBL-CR-145", "AccountingSupplierParty/Party/IndustryClassificationCode"},
    {"UBL-CR-146", "AccountingSupplierParty/Party/Language"},
    {"UBL-CR-147", "AccountingSupplierParty/Party/PostalAddress/ID"},
    {"UBL-CR-148", "AccountingSupplierParty/Party/PostalAddress/AddressTypeCode"},
    {"UBL-CR-149", "AccountingSupplierParty/Party/PostalAddress/AddressFormatCode"},
    {"UBL-CR-150", "AccountingSupplierParty/Party/PostalAddress/Postbox"},
    {"UBL-CR-151", "AccountingSupplierParty/Party/PostalAddress/Floor"},
    {"UBL-CR-152", "AccountingSupplierParty/Party/PostalAddress/Room"},
    {"UBL-CR-153", "AccountingSupplierParty/Party/PostalAddress/BlockName"},
    {"UBL-CR-154", "AccountingSupplierParty/Party/PostalAddress/BuildingName"},
    {"UBL-CR-155", "AccountingSupplierParty/Party/PostalAddress/BuildingNumber"},
    {"UBL-CR-156", "AccountingSupplierParty/Party/PostalAddress/InhouseMail"},
    {"UBL-CR-157", "AccountingSupplierParty/Party/PostalAddress/Department"},
    {"UBL-CR-158", "AccountingSupplierParty/Party/PostalAddress/MarkAttention"},
    {"UBL-CR-159", "AccountingSupplierParty/Party/PostalAddress/MarkCare"},
    {"UBL-CR-160", "AccountingSupplierParty/Party/PostalAddress/PlotIdentification"},
    {"UBL-CR-161", "AccountingSupplierParty/Party/PostalAddress/CitySubdivisionName"},
    {"UBL-CR-162", "AccountingSupplierParty/Party/PostalAddress/CountrySubentityCode"},
    {"UBL-CR-163", "AccountingSupplierParty/Party/PostalAddress/Region"},
    {"UBL-CR-164", "AccountingSupplierParty/Party/PostalAddress/District"},
    {"UBL-CR-165", "AccountingSupplierParty/Party/PostalAddress/TimezoneOffset"},
    {"UBL-CR-166", "AccountingSupplierParty/Party/PostalAddress/Country/Name"},
    {"UBL-CR-167", "AccountingSupplierParty/Party/PostalAddress/LocationCoordinate"},
    {"UBL-CR-168", "AccountingSupplierParty/Party/PhysicalLocation"},
    {"UBL-CR-169", "AccountingSupplierParty/Party/PartyTaxScheme/RegistrationName"},
    {"UBL-CR-170", "AccountingSupplierParty/Party/PartyTaxScheme/TaxLevelCode"},
    {"UBL-CR-171", "AccountingSupplierParty/Party/PartyTaxScheme/ExemptionReasonCode"},
    {"UBL-CR-172", "AccountingSupplierParty/Party/PartyTaxScheme/ExemptionReason"},
    {"UBL-CR-173", "AccountingSupplierParty/Party/PartyTaxScheme/RegistrationAddress"},
    {"UBL-CR-174", "AccountingSupplierParty/Party/PartyTaxScheme/TaxScheme/Name"},
    {"UBL-CR-175", "AccountingSupplierParty/Party/PartyTaxScheme/TaxScheme/TaxTypeCode"},
    {"UBL-CR-176", "AccountingSupplierParty/Party/PartyTaxScheme/TaxScheme/CurrencyCode"},
    {"UBL-CR-177", "AccountingSupplierParty/Party/PartyTaxScheme/TaxScheme/JurisdictionRegionAddress"},
    {"UBL-CR-178", "AccountingSupplierParty/Party/PartyLegalEntity/RegistrationDate"},
    {"UBL-CR-179", "AccountingSupplierParty/Party/PartyLegalEntity/RegistrationExpirationDate"},
    {"UBL-CR-180", "AccountingSupplierParty/Party/PartyLegalEntity/CompanyLegalFormCode"},
    {"UBL-CR-181", "AccountingSupplierParty/Party/PartyLegalEntity/SoleProprietorshipIndicator"},
    {"UBL-CR-182", "AccountingSupplierParty/Party/PartyLegalEntity/CompanyLiquidationStatusCode"},
    {"UBL-CR-183", "AccountingSupplierParty/Party/PartyLegalEntity/CorporateStockAmount"},
    {"UBL-CR-184", "AccountingSupplierParty/Party/PartyLegalEntity/FullyPaidSharesIndicator"},
    {"UBL-CR-185", "AccountingSupplierParty/Party/PartyLegalEntity/RegistrationAddress"},
    {"UBL-CR-186", "AccountingSupplierParty/Party/PartyLegalEntity/CorporateRegistrationScheme"},
    {"UBL-CR-187", "AccountingSupplierParty/Party/PartyLegalEntity/HeadOfficeParty"},
    {"UBL-CR-188", "AccountingSupplierParty/Party/PartyLegalEntity/ShareholderParty"},
    {"UBL-CR-189", "AccountingSupplierParty/Party/Contact/ID"},
    {"UBL-CR-190", "AccountingSupplierParty/Party/Contact/Telefax"},
    {"UBL-CR-191", "AccountingSupplierParty/Party/Contact/Note"},
    {"UBL-CR-192", "AccountingSupplierParty/Party/Contact/OtherCommunication"},
    {"UBL-CR-193", "AccountingSupplierParty/Party/Person"},
    {"UBL-CR-194", "AccountingSupplierParty/Party/AgentParty"},
    {"UBL-CR-195", "AccountingSupplierParty/Party/ServiceProviderParty"},
    {"UBL-CR-196", "AccountingSupplierParty/Party/PowerOfAttorney"},
    {"UBL-CR-197", "AccountingSupplierParty/Party/FinancialAccount"},
    {"UBL-CR-198", "AccountingSupplierParty/DespatchContact"},
    {"UBL-CR-199", "AccountingSupplierParty/AccountingContact"},
    {"UBL-CR-200", "AccountingSupplierParty/SellerContact"},
    {"UBL-CR-201", "AccountingCustomerParty/CustomerAssignedAccountID"},
    {"UBL-CR-202", "AccountingCustomerParty/SupplierAssignedAccountID"},
    {"UBL-CR-203", "AccountingCustomerParty/AdditionalAccountID"},
    {"UBL-CR-204", "AccountingCustomerParty/Party/MarkCareIndicator"},
    {"UBL-CR-205", "AccountingCustomerParty/Party/MarkAttentionIndicator"},
    {"UBL-CR-206", "AccountingCustomerParty/Party/WebsiteURI"},
    {"UBL-CR-207", "AccountingCustomerParty/Party/LogoReferenceID"},
    {"UBL-CR-208", "AccountingCustomerParty/Party/IndustryClassificationCode"},
    {"UBL-CR-209", "AccountingCustomerParty/Party/Language"},
    {"UBL-CR-210", "AccountingCustomerParty/Party/PostalAddress/ID"},
    {"UBL-CR-211", "AccountingCustomerParty/Party/PostalAddress/AddressTypeCode"},
    {"UBL-CR-212", "AccountingCustomerParty/Party/PostalAddress/AddressFormatCode"},
    {"UBL-CR-213", "AccountingCustomerParty/Party/PostalAddress/Postbox"},
    {"UBL-CR-214", "AccountingCustomerParty/Party/PostalAddress/Floor"},
    {"UBL-CR-215", "AccountingCustomerParty/Party/PostalAddress/Room"},
    {"UBL-CR-216", "AccountingCustomerParty/Party/PostalAddress/BlockName"},
    {"UBL-CR-217", "AccountingCustomerParty/Party/PostalAddress/BuildingName"},
    {"UBL-CR-218", "AccountingCustomerParty/Party/PostalAddress/BuildingNumber"},
    {"UBL-CR-219", "AccountingCustomerParty/Party/PostalAddress/InhouseMail"},
    {"UBL-CR-220", "AccountingCustomerParty/Party/PostalAddress/Department"},
    {"UBL-CR-221", "AccountingCustomerParty/Party/PostalAddress/MarkAttention"},
    {"UBL-CR-222", "AccountingCustomerParty/Party/PostalAddress/MarkCare"},
    {"UBL-CR-223", "AccountingCustomerParty/Party/PostalAddress/PlotIdentification"},
    {"UBL-CR-224", "AccountingCustomerParty/Party/PostalAddress/CitySubdivisionName"},
    {"UBL-CR-225", "AccountingCustomerParty/Party/PostalAddress/CountrySubentityCode"},
    {"UBL-CR-226", "AccountingCustomerParty/Party/PostalAddress/Region"},
    {"UBL-CR-227", "AccountingCustomerParty/Party/PostalAddress/District"},
    {"UBL-CR-228", "AccountingCustomerParty/Party/PostalAddress/TimezoneOffset"},
    {"UBL-CR-229", "AccountingCustomerParty/Party/PostalAddress/Country/Name"},
    {"UBL-CR-230", "AccountingCustomerParty/Party/PostalAddress/LocationCoordinate"},
    {"UBL-CR-231", "AccountingCustomerParty/Party/PhysicalLocation"},
    {"UBL-CR-232", "AccountingCustomerParty/Party/PartyTaxScheme/RegistrationName"},
    {"UBL-CR-233", "AccountingCustomerParty/Party/PartyTaxScheme/TaxLevelCode"},
    {"UBL-CR-234", "AccountingCustomerParty/Party/PartyTaxScheme/ExemptionReasonCode"},
    {"UBL-CR-235", "AccountingCustomerParty/Party/PartyTaxScheme/ExemptionReason"},
    {"UBL-CR-236", "AccountingCustomerParty/Party/PartyTaxScheme/RegistrationAddress"},
    {"UBL-CR-237", "AccountingCustomerParty/Party/PartyTaxScheme/TaxScheme/Name"},
    {"UBL-CR-238", "AccountingCustomerParty/Party/PartyTaxScheme/TaxScheme/TaxTypeCode"},
    {"UBL-CR-239", "AccountingCustomerParty/Party/PartyTaxScheme/TaxScheme/CurrencyCode"},
    {"UBL-CR-240", "AccountingCustomerParty/Party/PartyTaxScheme/TaxScheme/JurisdictionRegionAddress"},
    {"UBL-CR-241", "AccountingCustomerParty/Party/PartyLegalEntity/RegistrationDate"},
    {"UBL-CR-242", "AccountingCustomerParty/Party/PartyLegalEntity/RegistrationExpirationDate"},
    {"UBL-CR-243", "AccountingCustomerParty/Party/PartyLegalEntity/CompanyLegalFormCode"},
    {"UBL-CR-244", "AccountingCustomerParty/Party/PartyLegalEntity/CompanyLegalForm"},
    {"UBL-CR-245", "AccountingCustomerParty/Party/PartyLegalEntity/SoleProprietorshipIndicator"},
    {"UBL-CR-246", "AccountingCustomerParty/Party/PartyLegalEntity/CompanyLiquidationStatusCode"},
    {"UBL-CR-247", "AccountingCustomerParty/Party/PartyLegalEntity/CorporateStockAmount"},
    {"UBL-CR-248", "AccountingCustomerParty/Party/PartyLegalEntity/FullyPaidSharesIndicator"},
    {"UBL-CR-249", "AccountingCustomerParty/Party/PartyLegalEntity/RegistrationAddress"},
    {"UBL-CR-250", "AccountingCustomerParty/Party/PartyLegalEntity/CorporateRegistrationScheme"},
    {"UBL-CR-251", "AccountingCustomerParty/Party/PartyLegalEntity/HeadOfficeParty"},
    {"UBL-CR-252", "AccountingCustomerParty/Party/PartyLegalEntity/ShareholderParty"},
    {"UBL-CR-253", "AccountingCustomerParty/Party/Contact/ID"},
    {"UBL-CR-254", "AccountingCustomerParty/Party/Contact/Telefax"},
    {"UBL-CR-255", "AccountingCustomerParty/Party/Contact/Note"},
    {"UBL-CR-256", "AccountingCustomerParty/Party/Contact/OtherCommunication"},
    {"UBL-CR-257", "AccountingCustomerParty/Party/Person"},
    {"UBL-CR-258", "AccountingCustomerParty/Party/AgentParty"},
    {"UBL-CR-259", "AccountingCustomerParty/Party/ServiceProviderParty"},
    {"UBL-CR-260", "AccountingCustomerParty/Party/PowerOfAttorney"},
    {"UBL-CR-261", "AccountingCustomerParty/Party/FinancialAccount"},
    {"UBL-CR-262", "AccountingCustomerParty/DeliveryContact"},
    {"UBL-CR-263", "AccountingCustomerParty/AccountingContact"},
    {"UBL-CR-264", "AccountingCustomerParty/BuyerContact"},
    {"UBL-CR-265", "PayeeParty/MarkCareIndicator"},
    {"UBL-CR-266", "PayeeParty/MarkAttentionIndicator"},
    {"UBL-CR-267", "PayeeParty/WebsiteURI"},
    {"UBL-CR-268", "PayeeParty/LogoReferenceID"},
    {"UBL-CR-269", "PayeeParty/EndpointID"},
    {"UBL-CR-270", "PayeeParty/IndustryClassificationCode"},
    {"UBL-CR-271", "PayeeParty/Language"},
    {"UBL-CR-272", "PayeeParty/PostalAddress"},
    {"UBL-CR-273", "PayeeParty/PhysicalLocation"},
    {"UBL-CR-274", "PayeeParty/PartyTaxScheme"},
    {"UBL-CR-275", "PayeeParty/PartyLegalEntity/RegistrationName"},
    {"UBL-CR-276", "PayeeParty/PartyLegalEntity/RegistrationDate"},
    {"UBL-CR-277", "PayeeParty/PartyLegalEntity/RegistrationExpirationDate"},
    {"UBL-CR-278", "PayeeParty/PartyLegalEntity/CompanyLegalFormCode"},
    {"UBL-CR-279", "PayeeParty/PartyLegalEntity/CompanyLegalForm"},
    {"UBL-CR-280", "PayeeParty/PartyLegalEntity/SoleProprietorshipIndicator"},
    {"UBL-CR-281", "PayeeParty/PartyLegalEntity/CompanyLiquidationStatusCode"},
    {"UBL-CR-282", "PayeeParty/PartyLegalEntity/CorporateStockAmount"},
    {"UBL-CR-283", "PayeeParty/PartyLegalEntity/FullyPaidSharesIndicator"},
    {"UBL-CR-284", "PayeeParty/PartyLegalEntity/RegistrationAddress"},
    {"UBL-CR-285", "PayeeParty/PartyLegalEntity/CorporateRegistrationScheme"},
    {"UBL-CR-286", "PayeeParty/PartyLegalEntity/HeadOfficeParty"},
    {"UBL-CR-287", "PayeeParty/PartyLegalEntity/ShareholderParty"},
    {"UBL-CR-288", "PayeeParty/Contact"},
    {"UBL-CR-289", "PayeeParty/Person"},
    {"UBL-CR-290", "PayeeParty/AgentParty"},
    {"UBL-CR-291", "PayeeParty/ServiceProviderParty"},
    {"UBL-CR-292", "PayeeParty/PowerOfAttorney"},
    {"UBL-CR-293", "PayeeParty/FinancialAccount"},
    {"UBL-CR-294", "BuyerCustomerParty"},
    {"UBL-CR-295", "SellerSupplierParty"},
    {"UBL-CR-296", "TaxRepresentativeParty/MarkCareIndicator"},
    {"UBL-CR-297", "TaxRepresentativeParty/MarkAttentionIndicator"},
    {"UBL-CR-298", "TaxRepresentativeParty/WebsiteURI"},
    {"UBL-CR-299", "TaxRepresentativeParty/LogoReferenceID"},
    {"UBL-CR-300", "TaxRepresentativeParty/EndpointID"},
    {"UBL-CR-301", "TaxRepresentativeParty/IndustryClassificationCode"},
    {"UBL-CR-302", "TaxRepresentativeParty/PartyIdentification"},
    {"UBL-CR-303", "TaxRepresentativeParty/Language"},
    {"UBL-CR-304", "TaxRepresentativeParty/PostalAddress/ID"},
    {"UBL-CR-305", "TaxRepresentativeParty/PostalAddress/AddressTypeCode"},
    {"UBL-CR-306", "TaxRepresentativeParty/PostalAddress/AddressFormatCode"},
    {"UBL-CR-307", "TaxRepresentativeParty/PostalAddress/Postbox"},
    {"UBL-CR-308", "TaxRepresentativeParty/PostalAddress/Floor"},
    {"UBL-CR-309", "TaxRepresentativeParty/PostalAddress/Room"},
    {"UBL-CR-310", "TaxRepresentativeParty/PostalAddress/BlockName"},
    {"UBL-CR-311", "TaxRepresentativeParty/PostalAddress/BuildingName"},
    {"UBL-CR-312", "TaxRepresentativeParty/PostalAddress/BuildingNumber"},
    {"UBL-CR-313", "TaxRepresentativeParty/PostalAddress/InhouseMail"},
    {"UBL-CR-314", "TaxRepresentativeParty/PostalAddress/Department"},
    {"UBL-CR-315", "TaxRepresentativeParty/PostalAddress/MarkAttention"},
    {"UBL-CR-316", "TaxRepresentativeParty/PostalAddress/MarkCare"},
    {"UBL-CR-317", "TaxRepresentativeParty/PostalAddress/PlotIdentification"},
    {"UBL-CR-318", "TaxRepresentativeParty/PostalAddress/CitySubdivisionName"},
    {"UBL-CR-319", "TaxRepresentativeParty/PostalAddress/CountrySubentityCode"},
    {"UBL-CR-320", "TaxRepresentativeParty/PostalAddress/Region"},
    {"UBL-CR-321", "TaxRepresentativeParty/PostalAddress/District"},
    {"UBL-CR-322", "TaxRepresentativeParty/PostalAddress/TimezoneOffset"},
    {"UBL-CR-323", "TaxRepresentativeParty/PostalAddress/Country/Name"},
    {"UBL-CR-324", "TaxRepresentativeParty/PostalAddress/LocationCoordinate"},
    {"UBL-CR-325", "TaxRepresentativeParty/PhysicalLocation"},
    {"UBL-CR-326", "TaxRepresentativeParty/PartyTaxScheme/RegistrationName"},
    {"UBL-CR-327", "TaxRepresentativeParty/PartyTaxScheme/TaxLevelCode"},
    {"UBL-CR-328", "TaxRepresentativeParty/PartyTaxScheme/ExemptionReasonCode"},
    {"UBL-CR-329", "TaxRepresentativeParty/PartyTaxScheme/ExemptionReason"},
    {"UBL-CR-330", "TaxRepresentativeParty/PartyTaxScheme/RegistrationAddress"},
    {"UBL-CR-331", "TaxRepresentativeParty/PartyTaxScheme/TaxScheme/Name"},
    {"UBL-CR-332", "TaxRepresentativeParty/PartyTaxScheme/TaxScheme/TaxTypeCode"},
    {"UBL-CR-333", "TaxRepresentativeParty/PartyTaxScheme/TaxScheme/CurrencyCode"},
    {"UBL-CR-334", "TaxRepresentativeParty/PartyTaxScheme/TaxScheme/JurisdictionRegionAddress"},
    {"UBL-CR-335", "TaxRepresentativeParty/PartyLegalEntity"},
    {"UBL-CR-336", "TaxRepresentativeParty/Contact"},
    {"UBL-CR-337", "TaxRepresentativeParty/Person"},
    {"UBL-CR-338", "TaxRepresentativeParty/AgentParty"},
    {"UBL-CR-339", "TaxRepresentativeParty/ServiceProviderParty"},
    {"UBL-CR-340", "TaxRepresentativeParty/PowerOfAttorney"},
    {"UBL-CR-341", "TaxRepresentativeParty/FinancialAccount"},
    {"UBL-CR-342", "Delivery/ID"},
    {"UBL-CR-343", "Delivery/Quantity"},
    {"UBL-CR-344", "Delivery/MinimumQuantity"},
    {"UBL-CR-345", "Delivery/MaximumQuantity"},
    {"UBL-CR-346", "Delivery/ActualDeliveryTime"},
    {"UBL-CR-347", "Delivery/LatestDeliveryDate"},
    {"UBL-CR-348", "Delivery/LatestDeliveryTime"},
    {"UBL-CR-349", "Delivery/ReleaseID"},
    {"UBL-CR-350", "Delivery/TrackingID"},
    {"UBL-CR-351", "Delivery/DeliveryLocation/Description"},
    {"UBL-CR-352", "Delivery/DeliveryLocation/Conditions"},
    {"UBL-CR-353", "Delivery/DeliveryLocation/CountrySubentity"},
    {"UBL-CR-354", "Delivery/DeliveryLocation/CountrySubentityCode"},
    {"UBL-CR-355", "Delivery/DeliveryLocation/LocationTypeCode"},
    {"UBL-CR-356", "Delivery/DeliveryLocation/InformationURI"},
    {"UBL-CR-357", "Delivery/DeliveryLocation/Name"},
    {"UBL-CR-358", "Delivery/DeliveryLocation/ValidityPeriod"},
    {"UBL-CR-359", "Delivery/DeliveryLocation/Address/ID"},
    {"UBL-CR-360", "Delivery/DeliveryLocation/Address/AddressTypeCode"},
    {"UBL-CR-361", "Delivery/DeliveryLocation/Address/AddressFormatCode"},
    {"UBL-CR-362", "Delivery/DeliveryLocation/Address/Postbox"},
    {"UBL-CR-363", "Delivery/DeliveryLocation/Address/Floor"},
    {"UBL-CR-364", "Delivery/DeliveryLocation/Address/Room"},
    {"UBL-CR-365", "Delivery/DeliveryLocation/Address/BlockName"},
    {"UBL-CR-366", "Delivery/DeliveryLocation/Address/BuildingName"},
    {"UBL-CR-367", "Delivery/DeliveryLocation/Address/BuildingNumber"},
    {"UBL-CR-368", "Delivery/DeliveryLocation/Address/InhouseMail"},
    {"UBL-CR-369", "Delivery/DeliveryLocation/Address/Department"},
    {"UBL-CR-370", "Delivery/DeliveryLocation/Address/MarkAttention"},
    {"UBL-CR-371", "Delivery/DeliveryLocation/Address/MarkCare"},
    {"UBL-CR-372", "Delivery/DeliveryLocation/Address/PlotIdentification"},
    {"UBL-CR-373", "Delivery/DeliveryLocation/Address/CitySubdivisionName"},
    {"UBL-CR-374", "Delivery/DeliveryLocation/Address/CountrySubentityCode"},
    {"UBL-CR-375", "Delivery/DeliveryLocation/Address/Region"},
    {"UBL-CR-376", "Delivery/DeliveryLocation/Address/District"},
    {"UBL-CR-377", "Delivery/DeliveryLocation/Address/TimezoneOffset"},
    {"UBL-CR-378", "Delivery/DeliveryLocation/Address/Country/Name"},
    {"UBL-CR-379", "Delivery/DeliveryLocation/Address/LocationCoordinate"},
    {"UBL-CR-380", "Delivery/DeliveryLocation/SubsidiaryLocation"},
    {"UBL-CR-381", "Delivery/DeliveryLocation/LocationCoordinate"},
    {"UBL-CR-382", "Delivery/AlternativeDeliveryLocation"},
    {"UBL-CR-383", "Delivery/RequestedDeliveryPeriod"},
    {"UBL-CR-384", "Delivery/EstimatedDeliveryPeriod"},
    {"UBL-CR-385", "Delivery/CarrierParty"},
    {"UBL-CR-386", "Delivery/DeliveryParty/MarkCareIndicator"},
    {"UBL-CR-387", "Delivery/DeliveryParty/MarkAttentionIndicator"},
    {"UBL-CR-388", "Delivery/DeliveryParty/WebsiteURI"},
    {"UBL-CR-389", "Delivery/DeliveryParty/LogoReferenceID"},
    {"UBL-CR-390", "Delivery/DeliveryParty/EndpointID"},
    {"UBL-CR-391", "Delivery/DeliveryParty/IndustryClassificationCode"},
    {"UBL-CR-392", "Delivery/DeliveryParty/PartyIdentification"},
    {"UBL-CR-393", "Delivery/DeliveryParty/Language"},
    {"UBL-CR-394", "Delivery/DeliveryParty/PostalAddress"},
    {"UBL-CR-395", "Delivery/DeliveryParty/PhysicalLocation"},
    {"UBL-CR-396", "Delivery/DeliveryParty/PartyTaxScheme"},
    {"UBL-CR-397", "Delivery/DeliveryParty/PartyLegalEntity"},
    {"UBL-CR-398", "Delivery/DeliveryParty/Contact"},
    {"UBL-CR-399", "Delivery/DeliveryParty/Person"},
    {"UBL-CR-400", "Delivery/DeliveryParty/AgentParty"},
    {"UBL-CR-401", "Delivery/DeliveryParty/ServiceProviderParty"},
    {"UBL-CR-402", "Delivery/DeliveryParty/PowerOfAttorney"},
    {"UBL-CR-403", "Delivery/DeliveryParty/FinancialAccount"},
    {"UBL-CR-404", "Delivery/NotifyParty"},
    {"UBL-CR-405", "Delivery/Despatch"},
    {"UBL-CR-406", "Delivery/DeliveryTerms"},
    {"UBL-CR-407", "Delivery/MinimumDeliveryUnit"},
    {"UBL-CR-408", "Delivery/MaximumDeliveryUnit"},
    {"UBL-CR-409", "Delivery/Shipment"},
    {"UBL-CR-410", "DeliveryTerms"},
    {"UBL-CR-411", "PaymentMeans/ID"},
    {"UBL-CR-412", "PaymentMeans/PaymentDueDate", Unless::CreditNote},
    {"UBL-CR-413", "PaymentMeans/PaymentChannelCode"},
    {"UBL-CR-414", "PaymentMeans/InstructionID"},
    {"UBL-CR-415", "PaymentMeans/CardAccount/CardTypeCode"},
    {"UBL-CR-416", "PaymentMeans/CardAccount/ValidityStartDate"},
    {"UBL-CR-417", "PaymentMeans/CardAccount/ExpiryDate"},
    {"UBL-CR-418", "PaymentMeans/CardAccount/IssuerID"},
    {"UBL-CR-419", "PaymentMeans/CardAccount/IssueNumberID"},
    {"UBL-CR-420", "PaymentMeans/CardAccount/CV2ID"},
    {"UBL-CR-421", "PaymentMeans/CardAccount/CardChipCode"},
    {"UBL-CR-422", "PaymentMeans/CardAccount/ChipApplicationID"},
    {"UBL-CR-424", "PaymentMeans/PayeeFinancialAccount/AliasName"},
    {"UBL-CR-425", "PaymentMeans/PayeeFinancialAccount/AccountTypeCode"},
    {"UBL-CR-426", "PaymentMeans/PayeeFinancialAccount/AccountFormatCode"},
    {"UBL-CR-427", "PaymentMeans/PayeeFinancialAccount/CurrencyCode"},
    {"UBL-CR-428", "PaymentMeans/PayeeFinancialAccount/PaymentNote"},
    {"UBL-CR-429", "PaymentMeans/PayeeFinancialAccount/FinancialInstitutionBranch/Name"},
    {"UBL-CR-430", "PaymentMeans/PayeeFinancialAccount/FinancialInstitutionBranch/FinancialInstitution/Name"},
    {"UBL-CR-431",
     "PaymentMeans/PayeeFinancialAccount/FinancialInstitutionBranch/FinancialInstitution/Address"},
    {"UBL-CR-432", "PaymentMeans/PayeeFinancialAccount/FinancialInstitutionBranch/Address"},
    {"UBL-CR-433", "PaymentMeans/PayeeFinancialAccount/Country"},
    {"UBL-CR-434", "PaymentMeans/CreditAccount"},
    {"UBL-CR-435", "PaymentMeans/PaymentMandate/MandateTypeCode"},
    {"UBL-CR-436", "PaymentMeans/PaymentMandate/MaximumPaymentInstructionsNumeric"},
    {"UBL-CR-437", "PaymentMeans/PaymentMandate/MaximumPaidAmount"},
    {"UBL-CR-438", "PaymentMeans/PaymentMandate/SignatureID"},
    {"UBL-CR-439", "PaymentMeans/PaymentMandate/PayerParty"},
    {"UBL-CR-440", "PaymentMeans/PaymentMandate/PayerFinancialAccount/Name"},
    {"UBL-CR-441", "PaymentMeans/PaymentMandate/PayerFinancialAccount/AliasName"},
    {"UBL-CR-442", "PaymentMeans/PaymentMandate/PayerFinancialAccount/AccountTypeCode"},
    {"UBL-CR-443", "PaymentMeans/PaymentMandate/PayerFinancialAccount/AccountFormatCode"},
    {"UBL-CR-444", "PaymentMeans/PaymentMandate/PayerFinancialAccount/CurrencyCode"},
    {"UBL-CR-445", "PaymentMeans/PaymentMandate/PayerFinancialAccount/PaymentNote"},
    {"UBL-CR-446", "PaymentMeans/PaymentMandate/PayerFinancialAccount/FinancialInstitutionBranch"},
    {"UBL-CR-447", "PaymentMeans/PaymentMandate/PayerFinancialAccount/Country"},
    {"UBL-CR-448", "PaymentMeans/PaymentMandate/ValidityPeriod"},
    {"UBL-CR-449", "PaymentMeans/PaymentMandate/PaymentReversalPeriod"},
    {"UBL-CR-450", "PaymentMeans/PaymentMandate/Clause"},
    {"UBL-CR-451", "PaymentMeans/TradeFinancing"},
    {"UBL-CR-452", "PaymentTerms/ID"},
    {"UBL-CR-453", "PaymentTerms/PaymentMeansID"},
    {"UBL-CR-454", "PaymentTerms/PrepaidPaymentReferenceID"},
    {"UBL-CR-455", "PaymentTerms/ReferenceEventCode"},
    {"UBL-CR-456", "PaymentTerms/SettlementDiscountPercent"},
    {"UBL-CR-457", "PaymentTerms/PenaltySurchargePercent"},
    {"UBL-CR-458", "PaymentTerms/PaymentPercent"},
    {"UBL-CR-459", "PaymentTerms/Amount"},
    {"UBL-CR-460", "PaymentTerms/SettlementDiscountAmount"},
    {"UBL-CR-461", "PaymentTerms/PenaltyAmount"},
    {"UBL-CR-462", "PaymentTerms/PaymentTermsDetailsURI"},
    {"UBL-CR-463", "PaymentTerms/PaymentDueDate"},
    {"UBL-CR-464", "PaymentTerms/InstallmentDueDate"},
    {"UBL-CR-465", "PaymentTerms/InvoicingPartyReference"},
    {"UBL-CR-466", "PaymentTerms/SettlementPeriod"},
    {"UBL-CR-467", "PaymentTerms/PenaltyPeriod"},
    {"UBL-CR-468", "PaymentTerms/ExchangeRate"},
    {"UBL-CR-469", "PaymentTerms/ValidityPeriod"},
    {"UBL-CR-470", "PrepaidPayment"},
    {"UBL-CR-471", "AllowanceCharge/ID"},
    {"UBL-CR-472", "AllowanceCharge/PrepaidIndicator"},
    {"UBL-CR-473", "AllowanceCharge/SequenceNumeric"},
    {"UBL-CR-474", "AllowanceCharge/AccountingCostCode"},
    {"UBL-CR-475", "AllowanceCharge/AccountingCost"},
    {"UBL-CR-476", "AllowanceCharge/PerUnitAmount"},
    {"UBL-CR-477", "AllowanceCharge/TaxCategory/Name"},
    {"UBL-CR-478", "AllowanceCharge/TaxCategory/BaseUnitMeasure"},
    {"UBL-CR-479", "AllowanceCharge/TaxCategory/PerUnitAmount"},
    {"UBL-CR-480", "AllowanceCharge/TaxCategory/TaxExemptionReasonCode"},
    {"UBL-CR-481", "AllowanceCharge/TaxCategory/TaxExemptionReason"},
    {"UBL-CR-482", "AllowanceCharge/TaxCategory/TierRange"},
    {"UBL-CR-483", "AllowanceCharge/TaxCategory/TierRatePercent"},
    {"UBL-CR-484", "AllowanceCharge/TaxCategory/TaxScheme/Name"},
    {"UBL-CR-485", "AllowanceCharge/TaxCategory/TaxScheme/TaxTypeCode"},
    {"UBL-CR-486", "AllowanceCharge/TaxCategory/TaxScheme/CurrencyCode"},
    {"UBL-CR-487", "AllowanceCharge/TaxCategory/TaxScheme/JurisdictionRegionAddress"},
    {"UBL-CR-488", "AllowanceCharge/TaxTotal"},
    {"UBL-CR-489", "AllowanceCharge/PaymentMeans"},
    {"UBL-CR-490", "TaxExchangeRate"},
    {"UBL-CR-491", "PricingExchangeRate"},
    {"UBL-CR-492", "PaymentExchangeRate"},
    {"UBL-CR-493", "PaymentAlternativeExchangeRate"},
    {"UBL-CR-494", "TaxTotal/RoundingAmount"},
    {"UBL-CR-495", "TaxTotal/TaxEvidenceIndicator"},
    {"UBL-CR-496", "TaxTotal/TaxIncludedIndicator"},
    {"UBL-CR-497", "TaxTotal/TaxSubtotal/CalculationSequenceNumeric"},
    {"UBL-CR-498", "TaxTotal/TaxSubtotal/TransactionCurrencyTaxAmount"},
    {"UBL-CR-499", "TaxTotal/TaxSubtotal/Percent"},
    {"UBL-CR-500", "TaxTotal/TaxSubtotal/BaseUnitMeasure"},
    {"UBL-CR-501", "TaxTotal/TaxSubtotal/PerUnitAmount"},
    {"UBL-CR-502", "TaxTotal/TaxSubtotal/TierRange"},
    {"UBL-CR-503", "TaxTotal/TaxSubtotal/TierRatePercent"},
    {"UBL-CR-504", "TaxTotal/TaxSubtotal/TaxCategory/Name"},
    {"UBL-CR-505", "TaxTotal/TaxSubtotal/TaxCategory/BaseUnitMeasure"},
    {"UBL-CR-506", "TaxTotal/TaxSubtotal/TaxCategory/PerUnitAmount"},
    {"UBL-CR-507", "TaxTotal/TaxSubtotal/TaxCategory/TierRange"},
    {"UBL-CR-508", "TaxTotal/TaxSubtotal/TaxCategory/TierRatePercent"},
    {"UBL-CR-509", "TaxTotal/TaxSubtotal/TaxCategory/TaxScheme/Name"},
    {"UBL-CR-510", "TaxTotal/TaxSubtotal/TaxCategory/TaxScheme/TaxTypeCode"},
    {"UBL-CR-511", "TaxTotal/TaxSubtotal/TaxCategory/TaxScheme/CurrencyCode"},
    {"UBL-CR-512", "TaxTotal/TaxSubtotal/TaxCategory/TaxScheme/JurisdictionRegionAddress"},
    {"UBL-CR-513", "WithholdingTaxTotal"},
    {"UBL-CR-514", "LegalMonetaryTotal/PayableAlternativeAmount"},
    {"UBL-CR-515", "*Line/UUID"},
    {"UBL-CR-516", "*Line/TaxPointDate"},
    {"UBL-CR-517", "*Line/AccountingCostCode"},
    {"UBL-CR-518", "*Line/PaymentPurposeCode"},
    {"UBL-CR-519", "*Line/FreeOfChargeIndicator"},
    {"UBL-CR-520", "*Line/InvoicePeriod/StartTime"},
    {"UBL-CR-521", "*Line/InvoicePeriod/EndTime"},
    {"UBL-CR-522", "*Line/InvoicePeriod/DurationMeasure"},
    {"UBL-CR-523", "*Line/InvoicePeriod/DescriptionCode"},
    {"UBL-CR-524", "*Line/InvoicePeriod/Description"},
    {"UBL-CR-525", "*Line/OrderLineReference/SalesOrderLineID"},
    {"UBL-CR-526", "*Line/OrderLineReference/UUID"},
    {"UBL-CR-527", "*Line/OrderLineReference/LineStatusCode"},
    {"UBL-CR-528", "*Line/OrderLineReference/OrderReference"},
    {"UBL-CR-529", "*Line/DespatchLineReference"},
    {"UBL-CR-530", "*Line/ReceiptLineReference"},
    {"UBL-CR-531", "*Line/BillingReference"},
    {"UBL-CR-532", "*Line/DocumentReference/CopyIndicator"},
    {"UBL-CR-533", "*Line/DocumentReference/UUID"},
    {"UBL-CR-534", "*Line/DocumentReference/IssueDate"},
    {"UBL-CR-535", "*Line/DocumentReference/IssueTime"},
    {"UBL-CR-537", "*Line/DocumentReference/DocumentType"},
    {"UBL-CR-538", "*Line/DocumentReference/XPath"},
    {"UBL-CR-539", "*Line/DocumentReference/LanguageID"},
    {"UBL-CR-540", "*Line/DocumentReference/LocaleCode"},
    {"UBL-CR-541", "*Line/DocumentReference/VersionID"},
    {"UBL-CR-542", "*Line/DocumentReference/DocumentStatusCode"},
    {"UBL-CR-543", "*Line/DocumentReference/DocumentDescription"},
    {"UBL-CR-544", "*Line/DocumentReference/Attachment"},
    {"UBL-CR-545", "*Line/DocumentReference/ValidityPeriod"},
    {"UBL-CR-546", "*Line/DocumentReference/IssuerParty"},
    {"UBL-CR-547", "*Line/DocumentReference/ResultOfVerification"},
    {"UBL-CR-548", "*Line/PricingReference"},
    {"UBL-CR-549", "*Line/OriginatorParty"},
    {"UBL-CR-550", "*Line/Delivery"},
    {"UBL-CR-551", "*Line/PaymentTerms"},
    {"UBL-CR-552", "*Line/AllowanceCharge/ID"},
    {"UBL-CR-553", "*Line/AllowanceCharge/PrepaidIndicator"},
    {"UBL-CR-554", "*Line/AllowanceCharge/SequenceNumeric"},
    {"UBL-CR-555", "*Line/AllowanceCharge/AccountingCostCode"},
    {"UBL-CR-556", "*Line/AllowanceCharge/AccountingCost"},
    {"UBL-CR-557", "*Line/AllowanceCharge/PerUnitAmount"},
    {"UBL-CR-558", "*Line/AllowanceCharge/TaxCategory"},
    {"UBL-CR-559", "*Line/AllowanceCharge/TaxTotal"},
    {"UBL-CR-560", "*Line/AllowanceCharge/PaymentMeans"},
    {"UBL-CR-561", "*Line/TaxTotal"},
    {"UBL-CR-562", "*Line/WithholdingTaxTotal"},
    {"UBL-CR-563", "*Line/Item/PackQuantity"},
    {"UBL-CR-564", "*Line/Item/PackSizeNumeric"},
    {"UBL-CR-565", "*Line/Item/CatalogueIndicator"},
    {"UBL-CR-566", "*Line/Item/HazardousRiskIndicator"},
    {"UBL-CR-567", "*Line/Item/AdditionalInformation"},
    {"UBL-CR-568", "*Line/Item/Keyword"},
    {"UBL-CR-569", "*Line/Item/BrandName"},
    {"UBL-CR-570", "*Line/Item/ModelName"},
    {"UBL-CR-571", "*Line/Item/BuyersItemIdentification/ExtendedID"},
    {"UBL-CR-572", "*Line/Item/BuyersItemIdentification/BarcodeSymbologyID"},
    {"UBL-CR-573", "*Line/Item/BuyersItemIdentification/PhysicalAttribute"},
    {"UBL-CR-574", "*Line/Item/BuyersItemIdentification/MeasurementDimension"},
    {"UBL-CR-575", "*Line/Item/BuyersItemIdentification/IssuerParty"},
    {"UBL-CR-576", "*Line/Item/SellersItemIdentification/ExtendedID"},
    {"UBL-CR-577", "*Line/Item/SellersItemIdentification/BarcodeSymbologyID"},
    {"UBL-CR-578", "*Line/Item/SellersItemIdentification/PhysicalAttribute"},
    {"UBL-CR-579", "*Line/Item/SellersItemIdentification/MeasurementDimension"},
    {"UBL-CR-580", "*Line/Item/SellersItemIdentification/IssuerParty"},
    {"UBL-CR-581", "*Line/Item/ManufacturersItemIdentification"},
    {"UBL-CR-582", "*Line/Item/StandardItemIdentification/ExtendedID"},
    {"UBL-CR-583", "*Line/Item/StandardItemIdentification/BarcodeSymbologyID"},
    {"UBL-CR-584", "*Line/Item/StandardItemIdentification/PhysicalAttribute"},
    {"UBL-CR-585", "*Line/Item/StandardItemIdentification/MeasurementDimension"},
    {"UBL-CR-586", "*Line/Item/StandardItemIdentification/IssuerParty"},
    {"UBL-CR-587", "*Line/Item/CatalogueItemIdentification"},
    {"UBL-CR-588", "*Line/Item/AdditionalItemIdentification"},
    {"UBL-CR-589", "*Line/Item/CatalogueDocumentReference"},
    {"UBL-CR-590", "*Line/Item/ItemSpecificationDocumentReference"},
    {"UBL-CR-591", "*Line/Item/OriginCountry/Name"},
    {"UBL-CR-592", "*Line/Item/CommodityClassification/NatureCode"},
    {"UBL-CR-593", "*Line/Item/CommodityClassification/CargoTypeCode"},
    {"UBL-CR-594", "*Line/Item/CommodityClassification/CommodityCode"},
    {"UBL-CR-595", "*Line/Item/TransactionConditions"},
    {"UBL-CR-596", "*Line/Item/HazardousItem"},
    {"UBL-CR-597", "*Line/Item/ClassifiedTaxCategory/Name"},
    {"UBL-CR-598", "*Line/Item/ClassifiedTaxCategory/BaseUnitMeasure"},
    {"UBL-CR-599", "*Line/Item/ClassifiedTaxCategory/PerUnitAmount"},
    {"UBL-CR-600", "*Line/Item/ClassifiedTaxCategory/TaxExemptionReasonCode"},
    {"UBL-CR-601", "*Line/Item/ClassifiedTaxCategory/TaxExemptionReason"},
    {"UBL-CR-602", "*Line/Item/ClassifiedTaxCategory/TierRange"},
    {"UBL-CR-603", "*Line/Item/ClassifiedTaxCategory/TierRatePercent"},
    {"UBL-CR-604", "*Line/Item/ClassifiedTaxCategory/TaxScheme/Name"},
    {"UBL-CR-605", "*Line/Item/ClassifiedTaxCategory/TaxScheme/TaxTypeCode"},
    {"UBL-CR-606", "*Line/Item/ClassifiedTaxCategory/TaxScheme/CurrencyCode"},
    {"UBL-CR-607", "*Line/Item/ClassifiedTaxCategory/TaxScheme/JurisdictionRegionAddress"},
    {"UBL-CR-608", "*Line/Item/AdditionalItemProperty/ID"},
    {"UBL-CR-609", "*Line/Item/AdditionalItemProperty/NameCode"},
    {"UBL-CR-610", "*Line/Item/AdditionalItemProperty/TestMethod"},
    {"UBL-CR-611", "*Line/Item/AdditionalItemProperty/ValueQuantity"},
    {"UBL-CR-612", "*Line/Item/AdditionalItemProperty/ValueQualifier"},
    {"UBL-CR-613", "*Line/Item/AdditionalItemProperty/ImportanceCode"},
    {"UBL-CR-614", "*Line/Item/AdditionalItemProperty/ListValue"},
    {"UBL-CR-615", "*Line/Item/AdditionalItemProperty/UsabilityPeriod"},
    {"UBL-CR-616", "*Line/Item/AdditionalItemProperty/ItemPropertyGroup"},
    {"UBL-CR-617", "*Line/Item/AdditionalItemProperty/RangeDimension"},
    {"UBL-CR-618", "*Line/Item/AdditionalItemProperty/ItemPropertyRange"},
    {"UBL-CR-619", "*Line/Item/ManufacturerParty"},
    {"UBL-CR-620", "*Line/Item/InformationContentProviderParty"},
    {"UBL-CR-621", "*Line/Item/OriginAddress"},
    {"UBL-CR-622", "*Line/Item/ItemInstance"},
    {"UBL-CR-623", "*Line/Item/Certificate"},
    {"UBL-CR-624", "*Line/Item/Dimension"},
    {"UBL-CR-625", "*Line/Price/PriceChangeReason"},
    {"UBL-CR-626", "*Line/Price/PriceTypeCode"},
    {"UBL-CR-627", "*Line/Price/PriceType"},
    {"UBL-CR-628", "*Line/Price/OrderableUnitFactorRate"},
    {"UBL-CR-629", "*Line/Price/ValidityPeriod"},
    {"UBL-CR-630", "*Line/Price/PriceList"},
    {"UBL-CR-632", "*Line/Price/AllowanceCharge/ID"},
    {"UBL-CR-633", "*Line/Price/AllowanceCharge/AllowanceChargeReasonCode"},
    {"UBL-CR-634", "*Line/Price/AllowanceCharge/AllowanceChargeReason"},
    {"UBL-CR-635", "*Line/Price/AllowanceCharge/MultiplierFactorNumeric"},
    {"UBL-CR-636", "*Line/Price/AllowanceCharge/PrepaidIndicator"},
    {"UBL-CR-637", "*Line/Price/AllowanceCharge/SequenceNumeric"},
    {"UBL-CR-638", "*Line/Price/AllowanceCharge/AccountingCostCode"},
    {"UBL-CR-639", "*Line/Price/AllowanceCharge/AccountingCost"},
    {"UBL-CR-640", "*Line/Price/AllowanceCharge/PerUnitAmount"},
    {"UBL-CR-641", "*Line/Price/AllowanceCharge/TaxCategory"},
    {"UBL-CR-642", "*Line/Price/AllowanceCharge/TaxTotal"},
    {"UBL-CR-643", "*Line/Price/AllowanceCharge/PaymentMeans"},
    {"UBL-CR-644", "*Line/Price/PricingExchangeRate"},
    {"UBL-CR-645", "*Line/DeliveryTerms"},
    {"UBL-CR-646", "*Line/SubInvoiceLine"},
    {"UBL-CR-647", "*Line/ItemPriceExtension"},
    {"UBL-CR-648", "CustomizationID/@schemeID"},
    {"UBL-CR-649", "ProfileID/@schemeID"},
    {"UBL-CR-650", "ID/@schemeID"},
    {"UBL-CR-651", "SalesOrderID/@schemeID"},
    {"UBL-CR-652", "//PartyTaxScheme/CompanyID/@schemeID"},
    {"UBL-CR-653", "PaymentMeans/PaymentID/@schemeID"},
    {"UBL-CR-654", "PaymentMeans/PayeeFinancialAccount/ID/@schemeID"},
    {"UBL-CR-655", "PaymentMeans/PayeeFinancialAccount/FinancialInstitutionBranch/ID/@schemeID"},
    {"UBL-CR-656", "InvoiceTypeCode/@listID"},
    {"UBL-CR-657", "DocumentCurrencyCode/@listID"},
    {"UBL-CR-658", "TaxCurrencyCode/@listID"},
    {"UBL-CR-659", "AdditionalDocumentReference/DocumentTypeCode/@listID"},
    {"UBL-CR-660", "//Country/IdentificationCode/@listID"},
    {"UBL-CR-661", "PaymentMeans/PaymentMeansCode/@listID"},
    {"UBL-CR-662", "//AllowanceChargeReasonCode/@listID"},
    {"UBL-CR-663", "//@unitCodeListID"},
    {"UBL-CR-664", "//FinancialInstitution"},
    {"UBL-CR-667", "//BuyersItemIdentification/ID/@schemeID"},
    {"UBL-CR-668", "//SellersItemIdentification/ID/@schemeID"},
    {"UBL-CR-669", "//Price/AllowanceCharge/AllowanceChargeReasonCode"},
    {"UBL-CR-670", "//Price/AllowanceCharge/AllowanceChargeReason"},
    {"UBL-CR-671", "//Price/AllowanceCharge/MultiplierFactorNumeric"},
    {"UBL-CR-672", "CreditNoteTypeCode/@listID"},
    {"UBL-CR-674", "//PrimaryAccountNumberID/@schemeID"},
    {"UBL-CR-675", "//CardAccount/NetworkID/@schemeID"},
    {"UBL-CR-676", "//PaymentMandate/ID/@schemeID"},
    {"UBL-CR-677", "//PaymentMandate/PayerFinancialAccount/ID/@schemeID"},
    {"UBL-CR-678", "//TaxCategory/ID/@schemeID"},
    {"UBL-CR-679", "//ClassifiedTaxCategory/ID/@schemeID"},
    {"UBL-CR-680", "//PaymentMeans/PayerFinancialAccount"},
    {"UBL-CR-681", "PaymentMeans/InstructionNote"},
    {"UBL-CR-682", "Delivery/DeliveryAddress"},
};

// CII: each rule's context and, below it, the place that should be empty.
// A context from the root, or "//" with any element of that name; "*TradeTax"
// any ram element whose name ends so, "*DocumentContextParameter" any element.
struct CiiAbsent {
    const char* id;
    const char* context;
    const char* path;
    Unless unless = Unless::None;
};

constexpr const char* kRoot = "";
constexpr const char* kContext = "ExchangedDocumentContext";
constexpr const char* kDocument = "ExchangedDocument";
constexpr const char* kAgreement = "SupplyChainTradeTransaction/ApplicableHeaderTradeAgreement";
constexpr const char* kDelivery = "SupplyChainTradeTransaction/ApplicableHeaderTradeDelivery";
constexpr const char* kSettlement = "SupplyChainTradeTransaction/ApplicableHeaderTradeSettlement";
constexpr const char* kSums = "SupplyChainTradeTransaction/ApplicableHeaderTradeSettlement/"
                              "SpecifiedTradeSettlementHeaderMonetarySummation";
constexpr const char* kLine = "SupplyChainTradeTransaction/IncludedSupplyChainTradeLineItem";
constexpr const char* kLineDocument =
    "SupplyChainTradeTransaction/IncludedSupplyChainTradeLineItem/AssociatedDocumentLineDocument";
constexpr const char* kLineAgreement =
    "SupplyChainTradeTransaction/IncludedSupplyChainTradeLineItem/SpecifiedLineTradeAgreement";
constexpr const char* kLineDelivery =
    "SupplyChainTradeTransaction/IncludedSupplyChainTradeLineItem/SpecifiedLineTradeDelivery";
constexpr const char* kLineSettlement =
    "SupplyChainTradeTransaction/IncludedSupplyChainTradeLineItem/SpecifiedLineTradeSettlement";
constexpr const char* kLineCategory = "SupplyChainTradeTransaction/IncludedSupplyChainTradeLineItem/"
                                      "SpecifiedLineTradeSettlement/ApplicableTradeTax/CategoryCode";
constexpr const char* kProduct =
    "SupplyChainTradeTransaction/IncludedSupplyChainTradeLineItem/SpecifiedTradeProduct";
constexpr const char* kAnyTax = "//*TradeTax";
constexpr const char* kAnyParameter = "//*DocumentContextParameter";
constexpr const char* kAnyPaymentMeans = "//SpecifiedTradeSettlementPaymentMeans";

const CiiAbsent kCii[] = {
    {"CII-SR-001", kContext, "SpecifiedTransactionID"},
    {"CII-SR-002", kContext, "TestIndicator"},
    {"CII-SR-006", kContext, "BIMSpecifiedDocumentContextParameter"},
    {"CII-SR-007", kContext, "ScenarioSpecifiedDocumentContextParameter"},
    {"CII-SR-008", kContext, "ApplicationSpecifiedDocumentContextParameter"},
    {"CII-SR-011", kContext, "SubsetSpecifiedDocumentContextParameter"},
    {"CII-SR-012", kContext, "MessageStandardSpecifiedDocumentContextParameter"},
    {"CII-SR-013", kDocument, "Name"},
    {"CII-SR-015", kDocument, "IssueDateTime/DateTime"},
    {"CII-SR-016", kDocument, "CopyIndicator"},
    {"CII-SR-017", kDocument, "Purpose"},
    {"CII-SR-018", kDocument, "ControlRequirementIndicator"},
    {"CII-SR-019", kDocument, "LanguageID"},
    {"CII-SR-020", kDocument, "PurposeCode"},
    {"CII-SR-021", kDocument, "RevisionDateTime"},
    {"CII-SR-022", kDocument, "VersionID"},
    {"CII-SR-023", kDocument, "GlobalID"},
    {"CII-SR-024", kDocument, "RevisionID"},
    {"CII-SR-025", kDocument, "PreviousRevisionID"},
    {"CII-SR-026", kDocument, "CategoryCode"},
    {"CII-SR-027", kDocument, "IncludedNote/Subject"},
    {"CII-SR-028", kDocument, "IncludedNote/ContentCode"},
    {"CII-SR-032", kDocument, "IncludedNote/ID"},
    {"CII-SR-033", kDocument, "EffectiveSpecifiedPeriod"},
    {"CII-SR-034", kDocument, "IssuerTradeParty"},
    {"CII-SR-035", kLine, "DescriptionCode"},
    {"CII-SR-036", kLine, "ParentLineID"},
    {"CII-SR-037", kLine, "LineStatusCode"},
    {"CII-SR-038", kLine, "LineStatusReasonCode"},
    {"CII-SR-04", kAnyParameter, "Value"},
    {"CII-SR-041", kLineDocument, "IncludedNote/SubjectCode"},
    {"CII-SR-042", kLineDocument, "IncludedNote/ID"},
    {"CII-SR-043", kLineDocument, "IncludedNote/Subject"},
    {"CII-SR-044", kLineDocument, "IncludedNote/ContentCode"},
    {"CII-SR-045", kProduct, "ID"},
    {"CII-SR-048", kProduct, "ManufacturerAssignedID"},
    {"CII-SR-049", kProduct, "TradeName"},
    {"CII-SR-05", kAnyParameter, "SpecifiedDocumentVersion"},
    {"CII-SR-050", kProduct, "TypeCode"},
    {"CII-SR-051", kProduct, "NetWeightMeasure"},
    {"CII-SR-052", kProduct, "GrossWeightMeasure"},
    {"CII-SR-053", kProduct, "ProductGroupID"},
    {"CII-SR-054", kProduct, "EndItemTypeCode"},
    {"CII-SR-055", kProduct, "EndItemName"},
    {"CII-SR-056", kProduct, "AreaDensityMeasure"},
    {"CII-SR-057", kProduct, "UseDescription"},
    {"CII-SR-058", kProduct, "BrandName"},
    {"CII-SR-059", kProduct, "SubBrandName"},
    {"CII-SR-060", kProduct, "DrainedNetWeightMeasure"},
    {"CII-SR-061", kProduct, "VariableMeasureIndicator"},
    {"CII-SR-062", kProduct, "ColourCode"},
    {"CII-SR-063", kProduct, "ColourDescription"},
    {"CII-SR-064", kProduct, "Designation"},
    {"CII-SR-065", kProduct, "FormattedCancellationAnnouncedLaunchDateTime"},
    {"CII-SR-066", kProduct, "FormattedLatestProductDataChangeDateTime"},
    {"CII-SR-067", kProduct, "ApplicableProductCharacteristic/ID"},
    {"CII-SR-068", kProduct, "ApplicableProductCharacteristic/TypeCode"},
    {"CII-SR-070", kProduct, "ApplicableProductCharacteristic/ValueMeasure"},
    {"CII-SR-071", kProduct, "ApplicableProductCharacteristic/MeasurementMethodCode"},
    {"CII-SR-073", kProduct, "ApplicableProductCharacteristic/ValueCode"},
    {"CII-SR-074", kProduct, "ApplicableProductCharacteristic/ValueDateTime"},
    {"CII-SR-075", kProduct, "ApplicableProductCharacteristic/ValueIndicator"},
    {"CII-SR-076", kProduct, "ApplicableProductCharacteristic/ContentTypeCode"},
    {"CII-SR-077", kProduct, "ApplicableProductCharacteristic/ValueSpecifiedBinaryFile"},
    {"CII-SR-078", kProduct, "ApplicableProductCharacteristic/ApplicableProductCharacteristicCondition"},
    {"CII-SR-079", kProduct, "ApplicableProductCharacteristic/ApplicableReferencedStandard"},
    {"CII-SR-080", kProduct, "ApplicableMaterialGoodsCharacteristic"},
    {"CII-SR-081", kProduct, "DesignatedProductClassification/SystemID"},
    {"CII-SR-082", kProduct, "DesignatedProductClassification/SystemName"},
    {"CII-SR-083", kProduct, "DesignatedProductClassification/ClassName"},
    {"CII-SR-084", kProduct, "DesignatedProductClassification/SubClassCode"},
    {"CII-SR-085", kProduct, "DesignatedProductClassification/ClassProductCharacteristic"},
    {"CII-SR-086", kProduct, "DesignatedProductClassification/ApplicableReferencedStandard"},
    {"CII-SR-087", kProduct, "IndividualTradeProductInstance"},
    {"CII-SR-088", kProduct, "CertificationEvidenceReferenceReferencedDocument"},
    {"CII-SR-089", kProduct, "InspectionReferenceReferencedDocument"},
    {"CII-SR-091", kProduct, "OriginTradeCountry/Name"},
    {"CII-SR-092", kProduct, "OriginTradeCountry/SubordinateTradeCountrySubDivision"},
    {"CII-SR-093", kProduct, "LinearSpatialDimension"},
    {"CII-SR-094", kProduct, "MinimumLinearSpatialDimension"},
    {"CII-SR-095", kProduct, "MaximumLinearSpatialDimension"},
    {"CII-SR-096", kProduct, "ManufacturerTradeParty"},
    {"CII-SR-097", kProduct, "PresentationSpecifiedBinaryFile"},
    {"CII-SR-098", kProduct, "MSDSReferenceReferencedDocument"},
    {"CII-SR-099", kProduct, "AdditionalReferenceReferencedDocument"},
    {"CII-SR-100", kProduct, "LegalRightsOwnerTradeParty"},
    {"CII-SR-101", kProduct, "BrandOwnerTradeParty"},
    {"CII-SR-102", kProduct, "IncludedReferencedProduct"},
    {"CII-SR-103", kProduct, "InformationNote"},
    {"CII-SR-104", kLineAgreement, "BuyerReference"},
    {"CII-SR-105", kLineAgreement, "BuyerRequisitionerTradeParty"},
    {"CII-SR-106", kLineAgreement, "ApplicableTradeDeliveryTerms"},
    {"CII-SR-107", kLineAgreement, "SellerOrderReferencedDocument"},
    {"CII-SR-108", kLineAgreement, "BuyerOrderReferencedDocument/IssuerAssignedID"},
    {"CII-SR-109", kLineAgreement, "QuotationReferencedDocument"},
    {"CII-SR-110", kLineAgreement, "ContractReferencedDocument"},
    {"CII-SR-111", kLineAgreement, "DemandForecastReferencedDocument"},
    {"CII-SR-112", kLineAgreement, "PromotionalDealReferencedDocument"},
    {"CII-SR-113", kLineAgreement, "AdditionalReferencedDocument"},
    {"CII-SR-114", kLineAgreement, "GrossPriceProductTradePrice/TypeCode"},
    {"CII-SR-115", kLineAgreement, "GrossPriceProductTradePrice/MinimumQuantity"},
    {"CII-SR-116", kLineAgreement, "GrossPriceProductTradePrice/MaximumQuantity"},
    {"CII-SR-117", kLineAgreement, "GrossPriceProductTradePrice/ChangeReason"},
    {"CII-SR-118", kLineAgreement, "GrossPriceProductTradePrice/OrderUnitConversionFactorNumeric"},
    {"CII-SR-120", kLineAgreement, "GrossPriceProductTradePrice/AppliedTradeAllowanceCharge/ID"},
    {"CII-SR-121", kLineAgreement, "GrossPriceProductTradePrice/AppliedTradeAllowanceCharge/SequenceNumeric"},
    {"CII-SR-122", kLineAgreement,
     "GrossPriceProductTradePrice/AppliedTradeAllowanceCharge/CalculationPercent"},
    {"CII-SR-123", kLineAgreement, "GrossPriceProductTradePrice/AppliedTradeAllowanceCharge/BasisAmount"},
    {"CII-SR-124", kLineAgreement, "GrossPriceProductTradePrice/AppliedTradeAllowanceCharge/BasisQuantity"},
    {"CII-SR-125", kLineAgreement,
     "GrossPriceProductTradePrice/AppliedTradeAllowanceCharge/PrepaidIndicator"},
    {"CII-SR-126", kLineAgreement, "GrossPriceProductTradePrice/AppliedTradeAllowanceCharge/UnitBasisAmount"},
    {"CII-SR-127", kLineAgreement, "GrossPriceProductTradePrice/AppliedTradeAllowanceCharge/ReasonCode"},
    {"CII-SR-128", kLineAgreement, "GrossPriceProductTradePrice/AppliedTradeAllowanceCharge/Reason"},
    {"CII-SR-129", kLineAgreement, "GrossPriceProductTradePrice/AppliedTradeAllowanceCharge/TypeCode"},
    {"CII-SR-130", kLineAgreement,
     "GrossPriceProductTradePrice/AppliedTradeAllowanceCharge/CategoryTradeTax"},
    {"CII-SR-131", kLineAgreement,
     "GrossPriceProductTradePrice/AppliedTradeAllowanceCharge/ActualTradeCurrencyExchange"},
    {"CII-SR-132", kLineAgreement, "GrossPriceProductTradePrice/ValiditySpecifiedPeriod"},
    {"CII-SR-133", kLineAgreement, "GrossPriceProductTradePrice/DeliveryTradeLocation"},
    {"CII-SR-134", kLineAgreement, "GrossPriceProductTradePrice/TradeComparisonReferencePrice"},
    {"CII-SR-135", kLineAgreement, "GrossPriceProductTradePrice/AssociatedReferencedDocument"},
    {"CII-SR-136", kLineAgreement, "NetPriceProductTradePrice/TypeCode"},
    {"CII-SR-138", kLineAgreement, "NetPriceProductTradePrice/MinimumQuantity"},
    {"CII-SR-139", kLineAgreement, "NetPriceProductTradePrice/MaximumQuantity"},
    {"CII-SR-140", kLineAgreement, "NetPriceProductTradePrice/ChangeReason"},
    {"CII-SR-141", kLineAgreement, "NetPriceProductTradePrice/OrderUnitConversionFactorNumeric"},
    {"CII-SR-142", kLineAgreement, "NetPriceProductTradePrice/AppliedTradeAllowanceCharge"},
    {"CII-SR-143", kLineAgreement, "NetPriceProductTradePrice/ValiditySpecifiedPeriod"},
    {"CII-SR-144", kLineAgreement, "NetPriceProductTradePrice/DeliveryTradeLocation"},
    {"CII-SR-145", kLineAgreement, "NetPriceProductTradePrice/TradeComparisonReferencePrice"},
    {"CII-SR-146", kLineAgreement, "NetPriceProductTradePrice/AssociatedReferencedDocument"},
    {"CII-SR-147", kLineAgreement, "RequisitionerReferencedDocument"},
    {"CII-SR-148", kLineAgreement, "ItemSellerTradeParty"},
    {"CII-SR-149", kLineAgreement, "ItemBuyerTradeParty"},
    {"CII-SR-150", kLineAgreement, "IncludedSpecifiedMarketplace"},
    {"CII-SR-151", kLineDelivery, "RequestedQuantity"},
    {"CII-SR-152", kLineDelivery, "ReceivedQuantity"},
    {"CII-SR-153", kLineDelivery, "ChargeFreeQuantity"},
    {"CII-SR-154", kLineDelivery, "PackageQuantity"},
    {"CII-SR-155", kLineDelivery, "ProductUnitQuantity"},
    {"CII-SR-156", kLineDelivery, "PerPackageUnitQuantity"},
    {"CII-SR-157", kLineDelivery, "NetWeightMeasure"},
    {"CII-SR-158", kLineDelivery, "GrossWeightMeasure"},
    {"CII-SR-159", kLineDelivery, "TheoreticalWeightMeasure"},
    {"CII-SR-160", kLineDelivery, "DespatchedQuantity"},
    {"CII-SR-161", kLineDelivery, "SpecifiedDeliveryAdjustment"},
    {"CII-SR-162", kLineDelivery, "IncludedSupplyChainPackaging"},
    {"CII-SR-163", kLineDelivery, "RelatedSupplyChainConsignment"},
    {"CII-SR-164", kLineDelivery, "ShipToTradeParty"},
    {"CII-SR-165", kLineDelivery, "UltimateShipToTradeParty"},
    {"CII-SR-166", kLineDelivery, "ShipFromTradeParty"},
    {"CII-SR-167", kLineDelivery, "ActualDespatchSupplyChainEvent"},
    {"CII-SR-168", kLineDelivery, "ActualPickUpSupplyChainEvent"},
    {"CII-SR-169", kLineDelivery, "RequestedDeliverySupplyChainEvent"},
    {"CII-SR-170", kLineDelivery, "ActualDeliverySupplyChainEvent"},
    {"CII-SR-171", kLineDelivery, "ActualReceiptSupplyChainEvent"},
    {"CII-SR-172", kLineDelivery, "AdditionalReferencedDocument"},
    {"CII-SR-173", kLineDelivery, "DespatchAdviceReferencedDocument"},
    {"CII-SR-174", kLineDelivery, "ReceivingAdviceReferencedDocument"},
    {"CII-SR-175", kLineDelivery, "DeliveryNoteReferencedDocument"},
    {"CII-SR-176", kLineDelivery, "ConsumptionReportReferencedDocument"},
    {"CII-SR-177", kLineDelivery, "PackingListReferencedDocument"},
    {"CII-SR-178", kLineSettlement, "PaymentReference"},
    {"CII-SR-179", kLineSettlement, "InvoiceIssuerReference"},
    {"CII-SR-180", kLineSettlement, "TotalAdjustmentAmount"},
    {"CII-SR-181", kLineSettlement, "DiscountIndicator"},
    {"CII-SR-182", kLineSettlement, "ApplicableTradeTax/CalculatedAmount"},
    {"CII-SR-183", kLineSettlement, "SpecifiedTradeAllowanceCharge/ChargeIndicator/IndicatorString"},
    {"CII-SR-184", kLineSettlement, "SpecifiedTradeAllowanceCharge/ID"},
    {"CII-SR-185", kLineSettlement, "SpecifiedTradeAllowanceCharge/SequenceNumeric"},
    {"CII-SR-186", kLineSettlement, "SpecifiedTradeAllowanceCharge/CalculationPercent/@format"},
    {"CII-SR-187", kLineSettlement, "SpecifiedTradeAllowanceCharge/BasisQuantity"},
    {"CII-SR-188", kLineSettlement, "SpecifiedTradeAllowanceCharge/PrepaidIndicator"},
    {"CII-SR-189", kLineSettlement, "SpecifiedTradeAllowanceCharge/UnitBasisAmount"},
    {"CII-SR-190", kLineSettlement, "SpecifiedTradeAllowanceCharge/TypeCode"},
    {"CII-SR-191", kLineSettlement, "SpecifiedTradeAllowanceCharge/CategoryTradeTax"},
    {"CII-SR-192", kLineSettlement, "SpecifiedTradeAllowanceCharge/ActualTradeCurrencyExchange"},
    {"CII-SR-193", kLineSettlement, "SpecifiedTradeAllowanceCharge/ID"},
    {"CII-SR-194", kLineSettlement, "SubtotalCalculatedTradeTax"},
    {"CII-SR-195", kLineSettlement, "SpecifiedLogisticsServiceCharge"},
    {"CII-SR-196", kLineSettlement, "SpecifiedTradePaymentTerms"},
    {"CII-SR-197", kLineSettlement, "SpecifiedTradeSettlementLineMonetarySummation/ChargeTotalAmount"},
    {"CII-SR-198", kLineSettlement, "SpecifiedTradeSettlementLineMonetarySummation/AllowanceTotalAmount"},
    {"CII-SR-199", kLineSettlement, "SpecifiedTradeSettlementLineMonetarySummation/TaxBasisTotalAmount"},
    {"CII-SR-200", kLineSettlement, "SpecifiedTradeSettlementLineMonetarySummation/TaxTotalAmount"},
    {"CII-SR-201", kLineSettlement, "SpecifiedTradeSettlementLineMonetarySummation/GrandTotalAmount"},
    {"CII-SR-202", kLineSettlement, "SpecifiedTradeSettlementLineMonetarySummation/InformationAmount"},
    {"CII-SR-203", kLineSettlement,
     "SpecifiedTradeSettlementLineMonetarySummation/TotalAllowanceChargeAmount"},
    {"CII-SR-204", kLineSettlement,
     "SpecifiedTradeSettlementLineMonetarySummation/TotalRetailValueInformationAmount"},
    {"CII-SR-205", kLineSettlement, "SpecifiedTradeSettlementLineMonetarySummation/GrossLineTotalAmount"},
    {"CII-SR-206", kLineSettlement, "SpecifiedTradeSettlementLineMonetarySummation/NetLineTotalAmount"},
    {"CII-SR-207", kLineSettlement,
     "SpecifiedTradeSettlementLineMonetarySummation/NetIncludingTaxesLineTotalAmount"},
    {"CII-SR-208", kLineSettlement,
     "SpecifiedTradeSettlementLineMonetarySummation/ProductWeightLossInformationAmount"},
    {"CII-SR-209", kLineSettlement, "SpecifiedFinancialAdjustment"},
    {"CII-SR-210", kLineSettlement, "InvoiceReferencedDocument"},
    {"CII-SR-212", kLineSettlement, "PayableSpecifiedTradeAccountingAccount"},
    {"CII-SR-213", kLineSettlement, "ReceivableSpecifiedTradeAccountingAccount/SetTriggerCode"},
    {"CII-SR-214", kLineSettlement, "ReceivableSpecifiedTradeAccountingAccount/TypeCode"},
    {"CII-SR-215", kLineSettlement, "ReceivableSpecifiedTradeAccountingAccount/AmountTypeCode"},
    {"CII-SR-216", kLineSettlement, "ReceivableSpecifiedTradeAccountingAccount/Name"},
    {"CII-SR-217", kLineSettlement,
     "ReceivableSpecifiedTradeAccountingAccount/CostReferenceDimensionPattern"},
    {"CII-SR-218", kLineSettlement, "PurchaseSpecifiedTradeAccountingAccount"},
    {"CII-SR-219", kLineSettlement, "SalesSpecifiedTradeAccountingAccount"},
    {"CII-SR-220", kLineSettlement, "SpecifiedTradeSettlementFinancialCard"},
    {"CII-SR-221", kLine, "IncludedSubordinateTradeLineItem"},
    {"CII-SR-222", kAgreement, "SellerTradeParty/RoleCode"},
    {"CII-SR-223", kAgreement, "SellerTradeParty/SpecifiedLegalOrganization/LegalClassificationCode"},
    {"CII-SR-224", kAgreement, "SellerTradeParty/SpecifiedLegalOrganization/Name"},
    {"CII-SR-225", kAgreement, "SellerTradeParty/SpecifiedLegalOrganization/PostalTradeAddress"},
    {"CII-SR-226", kAgreement, "SellerTradeParty/SpecifiedLegalOrganization/AuthorizedLegalRegistration"},
    {"CII-SR-227", kAgreement, "SellerTradeParty/DefinedTradeContact/ID"},
    {"CII-SR-228", kAgreement, "SellerTradeParty/DefinedTradeContact/TypeCode"},
    {"CII-SR-229", kAgreement, "SellerTradeParty/DefinedTradeContact/JobTitle"},
    {"CII-SR-230", kAgreement, "SellerTradeParty/DefinedTradeContact/Responsibility"},
    {"CII-SR-231", kAgreement, "SellerTradeParty/DefinedTradeContact/PersonID"},
    {"CII-SR-232", kAgreement, "SellerTradeParty/DefinedTradeContact/TelephoneUniversalCommunication/URIID"},
    {"CII-SR-233", kAgreement,
     "SellerTradeParty/DefinedTradeContact/TelephoneUniversalCommunication/ChannelCode"},
    {"CII-SR-234", kAgreement, "SellerTradeParty/DefinedTradeContact/DirectTelephoneUniversalCommunication"},
    {"CII-SR-235", kAgreement, "SellerTradeParty/DefinedTradeContact/MobileTelephoneUniversalCommunication"},
    {"CII-SR-236", kAgreement, "SellerTradeParty/DefinedTradeContact/FaxUniversalCommunication"},
    {"CII-SR-237", kAgreement,
     "SellerTradeParty/DefinedTradeContact/EmailURIUniversalCommunication/ChannelCode"},
    {"CII-SR-238", kAgreement,
     "SellerTradeParty/DefinedTradeContact/EmailURIUniversalCommunication/CompleteNumber"},
    {"CII-SR-239", kAgreement, "SellerTradeParty/DefinedTradeContact/TelexUniversalCommunication"},
    {"CII-SR-240", kAgreement, "SellerTradeParty/DefinedTradeContact/VOIPUniversalCommunication"},
    {"CII-SR-241", kAgreement, "SellerTradeParty/DefinedTradeContact/InstantMessagingUniversalCommunication"},
    {"CII-SR-242", kAgreement, "SellerTradeParty/DefinedTradeContact/SpecifiedNote"},
    {"CII-SR-243", kAgreement, "SellerTradeParty/DefinedTradeContact/SpecifiedContactPerson"},
    {"CII-SR-244", kAgreement, "SellerTradeParty/URIUniversalCommunication/ChannelCode"},
    {"CII-SR-245", kAgreement, "SellerTradeParty/URIUniversalCommunication/CompleteNumber"},
    {"CII-SR-246", kAgreement, "SellerTradeParty/SpecifiedTaxRegistration/AssociatedRegisteredTax"},
    {"CII-SR-247", kAgreement, "SellerTradeParty/EndPointURIUniversalCommunication"},
    {"CII-SR-248", kAgreement, "SellerTradeParty/LogoAssociatedSpecifiedBinaryFile"},
    {"CII-SR-249", kAgreement, "BuyerTradeParty/RoleCode"},
    {"CII-SR-250", kAgreement, "BuyerTradeParty/Description"},
    {"CII-SR-251", kAgreement, "BuyerTradeParty/SpecifiedLegalOrganization/LegalClassificationCode"},
    {"CII-SR-252", kAgreement, "BuyerTradeParty/SpecifiedLegalOrganization/Name"},
    {"CII-SR-254", kAgreement, "BuyerTradeParty/SpecifiedLegalOrganization/PostalTradeAddress"},
    {"CII-SR-255", kAgreement, "BuyerTradeParty/SpecifiedLegalOrganization/AuthorizedLegalRegistration"},
    {"CII-SR-256", kAgreement, "BuyerTradeParty/DefinedTradeContact/ID"},
    {"CII-SR-257", kAgreement, "BuyerTradeParty/DefinedTradeContact/TypeCode"},
    {"CII-SR-258", kAgreement, "BuyerTradeParty/DefinedTradeContact/JobTitle"},
    {"CII-SR-259", kAgreement, "BuyerTradeParty/DefinedTradeContact/Responsibility"},
    {"CII-SR-260", kAgreement, "BuyerTradeParty/DefinedTradeContact/PersonID"},
    {"CII-SR-261", kAgreement, "BuyerTradeParty/DefinedTradeContact/TelephoneUniversalCommunication/URIID"},
    {"CII-SR-262", kAgreement,
     "BuyerTradeParty/DefinedTradeContact/TelephoneUniversalCommunication/ChannelCode"},
    {"CII-SR-263", kAgreement, "BuyerTradeParty/DefinedTradeContact/DirectTelephoneUniversalCommunication"},
    {"CII-SR-264", kAgreement, "BuyerTradeParty/DefinedTradeContact/MobileTelephoneUniversalCommunication"},
    {"CII-SR-265", kAgreement, "BuyerTradeParty/DefinedTradeContact/FaxUniversalCommunication"},
    {"CII-SR-266", kAgreement,
     "BuyerTradeParty/DefinedTradeContact/EmailURIUniversalCommunication/ChannelCode"},
    {"CII-SR-267", kAgreement,
     "BuyerTradeParty/DefinedTradeContact/EmailURIUniversalCommunication/CompleteNumber"},
    {"CII-SR-268", kAgreement, "BuyerTradeParty/DefinedTradeContact/TelexUniversalCommunication"},
    {"CII-SR-269", kAgreement, "BuyerTradeParty/DefinedTradeContact/VOIPUniversalCommunication"},
    {"CII-SR-270", kAgreement, "BuyerTradeParty/DefinedTradeContact/InstantMessagingUniversalCommunication"},
    {"CII-SR-271", kAgreement, "BuyerTradeParty/DefinedTradeContact/SpecifiedNote"},
    {"CII-SR-272", kAgreement, "BuyerTradeParty/DefinedTradeContact/SpecifiedContactPerson"},
    {"CII-SR-273", kAgreement, "BuyerTradeParty/URIUniversalCommunication/ChannelCode"},
    {"CII-SR-274", kAgreement, "BuyerTradeParty/URIUniversalCommunication/CompleteNumber"},
    {"CII-SR-275", kAgreement, "BuyerTradeParty/SpecifiedTaxRegistration/AssociatedRegisteredTax"},
    {"CII-SR-276", kAgreement, "BuyerTradeParty/EndPointURIUniversalCommunication"},
    {"CII-SR-277", kAgreement, "BuyerTradeParty/LogoAssociatedSpecifiedBinaryFile"},
    {"CII-SR-278", kAgreement, "SalesAgentTradeParty"},
    {"CII-SR-279", kAgreement, "BuyerRequisitionerTradeParty"},
    {"CII-SR-280", kAgreement, "BuyerAssignedAccountantTradeParty"},
    {"CII-SR-281", kAgreement, "SellerAssignedAccountantTradeParty"},
    {"CII-SR-282", kAgreement, "SellerTaxRepresentativeTradeParty/ID"},
    {"CII-SR-283", kAgreement, "SellerTaxRepresentativeTradeParty/GlobalID"},
    {"CII-SR-284", kAgreement, "SellerTaxRepresentativeTradeParty/RoleCode"},
    {"CII-SR-285", kAgreement, "SellerTaxRepresentativeTradeParty/Description"},
    {"CII-SR-286", kAgreement, "SellerTaxRepresentativeTradeParty/SpecifiedLegalOrganization"},
    {"CII-SR-287", kAgreement, "SellerTaxRepresentativeTradeParty/DefinedTradeContact"},
    {"CII-SR-288", kAgreement, "SellerTaxRepresentativeTradeParty/URIUniversalCommunication"},
    {"CII-SR-289", kAgreement,
     "SellerTaxRepresentativeTradeParty/SpecifiedTaxRegistration/AssociatedRegisteredTax"},
    {"CII-SR-290", kAgreement, "SellerTaxRepresentativeTradeParty/EndPointURIUniversalCommunication"},
    {"CII-SR-291", kAgreement, "SellerTaxRepresentativeTradeParty/LogoAssociatedSpecifiedBinaryFile"},
    {"CII-SR-292", kAgreement, "ProductEndUserTradeParty"},
    {"CII-SR-293", kAgreement, "ApplicableTradeDeliveryTerms"},
    {"CII-SR-294", kAgreement, "SellerOrderReferencedDocument/LineID"},
    {"CII-SR-295", kAgreement, "BuyerOrderReferencedDocument/LineID"},
    {"CII-SR-296", kAgreement, "QuotationReferencedDocument"},
    {"CII-SR-297", kAgreement, "OrderResponseReferencedDocument"},
    {"CII-SR-298", kAgreement, "ContractReferencedDocument/LineID"},
    {"CII-SR-299", kAgreement, "DemandForecastReferencedDocument"},
    {"CII-SR-300", kAgreement, "SupplyInstructionReferencedDocument"},
    {"CII-SR-301", kAgreement, "PromotionalDealReferencedDocument"},
    {"CII-SR-302", kAgreement, "PriceListReferencedDocument"},
    {"CII-SR-303", kAgreement, "AdditionalReferencedDocument/LineID"},
    {"CII-SR-304", kAgreement, "RequisitionerReferencedDocument"},
    {"CII-SR-305", kAgreement, "BuyerAgentTradeParty"},
    {"CII-SR-306", kAgreement, "PurchaseConditionsReferencedDocument"},
    {"CII-SR-307", kAgreement, "SpecifiedProcuringProject/Description"},
    {"CII-SR-308", kDelivery, "RelatedSupplyChainConsignment"},
    {"CII-SR-309", kDelivery, "ShipToTradeParty/RoleCode"},
    {"CII-SR-310", kDelivery, "ShipToTradeParty/Description"},
    {"CII-SR-311", kDelivery, "ShipToTradeParty/SpecifiedLegalOrganization"},
    {"CII-SR-312", kDelivery, "ShipToTradeParty/DefinedTradeContact"},
    {"CII-SR-313", kDelivery, "ShipToTradeParty/URIUniversalCommunication"},
    {"CII-SR-314", kDelivery, "ShipToTradeParty/SpecifiedTaxRegistration"},
    {"CII-SR-315", kDelivery, "ShipToTradeParty/EndPointURIUniversalCommunication"},
    {"CII-SR-316", kDelivery, "ShipToTradeParty/LogoAssociatedSpecifiedBinaryFile"},
    {"CII-SR-317", kDelivery, "UltimateShipToTradeParty"},
    {"CII-SR-318", kDelivery, "ShipFromTradeParty"},
    {"CII-SR-319", kDelivery, "ActualDespatchSupplyChainEvent"},
    {"CII-SR-320", kDelivery, "ActualPickUpSupplyChainEvent"},
    {"CII-SR-321", kDelivery, "ActualDeliverySupplyChainEvent/ID"},
    {"CII-SR-322", kDelivery, "ActualDeliverySupplyChainEvent/OccurrenceDateTime/DateTime"},
    {"CII-SR-323", kDelivery, "ActualDeliverySupplyChainEvent/TypeCode"},
    {"CII-SR-324", kDelivery, "ActualDeliverySupplyChainEvent/Description"},
    {"CII-SR-325", kDelivery, "ActualDeliverySupplyChainEvent/DescriptionBinaryObject"},
    {"CII-SR-326", kDelivery, "ActualDeliverySupplyChainEvent/UnitQuantity"},
    {"CII-SR-327", kDelivery, "ActualDeliverySupplyChainEvent/LatestOccurrenceDateTime"},
    {"CII-SR-328", kDelivery, "ActualDeliverySupplyChainEvent/EarliestOccurrenceDateTime"},
    {"CII-SR-329", kDelivery, "ActualDeliverySupplyChainEvent/OccurrenceSpecifiedPeriod"},
    {"CII-SR-330", kDelivery, "ActualDeliverySupplyChainEvent/OccurrenceLogisticsLocation"},
    {"CII-SR-331", kDelivery, "ActualReceiptSupplyChainEvent"},
    {"CII-SR-332", kDelivery, "AdditionalReferencedDocument"},
    {"CII-SR-333", kDelivery, "DespatchAdviceReferencedDocument/LineID"},
    {"CII-SR-334", kDelivery, "DespatchAdviceReferencedDocument/LineID"},
    {"CII-SR-335", kDelivery, "DeliveryNoteReferencedDocument"},
    {"CII-SR-336", kDelivery, "ConsumptionReportReferencedDocument"},
    {"CII-SR-337", kDelivery, "PreviousDeliverySupplyChainEvent"},
    {"CII-SR-338", kDelivery, "PackingListReferencedDocument"},
    {"CII-SR-339", kSettlement, "DuePayableAmount"},
    {"CII-SR-340", kSettlement, "CreditorReferenceTypeCode"},
    {"CII-SR-341", kSettlement, "CreditorReferenceType"},
    {"CII-SR-342", kSettlement, "CreditorReferenceIssuerID"},
    {"CII-SR-344", kSettlement, "PaymentCurrencyCode"},
    {"CII-SR-345", kSettlement, "InvoiceIssuerReference"},
    {"CII-SR-346", kSettlement, "InvoiceDateTime"},
    {"CII-SR-347", kSettlement, "NextInvoiceDateTime"},
    {"CII-SR-348", kSettlement, "CreditReasonCode"},
    {"CII-SR-349", kSettlement, "CreditReason"},
    {"CII-SR-350", kSettlement, "InvoicerTradeParty"},
    {"CII-SR-351", kSettlement, "InvoiceeTradeParty"},
    {"CII-SR-352", kSettlement, "PayeeTradeParty/RoleCode"},
    {"CII-SR-353", kSettlement, "PayeeTradeParty/Description"},
    {"CII-SR-354", kSettlement, "PayeeTradeParty/SpecifiedLegalOrganization/LegalClassificationCode"},
    {"CII-SR-355", kSettlement, "PayeeTradeParty/SpecifiedLegalOrganization/Name"},
    {"CII-SR-356", kSettlement, "PayeeTradeParty/SpecifiedLegalOrganization/TradingBusinessName"},
    {"CII-SR-357", kSettlement, "PayeeTradeParty/SpecifiedLegalOrganization/PostalTradeAddress"},
    {"CII-SR-358", kSettlement, "PayeeTradeParty/SpecifiedLegalOrganization/AuthorizedLegalRegistration"},
    {"CII-SR-359", kSettlement, "PayeeTradeParty/DefinedTradeContact"},
    {"CII-SR-360", kSettlement, "PayeeTradeParty/PostalTradeAddress"},
    {"CII-SR-361", kSettlement, "PayeeTradeParty/URIUniversalCommunication"},
    {"CII-SR-362", kSettlement, "PayeeTradeParty/SpecifiedTaxRegistration"},
    {"CII-SR-363", kSettlement, "PayeeTradeParty/EndPointURIUniversalCommunication"},
    {"CII-SR-364", kSettlement, "PayeeTradeParty/LogoAssociatedSpecifiedBinaryFile"},
    {"CII-SR-365", kSettlement, "PayerTradeParty"},
    {"CII-SR-366", kSettlement, "TaxApplicableTradeCurrencyExchange"},
    {"CII-SR-367", kSettlement, "InvoiceApplicableTradeCurrencyExchange"},
    {"CII-SR-368", kSettlement, "PaymentApplicableTradeCurrencyExchange"},
    {"CII-SR-369", kSettlement, "SpecifiedTradeSettlementPaymentMeans/PaymentChannelCode"},
    {"CII-SR-370", kSettlement, "SpecifiedTradeSettlementPaymentMeans/GuaranteeMethodCode"},
    {"CII-SR-371", kSettlement, "SpecifiedTradeSettlementPaymentMeans/PaymentMethodCode"},
    {"CII-SR-372", kSettlement,
     "SpecifiedTradeSettlementPaymentMeans/ApplicableTradeSettlementFinancialCard/MicrochipIndicator"},
    {"CII-SR-373", kSettlement,
     "SpecifiedTradeSettlementPaymentMeans/ApplicableTradeSettlementFinancialCard/TypeCode"},
    {"CII-SR-375", kSettlement,
     "SpecifiedTradeSettlementPaymentMeans/ApplicableTradeSettlementFinancialCard/ExpiryDate"},
    {"CII-SR-376", kSettlement,
     "SpecifiedTradeSettlementPaymentMeans/ApplicableTradeSettlementFinancialCard/VerificationNumeric"},
    {"CII-SR-377", kSettlement,
     "SpecifiedTradeSettlementPaymentMeans/ApplicableTradeSettlementFinancialCard/ValidFromDateTime"},
    {"CII-SR-378", kSettlement,
     "SpecifiedTradeSettlementPaymentMeans/ApplicableTradeSettlementFinancialCard/CreditLimitAmount"},
    {"CII-SR-379", kSettlement,
     "SpecifiedTradeSettlementPaymentMeans/ApplicableTradeSettlementFinancialCard/CreditAvailableAmount"},
    {"CII-SR-380", kSettlement,
     "SpecifiedTradeSettlementPaymentMeans/ApplicableTradeSettlementFinancialCard/InterestRatePercent"},
    {"CII-SR-381", kSettlement,
     "SpecifiedTradeSettlementPaymentMeans/ApplicableTradeSettlementFinancialCard/Description"},
    {"CII-SR-382", kSettlement,
     "SpecifiedTradeSettlementPaymentMeans/PayerPartyDebtorFinancialAccount/AccountName"},
    {"CII-SR-384", kSettlement,
     "SpecifiedTradeSettlementPaymentMeans/PayerSpecifiedDebtorFinancialInstitution/ClearingSystemName"},
    {"CII-SR-385", kSettlement,
     "SpecifiedTradeSettlementPaymentMeans/PayerSpecifiedDebtorFinancialInstitution/Name"},
    {"CII-SR-386", kSettlement,
     "SpecifiedTradeSettlementPaymentMeans/PayerSpecifiedDebtorFinancialInstitution/"
     "LocationFinancialInstitutionAddress"},
    {"CII-SR-388", kSettlement, "SpecifiedTradeAllowanceCharge/ID"},
    {"CII-SR-389", kSettlement, "SpecifiedTradeAllowanceCharge/SequenceNumeric"},
    {"CII-SR-390", kSettlement, "SpecifiedTradeAllowanceCharge/BasisQuantity"},
    {"CII-SR-391", kSettlement, "SpecifiedTradeAllowanceCharge/PrepaidIndicator"},
    {"CII-SR-392", kSettlement, "SpecifiedTradeAllowanceCharge/UnitBasisAmount"},
    {"CII-SR-393", kSettlement, "SpecifiedTradeAllowanceCharge/TypeCode"},
    {"CII-SR-394", kSettlement, "SpecifiedTradeAllowanceCharge/ActualTradeCurrencyExchange"},
    {"CII-SR-395", kSettlement, "SubtotalCalculatedTradeTax"},
    {"CII-SR-396", kSettlement, "SpecifiedLogisticsServiceCharge"},
    {"CII-SR-397", kSettlement, "SpecifiedTradePaymentTerms/ID"},
    {"CII-SR-398", kSettlement, "SpecifiedTradePaymentTerms/FromEventCode"},
    {"CII-SR-399", kSettlement, "SpecifiedTradePaymentTerms/SettlementPeriodMeasure"},
    {"CII-SR-400", kSettlement, "SpecifiedTradePaymentTerms/DueDateDateTime/DateTime"},
    {"CII-SR-401", kSettlement, "SpecifiedTradePaymentTerms/TypeCode"},
    {"CII-SR-402", kSettlement, "SpecifiedTradePaymentTerms/InstructionTypeCode"},
    {"CII-SR-404", kSettlement, "SpecifiedTradePaymentTerms/PartialPaymentPercent"},
    {"CII-SR-405", kSettlement, "SpecifiedTradePaymentTerms/PaymentMeansID"},
    {"CII-SR-406", kSettlement, "SpecifiedTradePaymentTerms/PartialPaymentAmount"},
    {"CII-SR-407", kSettlement, "SpecifiedTradePaymentTerms/ApplicableTradePaymentPenaltyTerms"},
    {"CII-SR-408", kSettlement, "SpecifiedTradePaymentTerms/ApplicableTradePaymentDiscountTerms"},
    {"CII-SR-409", kSettlement, "SpecifiedTradePaymentTerms/PayeeTradeParty"},
    {"CII-SR-411", kSums, "InformationAmount"},
    {"CII-SR-412", kSums, "TotalDiscountAmount"},
    {"CII-SR-413", kSums, "TotalAllowanceChargeAmount"},
    {"CII-SR-414", kSums, "RetailValueExcludingTaxInformationAmount"},
    {"CII-SR-415", kSums, "TotalDepositFeeInformationAmount"},
    {"CII-SR-416", kSums, "ProductValueExcludingTobaccoTaxInformationAmount"},
    {"CII-SR-417", kSums, "TotalRetailValueInformationAmount"},
    {"CII-SR-418", kSums, "GrossLineTotalAmount"},
    {"CII-SR-419", kSums, "NetLineTotalAmount"},
    {"CII-SR-420", kSums, "NetIncludingTaxesLineTotalAmount"},
    {"CII-SR-421", kSettlement, "SpecifiedFinancialAdjustment"},
    {"CII-SR-422", kSettlement, "InvoiceReferencedDocument/LineID"},
    {"CII-SR-423", kSettlement, "ProFormaInvoiceReferencedDocument"},
    {"CII-SR-424", kSettlement, "LetterOfCreditReferencedDocument"},
    {"CII-SR-425", kSettlement, "FactoringAgreementReferencedDocument"},
    {"CII-SR-426", kSettlement, "FactoringListReferencedDocument"},
    {"CII-SR-427", kSettlement, "PayableSpecifiedTradeAccountingAccount"},
    {"CII-SR-428", kSettlement, "ReceivableSpecifiedTradeAccountingAccount/SetTriggerCode"},
    {"CII-SR-429", kSettlement, "ReceivableSpecifiedTradeAccountingAccount/TypeCode"},
    {"CII-SR-430", kSettlement, "ReceivableSpecifiedTradeAccountingAccount/AmountTypeCode"},
    {"CII-SR-431", kSettlement, "ReceivableSpecifiedTradeAccountingAccount/Name"},
    {"CII-SR-432", kSettlement, "ReceivableSpecifiedTradeAccountingAccount/CostReferenceDimensionPattern"},
    {"CII-SR-433", kSettlement, "PurchaseSpecifiedTradeAccountingAccount"},
    {"CII-SR-434", kSettlement, "SalesSpecifiedTradeAccountingAccount"},
    {"CII-SR-435", kSettlement, "SpecifiedTradeSettlementFinancialCard"},
    {"CII-SR-436", kSettlement, "SpecifiedAdvancePayment"},
    {"CII-SR-437", kSettlement, "UltimatePayeeTradeParty"},
    {"CII-SR-438", kRoot, "ValuationBreakdownStatement"},
    {"CII-SR-442", kAgreement, "Reference"},
    {"CII-SR-443", kSettlement, "SpecifiedTradeSettlementPaymentMeans/ID"},
    {"CII-SR-444", kSettlement,
     "SpecifiedTradeSettlementPaymentMeans/PayerPartyDebtorFinancialAccount/ProprietaryID"},
    {"CII-SR-445", kLineAgreement, "GrossPriceProductTradePrice/IncludedTradeTax"},
    {"CII-SR-446", kLineAgreement, "NetPriceProductTradePrice/IncludedTradeTax"},
    {"CII-SR-447", kLineAgreement, "UltimateCustomerOrderReferencedDocument"},
    {"CII-SR-448", kAgreement, "UltimateCustomerOrderReferencedDocument"},
    {"CII-SR-464", kAnyPaymentMeans, "PayerSpecifiedDebtorFinancialInstitution"},
    {"CII-DT-038", kAnyTax, "CalculatedRate"},
    {"CII-DT-039", kAnyTax, "CalculationSequenceNumeric"},
    {"CII-DT-040", kAnyTax, "BasisQuantity"},
    {"CII-DT-041", kAnyTax, "BasisAmount", Unless::InHeaderSettlement},
    {"CII-DT-042", kAnyTax, "UnitBasisAmount"},
    {"CII-DT-043", kAnyTax, "LineTotalBasisAmount"},
    {"CII-DT-044", kAnyTax, "AllowanceChargeBasisAmount"},
    {"CII-DT-045", kLineCategory, "@listID"},
    {"CII-DT-046", kLineCategory, "@listAgencyID"},
    {"CII-DT-047", kLineCategory, "@listVersionID"},
    {"CII-DT-048", kLineCategory, "@listURI"},
    {"CII-DT-049", kAnyTax, "CurrencyCode"},
    {"CII-DT-050", kAnyTax, "Jurisdiction"},
    {"CII-DT-051", kAnyTax, "CustomsDutyIndicator"},
    {"CII-DT-052", kAnyTax, "ExemptionReasonCode", Unless::ApplicableTradeTax},
    {"CII-DT-053", kAnyTax, "TaxBasisAllowanceRate"},
    {"CII-DT-054", kAnyTax, "TaxPointDate", Unless::InHeaderSettlement},
    {"CII-DT-055", kAnyTax, "Type"},
    {"CII-DT-056", kAnyTax, "InformationAmount"},
    {"CII-DT-057", kAnyTax, "CategoryName"},
    {"CII-DT-058", kAnyTax, "DueDateTypeCode", Unless::InHeaderSettlement},
    {"CII-DT-059", kAnyTax, "RateApplicablePercent/@format"},
    {"CII-DT-060", kAnyTax, "SpecifiedTradeAccountingAccount"},
    {"CII-DT-061", kAnyTax, "ServiceSupplyTradeCountry"},
    {"CII-DT-062", kAnyTax, "BuyerRepayableTaxSpecifiedTradeAccountingAccount"},
    {"CII-DT-063", kAnyTax, "SellerPayableTaxSpecifiedTradeAccountingAccount"},
    {"CII-DT-064", kAnyTax, "SellerRefundableTaxSpecifiedTradeAccountingAccount"},
    {"CII-DT-065", kAnyTax, "BuyerDeductibleTaxSpecifiedTradeAccountingAccount"},
    {"CII-DT-066", kAnyTax, "BuyerNonDeductibleTaxSpecifiedTradeAccountingAccount"},
    {"CII-DT-067", kAnyTax, "PlaceApplicableTradeLocation"},
    {"CII-DT-098", kAnyTax, "ExemptionReason", Unless::ApplicableTradeTax},
};

// The places of one syntax as a tree of steps, walked along the document.
class Places {
  public:
    struct Rule {
        std::string id, text;
    };
    std::vector<Rule> rules;

    // One path: the context's steps, then those below it (whose number
    // leads from the element found back to the context).
    void add(std::string id, std::string_view context, std::string_view path, Unless unless,
             const char* syntax) {
        const uint32_t rule = uint32_t(rules.size());
        rules.push_back({std::move(id), shown(context, path) +
                                            " gehört zu keinem Geschäftsbegriff der EN 16931 und sollte "
                                            "nicht angegeben sein (" +
                                            syntax + ")."});
        std::string full(context);
        if (!full.empty()) full += '/';
        full += path;
        std::vector<std::string> below = split(path.starts_with("//") ? path.substr(2) : path);
        uint16_t up = 0;
        for (const std::string& s : below) up += s[0] != '@'; // from the element found back to the context
        insert(full, rule, unless, up);
    }

    // Each hit: rule number, element, attribute ("" for the element).
    template <class F> void walk(const dom::Node& root, bool creditNote, F&& hit) const {
        std::vector<int32_t> tokenOf; // by name number; -2 not yet known
        // by name number, known with its token: the steps of the name endings it has
        std::vector<std::vector<uint32_t>> suffixesOf;
        std::vector<uint32_t> act; // the steps reached, per element of the walk
        struct Frame {
            dom::Node child;
            size_t begin, end;
        };
        std::vector<Frame> stack;
        auto enter = [&](const dom::Node& n, size_t from, size_t to, bool isRoot) {
            const size_t begin = act.size();
            const uint32_t nid = n.nameId();
            if (nid >= tokenOf.size()) {
                tokenOf.resize(nid + 1, -2);
                suffixesOf.resize(nid + 1);
            }
            if (tokenOf[nid] == -2) {
                const auto it = tokens_.find(std::string(n.localName()));
                tokenOf[nid] = it == tokens_.end() ? -1 : int32_t(it->second);
                for (const auto& [suffix, ramOnly, node] : suffixes_)
                    if (n.localName().ends_with(suffix) &&
                        (!ramOnly || dom::uriEquals(n.namespaceURI(), syntax::ram)))
                        suffixesOf[nid].push_back(node);
            }
            const int32_t token = tokenOf[nid];
            if (isRoot) act.push_back(0);
            if (token >= 0) {
                for (size_t i = from; i < to; ++i) {
                    const auto& next = nodes_[act[i]].next;
                    const auto it = next.find(uint32_t(token));
                    if (it != next.end()) act.push_back(it->second);
                }
                const auto it = anywhere_.find(uint32_t(token));
                if (it != anywhere_.end()) act.push_back(it->second);
            }
            for (const uint32_t node : suffixesOf[nid]) act.push_back(node);
            for (const auto& [rule, attr] : anyAttribute_)
                if (hasAttribute(n, attr)) hit(rule, n, attr);
            for (size_t i = begin; i < act.size(); ++i)
                for (const End& e : nodes_[act[i]].ends) {
                    if (!e.attr.empty() && !hasAttribute(n, e.attr)) continue;
                    if (e.unless != Unless::None && excused(n, e, creditNote)) continue;
                    hit(e.rule, n, e.attr);
                }
            stack.push_back({n.firstChild(), begin, act.size()});
        };
        enter(root, 0, 0, true);
        while (!stack.empty()) {
            Frame& f = stack.back();
            while (f.child && !f.child.isElement()) f.child.toNextSibling();
            if (!f.child) {
                act.resize(f.begin);
                stack.pop_back();
                continue;
            }
            const dom::Node c = f.child;
            f.child.toNextSibling();
            const size_t from = f.begin, to = f.end;
            enter(c, from, to, false);
        }
    }

    // The place in the rule's text: its last two steps, "…" for a name's
    // beginning left open, both kinds of line for "*Line".
    static std::string shown(std::string_view context, std::string_view path) {
        std::string full(context.starts_with("//") ? context.substr(2) : context);
        if (!full.empty()) full += '/';
        full += path.starts_with("//") ? path.substr(2) : path;
        std::vector<std::string> steps = split(full);
        if (steps.size() > 2) steps.erase(steps.begin(), steps.end() - 2);
        std::string one, other;
        for (const std::string& st : steps) {
            const std::string sep = one.empty() ? "" : "/";
            if (st == "*Line") {
                one += sep + "InvoiceLine";
                other += sep + "CreditNoteLine";
            } else {
                const std::string name = st[0] == '*' ? "…" + st.substr(1) : st;
                one += sep + name;
                other += sep + name;
            }
        }
        return "„" + one + "“" + (other != one ? " bzw. „" + other + "“" : "");
    }

  private:
    struct End {
        uint32_t rule;
        Unless unless;
        uint16_t up;
        std::string attr;
    };
    struct Step {
        std::unordered_map<uint32_t, uint32_t> next; // by name token
        std::vector<End> ends;
    };
    std::vector<Step> nodes_{1}; // 0: the root element
    std::unordered_map<std::string, uint32_t> tokens_;
    std::unordered_map<uint32_t, uint32_t> anywhere_; // "//name"
    std::vector<std::tuple<std::string, bool, uint32_t>> suffixes_;
    std::vector<std::pair<uint32_t, std::string>> anyAttribute_; // "//@a": rule, attribute

    static std::vector<std::string> split(std::string_view p) {
        std::vector<std::string> out;
        while (!p.empty()) {
            const size_t slash = p.find('/');
            out.emplace_back(p.substr(0, slash));
            p = slash == std::string_view::npos ? std::string_view() : p.substr(slash + 1);
        }
        return out;
    }

    uint32_t token(const std::string& name) {
        return tokens_.emplace(name, uint32_t(tokens_.size())).first->second;
    }

    uint32_t stepFrom(uint32_t at, const std::string& name) {
        const uint32_t t = token(name);
        const auto it = nodes_[at].next.find(t);
        if (it != nodes_[at].next.end()) return it->second;
        nodes_.emplace_back();
        nodes_[at].next.emplace(t, uint32_t(nodes_.size() - 1));
        return uint32_t(nodes_.size() - 1);
    }

    void insert(std::string_view full, uint32_t rule, Unless unless, uint16_t up) {
        std::vector<std::string> steps = split(full.starts_with("//") ? full.substr(2) : full);
        // (cac:InvoiceLine|cac:CreditNoteLine): a path for each
        for (size_t k = 0; k < steps.size(); ++k)
            if (steps[k] == "*Line") {
                for (const char* line : {"InvoiceLine", "CreditNoteLine"}) {
                    std::string one(full);
                    one.replace(one.find("*Line"), 5, line);
                    insert(one, rule, unless, up);
                }
                return;
            }
        std::string attr;
        if (!steps.empty() && steps.back()[0] == '@') {
            attr = steps.back().substr(1);
            steps.pop_back();
        }
        if (steps.empty()) {
            anyAttribute_.emplace_back(rule, attr);
            return;
        }
        uint32_t at = 0;
        size_t k = 0;
        if (full.starts_with("//")) {
            const std::string& first = steps[k++];
            if (first[0] == '*') {
                nodes_.emplace_back();
                at = uint32_t(nodes_.size() - 1);
                // the tax elements are ram:*; the context parameters any element
                suffixes_.emplace_back(first.substr(1), first == "*TradeTax", at);
            } else {
                const uint32_t t = token(first);
                const auto it = anywhere_.find(t);
                if (it != anywhere_.end()) {
                    at = it->second;
                } else {
                    nodes_.emplace_back();
                    at = uint32_t(nodes_.size() - 1);
                    anywhere_.emplace(t, at);
                }
            }
        }
        for (; k < steps.size(); ++k) at = stepFrom(at, steps[k]);
        nodes_[at].ends.push_back({rule, unless, up, attr});
    }

    static bool hasAttribute(const dom::Node& n, std::string_view name) {
        const uint32_t count = n.attributeCount();
        for (uint32_t k = 0; k < count; ++k)
            if (n.attributeName(k) == name) return true;
        return false;
    }

    static bool excused(const dom::Node& n, const End& e, bool creditNote) {
        dom::Node ctx = n;
        for (uint16_t k = 0; k < e.up && ctx; ++k) ctx = ctx.parent();
        switch (e.unless) {
        case Unless::None:
            return false;
        case Unless::CreditNote:
            return creditNote;
        case Unless::InHeaderSettlement:
            for (dom::Node a = ctx.parent(); a && a.isElement(); a = a.parent())
                if (a.localName() == "ApplicableHeaderTradeSettlement" &&
                    dom::uriEquals(a.namespaceURI(), syntax::ram))
                    return true;
            return false;
        case Unless::ApplicableTradeTax:
            return ctx.localName() == "ApplicableTradeTax" && dom::uriEquals(ctx.namespaceURI(), syntax::ram);
        }
        return false;
    }
};

const Places& placesOf(bool ubl) {
    static const Places u = [] {
        Places p;
        for (const Absent& a : kUbl) p.add(a.id, "", a.path, a.unless, "UBL");
        return p;
    }();
    static const Places c = [] {
        Places p;
        for (const CiiAbsent& a : kCii) p.add(a.id, a.context, a.path, a.unless, "CII");
        return p;
    }();
    return ubl ? u : c;
}

struct Hits {
    std::vector<std::vector<Check::Hit>> by; // by rule number
};

// An element whose name ends in a numeric representation term holds a
// decimal number: its value is shown in German form.
bool namesANumber(std::string_view local) {
    for (std::string_view term : {"Amount", "Quantity", "Measure", "Percent", "Rate", "Numeric"})
        if (local.ends_with(term)) return true;
    return false;
}

const Hits& hitsOf(const Doc& d) {
    std::call_once(d.unusedOnce, [&] {
        auto h = std::make_shared<Hits>();
        const Places& p = placesOf(d.ubl);
        h->by.resize(p.rules.size());
        if (d.root)
            p.walk(d.root, d.creditNote, [&](uint32_t rule, const dom::Node& n, const std::string& attr) {
                std::vector<Check::Hit>& v = h->by[rule];
                std::string path = pathOf(n);
                if (!attr.empty()) path += "/@" + attr;
                if (!v.empty() && v.back().path == path) return; // reached along two ways
                std::string found;
                bool number = false;
                if (!attr.empty()) {
                    found = n.attribute(attr).value_or("");
                } else {
                    bool leaf = true;
                    for (dom::Node k = n.firstChild(); k && leaf; k.toNextSibling()) leaf = !k.isElement();
                    if (leaf) found = trimmed(textOf(n));
                    number = leaf && namesANumber(n.localName());
                }
                v.push_back({std::move(path), {}, std::move(found)});
                v.back().numeric = number;
            });
        d.unusedHits = std::move(h);
    });
    return *static_cast<const Hits*>(d.unusedHits.get());
}

// Elements along a path of local names from `n` ("A/B").
// The steps of such a path, split once for each path (the rules ask below
// each line for the same few).
const std::vector<std::string_view>& stepsOf(std::string_view path) {
    thread_local std::map<std::string, std::vector<std::string_view>, std::less<>> known;
    auto it = known.find(path);
    if (it == known.end()) {
        it = known.emplace(std::string(path), std::vector<std::string_view>()).first;
        std::string_view rest = it->first; // the map's key stays where it is
        while (!rest.empty()) {
            const size_t slash = rest.find('/');
            it->second.push_back(rest.substr(0, slash));
            rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        }
    }
    return it->second;
}

NodeList below(const dom::Node& n, std::string_view path) {
    NodeList out;
    eachAlong(n, stepsOf(path), [&](const dom::Node& e) {
        out.push_back(e);
        return true;
    });
    return out;
}

size_t countBelow(const dom::Node& n, std::string_view path) {
    size_t k = 0;
    eachAlong(n, stepsOf(path), [&](const dom::Node&) { return ++k, true; });
    return k;
}

// The statements limit a number below each context (CII): more than `max`
// (or, with `exactly`, other than `max`) is a finding.
void atMost(Table& t, const char* id, const char* context, const char* path, size_t max = 1,
            bool exactly = false) {
    const std::string ctx = context, p = path;
    const std::string what = p.substr(p.rfind('/') + 1);
    t.add(
        id,
        "„" + what + "“ sollte " + (exactly ? "genau einmal" : "höchstens einmal") + " in „" +
            ctx.substr(ctx.rfind('/') + 1) + "“ vorkommen (CII).",
        [ctx, p, max, exactly](Check& c) {
            for (const dom::Node& n : below(c.doc.root, ctx)) {
                const size_t k = countBelow(n, p);
                if (exactly ? k != max : k > max) c.fail(pathOf(n), "", std::to_string(k));
            }
        },
        Only::CII, Sev::Warning);
}

// At most one additional document of a type code below each context (CII),
// or of its `child`; the code as written or with normalize-space().
void onePerType(Table& t, const char* id, const char* context, const char* type, bool normalize,
                const char* child) {
    const std::string ctx = context, code = type, ch = child;
    t.add(
        id,
        std::string("Eine Unterlage des Typs ") + type + " sollte " +
            (ch.empty() ? std::string("höchstens einmal") : "höchstens ein „" + ch + "“ haben und") +
            " in „" + ctx.substr(ctx.rfind('/') + 1) + "“ vorkommen (CII).",
        [ctx, code, normalize, ch](Check& c) {
            for (const dom::Node& n : below(c.doc.root, ctx)) {
                size_t k = 0;
                for (const dom::Node& r : kids(n, "AdditionalReferencedDocument")) {
                    bool typed = false;
                    for (const dom::Node& tc : kids(r, "TypeCode"))
                        typed |= (normalize ? normalizeSpace(textOf(tc)) : textOf(tc)) == code;
                    if (typed) k += ch.empty() ? 1 : kids(r, ch).size();
                }
                if (k > 1) c.fail(pathOf(n), "", std::to_string(k));
            }
        },
        Only::CII, Sev::Warning);
}

// Two elements below a context that should not both be there (CII).
void notBoth(Table& t, const char* id, const char* text, const char* context, const char* a, const char* b) {
    const std::string ctx = context, pa = a, pb = b;
    t.add(
        id, text,
        [ctx, pa, pb](Check& c) {
            for (const dom::Node& n : below(c.doc.root, ctx))
                if (countBelow(n, pa) && countBelow(n, pb)) c.fail(pathOf(n));
        },
        Only::CII, Sev::Warning);
}

} // namespace

void prepareUnusedPlaces(const Doc& d) {
    hitsOf(d);
}

void unusedRules(Table& t) {
    for (const bool ubl : {true, false}) {
        const Places& p = placesOf(ubl);
        for (uint32_t k = 0; k < p.rules.size(); ++k)
            t.add(
                p.rules[k].id, p.rules[k].text,
                [k](Check& c) {
                    for (const Check::Hit& h : hitsOf(c.doc).by[k]) c.hits.push_back(h);
                },
                ubl ? Only::UBL : Only::CII, Sev::Warning);
        // they read the one walk: after the others, which do not wait for it
        for (size_t i = t.rows.size() - p.rules.size(); i < t.rows.size(); ++i) t.rows[i].late = true;
    }
    // UBL: a version other than 2.1 (compared as written)
    t.add(
        "UBL-CR-002", "Die UBL-Version (cbc:UBLVersionID) sollte fehlen oder 2.1 sein (UBL).",
        [](Check& c) {
            const NodeList v = kids(c.doc.root, "UBLVersionID");
            bool is21 = false;
            for (const dom::Node& n : v) is21 |= textOf(n) == "2.1";
            if (!v.empty() && !is21) c.fail(pathOf(v.front()), "2.1", textOf(v.front()));
        },
        Only::UBL, Sev::Warning);
    // UBL: the scheme of a document reference's ID, but for the invoiced object (type 130)
    t.add(
        "UBL-CR-665",
        "Eine Dokumentreferenz, die nicht die {BT-18} ist, sollte beim ID kein Schema (schemeID) angeben "
        "(UBL).",
        [](Check& c) {
            each(c.doc, "AdditionalDocumentReference", [&](const dom::Node& r) {
                if (r.localName() != "AdditionalDocumentReference") return;
                const NodeList codes = kids(r, "DocumentTypeCode");
                bool other = codes.empty();
                for (const dom::Node& code : codes) other |= textOf(code) != "130";
                if (!other) return;
                for (const dom::Node& id : kids(r, "ID"))
                    if (id.attribute("schemeID")) c.fail(pathOf(id) + "/@schemeID");
            });
        },
        Only::UBL, Sev::Warning);

    atMost(t, "CII-SR-003", kContext, "BusinessProcessSpecifiedDocumentContextParameter");
    atMost(t, "CII-SR-030", "ExchangedDocument/IncludedNote", "Content");
    atMost(t, "CII-SR-039", kLineDocument, "IncludedNote");
    atMost(t, "CII-SR-040", kLineDocument, "IncludedNote/Content");
    atMost(t, "CII-SR-452", kSettlement, "SpecifiedTradePaymentTerms");
    atMost(t, "CII-SR-453", kSettlement, "SpecifiedTradePaymentTerms/Description");
    atMost(t, "CII-SR-454", kLineSettlement, "ApplicableTradeTax", 1, true);
    onePerType(t, "CII-SR-457", kAgreement, "50", false, "");
    onePerType(t, "CII-SR-458", kAgreement, "130", false, "");
    onePerType(t, "CII-SR-474", kLineSettlement, "130", true, "");
    onePerType(t, "CII-SR-475", kAgreement, "916", true, "Name");
    onePerType(t, "CII-SR-476", kAgreement, "916", true, "AttachmentBinaryObject");
    // the party's ID and global ID: one of them at most
    notBoth(t, "CII-SR-449", "Der Lieferort sollte nicht zugleich ID und GlobalID haben (CII).", kDelivery,
            "ShipToTradeParty/ID", "ShipToTradeParty/GlobalID");
    notBoth(t, "CII-SR-450", "Der Käufer sollte nicht zugleich ID und GlobalID haben (CII).", kAgreement,
            "BuyerTradeParty/ID", "BuyerTradeParty/GlobalID");
    notBoth(t, "CII-SR-451", "Der Zahlungsempfänger sollte nicht zugleich ID und GlobalID haben (CII).",
            kSettlement, "PayeeTradeParty/ID", "PayeeTradeParty/GlobalID");
    // a contact's person and department, even in two contacts of the party
    notBoth(t, "CII-SR-465",
            "Der Kontakt des Verkäufers sollte nicht zugleich Person und Abteilung nennen (CII).", kAgreement,
            "SellerTradeParty/DefinedTradeContact/PersonName",
            "SellerTradeParty/DefinedTradeContact/DepartmentName");
    notBoth(t, "CII-SR-466",
            "Der Kontakt des Käufers sollte nicht zugleich Person und Abteilung nennen (CII).", kAgreement,
            "BuyerTradeParty/DefinedTradeContact/PersonName",
            "BuyerTradeParty/DefinedTradeContact/DepartmentName");
    // the item price's discount: a discount (indicator false) with an amount, or neither indicator nor amount
    t.add(
        "CII-SR-119",
        "Ein Rabatt auf den Bruttopreis ({BT-147}) sollte als Nachlass (ChargeIndicator false) mit Betrag "
        "angegeben sein (CII).",
        [](Check& c) {
            for (const dom::Node& a : below(c.doc.root, kLineAgreement)) {
                const NodeList ind =
                    below(a, "GrossPriceProductTradePrice/AppliedTradeAllowanceCharge/ChargeIndicator");
                const bool amount =
                    countBelow(a, "GrossPriceProductTradePrice/AppliedTradeAllowanceCharge/ActualAmount") > 0;
                bool discount = false; // an udt:Indicator that is the boolean false
                for (const dom::Node& i : ind)
                    for (const dom::Node& v : kids(i, "Indicator")) {
                        const std::string b = trimmed(textOf(v));
                        discount |= b == "false" || b == "0";
                    }
                if (!((discount && amount) || (ind.empty() && !amount))) c.fail(pathOf(a));
            }
        },
        Only::CII, Sev::Warning);
}

} // namespace validate::detail
