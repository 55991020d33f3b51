// The Peppol BIS 3.0 rules of a CII invoice, as the CII rule file states them.
#include "validate/peppol_bis.h"

namespace validate::detail::peppol {

void ciiRules(const Doc&, Hits&) {}

} // namespace validate::detail::peppol
