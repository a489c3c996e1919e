#!/usr/bin/env bash
# Refreshes the README's two screenshots from the golden images the tests keep
# (the main menu and a level in play), so they always show the game as tested.
set -euo pipefail
cd "$(dirname "$0")/.."
cp tests/game/menus/golden/mainmenu.png docs/img/mainmenu.png
cp "$(find tests -path '*golden*' -name play_level10.png | head -1)" docs/img/level.png
echo "docs/img refreshed"
