// Where the report template is looked for: beside the program, in its
// sub-folder "tools", then in the installed data folders.
#pragma once

#include <string>
#include <vector>

namespace report {

// Name of the data folder below each XDG data folder ("share/tarvolinmesko").
inline constexpr const char* kDataFolderName = "tarvolinmesko";

// The folders in search order: `programDir`, `programDir`/tools, the
// "tarvolinmesko" folder in each of the user's and the system's data folders
// (QStandardPaths, that is XDG_DATA_HOME then XDG_DATA_DIRS), and last the
// data folder of the installation the program belongs to (bin/../share/...).
std::vector<std::string> templateDirs(const std::string& programDir);

// The template file in the first of templateDirs() that holds one; empty
// when there is none.
std::string locateTemplate(const std::string& programDir);

} // namespace report
