// Runs a shell command line and gives its exit status (-1 when it did not
// exit normally) and what it wrote to stdout.
#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace testutil {

struct ShellRun {
    int status = -1;
    std::string out;
};

inline ShellRun runShell(const std::string& command) {
    ShellRun r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

} // namespace testutil
