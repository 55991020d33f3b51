// The command "list": one row per invoice file of the folders given (the
// "Eingang" window's rows), as JSON lines or CSV, in file-name order.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Runs the command on its arguments ([--csv[=rfc4180]] [--recursive]
// FOLDER|FILE...); the exit code: 0 every file valid, 1 one invalid or
// unreadable, 2 on a usage error.
int runList(std::vector<std::string> args, std::ostream& out);
