// SPDX-License-Identifier: GPL-3.0-or-later
// game_window_fixture.h: a game window on the offscreen platform, over a quest written to a
// scratch folder, its dialogs answered by a scripted desktop, and the session it is handed;
// and its controls by name.
#pragma once

#include "game_window/game_window.h"
#include "support/named_child.h"
#include "game_window/narrative_view.h"
#include "support/quest_files.h"
#include "support/scripted_desktop.h"

#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace tarnwick::test {

class GameWindowTest : public ::testing::Test
{
protected:
    // The quest is the file the start-up dialog is answered with.
    GameWindow& open(const QStringList& quest)
    {
        desktop.files.append(dir.write(QStringLiteral("q.qst"), quest));
        return load();
    }
    GameWindow& load()
    {
        makeWindow();
        // As the program sets them: its Quests (a build's, which may be written) and the
        // account's folder for saves.
        QDir().mkpath(dir.path(QStringLiteral("program/Quests")));
        session->setSavesFolders(dir.path(QStringLiteral("program/Quests")),
                                 dir.path(QStringLiteral("account/saves")));
        window->start();
        return *window;
    }
    // A window handed a session of its own, as the program makes them: the window before
    // goes first, then its session.
    GameWindow& makeWindow()
    {
        window.reset();
        session = std::make_unique<GameSession>(1);
        window =
            std::make_unique<GameWindow>(desktop, *session, dir.path(QStringLiteral("program")));
        return *window;
    }
    template <typename W> W* child(const QString& name) const
    {
        return namedChild<W>(*window, name);
    }
    QPushButton* button(int i) const // i from 0, as --press counts; named choice1 to choice12
    {
        return child<QPushButton>(QStringLiteral("choice%1").arg(i + 1));
    }
    QString text() const
    {
        return child<NarrativeView>(QStringLiteral("narrative"))->toPlainText();
    }
    void trigger(const QString& action) const { child<QAction>(action)->trigger(); }
    QStringList rowTexts() const
    {
        QStringList texts;
        auto* list = child<QListWidget>(QStringLiteral("inventory"));
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }

    QuestDir dir;
    ScriptedDesktop desktop;
    std::unique_ptr<GameSession> session; // outlives its window
    std::unique_ptr<GameWindow> window;
};

} // namespace tarnwick::test
