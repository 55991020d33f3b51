// The code lists the rules check values against, read from the data files
// of data/codelists (compiled into the program).
#pragma once

#include <string_view>

namespace validate {

enum class Codes {
    DocumentTypeUblInvoice, // UNTDID 1001, as UBL invoices may use it
    DocumentTypeUblCreditNote,
    DocumentTypeCii,
    Currency,        // ISO 4217
    VatPointDateUbl, // UNTDID 2005
    VatPointDateCii, // UNTDID 2475
    ObjectScheme,    // UNTDID 1153
    NoteSubjectUbl,  // UNTDID 4451
    NoteSubjectCii,
    Icd,                // ISO 6523 ICD
    ItemClassification, // UNTDID 7143
    CountryUbl,         // ISO 3166-1 alpha-2 (and 1A, XI)
    CountryCii,
    PaymentMeans,    // UNTDID 4461
    VatCategory,     // UNTDID 5305
    AllowanceReason, // UNTDID 5189
    ChargeReason,    // UNTDID 7161
    VatExemption,    // VATEX
    Unit,            // UN/ECE Rec. 20 and 21
    Mime,            // attachment types
    Eas,             // electronic address schemes
    VatPrefixUbl,    // country prefixes of VAT identifiers
    VatPrefixCii,
    // the narrower lists of Peppol BIS 3.0
    PeppolMime,
    PeppolAllowanceReason, // UNCL 5189 subset
    PeppolChargeReason,    // UNCL 7161
    PeppolPeriodCode,      // UNCL 2005 subset
    PeppolCurrency,        // ISO 4217
    PeppolEas,             // electronic address schemes
    PeppolInvoiceTypeUbl,  // document types of profile 01
    PeppolCreditNoteTypeUbl,
    PeppolDocumentTypeCii,
};

// Whether `code` (exactly as given) is in the list.
bool listed(Codes list, std::string_view code);

} // namespace validate
