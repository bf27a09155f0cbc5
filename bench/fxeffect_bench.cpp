// Whole-screen clears through every effect at 1920 x 1080, with no delay, under the virtual
// clock: the drawing and polling cost of one effect. Beside drip and sand at 8 x 8 runs their data
// floor: the same copies, recorded once, replayed as bare row copies of one hot tile into a frame
// of the window's size. After the table come their ratios; the goal is 2 x the floor.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fxeffect/fxeffect.h"
#include "ratios.h"

namespace {

constexpr int kScreenW = 1920, kScreenH = 1080;
HWND hwnd = nullptr;

LRESULT CALLBACK BenchWndProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// One accepted direction for each effect number, as the director would pass it.
const short kDirs[FX_LASTEFFECT + 1] = {0, 1, 1, 10, 8, 1, 0, 8, 8, 1, 1, 1, 8, 8, 1, 1, 1, 8};
const char* const kNames[FX_LASTEFFECT + 1] = {
    "copy",  "blind", "crush", "diagonal", "drip",  "explode",    "random",     "sand",       "slide",
    "spiral", "split", "weave", "wipe",     "snake", "slideblind", "slideweave", "interleave", "growlines",
};

FXEFFECT clearOf(short effect, short grain, short slat) {
    FXEFFECT fx = {};
    fx.iEffect = effect;
    fx.iDir = kDirs[effect];
    fx.iHGrain = grain;
    fx.iVGrain = grain;
    fx.iSGrain = slat;
    fx.dwDelay = 0;
    fx.iBreakMsg = 0xFFFF;
    return fx;
}

// The director's whole-screen clear: a margin of 10 pixels all round.
short clearScreen(FXEFFECT& fx) {
    return fxClearDisplay(hwnd, -10, -10, kScreenW + 25, kScreenH + 25, RGB(0, 0, 0), &fx);
}

void BM_WholeScreenClear(benchmark::State& state, short effect, short grain, short slat) {
    FXEFFECT fx = clearOf(effect, grain, slat);
    for (auto _ : state) {
        if (clearScreen(fx) != FX_OK) {
            state.SkipWithError("the clear did not finish");
            break;
        }
    }
}

// One grain copy as the floor replays it: the part inside the window, as a byte offset into the
// frame and a size in pixels (zero for a copy that falls outside).
struct FloorCopy {
    uint32_t offset;
    uint16_t w, h;
};
std::vector<FloorCopy>* recording = nullptr;

void recordCopy(HDC, int x, int y, int cx, int cy, HDC, int, int, int, int, DWORD) {
    int l = x < 0 ? 0 : x, t = y < 0 ? 0 : y;
    int r = x + cx > kScreenW ? kScreenW : x + cx, b = y + cy > kScreenH ? kScreenH : y + cy;
    if (r <= l || b <= t) {
        recording->push_back(FloorCopy{0, 0, 0});
        return;
    }
    recording->push_back(FloorCopy{static_cast<uint32_t>((t * kScreenW + l) * 4), static_cast<uint16_t>(r - l),
                                   static_cast<uint16_t>(b - t)});
}

struct FreeBytes {
    void operator()(uint8_t* p) const { std::free(p); }
};

void BM_Floor(benchmark::State& state, short effect, short grain) {
    std::vector<FloorCopy> copies;
    FXEFFECT fx = clearOf(effect, grain, 1);
    recording = &copies;
    ZephyrObserveBlits(recordCopy);
    short result = clearScreen(fx);
    ZephyrObserveBlits(nullptr);
    if (result != FX_OK) {
        state.SkipWithError("the recorded clear did not finish");
        return;
    }
    // 32-bit pixels starting on a cache line, as the window's backing does.
    const size_t stride = kScreenW * 4, tileStride = static_cast<size_t>(grain) * 4;
    std::unique_ptr<uint8_t, FreeBytes> frame(static_cast<uint8_t*>(std::aligned_alloc(64, stride * kScreenH)));
    std::unique_ptr<uint8_t, FreeBytes> tile(static_cast<uint8_t*>(std::aligned_alloc(64, tileStride * grain)));
    std::memset(frame.get(), 0x5A, stride * kScreenH);
    std::memset(tile.get(), 0, tileStride * grain);
    for (auto _ : state) {
        for (const FloorCopy& c : copies) {
            uint8_t* d = frame.get() + c.offset;
            for (int row = 0; row < c.h; ++row)
                std::memcpy(d + row * stride, tile.get() + row * tileStride, static_cast<size_t>(c.w) * 4);
        }
        benchmark::ClobberMemory();
    }
    state.counters["copies"] = static_cast<double>(copies.size());
}

const short kFloorEffects[] = {FX_DRIP, FX_SAND};
constexpr short kFloorGrain = 8;

std::string clearName(short effect, short grain) {
    return std::string(kNames[effect]) + "/" + std::to_string(grain) + "x" + std::to_string(grain);
}

void printRatios(const RatioReporter& rep) {
    std::printf("%-12s %12s %12s %9s  %s\n", "clear", "effect (ms)", "floor (ms)", "/floor", "goal");
    for (short effect : kFloorEffects) {
        const std::string name = clearName(effect, kFloorGrain);
        const double ours = rep.ns(name), floor = rep.ns("floor/" + name);
        if (ours <= 0 || floor <= 0) continue;
        std::printf("%-12s %12.1f %12.1f %9.2f  %s\n", name.c_str(), ours / 1e6, floor / 1e6, ours / floor,
                    ours / floor <= 2 ? "<= 2 floor" : "MISS 2 floor");
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Before the platform's first call, which reads them.
    setenv("ZEPHYR_DISPLAY", "headless:1920x1080x32", 1);
    setenv("ZEPHYR_CLOCK", "virtual", 1);

    WNDCLASS wc = {};
    wc.lpfnWndProc = BenchWndProc;
    wc.hInstance = GetModuleInstance();
    wc.lpszClassName = "FxBench";
    RegisterClass(&wc);
    hwnd = CreateWindowEx(WS_EX_TOPMOST, "FxBench", "fx", WS_POPUP | WS_VISIBLE, 0, 0, kScreenW, kScreenH, nullptr,
                          nullptr, GetModuleInstance(), nullptr);
    if (!hwnd) {
        std::fprintf(stderr, "fxeffect_bench: no window\n");
        return 1;
    }
    UpdateWindow(hwnd);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);

    for (short grain : {8, 32}) {
        for (short effect = 1; effect <= FX_LASTEFFECT; effect++) {
            auto* b = benchmark::RegisterBenchmark(clearName(effect, grain).c_str(), BM_WholeScreenClear, effect,
                                                   grain, short(1));
            b->Unit(benchmark::kMillisecond);
            if (effect == FX_RANDOM) b->Iterations(3);
        }
    }
    for (short effect : kFloorEffects)
        benchmark::RegisterBenchmark(("floor/" + clearName(effect, kFloorGrain)).c_str(), BM_Floor, effect,
                                     kFloorGrain)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(false);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    printRatios(reporter);
    benchmark::Shutdown();
    DestroyWindow(hwnd);
    return 0;
}
