#include "tempdir/tempdir.h"

#include "fileio/fileio.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace tempdir {

namespace {

const std::string kLockPrefix = ".tarvolinmesko-";
const std::string kLockSuffix = ".lock";

// The lock file of this program in one folder: held (flock) while the
// program lives, listing the names of the files it claimed, one a line.
struct Lock {
    fileio::Fd fd;
    std::string path;
    std::set<std::string> names;
};

struct State {
    std::string programDir;
    std::string chosen; // the temporary folder, ending in "/"; "" until chosen
    bool chosenPrivate = false;
    std::map<std::string, Lock> locks; // by folder, without the final "/"
};

State& state() {
    static State s;
    return s;
}

std::string withoutSlash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

bool sameFile(int fd, const std::string& path) {
    struct stat a {
    }, b{};
    return ::fstat(fd, &a) == 0 && ::lstat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// Creates the folder `dir` with its missing parents, checks it is a folder
// (private: ours alone, mode 0700) and that a file can be written in it.
// 0 when it can serve, else the errno value of what failed.
int prepare(const std::string& dir, bool priv) {
    const mode_t mode = priv ? 0700 : 0777;
    fs::path partial;
    for (const fs::path& part : fs::path(dir)) {
        partial /= part;
        struct stat st {};
        if (::stat(partial.c_str(), &st) == 0) continue;
        if (errno != ENOENT) return errno;
        if (fileio::makeFolder(partial.string(), mode) != 0 && errno != EEXIST) return errno;
    }
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    if (priv) {
        if (st.st_uid != ::geteuid()) return EPERM;
        if ((st.st_mode & 07777) != 0700 && ::chmod(dir.c_str(), 0700) != 0) return errno;
    }
    const std::string probe = dir + "/" + kLockPrefix + "probe-" + std::to_string(::getpid());
    ::unlink(probe.c_str());
    if (!fileio::Fd(fileio::open(probe, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)))
        return errno;
    ::unlink(probe.c_str());
    return 0;
}

// The user's private candidates, in order of preference.
std::vector<std::string> privateFolders() {
    std::vector<std::string> out;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') out.push_back(std::string(runtime) + "/tarvolinmesko/ertemp");
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    if (cache && cache[0] == '/')
        out.push_back(std::string(cache) + "/tarvolinmesko/ertemp");
    else if (home && home[0] == '/')
        out.push_back(std::string(home) + "/.cache/tarvolinmesko/ertemp");
    return out;
}

bool under(const std::string& dir, std::string_view top) {
    return dir.size() >= top.size() && dir.compare(0, top.size(), top) == 0 &&
           (dir.size() == top.size() || dir[top.size()] == '/');
}

} // namespace

bool besideProgram(const std::string& programFolder) {
    std::error_code ec;
    const std::string dir = fs::weakly_canonical(programFolder, ec).string();
    if (ec || under(dir, "/usr") || under(dir, "/opt")) return false;
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && st.st_uid == ::geteuid();
}

namespace {

void choose(State& s) {
    std::string tried;
    auto attempt = [&](const std::string& dir, bool priv) {
        const int err = prepare(dir, priv);
        if (err == 0) {
            s.chosen = dir + "/";
            s.chosenPrivate = priv;
            return true;
        }
        tried += (tried.empty() ? "" : "; ") + dir + ": " + fileio::cause(err);
        return false;
    };
    if (besideProgram(programDir()) && attempt((fs::path(programDir()) / "ertemp").string(), false)) return;
    for (const std::string& dir : privateFolders())
        if (attempt(dir, true)) return;
    throw FileError("Der Ordner für temporäre Dateien kann nicht angelegt werden: " + tried + ".");
}

void openLock(Lock& l, const std::string& dir) {
    const std::string path = dir + "/" + kLockPrefix + std::to_string(::getpid()) + kLockSuffix;
    for (int tries = 0; tries < 5; ++tries) {
        fileio::Fd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return;
        // A program cleaning up may have removed the file in between.
        if (sameFile(fd.get(), path)) {
            if (::ftruncate(fd.get(), 0) != 0) { /* an old list only keeps more names */
            }
            l.fd = std::move(fd);
            l.path = path;
            return;
        }
    }
}

std::vector<std::string> readNames(int fd) {
    std::string text;
    char buf[4096];
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buf, sizeof buf, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
        at += n;
        if (text.size() > (1u << 24)) break; // no list is that long
    }
    std::vector<std::string> names;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        names.push_back(text.substr(start, nl - start));
    return names;
}

bool plainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos && name.rfind(kLockPrefix, 0) != 0;
}

bool claimed(const std::string& path) {
    const fs::path p(path);
    auto it = state().locks.find(withoutSlash(p.parent_path().string()));
    return it != state().locks.end() && it->second.names.count(p.filename().string()) > 0;
}

} // namespace

std::string programDir() {
    State& s = state();
    if (!s.programDir.empty()) return s.programDir;
    std::error_code ec;
    fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
    if (ec) dir = fs::current_path(ec);
    return dir.string();
}

void setProgramDir(const std::string& dir) {
    State& s = state();
    s.programDir = dir;
    s.chosen.clear();
}

std::string folder() {
    State& s = state();
    if (s.chosen.empty()) {
        choose(s);
        removeLeftovers(s.chosen);
        return s.chosen;
    }
    // Someone may have removed it since.
    struct stat st {};
    if (::stat(s.chosen.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        const int err = prepare(withoutSlash(s.chosen), s.chosenPrivate);
        if (err != 0)
            throw FileError(fileio::failure("Der Ordner für temporäre Dateien kann nicht angelegt werden: " +
                                                withoutSlash(s.chosen),
                                            err));
    }
    return s.chosen;
}

void claim(const std::string& path) {
    const fs::path p(path);
    const std::string dir = withoutSlash(p.parent_path().string()), name = p.filename().string();
    Lock& l = state().locks[dir];
    if (!l.fd) {
        l.names.clear();
        openLock(l, dir);
        if (!l.fd) return; // unmarked: only a later clean-up misses it
    }
    if (!l.names.insert(name).second) return;
    const std::string line = name + "\n";
    // Without room for the mark the file is merely not cleaned up after a
    // crash; the file itself reports its own failure.
    [[maybe_unused]] ssize_t n = ::write(l.fd.get(), line.data(), line.size());
}

void release(const std::string& path) {
    const fs::path p(path);
    const std::string dir = withoutSlash(p.parent_path().string());
    auto it = state().locks.find(dir);
    if (it == state().locks.end()) return;
    Lock& l = it->second;
    l.names.erase(p.filename().string());
    if (!l.names.empty() || !l.fd) return;
    // Nothing left to mark: the lock file goes, so that the folder is empty.
    ::unlink(l.path.c_str());
    l.fd.reset();
}

void removeLeftovers(const std::string& dirIn) {
    const std::string dir = withoutSlash(dirIn);
    struct Dead {
        fileio::Fd fd;
        std::string path;
        std::vector<std::string> names;
    };
    std::vector<Dead> dead;
    std::set<std::string> live;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() <= kLockPrefix.size() + kLockSuffix.size() || name.rfind(kLockPrefix, 0) != 0 ||
                name.compare(name.size() - kLockSuffix.size(), kLockSuffix.size(), kLockSuffix) != 0)
                continue;
            const std::string path = dir + "/" + name;
            fileio::Fd fd(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
            if (!fd) continue;
            if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
                std::vector<std::string> names = readNames(fd.get());
                dead.push_back({std::move(fd), path, std::move(names)});
            } else {
                for (std::string& n : readNames(fd.get())) live.insert(std::move(n));
            }
        }
        ::closedir(d);
    }
    for (Dead& x : dead) {
        for (const std::string& name : x.names)
            if (plainName(name) && !live.count(name)) fileio::remove(dir + "/" + name);
        if (sameFile(x.fd.get(), x.path)) ::unlink(x.path.c_str());
        x.fd.reset();
    }
}

std::string writeNewFile(const std::string& dirIn, const std::string& name, std::string_view bytes) {
    const std::string dir = withoutSlash(dirIn) + "/";
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string ext = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
    for (int n = 1; n <= 1000; ++n) {
        const std::string path = dir + (n == 1 ? name : stem + "_" + std::to_string(n) + ext);
        const bool had = claimed(path);
        claim(path);
        const int fd = fileio::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int err = errno;
            // Only a name this program had not claimed before is given back.
            if (!had) release(path);
            // A file of another window or program: its name is taken.
            if (err == EEXIST) continue;
            throw FileError(fileio::failure("Die Datei " + path + " kann nicht angelegt werden", err));
        }
        bool ok = fileio::writeAll(fd, bytes.data(), bytes.size(), -1, path);
        int err = errno;
        if (fileio::close(fd, path) != 0 && ok) {
            ok = false;
            err = errno;
        }
        if (!ok) {
            removeFile(path);
            throw FileError(fileio::failure("Die Datei " + path + " kann nicht geschrieben werden", err));
        }
        return path;
    }
    throw FileError("Für die Datei " + dir + name + " ist kein freier Name zu finden.");
}

void removeFile(const std::string& path) noexcept {
    if (path.empty()) return;
    try {
        if (fileio::remove(path) == 0 || errno == ENOENT) release(path);
    } catch (...) {
        // out of memory while releasing: the mark merely stays
    }
}

} // namespace tempdir
