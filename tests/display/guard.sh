#!/usr/bin/env bash
# A protected saver on a real X server is held by its guard. Whatever becomes of the show (a
# crash, a kill, a hang, an exit), the screen stays covered and the keyboard held, and the show
# comes back; after five ends in a minute the guard asks for the password itself. Nothing the
# window manager or another client does shows the desktop or gets a key past it. Each part is a
# test of its own: kills SIGNAL (20 of them), fallback, windows (bare, under openbox, or under the
# compositing manager picom).
# Usage: guard.sh ZEPHYR XSCREEN kills SIGNAL | fallback | windows [openbox|picom]
set -u
part=$3
signal=
manager=${4:-}
if [ "$part" = kills ]; then
  signal=$4
  manager=
fi
. "$(dirname "$0")/lib.sh" "$1" "$2" "$manager"
startXvfb
"$xscreen" paint $colour || fail "cannot paint the root"
[ "$wm" = openbox ] && startOpenbox
if [ "$wm" = picom ]; then
  picom --backend xrender >"$work/picom.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1; xlsclients | grep -q picom && break; sleep 0.1; done
  sleep 0.5
fi

# The password "secret", stored by the setup dialog off-screen.
printf '%s\n' 'at 100 key alt+p' 'at 200 key alt+s' 'at 300 type secret' 'at 400 key Tab' 'at 500 type secret' \
  'at 600 key Return' 'at 700 key Return' >"$work/setup"
ZEPHYR_DISPLAY=headless:640x480x32 ZEPHYR_CLOCK=virtual ZEPHYR_SCRIPT=$work/setup "$zephyr" /c
grep -q '^PWProtected=1' "$work/config/control.ini" || fail "the setup dialog did not protect the saver"

showPid() { pgrep -P "$saver" | head -n 1; }

# The desktop does not show, no other client can take the keyboard, and the guard is there.
locked() {  # WHAT
  local left
  left=$("$xscreen" count $colour)
  [ "$left" = 0 ] || fail "$left pixels of the desktop show $1"
  "$xscreen" grab 0 keyboard >/dev/null 2>&1 && fail "another client took the keyboard $1"
  kill -0 "$saver" 2>/dev/null || fail "the guard ended $1"
}

# Waits up to TENTHS tenths of a second for a show other than OLD to run.
waitShow() {  # OLD TENTHS WHAT
  local now
  for _ in $(seq "$2"); do
    now=$(showPid)
    [ -n "$now" ] && [ "$now" != "$1" ] && return 0
    sleep 0.1
  done
  fail "no show came back within $(($2 / 10)) s $3"
}

startLocked() {
  startSaver /s
  waitCovered
  for _ in $(seq 50); do [ -n "$(showPid)" ] && break; sleep 0.1; done
  sleep 0.5
  locked "once the saver runs"
}

# The password through the show's prompt (or, with "typed", through one already up).
unlock() {  # [typed]
  if [ "${1:-}" != typed ]; then
    xdotool key a
    sleep 1
  fi
  xdotool type --delay 30 secret
  xdotool key Return
  waitEnd 50 "the right password"
  [ $code = 0 ] || fail "exit code $code after the right password"
}

case $part in
kills)
  # A hang is found out by the pings the show stops answering, 5 s on.
  tenths=10
  [ "$signal" = STOP ] && tenths=70
  for run in 1 2 3 4 5; do
    startLocked
    for kill in 1 2 3 4; do  # fewer than the five that bring the guard's own prompt
      old=$(showPid)
      kill -"$signal" "$old"
      waitShow "$old" $tenths "after SIG$signal ($run.$kill)"
      locked "after SIG$signal ($run.$kill)"
    done
    unlock
  done
  ;;
fallback)
  startLocked
  # A show that ends as if all were well (SIGTERM ends it with 0) still unlocks nothing.
  old=$(showPid)
  kill -TERM "$old"
  waitShow "$old" 10 "after it ended with 0"
  locked "after the show ended with 0"
  for kill in 2 3 4 5; do
    old=$(showPid)
    kill -SEGV "$old"
    [ $kill = 5 ] || waitShow "$old" 10 "after crash $kill"
  done
  sleep 1
  grep -q 'asks for the password itself' "$work/err" || fail "the guard did not take over the prompt"
  [ -z "$(showPid)" ] || fail "the show runs again after five ends"
  locked "with the guard's own prompt"
  "$xscreen" shot "$work/prompt.png"
  xdotool type --delay 30 wrong
  xdotool key Return
  sleep 0.3
  locked "after a wrong password at the guard's prompt"
  sleep 1  # the first wrong one is answered with a second's wait
  unlock typed
  ;;
windows)
  "$xscreen" window $colour 300x200+250+200 focus >"$work/other" 2>&1 &
  pids+=($!)
  other=$(mappedId "$work/other")
  [ -n "$other" ] || fail "the other window did not come up"
  startLocked
  cover=$(xwininfo -root -tree | awk '/"zephyr-guard"/ {print $1; exit}')
  [ -n "$cover" ] || fail "no window of the guard's"
  # The first input of a lock with the focus taken away at once: the show used to crash on it.
  show=$(showPid)
  for _ in $(seq 10); do
    xdotool key a windowfocus "$other" type abc 2>/dev/null
    sleep 0.3
    xdotool key Escape
    sleep 0.3
  done
  [ "$(showPid)" = "$show" ] || fail "the show ended when the focus was taken at the first input"
  # A thousand times the focus goes to the other window, and a key comes at once.
  bounce=()
  for _ in $(seq 1000); do bounce+=(windowfocus "$other" key x); done
  xdotool "${bounce[@]}" 2>/dev/null
  sleep 0.5
  xdotool key Escape
  grep -q '^key' "$work/other" && fail "keys reached the other window: $(sort "$work/other" | uniq -c | tr '\n' ' ')"
  locked "after the focus was bounced"
  # What a window manager or another client may do to the cover.
  if [ "$wm" = openbox ]; then
    xdotool set_desktop 1 2>/dev/null
    sleep 0.5
    locked "after a switch of desktop"
  fi
  for action in "xdotool windowminimize $cover" "$xscreen showdesktop" "xdotool windowunmap $cover" \
                "$xscreen lower $cover" "xdotool windowmove $cover 200 150" "xdotool windowsize $cover 300 200"; do
    $action 2>/dev/null
    sleep 0.5
    locked "after \"${action##*/}\""
  done
  # Windows that keep coming up over it, five times a second for 20 s.
  kinds=(override)
  [ "$wm" != openbox ] && kinds+=(normal)
  for kind in "${kinds[@]}"; do
    result=$("$xscreen" pester $colour 400x300+100+100 200 20000 ${kind/normal/})
    shown=${result#shown }
    shown=${shown%% *}
    tries=${result##* }
    [ "$shown" -le $((tries / 20)) ] || fail "a later $kind window stayed above the lock: $result"
    echo "a later $kind window: $result"
  done
  locked "after windows came up over it"
  unlock
  ;;
*)
  fail "no part $part"
  ;;
esac
[ ! -s "$work/err" ] || [ "$part" != windows ] || fail "the saver complained"
echo "1 passed, 0 failed"
