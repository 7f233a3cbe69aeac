#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How long tarnwick-check takes over a 10 MB quest whose every room uses every kind of
# statement the checker reads, and how much memory it needs, in Windows-1251 and in UTF-8
# (the same quest, 14 MB of UTF-8). Times are the best of three runs: the processor time
# (user and system), which other work on the machine hardly changes, and the time elapsed.
# Memory is the peak resident size, and the same above the check of a one-line quest.
#   bench/check.sh [CHECKER]      (default build/bin/tarnwick-check, a Release build)
set -euo pipefail
cd "$(dirname "$0")/.."
checker="${1:-build/bin/tarnwick-check}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 bench/make_quests.py mixed 10000000 0 "$work/ansi.qst"
ENCODING=utf-8 python3 bench/make_quests.py mixed 10000000 0 "$work/utf8.qst"
printf 'End\r\n' >"$work/small.qst"

measure() { # processor seconds, elapsed seconds and peak kB of one check
  /usr/bin/time -o "$work/time" -f '%U %S %e %M' "$checker" "$1" >/dev/null 2>&1 || true
  tail -n 1 "$work/time" | awk '{ printf "%.2f %.2f %d\n", $1 + $2, $3, $4 }'
}
min() { echo "if ($1 < $2) $1 else $2" | bc; }
small_kb=$(measure "$work/small.qst" | cut -d' ' -f3)
for quest in ansi utf8; do
  file="$work/$quest.qst"
  cpu=999; elapsed=999
  for run in 1 2 3; do
    read -r c e kb < <(measure "$file")
    cpu=$(min "$cpu" "$c"); elapsed=$(min "$elapsed" "$e")
  done
  size_kb=$(( $(stat -c %s "$file") / 1024 ))
  echo "$quest: $size_kb kB checked in $cpu s of processor time ($elapsed s elapsed);" \
       "peak $kb kB, $(( kb - small_kb )) kB above a one-line quest" \
       "($(echo "scale=1; ($kb - $small_kb) / $size_kb" | bc) times the file)"
done
