// SPDX-License-Identifier: GPL-3.0-or-later
// screen.h: what the reader sees of a quest: the screen text, the twelve choice buttons and
// the window's height.
// The enabled buttons are always the first k: only addButton enables one, the lowest free,
// and only clearScreen disables them, all at once.
#pragma once

#include <QString>
#include <QStringView>

#include <array>

namespace tarnwick {

inline constexpr int buttonCount = 12;
inline constexpr int shortHeight = 3420; // twips: text, inventory and button rows 0 and 1
inline constexpr int tallHeight = 4620;  // twips: all four button rows

struct ChoiceButton
{
    QString tag;
    QString caption;
    bool enabled = false;
    friend bool operator==(const ChoiceButton&, const ChoiceButton&) = default;
};

ChoiceButton freeButton(); // caption "Velmora", empty tag, disabled

struct Screen
{
    QString screenText; // lines end in "\r\n"
    std::array<ChoiceButton, buttonCount> buttons;
    int height = shortHeight;
    qint64 buttonTextSize = 0; // the characters of every enabled button's tag and caption

    Screen();
    // About what the text and the buttons take in memory: the text's whole room, which
    // grows ahead of it.
    qint64 heldBytes() const
    {
        return (qint64(screenText.capacity()) + buttonTextSize) * qint64(sizeof(QChar));
    }
};

// The empty text, the short window, every button free.
void clearScreen(Screen& screen);
// "print": the argument without its last character, normally the padding blank.
void printText(Screen& screen, QStringView text);
// "println": the argument as it is and a line end.
void printLine(Screen& screen, QStringView text);
// "btn": the lowest free button gets the tag and the caption of the argument (buttonTag,
// buttonCaption).
void addButton(Screen& screen, QStringView text);

} // namespace tarnwick
