// SPDX-License-Identifier: GPL-3.0-or-later
// turn_announcement.cpp: a turn in the words a screen reader says.
#include "game_window/turn_announcement.h"

#include "game_window/inventory_words.h"
#include "game_window/shown_text.h"

#include <QStringList>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr char16_t choiceKeys[] = u"1234567890-=";
static_assert(std::size(choiceKeys) == buttonCount + 1);

QString choicesInWords(const std::array<ChoiceButton, buttonCount>& buttons)
{
    QStringList choices;
    for (int i = 0; i < buttonCount; ++i)
        if (buttons[i].enabled)
            choices << u"%1 — %2"_s.arg(choiceKey(i), buttons[i].caption.trimmed());
    return choices.isEmpty() ? QString() : u"Варианты: "_s + choices.join(u"; "_s);
}

// A sentence of our own ends in a point, so a reader's voice stops there; the quest's text
// is said as the quest wrote it.
QString asSentence(const QString& words)
{
    return words.isEmpty() || words.endsWith(u'.') ? words : words + u'.';
}

} // namespace

QString choiceKey(int index)
{
    return index >= 0 && index < buttonCount ? QString(QChar(choiceKeys[index])) : QString();
}

QString TurnAnnouncement::said() const
{
    QStringList parts;
    for (const QString& part : {text, asSentence(inventory), choices})
        if (!part.isEmpty())
            parts << part;
    return parts.join(u' ');
}

TurnAnnouncement announceTurn(const TurnReport& report, const GameState& now)
{
    return announceTurn(report, now, withLineFeeds(now.screenText));
}

TurnAnnouncement announceTurn(const TurnReport& report, const GameState& now,
                              const QString& shownScreen)
{
    TurnAnnouncement words;
    // A saved game runs on the screen as it was, and only what it added is new; every other
    // turn cleared the screen, even where it wrote what was there before.
    const bool added = report.start == TurnStart::GameLoaded && report.text == TextChange::Appended;
    words.text =
        (added ? withLineFeeds(QStringView(now.screenText).sliced(report.textKept)) : shownScreen)
            .trimmed();
    if (report.start != TurnStart::Choice)
        words.inventory = inventoryContents(now.rows());
    else if (report.inventory)
        words.inventory = inventoryChange(report.rowsBefore, now.rows());
    words.choices = choicesInWords(now.buttons);
    return words;
}

} // namespace tarnwick
