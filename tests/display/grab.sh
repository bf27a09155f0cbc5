#!/usr/bin/env bash
# A protected saver on a real X server, bare or under openbox (third argument), holds the keyboard
# and the pointer: no key or click reaches another window, not even one that takes the focus or
# comes up over the saver, and no window-manager shortcut switches away. A client that holds the
# keyboard when the saver starts keeps it from locking: the saver says so and ends with 1.
# Input comes through XTEST, as from a real keyboard (events sent to a window are never grabbed).
# Usage: grab.sh ZEPHYR XSCREEN [openbox]
set -u
. "$(dirname "$0")/lib.sh" "$@"
startXvfb
# Protected by the empty password.
mkdir "$work/config"
printf '[ScreenSaver.ZEPHYR]\nPWProtected=1\n[ScreenSaver]\nPassword=\n' >"$work/config/control.ini"

"$xscreen" paint $colour || fail "cannot paint the root"
[ "$wm" = openbox ] && startOpenbox

# The other program's window: it tells of every key and click it gets.
"$xscreen" window $colour 300x200+250+200 focus >"$work/other" 2>&1 &
pids+=($!)
other=$(mappedId "$work/other")
[ -n "$other" ] || fail "the other window did not come up"
# Keys get there before the saver, or the checks below prove nothing.
xdotool windowfocus "$other" 2>/dev/null
xdotool type --delay 30 ab
sleep 0.3
grep -q '^key b$' "$work/other" || fail "keys do not reach the other window even without the saver"

# Tries to get input past the saver, and fails if any of it reached the other window.
tryPast() {  # WHAT
  local before after
  before=$(wc -l <"$work/other")
  if [ "$wm" = openbox ]; then
    # Its shortcuts to the next desktop and to the next window, with their popup while alt is held.
    xdotool key ctrl+alt+Right
    sleep 0.5
    xprop -root _NET_CURRENT_DESKTOP | grep -q '= 0$' || fail "ctrl+alt+Right switched the desktop $1"
    [ "$("$xscreen" count $colour)" = 0 ] || fail "ctrl+alt+Right uncovered the screen $1"
    xdotool keydown alt key Tab
    sleep 0.3
    popup=$(xwininfo -root -tree | awk '/OPENBOX_FOCUS_CYCLE_POPUP/ {print $1}')
    [ -n "$popup" ] && xwininfo -id "$popup" | grep -q IsViewable && fail "alt+Tab shows its popup $1"
    xdotool keyup alt
    sleep 0.3
    [ "$("$xscreen" count $colour)" = 0 ] || fail "alt+Tab uncovered the screen $1"
    xdotool type --delay 30 w
  fi
  # The other window takes the focus, then comes up over the saver (where nothing stops it).
  xdotool windowfocus "$other" 2>/dev/null
  xdotool type --delay 30 xyz
  xdotool windowraise "$other"
  xdotool mousemove 400 300 click 1
  sleep 0.5
  after=$(wc -l <"$work/other")
  [ "$after" = "$before" ] ||
    fail "input reached the other window $1: $(tail -n $((after - before)) "$work/other" | tr '\n' ' ')"
  kill -0 $saver 2>/dev/null || fail "the saver ended without its password $1"
}
terminate() {
  kill -TERM $saver
  waitEnd 20 SIGTERM
  [ $code = 0 ] || fail "exit code $code after SIGTERM"
  # Once the saver is gone, keys reach the other window again.
  xdotool windowfocus "$other" 2>/dev/null
  xdotool key q
  sleep 0.3
  [ "$(tail -n 1 "$work/other")" = "key q" ] || fail "keys do not reach the other window after the saver"
}

startSaver /s
waitCovered
sleep 0.3  # the grabs come with the window, as the screen is covered
tryPast "while the saver runs"
[ ! -s "$work/err" ] || fail "the saver complained"
terminate

# Another client holds the keyboard as the saver starts, for longer than the saver waits for it:
# the saver says so and ends with 1, and nothing ever looked locked.
"$xscreen" grab 6000 keyboard >"$work/holder" 2>&1 &
holder=$!
pids+=($holder)
for _ in $(seq 50); do grep -q grabbed "$work/holder" && break; sleep 0.1; done
grep -q grabbed "$work/holder" || fail "cannot hold the keyboard"
startSaver /s
waitEnd 40 "another program holding the keyboard"
[ $code = 1 ] || fail "exit code $code when the keyboard could not be had"
grep -qi keyboard "$work/err" || fail "the saver did not say that it cannot take the keyboard"
[ "$("$xscreen" count $colour)" != 0 ] || fail "the saver covered the screen without the keyboard"
echo "1 passed, 0 failed"
