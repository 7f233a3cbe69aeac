#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# neovim_syntax.sh BUILD SOURCE: installs the editors' files into a temporary prefix, opens
# quests in Neovim headless with that prefix on XDG_DATA_DIRS (where Neovim finds site
# folders), and has neovim_probe.vim name the syntax group at labels, keywords, comments and
# the rest. Exit status 77 (skipped) when Neovim is missing.
set -euo pipefail
build=$1 source=$2
command -v nvim >/dev/null || { echo "skipped: no nvim (neovim)"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --component editors --prefix "$scratch/prefix" >/dev/null
# Nothing of the person running the tests: no configuration, no shada, no plugins of theirs.
export XDG_DATA_DIRS=$scratch/prefix/share XDG_CONFIG_HOME=$scratch/config \
  XDG_DATA_HOME=$scratch/data XDG_STATE_HOME=$scratch/state XDG_CACHE_HOME=$scratch/cache
status=0
for quest in "$source/assets/Quests/Storozhka.qst" "$source/tests/fixtures/highlighting.qst"; do
  timeout 60 nvim --headless -u NONE -i NONE -n --cmd 'filetype on' --cmd 'syntax on' \
    -S "$source/tests/editors/neovim_probe.vim" "$quest" </dev/null 2>&1 || status=1
  echo
done
exit "$status"
