// The files a `validate` or `list` call checks: files as given, folders
// walked (recursively unless told otherwise) in sorted order. Only one folder's names per level are held,
// so a folder of any size costs little memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

// Whether a file in a folder is taken: ".xml" or ".pdf" in any letter case.
bool isInvoiceFileName(std::string_view name);

class FileWalk {
  public:
    struct Entry {
        std::string path;
        std::string folderProblem; // German: a folder that cannot be listed
        uintmax_t size = 0;        // bytes of a regular file, as the walk found it
    };

    // `recursive` false: a folder's own files only, its subfolders passed over.
    explicit FileWalk(std::vector<std::string> args, bool recursive = true);

    // The next file to check: the arguments in the order given, each folder's
    // entries sorted by name (bytes) and walked depth first. Links are
    // followed; a link back to a folder being walked is skipped, so a loop
    // ends. False at the end.
    bool next(Entry& e);
    // Entries passed over: other endings, pipes, devices, sockets, links in a loop.
    size_t skipped() const { return skipped_; }
    // The folders listed so far, in the order they were opened.
    const std::vector<std::string>& folders() const { return folders_; }
    // Whether any argument is a folder (then `validate` reports a summary);
    // what it learns of each argument serves the walk later (one look each).
    bool anyFolder();

  private:
    struct Level {
        std::string dir;
        std::vector<std::string> names;
        size_t at = 0;
        dev_t dev = 0;
        ino_t ino = 0;
    };
    // Lists a folder into `out`; false with a German `problem`.
    static bool openFolder(const std::string& path, Level& out, std::string& problem);
    bool onStack(dev_t dev, ino_t ino) const;

    // What an argument is: looked at once (0: not yet, 1: looked at, -1: no such path).
    struct ArgStat {
        int known = 0;
        struct stat st {};
    };
    const struct stat* argStat(size_t i);

    std::vector<std::string> args_;
    std::vector<ArgStat> argStats_;
    bool recursive_ = true;
    std::vector<std::string> folders_;
    size_t arg_ = 0;
    std::vector<Level> stack_;
    size_t skipped_ = 0;
};
