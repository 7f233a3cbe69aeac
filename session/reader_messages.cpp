// SPDX-License-Identifier: GPL-3.0-or-later
// reader_messages.cpp: the reader's texts, verbatim.
#include "session/reader_messages.h"

#include "saves/saved_game.h"

#include <QDir>
#include <QFileInfo>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString gainedTitle = u"Ты получил предмет"_s;
const QString lostTitle = u"Ты отдал предмет"_s;
const QString savedGamesFilter = u"Сохранения квестов Draventa (*.qsv)"_s;
const QString stoppedTitle = u"Квест остановлен"_s;
const QString tooMuchMemory = u"Квест остановлен: он занял слишком много памяти."_s;

MessageBoxRequest warning(const QString& prompt, const QString& title)
{
    return {prompt, title, MessageButtons::Ok, MessageIcon::Exclamation};
}

MessageBoxRequest unreadableQuest(const QString& path, const QString& outcome)
{
    return warning(
        u"Не удаётся прочитать файл квеста «%1». %2"_s.arg(QDir::toNativeSeparators(path), outcome),
        u"Квест не открывается"_s);
}

// The inventory's events: plain boxes, as the statements always showed them.
MessageBoxRequest itemMessage(const GameEvent& event)
{
    using Kind = GameEvent::Kind;
    switch (event.kind) {
    case Kind::ItemGained:
        return {u"Ты получил "_s + event.amount + event.text, gainedTitle};
    case Kind::ItemLost:
        return {u"Ты отдал "_s + event.amount + event.text, lostTitle};
    case Kind::AllOfItemLost:
        return {u"Ты отдал все "_s + event.text, lostTitle};
    default:
        return {u"Ты отдал всё!!!"_s, u"НЕ-Е-ЕТ !!!"_s};
    }
}

// Each user sees only the saved games named for them.
std::function<bool(const QString&)> savedGamesOf(const QString& userName)
{
    return [userName](const QString& fileName) { return listedForUser(fileName, userName); };
}

} // namespace

MessageBoxRequest readerMessage(const GameEvent& event)
{
    using Kind = GameEvent::Kind;
    const QString path = QDir::toNativeSeparators(event.text);
    switch (event.kind) {
    case Kind::QuestUnreadable:
        return unreadableQuest(event.text, u"Игра продолжается без изменений."_s);
    case Kind::QuestGoneMidTurn:
        return unreadableQuest(event.text, u"Ход остановлен."_s);
    case Kind::SavedGameUnreadable:
        return warning(
            u"Не удаётся прочитать сохранение «%1». Игра продолжается без изменений."_s.arg(path),
            u"Сохранение не открывается"_s);
    case Kind::SaveNotWritten:
        return warning(u"Не удалось записать сохранение %1. Прежнее сохранение с этим именем не "
                       u"тронуто, игра продолжается."_s.arg(event.text),
                       u"Сохранение не записано"_s);
    case Kind::LineCut:
        return warning(u"Строка %1 квеста длиннее 1 МБ; её конец пропущен."_s.arg(event.number),
                       u"Слишком длинная строка"_s);
    case Kind::CallsTooDeep:
        return warning(u"Вызовы «proc» вложены слишком глубоко: заняты все %1 номеров файлов. "
                       u"Ход остановлен."_s.arg(event.number),
                       u"Слишком глубокая вложенность"_s);
    default:
        return itemMessage(event);
    }
}

MessageBoxRequest unreadableQuestAtStart(const QString& path)
{
    return unreadableQuest(path, u"Выберите другой квест."_s);
}

MessageBoxRequest noQuestChosen()
{
    // Enter asks again; only a deliberate Cancel (or closing the box) ends the program.
    return {u"Требуется ввести имя квеста!"_s, u"Введи имя!"_s,       MessageButtons::RetryCancel,
            MessageIcon::Exclamation,          MessageAnswer::Cancel, MessageAnswer::Retry};
}

MessageBoxRequest resumeQuestion(const QString& questPath)
{
    // Escape, or closing the box, goes on too: answering No replaces the file after the
    // run, and the way back to where they were would be lost without their saying so.
    return {u"Продолжить с того места, где вы остановились?"_s,
            QFileInfo(questPath).fileName(),
            MessageButtons::YesNo,
            MessageIcon::Question,
            MessageAnswer::Yes,
            MessageAnswer::Yes};
}

MessageBoxRequest resumeNotKept(const QString& why)
{
    return warning(u"Не удалось запомнить, где вы остановились (%1). Прежнее место остаётся как "
                   u"было; игра идёт дальше."_s.arg(why),
                   u"Место остановки не запомнено"_s);
}

MessageBoxRequest stoppedTurnMessage(RunStop stop, qint64 linesRun, qint64 linesRead)
{
    if (stop == RunStop::StateTooLarge)
        return warning(tooMuchMemory, stoppedTitle);
    // The reader who stops a long turn is told what the guard would tell: what it had run.
    const QString what = stop == RunStop::ReadBudget
                             ? u"прочитал %1 строк"_s.arg(QString::number(linesRead))
                             : u"выполнил %1 строк"_s.arg(QString::number(linesRun));
    return warning(u"Квест %1 подряд, не дожидаясь выбора, и остановлен: похоже, он "
                   u"зациклился."_s.arg(what),
                   stoppedTitle);
}

QString stoppedTurnLine(RunStop stop, qint64 linesRun, qint64 linesRead)
{
    if (stop == RunStop::StateTooLarge)
        return u"\n("_s + tooMuchMemory + u")\n"_s;
    return stop == RunStop::ReadBudget ? u"\n(квест остановлен: прочитано %1 строк подряд)\n"_s.arg(
                                             QString::number(linesRead))
                                       : u"\n(квест остановлен: выполнено %1 строк подряд)\n"_s.arg(
                                             QString::number(linesRun));
}

FileDialogRequest questDialog(const QString& folder)
{
    // "…|*.qst" in Qt's form.
    return {u"Какой квест вы хотите загрузить?"_s,
            u"Квесты Draventa (*.qst)"_s,
            u"qst"_s,
            folder,
            QString(),
            {}}; // the filter alone decides what is listed
}

FileDialogRequest loadGameDialog(const QString& folder, const QString& userName)
{
    return {u"Какое сохранение вы желаете загрузить?"_s,
            savedGamesFilter,
            QString(),
            folder,
            QString(),
            savedGamesOf(userName)};
}

FileDialogRequest saveGameDialog(const QString& suggested, const QString& userName,
                                 const QString& folder)
{
    // The name chosen at the last save, offered in the folder where Load game looks too (the
    // last save may have been made elsewhere, before a load).
    const QString name = folder.isEmpty() ? suggested : QFileInfo(suggested).fileName();
    return {u"Куда вы хотите сохраниться?"_s,
            savedGamesFilter,
            QString(),
            folder,
            name,
            savedGamesOf(userName)};
}

} // namespace tarnwick
