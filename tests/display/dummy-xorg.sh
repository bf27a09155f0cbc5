# Xorg on its dummy video driver as the display of a test, which has sourced lib.sh: the monitors
# are those of a configuration file. Needs root; where Xorg or its dummy driver is missing or
# cannot start, the test says why and is skipped (exit code 77).
skip() { echo "SKIPPED: $*"; exit 77; }

startDummyXorg() {  # CONF
  [ "$(id -u)" = 0 ] || skip "Xorg with the dummy video driver needs root"
  command -v Xorg >/dev/null || skip "no Xorg (Debian: xserver-xorg-core)"
  command -v xrandr >/dev/null || skip "no xrandr (Debian: x11-xserver-utils)"
  [ -e /usr/lib/xorg/modules/drivers/dummy_drv.so ] || skip "no dummy video driver (Debian: xserver-xorg-video-dummy)"
  mkdir "$work/conf.d"  # empty: no snippet of the system's own comes in
  # Shares the console it was started from and never switches away from it.
  startServer Xorg -config "$1" -configdir "$work/conf.d" -sharevts -novtswitch -logfile "$work/xorg.log" ||
    skip "Xorg did not start: $(sed -n '/Fatal server error/{n;p;q}' "$work/server.log" 2>/dev/null)"
}
