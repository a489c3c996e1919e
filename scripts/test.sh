#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the GoogleTest suite
# through CTest, the same suite under AddressSanitizer and UndefinedBehaviorSanitizer
# with (when clang is present) each fuzz target for a short smoke run, and the
# threaded tests under ThreadSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh

jobs=$(nproc)
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}
export CTEST_OUTPUT_ON_FAILURE=1
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
# intercept_tls_get_addr=0: with GL drivers loaded, the leak checker's record
# of dynamic TLS can hold a bogus block and its tracer then crashes at exit.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# VANTREL_CLEAN_BUILDS=1 (CI sets it) removes each build tree once its tests
# have passed, so that the disk holds one tree at a time.
clean_tree() {
  if [ "${VANTREL_CLEAN_BUILDS:-0}" = 1 ]; then rm -rf "$1"; fi
}

# Totals over every CTest phase, printed as the closing line.
passed=0; failed=0
count() {
  local line
  line=$(grep -E "tests passed, [0-9]+ tests failed out of [0-9]+" "$1" | tail -1)
  [ -n "$line" ] || return 0
  local f t
  f=$(echo "$line" | sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/')
  t=$(echo "$line" | sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/')
  failed=$((failed + f)); passed=$((passed + t - f))
}
run_ctest() {
  local log
  log=$(mktemp)
  local rc=0
  ctest -LE soak "$@" 2>&1 | tee "$log" || rc=1  # the soak run (an hour of play) is run apart
  count "$log"
  rm -f "$log"
  return $rc
}

echo "== build and test"
# Line tables only (-g1): backtraces keep their file and line, and the
# compiler spends a third less time on debug information.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DVANTREL_BUNDLE_PACKS=OFF -DVANTREL_SHARED_LIBS=ON >/dev/null
cmake --build build -j"$jobs"
run_ctest --test-dir build -j"$jobs" --timeout 600
clean_tree build

# One sanitizer tree serves the suite and the fuzz targets: with clang it
# carries libFuzzer's coverage too (without clang, no fuzz targets).
fuzz=OFF
compilers=()
if command -v clang++ >/dev/null 2>&1 && ls tests/fuzz/*.cpp >/dev/null 2>&1; then
  fuzz=ON
  compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fi
echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-san -G Ninja "${compilers[@]}" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" \
  -DVANTREL_SANITIZE=address,undefined -DVANTREL_FUZZ=$fuzz -DVANTREL_BENCH=OFF -DVANTREL_SHARED_LIBS=ON >/dev/null
cmake --build build-san -j"$jobs"
run_ctest --test-dir build-san -j"$jobs" --timeout 900

if [ "$fuzz" = ON ]; then
  echo "== fuzz smoke run"
  seconds=${VANTREL_FUZZ_SECONDS:-3}
  for bin in build-san/tests/fuzz_*; do
    name=$(basename "$bin"); name=${name#fuzz_}
    work=$(mktemp -d)
    [ -d "tests/fuzz/corpus/$name" ] && cp -r "tests/fuzz/corpus/$name/." "$work/"
    echo "fuzz $name (${seconds}s)"
    ( cd "$work" && "$root/$bin" -seed=1 -max_total_time="$seconds" -print_final_stats=0 "$work" >"$work.log" 2>&1 ) \
      || { tail -40 "$work.log"; echo "fuzz target $name failed"; exit 1; }
    rm -rf "$work" "$work.log"
  done
fi
clean_tree build-san

if [ -d tests/engine/asset ]; then
  echo "== threaded tests under ThreadSanitizer: background loader, sound manager, configuration"
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1" -DVANTREL_SANITIZE=thread \
    -DVANTREL_BENCH=OFF -DVANTREL_BUNDLE=OFF >/dev/null
  cmake --build build-tsan -j"$jobs" --target test_asset test_sound test_file
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp"
  run_ctest --test-dir build-tsan -L '^(asset|sound)$' --timeout 900
  run_ctest --test-dir build-tsan -R '^Config\.ReadersOnAnotherThreadSeeWholeValues$' --timeout 900
  clean_tree build-tsan
fi

echo "all tests passed"
echo "$passed passed, $failed failed"
