#include "inbox/inorder.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace inbox {

void readInOrder(FileWalk& walk, const std::function<void(Row&&)>& emit, unsigned threads) {
    const size_t cores = threads ? threads : std::max(1u, std::thread::hardware_concurrency());
    const size_t window = 2 * cores + 2;
    std::vector<std::optional<Row>> slots(window);
    std::mutex m;
    std::condition_variable taken, finished;
    size_t issued = 0, written = 0;
    bool walkDone = false;

    // A worker takes file i only while i is within `window` of the first row
    // not yet handed on.
    auto work = [&] {
        for (;;) {
            FileWalk::Entry entry;
            size_t i = 0;
            {
                std::unique_lock<std::mutex> lock(m);
                taken.wait(lock, [&] { return walkDone || issued < written + window; });
                if (walkDone) return;
                if (!walk.next(entry)) {
                    walkDone = true;
                    taken.notify_all();
                    finished.notify_all();
                    return;
                }
                i = issued++;
            }
            Row row;
            if (entry.folderProblem.empty()) {
                row = readRow(entry.path);
            } else {
                row.file = entry.path;
                row.error = entry.folderProblem;
            }
            std::lock_guard<std::mutex> lock(m);
            slots[i % window] = std::move(row);
            finished.notify_all();
        }
    };
    std::vector<std::thread> pool;
    for (size_t k = 0; k < cores; ++k) pool.emplace_back(work);
    for (;;) {
        std::optional<Row> row;
        {
            std::unique_lock<std::mutex> lock(m);
            finished.wait(lock, [&] { return slots[written % window] || (walkDone && written == issued); });
            if (!slots[written % window]) break;
            row = std::move(slots[written % window]);
            slots[written % window].reset();
            ++written;
            taken.notify_all();
        }
        emit(std::move(*row));
    }
    for (std::thread& t : pool) t.join();
}

} // namespace inbox
