// File operations on the temporary files, and German descriptions of their
// failures. Every operation goes through one replaceable hook, so that tests
// can make any of them fail as a full disk or a missing permission would.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>

namespace fileio {

enum class Op { Open, Write, Close, Remove, MakeFolder, Rename };

// Asked before each operation with the path it concerns: 0 lets it run, an
// errno value makes it fail with that value without touching the disk.
using FaultHook = std::function<int(Op op, const std::string& path)>;
// Installs the hook; an empty one ends the faults.
void setFaultHook(FaultHook hook);

// The system calls; -1 (false) with errno set on failure.
int open(const std::string& path, int flags, mode_t mode);
// Writes everything, at `offset` (pwrite) or, with offset -1, at the file
// position. A write that makes no progress fails with ENOSPC.
bool writeAll(int fd, const char* data, std::size_t size, off_t offset, const std::string& path);
int close(int fd, const std::string& path);
int remove(const std::string& path);
int makeFolder(const std::string& path, mode_t mode);
int rename(const std::string& from, const std::string& to);

// The cause of a failure in German: "Kein Platz mehr auf dem Datenträger",
// "Keine Berechtigung", ...; the system's text for rarer ones.
std::string cause(int err);
// `what` and the cause as one sentence: "<what>: <cause>."
std::string failure(const std::string& what, int err);

} // namespace fileio
