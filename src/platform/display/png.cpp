/*
 * Writes a surface through libpng, row by row, repacking each 32-bit pixel into three bytes. False
 * if the file cannot be opened, the depth is not 32 bits, or libpng or the final flush fails.
 */
#include "platform/display/png.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace platform {

bool writePng(const std::string& path, const Surface& rgb) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!f || rgb.bpp != 32) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_byte> line(static_cast<size_t>(rgb.width) * 3);
    // libpng reports an error by jumping back here, which runs no destructors on the way. So line
    // and f are made before this point, and nothing that needs a destructor is made after it.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, rgb.width, rgb.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < rgb.height; ++y) {
        const uint32_t* src = rgb.row32(y);
        for (int x = 0; x < rgb.width; ++x) {
            // Red is in bits 16 to 23: 0xFF8040 is stored as FF, 80, 40.
            line[x * 3] = static_cast<png_byte>(src[x] >> 16);
            line[x * 3 + 1] = static_cast<png_byte>(src[x] >> 8);
            line[x * 3 + 2] = static_cast<png_byte>(src[x]);
        }
        png_write_row(png, line.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Flushed here because the fclose run by f has its result dropped, and a full disk may show
    // only now.
    return std::fflush(f.get()) == 0;
}

}  // namespace platform
