#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Instruction counts (valgrind's callgrind) of what the interpreter's speed is judged by,
# measured on generated quests with the runner. Counts, unlike times, repeat exactly for
# the same program and inputs, whatever else the machine is doing.
#   bench/callgrind.sh [RUNNER]      (default build/bin/tarnwick-run, a Release build)
# Each figure is the difference of two runs that differ only in how often the measured
# thing happens, divided by that difference, so start-up and the report cancel out.
set -euo pipefail
cd "$(dirname "$0")/.."
runner="${1:-build/bin/tarnwick-run}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
make() { python3 bench/make_quests.py "$@"; }

count() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$runner" "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
per() { # per COUNT_A COUNT_B TIMES: (b - a) / times
  echo $(( ($2 - $1) / $3 ))
}

echo "== jumps: a goto to the last label of the quest and one back (per round)"
for size in 10000 10000000; do
  make far-loop "$size" 2 "$work/a.qst"
  make far-loop "$size" 12 "$work/b.qst"
  jump[$size]=$(per "$(count "$work/a.qst")" "$(count "$work/b.qst")" 10)
  echo "  $size bytes: ${jump[$size]}"
done
echo "  ratio 10 MB / 10 KB: $(echo "scale=2; ${jump[10000000]} / ${jump[10000]}" | bc)"

echo "== the first jump after the quest changed (10 MB): the whole search, index included"
make far-loop 10000000 1 "$work/a.qst"
make far-loop 10000000 2 "$work/b.qst"
echo "  $(per "$(count "$work/a.qst")" "$(count "$work/b.qst")" 1)"

echo "== a button press on a 10 MB quest (its sections: End; btn Last,Again / End)"
make press 10000000 0 "$work/p.qst"
one=$(count "$work/p.qst" --press 0)
eleven=$(count "$work/p.qst" $(for i in $(seq 11); do echo --press 0; done))
echo "  $(per "$one" "$eleven" 10)"

echo "== one line: run again (in a loop), and run the first time (read and worked out)"
loop() { # loop LINES ROUNDS
  LINES="$1" make loop-lines 0 "$2" "$work/l.qst"
  count "$work/l.qst"
}
for line in "X=X+1" "" "if X<10000 then Y=1" "pln Комната: длинный коридор, пыль на полу."; do
  export LINE="$line"
  # 100 more lines in each of 50 more rounds: what the lines cost when they run again.
  again=$(( ( $(loop 200 101) - $(loop 100 101) - $(loop 200 51) + $(loop 100 51) ) / 5000 ))
  make lines 0 1000 "$work/a.qst"
  make lines 0 2000 "$work/b.qst"
  first=$(per "$(count "$work/a.qst")" "$(count "$work/b.qst")" 1000)
  echo "  '$line': again $again, first $first"
done
unset LINE

echo "== :L / X=X+1 / if X<N then goto L (per round)"
make small-loop 0 1000 "$work/a.qst"
make small-loop 0 2000 "$work/b.qst"
echo "  $(per "$(count "$work/a.qst")" "$(count "$work/b.qst")" 1000)"

echo "== growth: the count for twice as much, divided by the count for once (2.00 is linear)"
ratio() { # ratio KIND N ...env: count(2N) / count(N) of the whole run
  make "$1" 0 "$2" "$work/a.qst"
  make "$1" 0 $(( $2 * 2 )) "$work/b.qst"
  echo "scale=2; $(count "$work/b.qst") / $(count "$work/a.qst")" | bc
}
echo "  100,000 operators '+': $(GLUE=+ PART=1 ratio long-line 100000)"
# Twice as many 'or' or '&' parts as these stay within the megabyte a line is kept up to.
echo "  70,000 'or' parts: $(PREFIX='if ' GLUE=' or ' PART='key' ratio long-line 70000)"
echo "  70,000 '&' parts: $(PREFIX='' GLUE=' & ' PART='p a' ratio long-line 70000)"
echo "  ${ITEMS:-50000} distinct items gained: $(ratio items "${ITEMS:-50000}")"
echo "  ${CHAIN:-15000} gotos in a chain: $(ratio goto-chain "${CHAIN:-15000}")"

echo "== peak memory above a small quest (kB), for a jump across a 50 MB quest"
make far-loop 50000000 2 "$work/big.qst"
make far-loop 1000 2 "$work/small.qst"
rss() { /usr/bin/time -f %M "$runner" "$1" 2>&1 >/dev/null | tail -n 1; }
echo "  $(( $(rss "$work/big.qst") - $(rss "$work/small.qst") )) (the quest: $(( $(stat -c %s "$work/big.qst") / 1024 )))"
