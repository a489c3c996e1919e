#!/usr/bin/env bash
# Makes again every golden picture that shows a level's HUD, and beside each the
# file of what that HUD showed (<name>.hud.txt: its texts and frames, compared
# exactly), from a built tree's runs: after a change of the goals, the scores or
# what a level's first seconds look like. The other golden pictures are compared
# as usual. Then lists the golden files that changed: open each picture and read
# its HUD file before committing them. The README's level picture follows.
#
#     scripts/remake_hud_goldens.sh [TREE]      # TREE: a built tree (default: build)
#
# JOBS (default 3) tests run at a time. It runs the game test folders that keep
# golden pictures of the program's runs (a folder with a golden/ folder, or whose
# tests use tests/golden/): a few minutes of CPU in an optimised tree.
set -euo pipefail
cd "$(dirname "$0")/.."
tree=${1:-build}
[ -x "$tree/game/tarrowin" ] || { echo "no $tree/game/tarrowin: build the tree first" >&2; exit 1; }
folders=$( { for d in tests/game/*/golden; do basename "$(dirname "$d")"; done
             grep -l 'MatchesGolden("' tests/game/*/*.cpp | xargs -n1 dirname | xargs -n1 basename; } | sort -u | paste -sd'|')
status=0
VANTREL_UPDATE_GOLDEN=hud ctest --test-dir "$tree" -j"${JOBS:-3}" -L "^($folders)\$" --output-on-failure || status=$?
scripts/screenshots.sh
echo "golden files changed (open each):"
git status --short -- tests docs/img | grep -E '\.(png|hud\.txt)$' || echo "  none"
exit "$status"
