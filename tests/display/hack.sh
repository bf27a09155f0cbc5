#!/usr/bin/env bash
# The saver as an xscreensaver hack on a real X server: it plays the show inside a window of another
# client, named by -window-id (hex or decimal) or by XSCREENSAVER_WINDOW with -root, at that
# window's size and nowhere else, follows the window when it is resized, leaves the keys and clicks
# in it to their owner, and ends cleanly on SIGTERM. Without the variable, -root plays on the root
# window. A window that does not exist, or goes away while the show runs, is an error (and so is
# the X server going away: lost.sh).
# Usage: hack.sh ZEPHYR XSCREEN
set -u
. "$(dirname "$0")/lib.sh" "$@"
startXvfb
screen=$((800 * 600))
"$xscreen" paint $colour || fail "cannot paint the root"

# Waits until the saver covers the host window, and only it: every pixel of the test colour left
# is outside the window.
waitDrawn() {  # WIDTH HEIGHT
  local outside=$((screen - $1 * $2)) left
  for _ in $(seq 100); do
    left=$("$xscreen" count $colour)
    [ "$left" = $outside ] && return 0
    [ "$left" -lt $outside ] && fail "the saver draws outside the host window ($left pixels of the test colour left, $outside expected)"
    kill -0 $saver 2>/dev/null || fail "the saver ended before it drew into the host window"
    sleep 0.1
  done
  fail "the saver did not fill the ${1}x$2 host window within 10 s ($((left - outside)) pixels left)"
}
notBlack() {  # WIDTH HEIGHT WHAT
  [ "$("$xscreen" count 000000 "$host")" != $(($1 * $2)) ] || fail "the host window is all black $3"
}
startHost() {  # GEOMETRY
  "$xscreen" window $colour "$1" >"$work/host" 2>&1 &
  hostPid=$!
  pids+=($hostPid)
  host=$(mappedId "$work/host")
  [ -n "$host" ] || fail "the host window did not come up"
}
stopHost() {
  kill $hostPid
  wait $hostPid 2>/dev/null
}
# SIGTERM, as xscreensaver sends it, ends the saver within a second, with exit code 0.
terminate() {
  kill -0 $saver 2>/dev/null || fail "the saver ended before SIGTERM"
  kill -TERM $saver
  waitEnd 10 "SIGTERM within a second"
  [ $code = 0 ] || fail "exit code $code after SIGTERM"
  [ ! -s "$work/err" ] || fail "the saver complained"
}

# How the host window is named: hex id, decimal id, the variable with -root.
for how in hex decimal variable; do
  startHost 640x400+50+50
  case $how in
    hex) startSaver -window-id "$host" ;;
    decimal) startSaver -window-id $((host)) ;;
    variable) XSCREENSAVER_WINDOW=$host startSaver -root ;;
  esac
  waitDrawn 640 400
  sleep 3
  waitDrawn 640 400
  notBlack 640 400 "3 s into the show ($how id)"
  if [ $how = hex ]; then
    # Keys and clicks in the window are its owner's, never an end of the show.
    xdotool mousemove 300 250 click 1 key a
    sleep 1
    grep -q '^key a$' "$work/host" && grep -q '^button 1$' "$work/host" ||
      fail "the host window did not get the key and the click: $(tr '\n' ' ' <"$work/host")"
    kill -0 $saver 2>/dev/null || fail "a key or a click in the host window ended the saver"
    # A larger window is filled to its new size, and the show goes on there.
    xdotool windowsize "$host" 740 540
    waitDrawn 740 540
    sleep 1.5
    notBlack 740 540 "after it was resized"
  fi
  terminate
  stopHost
done

# -root alone plays on the root window: the whole screen.
startSaver -root
host=$(xwininfo -root | awk '/Window id:/ {print $4}')
waitDrawn 800 600
sleep 2
notBlack 800 600 "(the root window) 2 s into the show"
terminate
"$xscreen" paint $colour

# An id that is no number is a bad option (2); a window that is not there, an error (1); one that
# goes away under the show, the hack's normal end (0, and nothing said).
while read -r id want; do
  "$zephyr" -window-id "$id" 2>"$work/err"
  code=$?
  [ $code = "$want" ] || fail "exit code $code for -window-id $id, not $want"
  grep -qF -- "$id" "$work/err" || fail "no error naming $id"
done <<'CASES'
0x7ffffff 1
abc 2
12abc 2
CASES
startHost 320x200+0+0
startSaver -window-id "$host"
waitDrawn 320 200
stopHost
waitEnd 50 "its window going away"
[ $code = 0 ] || fail "exit code $code after the window went away"
[ -s "$work/err" ] && fail "words after the window went away, the normal end of a hack"
echo "1 passed, 0 failed"
