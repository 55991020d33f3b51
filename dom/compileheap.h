// A heap of its own for libxml2 while a schema compiles. Compiling the UBL
// schema makes some hundred thousand small allocations that mostly live as
// long as the compiled schema; glibc's heap of a worker thread grows them a
// page at a time (a fault and an mprotect each). This heap takes them from
// one reserved range on transparent huge pages, cut into chunks by size with
// a free list per size, for the one thread that compiles.
#pragma once

namespace dom::detail {

// While it lives on a thread, libxml2's allocations made on that thread come
// from a heap of their own, which stays to the end of the process (a compiled
// schema is kept that long). Memory of that heap freed later, or on another
// thread, is left where it is. Everything else goes to malloc as before.
class CompileHeapScope {
  public:
    CompileHeapScope();
    ~CompileHeapScope();
    CompileHeapScope(const CompileHeapScope&) = delete;
    CompileHeapScope& operator=(const CompileHeapScope&) = delete;

  private:
    void* previous_;
};

} // namespace dom::detail
