#!/usr/bin/env bash
# The saver on a real X server, bare or under openbox (third argument): it covers the whole screen,
# a panel put up before it included, hides the pointer, takes the pointer's place as it finds it
# (away from the centre, reported late) without seeing a movement, runs on by itself, and ends
# with exit code 0 on a key, leaving the keyboard to others; a second run ends on a real movement,
# and a protected third one only on its password, set by keys and clicks in the setup dialog,
# whose boxes the window manager offers no minimising or maximising of; where none runs, each
# dialog draws its own frame and caption in its window.
# Usage: smoke.sh ZEPHYR XSCREEN [openbox]
set -u
. "$(dirname "$0")/lib.sh" "$@"
startXvfb
uncovered() { "$xscreen" count $colour; }
# A user types into a window once it shows that it has the keyboard.
waitFocus() {
  for _ in $(seq 50); do [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0; sleep 0.1; done
  fail "the keyboard did not go to the window \"$(xdotool getwindowname "$1" 2>/dev/null)\""
}
waitEnded() {
  waitEnd 100 "$1"
  [ $code = 0 ] || fail "exit code $code after $1"
  [ ! -s "$work/err" ] || fail "the saver complained"
  [ "$("$xscreen" focus)" != none ] || fail "keys go nowhere after the saver"
}

"$xscreen" paint $colour || fail "cannot paint the root"
if [ "$wm" = openbox ]; then
  startOpenbox
  kind=dock  # a window manager keeps docks above ordinary windows
else
  kind=normal
fi
"$xscreen" panel $colour $kind 40 >"$work/panel" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q mapped "$work/panel" && break; sleep 0.1; done
grep -q mapped "$work/panel" || fail "the panel did not come up"
[ "$(uncovered)" = $((800 * 600)) ] || fail "the screen is not all the test colour, so the checks prove nothing"
[ "$("$xscreen" cursor)" != 0 ] || fail "the pointer shows nothing before the saver, so the check proves nothing"

# A pointer away from the centre is where the saver starts from, not a movement. The pointer is
# held meanwhile, so that the saver hears of it only once the show runs, as on a slow desktop.
xdotool mousemove 5 5
xdotool getmouselocation | grep -q '^x:5 y:5 ' || fail "cannot place the pointer"
"$xscreen" grab 1500 >"$work/grab" &
grabber=$!
for _ in $(seq 50); do grep -q grabbed "$work/grab" && break; sleep 0.1; done
grep -q grabbed "$work/grab" || fail "cannot hold the pointer"
startSaver /s
waitCovered
wait $grabber
for _ in $(seq 20); do [ "$("$xscreen" cursor)" = 0 ] && break; sleep 0.1; done
[ "$("$xscreen" cursor)" = 0 ] || fail "the pointer shows over the saver"
# The shared libraries the running saver maps: on X11 none of SDL's should be among them.
libs=$(grep -oE '/[^ ]+\.so[^ /]*$' /proc/$saver/maps | sort -u)
grep -q '/libSDL2[^/]*$' <<<"$libs" && sdl=yes || sdl=no
echo "the saver maps $(wc -l <<<"$libs") shared libraries; libSDL2 among them: $sdl"
sleep 20
kill -0 $saver 2>/dev/null || fail "the saver ended by itself"
[ "$(uncovered)" = 0 ] || fail "the saver no longer covers the screen"
if [ -n "$wm" ]; then
  # Another window that takes the focus gets it no further: the saver stays on top and in charge.
  xdotool windowfocus --sync "$(awk '{print $2}' "$work/panel")"
  sleep 0.5
  kill -0 $saver 2>/dev/null || fail "the saver ended when it lost the focus"
  [ "$(uncovered)" = 0 ] || fail "the saver no longer covers the screen after it lost the focus"
  waitFocus "$(xdotool search --name '^Zephyr$' | head -n1)"
fi
xdotool key a
waitEnded "a key"

# Real movement reaches the saver: the first sets its reference, the next ends it.
startSaver /s
waitCovered
xdotool mousemove_relative 40 40
sleep 0.3
xdotool mousemove_relative 40 40
waitEnded "a movement"

# With a password, a key brings up the prompt over the show: a wrong entry lets the show go on,
# the right one ends it. The password is set through the setup dialog, by keys and clicks: a
# window of the desktop's own, sized to the dialog, with its boxes as further windows over it.
# Places within the dialog are its controls' places in pixels, beyond the frame (fx) and the frame
# and caption (fy) that it draws itself where no window manager frames it.
if [ -n "$wm" ]; then fx=0 fy=0; else fx=4 fy=22; fi
click() {  # WINDOW X Y
  xdotool mousemove --window "$1" $(($2 + fx)) $(($3 + fy)) click 1
}
sized() {  # WINDOW WIDTH HEIGHT
  xwininfo -id "$1" | grep -q "Width: $2\$" && xwininfo -id "$1" | grep -q "Height: $3\$"
}
placed() {  # WINDOW: its place on the screen and its width, "X Y W"
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width/ {w=$NF}
                           END {print x, y, w}'
}
waitWindow() {
  local id
  for _ in $(seq 50); do
    id=$(xdotool search --name "$1" 2>/dev/null | head -n1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
waitGone() {
  for _ in $(seq 50); do xdotool search --name "$1" >/dev/null 2>&1 || return 0; sleep 0.1; done
  fail "the window \"$1\" did not close"
}
"$zephyr" /c 2>"$work/err" &
setup=$!
pids+=($setup)
dialog=$(waitWindow '^Diamondix Screen Saver Setup$') || fail "the setup dialog did not come up"
sized "$dialog" $((384 + 2 * fx)) $((360 + fx + fy)) ||
  fail "the setup window is not the dialog's size: $(xwininfo -id "$dialog" | grep -E 'Width|Height' | tr -s ' \n' ' ')"
sleep 0.3
if [ -z "$wm" ]; then
  # Dragging the caption that it draws moves its window.
  read -r x y _ < <(placed "$dialog")
  xdotool mousemove --window "$dialog" 200 10 mousedown 1 sleep 0.2 mousemove_relative 10 5 sleep 0.1 \
    mousemove_relative 20 15 sleep 0.2 mouseup 1
  for _ in $(seq 20); do [ "$(placed "$dialog")" = "$((x + 30)) $((y + 20)) 392" ] && break; sleep 0.1; done
  [ "$(placed "$dialog")" = "$((x + 30)) $((y + 20)) 392" ] ||
    fail "dragging the caption from $x,$y by 30,20 put the setup dialog at $(placed "$dialog")"
fi
click "$dialog" 312 94  # Help
help=$(waitWindow '^Diamondix Screen Saver Help$') || fail "Help brought up no help box"
xprop -id "$help" WM_TRANSIENT_FOR | grep -q "$(printf '0x%x' "$dialog")" || fail "the help box does not stand over the dialog"
waitFocus "$help"
xdotool key Escape
waitGone '^Diamondix Screen Saver Help$'
waitFocus "$dialog"
click "$dialog" 177 32  # one step faster
sleep 0.3
xdotool key alt+p
sleep 0.3
xdotool key alt+s
box=$(waitWindow '^Change Password$') || fail "alt+s brought up no Change Password box"
waitFocus "$box"
if [ -n "$wm" ]; then
  # A dialog of the setup's, with neither box in its styles: openbox offers to minimise anyway, and
  # would take the setup dialog along, so the box comes back at once.
  xprop -id "$box" _NET_WM_WINDOW_TYPE | grep -q '_NET_WM_WINDOW_TYPE_DIALOG$' || fail "Change Password is no dialog"
  functions=$(xprop -id "$box" _MOTIF_WM_HINTS | awk -F'[=,] *' '{print $3}')
  [ $((functions & 24)) = 0 ] || fail "Change Password asks to be minimised or maximised: functions $functions"
  xprop -id "$box" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE && fail "Change Password may be maximised"
  xdotool windowminimize "$box"
  sleep 0.5
  for w in "$box" "$dialog"; do
    xwininfo -id "$w" | grep -q 'IsViewable' || fail "minimising Change Password hid \"$(xdotool getwindowname "$w")\""
  done
  waitFocus "$box"
else
  # Its caption, the active one's colour across the top of its window, is the platform's.
  read -r x y w < <(placed "$box")
  bar=$("$xscreen" count 000080 "$((w - 8))x17+$((x + 4))+$((y + 4))")
  [ "$bar" -gt $(((w - 8) * 17 * 3 / 4)) ] || fail "Change Password shows no caption of its own ($bar pixels of it)"
fi
xdotool type --delay 30 secret
xdotool key Tab
xdotool type --delay 30 secret
xdotool key Return
waitGone '^Change Password$'
waitFocus "$dialog"
# OK; on a loaded machine the click may come while the dialog still waits for the box to go.
for _ in 1 2 3; do
  click "$dialog" 312 24
  for _ in $(seq 30); do kill -0 $setup 2>/dev/null || break; sleep 0.1; done
  kill -0 $setup 2>/dev/null || break
done
kill -0 $setup 2>/dev/null && fail "OK did not close the setup dialog"
ini=$work/config/control.ini
grep -q '^PWProtected=1' "$ini" && grep -q '^Speed=2' "$ini" && grep -q '^Password=\$' "$ini" ||
  fail "the setup did not store what was set: $(cat "$ini")"
# On a dense screen each pixel of the dialog takes a square of the screen's.
ZEPHYR_SCALE=2 "$zephyr" /c 2>"$work/err" &
setup=$!
pids+=($setup)
dialog=$(waitWindow '^Diamondix Screen Saver Setup$') || fail "the setup dialog at scale 2 did not come up"
sized "$dialog" $((2 * (384 + 2 * fx))) $((2 * (360 + fx + fy))) ||
  fail "the setup window at scale 2 is not twice the dialog's size: $(xwininfo -id "$dialog" | grep -E 'Width|Height' | tr -s ' \n' ' ')"
waitFocus "$dialog"
xdotool key Escape
for _ in $(seq 50); do kill -0 $setup 2>/dev/null || break; sleep 0.1; done
kill -0 $setup 2>/dev/null && fail "Escape did not close the setup dialog at scale 2"
grep -q '^Speed=2' "$ini" || fail "Escape in the setup dialog stored something"
startSaver /s
waitCovered
xdotool key a
sleep 1
xdotool type --delay 30 wrong
xdotool key Return
sleep 1.5  # a wrong password keeps its box up for a second
xdotool key Return
sleep 1
kill -0 $saver 2>/dev/null || fail "a wrong password ended the saver"
xdotool key b
sleep 1
xdotool type --delay 30 secret
xdotool key Return
waitEnded "the right password"
echo "1 passed, 0 failed"
