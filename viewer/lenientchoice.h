// The user's choice for invoices that the strict reading refuses but the
// lenient one can show: the setting "Unvollständige Rechnungen immer
// anzeigen", kept with QSettings (on unless the user switched it off).
#pragma once

#include <QString>

// Buttons of the refusal message box: open the invoice leniently, once or
// from now on (the setting is switched on); and the line that says what
// they do, under the message.
inline const char* const SHOW_ANYWAY_BUTTON = "Trotzdem anzeigen";
inline const char* const ALWAYS_SHOW_BUTTON = "Immer anzeigen";
inline const char* const SHOW_ANYWAY_HINT =
    "„Trotzdem anzeigen“ zeigt die Rechnung mit allem, was die Datei enthält; was fehlt, bleibt leer.";

bool alwaysShowIncomplete();
void setAlwaysShowIncomplete(bool on);
