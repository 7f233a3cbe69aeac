#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The player read by a real screen reader: Orca, with speech-dispatcher, in a D-Bus session of
# its own, on an Xvfb display of its own with openbox. orca_play.py starts the services, plays
# the quest by keys alone and writes what Orca said to a transcript; orca_heard.py checks it.
# Usage: orca_under_x.sh PATH_TO_tarnwick QUEST [TRANSCRIPT]
# ORCA_DISPLAYS: the X display numbers to try (170 to 179); ORCA_KEEP_SCRATCH=1 keeps the
# services' logs and Orca's whole debug file, and says where.
# Exit status 77 (skipped) only when this machine lacks the reader, its speech or its locale.
set -u
program="$1"
quest="$2"
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
transcript="${3:-$scratch/transcript.txt}"

skip() {
  echo "skipped: $1 (scripts/setup.sh installs it)"
  exit 77
}
for tool in Xvfb xdotool openbox dbus-run-session /usr/libexec/at-spi-bus-launcher orca \
  speech-dispatcher /usr/lib/speech-dispatcher-modules/sd_generic python3; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is missing"
done
/usr/bin/python3 -c 'import pyatspi, speechd' 2>/dev/null ||
  skip "Orca's Python modules are missing"
# Orca speaks the language of its locale; the game's texts are Russian.
locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8' || skip "the locale ru_RU.UTF-8 is missing"

export PYTHONDONTWRITEBYTECODE=1 # the helpers import each other: no cache in the source folder

xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

# A display of our own in 170..179 (ORCA_DISPLAYS overrides): a number whose lock file is there
# belongs to another X server; one taken between the look and the start makes Xvfb exit, and
# the lock file names the server that holds the number.
start_xvfb() {
  local n
  for n in ${ORCA_DISPLAYS:-$(seq 170 179)}; do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset >"$scratch/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 50); do
      kill -0 "$xvfb_pid" 2>/dev/null || break
      if [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$n-lock")" = "$xvfb_pid" ] &&
        DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1; then
        display=":$n"
        return 0
      fi
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
  done
  return 1
}
if ! start_xvfb; then
  echo "FAILED: no free X display in ${ORCA_DISPLAYS:-170..179}"
  exit 1
fi
echo "display $display"

# dbus-run-session: a private session bus, ended with the driver; the driver ends every
# service it started by its process group. The bus's notes on itself are left out.
DISPLAY="$display" timeout -k 5 150 dbus-run-session -- /usr/bin/python3 "$here/orca_play.py" \
  "$program" "$quest" "$transcript" 2> >(grep -v -e "fd limit" -e "ca.desrt.dconf" >&2)
status=$?
[ "$status" -eq 0 ] || exit "$status"
/usr/bin/python3 "$here/orca_heard.py" "$transcript"
