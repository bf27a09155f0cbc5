#!/usr/bin/env bash
# The X key translation test under an X server of its own.
# Usage: keys.sh TEST_PROGRAM
set -u
. "$(dirname "$0")/lib.sh" "$1" none
startXvfb
"$1"
