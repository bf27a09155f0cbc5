// Block transfer speed side by side with pixman, in one run: whole 32-bit frames (1920 x 1080 and
// 3840 x 2160) and screens tiled with 8 x 8 and 32 x 32 copies, each made by memcpy row by row,
// pixman_blt, pixman_image_composite32 with PIXMAN_OP_SRC and our BitBlt SRCCOPY (SRCAND and
// SRCPAINT too for whole frames). Tiles walk the screen in rows, one tile per iteration, so the
// times are nanoseconds per tile. After the table come the ratios and the goals:
//   whole frames: SRCCOPY at or below 1.3 x memcpy, SRCAND/SRCPAINT at or below 1.5 x memcpy;
//   8 x 8 tiles: at or below pixman_blt; 32 x 32 tiles: at or below 0.8 x pixman_blt.
// Usage: blit_bench [--ratios] [Google Benchmark flags]   (--ratios prints the ratios alone)
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/win.h"
#include "ratios.h"

namespace {

struct Size {
    int w, h;
};
constexpr Size kSizes[] = {{1920, 1080}, {3840, 2160}};

std::string sizeName(Size s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

// A frame of 32-bit pixels that starts on a cache line, as our bitmaps do.
struct Frame {
    explicit Frame(Size s, uint32_t fill) : size(s) {
        bytes = static_cast<size_t>(s.w) * s.h * 4;
        bits.reset(static_cast<uint32_t*>(std::aligned_alloc(64, bytes)));
        for (size_t i = 0; i < bytes / 4; ++i) bits.get()[i] = fill + static_cast<uint32_t>(i);
    }
    uint8_t* row(int y) const { return reinterpret_cast<uint8_t*>(bits.get()) + static_cast<size_t>(y) * size.w * 4; }
    struct Free {
        void operator()(uint32_t* p) const { std::free(p); }
    };
    Size size;
    size_t bytes;
    std::unique_ptr<uint32_t, Free> bits;
};

// Two memory DCs holding 32-bit bitmaps of one size, the source filled.
struct Pair {
    explicit Pair(Size s) {
        for (int i = 0; i < 2; ++i) {
            bm[i] = CreateBitmap(s.w, s.h, 1, 32, nullptr);
            dc[i] = CreateCompatibleDC(nullptr);
            old[i] = SelectObject(dc[i], bm[i]);
        }
        HBRUSH grey = CreateSolidBrush(RGB(0x5A, 0xA5, 0x3C));
        RECT r{0, 0, s.w, s.h};
        FillRect(dc[0], &r, grey);
        DeleteObject(grey);
    }
    ~Pair() {
        for (int i = 0; i < 2; ++i) {
            SelectObject(dc[i], old[i]);
            DeleteDC(dc[i]);
            DeleteObject(bm[i]);
        }
    }
    HBITMAP bm[2];
    HDC dc[2];
    HGDIOBJ old[2];
};

// Two pixman images over frames of one size.
struct PixmanPair {
    explicit PixmanPair(Size s) : src(s, 0x5AA53C), dst(s, 0) {
        srcImage = pixman_image_create_bits(PIXMAN_x8r8g8b8, s.w, s.h, src.bits.get(), s.w * 4);
        dstImage = pixman_image_create_bits(PIXMAN_x8r8g8b8, s.w, s.h, dst.bits.get(), s.w * 4);
    }
    ~PixmanPair() {
        pixman_image_unref(srcImage);
        pixman_image_unref(dstImage);
    }
    Frame src, dst;
    pixman_image_t* srcImage;
    pixman_image_t* dstImage;
};

// The copies a benchmark makes: the whole frame (tile 0) or a screen of tiles, one per iteration,
// left to right and top to bottom, then again from the top.
struct Walk {
    Walk(Size s, int tile) : size(s), w(tile ? tile : s.w), h(tile ? tile : s.h) {}
    void next() {
        if ((x += w) + w > size.w) {
            x = 0;
            if ((y += h) + h > size.h) y = 0;
        }
    }
    Size size;
    int w, h;
    int x = 0, y = 0;
};

void finish(benchmark::State& state, const Walk& walk) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * walk.w * walk.h * 4);
}

void memcpyBench(benchmark::State& state, Size s, int tile) {
    Frame a(s, 0x5AA53C), b(s, 0);
    Walk walk(s, tile);
    const size_t rowBytes = static_cast<size_t>(walk.w) * 4;
    for (auto _ : state) {
        for (int r = 0; r < walk.h; ++r)
            std::memcpy(b.row(walk.y + r) + walk.x * 4, a.row(walk.y + r) + walk.x * 4, rowBytes);
        benchmark::ClobberMemory();
        walk.next();
    }
    finish(state, walk);
}

void pixmanBltBench(benchmark::State& state, Size s, int tile) {
    PixmanPair p(s);
    Walk walk(s, tile);
    for (auto _ : state) {
        if (!pixman_blt(p.src.bits.get(), p.dst.bits.get(), s.w, s.w, 32, 32, walk.x, walk.y, walk.x, walk.y, walk.w,
                        walk.h))
            state.SkipWithError("pixman_blt refused the copy");
        benchmark::ClobberMemory();
        walk.next();
    }
    finish(state, walk);
}

void pixmanCompositeBench(benchmark::State& state, Size s, int tile) {
    PixmanPair p(s);
    Walk walk(s, tile);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, p.srcImage, nullptr, p.dstImage, walk.x, walk.y, 0, 0, walk.x, walk.y,
                                 walk.w, walk.h);
        benchmark::ClobberMemory();
        walk.next();
    }
    finish(state, walk);
}

void blitBench(benchmark::State& state, Size s, int tile, DWORD rop) {
    Pair p(s);
    Walk walk(s, tile);
    for (auto _ : state) {
        if (!BitBlt(p.dc[1], walk.x, walk.y, walk.w, walk.h, p.dc[0], walk.x, walk.y, rop))
            state.SkipWithError("BitBlt failed");
        benchmark::ClobberMemory();
        walk.next();
    }
    finish(state, walk);
}

std::string kindName(int tile) { return tile ? "tile" + std::to_string(tile) : std::string("frame"); }
std::string benchName(const std::string& who, int tile, Size s) { return who + "/" + kindName(tile) + "/" + sizeName(s); }

void printRatios(const RatioReporter& rep) {
    std::printf("%-22s %12s %12s %12s %12s %9s %9s %9s  %s\n", "BitBlt SRCCOPY", "ours (ns)", "memcpy (ns)",
                "pixman_blt", "composite", "/memcpy", "/blt", "/compos.", "goal");
    for (int tile : {0, 8, 32}) {
        for (Size s : kSizes) {
            const double ours = rep.ns(benchName("BitBlt/SRCCOPY", tile, s));
            const double mem = rep.ns(benchName("memcpy", tile, s));
            const double blt = rep.ns(benchName("pixman_blt", tile, s));
            const double comp = rep.ns(benchName("pixman_composite", tile, s));
            if (ours <= 0 || mem <= 0 || blt <= 0 || comp <= 0) continue;
            // Whole frames are bound by memory, as memcpy is; tiles by the cost of each call.
            const bool frame = tile == 0;
            const double ratio = frame ? ours / mem : ours / blt, goal = tile == 32 ? 0.8 : frame ? 1.3 : 1.0;
            char verdict[32];
            std::snprintf(verdict, sizeof verdict, "%s %.1f %s", ratio <= goal ? "<=" : "MISS", goal,
                          frame ? "memcpy" : "pixman_blt");
            std::printf("%-22s %12.1f %12.1f %12.1f %12.1f %9.2f %9.2f %9.2f  %s\n",
                        (kindName(tile) + " " + sizeName(s)).c_str(), ours, mem, blt, comp, ours / mem, ours / blt,
                        ours / comp, verdict);
        }
    }
    std::printf("%-22s %12s %12s %9s  %s\n", "whole frame", "ours (ns)", "memcpy (ns)", "/memcpy", "goal");
    for (const char* rop : {"SRCAND", "SRCPAINT"}) {
        for (Size s : kSizes) {
            const double ours = rep.ns(benchName(std::string("BitBlt/") + rop, 0, s));
            const double mem = rep.ns(benchName("memcpy", 0, s));
            if (ours <= 0 || mem <= 0) continue;
            std::printf("%-22s %12.0f %12.0f %9.2f  %s\n", (std::string(rop) + " " + sizeName(s)).c_str(), ours, mem,
                        ours / mem, ours / mem <= 1.5 ? "<= 1.5 memcpy" : "MISS 1.5 memcpy");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Off-screen display; the format of the bitmaps is set explicitly anyway.
    setenv("ZEPHYR_DISPLAY", "headless:640x480x32", 0);
    setenv("ZEPHYR_CLOCK", "virtual", 0);
    for (int tile : {0, 8, 32}) {
        for (Size s : kSizes) {
            const auto unit = tile ? benchmark::kNanosecond : benchmark::kMicrosecond;
            benchmark::RegisterBenchmark(benchName("memcpy", tile, s).c_str(), memcpyBench, s, tile)->Unit(unit);
            benchmark::RegisterBenchmark(benchName("pixman_blt", tile, s).c_str(), pixmanBltBench, s, tile)->Unit(unit);
            benchmark::RegisterBenchmark(benchName("pixman_composite", tile, s).c_str(), pixmanCompositeBench, s, tile)
                ->Unit(unit);
            benchmark::RegisterBenchmark(benchName("BitBlt/SRCCOPY", tile, s).c_str(), blitBench, s, tile, SRCCOPY)
                ->Unit(unit);
            if (tile) continue;
            benchmark::RegisterBenchmark(benchName("BitBlt/SRCAND", tile, s).c_str(), blitBench, s, tile, SRCAND)
                ->Unit(unit);
            benchmark::RegisterBenchmark(benchName("BitBlt/SRCPAINT", tile, s).c_str(), blitBench, s, tile, SRCPAINT)
                ->Unit(unit);
        }
    }
    benchmark::Initialize(&argc, argv);
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ratios") == 0) {
            quiet = true;
        } else {
            std::fprintf(stderr, "blit_bench: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    RatioReporter reporter(quiet);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (!quiet) std::printf("\n");
    printRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
