#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Measures tarnwick-lsp on the inputs that once made it unbounded: a request on a quest not
open of 100 MB and on a sparse file of 2 GB, references on a label named a million times (and
the same request cancelled, or followed by one on a small quest), a message body of many
megabytes, a rename to a 1 MiB name.
Each case runs its own server under /usr/bin/time -v and prints its time (from sending the
request to its answer, or to the server's end for a body) and the server's peak memory.

lsp_bounds.py SERVER [CASE...]   (cases: unopened sparse references cancel newer bodyMB
                                  rename; default: all, with bodies of 100 and 60 MB)
"""
import json
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def frame(message):
    body = json.dumps(message, ensure_ascii=False).encode()
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


class Server:
    def __init__(self, program, work):
        self.times = os.path.join(work, "time.txt")
        self.process = subprocess.Popen(["/usr/bin/time", "-v", "-o", self.times, program],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.next_id = 0
        self.sent = []
        self.request("initialize", {})

    def write(self, data):
        self.process.stdin.write(data)
        self.process.stdin.flush()

    def send(self, method, params, request=True):
        message = {"jsonrpc": "2.0", "method": method, "params": params}
        if request:
            self.next_id += 1
            message["id"] = self.next_id
        self.write(frame(message))
        return self.next_id

    def receive(self):
        """The next message and the size of its body in bytes."""
        length = 0
        while True:
            line = self.process.stdout.readline()
            if line == b"":
                return None, 0
            if line == b"\r\n":
                break
            if line.lower().startswith(b"content-length:"):
                length = int(line.split(b":")[1])
        body = self.process.stdout.read(length)
        return json.loads(body), length

    def until(self, holds):
        """The first message that holds, and every notification before it."""
        seen = []
        while True:
            message, size = self.receive()
            if message is None or holds(message):
                return message, size, seen
            seen.append(message)

    def request(self, method, params):
        number = self.send(method, params)
        return self.until(lambda m: m.get("id") == number)

    def end(self):
        """Shuts the server down; its peak memory in MB."""
        try:
            self.send("shutdown", None)
            self.send("exit", None, request=False)
            self.process.stdin.close()
        except BrokenPipeError:
            pass
        self.process.stdout.read()
        self.process.wait()
        with open(self.times) as f:
            for line in f:
                if "Maximum resident set size" in line:
                    return int(line.split(":")[1]) / 1024
        return -1


def uri_of(path):
    return "file://" + path


def at(uri, line, character):
    return {"textDocument": {"uri": uri}, "position": {"line": line, "character": character},
            "context": {"includeDeclaration": True}}


def timed(server, method, params):
    start = time.perf_counter()
    answer, size, seen = server.request(method, params)
    return time.perf_counter() - start, answer, size, seen


def outcome(answer, size, seen):
    if answer is None:
        return "no answer"
    said = [m["params"]["message"][:90] for m in seen if m.get("method") == "window/showMessage"]
    if "error" in answer:
        text = "error %d: %s" % (answer["error"]["code"], answer["error"]["message"][:90])
    else:
        result = answer.get("result")
        if isinstance(result, list):
            text = "%d places" % len(result)
        elif isinstance(result, dict) and "changes" in result:
            text = "%d edits" % sum(len(e) for e in result["changes"].values())
        else:
            text = "found" if result else "nothing"
    return "%s, answer %d bytes%s" % (text, size, "".join("; said: " + s for s in said))


def report(name, seconds, memory, what):
    print("%-10s %8.2f s %8.0f MB  %s" % (name, seconds, memory, what), flush=True)


def unopened(program, work):
    """Two quests of 100 MB: rooms of every kind of statement, and short lines that each
    name a label."""
    path = os.path.join(work, "big.qst")
    subprocess.run([sys.executable, os.path.join(HERE, "make_quests.py"), "mixed",
                    "100000000", "0", path], check=True, env=dict(os.environ, ENCODING="utf-8"))
    server = Server(program, work)
    # "btn Room0,Войти" on the first line: its label is near the start.
    seconds, *answer = timed(server, "textDocument/definition", at(uri_of(path), 0, 5))
    report("unopened", seconds, server.end(), "100 MB of rooms; " + outcome(*answer))
    with open(path, "wb") as f:
        f.write(b"goto A\r\n:A\r\n" + b"goto A\r\n" * (100000000 // 8))
    server = Server(program, work)
    seconds, *answer = timed(server, "textDocument/definition", at(uri_of(path), 0, 5))
    report("unopened", seconds, server.end(), "100 MB of gotos; " + outcome(*answer))
    os.remove(path)


def sparse(program, work):
    path = os.path.join(work, "sparse.qst")
    subprocess.run(["truncate", "-s", "2G", path], check=True)
    server = Server(program, work)
    seconds, *answer = timed(server, "textDocument/definition", at(uri_of(path), 0, 0))
    report("sparse", seconds, server.end(), "2 GB; " + outcome(*answer))
    os.remove(path)


def many_uses(server, uses):
    uri = "file:///bench/uses.qst"
    text = ":A\r\n" + "goto A\r\n" * uses + "End\r\n"
    start = time.perf_counter()
    server.send("textDocument/didOpen", {"textDocument": {
        "uri": uri, "languageId": "tarnwick", "version": 1, "text": text}}, request=False)
    server.until(lambda m: m.get("method") == "textDocument/publishDiagnostics")
    print("%-10s %8.2f s %8s     didOpen of %d uses to its diagnostics"
          % ("", time.perf_counter() - start, "", uses), flush=True)
    return uri


def references(program, work):
    server = Server(program, work)
    uri = many_uses(server, 1000000)
    seconds, *answer = timed(server, "textDocument/references", at(uri, 1, 5))
    report("references", seconds, server.end(), "1,000,000 uses; " + outcome(*answer))


def cancel(program, work):
    server = Server(program, work)
    uri = many_uses(server, 1000000)
    # Sent together: the cancel comes while the facts of the text are being worked out.
    start = time.perf_counter()
    number = server.send("textDocument/references", at(uri, 1, 5))
    server.send("$/cancelRequest", {"id": number}, request=False)
    answer, size, seen = server.until(lambda m: m.get("id") == number)
    seconds = time.perf_counter() - start
    report("cancel", seconds, server.end(), "references cancelled; " + outcome(answer, size, seen))


def newer(program, work):
    server = Server(program, work)
    uri = many_uses(server, 1000000)
    small = "file:///bench/small.qst"
    server.send("textDocument/didOpen", {"textDocument": {
        "uri": small, "languageId": "tarnwick", "version": 1, "text": "goto B\r\n:B\r\n"}},
        request=False)
    start = time.perf_counter()
    first = server.send("textDocument/references", at(uri, 1, 5))
    second = server.send("textDocument/definition", at(small, 0, 5))
    answered = {}
    while len(answered) < 2:
        message, size = server.receive()
        if message is None:
            break
        if message.get("id") in (first, second):
            answered[message["id"]] = time.perf_counter() - start
    report("newer", answered.get(second, -1), server.end(),
           "a definition on a small quest sent after references on 1,000,000 uses; "
           "the references answered after %.2f s" % answered.get(first, -1))


def body(program, work, megabytes):
    server = Server(program, work)
    line = "pln Длинная строка текста квеста для проверки памяти сервера.\r\n"
    text = line * (megabytes * 1000000 // len(line.encode()))
    data = frame({"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {"textDocument": {
        "uri": "file:///bench/body.qst", "languageId": "tarnwick", "version": 1, "text": text}}})
    size = len(data)
    del text
    start = time.perf_counter()
    server.write(data)
    del data
    seconds, *answer = timed(server, "textDocument/documentSymbol",
                             {"textDocument": {"uri": "file:///bench/body.qst"}})
    seconds = time.perf_counter() - start
    report("body", seconds, server.end(), "%d MB body; outline: %s" % (size // 1000000,
                                                                        outcome(*answer)))


def rename(program, work):
    server = Server(program, work)
    uri = "file:///bench/rename.qst"
    server.send("textDocument/didOpen", {"textDocument": {
        "uri": uri, "languageId": "tarnwick", "version": 1,
        "text": "goto A\r\n:A\r\nEnd\r\n"}}, request=False)
    params = at(uri, 0, 5)
    params["newName"] = "x" * (1 << 20)
    seconds, *answer = timed(server, "textDocument/rename", params)
    report("rename", seconds, server.end(), "1 MiB name; " + outcome(*answer))


def main():
    program = sys.argv[1]
    cases = sys.argv[2:] or ["unopened", "sparse", "references", "cancel", "newer", "body100",
                             "body60", "rename"]
    with tempfile.TemporaryDirectory() as work:
        for case in cases:
            if case.startswith("body"):
                body(program, work, int(case[4:] or "100"))
            else:
                globals()[case](program, work)


if __name__ == "__main__":
    main()
