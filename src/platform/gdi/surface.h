// Pixel surfaces: the storage of bitmaps, window backings and the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace platform {

// Pixel storage starts on a cache line, so that whole-row copies between surfaces keep source
// and target equally aligned (string moves slow down badly when they are not). A large surface
// (a screen, a window's backing) takes fresh pages from the system: they read as zero and cost no
// memory until they are drawn on, so nothing clears them and black that is never drawn stays free.
// A buffer may also borrow memory that another owns, such as an image shared with the X server.
class PixelBuffer {
public:
    PixelBuffer() = default;
    explicit PixelBuffer(size_t n) { allocate(n); }
    static PixelBuffer borrow(uint8_t* p, size_t n) {
        PixelBuffer b;
        b.p_ = p;
        b.n_ = n;
        b.borrowed_ = true;
        return b;
    }
    PixelBuffer(const PixelBuffer& o) {
        allocate(o.n_);
        if (n_) std::memcpy(p_, o.p_, n_);
    }
    PixelBuffer(PixelBuffer&& o) noexcept : p_(o.p_), n_(o.n_), mapped_(o.mapped_), borrowed_(o.borrowed_) {
        o.p_ = nullptr, o.n_ = 0;
    }
    PixelBuffer& operator=(PixelBuffer o) noexcept {
        std::swap(p_, o.p_);
        std::swap(n_, o.n_);
        std::swap(mapped_, o.mapped_);
        std::swap(borrowed_, o.borrowed_);
        return *this;
    }
    ~PixelBuffer() { release(); }

    uint8_t* data() { return p_; }
    const uint8_t* data() const { return p_; }
    size_t size() const { return n_; }
    bool borrowed() const { return borrowed_; }

private:
    static constexpr size_t kMapped = 256 * 1024;
    void allocate(size_t n);
    void release();

    uint8_t* p_ = nullptr;
    size_t n_ = 0;
    bool mapped_ = false;
    bool borrowed_ = false;
};

// Formats of 1, 4 and 8 bits keep one byte per pixel (the colour index, or 0/1 for monochrome)
// so that every raster operation works on whole bytes; 32-bit pixels are 0x00RRGGBB.
struct Surface {
    int width = 0;
    int height = 0;
    int bpp = 32;
    int stride = 0;  // bytes per row
    PixelBuffer data;

    Surface() = default;
    Surface(int w, int h, int bitsPerPixel) { reset(w, h, bitsPerPixel); }

    void reset(int w, int h, int bitsPerPixel) {
        width = w > 0 ? w : 0;
        height = h > 0 ? h : 0;
        bpp = bitsPerPixel;
        stride = width * bytesPerPixel();
        data = PixelBuffer(static_cast<size_t>(stride) * height);
    }
    // Pixels in memory that another owns, rows `rowBytes` apart.
    void borrow(uint8_t* p, int w, int h, int bitsPerPixel, int rowBytes) {
        width = w;
        height = h;
        bpp = bitsPerPixel;
        stride = rowBytes;
        data = PixelBuffer::borrow(p, static_cast<size_t>(rowBytes) * h);
    }
    int bytesPerPixel() const { return bpp == 32 ? 4 : 1; }
    uint8_t* row(int y) { return data.data() + static_cast<size_t>(y) * stride; }
    const uint8_t* row(int y) const { return data.data() + static_cast<size_t>(y) * stride; }
    uint32_t* row32(int y) { return reinterpret_cast<uint32_t*>(row(y)); }
    const uint32_t* row32(int y) const { return reinterpret_cast<const uint32_t*>(row(y)); }
};

}  // namespace platform
