#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The player started with a quest on its command line, under a real X server (Xvfb): after
# the login the quest runs at once, with no quest prompt; a quest that cannot be read is said
# so, and the prompt follows.
# Usage: command_line_under_x.sh PATH_TO_tarnwick
set -u
program="$1"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch/config" # a new user list: "Default" only, no password
export XDG_DATA_HOME="$scratch/data"     # no resume files: every quest starts afresh
mkdir -m 700 "$scratch/runtime" && export XDG_RUNTIME_DIR="$scratch/runtime" # as a session has
export LC_ALL=C.UTF-8                     # the window titles are Cyrillic
# A quest whose first run gains an item: its message box shows that the quest ran.
printf 'inv+ ключ\r\nEnd\r\n' | iconv -f utf-8 -t cp1251 >"$scratch/Ключ.qst"

# -noreset: the server stays as it is when its last client leaves; a reset between two
# programs refused the next one now and then ("could not connect to display").
xvfb-run -a -s "-screen 0 800x600x24 -noreset" bash -c '
  program="$1"
  scratch="$2"
  # Waits until a window of that title is there; false after about 30 seconds.
  wait_for() {
    for _ in $(seq 1 100); do
      xdotool search --name "^$1\$" >/dev/null 2>&1 && return 0
      sleep 0.3
    done
    return 1
  }
  # Enter in the window of that title.
  press_enter() {
    xdotool windowfocus --sync "$(xdotool search --name "^$1\$" | head -n 1)" key Return
  }
  try() { # QUEST FIRST_WINDOW: what must open after the login, and what must not
    "$program" --no-intro "$1" >"$scratch/log" 2>&1 &
    pid=$!
    status=0
    if ! wait_for "Идентификация имени пользователя"; then
      echo "$1: no login window"; status=1
    else
      press_enter "Идентификация имени пользователя"
      if ! wait_for "$2"; then
        echo "$1: no window \"$2\" after the login"; status=1
      fi
    fi
    [ "$status" -eq 0 ] || cat "$scratch/log"
    echo "$status" >"$scratch/status"
  }

  try "$scratch/Ключ.qst" "Ты получил предмет"
  failed=$(cat "$scratch/status")
  if xdotool search --name "^Какой квест вы хотите загрузить\?\$" >/dev/null 2>&1; then
    echo "the quest prompt opened although the command line named a quest"; failed=1
  fi
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null

  try "$scratch/нет.qst" "Квест не открывается"
  [ "$(cat "$scratch/status")" -eq 0 ] || failed=1
  press_enter "Квест не открывается"
  if ! wait_for "Какой квест вы хотите загрузить\?"; then
    echo "no quest prompt after the unreadable quest"; failed=1
  fi
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  exit "$failed"
' _ "$program" "$scratch"
