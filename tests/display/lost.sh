#!/usr/bin/env bash
# The X server going away under the program, in each of its modes on a display (the saver, the
# setup dialog, a hack in another client's window): it ends at once with exit code 1, never left
# spinning on a dead connection.
# A display that is not there at all ends every mode within a second, with one line and exit code 2.
# Usage: lost.sh ZEPHYR XSCREEN
set -u
. "$(dirname "$0")/lib.sh" "$@"
mkdir "$work/config" "$work/locked"
printf '[ScreenSaver.ZEPHYR]\nPWProtected=1\n[ScreenSaver]\nPassword=\n' >"$work/locked/control.ini"

for named in DISPLAY=:77 WAYLAND_DISPLAY=wayland-77; do
  for mode in /s locked /c -root "-window-id 0x400001"; do
    config=$work/config
    [ "$mode" = locked ] && config=$work/locked mode=/s
    started=$(date +%s%N)
    env -u DISPLAY -u WAYLAND_DISPLAY "$named" ZEPHYR_CONFIG_DIR="$config" timeout 5 "$zephyr" $mode 2>"$work/err"
    code=$?
    took=$((($(date +%s%N) - started) / 1000000))
    [ $code = 2 ] || fail "exit code $code for $mode with $named, which names no display"
    [ $took -lt 1000 ] || fail "$mode took $took ms to give up on $named"
    [ "$(wc -l <"$work/err")" = 1 ] && grep -q "cannot open the display ${named#*=}" "$work/err" ||
      fail "$mode with $named did not say so in one line: $(cat "$work/err")"
  done
done

for mode in /s locked /c -window-id; do
  startXvfb
  "$xscreen" paint $colour || fail "cannot paint the root"
  export ZEPHYR_CONFIG_DIR=$work/config
  [ $mode = locked ] && ZEPHYR_CONFIG_DIR=$work/locked mode=/s
  args=($mode)
  if [ $mode = -window-id ]; then
    "$xscreen" window $colour 320x200+0+0 >"$work/host" 2>&1 &
    pids+=($!)
    args+=("$(mappedId "$work/host")")
  fi
  startSaver "${args[@]}"
  # Up once it has drawn over some of the test colour.
  for _ in $(seq 100); do
    [ "$("$xscreen" count $colour)" -lt $((800 * 600)) ] && break
    kill -0 $saver 2>/dev/null || fail "$mode ended before it showed anything"
    sleep 0.1
  done
  sleep 1  # into its steady run, waiting on the connection
  kill $server
  waitEnd 20 "the X server going away under $mode"
  [ $code = 1 ] || fail "exit code $code after the X server went away under $mode"
done
echo "1 passed, 0 failed"
