#!/usr/bin/env bash
# Installs what is missing, builds the program and its bundle (not the tests),
# and starts the game: in a window when the display opens, otherwise headless
# for a few seconds at 60 frames a second, writing a screenshot.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}
# Unity batches: a fresh build of the game in about two fifths of the compile time.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_BUNDLE_PACKS=ON -DVANTREL_UNITY=ON >/dev/null
cmake --build build -j"$(nproc)" --target tarrowin bundle

game=build/game/tarrowin
if [ ! -x "$game" ]; then
  echo "run: the engine builds, but the tarrowin program is not part of this tree yet."
  exit 0
fi
if [ -n "${DISPLAY:-}" ]; then
  if "$game" --bundle=build/bundle --check-display 2>/dev/null; then
    exec "$game" --bundle=build/bundle "$@"
  fi
  echo "run: the display \"$DISPLAY\" cannot be opened; running the headless demo instead"
else
  echo "run: no display (DISPLAY is not set); running the headless demo"
fi
echo "run: 300 frames headless, the last one written to build/tarrowin.png"
exec "$game" --bundle=build/bundle --headless --frames=300 --frame-ms=16 --screenshot=build/tarrowin.png "$@"
