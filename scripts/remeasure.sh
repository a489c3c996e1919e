#!/usr/bin/env bash
# Sets the story levels' goals again after a change of what the game does with taps,
# guests or the heroine, in one command (docs/levels.md, "The goals"):
#
#     scripts/remeasure.sh [TREE]      # TREE: an optimised built tree (default: build)
#
# 1. builds the bundle and the autoplayer's tests;
# 2. measures the players and writes the goals, the level files and the curve's rows
#    (scripts/set_goals.py --write; its report goes to TREE/set_goals.txt);
# 3. builds again (the curve's rows are compiled in) and runs the tests that check the
#    goals: the player's limits level by level, the people's campaigns, the level
#    makers' files;
# 4. prints the levels table into docs/levels.md (scripts/levels_table.py --write);
# 5. builds the whole tree and remakes the golden pictures that show a HUD
#    (scripts/remake_hud_goldens.sh), listing those that changed: look at each.
# JOBS (default 3) runs at a time. Then read `git diff` and commit.
set -euo pipefail
cd "$(dirname "$0")/.."
tree=${1:-build}
jobs=${JOBS:-3}
[ -f "$tree/CMakeCache.txt" ] || { echo "no tree $tree: configure it first (README)" >&2; exit 1; }
start=$(date +%s)
step() { echo "== $1 ($(( $(date +%s) - start )) s)"; }
step "building the bundle and the autoplayer"
cmake --build "$tree" -j"$jobs" --target bundle test_autoplay >/dev/null
step "measuring the players and setting the goals"
python3 scripts/set_goals.py --build "$tree" --jobs "$jobs" --write --save "$tree/set_goals.log" | tee "$tree/set_goals.txt"
step "building again and checking the goals"
cmake --build "$tree" -j"$jobs" --target bundle test_autoplay >/dev/null
status=0
ctest --test-dir "$tree" -j"$jobs" -R 'PlayersLimits|CampaignSlower|LevelMaker' --output-on-failure >"$tree/remeasure_tests.txt" 2>&1 \
  || { status=$?; grep -E 'tests passed|Failed|FAILED' "$tree/remeasure_tests.txt" || true; }
tail -3 "$tree/remeasure_tests.txt"
step "printing the levels table"
python3 scripts/levels_table.py --build "$tree" --jobs "$jobs" --write --save "$tree/levels_table.log"
step "remaking the pictures that show goals"
cmake --build "$tree" -j"$jobs" >/dev/null
JOBS=$jobs scripts/remake_hud_goldens.sh "$tree" || status=$?
step "done (tests: $( [ "$status" = 0 ] && echo passed || echo "failed, see $tree/remeasure_tests.txt" ))"
exit "$status"
