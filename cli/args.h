// Command-line flags shared by the commands of the tool.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Removes every `flag` from `args`; true when there was one. The reading
// flags ("--lenient") are taken this way before a command reads its own.
inline bool takeFlag(std::vector<std::string>& args, std::string_view flag) {
    return std::erase(args, std::string(flag)) > 0;
}
