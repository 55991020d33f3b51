#include "dom/compileheap.h"

#include <libxml/xmlmemory.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/mman.h>

namespace dom::detail {

namespace {

// One reserved range, cut into slices: each compile takes a slice of its own
// and never gives it back. Only pages touched take memory.
constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kSlice = size_t(32) << 20;
constexpr size_t kSlices = 16;

// Chunks as glibc lays them out: a multiple of 16 bytes, the 8 bytes before
// the block hold the chunk's size, the block is 16-aligned. Sizes up to 1 KiB
// step by 16, above by a quarter of their power of two.
constexpr size_t kHeader = 8;
constexpr size_t kSmallClasses = 64;
constexpr size_t kClasses = kSmallClasses + 4 * 20;

struct Heap {
    char* begin;
    char* top; // where the next chunk starts
    char* end;
    void* freed[kClasses];
};

std::atomic<char*> g_area{nullptr};
std::atomic<size_t> g_nextSlice{0};
thread_local Heap* t_heap = nullptr;

bool inArea(const void* p) {
    const char* a = g_area.load(std::memory_order_acquire);
    return a && p >= a && static_cast<const char*>(p) < a + kSlice * kSlices;
}

bool ownedHere(const void* p) {
    return t_heap && p >= t_heap->begin && p < t_heap->end;
}

// The chunk size for `n` bytes and its class.
size_t chunkFor(size_t n, size_t* cls) {
    size_t c = n + kHeader < 16 ? 16 : (n + kHeader + 15) & ~size_t(15);
    if (c <= 16 * kSmallClasses) {
        *cls = c / 16 - 1;
        return c;
    }
    const int b = 63 - __builtin_clzll(c - 1); // 2^b < c <= 2^(b+1)
    const size_t step = size_t(1) << (b - 2);
    c = (c + step - 1) & ~(step - 1);
    *cls = kSmallClasses + size_t(b - 10) * 4 + (c - (size_t(1) << b)) / step - 1;
    return c;
}

size_t& chunkSize(void* p) {
    return *reinterpret_cast<size_t*>(static_cast<char*>(p) - kHeader);
}

void* heapMalloc(size_t n) {
    Heap* h = t_heap;
    if (!h || n >= kSlice / 2) return std::malloc(n);
    size_t cls = 0;
    const size_t c = chunkFor(n, &cls);
    if (void* p = h->freed[cls]) {
        h->freed[cls] = *static_cast<void**>(p);
        return p;
    }
    if (c > size_t(h->end - h->top)) return std::malloc(n); // the slice is full
    void* p = h->top + kHeader;
    h->top += c;
    chunkSize(p) = c;
    return p;
}

void heapFree(void* p) {
    if (!p) return;
    if (!inArea(p)) return std::free(p);
    if (!ownedHere(p)) return; // a finished compile's memory stays as it is
    size_t cls = 0;
    chunkFor(chunkSize(p) - kHeader, &cls);
    *static_cast<void**>(p) = t_heap->freed[cls];
    t_heap->freed[cls] = p;
}

void* heapRealloc(void* p, size_t n) {
    if (!p) return heapMalloc(n);
    if (!inArea(p)) return std::realloc(p, n);
    const size_t usable = chunkSize(p) - kHeader;
    if (n <= usable) return p;
    Heap* h = t_heap;
    if (ownedHere(p) && static_cast<char*>(p) - kHeader + chunkSize(p) == h->top && n < kSlice / 2) {
        // The last chunk grows in place.
        size_t cls = 0;
        const size_t c = chunkFor(n, &cls);
        if (c <= size_t(h->end - (static_cast<char*>(p) - kHeader))) {
            h->top = static_cast<char*>(p) - kHeader + c;
            chunkSize(p) = c;
            return p;
        }
    }
    void* q = heapMalloc(n);
    if (!q) return nullptr;
    std::memcpy(q, p, usable);
    heapFree(p);
    return q;
}

char* heapStrdup(const char* s) {
    const size_t n = std::strlen(s) + 1;
    char* q = static_cast<char*>(heapMalloc(n));
    if (q) std::memcpy(q, s, n);
    return q;
}

// Reserves the range and hands libxml2 the functions above, once. They pass
// everything not made inside a compile on to malloc, so memory libxml2 took
// before stays freeable.
bool reserve() {
    static std::once_flag once;
    std::call_once(once, [] {
        const size_t size = kSlice * kSlices;
        void* m = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (m == MAP_FAILED) return;
        char* a =
            reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(m) + kHugePage - 1) & ~(kHugePage - 1));
        ::madvise(a, size, MADV_HUGEPAGE);
        g_area.store(a, std::memory_order_release);
        xmlMemSetup(heapFree, heapMalloc, heapRealloc, heapStrdup);
    });
    return g_area.load(std::memory_order_acquire) != nullptr;
}

} // namespace

CompileHeapScope::CompileHeapScope() : previous_(t_heap) {
    if (!reserve()) return;
    const size_t i = g_nextSlice.fetch_add(1);
    if (i >= kSlices) return; // compiled with malloc
    char* slice = g_area.load(std::memory_order_acquire) + i * kSlice;
    auto* h = reinterpret_cast<Heap*>(slice);
    h->begin = slice;
    // The first block 16-aligned after the heap's own record.
    h->top = slice + ((sizeof(Heap) + kHeader + 15) & ~size_t(15)) - kHeader;
    h->end = slice + kSlice;
    std::memset(h->freed, 0, sizeof h->freed);
    t_heap = h;
}

CompileHeapScope::~CompileHeapScope() {
    t_heap = static_cast<Heap*>(previous_);
}

} // namespace dom::detail
