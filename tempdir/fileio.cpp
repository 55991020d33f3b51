#include "tempdir/fileio.h"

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
