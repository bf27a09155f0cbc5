#!/usr/bin/env bash
# The saver on a real X server, measured from outside and side by side with three 2-D screen
# hacks of Debian's xscreensaver-data packages, each in a window of the screen's size, every
# program judged by the same X client (tests/display/xscreen). One table of medians of RUNS runs,
# the programs taking turns run by run so that the machine's noise falls on all alike:
# - start to first frame on the screen, on a bare Xvfb and under openbox, at 1920x1080 and
#   3840x2160;
# - CPU seconds per wall second while the show plays at 1920x1080 (CPU_SECONDS after its first
#   5 s), the program's own and the X server's over the same span;
# - peak resident memory at both sizes, the saver at ZEPHYR_SCALE=1;
# - key to process exit at both sizes, bare;
# - the saver's setup dialog (zephyr /c): start to its window fully painted, that is showing the
#   pixels it then keeps for 300 ms, not all of one colour (xscreen painted);
# - the shared libraries the running saver maps, and whether SDL2 is among them;
# each beside its goal.
# A benchmark, not a test: ctest never runs it.
# Usage: bench/desktop_bench.sh [BUILD_DIR]   (a build with ZEPHYR_TESTS=ON; default build-sdl)
#   RUNS (10) runs per median; HACKS ("greynetic munch deco", may be empty) the peers; CPU_SECONDS
#   (30) the length of the CPU measurement, 0 for none.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-sdl}
zephyr=$build/zephyr
xscreen=$build/tests/display/xscreen
runs=${RUNS:-10}
read -r -a hacks <<<"${HACKS-greynetic munch deco}"
cpuSeconds=${CPU_SECONDS:-30}
settleSeconds=5
sizes=(1920x1080 3840x2160)
[ -x "$zephyr" ] && [ -x "$xscreen" ] || { echo "build $build first (ZEPHYR_TESTS=ON)" >&2; exit 2; }

missing=()
needed=(xvfb openbox x11-utils)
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
xvfb='' wm=''
trap 'kill $wm $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work XDG_CACHE_HOME=$work ZEPHYR_CONFIG_DIR=$work/config
unset WAYLAND_DISPLAY ZEPHYR_DISPLAY ZEPHYR_CLOCK ZEPHYR_SCRIPT ZEPHYR_SCALE

# A fresh server of the given size with a white root, bare or under openbox; sets DISPLAY.
server() {  # SIZE bare|openbox
  [ -n "$wm" ] && { kill $wm; wait $wm 2>/dev/null || true; wm=; }
  [ -n "$xvfb" ] && { kill $xvfb; wait $xvfb 2>/dev/null || true; }
  rm -f "$work/display"
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -wr -noreset -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$work/display")"
  [ "$2" = openbox ] || return 0
  openbox --sm-disable >"$work/wm.log" 2>&1 &
  wm=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  echo "openbox did not start" >&2
  exit 1
}

# One run of xscreen, its figures added to the file of its kind; a failed run is counted apart.
run() {  # FILE XSCREEN-ARGS...
  local file=$work/figures/$1
  shift
  "$xscreen" "$@" >>"$file" 2>>"$work/errors" || echo "$file" >>"$work/failed"
}

# The command line of a program at a size, in $command.
commandOf() {  # NAME SIZE
  if [ "$1" = zephyr ]; then
    command=("$zephyr" /s)
  else
    command=("/usr/libexec/xscreensaver/$1" -geometry "$2+0+0")
  fi
}

mkdir -p "$work/figures"
: >"$work/failed"
programs=(zephyr "${hacks[@]}")
for r in $(seq "$runs"); do
  # Each run starts with another program, so that what a fresh server does for its first clients
  # falls on each alike.
  order=("${programs[@]:r % ${#programs[@]}}" "${programs[@]:0:r % ${#programs[@]}}")
  for size in "${sizes[@]}"; do
    for place in bare openbox; do
      server "$size" $place
      run "painted-$place-$size" painted -- "$zephyr" /c
      for p in "${order[@]}"; do
        commandOf "$p" "$size"
        if [ "$place-$size" = bare-1920x1080 ] && [ "$cpuSeconds" -gt 0 ]; then
          run "$place-$size-$p" measure --cpu --settle $((settleSeconds * 1000)) \
            --run $(((settleSeconds + cpuSeconds) * 1000)) --server $xvfb -- "${command[@]}"
        else
          run "$place-$size-$p" measure --run 1000 -- "${command[@]}"
        fi
      done
      if [ $place = bare ]; then
        ZEPHYR_SCALE=1 run "bare-$size-zephyr-scale1" measure --run 1000 --maps "$work/maps" -- "$zephyr" /s
      fi
    done
  done
done

# The median and the lowest of numbers, one a line, and an expression of one (x); nothing for none.
medianOf() {
  sort -n | awk 'NF {v[++n] = $1} END {if (n) print (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2}'
}
lowestOf() { sort -n | awk 'NF {print; exit}'; }
calc() { awk "NF {x = \$1; print $1}"; }  # EXPRESSION
# The median of a figure over the runs of one kind.
median() {  # KIND FIGURE
  [ -f "$work/figures/$1" ] || return 0
  sed -En "s/(^|.* )$2=([0-9.]+).*/\2/p" "$work/figures/$1" | medianOf
}

# One line of the table: the saver's median of a figure beside the hacks', in UNITs of it, and
# whether the saver's is within the goal: a bound, or a multiple of the fastest hack's or of the
# hacks' median. HACK-KIND names the hacks' runs with HACK for the name; none for the saver alone.
row() {  # NAME FIGURE UNIT FORMAT GOAL SAVER-KIND [HACK-KIND]
  local name=$1 figure=$2 unit=$3 f=$4 goal=$5 saver hack bound text verdict=- values=() shown=()
  saver=$(median "$6" "$figure" | calc "x / $unit")
  for hack in "${hacks[@]}"; do
    values+=("$([ -z "${7:-}" ] || median "${7//HACK/$hack}" "$figure" | calc "x / $unit")")
  done
  case $goal in
    *fastest)
      bound=$(printf '%s\n' "${values[@]}" | lowestOf | calc "x * ${goal%% *}") text="<= ${goal%% *} x fastest hack" ;;
    1\ x\ median) bound=$(printf '%s\n' "${values[@]}" | medianOf) text="<= hacks' median" ;;
    *median)
      bound=$(printf '%s\n' "${values[@]}" | medianOf | calc "x * ${goal%% *}") text="<= ${goal%% *} x hacks' median" ;;
    *) bound=$goal text="<= $goal" ;;
  esac
  [ "$bound" = "$goal" ] || text+=${bound:+ = $(printf "$f" "$bound")}
  [ -n "$saver" ] && [ -n "$bound" ] && verdict=$(calc "(x <= $bound) ? \"met\" : \"MISSED\"" <<<"$saver")
  for v in "$saver" "${values[@]}"; do shown+=("$([ -z "$v" ] && echo - || printf "$f" "$v")"); done
  printf '%-44s' "$name"
  printf ' %10s' "${shown[@]}"
  printf '  %-36s %s\n' "$text" "$verdict"
}

printf '%-44s' "figure (medians of $runs runs, $(nproc) cores)"
printf ' %10s' zephyr "${hacks[@]}"
printf '  %-36s %s\n' goal verdict
for place in bare openbox; do
  for size in "${sizes[@]}"; do
    row "first frame ms, $place $size" cover_ms 1 %.1f "1.2 x fastest" "$place-$size-zephyr" "$place-$size-HACK"
  done
done
if [ "$cpuSeconds" -gt 0 ]; then
  row "CPU s per s, own, 1920x1080" cpu_per_s 1 %.3f "1.5 x median" bare-1920x1080-zephyr bare-1920x1080-HACK
  row "  the X server's beside it" server_cpu_per_s 1 %.3f "1 x median" bare-1920x1080-zephyr bare-1920x1080-HACK
fi
row "peak MB, 1920x1080 (saver at scale 1)" peak_kb 1024 %.1f 16 bare-1920x1080-zephyr-scale1 bare-1920x1080-HACK
row "peak MB, 3840x2160 (saver at scale 1)" peak_kb 1024 %.1f 40 bare-3840x2160-zephyr-scale1 bare-3840x2160-HACK
for size in "${sizes[@]}"; do
  row "key to exit ms, bare $size" exit_ms 1 %.1f "1 x median" "bare-$size-zephyr" "bare-$size-HACK"
done
for place in bare openbox; do
  for size in "${sizes[@]}"; do
    row "setup dialog painted ms, $place $size" painted_ms 1 %.1f 40 "painted-$place-$size"
  done
done
if [ -s "$work/maps" ]; then
  awk '$6 ~ /\.so/ {print $6}' "$work/maps" | sort -u >"$work/libraries"
  echo "libraries=$(wc -l <"$work/libraries")" >"$work/figures/libraries"
  sdl=no
  grep -q libSDL2 "$work/libraries" && sdl=yes
  row "shared libraries mapped (libSDL2: $sdl)" libraries 1 %d 20 libraries
fi

if [ -s "$work/failed" ]; then
  echo "failed runs, left out of the medians:"
  sort "$work/failed" | uniq -c | sed "s|$work/figures/||"
  sort -u "$work/errors" | sed 's/^/  /'
fi
grep -l 'status=[1-9]' "$work"/figures/* 2>/dev/null | sed "s|$work/figures/|ended with an error at least once: |" ||
  true
