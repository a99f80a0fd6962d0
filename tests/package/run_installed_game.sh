#!/bin/sh
# Installs the game into a fresh folder and plays a second of a night with that copy: it must read
# the installed content and generated assets (its log names the folders), not the checkout's.
# Usage: run_installed_game.sh CMAKE BUILD_DIR
set -eu
cmake="$1"
build="$2"
work=$(mktemp -d "${TMPDIR:-/tmp}/murkel-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$cmake" --install "$build" --prefix "$work/pkg" >/dev/null
share="$work/pkg/share/murkel"
for file in bin/murkel share/murkel/content/scenes/murkel_gameplay.json share/murkel/generated/meshes/figures/murkel.json; do
  if [ ! -e "$work/pkg/$file" ]; then
    echo "the package has no $file"
    exit 1
  fi
done
if [ -n "$(find "$share/generated" -name '*.stamp')" ]; then
  echo "the package carries the build's stamp files"
  exit 1
fi
log="$work/log.txt"
"$work/pkg/bin/murkel" --headless --quiet --no-tutorial --scene MurkelGameplay --seconds 1 \
  --data-dir "$work/data" --log-file "$log"
want="content from $share/content, generated assets from $share/generated"
if ! grep -qF "$want" "$log"; then
  echo "the installed game did not read its own folders; expected \"$want\" in:"
  head -3 "$log"
  exit 1
fi
if grep -q "	error	" "$log"; then
  grep "	error	" "$log" | head
  exit 1
fi
echo "$want"
