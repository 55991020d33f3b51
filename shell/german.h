// German texts for Qt's own dialogs and buttons (message box details, file
// and print dialogs), whatever the machine's language.
#pragma once

class QCoreApplication;

// Installs Qt's German translations; false when they are not installed.
bool installGermanTranslations(QCoreApplication& app);
