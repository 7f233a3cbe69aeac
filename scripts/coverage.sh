#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Which product lines no test runs: builds the coverage preset (Debug, gcov's counters), runs
# every test, and prints gcovr's table of the product's files, the least covered first, each
# with the lines no test reached ("Missing"). The same as pages, line by line, in
# build-coverage/coverage/index.html. It finds untested paths; it sets no figure to reach and
# fails only when the build or a test does.
# Usage: scripts/coverage.sh [CTEST ARGUMENTS...], e.g. -R Checker to see one part's share.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset coverage >/dev/null
cmake --build --preset coverage
# Counters from an earlier run would add up with this one's.
find build-coverage -name '*.gcda' -delete
ctest --preset coverage "$@"

# The product is every folder but the tests, the fuzz targets, the benchmarks and the build's own
# generated files (moc's, the version header).
mkdir -p build-coverage/coverage
gcovr --root . --object-directory build-coverage -j 2 \
  --exclude '(tests|fuzz|bench|build[^/]*)/' --exclude-unreachable-branches \
  --sort-percentage \
  --txt build-coverage/coverage.txt \
  --html-details build-coverage/coverage/index.html
# gcovr lists the best covered first; a reader looking for what no test runs wants the rest.
head -n 6 build-coverage/coverage.txt
sed -n '7,$p' build-coverage/coverage.txt | grep -v -e '^---' -e '^TOTAL' | tac
tail -n 3 build-coverage/coverage.txt
echo "=== line by line: build-coverage/coverage/index.html"
