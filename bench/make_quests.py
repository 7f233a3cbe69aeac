#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the quests the benchmarks measure, in Windows-1251 with CR LF (in UTF-8 when the
environment variable ENCODING is utf-8).

make_quests.py KIND SIZE_BYTES PARAM OUT
  far-loop    :Top / X=X+1 / if X<PARAM then goto Last / End, rooms up to SIZE, :Last / goto Top
              (one round: a jump to the last label and one back to the first)
  press       btn Last,Go / End / :Common / End, rooms up to SIZE, :Last / btn Last,Again / End
  lines       PARAM lines of the text given in the environment variable LINE, then End;
              a "%d" in it is the line's number from 1 (X=X+1, X=X+2...: no two lines alike)
  loop-lines  :L, LINES lines of LINE, then Q=Q+1 / if Q<PARAM then goto L
  small-loop  :L / X=X+1 / if X<PARAM then goto L
  items       PARAM lines "inv+ itemN"
  goto-chain  PARAM labels, each line after one a goto to the next
  long-line   one line of PARAM parts joined by the glue given in GLUE (after PREFIX)
  mixed       rooms up to SIZE whose lines use every kind of statement the checker reads
  saved-game  a saved game as the writer makes it: PARAM items, then SIZE variables
"""
import os
import sys


def rooms(size):
    lines, total, i = [], 0, 0
    while total < size:
        room = [f":Room{i}",
                f"pln Комната {i}: длинный коридор, пыль на полу, двери по обе стороны.",
                f"btn Room{i + 1},Дальше по коридору",
                "End"]
        lines += room
        total += sum(len(line.encode("cp1251")) + 2 for line in room)
        i += 1
    return lines


def mixed_rooms(size):
    lines, total, i = ["btn Room0,Войти", "End", ":Common", "ходы=ходы+1", "End"], 0, 0
    while total < size:
        room = [f":Room{i}",
                f"pln Комната {i}: длинный коридор, пыль на полу, двери по обе стороны.",
                f"if ключ and ходы>{i % 50} then btn Room{i + 1},Дальше по коридору",
                f"inv+ ключ & монеты=монеты+{i % 7}",
                f"if not ключ then pln Темно. & proc Room{max(i - 1, 0)}",
                "End"]
        lines += room
        total += sum(len(line.encode("cp1251")) + 2 for line in room)
        i += 1
    return lines + [f":Room{i}", "End"]


def quest(kind, size, param):
    if kind == "far-loop":
        return ([":Top", "X=X+1", "if X<%d then goto Last" % param, "End"] + rooms(size) +
                [":Last", "goto Top"])
    if kind == "press":
        return ["btn Last,Go", "End", ":Common", "End"] + rooms(size) + \
               [":Last", "btn Last,Again", "End"]
    if kind == "lines":
        line = os.environ.get("LINE", "")
        if "%d" in line:
            return [line % k for k in range(1, param + 1)] + ["End"]
        return [line] * param + ["End"]
    if kind == "loop-lines":
        return ([":L"] + [os.environ.get("LINE", "")] * int(os.environ.get("LINES", "100")) +
                ["Q=Q+1", "if Q<%d then goto L" % param])
    if kind == "small-loop":
        return [":L", "X=X+1", "if X<%d then goto L" % param]
    if kind == "items":
        return ["inv+ item%d" % i for i in range(param)]
    if kind == "goto-chain":
        out = ["goto L0"]
        for i in range(param):
            out += [":L%d" % i, "goto L%d" % (i + 1)]
        return out + [":L%d" % param, "End"]
    if kind == "mixed":
        return mixed_rooms(size)
    if kind == "saved-game":
        return (["InvKill"] + ["Inv+ предмет %d" % i for i in range(param)] + ["PerKill"] +
                ["Перем%d= %d.25 " % (i, i % 1000 + 1) for i in range(size)])
    if kind == "long-line":
        glue = os.environ.get("GLUE", "+")
        return [os.environ.get("PREFIX", "X=") + glue.join([os.environ.get("PART", "1")] * param)]
    raise SystemExit("unknown kind " + kind)


if __name__ == "__main__":
    kind, size, param, out = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    with open(out, "wb") as f:
        encoding = os.environ.get("ENCODING", "cp1251")
        f.write(("\r\n".join(quest(kind, size, param)) + "\r\n").encode(encoding))
