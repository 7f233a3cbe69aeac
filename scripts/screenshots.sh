#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the README's screenshots of the game window (docs/window-*.png) under Xvfb with a
# window manager (openbox): the sample quest at 100 % and 200 %, also drawn larger by the
# reader (docs/window-200-larger.png, docs/window-larger.png), and in the dark theme with a
# message box and the file dialog (docs/message-dark.png, docs/dialog-dark.png).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target take_screenshots tarnwick_assets >/dev/null
tests/app/under_openbox.sh build/bin/take_screenshots build/bin/Quests/Storozhka.qst docs
