#include "fileio/fileio.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fileio {

namespace {

FaultHook& hook() {
    static FaultHook h;
    return h;
}

// Runs the hook; true (with errno set) when the operation is to fail.
bool faulted(Op op, const std::string& path) {
    const FaultHook& h = hook();
    if (!h) return false;
    const int err = h(op, path);
    if (err == 0) return false;
    errno = err;
    return true;
}

struct Cause {
    int err;
    const char* text;
};

const Cause causes[] = {
    {ENOSPC, "Kein Platz mehr auf dem Datenträger"},
    {EDQUOT, "Kein Platz mehr auf dem Datenträger (Kontingent erschöpft)"},
    {EFBIG, "Die Datei ist zu groß"},
    {EACCES, "Keine Berechtigung"},
    {EPERM, "Keine Berechtigung"},
    {EROFS, "Der Datenträger ist schreibgeschützt"},
    {ENOENT, "Der Ordner fehlt"},
    {ENOTDIR, "Eine Datei steht an Stelle eines Ordners"},
    {EEXIST, "Eine Datei dieses Namens steht im Weg"},
    {EISDIR, "Ein Ordner dieses Namens steht im Weg"},
    {ELOOP, "Ein symbolischer Verweis steht im Weg"},
    {ENAMETOOLONG, "Der Name ist zu lang"},
    {EBUSY, "Die Datei wird verwendet"},
    {ETXTBSY, "Die Datei wird verwendet"},
    {EMFILE, "Zu viele offene Dateien"},
    {ENFILE, "Zu viele offene Dateien"},
    {EIO, "Ein- oder Ausgabefehler des Datenträgers"},
};

} // namespace

void setFaultHook(FaultHook h) {
    hook() = std::move(h);
}

int open(const std::string& path, int flags, mode_t mode) {
    if (faulted(Op::Open, path)) return -1;
    int fd;
    do fd = ::open(path.c_str(), flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

bool writeAll(int fd, const char* data, std::size_t size, off_t offset, const std::string& path) {
    if (faulted(Op::Write, path)) return false;
    while (size > 0) {
        const ssize_t n = offset < 0 ? ::write(fd, data, size) : ::pwrite(fd, data, size, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        if (offset >= 0) offset += n;
    }
    return true;
}

int close(int fd, const std::string& path) {
    if (fd < 0) return 0;
    if (faulted(Op::Close, path)) {
        ::close(fd); // the descriptor is gone either way
        return -1;
    }
    return ::close(fd);
}

void Fd::reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

int Fd::close(const std::string& path) {
    return fileio::close(release(), path);
}

Fd openForReading(const std::string& path, std::string& problem) {
    static const std::string unreadable = "Die Datei kann nicht gelesen werden";
    auto kindProblem = [](const struct stat& st) -> std::string {
        if (S_ISDIR(st.st_mode)) return "Das ist ein Ordner, keine Datei.";
        // A pipe or device would block the read or never end.
        if (!S_ISREG(st.st_mode))
            return "Das ist keine gewöhnliche Datei, sondern ein Gerät, eine Pipe oder ein Socket.";
        return {};
    };
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT)
            problem = "Die Datei gibt es nicht.";
        else if (errno == ENOTDIR)
            problem = "Die Datei gibt es nicht: ein Teil des Pfades ist kein Ordner.";
        else
            problem = failure(unreadable, errno);
        return Fd();
    }
    problem = kindProblem(st);
    if (!problem.empty()) return Fd();
    // Not blocking, should the path have become a pipe in between; checked
    // again on what was opened.
    Fd fd(open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0));
    if (!fd) {
        problem = failure(unreadable, errno);
        return Fd();
    }
    if (::fstat(fd.get(), &st) != 0) {
        problem = failure(unreadable, errno);
        return Fd();
    }
    problem = kindProblem(st);
    if (!problem.empty()) return Fd();
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

int remove(const std::string& path) {
    if (faulted(Op::Remove, path)) return -1;
    return ::unlink(path.c_str());
}

int makeFolder(const std::string& path, mode_t mode) {
    if (faulted(Op::MakeFolder, path)) return -1;
    return ::mkdir(path.c_str(), mode);
}

int rename(const std::string& from, const std::string& to) {
    if (faulted(Op::Rename, to)) return -1;
    return ::rename(from.c_str(), to.c_str());
}

std::string cause(int err) {
    for (const Cause& c : causes)
        if (c.err == err) return c.text;
    char buf[256];
    const char* text = strerror_r(err, buf, sizeof buf); // GNU: may return a static string
    return text && *text ? text : "Fehler " + std::to_string(err);
}

std::string failure(const std::string& what, int err) {
    return what + ": " + cause(err) + ".";
}

} // namespace fileio
