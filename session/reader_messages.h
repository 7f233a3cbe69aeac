// SPDX-License-Identifier: GPL-3.0-or-later
// reader_messages.h: the reader's Russian texts for what a game does: the message box of each
// event the interpreter reports, and the session's own questions and notices. Every front
// end shows these; none words them again.
#pragma once

#include "common/file_dialog_request.h"
#include "interpreter/game.h"
#include "common/message_box.h"

#include <QString>

namespace tarnwick {

// The message box of an event, as the reader is shown it while the run waits.
MessageBoxRequest readerMessage(const GameEvent& event);

// A quest chosen at the start that cannot be read: another is asked for.
MessageBoxRequest unreadableQuestAtStart(const QString& path);
// No quest chosen at the start: Retry asks again, Cancel ends the program.
MessageBoxRequest noQuestChosen();
// Whether to go on where the reader left the quest.
MessageBoxRequest resumeQuestion(const QString& questPath);
// A resume file that could not be written, and why.
MessageBoxRequest resumeNotKept(const QString& why);
// A turn stopped at a limit or by the reader (TurnReport::stuck): as a message box, and as
// the line terminal play prints.
MessageBoxRequest stoppedTurnMessage(RunStop stop, qint64 linesRun, qint64 linesRead);
QString stoppedTurnLine(RunStop stop, qint64 linesRun, qint64 linesRead);

// The dialogs of quests and of the user's saved games (they list only the user's own). The
// save dialog offers the name of suggested in folder.
FileDialogRequest questDialog(const QString& folder);
FileDialogRequest loadGameDialog(const QString& folder, const QString& userName);
FileDialogRequest saveGameDialog(const QString& suggested, const QString& userName,
                                 const QString& folder);

} // namespace tarnwick
