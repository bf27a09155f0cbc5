#!/usr/bin/env bash
# The saver on three displays (Xorg's dummy driver, three-monitors.conf) while they change under
# it: the primary display takes another mode, a display is turned off and on again, the primary
# one is turned off with the pointer on it, another display becomes the primary one, and the
# primary one moves. After each change the saver covers every display again, the show plays on the
# primary display alone, starting again (its trace says so) where the primary's size changed, and
# the saver runs on: where the server took the pointer along is no movement. A locked screen
# follows such changes too and stays locked. Skipped where Xorg cannot run, as monitors.sh is.
# Usage: monitors_change.sh ZEPHYR XSCREEN
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh" "$@"
. "$here/dummy-xorg.sh"
startDummyXorg "$here/three-monitors.conf"
[ "$(xrandr --listmonitors | head -n1)" = "Monitors: 3" ] ||
  fail "the X server does not show three displays: $(xrandr --listmonitors)"
export ZEPHYR_TRACE=$work/trace
mkdir "$work/config"

# The displays as NAME WxH+X+Y, the primary one first.
displays() {
  xrandr --listmonitors |
    sed -nE 's#^ *[0-9]+: \+\*?([^ ]+) ([0-9]+)/[0-9]+x([0-9]+)/[0-9]+\+([0-9]+)\+([0-9]+) .*#\1 \2x\3+\4+\5#p'
}
pixels() { local size=${1%%+*}; echo $((${size%x*} * ${size#*x})); }  # WxH+X+Y
restarts() { grep -c '"kind":"restart"' "$ZEPHYR_TRACE"; }

# Makes a change with xrandr and judges the screen after it. SIZED: whether the primary display's
# size changes, so that the show starts again.
change() {  # SIZED WHAT XRANDR_ARGS...
  local sized=$1 what=$2 before left shown= list primary d
  shift 2
  before=$(restarts)
  xrandr "$@" || fail "xrandr $* did not make $what"
  for _ in $(seq 100); do
    left=$("$xscreen" count $colour)
    [ "$left" = 0 ] && break
    sleep 0.1
  done
  [ "$left" = 0 ] || fail "after $what the saver does not cover the screen within 10 s ($left pixels left)"
  if [ "$sized" = 1 ]; then
    # A crossing under way goes on to its end first: at the fastest speed, some 20 s.
    for _ in $(seq 600); do
      [ "$(restarts)" -gt "$before" ] && break
      sleep 0.1
    done
    [ "$(restarts)" -gt "$before" ] || fail "after $what the show did not start again within 60 s"
  fi
  mapfile -t list < <(displays)
  primary=${list[0]#* }
  # A few looks at least, until a picture shows on the primary display.
  for look in $(seq 60); do
    for d in "${list[@]:1}"; do
      [ "$("$xscreen" count 000000 "${d#* }")" = "$(pixels "${d#* }")" ] ||
        fail "after $what the display $d is not all black while $primary is the primary one"
    done
    [ "$("$xscreen" count 000000 "$primary")" != "$(pixels "$primary")" ] && shown=1
    [ -n "$shown" ] && [ "$look" -ge 8 ] && break
    sleep 0.25
  done
  [ -n "$shown" ] || fail "after $what no picture on the primary display $primary in 15 s"
  kill -0 $saver 2>/dev/null || fail "the saver ended after $what"
}

# The pointer stays on the primary display from the start, until the display goes from under it.
printf '[ScreenSaver.ZEPHYR]\nPause=1\nSpeed=2\n' >"$work/config/control.ini"
: >"$ZEPHYR_TRACE"
"$xscreen" paint $colour || fail "cannot paint the root"
xdotool mousemove 600 300
startSaver /s
waitCovered
change 1 "a mode change of the primary display" --output DUMMY0 --mode 1024x576
change 0 "a display turned off" --output DUMMY2 --off
change 0 "a display turned on" --output DUMMY2 --auto --pos 2304x100
change 1 "the primary display turned off under the pointer" --output DUMMY0 --off
change 1 "the primary display turned on again" --output DUMMY0 --auto --primary --pos 0x0 \
       --output DUMMY1 --pos 1280x0 --output DUMMY2 --pos 2304x100
change 1 "another display made the primary one" --output DUMMY2 --primary
change 0 "the primary display moved" --output DUMMY2 --pos 2304x0
# Wherever the changes left the pointer, movements that no edge of the screen stops, until the
# show looks at the pointer (a crossing under way does so only as it ends).
for step in $(seq 30); do
  eval "$(xdotool getmouselocation --shell)"
  xdotool mousemove $((X > 100 ? X - 40 : X + 40)) $((Y > 100 ? Y - 40 : Y + 40))
  sleep 1
  kill -0 $saver 2>/dev/null || break
done
waitEnd 10 "a movement after the changes"
[ $code = 0 ] || fail "exit code $code after a movement"
[ ! -s "$work/err" ] || fail "the saver complained"

# Locked: the guard's stage follows the primary display and the show takes its size, while no
# other program can take the keyboard; the right password (here the empty one) still ends it.
printf '[ScreenSaver.ZEPHYR]\nPause=1\nSpeed=2\nPWProtected=1\n[ScreenSaver]\nPassword=\n' >"$work/config/control.ini"
: >"$ZEPHYR_TRACE"
"$xscreen" paint $colour
startSaver /s
waitCovered
for args in "--output DUMMY0 --primary" "--output DUMMY0 --mode 1024x576"; do
  change 1 "xrandr $args on a locked screen" $args
  "$xscreen" grab 0 keyboard 2>/dev/null && fail "another client took the keyboard after xrandr $args"
done
unlockEmpty
echo "1 passed, 0 failed"
