#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Tarnwick twice and runs every test in both builds: a normal build, and one with
# AddressSanitizer and UndefinedBehaviorSanitizer that halts on the first report.
# Warnings are errors in both. The exit status says whether everything passed.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

for preset in default asan; do
  echo "=== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  echo "=== $preset: tests"
  ctest --preset "$preset"
done
echo "=== all tests passed in both builds"
