#!/usr/bin/env bash
# The saver on a real X server, measured from outside and side by side with three 2-D screen
# hacks of Debian's xscreensaver-data packages, each in a window of the screen's size on the same
# bare Xvfb: start to first frame on the screen, key to process exit, peak resident memory
# (median of 10 runs, at 1920x1080 and 3840x2160), and the saver's CPU seconds per wall second
# over 60 s. Every program is judged by the same X client (tests/display/xscreen measure).
# A benchmark, not a test: ctest never runs it.
# Usage: bench/desktop_bench.sh [BUILD_DIR]   (a build with ZEPHYR_TESTS=ON; default build-sdl)
#   RUNS (10) runs per median; HACKS ("greynetic munch deco", may be empty) the peers; CPU_SECONDS
#   (60) the length of the CPU measurement, 0 for none.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-sdl}
zephyr=$build/zephyr
xscreen=$build/tests/display/xscreen
runs=${RUNS:-10}
read -r -a hacks <<<"${HACKS-greynetic munch deco}"
cpuSeconds=${CPU_SECONDS:-60}
[ -x "$zephyr" ] && [ -x "$xscreen" ] || { echo "build $build first (ZEPHYR_TESTS=ON)" >&2; exit 2; }

missing=()
needed=(xvfb)
[ ${#hacks[@]} -eq 0 ] || needed+=(xscreensaver-data xscreensaver-data-extra)
for p in "${needed[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=
  [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

work=$(mktemp -d)
xvfb=
trap '[ -n "$xvfb" ] && kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work ZEPHYR_CONFIG_DIR=$work/config
unset WAYLAND_DISPLAY ZEPHYR_DISPLAY ZEPHYR_CLOCK ZEPHYR_SCRIPT

# A bare server of the given size with a white root; sets DISPLAY.
server() {
  [ -n "$xvfb" ] && { kill $xvfb; wait $xvfb 2>/dev/null || true; }
  rm -f "$work/display"
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -wr -noreset -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$work/display")"
}

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }

# One row: the medians of $runs measurements of a program.
row() {
  local name=$1 size=$2
  shift 2
  : >"$work/runs"
  for _ in $(seq "$runs"); do
    "$xscreen" measure --run 300 -- "$@" >>"$work/runs"
  done
  printf '%-10s %-10s %10s %10s %10s\n' "$name" "$size" "$(field cover_ms <"$work/runs" | median)" \
    "$(field exit_ms <"$work/runs" | median)" "$(( $(field peak_kb <"$work/runs" | median | cut -d. -f1) / 1024 ))"
  grep -q 'status=[1-9]' "$work/runs" && echo "  ($name ended with an error at least once)"
  return 0
}

printf '%-10s %-10s %10s %10s %10s\n' program screen first_ms exit_ms peak_MB
for size in 1920x1080 3840x2160; do
  server $size
  row zephyr $size "$zephyr" /s
  for h in "${hacks[@]}"; do row "$h" $size /usr/libexec/xscreensaver/$h -geometry "$size+0+0"; done
done

[ "$cpuSeconds" -gt 0 ] || exit 0
server 1920x1080
"$xscreen" measure --cpu --run $((cpuSeconds * 1000)) -- "$zephyr" /s >"$work/cpu"
echo "zephyr CPU seconds per wall second over $cpuSeconds s at 1920x1080: $(field cpu_per_s <"$work/cpu")"
