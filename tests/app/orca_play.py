#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The sample quest played in the real player by keys alone while Orca reads it: the services a
screen reader needs, started in order, and a transcript of what Orca said between the keys.

Usage: orca_play.py PATH_TO_tarnwick QUEST TRANSCRIPT
Runs inside a private D-Bus session on an X display of its own (orca_under_x.sh). Beside the
transcript, TRANSCRIPT.speechd gets the text speech-dispatcher's output module received.
"""
import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from orca_log import OrcaLog

LOGIN = "Идентификация имени пользователя"
GAME = " Tarnwick v1.01"
ITEM = "Ты получил предмет"
QUEST_DIALOG = "Какой квест вы хотите загрузить?"
ABOUT = " О программе"
# The quiet that ends a step where the focus only moved within the window: Orca says such a
# move at once, in one go.
MOVE = 0.7
USERS_MENU = ["F10", "Right", "Right", "Return"]  # Файл, Вид, Пользователи: its first item
HELP_MENU = ["F10", "Right", "Right", "Right", "Return"]
ALT_TIMES = 5  # a lone Alt was seen to fail now and then: tried again and again


class Step:
    """What the reader does: keys pressed once the window of that title is the active one.
    An optional step (the resume question) is left out when its window does not come. Orca
    is done with a step once it has said nothing for quiet seconds."""

    def __init__(self, label, keys, window, optional=False, quiet=1.2):
        self.label, self.keys, self.window, self.optional = label, keys, window, optional
        self.quiet = quiet


def the_play(quest, fresh_quest):
    """A whole play of the sample quest: its sections (one of the chest's six items), both
    item boxes and the one that takes the lamp back, the tall window of seven choices, the
    focus walked over the text and the inventory and down its rows, the menus by F10 and by a
    lone Alt, the login window from the Users menu left by Ок and by Escape, the About window,
    File, Load quest of the same quest (with the resume question) and of a quest never played
    (without it)."""
    return [
        Step("log in", ["Return"], LOGIN),
        Step("1 Войти внутрь", ["1"], GAME),
        Step("1 Взять фонарь", ["1"], GAME),
        Step("OK фонарь", ["Return"], ITEM),
        Step("1 Подняться на чердак", ["1"], GAME),
        Step("3 Открыть сундук", ["3"], GAME),
        Step("3 Хлеб", ["3"], GAME),
        Step("OK хлеб", ["Return"], ITEM),
        Step("Shift+Tab to the inventory", ["shift+Tab"], GAME, quiet=MOVE),
        Step("Shift+Tab to the text", ["shift+Tab"], GAME, quiet=MOVE),
        Step("Tab to the inventory", ["Tab"], GAME, quiet=MOVE),
        Step("Down in the inventory", ["Down"], GAME, quiet=MOVE),
        Step("Tab to the first choice", ["Tab"], GAME, quiet=MOVE),
        Step("F10 to the menus", ["F10"], GAME, quiet=MOVE),
        Step("Escape from the File menu", ["Escape", "Escape"], GAME, quiet=MOVE),
    ] + [step for n in range(1, ALT_TIMES + 1) for step in (
        # Let go before Orca answers for the press: the case that failed.
        Step(f"Alt to the menus {n}", [("tap", "Alt_L")], GAME, quiet=MOVE),
        Step(f"Escape from the menu bar {n}", ["Escape"], GAME, quiet=MOVE),
    )] + [
        Step("Users, another name", USERS_MENU, GAME),
        Step("Enter Ок, back to the game", ["Return"], LOGIN),
        Step("Users, another name again", USERS_MENU, GAME),
        Step("Escape, back to the game", ["Escape"], LOGIN),
        Step("Help, About", HELP_MENU, GAME),
        Step("Escape from About", ["Escape"], ABOUT),
        Step("1 Выглянуть в окно", ["1"], GAME),
        Step("1 Выйти к нему", ["1"], GAME),
        Step("Ctrl+Q Загрузить квест", ["ctrl+q"], GAME),
        Step("the same quest chosen", ["ctrl+a", ("type", quest), "idle", "Return"], QUEST_DIALOG),
        Step("Enter Продолжить", ["Return"], os.path.basename(quest), optional=True),
        Step("1 Сыграть ещё раз", ["1"], GAME),
        Step("OK отдал", ["Return"], "Ты отдал предмет"),
        Step("Ctrl+Q Загрузить квест again", ["ctrl+q"], GAME),
        Step("a new quest chosen", ["ctrl+a", ("type", fresh_quest), "idle", "Return"], QUEST_DIALOG),
        Step("2 Пойти к мосту", ["2"], GAME),
    ]


class Services:
    """The processes of this run, each in a process group of its own, ended in reverse order
    by their group: a service's helpers (the bus's daemon, the speech modules) end with it."""

    def __init__(self, scratch):
        self.scratch = scratch
        self.started = []

    def start(self, name, argv, env, hard_stop=False):
        log = open(os.path.join(self.scratch, name + ".log"), "wb")
        proc = subprocess.Popen(argv, stdout=log, stderr=subprocess.STDOUT, env=env,
                                start_new_session=True)
        self.started.append((proc, hard_stop))
        return proc

    def stop_all(self):
        for proc, hard_stop in reversed(self.started):
            stop(proc, hard_stop)
        self.started.clear()


def stop(proc, hard_stop):
    """Orca does not end on SIGTERM within seconds (its shutdown waits for speech), and its
    debug file is written line by line: it gets SIGKILL at once."""
    if proc.returncode is not None:  # reaped already: its group number may be another's now
        return
    try:
        os.killpg(proc.pid, signal.SIGKILL if hard_stop else signal.SIGTERM)
        proc.wait(timeout=3)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()
    except ProcessLookupError:
        proc.wait()


def wait_until(what, ready, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if ready():
            return
        time.sleep(0.1)
    raise SystemExit(f"FAILED: {what} within {seconds} s")


def environment(scratch):
    """Every service's home, settings and sockets in the scratch folder; Russian locale."""
    env = dict(os.environ)
    for name in ("LC_ALL", "LANGUAGE", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QT_QPA_PLATFORM"):
        env.pop(name, None)
    for name, sub in (("HOME", "home"), ("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"),
                      ("XDG_CACHE_HOME", "cache"), ("XDG_RUNTIME_DIR", "runtime")):
        env[name] = os.path.join(scratch, sub)
        os.makedirs(env[name], mode=0o700, exist_ok=True)
    env["LANG"] = "ru_RU.UTF-8"
    # The player's warnings with the time of day, as Orca's debug file has it.
    env["QT_MESSAGE_PATTERN"] = "%{time hh:mm:ss.zzz} %{message}"
    env["SPEECHD_ADDRESS"] = "unix_socket:" + speech_socket(scratch)
    return env


def speech_socket(scratch):
    return os.path.join(scratch, "runtime", "speechd.sock")


def write_file(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def configure_speech(env, spoken):
    """speech-dispatcher's settings where it looks for them: the output module writes each
    text to a file instead of a sound card, and no second server is spawned by a client."""
    folder = os.path.join(env["XDG_CONFIG_HOME"], "speech-dispatcher")
    write_file(os.path.join(folder, "speechd.conf"), f"""\
LogDir "{os.path.dirname(spoken)}"
LogLevel 3
# No sound card here: a module must still open an output, and ALSA's null device always opens.
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "text" "sd_generic" "text.conf"
DefaultModule "text"
DefaultLanguage "ru"
DisableAutoSpawn
""")
    write_file(os.path.join(folder, "modules", "text.conf"), f"""\
GenericExecuteSynth "printf '%s\\\\n' \\'$DATA\\' >> {spoken}"
AddVoice "ru" "MALE1" "ru"
GenericLanguage "ru" "ru" "utf-8"
""")
    return folder


def configure_orca(env):
    """Orca's own settings file for this run, read at its start."""
    write_file(os.path.join(env["XDG_DATA_HOME"], "orca", "orca-customizations.py"), """\
from orca import debug, settings
settings.enableSpeech = True
settings.enableBraille = False  # no braille display to look for
settings.enableSound = False
settings.enableKeyEcho = False  # the transcript holds what the game says, not the keys
if debug.debugFile:  # followed while Orca runs, and complete when it is killed
    debug.debugFile.reconfigure(line_buffering=True)
""")


def start_speech(services, env, scratch):
    """Orca starts only once speech-dispatcher's socket is there: started earlier, it begins
    without speech."""
    folder = configure_speech(env, os.path.join(scratch, "spoken.txt"))
    socket = speech_socket(scratch)
    services.start("speech-dispatcher", ["speech-dispatcher", "--run-single", "--timeout", "0",
                                         "--config-dir", folder, "--communication-method",
                                         "unix_socket", "--socket-path", socket], env)
    wait_until("speech-dispatcher's socket", lambda: os.path.exists(socket), 15)


def start_accessibility_bus(services, env):
    services.start("at-spi-bus", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                   env)
    wait_until("the accessibility bus", lambda: subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
         "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"],
        capture_output=True, text=True).stdout.strip().endswith("true"), 10)


def another_orca():
    """Orca refuses to start while another process named orca of the same user is there."""
    for comm in glob.glob("/proc/[0-9]*/comm"):
        try:
            with open(comm, encoding="utf-8", errors="replace") as f:
                if f.read().strip() == "orca" and os.stat(comm).st_uid == os.getuid():
                    return True
        except OSError:  # ended meanwhile
            continue
    return False


def start_orca(services, env, log):
    """Orca reads the accessibility bus and turns accessibility on for every program; it is
    ready once it has said that it runs."""
    end = time.monotonic() + 60
    while another_orca():
        if time.monotonic() > end:
            print("skipped: another Orca of this user runs, and Orca runs once per user")
            raise SystemExit(77)
        time.sleep(1)
    configure_orca(env)
    orca = services.start("orca", ["orca", "--debug-file", log.path], env, hard_stop=True)

    def started():
        if orca.poll() is not None:
            raise SystemExit(f"FAILED: Orca ended at start ({orca.returncode}); see orca.log")
        return log.poll() > 0

    wait_until("Orca's first words", started, 30)


def active_window():
    return subprocess.run(["xdotool", "getactivewindow", "getwindowname"], capture_output=True,
                          text=True).stdout.rstrip("\n")


def press(keys, log):
    for key in keys:
        if key == "idle":  # Orca done with what the keys so far brought, before the next
            orca_idle(log)
        elif isinstance(key, tuple) and key[0] == "tap":  # let go at once after the press
            subprocess.run(["xdotool", "key", "--delay", "0", key[1]], check=True)
        elif isinstance(key, tuple):  # ("type", text)
            subprocess.run(["xdotool", "type", "--delay", "20", "--", key[1]], check=True)
        else:
            subprocess.run(["xdotool", "key", key], check=True)
        time.sleep(0.2)


def debug_size(log):
    try:
        return os.path.getsize(log.path)
    except FileNotFoundError:
        return 0


def orca_idle(log, idle=0.5, within=15):
    """Waits until Orca's debug file has not grown for idle seconds: Orca writes to it for
    every event it takes from its queue. A queue of over 100 events makes Orca drop
    notifications, and typing a path brings two events a letter."""
    end = time.monotonic() + within
    size, grown = debug_size(log), time.monotonic()
    while time.monotonic() < end:
        time.sleep(0.1)
        if debug_size(log) != size:
            size, grown = debug_size(log), time.monotonic()
        elif time.monotonic() - grown >= idle:
            return


def settle(log, since, first_within=10, quiet=1.2, idle=0.5, longest=15):
    """Waits until Orca has said something after its utterance number since, and then nothing
    for quiet seconds, its debug file still for idle seconds (a slow player keeps Orca busy
    between two utterances), or longest seconds in all; false if it says nothing at all."""
    start = changed = grown = time.monotonic()
    count, size = log.poll(), debug_size(log)
    while True:
        time.sleep(0.1)
        now, latest = time.monotonic(), log.poll()
        if latest != count:
            count, changed = latest, now
        if debug_size(log) != size:
            size, grown = debug_size(log), now
        if count > since and ((now - changed >= quiet and now - grown >= idle)
                              or now - start >= longest):
            return True
        if count <= since and now - start >= first_within:
            return False


def wait_for_window(title, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if active_window() == title:
            return True
        time.sleep(0.2)
    return False


def play(steps, log):
    """Each step once its window is the active one, then Orca given time to say it all."""
    for step in steps:
        if not wait_for_window(step.window, 5 if step.optional else 20):
            if step.optional:
                continue
            raise SystemExit(f"FAILED: before \"{step.label}\" the window \"{step.window}\" "
                             f"was not active, \"{active_window()}\" was")
        log.mark(step.label)
        said_before = log.poll()
        press(step.keys, log)
        if not settle(log, said_before, quiet=step.quiet):
            print(f"Orca said nothing after \"{step.label}\"", flush=True)


def fresh_copy(quest, scratch):
    """The quest under a name never played: no resume file, so no resume question."""
    copy = os.path.join(scratch, "quests", "Fresh.qst")
    os.makedirs(os.path.dirname(copy), exist_ok=True)
    shutil.copyfile(quest, copy)
    return copy


def run(program, quest, transcript, scratch):
    env = environment(scratch)
    services = Services(scratch)
    log = OrcaLog(os.path.join(scratch, "orca-debug.txt"))
    try:
        services.start("openbox", ["openbox"], env)
        start_accessibility_bus(services, env)
        start_speech(services, env, scratch)
        start_orca(services, env, log)
        log.mark("start " + os.path.basename(program), origin=True)
        said_before = log.poll()
        services.start("tarnwick", [program, "--no-intro", quest], env)
        if not wait_for_window(LOGIN, 30):
            raise SystemExit("FAILED: the login window did not come within 30 s")
        settle(log, said_before)  # the login window said in full before the first key
        play(the_play(quest, fresh_copy(quest, scratch)), log)
    finally:
        services.stop_all()
        log.poll()  # the whole of it: Orca wrote every line as it went
        log.write(transcript)
        spoken = os.path.join(scratch, "spoken.txt")
        if os.path.exists(spoken):
            shutil.copyfile(spoken, transcript + ".speechd")


def main():
    program, quest, transcript = sys.argv[1:4]
    started = time.monotonic()
    scratch = tempfile.mkdtemp(prefix="orca-")
    try:
        run(os.path.abspath(program), os.path.abspath(quest), transcript, scratch)
    except SystemExit as end:
        if end.code != 77:
            for name in ("tarnwick.log", "orca.log"):
                show_tail(os.path.join(scratch, name))
        raise
    finally:
        if os.environ.get("ORCA_KEEP_SCRATCH"):
            print(f"the services' logs and Orca's debug file are kept in {scratch}")
        else:
            shutil.rmtree(scratch, ignore_errors=True)
    print(f"played in {time.monotonic() - started:.1f} s; transcript: {transcript}")
    return 0


def show_tail(path, lines=15):
    """The end of a service's log, to tell why a run failed."""
    if os.path.exists(path) and os.path.getsize(path) > 0:
        with open(path, encoding="utf-8", errors="replace") as f:
            print(f"--- the end of {os.path.basename(path)}:")
            print("".join(f.readlines()[-lines:]).rstrip("\n"), flush=True)


if __name__ == "__main__":
    sys.exit(main())
