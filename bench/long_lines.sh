#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How long the runner and the checker take, and how much memory they need, on quests that
# are one enormous line: 1 GB of text, and 8 GB of nothing (a sparse file, which takes no
# room on the disk); and on a file of the kernel's that says it is empty but reads without
# end. A line is kept up to 1 MiB and the rest is read past, so memory stays small; with
# --max-read the reading stops soon after the kept megabyte. Each is the best of three runs.
#   bench/long_lines.sh [BUILD_BIN]      (default build/bin, a Release build)
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build/bin}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
{ printf 'p '; head -c 1G /dev/zero | tr '\0' x; printf '\r\nEnd\r\n'; } >"$work/line1g.qst"
truncate -s 8G "$work/sparse8g.qst"

measure() { # the best elapsed seconds of three runs, the peak kB, the exit status
  local best=999 kb=0 status=0
  for run in 1 2 3; do
    status=0
    /usr/bin/time -o "$work/time" -f '%e %M' "$@" >/dev/null 2>&1 || status=$?
    read -r elapsed kb < <(tail -n 1 "$work/time") # after "Command exited with ..."
    best=$(echo "if ($elapsed < $best) $elapsed else $best" | bc)
  done
  printf '%6.2f s, peak %7d kB, status %d:' "$best" "$kb" "$status"
}
for args in "line1g.qst" "line1g.qst --max-read 10" "sparse8g.qst" "sparse8g.qst --max-read 10"; do
  read -r quest limit <<<"$args"
  # shellcheck disable=SC2086
  echo "$(measure "$bin/tarnwick-run" "$work/$quest" $limit) tarnwick-run $args"
done
echo "$(measure "$bin/tarnwick-run" /proc/self/pagemap) tarnwick-run /proc/self/pagemap"
for quest in line1g.qst sparse8g.qst; do
  echo "$(measure "$bin/tarnwick-check" "$work/$quest") tarnwick-check $quest"
done
