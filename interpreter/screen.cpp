// SPDX-License-Identifier: GPL-3.0-or-later
// screen.cpp: the screen text and the twelve choice buttons.
#include "interpreter/screen.h"

#include "interpreter/statement_table.h"

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

ChoiceButton freeButton()
{
    return ChoiceButton{QString(), u"Velmora"_s, false};
}

Screen::Screen()
{
    buttons.fill(freeButton());
}

void clearScreen(Screen& screen)
{
    screen.screenText.clear();
    screen.height = shortHeight;
    screen.buttons.fill(freeButton());
    screen.buttonTextSize = 0;
}

namespace {

// Room for more characters of the text. It grows by a quarter at a time, not by Qt's
// doubling: the screen is counted by its room (Screen::heldBytes), and a turn that grows it
// then stops close to the state's bound, not up to twice past it.
void makeRoom(QString& text, qsizetype more)
{
    const qsizetype needed = text.size() + more;
    if (needed > text.capacity())
        text.reserve(needed + needed / 4);
}

} // namespace

void printText(Screen& screen, QStringView text)
{
    // A bare "print" has nothing to drop and prints nothing.
    if (text.isEmpty())
        return;
    makeRoom(screen.screenText, text.size() - 1);
    screen.screenText += text.chopped(1);
}

void printLine(Screen& screen, QStringView text)
{
    makeRoom(screen.screenText, text.size() + 2);
    screen.screenText += text;
    screen.screenText += u"\r\n"_s;
}

void addButton(Screen& screen, QStringView text)
{
    int i = 0;
    for (; i < buttonCount && screen.buttons[i].enabled; ++i)
        if (i == 5)
            screen.height = tallHeight; // set on every call that passes button 5
    if (i == buttonCount)
        return;
    // Without a comma the tag is empty and the whole argument is the caption.
    ChoiceButton& button = screen.buttons[i];
    button.tag = buttonTag(text).toString();
    button.caption = buttonCaption(text).toString();
    button.enabled = true;
    screen.buttonTextSize += button.tag.size() + button.caption.size();
}

} // namespace tarnwick
