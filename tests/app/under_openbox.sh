#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test program under a real X server (Xvfb) with a window manager (openbox), as on a
# reader's desktop: the window manager decorates, places and closes the windows.
# Usage: under_openbox.sh PROGRAM [ARGUMENTS...]
set -u
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch/config" # openbox's settings from /etc/xdg, no user list
export XDG_DATA_HOME="$scratch/data"
mkdir -m 700 "$scratch/runtime" && export XDG_RUNTIME_DIR="$scratch/runtime" # as a session has
export LC_ALL=C.UTF-8                     # the window titles are Cyrillic

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  scratch="$1"
  shift
  openbox >"$scratch/openbox.log" 2>&1 &
  wm=$!
  "$@"
  status=$?
  kill "$wm" 2>/dev/null
  exit "$status"
' _ "$scratch" "$@"
