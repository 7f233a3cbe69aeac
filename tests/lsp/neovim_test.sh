#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# neovim_test.sh SERVER FIXTURE: Neovim, headless and without any configuration, edits a copy
# of the fixture with the server attached (neovim_test.lua). Skipped (77) without nvim.
set -euo pipefail
command -v nvim >/dev/null || { echo "nvim is not installed"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$2" "$scratch/quest.qst"
export TARNWICK_LSP=$1 QUEST=$scratch/quest.qst HOME=$scratch XDG_STATE_HOME=$scratch
timeout 60 nvim --headless --clean -n -i NONE \
  -c "luafile $(dirname "$0")/neovim_test.lua" </dev/null
