#!/usr/bin/env bash
# The saver on a real X server: it covers the white root with black, ignores a 3-pixel
# movement, and ends on a key with exit code 0.
set -u
zephyr=$1
work=$(mktemp -d)
trap 'kill $xvfb $saver 2>/dev/null; rm -rf "$work"' EXIT
saver=
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -wr -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY ZEPHYR_DISPLAY ZEPHYR_CLOCK ZEPHYR_SCRIPT
# The display libraries keep allocations to the end under a sanitizer build; leaks of our own are
# caught by the headless system tests.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
export XDG_RUNTIME_DIR=$work ZEPHYR_CONFIG_DIR=$work/config ZEPHYR_CHECK_LEAKS=1

fail() { echo "FAILED: $*"; [ -f "$work/err" ] && cat "$work/err"; exit 1; }
# The brightest value on the screen, 0 when all of it is black.
brightest() { xwd -root -silent | convert xwd:- -format '%[fx:maxima]' info:; }

[ "$(brightest)" != 0 ] || fail "the bare root is not white, so the check proves nothing"
"$zephyr" /s 2>"$work/err" &
saver=$!
covered=
for _ in $(seq 100); do
  [ "$(brightest)" = 0 ] && { covered=1; break; }
  sleep 0.1
done
[ -n "$covered" ] || fail "the screen was not covered black"
xdotool mousemove 400 300; sleep 0.3
xdotool mousemove_relative 3 0; sleep 0.5
kill -0 $saver 2>/dev/null || fail "a 3-pixel movement ended the saver"
xdotool key a
for _ in $(seq 100); do kill -0 $saver 2>/dev/null || break; sleep 0.1; done
kill -0 $saver 2>/dev/null && fail "a key did not end the saver"
wait $saver
code=$?
saver=
[ $code = 0 ] || fail "exit code $code"
[ ! -s "$work/err" ] || fail "the saver complained"
echo "1 passed, 0 failed"
