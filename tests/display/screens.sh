#!/usr/bin/env bash
# One saver on a screen, on a real X server: with the setup dialog open the saver still starts and
# covers the screen; a second saver, under any name of the same server, exits at once with exit
# code 0 and says nothing; a headless run beside it plays.
# Usage: screens.sh ZEPHYR XSCREEN
set -u
. "$(dirname "$0")/lib.sh" "$@"
mkdir "$work/config"
startXvfb
"$xscreen" paint $colour || fail "cannot paint the root"

"$zephyr" /c 2>"$work/setup.err" &
setup=$!
pids+=($setup)
for _ in $(seq 100); do
  [ "$("$xscreen" count $colour)" -lt $((800 * 600)) ] && break
  kill -0 $setup 2>/dev/null || fail "the setup dialog ended before it showed"
  sleep 0.1
done
startSaver /s
waitCovered
kill -0 $setup 2>/dev/null || fail "the setup dialog ended under the saver"

number=${DISPLAY#:}
for name in ":$number" ":$number.0" "unix:$number"; do
  DISPLAY=$name timeout 10 "$zephyr" /s 2>"$work/second.err"
  code=$?
  [ $code = 0 ] && [ ! -s "$work/second.err" ] ||
    fail "a second saver on $name: exit code $code, $(cat "$work/second.err")"
done

printf 'at 10 snapshot %s\nat 20 key a\n' "$work/beside.png" >"$work/script"
ZEPHYR_DISPLAY=headless:64x40x32 ZEPHYR_SCRIPT=$work/script timeout 10 "$zephyr" /s 2>"$work/headless.err"
code=$?
[ $code = 0 ] && [ -f "$work/beside.png" ] || fail "a headless run beside the saver: exit code $code, $(cat "$work/headless.err")"

kill -0 $saver 2>/dev/null || fail "the saver ended"
kill $saver
waitEnd 20 "SIGTERM"
[ $code = 0 ] || fail "exit code $code after SIGTERM"
echo "1 passed, 0 failed"
