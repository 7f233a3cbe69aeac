// SPDX-License-Identifier: GPL-3.0-or-later
// desktop.h: what the game window asks of the desktop: file dialogs, message boxes and the
// end of the program. The real one shows Qt dialogs; tests answer from a script.
#pragma once

#include "common/file_dialog_request.h"
#include "common/message_box.h"

#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

namespace tarnwick {

class Desktop
{
public:
    virtual ~Desktop() = default;
    // The chosen path, or nothing when the reader cancels.
    virtual std::optional<QString> openFile(QWidget* parent, const FileDialogRequest& request) = 0;
    virtual std::optional<QString> saveFile(QWidget* parent, const FileDialogRequest& request) = 0;
    virtual MessageAnswer message(QWidget* parent, const MessageBoxRequest& box) = 0;
    // An input box whose text is masked; the empty text on cancel.
    virtual QString askPassword(QWidget* parent, const QString& prompt, const QString& title) = 0;
    // While another running copy of the program holds a file this one must change: a window
    // that says so, with "Отмена", over parent; it asks stillHeld now and then and closes when
    // it says no (true), or when the reader gives up (false).
    virtual bool waitForOtherCopy(QWidget* parent, const std::function<bool()>& stillHeld) = 0;
    // quitGame: clean up and end the process. Never returns in the real program.
    virtual void quit() = 0;
    // Where a window may stand on the screen it is on (the taskbar and panels left out).
    virtual QRect availableArea(const QWidget* window) = 0;
};

// Qt's dialogs, and quitGame cleaning the Temp in tempParent.
class QtDesktop : public Desktop
{
public:
    explicit QtDesktop(QString tempParent) : m_tempParent(std::move(tempParent)) {}
    std::optional<QString> openFile(QWidget* parent, const FileDialogRequest& request) override;
    std::optional<QString> saveFile(QWidget* parent, const FileDialogRequest& request) override;
    MessageAnswer message(QWidget* parent, const MessageBoxRequest& box) override;
    QString askPassword(QWidget* parent, const QString& prompt, const QString& title) override;
    bool waitForOtherCopy(QWidget* parent, const std::function<bool()>& stillHeld) override;
    void quit() override;
    QRect availableArea(const QWidget* window) override;

private:
    QString m_tempParent;
};

// Lists only the files the request allows in a Qt file dialog: regular files, and only those
// with the wanted ending when the request has one. Qt's own filter patterns cannot carry
// every user name (non-ASCII letters, blanks), so the matching is done here.
void restrictListing(QFileDialog& dialog, const FileDialogRequest& request);

} // namespace tarnwick
