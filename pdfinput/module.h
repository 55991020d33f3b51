// The PDF library is loaded only when a PDF is opened, from a module beside
// the program (or in its library folder once installed), so that programs
// reading XML invoices do not pay for loading it at every start.
#pragma once

#include "pdfinput/pdfinvoice.h"

namespace pdfinput {

// The symbol `symbol` of the module file `module` (a file name), taken from
// beside the program, else from its installed library folder; null, with the
// loader's reason in `error`, when neither has it. A module stays loaded.
void* moduleSymbol(const std::string& module, const char* symbol, std::string& error);

// findInvoice through the module; Outcome::Unavailable, with the loader's
// reason, when the module cannot be loaded.
Result findInvoiceLoaded(const std::string& path, const IsInvoice& isInvoice);

} // namespace pdfinput
