#include "AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

// The benchmark binary replaces both the C allocator's entry points and the
// global operator new. The C allocator keeps doing the work (glibc exports
// its own entry points under __libc_*, for exactly this kind of wrapper);
// the wrappers only count. Counters are atomics because the software
// renderer allocates on its own worker threads.

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace {

std::atomic<std::uint64_t> heapCount{0};
std::atomic<std::uint64_t> newCount{0};

void countHeap() {
    heapCount.fetch_add(1, std::memory_order_relaxed);
}

// The throwing forms end the process on exhaustion instead: the game's own
// code never catches, and a benchmark has nothing to recover.
void* newBlock(std::size_t size, bool mayFail) {
    newCount.fetch_add(1, std::memory_order_relaxed);
    countHeap();
    void* block = __libc_malloc(size == 0 ? 1 : size);
    if (block == nullptr && !mayFail) {
        std::abort();
    }
    return block;
}

void* newAlignedBlock(std::size_t size, std::align_val_t alignment) {
    newCount.fetch_add(1, std::memory_order_relaxed);
    countHeap();
    void* block = __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size);
    if (block == nullptr) {
        std::abort();
    }
    return block;
}

}  // namespace

namespace allocations {

Counts now() {
    Counts counts;
    counts.cxxNew = newCount.load(std::memory_order_relaxed);
    counts.heap = heapCount.load(std::memory_order_relaxed);
    return counts;
}

}  // namespace allocations

extern "C" {

void* malloc(std::size_t size) noexcept {
    countHeap();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    countHeap();
    return __libc_calloc(count, size);
}

// Growing or shrinking a block counts as taking a new one; freeing through
// realloc(p, 0) does not.
void* realloc(void* pointer, std::size_t size) noexcept {
    if (size != 0 || pointer == nullptr) {
        countHeap();
    }
    return __libc_realloc(pointer, size);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    countHeap();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    countHeap();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size) noexcept {
    countHeap();
    void* block = __libc_memalign(alignment, size);
    if (block == nullptr) {
        return ENOMEM;
    }
    *result = block;
    return 0;
}

void free(void* pointer) noexcept {
    __libc_free(pointer);
}

}  // extern "C"

void* operator new(std::size_t size) {
    return newBlock(size, false);
}
void* operator new[](std::size_t size) {
    return newBlock(size, false);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return newBlock(size, true);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return newBlock(size, true);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return newAlignedBlock(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return newAlignedBlock(size, alignment);
}

void operator delete(void* pointer) noexcept {
    __libc_free(pointer);
}
void operator delete[](void* pointer) noexcept {
    __libc_free(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
    __libc_free(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    __libc_free(pointer);
}
void operator delete(void* pointer, std::align_val_t) noexcept {
    __libc_free(pointer);
}
void operator delete[](void* pointer, std::align_val_t) noexcept {
    __libc_free(pointer);
}
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept {
    __libc_free(pointer);
}
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept {
    __libc_free(pointer);
}
