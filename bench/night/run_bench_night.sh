#!/bin/sh
# Runs the whole-night figure of the gameplay scene on a fresh data directory (the first night on
# "normal"), optionally with a script for the player. It checks that the night ran to its end;
# the figures are printed for reading, not judged here.
# Usage: run_bench_night.sh MURKEL [SCRIPT]
set -eu
murkel="$1"
work=$(mktemp -d "${TMPDIR:-/tmp}/murkel-bench-night-XXXXXX")
trap 'rm -rf "$work"' EXIT
if [ $# -ge 2 ]; then
  "$murkel" --headless --quiet --scene MurkelGameplay --bench-night --script "$2" --data-dir "$work/data"
else
  "$murkel" --headless --quiet --scene MurkelGameplay --bench-night --data-dir "$work/data"
fi
