/*
 * Gets zeroed pixel memory from mmap or the heap, by size, and frees it the same way, leaving
 * borrowed memory alone.
 */
#include "platform/gdi/surface.h"

#include <sys/mman.h>

#include <new>

namespace platform {

namespace {
constexpr std::align_val_t kCacheLine{64};
}  // namespace

void PixelBuffer::allocate(size_t n) {
    n_ = n;
    if (!n) return;
    // A 32-bit surface of 256 x 256 is 262144 bytes and is mapped; one row less comes from the
    // heap.
    mapped_ = n >= kMapped;
    if (mapped_) {
        void* p = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        p_ = static_cast<uint8_t*>(p);
    } else {
        p_ = static_cast<uint8_t*>(::operator new(n, kCacheLine));
        std::memset(p_, 0, n);
    }
}

void PixelBuffer::release() {
    if (!p_ || borrowed_) return;
    if (mapped_) munmap(p_, n_);
    else ::operator delete(p_, kCacheLine);
    p_ = nullptr;
    n_ = 0;
}

}  // namespace platform
