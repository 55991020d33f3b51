#include "inbox/inorder.h"

#include "filecheck/inorder.h"

namespace inbox {

void readInOrder(FileWalk& walk, const std::function<void(Row&&)>& emit, unsigned threads) {
    forEachInOrder<Row>(
        walk,
        [](const FileWalk::Entry& entry) {
            if (entry.folderProblem.empty()) return readRow(entry.path);
            Row row;
            row.file = entry.path;
            row.error = entry.folderProblem;
            return row;
        },
        emit, threads);
}

} // namespace inbox
