// Fuzz target for the bounded DIB decoder. The first byte chooses the display format and how
// the rest is read: as a whole packed DIB (header parsing included), or as a few header fields
// followed by colour table and pixel data, so that the run-length decoders are reached at once.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/gdi/colors.h"
#include "platform/gdi/dib.h"

namespace {

// An 8-bit hardware palette: the static colours and a ramp in between.
struct Palette256 {
    uint32_t colors[256];
    Palette256() {
        for (int i = 0; i < 256; ++i) colors[i] = static_cast<uint32_t>(i) * 0x010203u & 0xFFFFFF;
        for (int i = 0; i < 10; ++i) {
            colors[i] = platform::kStaticColorsLow[i];
            colors[246 + i] = platform::kStaticColorsHigh[i];
        }
    }
};

// Decoding a header that claims the largest sizes is sound but slow; keep runs quick. Widths up
// to this still run, one row high; mutated seeds otherwise spend their time on large pictures.
constexpr int64_t kMaxPixels = int64_t{1} << 16;

void decode(const platform::DibSource& dib, int bpp) {
    const BITMAPINFOHEADER& h = dib.header;
    int64_t height = h.biHeight < 0 ? -int64_t{h.biHeight} : int64_t{h.biHeight};
    if (int64_t{h.biWidth} * height > kMaxPixels) return;
    static const Palette256 p256;
    const uint32_t* palette = bpp == 8 ? p256.colors : platform::kStandard16;
    platform::Surface out;
    if (!platform::decodeDib(dib, bpp, palette, bpp == 8 ? 256 : 16, out)) return;
    // Read every pixel, so that a surface smaller than it claims shows up.
    uint32_t sum = 0;
    for (int y = 0; y < out.height; ++y) {
        const uint8_t* row = out.row(y);
        for (int x = 0; x < out.width * out.bytesPerPixel(); ++x) sum += row[x];
    }
    volatile uint32_t sink = sum;
    (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int bpp = (data[0] >> 1) % 3 == 0 ? 4 : (data[0] >> 1) % 3 == 1 ? 8 : 32;
    if (data[0] & 1) {
        platform::DibSource dib;
        if (platform::splitPackedDib(data + 1, size - 1, dib)) decode(dib, bpp);
        return 0;
    }
    if (size < 7) return 0;
    static const uint16_t kBits[] = {1, 4, 8, 24, 32, 4, 8, 16};
    const uint8_t* f = data + 1;
    platform::DibSource dib;
    BITMAPINFOHEADER& h = dib.header;
    h.biSize = 40;
    h.biWidth = f[0] % 70 - 2;
    h.biHeight = (f[1] % 70 - 2) * ((f[2] & 0x80) ? -1 : 1);
    h.biPlanes = 1;
    h.biBitCount = kBits[f[2] & 7];
    h.biCompression = (f[2] >> 3) & 3;  // 3 is a compression we refuse
    h.biClrUsed = f[3] == 255 ? 0xFFFFFFFFu : f[3];
    h.biSizeImage = f[4];
    const uint8_t* rest = data + 7;
    const size_t left = size - 7;
    // The colour table takes up to 4 bytes an entry of what is left; the pixels get the rest.
    size_t tableBytes = f[5] % 2 ? size_t{f[3]} * 4 : 0;
    if (tableBytes > left) tableBytes = left;
    dib.colors = rest;
    dib.colorBytes = tableBytes;
    dib.bits = rest + tableBytes;
    dib.bitsSize = left - tableBytes;
    decode(dib, bpp);
    return 0;
}
