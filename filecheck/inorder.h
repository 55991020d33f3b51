// The files of a walk worked on all cores, their results handed on in the
// walk's order; only a few results beyond the first not yet handed on are
// ever held, so memory stays bounded whatever the folder's size. The walk is
// read a little ahead, and a file much larger than the others there is
// begun early: started last, it would keep the whole call waiting.
#pragma once

#include "filecheck/filewalk.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

// Calls `work` for each entry of `walk` on up to `threads` workers (0: one
// per core) and `emit` with the results in the walk's order, on the calling
// thread. `work` must not throw.
template <class T>
void forEachInOrder(FileWalk& walk, const std::function<T(const FileWalk::Entry&)>& work,
                    const std::function<void(T&&)>& emit, unsigned threads = 0) {
    const size_t cores = threads ? threads : std::max(1u, std::thread::hardware_concurrency());
    // Entries taken in order: at most `window` beyond the oldest one still
    // worked on (a large one taken early holds back only the handing on).
    // Entries read from the walk, and so the results held: at most `ahead`
    // beyond the first not yet handed on. Large ones taken early: at most
    // `early` worked on at a time, so that the others keep the results flowing.
    const size_t window = 2 * cores + 2;
    const size_t ahead = std::max<size_t>(256, 8 * cores);
    const size_t early = std::max<size_t>(1, cores / 2);
    struct Pending {
        size_t index;
        FileWalk::Entry entry;
    };
    std::deque<Pending> pending; // read, not yet taken, in the walk's order
    uintmax_t pendingBytes = 0;
    std::map<size_t, T> results; // done, not yet handed on
    size_t earlyRunning = 0;
    std::set<size_t> inOrderRunning; // entries taken in order, being worked on
    std::mutex m;
    std::condition_variable room, finished;
    size_t read = 0, issued = 0, written = 0;
    bool walkDone = false;

    // Under the lock: the walk read on (the others wait meanwhile): at first
    // as far ahead as it may be, so that the largest files are known from the
    // start, then a few entries at a time; and the entry to work on next
    // (false: none may be taken now).
    auto choose = [&](Pending& out, bool& isEarly) {
        const size_t batch = read == 0 ? ahead : 16;
        for (size_t n = 0; n < batch && !walkDone && read < written + ahead; ++n) {
            FileWalk::Entry e;
            if (!walk.next(e)) {
                walkDone = true;
                break;
            }
            pendingBytes += e.size;
            pending.push_back({read++, std::move(e)});
        }
        if (pending.empty()) return false;
        auto pick = pending.begin();
        // The largest entry read ahead goes first when it is large beside
        // the others (four times their mean, at least 64 KiB).
        if (earlyRunning < early && pending.size() > 1) {
            auto largest =
                std::max_element(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) {
                    return a.entry.size < b.entry.size;
                });
            const uintmax_t mean = pendingBytes / pending.size();
            if (largest != pending.begin() && largest->entry.size >= 64 * 1024 &&
                largest->entry.size >= 4 * mean) {
                pick = largest;
            }
        }
        if (pick == pending.begin()) {
            const size_t oldest = inOrderRunning.empty() ? pick->index : *inOrderRunning.begin();
            if (pick->index >= oldest + window) return false;
        }
        pendingBytes -= pick->entry.size;
        isEarly = pick != pending.begin();
        if (isEarly)
            ++earlyRunning;
        else
            inOrderRunning.insert(pick->index);
        out = std::move(*pick);
        pending.erase(pick);
        ++issued;
        return true;
    };

    auto worker = [&] {
        for (;;) {
            Pending next;
            bool isEarly = false;
            {
                std::unique_lock<std::mutex> lock(m);
                bool got = false;
                room.wait(lock,
                          [&] { return (got = choose(next, isEarly)) || (walkDone && pending.empty()); });
                if (!got) {
                    room.notify_all(); // the others see the end too
                    finished.notify_one();
                    return;
                }
            }
            T result = work(next.entry);
            std::lock_guard<std::mutex> lock(m);
            results.emplace(next.index, std::move(result));
            if (next.index == written) finished.notify_one();
            if (isEarly)
                --earlyRunning;
            else
                inOrderRunning.erase(next.index);
            room.notify_all();
        }
    };
    std::vector<std::thread> pool;
    for (size_t k = 0; k < cores; ++k) pool.emplace_back(worker);
    for (;;) {
        std::optional<T> result;
        {
            std::unique_lock<std::mutex> lock(m);
            finished.wait(lock, [&] {
                return results.count(written) || (walkDone && pending.empty() && written == issued);
            });
            auto it = results.find(written);
            if (it == results.end()) break;
            result = std::move(it->second);
            results.erase(it);
            ++written;
            room.notify_all();
        }
        emit(std::move(*result));
    }
    for (std::thread& t : pool) t.join();
}
