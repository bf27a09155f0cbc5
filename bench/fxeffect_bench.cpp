// Whole-screen clears through every effect at 1920 x 1080, with no delay, under the virtual
// clock: the drawing and polling cost of one effect. Goal: under 50 ms each, the dissolve aside.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fxeffect/fxeffect.h"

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

void BM_WholeScreenClear(benchmark::State& state, short effect, short grain, short slat) {
    FXEFFECT fx = {};
    fx.iEffect = effect;
    fx.iDir = kDirs[effect];
    fx.iHGrain = grain;
    fx.iVGrain = grain;
    fx.iSGrain = slat;
    fx.dwDelay = 0;
    fx.iBreakMsg = 0xFFFF;
    for (auto _ : state) {
        // The director's whole-screen clear: a margin of 10 pixels all round.
        short result = fxClearDisplay(hwnd, -10, -10, kScreenW + 25, kScreenH + 25, RGB(0, 0, 0), &fx);
        if (result != FX_OK) {
            state.SkipWithError("the clear did not finish");
            break;
        }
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
            std::string name = std::string(kNames[effect]) + "/" + std::to_string(grain) + "x" + std::to_string(grain);
            auto* b = benchmark::RegisterBenchmark(name.c_str(), BM_WholeScreenClear, effect, grain, short(1));
            b->Unit(benchmark::kMillisecond);
            if (effect == FX_RANDOM) b->Iterations(3);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyWindow(hwnd);
    return 0;
}
