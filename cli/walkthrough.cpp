// SPDX-License-Identifier: GPL-3.0-or-later
// walkthrough.cpp: reading a walkthrough, and comparing its steps with the game.
#include "cli/walkthrough.h"

#include "cli/json_report.h"
#include "interpreter/inventory.h"
#include "interpreter/regular_file.h"
#include "interpreter/upper_case.h"
#include "interpreter/variables.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

#include <cmath>

namespace tarnwick::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

// Appended to the errors for an unknown step and an unknown expectation, so each such error lists
// every form a line may take.
const QString stepForms =
    u"a step is \"press CAPTION\", \"expect text TEXT\", \"expect item NAME COUNT\", "
    u"\"expect var NAME VALUE\" or \"expect box TEXT\""_s;

// What an expectation reads after "expect", and what it needs after its word.
struct ExpectRule
{
    QLatin1StringView word;
    WalkStep::Kind kind;
    QLatin1StringView form; // as the error for a line without its argument shows it
};

// parseStep tries these rows in order and takes the first whose word equals the one after
// "expect"; a word matching none gives "unknown expectation".
const ExpectRule expectRules[] = {
    {"text"_L1, WalkStep::Kind::Text, "expect text TEXT"_L1},
    {"item"_L1, WalkStep::Kind::Item, "expect item NAME COUNT"_L1},
    {"var"_L1, WalkStep::Kind::Variable, "expect var NAME VALUE"_L1},
    {"box"_L1, WalkStep::Kind::Box, "expect box TEXT"_L1},
};

// The first word of text and the rest, blanks around them dropped.
std::pair<QStringView, QStringView> firstWord(QStringView text)
{
    // Only a space splits the word from the rest; trimming here and on the rest drops any
    // whitespace. For example "press  Go on" gives "press" and "Go on".
    text = text.trimmed();
    const qsizetype blank = text.indexOf(u' ');
    if (blank < 0)
        return {text, {}};
    return {text.first(blank), text.sliced(blank + 1).trimmed()};
}

// "NAME NUMBER": the name and the number after its last blank.
std::optional<std::pair<QString, float>> nameAndNumber(QStringView text, bool whole)
{
    // The last blank is taken, so a name may hold blanks: "old key 2" gives the name "old key" and
    // 2. No blank, or one at the very start, leaves no name.
    const qsizetype blank = text.lastIndexOf(u' ');
    if (blank <= 0)
        return std::nullopt;
    const QString name = text.first(blank).trimmed().toString();
    const QStringView number = text.sliced(blank + 1);
    bool ok = false;
    // Items parse as whole numbers, so "expect item key 2.5" fails here; variables accept
    // fractions.
    const float value = whole ? float(number.toInt(&ok)) : number.toFloat(&ok);
    if (!ok || name.isEmpty())
        return std::nullopt;
    return std::pair{name, value};
}

// The step on a line that is not blank or a comment, or what is wrong with it.
Result<WalkStep> parseStep(QStringView line)
{
    const auto [keyword, rest] = firstWord(line);
    // Keywords are compared case-sensitively, so "Press" is an unknown step.
    if (keyword == u"press"_s) {
        if (rest.isEmpty())
            return Failure{u"\"press\" needs a caption or a number: press CAPTION"_s};
        return WalkStep{WalkStep::Kind::Press, 0, rest.toString(), 0};
    }
    if (keyword != u"expect"_s)
        return Failure{u"unknown step \"%1\": %2"_s.arg(keyword, stepForms)};
    const auto [word, argument] = firstWord(rest);
    for (const ExpectRule& rule : expectRules) {
        if (word != rule.word)
            continue;
        // Items and variables need a name and a number; text and box steps take the whole rest,
        // blanks inside included.
        const bool named =
            rule.kind == WalkStep::Kind::Item || rule.kind == WalkStep::Kind::Variable;
        if (!named && !argument.isEmpty())
            return WalkStep{rule.kind, 0, argument.toString(), 0};
        // A text or box step reaches this point only with an empty argument, so it falls into the
        // "a text" error below.
        const auto parsed =
            named ? nameAndNumber(argument, rule.kind == WalkStep::Kind::Item) : std::nullopt;
        if (!parsed)
            return Failure{u"\"expect %1\" needs %2: %3"_s.arg(
                rule.word,
                rule.kind == WalkStep::Kind::Item       ? u"a name and a whole count"_s
                : rule.kind == WalkStep::Kind::Variable ? u"a name and a number"_s
                                                        : u"a text"_s,
                rule.form)};
        // For named kinds, text holds the name and value the number.
        return WalkStep{rule.kind, 0, parsed->first, parsed->second};
    }
    return Failure{u"unknown expectation \"expect %1\": %2"_s.arg(word, stepForms)};
}

QString quoted(QStringView text)
{
    return u"\"%1\""_s.arg(text);
}

// The screen as one line of a report: its line ends shown as "\n", its length bounded.
QString shownScreen(const QString& screen)
{
    // The cut is made before CR LF pairs become "\n", so the 300 counts characters of the screen
    // itself. The ellipsis marks only a screen longer than that.
    constexpr qsizetype most = 300;
    QString shown = screen.left(most);
    shown.replace(u"\r\n"_s, u"\\n"_s);
    return quoted(shown) + (screen.size() > most ? u"…"_s : QString());
}

std::optional<QString> unmetText(const WalkStep& step, const GameState& state)
{
    // A case-sensitive search for the text anywhere on the screen, across line ends as well.
    if (state.screenText.contains(step.text))
        return std::nullopt;
    return u"expected the text %1 on the screen, got %2"_s.arg(quoted(step.text),
                                                               shownScreen(state.screenText));
}

// Counted as "if" counts it: the item's row found by its key, 0 when none is held. The name is
// looked for as "inv+ NAME" gives it, with the blank the statement is padded with.
std::optional<QString> unmetItem(const WalkStep& step, const GameState& state)
{
    // Rows past invMax are not held items, so a key found there counts as 0.
    const int row = state.findRow(itemKey(step.text + u' '));
    const qint32 count = row <= state.invMax() ? state.rows().at(row).count : 0;
    // The count is compared as a float: "expect item key 3" is met by a count of 3.
    if (float(count) == step.value)
        return std::nullopt;
    return u"expected item %1 %2, got %3"_s.arg(quoted(step.text), QString::number(step.value),
                                                QString::number(count));
}

// The variable as an assignment names it (blanks dropped, upper-cased); one never set reads 0.
std::optional<QString> unmetVariable(const WalkStep& step, const GameState& state)
{
    // The name is wrapped as an assignment " NAME=0 " so that it is normalised exactly as the
    // quest's own assignments are. The scan stops at the first variable with that name.
    const QString name = Assignment(u" "_s + step.text + u"=0 "_s).name();
    std::optional<float> value;
    for (int i = 0; i <= state.varMax() && !value; ++i)
        if (state.vars().at(i).name == name)
            value = state.vars().at(i).value;
    const float got = value.value_or(0);
    // NaN is unequal to itself, so a NaN value is matched to a NaN expectation separately.
    if (got == step.value || (std::isnan(got) && std::isnan(step.value)))
        return std::nullopt;
    return u"expected var %1 %2, got %3"_s.arg(quoted(step.text), jsonNumber(step.value),
                                               value ? jsonNumber(got) : u"0 (never set)"_s);
}

// A box matches when either its title or its prompt contains the text. The boxes that did not
// match are all listed in the failure message.
std::optional<QString> unmetBox(const WalkStep& step, std::span<const MessageBoxRequest> boxes)
{
    QStringList shown;
    for (const MessageBoxRequest& box : boxes) {
        if (box.title.contains(step.text) || box.prompt.contains(step.text))
            return std::nullopt;
        shown += quoted(box.title + u": "_s + box.prompt);
    }
    return u"expected a message box with %1, got %2"_s.arg(
        quoted(step.text), shown.isEmpty() ? u"none since the last press"_s : shown.join(u", "_s));
}

} // namespace

Result<Walkthrough> parseWalkthrough(const QString& path, QStringView text)
{
    Walkthrough walk{path, {}};
    qint64 number = 0;
    // Every line is counted, blank and comment lines included, so the numbers in errors and steps
    // are the file's own line numbers.
    for (QStringView line : text.tokenize(u'\n')) {
        ++number;
        line = line.trimmed(); // a CR of CR LF too
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        Result<WalkStep> step = parseStep(line);
        if (!step)
            return Failure{u"%1:%2: error: %3"_s.arg(path, QString::number(number), step.reason())};
        walk.steps.push_back(*step);
        // parseStep does not know the line number, so it is set after the step is stored.
        walk.steps.back().line = number;
    }
    return walk;
}

Result<Walkthrough> readWalkthrough(const QString& path)
{
    QFile file;
    if (!openRegularFile(file, path))
        return Failure{
            u"%1: error: cannot be read (it is missing, unreadable or not a regular file)"_s.arg(
                path)};
    // A stateless decoder over the whole file: any invalid UTF-8 sequence sets hasError and
    // rejects the walkthrough as a whole.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(file.readAll());
    if (decoder.hasError())
        return Failure{u"%1: error: the walkthrough is not UTF-8"_s.arg(path)};
    return parseWalkthrough(path, text);
}

// A caption match returns at once and wins over numbering: a button captioned "2" is pressed by
// its caption. Only without such a match is the text read as a number. For example, with buttons
// 0, 3 and 5 enabled, "2" presses button 3.
Result<int> buttonToPress(const WalkStep& step, const GameState& state)
{
    QList<int> enabled;
    QStringList captions;
    for (int i = 0; i < int(state.buttons.size()); ++i) {
        const ChoiceButton& button = state.buttons[i];
        if (!button.enabled)
            continue;
        if (button.caption.trimmed() == step.text)
            return i;
        enabled += i;
        // Captions are gathered only for the failure message; a successful match returns before
        // the list is complete.
        captions += quoted(button.caption.trimmed());
    }
    bool isNumber = false;
    const int n = step.text.toInt(&isNumber);
    if (isNumber && n >= 1 && n <= enabled.size())
        return enabled[n - 1];
    return Failure{u"expected a button %1, got %2"_s.arg(
        quoted(step.text),
        captions.isEmpty() ? u"no buttons"_s : u"the buttons "_s + captions.join(u", "_s))};
}

std::optional<QString> unmetExpectation(const WalkStep& step, const GameState& state,
                                        std::span<const MessageBoxRequest> boxes)
{
    // Press steps are handled by buttonToPress, so here they count as met.
    switch (step.kind) {
    case WalkStep::Kind::Text:
        return unmetText(step, state);
    case WalkStep::Kind::Item:
        return unmetItem(step, state);
    case WalkStep::Kind::Variable:
        return unmetVariable(step, state);
    case WalkStep::Kind::Box:
        return unmetBox(step, boxes);
    case WalkStep::Kind::Press:
        break;
    }
    return std::nullopt;
}

} // namespace tarnwick::cli
