#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What Orca must have said while the sample quest was played (orca_play.py), checked in its
transcript: after each step, before the next, the texts a reader has to hear.

Usage: orca_heard.py TRANSCRIPT
Rows marked pending are what a reader needs and Orca does not say yet: they are listed with
what Orca said instead, and fail nothing until they are made checks.
"""
import re
import sys

from orca_log import read_transcript
from orca_play import ALT_TIMES


class Heard:
    """After step, Orca says each text of says (within one utterance or across several),
    and nothing that matches never."""

    def __init__(self, step, says=(), never=None, pending=False):
        self.step, self.says, self.never, self.pending = step, says, never, pending


BACK_IN_THE_GAME = ["Tarnwick v1.01 рамка", "Выглянуть в окно нажимаемая кнопка"]

EXPECTED = [
    Heard("start tarnwick", ["Идентификация имени пользователя"]),
    Heard("start tarnwick", ["Имя пользователя", "Default"]),  # the login list's chosen name
    Heard("log in", ["Ночь. Дождь стучит по крыше старой сторожки у моста.",
                     "Ты стоишь на пороге. Внутри темно и тихо.", "Войти внутрь"]),
    Heard("1 Войти внутрь", ["В сторожке пахнет сырой золой.", "На столе лежит фонарь."]),
    Heard("1 Войти внутрь", ["Варианты: 1 — Взять фонарь; 2 — Подняться на чердак; "
                             "3 — Выйти к мосту"]),
    Heard("1 Взять фонарь", ["Ты получил предмет", "Ты получил 1шт. фонарь"]),
    Heard("OK фонарь", ["Ты берёшь фонарь. Стало светлее.", "Получено: фонарь, 1 штука.",
                        "Варианты: 1 — Подняться на чердак; 2 — Выйти к мосту"]),
    Heard("1 Подняться на чердак", ["На чердаке сундук и маленькое окно.",
                                    "При свете фонаря видно: на карте реки отмечен брод."]),
    Heard("1 Подняться на чердак", ["Варианты: 1 — Выглянуть в окно; 2 — Спуститься; "
                                    "3 — Открыть сундук"]),
    Heard("3 Открыть сундук", ["В сундуке старые вещи смотрителя. Что взять с собой?"]),
    Heard("3 Открыть сундук", ["Варианты: 1 — Ничего; 2 — Верёвку; 3 — Хлеб; 4 — Монету; "
                               "5 — Нож; 6 — Шляпу; 7 — Компас"]),
    Heard("3 Хлеб", ["Ты получил предмет", "Ты получил 1шт. хлеб"]),
    Heard("OK хлеб", ["На чердаке сундук и маленькое окно.", "Получено: хлеб, 1 штука.",
                      "Варианты: 1 — Выглянуть в окно; 2 — Спуститься; 3 — Открыть сундук"]),
    Heard("Shift+Tab to the inventory", ["Инвентарь"]),
    Heard("Shift+Tab to the inventory", ["Список с 2 элементами"]),  # its items, no blank row
    Heard("Shift+Tab to the text", ["На чердаке сундук и маленькое окно."]),
    # Named once, and no role word "текст" after the name.
    Heard("Shift+Tab to the text", ["Текст квеста"], never=r"(?i)^текст\b(?! квеста)|текст квеста.*текст"),
    Heard("Tab to the inventory", ["Список с 2 элементами"]),
    Heard("Down in the inventory", ["1шт. хлеб"]),
    Heard("F10 to the menus", ["Файл"]),
] + [row for n in range(1, ALT_TIMES + 1) for row in (
    # The menu bar takes the keyboard, and keeps it until Escape.
    Heard(f"Alt to the menus {n}", ["Файл"], never=r"нажимаемая кнопка"),
    Heard(f"Escape from the menu bar {n}", ["Выглянуть в окно"]),
)] + [
    # Every way back into the window: the window, and the focus on the first choice.
    Heard("Users, another name", ["Идентификация имени пользователя", "Default"]),
    Heard("Enter Ок, back to the game", BACK_IN_THE_GAME),
    Heard("Escape, back to the game", BACK_IN_THE_GAME),
    Heard("Help, About", ["О программе"]),
    Heard("Escape from About", BACK_IN_THE_GAME),
    Heard("1 Выглянуть в окно", ["По мосту медленно идёт человек с фонарём."]),
    Heard("1 Выйти к нему", ["Мост скрипит под ногами.", "Конец."]),
    Heard("Ctrl+Q Загрузить квест", ["Какой квест вы хотите загрузить?"]),
    Heard("the same quest chosen", ["Продолжить с того места, где вы остановились?"]),
    Heard("Enter Продолжить", ["Tarnwick v1.01 рамка", "Сыграть ещё раз нажимаемая кнопка",
                               "Мост скрипит под ногами.",
                               "В инвентаре: фонарь, 1 штука; хлеб, 1 штука.",
                               "Варианты: 1 — Сыграть ещё раз"]),
    Heard("1 Сыграть ещё раз", ["Ты отдал предмет"]),
    Heard("OK отдал", ["Ночь. Дождь стучит по крыше старой сторожки у моста."]),
    # Back in the window: the window, its first choice, and the new quest's text after them.
    Heard("a new quest chosen", ["Tarnwick v1.01", "Войти внутрь",
                                 "Ночь. Дождь стучит по крыше старой сторожки у моста.",
                                 "Инвентарь пуст.", "Варианты: 1 — Войти внутрь"]),
    Heard("2 Пойти к мосту", ["Мост скрипит под ногами.", "Хотя нет: ты добрался быстро."]),
    # A caption is said without the blank it ends in, a title without the one it opens with.
    Heard("", never=r"\S  нажимаемая кнопка|^\s+(Tarnwick|О программе)"),
]


def turns(transcript):
    """What Orca said after each step, by the step's name ("" the whole play)."""
    said = {"": []}
    step = None
    for _, kind, text in transcript:
        if kind == "key":
            step = re.sub(r"^start .*", "start tarnwick", text)
            said[step] = []
        elif step is not None:
            said[step].append(text)
            said[""].append(text)
    return said


def missing(heard, said):
    """What of heard Orca did not say; empty when all of it was said."""
    if heard.step not in said:
        return [f"the step \"{heard.step}\" was not played"]
    utterances = said[heard.step]
    whole = " ".join(utterances)
    gaps = [f"\"{text}\" not said" for text in heard.says if text not in whole]
    if heard.never:
        wrong = {u: None for u in utterances if re.search(heard.never, u)}  # each once, in order
        gaps += [f"said \"{u}\"" for u in wrong]
    return gaps


def one_line(texts):
    return " | ".join(text.replace("\n", "\\n") for text in texts) or "nothing"


def report(heard, gaps, said):
    """One line for a row that is pending or failed: what is missing, and what Orca said."""
    where = heard.step or "anywhere"
    heard_there = ""
    if heard.step and heard.step in said and gaps:
        heard_there = f" — Orca said: {one_line(said[heard.step])}"
    if heard.pending:
        state = "; ".join(gaps) if gaps else "now said in full: make it a check"
        print(f"pending ({where}): {one_line([state])}{heard_there}")
    elif gaps:
        print(f"FAILED ({where}): {one_line(['; '.join(gaps)])}{heard_there}")


def main():
    said = turns(read_transcript(sys.argv[1]))
    failed = 0
    for heard in EXPECTED:
        gaps = missing(heard, said)
        report(heard, gaps, said)
        failed += bool(gaps) and not heard.pending
    checks = sum(1 for heard in EXPECTED if not heard.pending)
    print(f"{checks - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
