// Writes the DIB target's seeds from the picture resources: each picture cut to its first rows,
// so that a seed keeps the header, the colour table and the start of the real pixel stream
// (run-length codes included) and stays small enough to run fast, once for each display format.
//   dib_seeds OUT_DIR PICTURE.dib...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 8;

uint32_t u32(const std::vector<uint8_t>& d, size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | uint32_t{d[at + 3]} << 24;
}
void put32(std::vector<uint8_t>& d, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) d[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The bytes of a run-length stream (4 or 8 bits a pixel) up to the end of row `rows`.
size_t rleRows(const std::vector<uint8_t>& d, size_t start, int bits, int rows) {
    size_t at = start;
    for (int row = 0; row < rows && at + 1 < d.size();) {
        uint8_t count = d[at], code = d[at + 1];
        at += 2;
        if (count > 0) continue;  // a run
        if (code == 0) ++row;     // end of a row
        else if (code == 1) break;  // end of the picture
        else if (code == 2) at += 2;  // a move
        else at += ((bits == 8 ? code : (code + 1) / 2) + 1) & ~size_t{1};  // literal pixels, even length
    }
    return std::min(at, d.size()) - start;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: dib_seeds OUT_DIR PICTURE.dib...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (d.size() < 40 || u32(d, 0) != 40) {
            std::fprintf(stderr, "dib_seeds: %s is no packed DIB\n", argv[i]);
            return 1;
        }
        const int32_t width = static_cast<int32_t>(u32(d, 4)), height = static_cast<int32_t>(u32(d, 8));
        const int bits = d[14] | d[15] << 8;
        const uint32_t compression = u32(d, 16), used = u32(d, 32);
        const size_t colors = used ? used : bits <= 8 ? size_t{1} << bits : 0;
        const size_t start = 40 + 4 * colors;
        const int rows = std::min(kRows, height < 0 ? -height : height);
        size_t size = compression == 0 ? size_t((width * bits + 31) / 32 * 4) * rows : rleRows(d, start, bits, rows);
        if (start + size > d.size()) size = d.size() - start;
        std::vector<uint8_t> seed(d.begin(), d.begin() + static_cast<long>(start + size));
        if (compression != 0) seed.insert(seed.end(), {0, 1});  // the end of the picture
        put32(seed, 8, static_cast<uint32_t>(height < 0 ? -rows : rows));
        put32(seed, 20, static_cast<uint32_t>(seed.size() - start));
        std::string name = argv[i];
        name = name.substr(name.find_last_of('/') + 1);
        name = name.substr(0, name.find('.'));
        // The target's first byte: 1, 3 and 5 read a packed DIB for the 4-, 8- and 32-bit display.
        for (uint8_t selector : {1, 3, 5}) {
            std::ofstream out(std::string(argv[1]) + "/" + name + "-" + std::to_string(selector), std::ios::binary);
            out.put(static_cast<char>(selector));
            out.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
            if (!out) {
                std::fprintf(stderr, "dib_seeds: cannot write into %s\n", argv[1]);
                return 1;
            }
        }
    }
    return 0;
}
