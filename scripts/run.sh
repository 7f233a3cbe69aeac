#!/usr/bin/env bash
# Builds Tarnwick and starts the player. Until the game window exists, and whenever there
# is no display, the sample quest is played in the terminal with tarnwick-run --play.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default >/dev/null

quest="${1:-build/bin/Quests/Storozhka.qst}"
shift || true
echo "Играем в пример: $quest (q — выход)"
exec build/bin/tarnwick-run --play "$quest"
