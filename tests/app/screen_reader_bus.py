#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The real player read and played through the accessibility bus alone, as a screen reader
does: log in, read the quest's text, find the choices by name, press one, hear the new text,
take an item and find the inventory telling it. Also the table of controls and their names.

Usage: screen_reader_bus.py PATH_TO_tarnwick QUEST
Runs inside a D-Bus session whose accessibility bus is up and enabled.
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

GAME = "Tarnwick v1.01"  # the caption " Tarnwick v1.01" without its leading blank
LOGIN = "Идентификация имени пользователя"
failures = []
events = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED:", what, flush=True)
    return ok


def pump(seconds):
    """Lets the events of the bus arrive for a while."""
    end = time.time() + seconds
    while time.time() < end:
        GLib.MainContext.default().iteration(False)
        time.sleep(0.02)


def wait_for(what, find, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        found = find()
        if found:
            return found
        pump(0.2)
    for event in events[-40:]:  # what did come, to tell why
        print("  event:", event[:3], flush=True)
    raise SystemExit(f"FAILED: {what} did not come within {seconds} s")


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def the_app():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "tarnwick":
            return app
    return None


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def window(role, name):
    app = the_app()
    if app is None:
        return None
    for node in app:
        if node is not None and node.getRoleName() == role and node.name == name and showing(node):
            return node
    return None


def find(root, role, name):
    for node in walk(root):
        if node.getRoleName() == role and node.name.strip() == name:
            return node
    return None


def press(node):
    node.queryAction().doAction(0)  # "Press"


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount).replace("\u2029", "\n")


def choices(frame):
    return [n.name.strip() for n in walk(frame) if n.getRoleName() == "push button"]


def record(event):
    source = event.source
    events.append((event.type, source.getRoleName() if source else "",
                   source.name if source else "", str(event.any_data)))


def events_of(kind, name):
    return [e for e in events if e[0].startswith(kind) and e[2].strip() == name]


def announced(since=0):
    """What came up as notifications (from the event at since on), which screen readers say
    wherever the focus is."""
    return [e[2] for e in events[since:]
            if e[0] == "object:state-changed:showing" and e[1] == "notification"]


def activated(title):
    """Where in the events the window of that title became the active one, or None."""
    for i, e in enumerate(events):
        if e[0] == "window:activate" and e[2] == title:
            return i
    return None


def check_names(root, table, where):
    """Each (role, name, description) of the table is a control of root; None: any."""
    for role, name, description in table:
        node = find(root, role, name)
        if check(node is not None, f"{where}: no {role} named {name!r}") and description is not None:
            check(node.description == description,
                  f"{where}: {role} {name!r} is described as {node.description!r}, "
                  f"not {description!r}")


LOGIN_CONTROLS = [
    ("push button", "Ок", "Войти под выбранным именем"),
    ("push button", "Новое имя", "Создать нового пользователя"),
    ("push button", "Удаление имени", "Удалить выбранное имя"),
    ("push button", "Выход", "Завершить программу"),
]

GAME_CONTROLS = [
    ("paragraph", "Текст квеста", ""),  # no role word "текст" after its name
    ("list", "Инвентарь", "Инвентарь пуст"),
    ("push button", "Войти внутрь", "Клавиша 1"),
    ("push button", "Пойти к мосту", "Клавиша 2"),
    ("menu item", "Файл", None),
    ("menu item", "Новая игра", None),
    ("menu item", "Загрузить игру", None),
    ("menu item", "Загрузить квест", None),
    ("menu item", "Недавние квесты", None),
    ("menu item", "Выход", None),
    ("menu item", "Вид", None),
    ("menu item", "Крупнее", None),
    ("menu item", "Мельче", None),
    ("menu item", "Обычный размер", None),
    ("menu item", "Масштаб", None),
    ("menu item", "Тёмная тема", None),
    ("menu item", "Светлая тема", None),
    ("menu item", "Как в системе", None),
    ("menu item", "Пользователи", None),
    ("menu item", "Войти под другим именем", None),
    ("menu item", "Помощь", None),
    ("menu item", "О программе", None),
]


def log_in():
    login = wait_for("the login window", lambda: window("dialog", LOGIN))
    check_names(login, LOGIN_CONTROLS, "login")
    combo = find(login, "combo box", "Default")
    if check(combo is not None, "login: no drop-down list showing Default"):
        labels = [t.name for r in combo.getRelationSet()
                  if r.getRelationType() == pyatspi.RELATION_LABELLED_BY
                  for t in (r.getTarget(i) for i in range(r.getNTargets()))]
        check(labels == ["Имя пользователя"], f"login: the list is labelled {labels}")
    press(find(login, "push button", "Ок"))
    return wait_for("the game window", lambda: window("frame", GAME))


def first_screen(game):
    text = find(game, "paragraph", "Текст квеста")
    wait_for("the first text", lambda: "Ночь." in text_of(text))
    # Said once the window is there: what was said while it was hidden is lost.
    shown = wait_for("the game window active", lambda: activated(GAME))
    wait_for("the first text announced in the window",
             lambda: any(a.startswith("Ночь. Дождь стучит") for a in announced(shown)))
    check(text_of(text).startswith("Ночь. Дождь стучит по крыше"), "the first text reads")
    check_names(game, GAME_CONTROLS, "game")
    check(choices(game) == ["Войти внутрь", "Пойти к мосту"],
          f"the choices offered are {choices(game)}: free slots are left out")
    check(all(n.name != "Velmora" for n in walk(the_app())), "a placeholder caption is read")
    check(not [n for n in walk(game) if n.getRoleName() in ("image", "label")],
          "the decorative picture is offered")
    first = find(game, "push button", "Войти внутрь")
    wait_for("the focus on the first choice",
             lambda: first.getState().contains(pyatspi.STATE_FOCUSED))
    return text


def go_inside(game, text):
    events.clear()
    press(find(game, "push button", "Войти внутрь"))
    wait_for("the hall's text", lambda: "В сторожке" in text_of(text))
    pump(1)
    check(text_of(text).startswith("В сторожке пахнет сырой золой."), "the new text reads")
    inserted = [e[3] for e in events_of("object:text-changed:insert", "Текст квеста")]
    check(any("В сторожке пахнет сырой золой." in t for t in inserted),
          f"the new text is told as inserted: {inserted}")
    check(choices(game) == ["Взять фонарь", "Подняться на чердак", "Выйти к мосту"],
          f"the hall offers {choices(game)}")
    check(events_of("focus:", "Взять фонарь"), "the focus is not told on the first choice")
    check(any(a.startswith("В сторожке пахнет сырой золой.") for a in announced()),
          f"the new text is not announced: {announced()}")


def take_the_lamp(game, text):
    events.clear()
    press(find(game, "push button", "Взять фонарь"))
    box = wait_for("the item message", lambda: window("alert", "Ты получил предмет"))
    check(find(box, "label", "Ты получил 1шт. фонарь") is not None, "the message's text is read")
    press(find(box, "push button", "OK"))
    wait_for("the lamp's text", lambda: "Ты берёшь фонарь" in text_of(text))
    pump(1)
    inventory = find(game, "list", "Инвентарь")
    rows = [n.name.strip() for n in inventory if n is not None]
    check(rows == ["1шт. фонарь"] and inventory.childCount == 1,
          f"the inventory reads {rows}, {inventory.childCount} rows: only its items")
    check(inventory.description == "Получено: фонарь, 1 штука",
          f"the inventory tells {inventory.description!r}")
    check(events_of("object:property-change:accessible-description", "Инвентарь"),
          "the change of the inventory is not told")
    check(any(a.startswith("Ты берёшь фонарь.")
              and "Получено: фонарь, 1 штука. Варианты: 1 — Подняться на чердак" in a
              for a in announced()), f"the turn is not announced: {announced()}")
    # Still there to read once said, until the next turn.
    notes = [n.name for n in walk(game) if n.getRoleName() == "notification"]
    check(notes == announced()[-1:], f"the notification reads {notes}, not the last announcement")


def main():
    program, quest = sys.argv[1], sys.argv[2]
    for kind in ("object:text-changed:insert", "object:property-change:accessible-description",
                 "focus:", "object:state-changed:showing", "window:activate"):
        pyatspi.Registry.registerEventListener(record, kind)
    player = subprocess.Popen([program, "--no-intro", quest])
    try:
        game = log_in()
        text = first_screen(game)
        go_inside(game, text)
        take_the_lamp(game, text)
    finally:
        player.kill()
        player.wait()
    print("failures:", len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
