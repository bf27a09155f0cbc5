# What the display tests share, sourced by each with its arguments (ZEPHYR XSCREEN [WM]): a work
# folder and the processes to end with it, an X server of the test's own, the environment the
# program runs in, and the waits and failures.
zephyr=$1
xscreen=$2
wm=${3:-}  # the window manager the test runs under, if any
# The colour a test gives the root and its own windows: no picture of the show has it, so while
# any pixel of it is left, the saver does not cover them.
colour=13f7a9
work=$(mktemp -d)
pids=()
# A program that misses its end gets no second chance: nothing is left running.
trap 'kill "${pids[@]}" 2>/dev/null; sleep 0.3; kill -KILL "${pids[@]}" 2>/dev/null; rm -rf "$work"' EXIT
unset WAYLAND_DISPLAY ZEPHYR_DISPLAY ZEPHYR_CLOCK ZEPHYR_SCRIPT XSCREENSAVER_WINDOW
# A test of another display than the default one names it.
[ -n "${ZEPHYR_TEST_DISPLAY:-}" ] && export ZEPHYR_DISPLAY=$ZEPHYR_TEST_DISPLAY
# The display libraries keep allocations to the end under a sanitizer build; leaks of our own are
# caught by the headless system tests.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
export XDG_RUNTIME_DIR=$work XDG_CACHE_HOME=$work ZEPHYR_CONFIG_DIR=$work/config ZEPHYR_CHECK_LEAKS=1

fail() { echo "FAILED${wm:+ under $wm}: $*"; [ -f "$work/err" ] && cat "$work/err"; exit 1; }

# Starts an X server, the command given without its display, and makes it the display once it
# listens; fails (1) if it does not come up within 10 s. A bare server resets when its last client
# leaves, putting the pointer back in the centre: never here.
startServer() {  # COMMAND [ARGS...]
  exec 3>"$work/display"
  "$@" -displayfd 3 -noreset -nolisten tcp >"$work/server.log" 2>&1 &
  server=$!
  pids+=($server)
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 $server 2>/dev/null || return 1
    sleep 0.1
  done
  [ -s "$work/display" ] || return 1
  export DISPLAY=":$(head -n1 "$work/display")"
}

startXvfb() {
  startServer Xvfb -screen 0 800x600x24 || fail "Xvfb did not start"
}

startOpenbox() {
  openbox --sm-disable >"$work/wm.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0; sleep 0.1; done
  fail "openbox did not start"
}

# The id of a window of xscreen's, which tells it in FILE once the window is up (a window
# manager on a busy machine may take seconds to map it).
mappedId() {  # FILE
  for _ in $(seq 100); do grep -q '^mapped' "$1" && break; sleep 0.1; done
  awk '/^mapped/ {print $2}' "$1"
}

# Starts the saver with these arguments, its errors kept for fail.
startSaver() {  # ARGS...
  "$zephyr" "$@" 2>"$work/err" &
  saver=$!
  pids+=($saver)
}

# Waits until the saver ($saver) covers the screen: no pixel of the test colour is left.
waitCovered() {
  local left
  for _ in $(seq 100); do
    left=$("$xscreen" count $colour)
    [ "$left" = 0 ] && return 0
    kill -0 $saver 2>/dev/null || fail "the saver ended before it covered the screen"
    sleep 0.1
  done
  fail "the saver did not cover the screen within 10 s ($left pixels left)"
}

# Waits up to TENTHS tenths of a second for the saver to end, and fails with WHAT if it does not;
# its exit code is then in $code.
waitEnd() {  # TENTHS WHAT
  for _ in $(seq "$1"); do kill -0 $saver 2>/dev/null || break; sleep 0.1; done
  kill -0 $saver 2>/dev/null && fail "$2 did not end the saver"
  wait $saver
  code=$?
}

# Ends a locked saver whose password is empty through the show's prompt: it must end with code 0.
unlockEmpty() {
  xdotool key a
  sleep 1
  xdotool key Return
  waitEnd 50 "the empty password"
  [ $code = 0 ] || fail "exit code $code after the empty password"
}
