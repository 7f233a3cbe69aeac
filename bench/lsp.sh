#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How long tarnwick-lsp takes over the 10 MB quest of bench/check.sh (in UTF-8, as editors
# write today): from didOpen with its whole text to the diagnostics, and a definition and a
# references request on a label near its end (the first request works out what the text
# holds, the second and third reuse it), beside tarnwick-check on the same file. Each figure
# is the best of three runs, in seconds elapsed.
#   bench/lsp.sh [BUILD]      (default build, a Release build)
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build}/bin"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
ENCODING=utf-8 python3 bench/make_quests.py mixed 10000000 0 "$work/quest.qst"
echo "quest: $(( $(stat -c %s "$work/quest.qst") / 1024 )) kB of UTF-8"

best=999
for run in 1 2 3; do
  /usr/bin/time -o "$work/time" -f '%e' "$bin/tarnwick-check" "$work/quest.qst" >/dev/null || true
  best=$(echo "if ($(tail -n 1 "$work/time") < $best) $(tail -n 1 "$work/time") else $best" | bc)
done
echo "tarnwick-check: $best s"
for run in 1 2 3; do
  python3 bench/lsp_session.py "$work/quest.qst" "$bin/tarnwick-lsp" >"$work/run$run"
done
# The best of the three runs for each line.
paste -d'\n' "$work"/run1 "$work"/run2 "$work"/run3 | awk -F': ' '
  { split($2, f, " "); if (!($1 in best) || f[1] < best[$1]) { best[$1] = f[1]; rest[$1] = $2 }
    if (!($1 in order)) { order[$1] = ++n; names[n] = $1 } }
  END { for (i = 1; i <= n; i++) print "tarnwick-lsp " names[i] ": " rest[names[i]] }'
