// SPDX-License-Identifier: GPL-3.0-or-later
// command_line.cpp: reading the player's command line.
#include "app/command_line.h"

#include <QDir>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

// Walks the words once and fails at the first bad one; a word without a leading dash, or a lone
// "-", is the quest, made absolute against currentDir and cleaned, so with currentDir "/home/a"
// the word "../q/x.qst" becomes "/home/q/x.qst".
Result<CommandLine> parseCommandLine(const QStringList& args, const QString& currentDir)
{
    CommandLine line;
    bool optionsEnd = false; // after "--" every word is a path, even one like "-x.qst"
    for (const QString& arg : args) {
        // "--" must be tested before the general dash test below, or it would be reported as an
        // unknown option.
        if (!optionsEnd && arg == u"--"_s)
            optionsEnd = true;
        else if (!optionsEnd && (arg == u"--help"_s || arg == u"-h"_s))
            line.help = true;
        else if (!optionsEnd && arg == u"--version"_s)
            line.version = true;
        else if (!optionsEnd && arg == u"--no-intro"_s)
            line.noIntro = true;
        else if (!optionsEnd && arg.startsWith(u'-') && arg != u"-"_s)
            return Failure{u"неизвестный параметр %1"_s.arg(arg)};
        else if (line.quest)
            return Failure{u"квест может быть только один"_s};
        else if (arg.isEmpty())
            return Failure{u"пустое имя квеста"_s};
        else
            line.quest = QDir::cleanPath(QDir(currentDir).absoluteFilePath(arg));
    }
    // A flag given twice stays set; without a quest word, quest stays empty.
    return line;
}

QString usage()
{
    return u"Использование: tarnwick [--no-intro] [КВЕСТ.qst]\n"
           u"  КВЕСТ.qst     открыть этот квест вместо вопроса о квесте\n"
           u"  --no-intro    без заставки, сразу к выбору пользователя\n"
           u"  --help        эта справка\n"
           u"  --version     название и версия программы\n"_s;
}

} // namespace tarnwick
