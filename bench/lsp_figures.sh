#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What tarnwick-lsp costs beside tarnwick-check when an editor opens a quest, from didOpen with
# its whole text to the diagnostics and out (bench/lsp_session.py --open-only).
#   bench/lsp_figures.sh figure NAME [BUILD_DIR]   one figure, a bare integer
# NAMEs: lsp-instructions (the server's instructions, callgrind's count, per 100 of the
# checker's on the same file: a 2 MB quest of UTF-8, so that the guard stays quick; start-up
# is a small part of either), lsp-memory (the server's peak resident size per 100 bytes of the
# file: the 14 MB quest of bench/check.sh in UTF-8, as the figure is only as slow as a run).
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${1:-}" = figure ] && [ $# -ge 2 ] || { echo "usage: $0 figure NAME [BUILD_DIR]" >&2; exit 2; }
name="$2"
bin="${3:-build}/bin"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

count() { # callgrind's count of a command's instructions, from its report on standard error
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$1"
}

case "$name" in
  lsp-instructions)
    ENCODING=utf-8 python3 bench/make_quests.py mixed 1500000 0 "$work/quest.qst"
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$bin/tarnwick-check" \
      "$work/quest.qst" >/dev/null 2>"$work/check" || true
    python3 bench/lsp_session.py --open-only "$work/quest.qst" valgrind --tool=callgrind \
      --callgrind-out-file=/dev/null "$bin/tarnwick-lsp" >/dev/null 2>"$work/lsp"
    echo $(( $(count "$work/lsp") * 100 / $(count "$work/check") ))
    ;;
  lsp-memory)
    ENCODING=utf-8 python3 bench/make_quests.py mixed 10000000 0 "$work/quest.qst"
    python3 bench/lsp_session.py --open-only "$work/quest.qst" /usr/bin/time -f %M \
      -o "$work/peak" "$bin/tarnwick-lsp" >/dev/null
    echo $(( $(tail -n 1 "$work/peak") * 1024 * 100 / $(stat -c %s "$work/quest.qst") ))
    ;;
  *) echo "$0: no figure $name" >&2; exit 2 ;;
esac
