#!/usr/bin/env bash
# install.sh tree|package BUILD_DIR VERSION [LINTIAN_TAGS]
#   tree:    `cmake --install` into a temporary prefix; every file in its place, the SDL display's module found, the
#            desktop entry valid, naming the 48 x 48 icon and opening the setup dialog, the man page free of groff
#            warnings and naming every option and variable that `zephyr --help` lists, the xscreensaver file well formed.
#   package: `cpack -G DEB`; name, version, maintainer and dependencies, the files under /usr, lintian's
#            verdict where it is installed (no errors or warnings, none of the LINTIAN_TAGS), and the packaged
#            (stripped) program playing the show off-screen to its end.
set -euo pipefail
part=$1 build=$2 version=$3 lintianClean=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A protected saver on an X display hands the screen to its guard: the installed program finds it,
# and the guard (not the program) answers that the display named is not there.
findsGuard() {  # ZEPHYR
  mkdir -p "$work/locked"
  printf '[ScreenSaver.ZEPHYR]\nPWProtected=1\n' >"$work/locked/control.ini"
  local said
  said=$(env -u WAYLAND_DISPLAY DISPLAY=:77 ZEPHYR_CONFIG_DIR=$work/locked XDG_RUNTIME_DIR=$work XDG_CACHE_HOME=$work TMPDIR=$work "$1" /s 2>&1) || true
  [ "$said" = "zephyr: cannot open the display :77" ] || fail "the installed saver did not start its guard: $said"
}
# The SDL display, asked for by name, comes from the installed module: the display named is not there.
# SDL's D-Bus keeps an allocation to the end, which a sanitizer build would report.
findsSdl() {  # ZEPHYR
  local said
  said=$(env -u WAYLAND_DISPLAY DISPLAY=:77 ZEPHYR_DISPLAY=sdl ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 ZEPHYR_CONFIG_DIR=$work/plain XDG_RUNTIME_DIR=$work XDG_CACHE_HOME=$work TMPDIR=$work "$1" /s 2>&1) || true
  [ "$said" = "zephyr: cannot open the display :77" ] || fail "the installed saver did not load its SDL display: $said"
}

files=(bin/zephyr libexec/zephyr/zephyr-guard share/man/man1/zephyr.1.gz share/applications/zephyr-settings.desktop
       share/icons/hicolor/48x48/apps/zephyr.png share/icons/hicolor/scalable/apps/zephyr.svg
       share/xscreensaver/config/zephyr.xml share/doc/zephyr/ZEPHREAD.TXT share/doc/zephyr/copyright
       share/doc/zephyr/changelog.gz libexec/zephyr/zephyr-sdl.so)
keys=(Speed "Effects Speed" Pause "Random Splats" Opponent "Cirrus Problem" PWProtected Password)

if [ "$part" = tree ]; then
  prefix=$work/prefix
  cmake --install "$build" --prefix "$prefix" >/dev/null
  for f in "${files[@]}"; do [ -f "$prefix/$f" ] || fail "$f not installed"; done
  [ -x "$prefix/bin/zephyr" ] || fail "bin/zephyr is not executable"
  [ "$("$prefix/bin/zephyr" --version)" = "zephyr $version" ] || fail "the installed zephyr is not release $version"
  findsGuard "$prefix/bin/zephyr"
  findsSdl "$prefix/bin/zephyr"

  desktop=$prefix/share/applications/zephyr-settings.desktop
  desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
  grep -qx 'Name=Zephyr Screen Saver Settings' "$desktop" || fail "the desktop entry's name"
  grep -qx 'Icon=zephyr' "$desktop" || fail "the desktop entry does not name the icon zephyr"
  # Width and height from the PNG header.
  size=$(od -An -tx1 -j16 -N8 "$prefix/share/icons/hicolor/48x48/apps/zephyr.png" | tr -d ' \n')
  [ "$size" = 0000003000000030 ] || fail "the 48x48 icon is not 48 x 48: $size"
  # Its command, run as a launcher would, with the installed program first on the PATH: the setup
  # dialog's exit status after Escape, and nothing stored.
  command=$(sed -n 's/^Exec=//p' "$desktop")
  printf 'at 2000 snapshot %s\nat 2100 key Escape\n' "$work/setup.png" >"$work/setup-script"
  status=0
  PATH=$prefix/bin:$PATH ZEPHYR_DISPLAY=headless:640x480x32 ZEPHYR_CLOCK=virtual ZEPHYR_SCRIPT=$work/setup-script \
    ZEPHYR_CONFIG_DIR=$work/config XDG_RUNTIME_DIR=$work XDG_CACHE_HOME=$work TMPDIR=$work $command || status=$?
  [ $status = 1 ] && [ -s "$work/setup.png" ] || fail "the desktop entry's \"$command\" did not run the setup dialog"
  [ ! -e "$work/config/control.ini" ] || fail "the setup dialog cancelled by Escape stored settings"

  man=$work/zephyr.1
  gzip -dc "$prefix/share/man/man1/zephyr.1.gz" >"$man" || fail "the man page is not gzip-compressed"
  grep -q "zephyr $version" "$man" || fail "the man page does not carry release $version"
  warnings=$(groff -t -man -ww -z -Tutf8 "$man" 2>&1) || fail "groff failed on the man page"
  [ -z "$warnings" ] || fail "groff warns about the man page: $warnings"
  text=$(groff -t -man -Tascii -P-cbou "$man" 2>/dev/null | tr -s ' \n' '  ')
  for word in $("$prefix/bin/zephyr" --help | grep -oE -- '--[a-z][a-z-]*|ZEPHYR_[A-Z_]+' | sort -u); do
    grep -qF -- "$word" <<<"$text" || fail "the man page does not describe $word"
  done
  guide=$(tr -s ' \n' '  ' <"$prefix/share/doc/zephyr/ZEPHREAD.TXT")
  for key in "${keys[@]}"; do
    grep -qF -- "$key" <<<"$text" || fail "the man page does not name the key $key"
    grep -qF -- "$key" <<<"$guide" || fail "the user guide does not name the key $key"
  done

  xml=$prefix/share/xscreensaver/config/zephyr.xml
  xmllint --noout "$xml" || fail "the xscreensaver file is not well formed"
  grep -q '<screensaver name="zephyr"' "$xml" || fail "the xscreensaver file does not name the hack zephyr"
  grep -q '<command arg="-root"/>' "$xml" || fail "the xscreensaver file does not run the hack on its window"
elif [ "$part" = package ]; then
  cpack -G DEB -B "$work" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
  deb=$(echo "$work"/zephyr_"$version"_*.deb)
  [ -f "$deb" ] || fail "no zephyr_${version}_*.deb made"
  [ "$(dpkg-deb -f "$deb" Package)" = zephyr ] || fail "the package's name"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version"
  dpkg-deb -f "$deb" Maintainer | grep -qE '^Zephyr developers <[^ ]+@[^ ]+>$' || fail "the package's maintainer"
  depends=$(dpkg-deb -f "$deb" Depends)
  for dep in libc6 libsdl2 libpng libfreetype libfontconfig libx11 libxrandr libcrypt fonts-liberation; do
    grep -qE "(^|, )$dep" <<<"$depends" || fail "the package does not depend on $dep: $depends"
  done
  contents=$(dpkg-deb -c "$deb")
  for f in "${files[@]}"; do grep -qE " \./usr/$f$" <<<"$contents" || fail "/usr/$f not in the package"; done

  if command -v lintian >/dev/null; then
    TMPDIR=$work lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.log" 2>&1 ||
      { cat "$work/lintian.log" >&2; fail "lintian rejects the package"; }
    for tag in $lintianClean; do
      ! grep -E "^[A-Z]: zephyr: $tag( |$)" "$work/lintian.log" >&2 || fail "lintian finds $tag"
    done
  else
    echo "lintian is not installed: the package is not checked by it"
  fi

  dpkg-deb -x "$deb" "$work/root"
  findsGuard "$work/root/usr/bin/zephyr"
  findsSdl "$work/root/usr/bin/zephyr"
  printf 'at 1500 snapshot %s\nat 2000 key a\n' "$work/shot.png" >"$work/script"
  ZEPHYR_DISPLAY=headless:320x200x8 ZEPHYR_CLOCK=virtual ZEPHYR_SCRIPT=$work/script ZEPHYR_CONFIG_DIR=$work/config \
    XDG_RUNTIME_DIR=$work XDG_CACHE_HOME=$work TMPDIR=$work "$work/root/usr/bin/zephyr" /s || fail "the packaged zephyr /s exited $?"
  [ -s "$work/shot.png" ] || fail "the packaged zephyr did not play the show"
else
  fail "usage: install.sh tree|package BUILD_DIR VERSION [LINTIAN_TAGS]"
fi
