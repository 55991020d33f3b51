#include "viewer/lenientchoice.h"

#include <QSettings>

namespace {

const char* const kKey = "Ansicht/UnvollstaendigeImmerAnzeigen";

QSettings settings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarvolinmesko"),
                     QStringLiteral("Tarvolinmesko"));
}

} // namespace

// On for a user who never set it; a user who switched it off keeps it off.
bool alwaysShowIncomplete() {
    return settings().value(QLatin1String(kKey), true).toBool();
}

void setAlwaysShowIncomplete(bool on) {
    settings().setValue(QLatin1String(kKey), on);
}
