#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The player under a real X server (Xvfb) and a window manager, in a D-Bus session of its
# own with the accessibility bus up and enabled, as when a screen reader runs: the game is
# played through that bus alone (screen_reader_bus.py).
# Usage: screen_reader_under_x.sh PATH_TO_tarnwick QUEST
# Exit status 77 (skipped) only when this machine lacks the bus's tools.
set -u
program="$1"
quest="$2"
here=$(cd "$(dirname "$0")" && pwd)
launcher=/usr/libexec/at-spi-bus-launcher
for tool in xvfb-run dbus-run-session dbus-send openbox "$launcher" /usr/libexec/at-spi2-registryd; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is missing (scripts/setup.sh installs it)"
    exit 77
  fi
done
if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
  echo "skipped: python3-pyatspi is missing (scripts/setup.sh installs it)"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch/config" # a new user list: "Default" only, no password
export XDG_DATA_HOME="$scratch/data"     # no resume files: the quest starts afresh
mkdir -m 700 "$scratch/runtime" && export XDG_RUNTIME_DIR="$scratch/runtime" # as a session has
export LC_ALL=C.UTF-8
unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON # the program must follow the bus, as for a reader

xvfb-run -a -s "-screen 0 1024x768x24" dbus-run-session -- bash -c '
  launcher="$1"; here="$2"; program="$3"; quest="$4"; scratch="$5"
  openbox >"$scratch/openbox.log" 2>&1 &
  "$launcher" --launch-immediately >"$scratch/bus.log" 2>&1 &
  for _ in $(seq 1 50); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true && break
    sleep 0.1
  done
  # What a screen reader does when it starts: accessibility on for every program.
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
    variant:boolean:true >/dev/null
  timeout 120 /usr/bin/python3 "$here/screen_reader_bus.py" "$program" "$quest"
' _ "$launcher" "$here" "$program" "$quest" "$scratch" 2>&1 | grep -v "Failed to set fd limit"
exit "${PIPESTATUS[0]}"
