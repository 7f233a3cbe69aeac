// game_window_fixture.h: a game window on the offscreen platform, over a quest written to a
// scratch folder, its dialogs answered by a scripted desktop; and its controls by name.
#pragma once

#include "frm_main.h"
#include "named_child.h"
#include "quest_files.h"
#include "scripted_desktop.h"

#include <QAction>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace tarnwick::test {

class GameWindowTest : public ::testing::Test
{
protected:
    // The quest is the file the start-up dialog is answered with.
    frmMain& open(const QStringList& quest)
    {
        desktop.files.append(dir.write(QStringLiteral("q.qst"), quest));
        return load();
    }
    frmMain& load()
    {
        window = std::make_unique<frmMain>(desktop, dir.path(QStringLiteral("program")), 1);
        window->Form_Load();
        return *window;
    }
    template <typename W> W* child(const QString& name) const
    {
        return namedChild<W>(*window, name);
    }
    QPushButton* button(int i) const
    {
        return child<QPushButton>(QStringLiteral("btnUse%1").arg(i));
    }
    QString text() const { return child<QPlainTextEdit>(QStringLiteral("txtText"))->toPlainText(); }
    void trigger(const QString& action) const { child<QAction>(action)->trigger(); }
    QStringList rowTexts() const
    {
        QStringList texts;
        auto* list = child<QListWidget>(QStringLiteral("lstItems"));
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }

    QuestDir dir;
    ScriptedDesktop desktop;
    std::unique_ptr<frmMain> window;
};

} // namespace tarnwick::test
