// Injected file faults for tests: while an InjectFaults lives, every file
// operation of the given kind on a path that contains the given part fails
// with the given errno value (after `after` successful ones). A "*" in the
// part stands for any text: "ertemp/P*.dbf".
#pragma once

#include "fileio/fileio.h"

#include <string>
#include <vector>

namespace testutil {

struct Fault {
    fileio::Op op;
    std::string pathPart;
    int err;
    int after = 0;
};

class InjectFaults {
  public:
    explicit InjectFaults(std::vector<Fault> faults) : faults_(std::move(faults)) {
        fileio::setFaultHook([this](fileio::Op op, const std::string& path) {
            for (Fault& f : faults_) {
                if (f.op != op || !matches(path, f.pathPart)) continue;
                if (f.after > 0) {
                    --f.after;
                    continue;
                }
                ++hits;
                return f.err;
            }
            return 0;
        });
    }
    InjectFaults(const InjectFaults&) = delete;
    InjectFaults& operator=(const InjectFaults&) = delete;
    ~InjectFaults() { fileio::setFaultHook({}); }

    int hits = 0;

  private:
    static bool matches(const std::string& path, const std::string& pattern) {
        size_t at = 0, start = 0;
        for (;;) {
            const size_t star = pattern.find('*', start);
            const std::string piece = pattern.substr(start, star - start);
            at = path.find(piece, at);
            if (at == std::string::npos) return false;
            at += piece.size();
            if (star == std::string::npos) return true;
            start = star + 1;
        }
    }

    std::vector<Fault> faults_;
};

} // namespace testutil
