#include "report/templatedirs.h"

#include "report/layout.h"

#include <QDir>
#include <QStandardPaths>
#include <QString>
#include <algorithm>
#include <filesystem>

namespace report {

std::vector<std::string> templateDirs(const std::string& programDir) {
    namespace fs = std::filesystem;
    std::vector<std::string> dirs{programDir, (fs::path(programDir) / "tools").string()};
    auto add = [&dirs](const fs::path& p) {
        const std::string s = p.lexically_normal().string();
        if (std::find(dirs.begin(), dirs.end(), s) == dirs.end()) dirs.push_back(s);
    };
    for (const QString& d : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        add(fs::path(QDir::cleanPath(d).toStdString()) / kDataFolderName);
    // An installation outside the XDG data folders (e.g. below /opt).
    add(fs::path(programDir) / TARVO_DATA_FROM_BIN);
    return dirs;
}

std::string locateTemplate(const std::string& programDir) {
    return findTemplate(templateDirs(programDir));
}

} // namespace report
