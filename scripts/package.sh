#!/usr/bin/env bash
# Builds the Debian package of Tarnwick in build-deb/ (the programs alone, with Debian's
# compiler and linker flags, which harden the binaries) and runs lintian on it: an error
# from lintian fails the script, its warnings are shown.
#   scripts/package.sh            -> build-deb/tarnwick_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS
# Build type None: Debian's flags alone decide the optimisation, as in a Debian build. The
# programs go to /usr/games, where Debian keeps the programs of its section "games"; the data
# is still found, in /usr/games/../share/tarnwick.
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_INSTALL_BINDIR=games \
  -DBUILD_TESTING=OFF -DTARNWICK_BENCHMARKS=OFF -DTARNWICK_WERROR=ON
cmake --build build-deb -j2
rm -f build-deb/tarnwick_*.deb
(cd build-deb && cpack -G DEB)
deb=$(ls build-deb/tarnwick_*.deb)
echo "package: $deb"
dpkg-deb --field "$deb"
# --fail-on error: warnings are reported, errors end the script with a failure.
lintian --fail-on error --display-info "$deb"
