#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The interpreter's per-line figures beside Lua 5.4 and Python 3 measured the same way:
# callgrind instruction counts of whole runs, the difference between two program sizes
# divided by the difference, so start-up cancels out. First runs use distinct lines
# (X=X+1, X=X+2, ...), so nothing keyed by a line's text can be reused; "again" is the cost
# of lines run once more in a loop.
#   bench/beside.sh [RUNNER]      (default build/bin/tarnwick-run; needs lua5.4 and python3)
set -euo pipefail
cd "$(dirname "$0")/.."
runner="${1:-build/bin/tarnwick-run}"
python=/usr/bin/python3
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

count() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

# write LANGUAGE KIND N ROUNDS FILE: a program of N lines of KIND (x, empty, if), run once
# (ROUNDS 0, lines distinct) or ROUNDS times in a loop (lines alike).
write() {
  python3 - "$@" <<'PY'
import sys
lang, kind, n, rounds, out = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
def line(k):
    step = k if rounds == 0 else 1
    if kind == "x":
        return {"quest": f"X=X+{step}", "lua": f"X=X+{step}", "python": f"X=X+{step}"}[lang]
    if kind == "empty":
        return ""
    if kind == "if":
        limit = 10000 + (k if rounds == 0 else 0)
        return {"quest": f"if X<{limit} then Y=1", "lua": f"if X<{limit} then Y=1 end",
                "python": f"if X<{limit}: Y=1"}[lang]
body = [line(k) for k in range(1, n + 1)]
if lang == "quest":
    text = body + ["End"] if rounds == 0 else \
        [":L"] + body + ["Q=Q+1", f"if Q<{rounds} then goto L"]
    data = ("\r\n".join(text) + "\r\n").encode("cp1251")
elif lang == "lua":
    head = "X=0 Y=0 Q=0\n"
    text = head + ("\n".join(body) if rounds == 0 else
                   "::L::\n" + "\n".join(body) + f"\nQ=Q+1\nif Q<{rounds} then goto L end")
    data = (text + "\n").encode()
else:
    head = "X=0\nY=0\nQ=0\n"
    text = head + ("\n".join(body) if rounds == 0 else
                   "while True:\n" + "\n".join("    " + (b or "pass") for b in body) +
                   f"\n    Q=Q+1\n    if not Q<{rounds}: break")
    data = (text + "\n").encode()
open(out, "wb").write(data)
PY
}

run() { # run LANGUAGE FILE
  case "$1" in
    quest) count "$runner" "$2" ;;
    lua) count lua5.4 "$2" ;;
    python) count "$python" "$2" ;;
  esac
}

first() { # first LANGUAGE KIND
  write "$1" "$2" 1000 0 "$work/a"; write "$1" "$2" 2000 0 "$work/b"
  echo $(( ($(run "$1" "$work/b") - $(run "$1" "$work/a")) / 1000 ))
}

again() { # again LANGUAGE KIND: 100 more lines in each of 50 more rounds
  local sum=0 lines rounds sign
  for lines in 100 200; do for rounds in 51 101; do
    write "$1" "$2" "$lines" "$rounds" "$work/l"
    sign=$(( (lines == 200) == (rounds == 101) ? 1 : -1 ))
    sum=$(( sum + sign * $(run "$1" "$work/l") ))
  done; done
  echo $(( sum / 5000 ))
}

round() { # round LANGUAGE: the loop :L / X=X+1 / if X<N then goto L, per round
  local file n
  for n in 1000 2000; do
    file="$work/r$n"
    case "$1" in
      quest) printf ':L\r\nX=X+1\r\nif X<%d then goto L\r\n' "$n" >"$file" ;;
      lua) printf 'X=0\n::L::\nX=X+1\nif X<%d then goto L end\n' "$n" >"$file" ;;
      python) printf 'X=0\nwhile True:\n    X=X+1\n    if not X<%d: break\n' "$n" >"$file" ;;
    esac
  done
  echo $(( ($(run "$1" "$work/r2000") - $(run "$1" "$work/r1000")) / 1000 ))
}

# The median of three measurements of a figure: Lua seeds its string hashes from addresses
# and the time, so its counts move a little from run to run (Python's are fixed by
# PYTHONHASHSEED below; Tarnwick's repeat exactly).
median() { # median COMMAND ARGS...
  local a b c
  a=$("$@"); b=$("$@"); c=$("$@")
  printf '%s\n' "$a" "$b" "$c" | sort -n | sed -n 2p
}
export PYTHONHASHSEED=0

echo "$(date -u +%F), $(nproc) cores, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -n 1)"
echo "$(lua5.4 -v 2>&1), $("$python" --version), each figure the median of three runs"
printf '%-32s %16s %16s %16s\n' "figure (Ir)" "Tarnwick" "Lua 5.4" "Python 3.11"
for kind in x empty if; do
  case $kind in x) name='X=X+k';; empty) name='empty line';; if) name='if X<10000 then Y=1';; esac
  printf '%-32s' "$name first / again"
  for lang in quest lua python; do
    printf ' %16s' "$(median first $lang $kind) / $(median again $lang $kind)"
  done
  echo
done
printf '%-32s' "loop round"
for lang in quest lua python; do printf ' %16s' "$(median round $lang)"; done
echo
