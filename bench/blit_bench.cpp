// Block transfer speed: full-screen 32-bit BitBlt with SRCCOPY, SRCAND and SRCPAINT against a
// plain memcpy of the same bytes, and the cost of one small grain copy as the effects make them.
// After the usual table, the ratios to memcpy are printed (goals: copy 1.3, AND/OR 1.5).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/win.h"

namespace {

struct Size {
    int w, h;
};
constexpr Size kSizes[] = {{1920, 1080}, {3840, 2160}};

std::string sizeName(Size s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

// Two memory DCs holding 32-bit bitmaps of one size.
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

void memcpyBench(benchmark::State& state, Size s) {
    const size_t bytes = static_cast<size_t>(s.w) * s.h * 4;
    std::vector<uint8_t> a(bytes, 0x5A), b(bytes, 0);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void blitBench(benchmark::State& state, Size s, DWORD rop) {
    Pair p(s);
    for (auto _ : state) {
        if (!BitBlt(p.dc[1], 0, 0, s.w, s.h, p.dc[0], 0, 0, rop)) state.SkipWithError("BitBlt failed");
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * s.w * s.h * 4);
}

// One grain of a wipe: a 4 x 4 copy between memory DCs.
void grainBench(benchmark::State& state) {
    Pair p(Size{640, 480});
    int x = 0;
    for (auto _ : state) {
        BitBlt(p.dc[1], x, 100, 4, 4, p.dc[0], x, 100, SRCCOPY);
        x = (x + 4) % 636;
    }
    state.SetItemsProcessed(state.iterations());
}

// Keeps the real time per iteration of every benchmark (the median when repeated), to print the
// ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            std::string name = r.benchmark_name();
            if (r.run_type == Run::RT_Iteration && r.iterations > 0 && !medians.count(name)) {
                times[name] = r.GetAdjustedRealTime();
            } else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                name.resize(name.size() - std::strlen("_median"));
                times[name] = r.GetAdjustedRealTime();
                medians.insert(name);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::set<std::string> medians;
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    // Off-screen display; the format of the bitmaps is set explicitly anyway.
    setenv("ZEPHYR_DISPLAY", "headless:640x480x32", 0);
    setenv("ZEPHYR_CLOCK", "virtual", 0);
    const std::pair<const char*, DWORD> rops[] = {{"SRCCOPY", SRCCOPY}, {"SRCAND", SRCAND}, {"SRCPAINT", SRCPAINT}};
    for (Size s : kSizes) {
        benchmark::RegisterBenchmark(("memcpy/" + sizeName(s)).c_str(), memcpyBench, s)->Unit(benchmark::kMicrosecond);
        for (auto [name, rop] : rops)
            benchmark::RegisterBenchmark(("BitBlt/" + std::string(name) + "/" + sizeName(s)).c_str(), blitBench, s, rop)
                ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("BitBlt/grain4x4", grainBench);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratio to memcpy of the same bytes (goals: SRCCOPY <= 1.3, SRCAND/SRCPAINT <= 1.5)\n");
    for (Size s : kSizes) {
        auto base = reporter.times.find("memcpy/" + sizeName(s));
        if (base == reporter.times.end() || base->second <= 0) continue;
        for (auto [name, rop] : rops) {
            auto t = reporter.times.find("BitBlt/" + std::string(name) + "/" + sizeName(s));
            if (t != reporter.times.end())
                std::printf("  %-9s %-10s %.2f\n", name, sizeName(s).c_str(), t->second / base->second);
        }
    }
    benchmark::Shutdown();
    return 0;
}
