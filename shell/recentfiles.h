// "Datei › Zuletzt geöffnet": the invoices opened last, newest first, kept in
// the user's settings.
#pragma once

#include <QString>
#include <QStringList>

inline constexpr int kRecentFiles = 10;

// At most kRecentFiles absolute paths, newest first.
QStringList recentFiles();
// `path` first in the list (once), the oldest beyond kRecentFiles dropped.
void addRecentFile(const QString& path);
void clearRecentFiles();
