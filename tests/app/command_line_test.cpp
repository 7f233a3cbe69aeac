// SPDX-License-Identifier: GPL-3.0-or-later
// The player's command line.
#include "app/command_line.h"

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace Qt::Literals::StringLiterals;

TEST(CommandLine, ArgumentsAsTheyAreGiven)
{
    struct Case
    {
        QStringList args;
        std::optional<CommandLine> expected; // nothing: a usage error
    };
    const auto quest = [](const QString& path) {
        CommandLine line;
        line.quest = path;
        return line;
    };
    CommandLine noIntro = quest(u"/home/a/Квест.qst"_s);
    noIntro.noIntro = true;
    CommandLine help;
    help.help = true;
    CommandLine version;
    version.version = true;
    CommandLine dash = quest(u"/work/-x.qst"_s);
    // Relative paths are resolved against /work and normalized (../Quests/./q.qst becomes
    // /Quests/q.qst), --no-intro may come before or after the quest, and "--" lets a quest name
    // start with a dash that alone would be an unknown option.
    for (const Case& c : {
             // No arguments parse to a default CommandLine, while a single empty argument is a
             // usage error.
             Case{{}, CommandLine{}},
             Case{{u"q.qst"_s}, quest(u"/work/q.qst"_s)},
             Case{{u"../Quests/./q.qst"_s}, quest(u"/Quests/q.qst"_s)},
             Case{{u"/tmp/Мой квест.qst"_s}, quest(u"/tmp/Мой квест.qst"_s)},
             Case{{u"--no-intro"_s, u"/home/a/Квест.qst"_s}, noIntro},
             Case{{u"/home/a/Квест.qst"_s, u"--no-intro"_s}, noIntro},
             Case{{u"--help"_s}, help},
             Case{{u"-h"_s}, help},
             Case{{u"--version"_s}, version},
             Case{{u"--"_s, u"-x.qst"_s}, dash},
             Case{{u"-x.qst"_s}, std::nullopt},
             Case{{u"--zoom=2"_s}, std::nullopt},
             Case{{u"a.qst"_s, u"b.qst"_s}, std::nullopt},
             Case{{u""_s}, std::nullopt},
         }) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const Result<CommandLine> line = parseCommandLine(c.args, u"/work"_s);
        // Checking success first keeps *c.expected from being read when an error was expected, and
        // prints the reason when a parse fails unexpectedly.
        ASSERT_EQ(bool(line), c.expected.has_value()) << line.reason().toStdString();
        if (line) {
            EXPECT_EQ(*line, *c.expected);
        } else {
            // Every usage error must carry a reason to show.
            EXPECT_FALSE(line.reason().isEmpty());
        }
    }
}

TEST(CommandLine, TheUsageNamesEveryOption)
{
    // Only the long forms are checked here, not -h.
    for (const QString& option : {u"--no-intro"_s, u"--help"_s, u"--version"_s})
        EXPECT_TRUE(usage().contains(option)) << option.toStdString();
}
