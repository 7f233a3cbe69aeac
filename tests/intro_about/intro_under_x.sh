#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The intro under a real X server (Xvfb): the bar completes, the clip plays across the
# screen, and a mouse movement over the video surface (or, with "key", a key pressed with the
# mouse standing still) opens the login window.
# Usage: intro_under_x.sh PATH_TO_tarnwick [mouse|key]
set -u
program="$1"
way="${2:-mouse}"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch/config" # never the real user list
export XDG_DATA_HOME="$scratch/data"     # nor the real resume files
mkdir -m 700 "$scratch/runtime" && export XDG_RUNTIME_DIR="$scratch/runtime" # as a session has
export LC_ALL=C.UTF-8                     # the window titles are Cyrillic

# -noreset: the server stays as it is when its last client leaves; a reset between two
# programs refused the next one now and then ("could not connect to display").
xvfb-run -a -s "-screen 0 800x600x24 -noreset" bash -c '
  "$1" >"$2/log" 2>&1 &
  pid=$!
  # Keep moving the mouse (or pressing a key) until the login window is there: however
  # slowly the program starts, what counts is the first one while the clip plays.
  found=1
  for i in $(seq 1 100); do
    if [ "$3" = key ]; then
      xdotool key space
    else
      xdotool mousemove $((300 + (i % 2) * 40)) 300
    fi
    sleep 0.3
    if xdotool search --name "Идентификация имени пользователя" >/dev/null 2>&1; then
      found=0
      break
    fi
  done
  kill "$pid" 2>/dev/null
  if [ "$found" -ne 0 ]; then
    echo "the login window did not open after the $3 led on from the clip"
    cat "$2/log"
  fi
  exit "$found"
' _ "$program" "$scratch" "$way"
