#pragma once

// Peak memory counted by the heap itself: a benchmark program that includes this header (from its
// one source file) replaces malloc and its kin with counting wrappers around glibc's own allocator,
// so Qt's string data and pugixml's document are counted as well as objects made by new.

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

extern "C" {
void* __libc_malloc(size_t Size);
void* __libc_calloc(size_t Count, size_t Size);
void* __libc_realloc(void* Block, size_t Size);
void* __libc_memalign(size_t Alignment, size_t Size);
void __libc_free(void* Block);
}

namespace KestrelBenchAlloc {

inline std::atomic<int64_t> LiveBytes{0};
inline std::atomic<int64_t> PeakBytes{0};

inline void* Counted(void* Block) {
    if (Block) {
        const int64_t Live = LiveBytes += static_cast<int64_t>(malloc_usable_size(Block));
        int64_t Peak = PeakBytes.load(std::memory_order_relaxed);
        while (Live > Peak && !PeakBytes.compare_exchange_weak(Peak, Live)) {
        }
    }
    return Block;
}

inline void Uncount(void* Block) {
    if (Block) {
        LiveBytes -= static_cast<int64_t>(malloc_usable_size(Block));
    }
}

}  // namespace KestrelBenchAlloc

extern "C" {
void* malloc(size_t Size) {
    return KestrelBenchAlloc::Counted(__libc_malloc(Size));
}
void* calloc(size_t Count, size_t Size) {
    return KestrelBenchAlloc::Counted(__libc_calloc(Count, Size));
}
void* realloc(void* Block, size_t Size) {
    KestrelBenchAlloc::Uncount(Block);
    void* Result = __libc_realloc(Block, Size);
    if (!Result && Size != 0) {
        KestrelBenchAlloc::Counted(Block);  // the old block is still there
    }
    return KestrelBenchAlloc::Counted(Result);
}
void* memalign(size_t Alignment, size_t Size) {
    return KestrelBenchAlloc::Counted(__libc_memalign(Alignment, Size));
}
void* aligned_alloc(size_t Alignment, size_t Size) {
    return KestrelBenchAlloc::Counted(__libc_memalign(Alignment, Size));
}
int posix_memalign(void** Block, size_t Alignment, size_t Size) {
    *Block = KestrelBenchAlloc::Counted(__libc_memalign(Alignment, Size));
    return *Block || Size == 0 ? 0 : ENOMEM;
}
void free(void* Block) {
    KestrelBenchAlloc::Uncount(Block);
    __libc_free(Block);
}
}

constexpr double MB = 1024.0 * 1024.0;

// Measures the heap over one piece of work: the highest live heap above the heap at its start, and
// what is still live.
class THeapWatch {
public:
    THeapWatch() : FStart(KestrelBenchAlloc::LiveBytes.load()) { KestrelBenchAlloc::PeakBytes = FStart; }
    int64_t PeakBytes() const { return KestrelBenchAlloc::PeakBytes.load() - FStart; }
    double PeakMB() const { return static_cast<double>(PeakBytes()) / MB; }
    double LiveMB() const { return static_cast<double>(KestrelBenchAlloc::LiveBytes.load() - FStart) / MB; }

private:
    int64_t FStart;
};
