#include "viewer/lenientchoice.h"

#include <QSettings>

namespace {

const char* const kKey = "Ansicht/UnvollstaendigeImmerAnzeigen";

QSettings settings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarvolinmesko"),
                     QStringLiteral("Tarvolinmesko"));
}

} // namespace

bool alwaysShowIncomplete() {
    return settings().value(QLatin1String(kKey), false).toBool();
}

void setAlwaysShowIncomplete(bool on) {
    settings().setValue(QLatin1String(kKey), on);
}
