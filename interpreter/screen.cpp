// screen.cpp: the screen text and the twelve choice buttons.
// The enabled buttons are always the first k: only AddButton enables one, the lowest free,
// and only ClearScreen disables them, all at once.
#include "game.h"

#include "text_helpers.h"

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

ChoiceButton freeButton()
{
    return ChoiceButton{QString(), u"Velmora"_s, false};
}

void Game::ClearScreen()
{
    m_state.screenText.clear();
    m_state.height = shortHeight;
    m_state.buttons.fill(freeButton());
}

void Game::PrintText(QStringView text)
{
    // Drops the last character, normally the padding blank. A bare "print" has nothing to
    // drop and prints nothing.
    if (!text.isEmpty())
        m_state.screenText += text.chopped(1);
}

void Game::PrintLine(QStringView text)
{
    m_state.screenText += text;
    m_state.screenText += u"\r\n"_s;
}

void Game::AddButton(QStringView text)
{
    int i = 0;
    for (; i < buttonCount && m_state.buttons[i].enabled; ++i)
        if (i == 5)
            m_state.height = tallHeight; // set on every call that passes button 5
    if (i == buttonCount)
        return;
    // Without a comma the tag is empty and the whole argument is the caption.
    const qsizetype pos = InStr(text, u",");
    ChoiceButton& button = m_state.buttons[i];
    button.tag = Left(text, pos - 1);
    button.caption = Right(text, Len(text) - pos);
    button.enabled = true;
}

} // namespace tarnwick
