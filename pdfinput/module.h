// The PDF library is loaded only when a PDF is opened, from a module beside
// the program (or in its library folder once installed), so that programs
// reading XML invoices do not pay for loading it at every start.
#pragma once

#include "pdfinput/pdfinvoice.h"

namespace pdfinput {

// findInvoice through the module; Outcome::Unavailable, with the loader's
// reason, when the module cannot be loaded.
Result findInvoiceLoaded(const std::string& path, const IsInvoice& isInvoice);

} // namespace pdfinput
