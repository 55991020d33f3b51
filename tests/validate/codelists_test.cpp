// The code lists the rules read from data/codelists.
#include "validate/codelists.h"

#include <gtest/gtest.h>

using validate::Codes;
using validate::listed;

TEST(CodeLists, LooksUpEachList) {
    const struct {
        Codes list;
        const char* code;
        bool in;
    } cases[] = {
        {Codes::DocumentTypeUblInvoice, "380", true},
        {Codes::DocumentTypeUblInvoice, "381", false},
        {Codes::DocumentTypeUblCreditNote, "381", true},
        {Codes::DocumentTypeCii, "381", true},
        {Codes::Currency, "EUR", true},
        {Codes::Currency, "eur", false},
        {Codes::Currency, "", false},
        {Codes::CountryUbl, "DE", true},
        {Codes::CountryUbl, "1A", true},
        {Codes::CountryUbl, "XX", false},
        {Codes::VatCategory, "AE", true},
        {Codes::VatCategory, "X", false},
        {Codes::PaymentMeans, "58", true},
        {Codes::Unit, "C62", true},
        {Codes::Unit, "PA", false},
        {Codes::Mime, "application/pdf", true},
        {Codes::Mime, "application/zip", false},
        {Codes::Eas, "0204", true},
        {Codes::Icd, "0088", true},
        {Codes::VatExemption, "VATEX-EU-IC", true},
        {Codes::VatPointDateUbl, "35", true},
        {Codes::VatPointDateCii, "35", false},
        {Codes::VatPointDateCii, "29", true},
        {Codes::AllowanceReason, "95", true},
        {Codes::ChargeReason, "FC", true},
        {Codes::VatPrefixUbl, "EL", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listed(c.list, c.code), c.in) << static_cast<int>(c.list) << " " << c.code;
}
