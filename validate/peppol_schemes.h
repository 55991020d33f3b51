// The identifier schemes whose values Peppol BIS 3.0 checks (PEPPOL-COMMON-R*):
// one row a scheme, with its rule, its flag and its check, for both syntaxes.
#pragma once

#include <string_view>

namespace validate::peppol {

struct SchemeCheck {
    std::string_view scheme; // ISO 6523 ICD or EAS code, as in schemeID
    std::string_view rule;   // PEPPOL-COMMON-R040 …
    bool warning;            // flagged warning, not fatal
    // Only on electronic addresses (UBL EndpointID, CII URIID), not on other identifiers.
    bool addressOnly;
    bool ubl, cii; // in which syntax's rules the scheme is checked
    // The identifier's text as written (each check normalises as its statement does).
    bool (*ok)(std::string_view value, bool ubl);
};

// The row of a scheme in that syntax; null when none is checked.
const SchemeCheck* schemeCheck(std::string_view scheme, bool ubl);

// The check-digit and format checks the rows use.
bool glnOk(std::string_view digits);      // GS1 check digit
bool mod11Ok(std::string_view digits);    // Norwegian organisation number
bool mod97BeOk(std::string_view digits);  // Belgian enterprise number
bool luhnSeOk(std::string_view digits);   // Swedish organisation number
bool abnOk(std::string_view s);           // Australian Business Number (mod 89)
bool codiceIpaOk(std::string_view s);     // Italian IPA code
bool codiceFiscaleOk(std::string_view s); // Italian tax code
bool partitaIvaOk(std::string_view s);    // Italian VAT code with prefix IT
bool greekTinOk(std::string_view s);      // Greek tax number

} // namespace validate::peppol
