// Pixel surfaces: the storage of bitmaps, window backings and the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace platform {

// Pixel storage starts on a cache line, so that whole-row copies between surfaces keep source
// and target equally aligned (string moves slow down badly when they are not).
template <typename T>
struct CacheLineAllocator {
    using value_type = T;
    static constexpr std::align_val_t kAlign{64};
    CacheLineAllocator() = default;
    template <typename U>
    CacheLineAllocator(const CacheLineAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kAlign)); }
    void deallocate(T* p, size_t) { ::operator delete(p, kAlign); }
    template <typename U>
    bool operator==(const CacheLineAllocator<U>&) const {
        return true;
    }
};

// Formats of 1, 4 and 8 bits keep one byte per pixel (the colour index, or 0/1 for monochrome)
// so that every raster operation works on whole bytes; 32-bit pixels are 0x00RRGGBB.
struct Surface {
    int width = 0;
    int height = 0;
    int bpp = 32;
    int stride = 0;  // bytes per row
    std::vector<uint8_t, CacheLineAllocator<uint8_t>> data;

    Surface() = default;
    Surface(int w, int h, int bitsPerPixel) { reset(w, h, bitsPerPixel); }

    void reset(int w, int h, int bitsPerPixel) {
        width = w > 0 ? w : 0;
        height = h > 0 ? h : 0;
        bpp = bitsPerPixel;
        stride = width * bytesPerPixel();
        data.assign(static_cast<size_t>(stride) * height, 0);
    }
    int bytesPerPixel() const { return bpp == 32 ? 4 : 1; }
    uint8_t* row(int y) { return data.data() + static_cast<size_t>(y) * stride; }
    const uint8_t* row(int y) const { return data.data() + static_cast<size_t>(y) * stride; }
    uint32_t* row32(int y) { return reinterpret_cast<uint32_t*>(row(y)); }
    const uint32_t* row32(int y) const { return reinterpret_cast<const uint32_t*>(row(y)); }
};

}  // namespace platform
