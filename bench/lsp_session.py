#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Times tarnwick-lsp as an editor meets it on one quest: from sending didOpen with the whole
text to the diagnostics arriving, and then a definition and a references request on a label
near the end of the quest, each from sending it to its answer. Prints seconds, one line each.
With --open-only the session ends once the diagnostics are there: a run of the server as
short as an editor's opening of the quest, for counting what that costs (the server's command
may then be a measuring tool's, such as valgrind's, ending with the server).

lsp_session.py [--open-only] QUEST SERVER [ARGUMENTS...]
"""
import json
import subprocess
import sys
import time


def frame(message):
    body = json.dumps(message, ensure_ascii=False).encode()
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


def send(server, message):
    server.stdin.write(frame(message))
    server.stdin.flush()


def receive(server):
    length = 0
    while True:
        line = server.stdout.readline()
        if line in (b"\r\n", b""):
            break
        if line.lower().startswith(b"content-length:"):
            length = int(line.split(b":")[1])
    return json.loads(server.stdout.read(length))


def until(server, holds):
    while True:
        message = receive(server)
        if holds(message):
            return message


def main():
    arguments = sys.argv[1:]
    open_only = arguments[:1] == ["--open-only"]
    if open_only:
        arguments = arguments[1:]
    quest, command = arguments[0], arguments[1:]
    server = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    with open(quest, encoding="utf-8") as f:
        text = f.read()
    uri = "file:///bench/quest.qst"
    send(server, {"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {}})
    until(server, lambda m: m.get("id") == 1)
    lines = text.splitlines()
    # The last "proc" of the quest names a label near its end.
    line = max((i for i, l in enumerate(lines) if "proc Room" in l), default=0)
    position = {"line": line, "character": lines[line].find("proc Room") + 6}
    # The editor has the message ready: only sending it is timed.
    opening = frame({"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {
        "textDocument": {"uri": uri, "languageId": "tarnwick", "version": 1, "text": text}}})
    start = time.perf_counter()
    server.stdin.write(opening)
    server.stdin.flush()
    found = until(server, lambda m: m.get("method") == "textDocument/publishDiagnostics")
    print("didOpen to diagnostics: %.3f s (%d diagnostics)"
          % (time.perf_counter() - start, len(found["params"]["diagnostics"])))
    requests = ((2, "definition"), (3, "references"), (4, "definition again"))
    for number, method in () if open_only else requests:
        params = {"textDocument": {"uri": uri}, "position": position,
                  "context": {"includeDeclaration": True}}
        start = time.perf_counter()
        send(server, {"jsonrpc": "2.0", "id": number,
                      "method": "textDocument/" + method.split()[0],
                      "params": params})
        answer = until(server, lambda m: m.get("id") == number)
        print("%s: %.3f s (%s)" % (method, time.perf_counter() - start,
                                   "found" if answer.get("result") else "nothing"))
    send(server, {"jsonrpc": "2.0", "id": 9, "method": "shutdown"})
    until(server, lambda m: m.get("id") == 9)
    send(server, {"jsonrpc": "2.0", "method": "exit"})
    server.wait()


if __name__ == "__main__":
    main()
