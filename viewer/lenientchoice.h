// The user's choice for invoices that the strict reading refuses but the
// lenient one can show: the setting "Unvollständige Rechnungen immer
// anzeigen", kept with QSettings (off unless switched on).
#pragma once

#include <QString>

// Button of the refusal message box that opens the invoice leniently.
inline const char* const SHOW_ANYWAY_BUTTON = "Trotzdem anzeigen";

bool alwaysShowIncomplete();
void setAlwaysShowIncomplete(bool on);
