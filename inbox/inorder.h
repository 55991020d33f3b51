// The rows of a walk read on all cores and handed on in the walk's order;
// only a few rows beyond the first not yet handed on are ever held.
#pragma once

#include "filecheck/filewalk.h"
#include "inbox/row.h"

#include <functional>

namespace inbox {

// Reads each file of `walk` (a folder that cannot be listed is an unreadable
// row) on up to `threads` workers (0: one per core) and calls `emit` with
// the rows in the walk's order, on the calling thread.
void readInOrder(FileWalk& walk, const std::function<void(Row&&)>& emit, unsigned threads = 0);

} // namespace inbox
