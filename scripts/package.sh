#!/usr/bin/env bash
# Installs what is missing, builds the program and its packed resources in the
# tree scripts/run.sh uses (build/, the same options, so that one build serves
# both), and makes the Debian package build/tarrowin_<version>_<arch>.deb.
# Install it with: sudo apt install ./build/tarrowin_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_BUNDLE_PACKS=ON -DVANTREL_UNITY=ON >/dev/null
cmake --build build -j"$(nproc)" --target tarrowin bundle desktop_icons
# A tree built with shared libraries packs them too (private, in /usr/lib/tarrowin).
rm -f build/tarrowin_*.deb
(cd build && cpack -G DEB)
ls build/tarrowin_*.deb
