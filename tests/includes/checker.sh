#!/usr/bin/env bash
# Small trees, each with one fault (or none), through scripts/includes.
set -uo pipefail
check=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0

# tree NAME FILE=CONTENT...: a fresh tree with a public face, an internal room and the program.
tree() {
    rm -rf "${tmp:?}/src"
    mkdir -p "$tmp/src/platform/include/platform" "$tmp/src/platform/gdi" "$tmp/src/platform/user" "$tmp/src/shell" \
             "$tmp/src/director"
    echo '#pragma once' >"$tmp/src/platform/include/platform/win.h"
    echo '#include "platform/win.h"' >"$tmp/src/platform/gdi/dc.cpp"
    echo '#include "platform/win.h"' >"$tmp/src/shell/skeleton.cpp"
    for entry in "$@"; do
        printf '%b\n' "${entry#*=}" >>"$tmp/src/${entry%%=*}"
    done
}
# expect STATUS TEXT: the checker's status, and a line of its output.
expect() {
    local out status
    out=$("$check" "$tmp/src" 2>&1)
    status=$?
    if [ $status -ne "$1" ] || ! grep -qF -- "$2" <<<"$out"; then
        echo "FAILED: $case: status $status (wanted $1), output:" >&2
        echo "$out" >&2
        failed=1
    fi
}

case="a clean tree"
tree 'platform/user/window.cpp=#include "platform/gdi/dc.h"' 'platform/gdi/dc.h=#pragma once' \
     'director/saver.cpp=#include "../shell/skeleton.h"' 'shell/skeleton.h=#include "platform/win.h"'
expect 0 ""

case="the program naming a room of the platform"
tree 'director/saver.cpp=#include "platform/gdi/dc.h"' 'platform/gdi/dc.h=#pragma once'
expect 1 "director/saver.cpp includes platform/gdi/dc.h: the program sees only platform/include"

case="the platform naming the program"
tree 'platform/gdi/dc.cpp=#include "shell/skeleton.h"' 'shell/skeleton.h=#pragma once'
expect 1 "platform/gdi/dc.cpp includes shell/skeleton.h, above it"

case="an include that is nowhere"
tree 'shell/skeleton.cpp=#include "skeletn.h"'
expect 1 "shell/skeleton.cpp includes \"skeletn.h\", which is nowhere"

case="two rooms of the platform in a circle"
tree 'platform/gdi/dc.cpp=#include "platform/user/user.h"' 'platform/user/user.h=#pragma once' \
     'platform/user/window.cpp=#include "platform/gdi/dc.h"' 'platform/gdi/dc.h=#pragma once'
expect 1 "a circle of rooms"

case="two files of a room in a circle"
tree 'director/saver.h=#include "choices.h"' 'director/choices.h=#pragma once' \
     'director/choices.cpp=#include "saver.h"'
expect 1 "a circle of files"

exit $failed
