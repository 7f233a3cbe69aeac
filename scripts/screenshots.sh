#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the pictures that README.md and the guides in docs/ show, under Xvfb with a window
# manager (openbox): the game window (docs/window-*.png) with the sample quest at 100 % and
# 200 %, also drawn larger by the reader (docs/window-200-larger.png, docs/window-larger.png),
# and in the dark theme with a message box and the file dialog (docs/message-dark.png,
# docs/dialog-dark.png), and the small window of a turn that runs long
# (docs/turn-progress.png); then the windows around the game, in both themes, into
# build/screenshots/ for looking at, of which the login and About windows go to docs/ too.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target take_screenshots take_dialog_screenshots \
  tarnwick_assets >/dev/null
tests/app/under_openbox.sh build/bin/take_screenshots build/bin/Quests/Storozhka.qst docs
mkdir -p build/screenshots
tests/app/under_openbox.sh build/bin/take_dialog_screenshots build/screenshots
cp build/screenshots/login.png build/screenshots/about.png docs/
