#include "filecheck/filewalk.h"

#include "fileio/fileio.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool endsWithNoCase(std::string_view s, std::string_view end) {
    if (s.size() < end.size()) return false;
    for (size_t i = 0; i < end.size(); ++i) {
        char c = s[s.size() - end.size() + i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != end[i]) return false;
    }
    return true;
}

} // namespace

bool isInvoiceFileName(std::string_view name) {
    return endsWithNoCase(name, ".xml") || endsWithNoCase(name, ".pdf");
}

FileWalk::FileWalk(std::vector<std::string> args, bool recursive)
    : args_(std::move(args)), argStats_(args_.size()), recursive_(recursive) {}

const struct stat* FileWalk::argStat(size_t i) {
    ArgStat& a = argStats_[i];
    if (a.known == 0) a.known = ::stat(args_[i].c_str(), &a.st) == 0 ? 1 : -1;
    return a.known > 0 ? &a.st : nullptr;
}

bool FileWalk::anyFolder() {
    bool any = false;
    for (size_t i = 0; i < args_.size(); ++i) {
        const struct stat* st = argStat(i);
        any = any || (st && S_ISDIR(st->st_mode));
    }
    return any;
}

bool FileWalk::openFolder(const std::string& path, Level& out, std::string& problem) {
    const int fd = fileio::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        problem = fileio::failure("Der Ordner kann nicht gelesen werden", errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    DIR* d = ::fdopendir(fd);
    if (!d) {
        problem = fileio::failure("Der Ordner kann nicht gelesen werden", errno);
        ::close(fd);
        return false;
    }
    out.dir = path;
    while (!out.dir.empty() && out.dir.size() > 1 && out.dir.back() == '/') out.dir.pop_back();
    out.names.clear();
    out.at = 0;
    out.dev = st.st_dev;
    out.ino = st.st_ino;
    errno = 0;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        if (name != "." && name != "..") out.names.emplace_back(name);
    }
    const int err = errno;
    ::closedir(d);
    if (err != 0) {
        problem = fileio::failure("Der Ordner kann nicht gelesen werden", err);
        return false;
    }
    std::sort(out.names.begin(), out.names.end());
    return true;
}

bool FileWalk::onStack(dev_t dev, ino_t ino) const {
    return std::any_of(stack_.begin(), stack_.end(),
                       [&](const Level& l) { return l.dev == dev && l.ino == ino; });
}

bool FileWalk::next(Entry& e) {
    for (;;) {
        if (!stack_.empty()) {
            Level& level = stack_.back();
            if (level.at == level.names.size()) {
                stack_.pop_back();
                continue;
            }
            const std::string& name = level.names[level.at++];
            std::string path = level.dir == "/" ? "/" + name : level.dir + "/" + name;
            const bool invoice = isInvoiceFileName(name);
            struct stat st {};
            if (::stat(path.c_str(), &st) != 0) {
                // a link into nothing, a file gone meanwhile: the check says what it is
                if (!invoice) {
                    ++skipped_;
                    continue;
                }
                e = {std::move(path), {}};
                return true;
            }
            if (S_ISDIR(st.st_mode)) {
                if (!recursive_) continue;
                if (onStack(st.st_dev, st.st_ino)) {
                    ++skipped_;
                    continue;
                }
                Level sub;
                std::string problem;
                if (!openFolder(path, sub, problem)) {
                    e = {std::move(path), std::move(problem)};
                    return true;
                }
                folders_.push_back(sub.dir);
                stack_.push_back(std::move(sub));
                continue;
            }
            if (!invoice || !S_ISREG(st.st_mode)) {
                ++skipped_;
                continue;
            }
            e = {std::move(path), {}, uintmax_t(st.st_size)};
            return true;
        }
        if (arg_ == args_.size()) return false;
        const size_t at = arg_++;
        const std::string& a = args_[at];
        struct stat st {};
        if (const struct stat* known = argStat(at)) st = *known;
        if (!S_ISDIR(st.st_mode)) {
            // a file as given is checked, whatever its name
            e = {a, {}, S_ISREG(st.st_mode) ? uintmax_t(st.st_size) : 0};
            return true;
        }
        Level top;
        std::string problem;
        if (!openFolder(a, top, problem)) {
            e = {a, std::move(problem)};
            return true;
        }
        folders_.push_back(top.dir);
        stack_.push_back(std::move(top));
    }
}
