#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Instruction counts (valgrind's callgrind) of what the interpreter's speed is judged by,
# measured on generated quests with the runner. Counts, unlike times, repeat exactly for
# the same program and inputs, whatever else the machine is doing.
#   bench/callgrind.sh [RUNNER]               the whole report
#   bench/callgrind.sh figure NAME [RUNNER]   one figure, a bare integer: first-x, again-x,
#       first-empty, again-empty, first-if, again-if, loop-round, allocs-per-line,
#       bytes-per-line, load-40k, items-growth (each a few seconds on small quests)
# RUNNER defaults to build/bin/tarnwick-run, a Release build.
# Each figure is the difference of two runs that differ only in how often the measured
# thing happens, divided by that difference, so start-up and the report cancel out.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = figure ]; then
  [ $# -ge 2 ] || { echo "usage: $0 figure NAME [RUNNER]" >&2; exit 2; }
  name="$2"
  runner="${3:-build/bin/tarnwick-run}"
else
  name=""
  runner="${1:-build/bin/tarnwick-run}"
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
make() { python3 bench/make_quests.py "$@"; }

count() {
  collected "$runner" "$@"
}
# callgrind's count of PROGRAM ARGS with its OPTIONS; nothing counted fails, naming what was
# to be counted: a figure of 0 would pass any ceiling.
#   collected [--toggle-collect=PATTERN] PROGRAM ARGS...
collected() {
  local total what="$2"
  total=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
  case "$1" in --toggle-collect=*) what="${1#--toggle-collect=}" ;; esac
  if [ -z "$total" ] || [ "$total" -eq 0 ]; then
    echo "callgrind.sh: nothing counted in $what" >&2
    return 1
  fi
  echo "$total"
}
per() { # per COUNT_A COUNT_B TIMES: (b - a) / times
  echo $(( ($2 - $1) / $3 ))
}

# What one line costs when it runs again (in a loop): 100 more lines in each of 50 more
# rounds. LINE is the line.
again() {
  loop() { # loop LINES ROUNDS
    LINES="$1" make loop-lines 0 "$2" "$work/l.qst"
    count "$work/l.qst"
  }
  echo $(( ( $(loop 200 101) - $(loop 100 101) - $(loop 200 51) + $(loop 100 51) ) / 5000 ))
}
# What one line costs the first time it runs (read and worked out): k-th line "X=X+k" when
# LINE holds a "%d", else LINE itself.
first() {
  make lines 0 1000 "$work/a.qst"
  make lines 0 2000 "$work/b.qst"
  per "$(count "$work/a.qst")" "$(count "$work/b.qst")" 1000
}
# Heap use (valgrind's dhat) of 18,000 more first-run lines, per line: "blocks" gives the
# allocations, "bytes" the bytes live at the peak (what the kept lines take). Kept lines are
# made in blocks of 256 KB: over 18,000 lines the last block's unused room weighs at most
# about 15 bytes a line.
heap() {
  dhat() { # the line of dhat's summary for the quest: "Total:" or "At t-gmax:"
    valgrind --tool=dhat --dhat-out-file=/dev/null "$runner" "$2" 2>&1 >/dev/null |
      sed -n "s/.*$1 *\([0-9,]*\) bytes in \([0-9,]*\) blocks.*/\1 \2/p" | tr -d ,
  }
  make lines 0 2000 "$work/a.qst"
  make lines 0 20000 "$work/b.qst"
  if [ "$1" = blocks ]; then
    read -r _ a < <(dhat Total: "$work/a.qst")
    read -r _ b < <(dhat Total: "$work/b.qst")
  else
    read -r a _ < <(dhat At\ t-gmax: "$work/a.qst")
    read -r b _ < <(dhat At\ t-gmax: "$work/b.qst")
  fi
  per "$a" "$b" 18000
}
# Loading a saved game of 10,000 items and 30,000 variables with the runner's --load-game:
# the instructions inside the game's loadGame alone, not the runner's report of the state.
load40k() {
  make lines 0 1 "$work/q.qst"
  make saved-game 30000 10000 "$work/s.qsv"
  collected --toggle-collect='tarnwick::Game::loadGame(*' "$runner" "$work/q.qst" \
    --load-game "$work/s.qsv"
}
# How the cost of an item grows with the inventory: every item of N gained, then lost in the
# order gained, gained again and lost from the last, gained again and lost with "invkill";
# the instructions an item takes between 4,000 and 8,000 items against those between 1,000
# and 2,000, times 100. 100: an item costs the same however many are held; a cost that grows
# with the inventory doubles it at each doubling (a quadratic one gives 400).
itemsGrowth() {
  items() { # items N: the quest, counted
    awk -v n="$1" 'BEGIN {
      for (round = 1; round <= 3; ++round) {
        for (i = 1; i <= n; ++i) printf "inv+ вещь%d\r\n", i
        for (i = 1; i <= n; ++i) {
          k = round == 2 ? n + 1 - i : i
          printf "%s вещь%d\r\n", round == 3 ? "invkill" : "inv-", k
        }
      } }' >"$work/i.qst"
    count "$work/i.qst"
  }
  local small large
  small=$(per "$(items 1000)" "$(items 2000)" 1000)
  large=$(per "$(items 4000)" "$(items 8000)" 4000)
  echo $(( small > 0 ? 100 * large / small : 0 ))
}
loopRound() {
  make small-loop 0 1000 "$work/a.qst"
  make small-loop 0 2000 "$work/b.qst"
  per "$(count "$work/a.qst")" "$(count "$work/b.qst")" 1000
}

figure() {
  case "$1" in
  first-x) LINE="X=X+%d" first ;;
  again-x) LINE="X=X+1" again ;;
  first-empty) LINE="" first ;;
  again-empty) LINE="" again ;;
  first-if) LINE="if X<10000 then Y=1" first ;;
  again-if) LINE="if X<10000 then Y=1" again ;;
  loop-round) loopRound ;;
  allocs-per-line) LINE="X=X+%d" heap blocks ;;
  bytes-per-line) LINE="X=X+%d" heap bytes ;;
  load-40k) load40k ;;
  items-growth) itemsGrowth ;;
  *) echo "unknown figure $1" >&2; return 2 ;;
  esac
}

if [ -n "$name" ]; then
  figure "$name"
  exit
fi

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
echo "  (the first run of 'X=X+k' has k = 1, 2, 3...: no two lines alike)"
for line in "X=X+1" "" "if X<10000 then Y=1" "pln Комната: длинный коридор, пыль на полу."; do
  first_line="$line"
  [ "$line" = "X=X+1" ] && first_line="X=X+%d"
  echo "  '$line': again $(LINE="$line" again), first $(LINE="$first_line" first)"
done

echo "== :L / X=X+1 / if X<N then goto L (per round)"
echo "  $(loopRound)"

echo "== heap per first-run line 'X=X+k' (valgrind's dhat)"
echo "  allocations $(figure allocs-per-line), bytes kept $(figure bytes-per-line)"

echo "== loading a saved game of 40,000 lines (10,000 items, 30,000 variables)"
echo "  $(figure load-40k)"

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
