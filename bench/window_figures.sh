#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Instruction counts (valgrind's callgrind) of the game window's turns, the resume files and
# the start-up, on Qt's offscreen platform; the resume files' cost in time, on and off; the
# wall-clock time until the window's text is painted after its longest screens.
#   bench/window_figures.sh [BUILD_DIR]              every figure, in words
#   bench/window_figures.sh figure NAME [BUILD_DIR]  one figure, a bare number
# NAMEs: resume-big-turn (the instructions of the thread the game runs on, for a turn of a
# game with 10 k items and 30 k variables, resume files on), resume-turn (what resume files
# add to that thread's instructions in a turn that changes a variable, the turn handing its
# state to the writer), window-turn-20k (a turn that
# fills the window with 20,000 lines, all of it: game, session and window),
# interpreter-turn-20k (the same turn of a session without a window), window-unchanged (what
# the window does at the end of a turn that left the screen as it was, 20,000 lines),
# text-document-20k (that screen's text set into a bare QTextDocument: the floor of any text
# widget built on Qt's document),
# startup-login (tarnwick --no-intro until its login window is up), startup-minimal (the least
# Qt program showing a window with a line of text, on the same Qt), startup-bare (one empty
# QWidget, which never reads the fonts).
set -euo pipefail
cd "$(dirname "$0")/.."
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The programs' own folders (settings, users, resume files) are kept out of the account's.
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$work/runtime"

# callgrind's count of the first thread (the one the game and the windows run on).
mainThread() { # mainThread PROGRAM ARGS...
  rm -f "$work"/cg.*
  valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file="$work/cg.%p" \
    "${extra[@]}" "$@" >/dev/null 2>&1
  local first total
  first=$(ls "$work"/cg.*-01)
  total=$(sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$first")
  # Nothing counted: the function a figure is measured in was never entered (a pattern that
  # no longer names it), and a figure of 0 would pass any ceiling.
  if [ -z "$total" ] || [ "$total" -eq 0 ]; then
    echo "window_figures.sh: nothing counted in $1" >&2
    return 1
  fi
  echo "$total"
}

# The instructions of the last mainThread run inside the function NAME, and everything it
# called: the largest count of a function of that name. A build may call it through a thunk
# that holds its body (Release) or that jumps into it (RelWithDebInfo); either way the
# thunk's count is the whole. Nothing counted fails, naming it.
inclusive() { # inclusive NAME
  local total
  total=$(callgrind_annotate --inclusive=yes --threshold=100 "$(ls "$work"/cg.*-01)" |
    awk -v name="$1" 'index($0, name) && /\[/ { gsub(",", "", $1); if ($1 + 0 > most) most = $1 + 0 }
      END { print most + 0 }')
  if [ "$total" -eq 0 ]; then
    echo "window_figures.sh: nothing counted in $1" >&2
    return 1
  fi
  echo "$total"
}

figure() { # figure NAME BUILD_DIR
  local bin="$2/bin"
  extra=(--instr-atstart=no)
  case "$1" in
    resume-big-turn) mainThread "$bin/window_figures" resume-big-turn on ;;
    resume-big-turn-off) mainThread "$bin/window_figures" resume-big-turn off ;;
    resume-turn) # what resume files add to a turn, 1,000 turns
      local on off
      on=$(mainThread "$bin/window_figures" resume-small-turns on 1000)
      off=$(mainThread "$bin/window_figures" resume-small-turns off 1000)
      echo $(( (on - off) / 1000 )) ;;
    window-turn-20k | interpreter-turn-20k | text-document-20k) mainThread "$bin/window_figures" "$1" ;;
    window-unchanged) # what GameWindow::turnEnded takes, all it calls included
      mainThread "$bin/window_figures" window-unchanged >/dev/null
      inclusive 'GameWindow::turnEnded(' ;;
    startup-login) extra=(); mainThread "$bin/startup_login" --no-intro ;;
    startup-minimal) extra=(); mainThread "$bin/startup_minimal" ;;
    startup-bare) extra=(); mainThread "$bin/startup_minimal" --bare ;;
    *) echo "window_figures.sh: no figure $1" >&2; return 2 ;;
  esac
}

if [[ "${1:-}" == figure ]]; then
  figure "$2" "${3:-build}"
  exit
fi
build="${1:-build}"
ratio() { echo "scale=2; $1 / $2" | bc; }
echo "== resume files (a turn of a game with 10 k items and 30 k variables, its own thread)"
on=$(figure resume-big-turn "$build"); off=$(figure resume-big-turn-off "$build")
echo "  resume on: $on, off: $off instructions"
echo "  $("$build/bin/window_figures" resume-wall 200)"
echo "== the window (20,000 lines on the screen)"
win=$(figure window-turn-20k "$build"); interp=$(figure interpreter-turn-20k "$build")
echo "  a turn in the window: $win, without it: $interp, ratio $(ratio "$win" "$interp")"
echo "  of which the text view taking the text in (NarrativeView::setText): $(
  extra=(--instr-atstart=no --collect-atstart=no "--toggle-collect=tarnwick::NarrativeView::setText*")
  mainThread "$build/bin/window_figures" window-turn-20k)"
echo "  the same text in a bare QTextDocument, no widget: $(figure text-document-20k "$build")"
echo "  the window at the end of a turn that changed nothing: $(figure window-unchanged "$build")"
echo "  wall clock until the text is painted (11 rounds each):"
echo "    $("$build/bin/window_figures" text-wall turn-20k)"
echo "    $("$build/bin/window_figures" text-wall load-40k)"
echo "== start-up (--no-intro) to the login window"
login=$(figure startup-login "$build"); minimal=$(figure startup-minimal "$build")
bare=$(figure startup-bare "$build")
echo "  tarnwick: $login; a Qt window with a line of text: $minimal, ratio $(ratio "$login" "$minimal");"
echo "  an empty QWidget: $bare, ratio $(ratio "$login" "$bare")"
