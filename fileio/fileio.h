// File operations, and German descriptions of their failures: the owner of a
// file descriptor, opening a file for reading (only a regular file), and the
// operations on the temporary files. Every operation goes through one
// replaceable hook, so that tests can make any of them fail as a full disk or
// a missing permission would.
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

// Owns a file descriptor and closes it when it goes.
class Fd {
  public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& o) noexcept : fd_(o.release()) {}
    Fd& operator=(Fd&& o) noexcept {
        if (this != &o) reset(o.release());
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Closes the descriptor held (a failure is not reported) and takes `fd`.
    void reset(int fd = -1);
    // Gives the descriptor up without closing it.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes through close() below: 0, or -1 with errno when the system
    // reports a failure (a write it had delayed).
    int close(const std::string& path);

  private:
    int fd_ = -1;
};

// Opens an existing regular file for reading. A missing file, a folder, a
// pipe, device or socket (looked at, never opened, so nothing blocks) and a
// file that cannot be opened give no descriptor and `problem` in German
// ("Das ist ein Ordner, keine Datei.").
Fd openForReading(const std::string& path, std::string& problem);

// The cause of a failure in German: "Kein Platz mehr auf dem Datenträger",
// "Keine Berechtigung", ...; the system's text for rarer ones.
std::string cause(int err);
// `what` and the cause as one sentence: "<what>: <cause>."
std::string failure(const std::string& what, int err);

} // namespace fileio
