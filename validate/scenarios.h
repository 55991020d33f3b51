// Which checks apply to an invoice: one table, chosen by the syntax and the
// specification identifier (BT-24) that names its profile.
#pragma once

#include <string>
#include <string_view>

namespace validate {

struct Scenario {
    std::string_view profile; // as shown: "XRechnung 3.0", "Peppol BIS 3.0", "MINIMUM" …; "" none known
    bool xrechnung = false;   // the rules of XRechnung 3.0
    bool peppol = false;      // the rules of Peppol BIS Billing 3.0
    // A profile below EN 16931 (a booking aid): only the schema decides;
    // the rules of EN 16931 inform.
    bool bookingAid = false;
};

// The scenario of an invoice whose BT-24 is `specId` ("" when it has none);
// every invoice is checked against its schema and, unless a booking aid,
// the rules of EN 16931.
Scenario scenarioFor(bool ubl, std::string_view specId);

// The version of an XRechnung before 3.0 that `specId` names ("2.1" of
// "…:kosit:standard:xrechnung_2.1"), "" for any other; such an invoice is
// checked by EN 16931 alone.
std::string olderXRechnung(std::string_view specId);

} // namespace validate
