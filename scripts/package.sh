#!/usr/bin/env bash
# Installs what is missing, builds the program and its packed resources in the
# tree scripts/run.sh uses (build/, the same options, so that one build serves
# both), and makes the Debian packages build/tarrowin_<version>_<arch>.deb (the
# program) and build/tarrowin-data_<version>_all.deb (its resources).
# Install them with: sudo apt install ./build/tarrowin*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}
# Debian's hardening: fortified C library calls, a stack protector, and the
# program's relocations made read-only at start (relro, bindnow).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags() { dpkg-buildflags --get "$1"; }
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_BUNDLE_PACKS=ON -DVANTREL_UNITY=ON \
  -DCMAKE_C_FLAGS="$(flags CPPFLAGS) $(flags CFLAGS)" -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" -DCMAKE_SHARED_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build build -j"$(nproc)" --target tarrowin bundle desktop_icons package_docs
# A tree built with shared libraries packs them too (private, in /usr/lib/tarrowin).
rm -f build/tarrowin*.deb
(cd build && cpack -G DEB)
ls build/tarrowin*.deb
