#!/usr/bin/env bash
# The saver on two displays side by side (Xorg's dummy driver, dummy-xorg.conf): it covers both,
# the show plays on the primary one while the other stays black, and a key or a click with the
# pointer on the other display ends it with exit code 0. Needs root for Xorg; where Xorg or its
# dummy driver is missing or cannot start, the test says why and is skipped (exit code 77).
# Usage: monitors.sh ZEPHYR XSCREEN
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh" "$@"
. "$here/dummy-xorg.sh"
startDummyXorg "$here/dummy-xorg.conf"
primary=1280x720+0+0
second=1024x768+1280+0
monitors=$(xrandr --listmonitors)
grep -q ' 1280/[0-9]*x720/[0-9]*+0+0 ' <<<"$monitors" && grep -q ' 1024/[0-9]*x768/[0-9]*+1280+0 ' <<<"$monitors" ||
  fail "the X server does not show the two displays: $monitors"
"$xscreen" paint $colour || fail "cannot paint the root"
[ "$("$xscreen" count $colour $primary)" = $((1280 * 720)) ] &&
  [ "$("$xscreen" count $colour $second)" = $((1024 * 768)) ] || fail "the root is not the test colour"

# Each display on its own: the screen below the smaller one is shown on none.
uncovered() {
  echo "$("$xscreen" count $colour $primary) pixels left on the primary display," \
       "$("$xscreen" count $colour $second) on the second"
}
covered() { [ "$(uncovered)" = "0 pixels left on the primary display, 0 on the second" ]; }

# Input on the second display: a key or a click, with the pointer there from the start.
for input in "key a" "click 1"; do
  xdotool mousemove 1600 400
  startSaver /s
  for _ in $(seq 100); do
    covered && break
    kill -0 $saver 2>/dev/null || fail "the saver ended before it covered both displays"
    sleep 0.1
  done
  covered || fail "the saver did not cover both displays within 10 s ($(uncovered))"
  # The show's pictures are drawn on the primary display only, from the opening on.
  shown=
  for _ in $(seq 8); do
    sleep 0.5
    black=$("$xscreen" count 000000 $second)
    [ "$black" = $((1024 * 768)) ] || fail "the second display is not all black ($((1024 * 768 - black)) pixels are not)"
    [ "$("$xscreen" count 000000 $primary)" != $((1280 * 720)) ] && shown=1
  done
  [ -n "$shown" ] || fail "no picture on the primary display in 4 s"
  kill -0 $saver 2>/dev/null || fail "the saver ended by itself"
  xdotool $input
  waitEnd 50 "\"$input\" on the second display"
  [ $code = 0 ] || fail "exit code $code after \"$input\" on the second display"
  [ ! -s "$work/err" ] || fail "the saver complained"
  "$xscreen" paint $colour
done

# A locked screen that grows: started with the second display off, it covers the second display
# too once that is turned on, and the right password (here the empty one) still ends it.
mkdir "$work/config"
printf '[ScreenSaver.ZEPHYR]\nPWProtected=1\n[ScreenSaver]\nPassword=\n' >"$work/config/control.ini"
xrandr --output DUMMY1 --off || fail "cannot turn the second display off"
startSaver /s
for _ in $(seq 100); do
  [ "$("$xscreen" count $colour $primary)" = 0 ] && break
  sleep 0.1
done
"$xscreen" paint $colour
xrandr --output DUMMY1 --auto --right-of DUMMY0 || fail "cannot turn the second display on"
sleep 1
covered || fail "the locked screen did not grow with the root ($(uncovered))"
"$xscreen" grab 0 keyboard 2>/dev/null && fail "another client took the keyboard of the grown screen"
unlockEmpty
echo "1 passed, 0 failed"
