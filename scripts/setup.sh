#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need.
# Non-interactive; does nothing (beyond a quick check) when all are present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  zlib1g-dev libpng-dev libdeflate-dev libjpeg62-turbo-dev libopenjp2-7-dev
  liblua5.1-0-dev libtinyxml-dev libprotobuf-dev protobuf-compiler libminizip-dev libboost-dev
  libogg-dev libvorbis-dev libopenal-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libsdl2-dev libcurl4-openssl-dev libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev
  libfreetype-dev fonts-dejavu-core fonts-symbola librsvg2-bin
  xvfb xauth xdotool imagemagick clang libclang-rt-14-dev lld
  xdg-utils desktop-file-utils libluajit-5.1-2 lintian
  g++-aarch64-linux-gnu python3
)
# xdg-utils: xdg-open, the desktop's link opener (Tell a Friend, More Games).
# desktop-file-utils: desktop-file-validate, which the install test runs on the
# menu entry. (dpkg-shlibdeps, which the Debian package's dependencies come
# from, is in dpkg-dev, part of build-essential.)
# lintian: Debian's package checker, which the install test runs on the packages
# scripts/package.sh made.
# lld: the faster linker of the test scripts' trees (-DVANTREL_LINKER=lld).
# libluajit-5.1-2: LuaJIT, the particle benchmark's peer (opened at run time; the
# benchmark says so and goes on without it).
# g++-aarch64-linux-gnu: the arm64 cross compiler with which the tests compile every
# source of the engine and the game (scripts/compile_each.py --arm64).
# python3: that script, and the checks of the tree (docs, generated files).

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
