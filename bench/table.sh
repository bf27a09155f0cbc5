#!/usr/bin/env bash
# The performance table of the README in one run: block copies beside memcpy and pixman (whole
# frames and screens tiled with 8 x 8 and 32 x 32 copies), the running saver's CPU seconds per
# wall second at 1920x1080 and 3840x2160 resting and busy polling (ZEPHYR_REST=off), and on a
# bare Xvfb its start-up to the first frame, key to exit and peak resident memory at both sizes.
# A benchmark, not a test: ctest never runs it.
# Usage: bench/table.sh [BUILD_DIR]   (default build-bench: a Release build with ZEPHYR_BENCH=ON
#   and ZEPHYR_TESTS=ON, which it configures and builds when missing)
#   SHOW_SECONDS (20) of show per CPU figure; RUNS (5) X server runs per median.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
if [ ! -x "$build/bench/blit_bench" ] || [ ! -x "$build/bench/show_cpu" ] || [ ! -x "$build/tests/display/xscreen" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEPHYR_BENCH=ON -DZEPHYR_TESTS=ON >/dev/null
  cmake --build "$build" --target blit_bench show_cpu xscreen zephyr >/dev/null
fi

echo "Zephyr $(git -C "$root" describe --always --dirty 2>/dev/null || echo '?'), $(date -u '+%Y-%m-%d %H:%M UTC')," \
     "$(nproc) cores: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n1)"
echo
echo "Block copies, 32-bit, ns per copy (medians of 5 interleaved runs); ratio = ours / theirs"
"$build/bench/blit_bench" --ratios --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_min_time=0.1
echo
echo "The running saver"
"$build/bench/show_cpu" "${SHOW_SECONDS:-20}" 1920x1080 3840x2160
echo
echo "On a bare Xvfb (medians of ${RUNS:-5} runs)"
HACKS= CPU_SECONDS=0 RUNS=${RUNS:-5} "$root/bench/desktop_bench.sh" "$build"
