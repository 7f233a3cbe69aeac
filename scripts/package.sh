#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Tarnwick's Debian packages from debian/ as a distribution does (dpkg-buildpackage:
# binary packages, unsigned, Debian's hardened compiler flags, the tests that need no display)
# and runs lintian on them: an error or a warning fails the script; its pedantic and info notes
# are shown. What it leaves in build-deb/:
#   tarnwick_<version>_<arch>.deb         the program
#   tarnwick-dbgsym_<version>_<arch>.deb  its debug symbols
#   tarnwick_<version>_<arch>.changes, .buildinfo
#   tarnwick/                             the copy of the tree the packages were built in
# dpkg-buildpackage puts its results beside the source folder, so it builds a copy of the
# working tree (uncommitted changes included, the build folders left out) in build-deb/: the
# results land there, and nothing is written beside the working tree.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

rm -rf build-deb/tarnwick build-deb/tarnwick*_*
mkdir -p build-deb/tarnwick
tar -c --exclude-vcs --exclude=./build --exclude='./build-*' --exclude='./obj-*' . |
  tar -x -C build-deb/tarnwick
(cd build-deb/tarnwick && dpkg-buildpackage -us -uc -b -J2)

changes=$(ls build-deb/tarnwick_*.changes)
for deb in build-deb/tarnwick*_*.deb; do
  echo "=== $deb"
  dpkg-deb --field "$deb"
done
lintian --fail-on error,warning --pedantic --display-info "$changes"
echo "=== packages in build-deb/, lintian passed: $(cd build-deb && echo tarnwick*_*.deb)"
