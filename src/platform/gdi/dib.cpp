// Device bitmaps from DIBs: CreateDIBitmap and its bounded form for packed DIBs.
#include <cstring>
#include <limits>

#include "platform/gdi/colors.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/kernel.h"

namespace platform {
namespace {

// Decodes for the display and wraps the result in a bitmap.
HBITMAP bitmapFromDib(const DibSource& dib) {
    const int bpp = displayFormat();
    const uint32_t* palette = bpp == 8 ? palette256() : bpp == 4 ? kStandard16 : nullptr;
    const int count = bpp == 8 ? 256 : bpp == 4 ? 16 : 0;
    Surface s;
    if (!decodeDib(dib, bpp, palette, count, s)) return nullptr;
    return adoptBitmap(std::move(s));
}

// How far p may be read: to the end of the resource holding it, or `trusted` bytes when p lies
// in no resource (the caller gives no size; the header's own figures are all there is).
size_t readable(const void* p, size_t trusted) {
    const uint8_t* begin;
    size_t size;
    if (resourceExtent(p, begin, size)) return size - static_cast<size_t>(static_cast<const uint8_t*>(p) - begin);
    return trusted;
}

// How far the pixels at `bits` may be read. When the header lies in a resource, pixels inside it
// end with it, and pixels past its end, up to where the header and colour table it claims would
// put them in a packed DIB, are the missing pixels of a truncated resource: none may be read.
// Other pixels end with the resource that holds them, or else after the header's own figure.
size_t bitsReadable(const uint8_t* info, const BITMAPINFOHEADER& h, const uint8_t* bits, size_t trusted) {
    const uint8_t* begin;
    size_t size;
    if (resourceExtent(info, begin, size)) {
        const uintptr_t at = reinterpret_cast<uintptr_t>(bits), from = reinterpret_cast<uintptr_t>(begin);
        const uintptr_t end = from + size;
        if (at >= from && at < end) return end - at;
        const uint64_t entries = h.biClrUsed ? h.biClrUsed : (h.biBitCount <= 8 ? uint64_t{1} << h.biBitCount : 0);
        const uint64_t packedEnd = reinterpret_cast<uintptr_t>(info) + uint64_t{h.biSize} + 4 * entries;
        if (at >= end && at <= packedEnd) return 0;
    }
    return readable(bits, trusted);
}

constexpr uint32_t kLargestHeader = 124;  // the longest header layout in use

}  // namespace

HBITMAP createDibBitmap(HDC hdc, const uint8_t* packed, size_t size) {
    ensureStarted();
    if (hdc && !dcOf(hdc)) return nullptr;
    DibSource dib;
    if (!splitPackedDib(packed, size, dib)) return nullptr;
    return bitmapFromDib(dib);
}

}  // namespace platform

using namespace platform;

HBITMAP CreateDIBitmap(HDC hDC, const BITMAPINFOHEADER* lpbmih, DWORD fdwInit, const void* lpbInit,
                       const BITMAPINFO* lpbmi, UINT fuUsage) {
    ensureStarted();
    if (!lpbmih || (hDC && !dcOf(hDC))) return nullptr;
    if (readable(lpbmih, sizeof(BITMAPINFOHEADER)) < sizeof(BITMAPINFOHEADER)) return nullptr;
    BITMAPINFOHEADER size;
    std::memcpy(&size, lpbmih, sizeof size);
    if (!(fdwInit & CBM_INIT)) {
        int64_t h = size.biHeight < 0 ? -int64_t{size.biHeight} : size.biHeight;
        if (h > kMaxDibSide) return nullptr;
        return newBitmap(size.biWidth, static_cast<int>(h), displayFormat());
    }
    if (!lpbInit || !lpbmi || (fuUsage != DIB_RGB_COLORS && fuUsage != DIB_PAL_COLORS)) return nullptr;

    const uint8_t* info = reinterpret_cast<const uint8_t*>(lpbmi);
    const size_t infoReadable = readable(info, std::numeric_limits<size_t>::max());
    if (infoReadable < sizeof(BITMAPINFOHEADER)) return nullptr;
    DibSource dib;
    std::memcpy(&dib.header, info, sizeof dib.header);
    const BITMAPINFOHEADER& h = dib.header;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > kLargestHeader || h.biSize > infoReadable) return nullptr;
    // The bits describe the bitmap that the header asks for; anything else is refused.
    if (h.biWidth != size.biWidth || h.biHeight != size.biHeight) return nullptr;

    // Only the entries a pixel can name are read, however many the header claims.
    uint64_t entries = h.biClrUsed ? h.biClrUsed : (h.biBitCount <= 8 ? uint64_t{1} << h.biBitCount : 0);
    if (entries > 256) entries = 256;
    const size_t entrySize = fuUsage == DIB_PAL_COLORS ? 2 : 4;
    const uint8_t* table = info + h.biSize;
    size_t tableBytes = infoReadable == std::numeric_limits<size_t>::max() ? entries * entrySize
                                                                           : infoReadable - h.biSize;
    if (tableBytes > entries * entrySize) tableBytes = static_cast<size_t>(entries * entrySize);

    RGBQUAD fromPalette[256];
    if (fuUsage == DIB_PAL_COLORS) {
        // The table holds indexes into the DC's logical palette.
        const DcObject* dc = dcOf(hDC);
        const PaletteObject* pal = dc ? paletteTable().get(dc->state.palette) : nullptr;
        if (!pal) return nullptr;
        size_t n = tableBytes / 2;
        for (size_t i = 0; i < n; ++i) {
            uint16_t index;
            std::memcpy(&index, table + 2 * i, 2);
            PALETTEENTRY e = index < pal->entries.size() ? pal->entries[index] : PALETTEENTRY{0, 0, 0, 0};
            fromPalette[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
        }
        table = reinterpret_cast<const uint8_t*>(fromPalette);
        tableBytes = n * 4;
    }
    dib.colors = table;
    dib.colorBytes = tableBytes;

    // Pixel data: to the end of its resource; elsewhere what the header says it holds.
    size_t trusted = 0;
    if (h.biCompression == BI_RGB) {
        int64_t rows = h.biHeight < 0 ? -int64_t{h.biHeight} : h.biHeight;
        uint64_t stride = (uint64_t{static_cast<uint32_t>(h.biWidth)} * h.biBitCount + 31) / 32 * 4;
        if (h.biWidth > 0 && rows <= kMaxDibSide) trusted = static_cast<size_t>(stride * static_cast<uint64_t>(rows));
    } else {
        trusted = h.biSizeImage;
    }
    dib.bits = static_cast<const uint8_t*>(lpbInit);
    dib.bitsSize = bitsReadable(info, h, dib.bits, trusted);
    if (dib.bitsSize == 0) return nullptr;  // compressed data of no stated size cannot be bounded
    return bitmapFromDib(dib);
}
