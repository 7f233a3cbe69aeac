// SPDX-License-Identifier: GPL-3.0-or-later
// scripted_desktop.h: the desktop of the window tests: dialogs answered from queues,
// everything asked recorded, and quitGame counted instead of ending the test.
#pragma once

#include "desktop/desktop.h"

#include <QList>
#include <QRect>
#include <QStringList>

#include <functional>
#include <optional>

namespace tarnwick::test {

class ScriptedDesktop : public Desktop
{
public:
    std::optional<QString> openFile(QWidget*, const FileDialogRequest& request) override
    {
        fileRequests.append(request);
        return files.isEmpty() ? std::nullopt : files.takeFirst();
    }
    std::optional<QString> saveFile(QWidget* parent, const FileDialogRequest& request) override
    {
        return openFile(parent, request);
    }
    MessageAnswer message(QWidget*, const MessageBoxRequest& box) override
    {
        messages.append(box);
        if (onMessage)
            onMessage();
        if (!answers.isEmpty())
            return answers.takeFirst();
        return box.buttons == MessageButtons::YesNo ? MessageAnswer::Yes : box.onEscape;
    }
    QString askPassword(QWidget*, const QString& prompt, const QString& title) override
    {
        passwordPrompts.append(title + u'|' + prompt);
        return passwords.isEmpty() ? QString() : passwords.takeFirst();
    }
    bool waitForOtherCopy(QWidget*, const std::function<bool()>& stillHeld) override
    {
        ++lockWaits;
        if (onLockWait)
            onLockWait();
        return !stillHeld(); // held still after onLockWait: the reader gives up
    }
    void quit() override { ++quits; }
    QRect availableArea(const QWidget*) override { return area; }

    QList<std::optional<QString>> files; // what the file dialogs answer; none left: cancel
    QList<MessageAnswer> answers;        // none left: Yes to a question, else its escape
    QStringList passwords;               // what the password box answers; none left: cancel
    QList<FileDialogRequest> fileRequests;
    QList<MessageBoxRequest> messages;
    QStringList passwordPrompts;
    std::function<void()> onMessage;
    std::function<void()> onLockWait; // what happens while the wait for another copy shows
    int lockWaits = 0;
    int quits = 0;
    QRect area{0, 0, 1920, 1040}; // room for the window at every zoom step
};

} // namespace tarnwick::test
