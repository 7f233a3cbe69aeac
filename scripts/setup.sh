#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian package that Tarnwick's build, tests and programs need, and generates
# the Russian locale the screen reader speaks in. Idempotent: installs only what is missing.
# As root it runs apt-get and locale-gen itself; otherwise it prints the commands to run.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config  # compiler and build
  qt6-base-dev                      # Qt 6 Core and Widgets
  libxcb1-dev                       # window titles and backgrounds Qt does not set on X11
  fonts-dejavu-core                 # Cyrillic text in the window
  qt6-translations-l10n             # Qt's own dialogs in Russian
  libsodium-dev                     # password hashing
  qt6-multimedia-dev gstreamer1.0-plugins-good gstreamer1.0-libav  # the intro clip
  xvfb xauth xdotool                # the windows under Xvfb: the intro test, screenshots
  openbox                           # a window manager for the windows tried under Xvfb
  dbus at-spi2-core python3-pyatspi # the game played through the accessibility bus
  orca speech-dispatcher locales    # the game read by a real screen reader, in Russian
  espeak-ng speech-dispatcher-espeak-ng  # a voice for it, to listen in (the test writes text)
  libgtest-dev                      # tests
  neovim                            # an editor that tries tarnwick-lsp, headless
  libbenchmark-dev valgrind bc time strace # benchmarks, instruction counts, system calls
  clang libclang-rt-14-dev          # the fuzz targets (libFuzzer)
  desktop-file-utils appstream shared-mime-info  # the installed desktop files are checked
  dpkg-dev debhelper file fakeroot lintian  # the Debian packages (dh), then lintian
  autopkgtest libgtk-3-bin imagemagick  # trying the package: its autopkgtest; its menu entry
                                        # started with gtk-launch, screenshots with import
  man-db                            # lintian reads the man pages through man
  libkf5syntaxhighlighting-tools neovim  # the quests' highlighting tried in the editors' own
                                         # programs
  libgraphviz-dev graphviz          # a quest's map drawn as SVG; dot reads the maps in tests
  libxml2-utils                     # xmllint: the tests read each map's SVG as XML
  gcovr                             # which product lines no test runs (scripts/coverage.sh)
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

install_missing() {
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: these packages are missing; install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    return 1
  fi
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Orca speaks in the language of its locale: the screen-reader test runs it in ru_RU.UTF-8.
generate_locale() {
  # grep reads it all: with -q, pipefail would count locale's broken pipe as a failure
  locale -a 2>/dev/null | grep -ix 'ru_RU\.utf-\?8' >/dev/null && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: the locale ru_RU.UTF-8 is missing; generate it with:" >&2
    echo "  sudo sed -i 's/^# *ru_RU.UTF-8 UTF-8/ru_RU.UTF-8 UTF-8/' /etc/locale.gen" >&2
    echo "  sudo locale-gen" >&2
    return 1
  fi
  sed -i 's/^# *\(ru_RU\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ru_RU\.UTF-8 UTF-8' /etc/locale.gen || echo 'ru_RU.UTF-8 UTF-8' >>/etc/locale.gen
  echo "setup: generating the locale ru_RU.UTF-8"
  locale-gen
}

install_missing
generate_locale
