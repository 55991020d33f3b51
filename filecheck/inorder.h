// The files of a walk worked on all cores, their results handed on in the
// walk's order; only a few results beyond the first not yet handed on are
// ever held, so memory stays bounded whatever the folder's size.
#pragma once

#include "filecheck/filewalk.h"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Calls `work` for each entry of `walk` on up to `threads` workers (0: one
// per core) and `emit` with the results in the walk's order, on the calling
// thread. `work` must not throw.
template <class T>
void forEachInOrder(FileWalk& walk, const std::function<T(const FileWalk::Entry&)>& work,
                    const std::function<void(T&&)>& emit, unsigned threads = 0) {
    const size_t cores = threads ? threads : std::max(1u, std::thread::hardware_concurrency());
    const size_t window = 2 * cores + 2;
    std::vector<std::optional<T>> slots(window);
    std::mutex m;
    std::condition_variable taken, finished;
    size_t issued = 0, written = 0;
    bool walkDone = false;

    // A worker takes entry i only while i is within `window` of the first
    // result not yet handed on.
    auto worker = [&] {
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
            T result = work(entry);
            std::lock_guard<std::mutex> lock(m);
            slots[i % window] = std::move(result);
            finished.notify_all();
        }
    };
    std::vector<std::thread> pool;
    for (size_t k = 0; k < cores; ++k) pool.emplace_back(worker);
    for (;;) {
        std::optional<T> result;
        {
            std::unique_lock<std::mutex> lock(m);
            finished.wait(lock, [&] { return slots[written % window] || (walkDone && written == issued); });
            if (!slots[written % window]) break;
            result = std::move(slots[written % window]);
            slots[written % window].reset();
            ++written;
            taken.notify_all();
        }
        emit(std::move(*result));
    }
    for (std::thread& t : pool) t.join();
}
