#!/usr/bin/env bash
# The program under a Wayland compositor (sway, headless, with no input devices of its own): the
# saver's pixels reach the screen and cover it, and a key ends it; a protected saver plays too and
# says that it cannot lock; the setup dialog shows and takes keys; a display that gives the window
# no surface ends the run with one line and exit code 1, the compositor left running. On an X
# server with WAYLAND_DISPLAY set, as under Xwayland, a protected saver says that the compositor's
# shortcuts still work. Skipped (77) where sway cannot start.
# Usage: wayland.sh ZEPHYR
set -u
. "$(dirname "$0")/lib.sh" "$1" ""  # no X client: grim reads the screen
for tool in grim wtype Xvfb; do
  command -v $tool >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
mkdir "$work/config" "$work/locked"
printf '[ScreenSaver.ZEPHYR]\nPWProtected=1\n[ScreenSaver]\nPassword=\n' >"$work/locked/control.ini"
screen=$((800 * 600))

# sway will not run as root (it could not give up the rights of a setuid start): there it runs as
# nobody, in a folder of its own that the test's folder lets it reach.
run=$work/sway
mkdir -m 700 "$run"
as=()
if [ "$(id -u)" = 0 ]; then
  chmod o+x "$work"
  chown "$(id -u nobody):$(id -g nobody)" "$run"
  as=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups)
fi
printf 'xwayland disable\noutput * mode 800x600 bg #%s solid_color\n' $colour >"$work/sway.conf"
env -u DISPLAY XDG_RUNTIME_DIR="$run" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  "${as[@]}" sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
sway=$!
pids+=($sway)
for _ in $(seq 100); do
  socket=$(find "$run" -name 'wayland-[0-9]*' -type s | head -n1)
  [ -n "$socket" ] && break
  kill -0 $sway 2>/dev/null || break
  sleep 0.1
done
[ -n "$socket" ] || { echo "skipped: sway did not start: $(tail -n1 "$work/sway.log")"; exit 77; }
export WAYLAND_DISPLAY=$socket

# The screen as the compositor shows it, three bytes a pixel, into $work/pixels.
shot() { grim -t ppm "$work/shot.ppm" && tail -c $((screen * 3)) "$work/shot.ppm" >"$work/pixels"; }
count() {  # RRGGBB: its pixels in the last shot
  od -An -v -tx1 -w3 "$work/pixels" | grep -c " ${1:0:2} ${1:2:2} ${1:4:2}$"
}
lit() { [ "$(tr -d '\0' <"$work/pixels" | head -c1 | wc -c)" = 1 ]; }  # not all black
# A key from a keyboard of its own, which the compositor announces first: typed at once, it would
# come before the program has heard of the keyboard. Sent again while the saver ($saver) runs on,
# in case the program was slower still.
key() {  # WTYPE-ARGS...
  for _ in 1 2 3; do
    wtype -s 800 "$@"
    sleep 0.5
    kill -0 $saver 2>/dev/null || return 0
  done
}

for _ in $(seq 50); do shot && [ "$(count $colour)" = $screen ] && break; sleep 0.1; done
[ "$(count $colour)" = $screen ] || fail "the compositor does not show its background, so the checks prove nothing"

# Waits until the saver ($saver) covers the screen with something not black.
waitShown() {  # WHAT
  local left
  for _ in $(seq 100); do
    shot
    left=$(count $colour)
    [ "$left" = 0 ] && lit && return 0
    kill -0 $saver 2>/dev/null || fail "$1 ended before it was shown"
    sleep 0.1
  done
  [ "$left" = 0 ] && fail "$1 shows nothing but black"
  fail "$1 did not cover the screen within 10 s ($left pixels left)"
}

ZEPHYR_CONFIG_DIR=$work/config startSaver /s
waitShown "the saver"
sleep 2
kill -0 $saver 2>/dev/null || fail "the saver ended by itself"
key a
waitEnd 50 "a key"
[ $code = 0 ] || fail "exit code $code after a key"
[ ! -s "$work/err" ] || fail "the saver complained"

ZEPHYR_CONFIG_DIR=$work/locked startSaver /s
waitShown "the protected saver"
grep -q "cannot lock the screen" "$work/err" || fail "the protected saver did not say that it cannot lock"
kill $saver
waitEnd 50 "SIGTERM"

# The dialog's grey face, over half of its 384 by 360 pixels; Escape closes it.
ZEPHYR_CONFIG_DIR=$work/config startSaver /c
for _ in $(seq 100); do
  shot
  [ "$(count c0c0c0)" -gt 70000 ] && break
  kill -0 $saver 2>/dev/null || fail "the setup dialog ended before it was shown"
  sleep 0.1
done
[ "$(count c0c0c0)" -gt 70000 ] || fail "the setup dialog is not shown ($(count c0c0c0) grey pixels)"
key -k Escape
waitEnd 50 "Escape in the setup dialog"
[ ! -s "$work/err" ] || fail "the setup dialog complained"

# SDL's own switch to the plain surface, which Wayland does not have.
ZEPHYR_CONFIG_DIR=$work/config SDL_FRAMEBUFFER_ACCELERATION=0 startSaver /s
waitEnd 50 "having no surface"
[ $code = 1 ] || fail "exit code $code with no surface to draw on"
[ "$(wc -l <"$work/err")" = 1 ] && grep -q '^zephyr: cannot draw on the display: ' "$work/err" ||
  fail "the saver did not say in one line that it cannot draw"
sleep 0.5
kill -0 $sway 2>/dev/null || fail "the compositor ended with the saver"

startXvfb
ZEPHYR_CONFIG_DIR=$work/locked startSaver /s
for _ in $(seq 50); do grep -q "under Xwayland" "$work/err" && break; sleep 0.1; done
grep -q "under Xwayland the compositor's own shortcuts still work" "$work/err" ||
  fail "the protected saver on X with WAYLAND_DISPLAY set did not warn of the compositor's shortcuts"
kill $saver
waitEnd 50 "SIGTERM"
echo "1 passed, 0 failed"
