#!/usr/bin/env bash
# The X server going away under the program, in each of its modes on a display (the saver, the
# setup dialog, a hack in another client's window): it ends at once with exit code 1, never left
# spinning on a dead connection.
# Usage: lost.sh ZEPHYR XSCREEN
set -u
. "$(dirname "$0")/lib.sh" "$@"
for mode in /s /c -window-id; do
  startXvfb
  "$xscreen" paint $colour || fail "cannot paint the root"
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
