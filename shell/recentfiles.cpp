#include "shell/recentfiles.h"

#include <QFileInfo>
#include <QSettings>

namespace {

const char* const kKey = "Datei/ZuletztGeoeffnet";

QSettings settings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarvolinmesko"),
                     QStringLiteral("Tarvolinmesko"));
}

} // namespace

QStringList recentFiles() {
    QStringList files = settings().value(QLatin1String(kKey)).toStringList();
    files.removeAll(QString());
    return files.mid(0, kRecentFiles);
}

void addRecentFile(const QString& path) {
    if (path.isEmpty()) return;
    const QString file = QFileInfo(path).absoluteFilePath();
    QStringList files = recentFiles();
    files.removeAll(file);
    files.prepend(file);
    settings().setValue(QLatin1String(kKey), files.mid(0, kRecentFiles));
}

void clearRecentFiles() {
    settings().remove(QLatin1String(kKey));
}
