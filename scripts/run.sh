#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Tarnwick and starts the player. On a desktop the game window opens and asks for a
# quest (the sample quest is in build/bin/Quests). Without a display the sample quest is
# played in the terminal with tarnwick-run --play.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default >/dev/null

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/bin/tarnwick
fi
quest="${1:-build/bin/Quests/Storozhka.qst}"
echo "Нет дисплея: играем в терминале, $quest (q — выход)"
exec build/bin/tarnwick-run --play "$quest"
