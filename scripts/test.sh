#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the GoogleTest suite runs
# once, through CTest, under AddressSanitizer and UndefinedBehaviorSanitizer, with
# (when clang is present) each fuzz target for a short smoke run; gcc compiles the
# whole project (benchmarks and tools too) optimised and runs the per-level
# whole-game runs the sanitizer tree samples; the threaded tests run under
# ThreadSanitizer. Each tree is a unity build, but the gcc tree compiles every
# source of the engine and the game on its own; those whose code depends on the
# machine are compiled for arm64 too (syntax only).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh

jobs=$(nproc)
# Tests run two more at a time than there are cores: each start of the program
# waits a second before its loader begins, time another test can use.
test_jobs=$((jobs + 2))
# lld links the sanitizer trees' programs faster than the default linker.
linker=()
command -v ld.lld >/dev/null 2>&1 && linker=(-DVANTREL_LINKER=lld)
# Each phase's wall time and the CPU time of the processes it ran, for the log.
phase_start=$SECONDS
phase_name=""
phase() {
  if [ -n "$phase_name" ]; then
    local cpu  # user and system time of this shell's finished children, in clock ticks
    cpu=$(awk -v hz="$(getconf CLK_TCK)" '{ printf "%d", ($16 + $17) / hz }' /proc/$$/stat)
    echo "-- $phase_name: $((SECONDS - phase_start)) s wall; CPU of finished processes so far: ${cpu} s"
  fi
  phase_name=$1; phase_start=$SECONDS
  [ -n "$1" ] && echo "== $1"
  return 0
}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}
# The test programs' precompiled headers and the sources compiled with them are
# cached only with these (their headers carry no times: tests/CMakeLists.txt).
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# Depend mode: ccache learns a source's headers from the compiler's own dependency
# file, so a miss runs the compiler once instead of the preprocessor first (from an
# empty cache on two cores this whole script took 4944 s of CPU with it, 6025 s without).
export CCACHE_DEPEND=1
export CTEST_OUTPUT_ON_FAILURE=1
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
# intercept_tls_get_addr=0: with GL drivers loaded, the leak checker's record
# of dynamic TLS can hold a bogus block and its tracer then crashes at exit.
# malloc_context_size=10: reports keep ten frames of each allocation's stack (30 by
# default); recording fewer makes every allocation of the whole-game runs cheaper.
# quarantine_size_mb=16 and allocator_release_to_os_interval_ms=-1: freed blocks wait
# in a 16 MB quarantine (256 MB by default) and freed pages stay mapped. A level's
# load frees hundreds of decoded pictures; cycling them through the large quarantine
# and back to the kernel made up a third of the suite's CPU time (page faults and
# TLB flushes). A use after free is still caught while the block is among the
# last 16 MB freed.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0:malloc_context_size=10:quarantine_size_mb=16:allocator_release_to_os_interval_ms=-1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# VANTREL_CLEAN_BUILDS=1 (CI sets it) removes each build tree once its tests
# have passed, so that the disk holds few trees at a time.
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
  # A crashed test's report (its name and calls, printed by the test's main)
  # again at the end, where a long log's tail still shows it.
  [ "$rc" = 0 ] || grep -A40 '^\*\*\* signal ' "$log" || true
  rm -f "$log"
  return $rc
}

# The costs of the tests in an earlier run: CTest starts the longest first, so
# that no long test is left to run alone at the end. A fresh tree starts from
# the figures kept in tests/ctest_costs.txt (refresh: copy a full run's
# Testing/Temporary/CTestCostData.txt there); later runs keep their own.
# Each tree keeps its own figures (the gcc tree's runs are faster). The tests
# that took 5 s or more in tests/ctest_costs.txt are CTest tests of their own;
# the others run in batches (tests/CMakeLists.txt).
seed_costs() {
  mkdir -p "$1/Testing/Temporary"
  local seed=tests/ctest_costs.txt cache="$CCACHE_DIR/vantrel-ctest-costs-$1.txt"
  [ -s "$cache" ] && seed="$cache"
  [ -f "$seed" ] && cp "$seed" "$1/Testing/Temporary/CTestCostData.txt"
  return 0
}
keep_costs() {
  mkdir -p "$CCACHE_DIR"
  [ -s "$1/Testing/Temporary/CTestCostData.txt" ] && cp "$1/Testing/Temporary/CTestCostData.txt" "$CCACHE_DIR/vantrel-ctest-costs-$1.txt" || true
}

# Whole-game runs that repeat one path over each hotel's data: each story level
# played to its end by the autoplayer (and by its player's limits), the real program played on each level's
# files, the endless shifts of hotels 2 to 5, the busiest moment of each level
# and shift tapped all over, every level's posts checked where they stand, the cart
# placed at every door and post of each hotel's last level and endless shift, every lift of every level called to each
# floor (and the walk along the Regent's top floor past its short lift, the
# sanitizer tree keeping level 25), the troublemaker at her switches in every level
# with her rows and the peeking lady at every dog and skater she heralds (the
# sanitizer tree keeping level 50 of each), the lobby's posts, luggage and staff member checked in ten levels each, the golden pictures of hotels 2 to 5 and the later hotels' openings,
# the guests at their open doors on each hotel's last level (the sanitizer tree
# keeping level 50), every bubble's icons watched through each hotel's last level
# and endless shift (the
# whole story's runs under the sanitizers pass the same bubbles, dogs and ghosts). The
# sanitizer tree runs each path once, on
# hotel 1 and on each hotel's last level (its busiest: every post, guest kind and
# disaster of the hotel), but for the story played to its goal, which it plays on
# level 30 only (the other hotels' last levels took ten minutes of its two-core
# run); the optimised gcc tree runs the repeats, the good
# player's campaigns (each hotel's levels played in order, with the upgrades their
# scores buy) and the slower player's (the story in order at a person's pace, one
# and two taps a look, its shops bought with the goals).
repeats='^(Bundle/AutoplayStory\.ReachesTheGoal/level[0-9]*[1-9]|Bundle/AutoplayStory\.ReachesTheGoal/level[1245]0|Limits/PlayersLimits\.WinsWithinItsBand/level[0-9]+|[A-Za-z]+Hotel/LevelsRun\.EveryFileALevelAsksForIsInTheBundle/(level[0-9]*[1-9]|endless[0-9]*)|(Lagoon|Lodge|Regent|Manor)Golden\..*|HotelTwoStory\.TheWinOfLevel(Twenty|Thirty).*|[A-Za-z]+/AutoplayEndlessShifts\..*|Busy/AutoplayBusyLayout\..*/(level[0-9]*[1-9]|endless[0-9]*)|Levels/PostsStand\..*/(level[0-9]*[1-9]|endless[0-9]*)|AutoplayLiftCars\..*|Regent/AutoplayShaftTops\..*/level21|Regent/AutoplayShaftTops\..*/endless3|Levels/AutoplayTroublemakerPlace\..*/level[89]|Levels/AutoplayTroublemakerPlace\..*/level[1-4][0-9]|Levels/AutoplayTroublemakerPlace\..*/lady[0-9]|Levels/AutoplayTroublemakerPlace\..*/lady[1-4][0-9]|AutoplayLobbyLayout\..*|AutoplayTopFloor\..*|AutoplayScoreTexts\..*|Hotels/AutoplayCartStands\..*/level[1-5]0|Hotels/AutoplayCartStands\..*/endless[0-9]*|Hotels/AutoplayCartStands\..*/slope[0-9]+|Hotels/AutoplayCartStands\..*/nook[0-9]+|Hotels/AutoplayCartStands\..*/bin[0-9]+|Busiest/AutoplayBubbleContent\..*/level[1-5]0|Busiest/AutoplayBubbleContent\..*/endless[0-9]*|Hotels/AutoplayOpenDoors\..*/level[1-4][05]|CampaignAutoplay\..*|CampaignSlower/.*)$'

# The whole-program runs (the real program driven through its menus and levels)
# and the loops over every level's data spend most of their time in the engine
# and the game, four times longer under AddressSanitizer than optimised: the gcc
# tree runs them. The sanitizer tree keeps a sample of each path: the story's
# main path (main menu, level two, win dialog) and the intro's loading screen,
# the tutorial, the level, shop, haunted-floor, tired-group, endless-map and
# engine host runs, and the per-level repeats' own sample above. The tutorial's
# whole lesson, skipped under the sanitizers as too long there, runs here only,
# and so does the input made as each of its boxes opens, but for the boxes whose
# names begin with W (the welcome boxes and the rest's), kept as the sample.
# The players' tap orders of three levels, the table of refusals, played on
# seven levels, and the table of what she carries and why a tap was refused
# (a barking dog waited for) run here too: the sanitizer tree keeps the taps accepted and
# refused of AcceptedTaps and the watch of every tap in its level 50.
# The coins, tags and badges of every shop of the story run here too; the
# sanitizer tree keeps one shop of each hotel (ShopLayout's other checks).
moved='^((Pause|NewPlayer|Golden|Maps|LoungeVisit|Night|Dialogs|Menus|GuestsLevel|ShopFlow|ShopStarMode|RefundNotice|OutingBubble|Bundle|PostsLevel|LevelEnd|Vip|LessonBox|DrawEvery|Lounge|TapMarks|Specials|DisplayWindow|FullDisk|LevelClose)Run\..*|StoryRun\.A.*|DamagedData\..*|SavedDataRun\.EachDamagedPage.*|ShopLayout\.EveryPostsCoinTagAndBadgeStandOnItsPictureInEveryShop|AutoplayLevelAreas\..*|AutoplayDogBubble\..*|FullFloors/AutoplayOverHeroine\..*|AutoplayOutingWalk\..*|TapOrders\..*|RefusalSigns\..*|CarriedRefusals\..*|ClosingHintPlace\..*|TappedMarks\..*|TutorialRun\.TheWholeLessonEndsInTheWin.*|Lesson/EveryLessonBox\..*/[A-VX-Z].*|Lessons/LessonBoxesRun\..*)$'
gcc_tests="$repeats|$moved"
# Runs for measuring the curve (`ctest -L campaign`, scripts/set_goals.py), run by
# neither tree: the campaigns of the player's limits play the levels
# Limits/PlayersLimits plays, from the same shops (the curve's scores are theirs),
# then endless shifts that check nothing AutoplayEndlessShifts leaves unchecked.
measuring='^CampaignLimits/.*$'
# The test folders those are in (the autoplayer's tests are always built).
gcc_folders='^(app|bundle|dialogs|guests|lounge|maps|menus|posts|requests|specials|stage|story|tutorial|upgrades|vip)$'

# The gcc tree and the ThreadSanitizer tree build at the lowest priority beside
# the sanitizer tree: they take the CPU time its tests leave idle (a fifth of
# two cores) and are waited for once the suite and the fuzz runs are done.
# Each runs in a session of its own (ended if this script stops early); the
# scheduler shares CPU between sessions first, so the session's own priority
# is lowered too (/proc/self/autogroup) where the kernel groups by session.
bg_pids=""
trap 'for p in $bg_pids; do kill -- -"$p" 2>/dev/null || true; done' EXIT
gcc_log=$(mktemp)
# gcc, optimised, no debug information: this tree proves that gcc compiles and
# links the engine, the game, the tools and the benchmarks, and runs the repeats
# the sanitizer tree leaves out; it builds only the test folders those are in
# (the sanitizer tree compiles every test). It builds no bundle: it plays the
# sanitizer tree's.
# Unity batches hide a header a source forgets to include, which an IDE or a
# packager, building without them, meets: once the tree is built, every source of the
# engine and the game is compiled on its own, syntax only, with the tree's flags
# (scripts/compile_each.py), the C++ library headers that a source's own includes reach
# anyway precompiled, as the tree's build gives them (VANTREL_LIBRARY_PCH). ccache is
# left out of that pass: a syntax-only compile leaves it nothing to keep but costs its
# bookkeeping (354 s of CPU with it, 259 s without, from an empty cache on two cores).
# Then the sources whose code depends on the machine (an x86 or Arm macro, an
# intrinsics header, vector types, in their own text or a project header they
# include) are compiled for arm64, syntax only, by clang with the C and C++ libraries
# of Debian's cross compiler: x86 alone hides x86-only code. Every other source reads
# the same project code on both machines. From an empty cache on two cores, the tree
# took 395 s of CPU and the pass over each source 259 s, where building the engine's
# and the game's sources each on its own took 550 s against 169 s in batches.
setsid nice -n 19 bash -c '{ echo 19 >/proc/self/autogroup; } 2>/dev/null; cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g0" \
    -DVANTREL_UNITY=ON -DVANTREL_LIBRARY_PCH=ON -DVANTREL_BUNDLE=OFF -DVANTREL_SHARED_LIBS=ON -DVANTREL_TEST_FOLDERS="$2" \
    -DVANTREL_TEST_COMPILE_OPTIONS=-O0 "${@:3}" >/dev/null || exit 1
    # gcc may fail to map a precompiled header on a loaded machine ("PCH
    # allocation failure"): a second build redoes only what failed.
    cmake --build build -j"$1" || { echo "the gcc tree is built again once"; cmake --build build -j"$1"; } || exit 1
    CCACHE_DISABLE=1 python3 scripts/compile_each.py build --library-pch --jobs "$1" || exit 1
    python3 scripts/compile_each.py build --clang --arm64 --arch-dependent --jobs "$1"' \
  _ "$jobs" "$gcc_folders" "${linker[@]}" >"$gcc_log" 2>&1 &
gcc_pid=$!; bg_pids="$gcc_pid"
tsan=OFF
if [ -d tests/engine/asset ]; then
  tsan=ON
  tsan_log=$(mktemp)
  setsid nice -n 19 bash -c '{ echo 19 >/proc/self/autogroup; } 2>/dev/null; cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1" \
      -DVANTREL_SANITIZE=thread -DVANTREL_BENCH=OFF -DVANTREL_BUNDLE=OFF -DVANTREL_UNITY=ON "${@:2}" >/dev/null \
    && cmake --build build-tsan -j"$1" --target test_asset test_sound test_file' \
    _ "$jobs" "${linker[@]}" >"$tsan_log" 2>&1 &
  tsan_pid=$!; bg_pids="$bg_pids $tsan_pid"
fi
# wait_build PID LOG NAME: the background build's end; its log's tail if it failed
# (and the name of each source that failed to compile on its own).
wait_build() {
  if wait "$1"; then
    grep '^compile_each: ' "$2" || true
    echo "$3: built"; rm -f "$2"
  else
    tail -60 "$2"; grep '^FAILED: ' "$2" || true; echo "$3: the build failed"; exit 1
  fi
}

# One sanitizer tree serves the suite and the fuzz targets (with clang; without
# it, no fuzz targets). The test programs' own sources are compiled unoptimised
# (the engine and the game keep -O1): the tests spend their time in the engine
# and the game, and optimising the instrumented test code was over half of the
# tree's compiling. Only the targets' own sources carry libFuzzer's coverage:
# in every library its callbacks would run in every test too, and the smoke runs
# only replay each seed corpus and mutate it for a few seconds.
fuzz=OFF
compilers=()
if command -v clang++ >/dev/null 2>&1 && ls tests/fuzz/*.cpp >/dev/null 2>&1; then
  fuzz=ON
  compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fi
phase "build under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-san -G Ninja "${compilers[@]}" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" \
  -DVANTREL_SANITIZE=address,undefined -DVANTREL_FUZZ=$fuzz -DVANTREL_FUZZ_COVERAGE=targets -DVANTREL_BENCH=OFF -DVANTREL_SHARED_LIBS=ON \
  -DVANTREL_TEST_COMPILE_OPTIONS=-O0 -DVANTREL_UNITY=ON "${linker[@]}" >/dev/null
cmake --build build-san -j"$jobs"
phase "the suite under AddressSanitizer and UndefinedBehaviorSanitizer"
seed_costs build-san
# CTest's regular expressions hold at most nine groups; one it cannot read
# matches nothing, and -E would then run every test here.
if ! ctest --test-dir build-san -N -R "$gcc_tests" | grep -q '^Total Tests: [1-9]'; then
  echo "scripts/test.sh: CTest reads no test name from the gcc tree's expression (at most nine groups)" >&2
  exit 1
fi
run_ctest --test-dir build-san -j"$test_jobs" --timeout 900 -E "$gcc_tests|$measuring"
keep_costs build-san

if [ "$fuzz" = ON ]; then
  phase "fuzz smoke run"
  # One target a core at a time, each from its seed corpus in a folder of its own.
  export VANTREL_FUZZ_SECONDS=${VANTREL_FUZZ_SECONDS:-1} VANTREL_ROOT="$root"
  fuzz_one() {
    local bin=$1 name work
    name=$(basename "$bin"); name=${name#fuzz_}
    work=$(mktemp -d)
    [ -d "$VANTREL_ROOT/tests/fuzz/corpus/$name" ] && cp -r "$VANTREL_ROOT/tests/fuzz/corpus/$name/." "$work/"
    if ( cd "$work" && "$VANTREL_ROOT/$bin" -seed=1 -max_total_time="$VANTREL_FUZZ_SECONDS" -print_final_stats=0 \
           "$work" >"$work.log" 2>&1 ); then
      echo "fuzz $name (${VANTREL_FUZZ_SECONDS}s): ok"
      rm -rf "$work" "$work.log"
    else
      tail -40 "$work.log"; echo "fuzz target $name failed"; return 1
    fi
  }
  export -f fuzz_one
  ls build-san/tests/fuzz_* | xargs -P "$jobs" -I{} bash -c 'fuzz_one "$1"' _ {} \
    || { echo "a fuzz target failed"; exit 1; }
fi
# The bundle is the same data in every tree: the gcc tree's runs play this one
# (hard links: no copy, and it outlives the sanitizer tree).
rm -rf build/bundle && mkdir -p build && cp -rl build-san/bundle build/bundle
clean_tree build-san

phase "the per-level runs in the optimised gcc tree"
wait_build "$gcc_pid" "$gcc_log" "gcc tree"
seed_costs build
run_ctest --test-dir build -j"$test_jobs" --timeout 600 -R "$gcc_tests"
keep_costs build
clean_tree build

if [ "$tsan" = ON ]; then
  phase "threaded tests under ThreadSanitizer: background loader, sound manager, configuration"
  wait_build "$tsan_pid" "$tsan_log" "ThreadSanitizer tree"
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp"
  run_ctest --test-dir build-tsan -L '^(asset|sound)$' -j"$jobs" --timeout 900
  run_ctest --test-dir build-tsan -R '^Config\.ReadersOnAnotherThreadSeeWholeValues$' --timeout 900
  clean_tree build-tsan
fi

phase ""
echo "all tests passed"
echo "$passed passed, $failed failed"
