// SPDX-License-Identifier: GPL-3.0-or-later
// options.cpp: parsing the runner's command line.
#include "cli/options.h"

#include "interpreter/game.h"

#include <limits>

namespace tarnwick::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

// Walks the arguments; keeps the first error and stops there.
class ArgumentCursor
{
public:
    // Holds a reference to the argument list, which must outlive the cursor.
    explicit ArgumentCursor(const QStringList& arguments) : m_arguments(arguments) {}

    // Returns false once any error is recorded, so parsing stops at the first bad argument; the
    // index starts at -1, so the first call moves to argument 0.
    bool next() { return m_error.isEmpty() && ++m_index < m_arguments.size(); }
    const QString& current() const { return m_arguments[m_index]; }
    const QString& error() const { return m_error; }

    void fail(const QString& message)
    {
        // Later failures are dropped, so the message kept is always the first one.
        if (m_error.isEmpty())
            m_error = message;
    }

    // The argument after the current option.
    std::optional<QString> value()
    {
        // A missing value sets an error naming the option; a present value is taken even if it
        // begins with "--", so "--seed --press" takes "--press" as the seed.
        if (m_index + 1 >= m_arguments.size()) {
            fail(u"параметру %1 нужно значение"_s.arg(current()));
            return std::nullopt;
        }
        // Advancing here consumes the value, so the following next() moves past it.
        return m_arguments[++m_index];
    }

    // The value as a whole number in [min, max]; otherwise `message` is the error.
    std::optional<qint64> number(qint64 min, qint64 max, const QString& message)
    {
        const std::optional<QString> text = value();
        if (!text)
            return std::nullopt;
        bool ok = false;
        // toLongLong parses base 10 and rejects empty or non-numeric text; unparsable and
        // out-of-range values both give the caller's message.
        const qint64 n = text->toLongLong(&ok);
        if (ok && n >= min && n <= max)
            return n;
        fail(message);
        return std::nullopt;
    }

private:
    const QStringList& m_arguments;
    qsizetype m_index = -1;
    QString m_error;
};

constexpr qint64 noUpperLimit = std::numeric_limits<qint64>::max();
// Megabytes are shifted left by 20 in runLimits, so the largest allowed, 2^20, becomes 2^40 bytes,
// well inside qint64.
constexpr qint64 maxMemoryMiB = qint64(1) << 20; // a terabyte: any machine's memory

// Ties an exact argument to the function that reads it, and any value it takes, into Options.
struct OptionRule
{
    QLatin1StringView name;
    void (*take)(ArgumentCursor&, Options&);
};

// Scalar options given twice keep the last value, while --test and the action options append, so
// actions run in the order given on the command line.
const OptionRule optionRules[] = {
    {"--help"_L1, [](ArgumentCursor&, Options& o) { o.help = true; }},
    {"-h"_L1, [](ArgumentCursor&, Options& o) { o.help = true; }},
    {"--version"_L1, [](ArgumentCursor&, Options& o) { o.version = true; }},
    {"--trace"_L1, [](ArgumentCursor&, Options& o) { o.trace = true; }},
    {"--play"_L1, [](ArgumentCursor&, Options& o) { o.play = true; }},
    {"--coverage"_L1, [](ArgumentCursor&, Options& o) { o.coverage = true; }},
    {"--test"_L1,
     [](ArgumentCursor& c, Options& o) {
         if (const auto path = c.value())
             o.walkthroughs.append(*path);
     }},
    {"--new-game"_L1, [](ArgumentCursor&, Options& o) { o.actions.append(NewGame{}); }},
    {"--user"_L1, [](ArgumentCursor& c, Options& o) { o.user = c.value().value_or(o.user); }},
    {"--save-to"_L1, [](ArgumentCursor& c, Options& o) { o.saveTo = c.value(); }},
    {"--resume-dir"_L1, [](ArgumentCursor& c, Options& o) { o.resumeDir = c.value(); }},
    {"--load-game"_L1,
     [](ArgumentCursor& c, Options& o) {
         if (const auto path = c.value())
             o.actions.append(LoadGame{*path});
     }},
    {"--load-quest"_L1,
     [](ArgumentCursor& c, Options& o) {
         if (const auto path = c.value())
             o.actions.append(LoadQuest{*path});
     }},
    {"--seed"_L1,
     [](ArgumentCursor& c, Options& o) {
         // The range is the whole of quint32, so the cast cannot wrap: 4294967295 is kept and
         // 4294967296 is an error.
         if (const auto n =
                 c.number(0, 0xFFFFFFFFll, u"--seed ждёт целое число от 0 до 4294967295"_s))
             o.seed = quint32(*n);
     }},
    {"--press"_L1,
     [](ArgumentCursor& c, Options& o) {
         // Only the number's range is checked here; a press on a button that is not enabled is
         // refused later, when the game plays the actions.
         if (const auto n = c.number(0, 11, u"--press ждёт номер кнопки от 0 до 11"_s))
             o.actions.append(PressButton{int(*n)});
     }},
    {"--max-lines"_L1,
     [](ArgumentCursor& c, Options& o) {
         // On a missing or bad value the error is recorded and the earlier value is kept.
         o.maxLines = c.number(0, noUpperLimit, u"--max-lines ждёт неотрицательное целое число"_s)
                          .value_or(o.maxLines);
     }},
    {"--max-read"_L1,
     [](ArgumentCursor& c, Options& o) {
         o.maxRead = c.number(0, noUpperLimit, u"--max-read ждёт неотрицательное целое число"_s)
                         .value_or(o.maxRead);
     }},
    {"--max-memory"_L1,
     [](ArgumentCursor& c, Options& o) {
         // The lower bound of 1 keeps a zero or negative memory limit out.
         o.maxMemory = c.number(1, maxMemoryMiB,
                                u"--max-memory ждёт число мегабайт от 1 до %1"_s.arg(maxMemoryMiB))
                           .value_or(o.maxMemory);
     }},
};

const OptionRule* ruleFor(const QString& argument)
{
    // A linear search over the table; a null result means the argument names no known option.
    for (const OptionRule& rule : optionRules)
        if (argument == rule.name)
            return &rule;
    return nullptr;
}

} // namespace

QString usageText()
{
    return uR"(Использование: tarnwick-run [ПАРАМЕТРЫ] КВЕСТ
  --seed N            зерно генератора случайных чисел (по умолчанию — от часов)
  --user ИМЯ          имя пользователя (по умолчанию Default)
  --save-to ПУТЬ      ответ диалога сохранения на каждый "save" (по умолчанию — отмена)
  действия, по порядку, после первого запуска квеста:
  --press N           нажать кнопку выбора N (от 0 до 11)
  --new-game          Файл, Новая игра
  --load-quest ПУТЬ   Файл, Загрузить квест, выбрав ПУТЬ
  --load-game ПУТЬ    Файл, Загрузить игру, выбрав ПУТЬ
  --max-lines N       остановиться с кодом 3, когда всего выполнено N строк
  --max-read N        остановиться с кодом 3, когда всего прочитано N строк
                      (или N МБ текста): выполненные строки, строки меток, на которые
                      ведут переходы, и строки, просмотренные при поиске меток
  --max-memory N      остановиться с кодом 3, когда игра займёт больше N МБ памяти:
                      экран, инвентарь, переменные и сообщения для отчёта
                      (по умолчанию 256)
  --resume-dir ПАПКА  хранить там файл продолжения пользователя и квеста: продолжить
                      с него при запуске, если он есть, и записывать по ходу действий
                      (быстрая череда действий — одна запись последнего); в игре
                      в терминале (--play) — спросить, продолжить ли с него
  --trace             каждую выполненную строку и каждый поиск метки — в поток ошибок
                      в виде файл:строка: текст
  --play              играть в терминале вместо вывода JSON
  --test ПРОХОЖДЕНИЕ  пройти квест по файлу прохождения и сверить, что видно после
                      каждого шага (можно несколько раз: каждое — в новой игре);
                      без --max-lines не больше 10000000 строк на прохождение
  --coverage          с --test: строки квеста, до которых не дошло ни одно прохождение
  --version           название и версия программы
Коды выхода: 0 — готово; 1 — шаг прохождения (--test) не сошёлся; 2 — ошибка
в параметрах, квест не открывается или файл прохождения не читается; 3 — достигнут
предел --max-lines, --max-read или --max-memory (JSON всё равно выводится);
4 — файл продолжения (--resume-dir) не записан, и тогда, когда достигнут предел:
JSON выводится, причина — в потоке ошибок.
)"_s;
}

RunLimits runLimits(const Options& options)
{
    constexpr qint64 mostOfALine = maxLineBytes + 2; // CR LF
    // Turns the read limit in lines into a byte budget as well, counting each line at its longest
    // plus CR LF; a negative maxRead gives -1, and a product that would overflow qint64 is clamped
    // to its maximum instead.
    const qint64 bytes = options.maxRead < 0 ? -1
                         : options.maxRead > noUpperLimit / mostOfALine
                             ? noUpperLimit
                             : options.maxRead * mostOfALine;
    // maxMemory is in megabytes and becomes bytes here, so 256 turns into 268435456.
    return {options.maxLines, options.maxRead, bytes, options.maxMemory << 20};
}

Result<Options> parseOptions(const QStringList& arguments)
{
    Options options;
    ArgumentCursor cursor(arguments);
    // Reads the arguments left to right, then checks how they combine; the first error found,
    // while reading or in those checks, is the one returned.
    while (cursor.next()) {
        const QString& arg = cursor.current();
        // Exact option names are tried first; anything else starting with "--" is unknown, while
        // other text, including a single-dash word other than -h, is taken as the quest path, and
        // a second such word is an error.
        if (const OptionRule* rule = ruleFor(arg))
            rule->take(cursor, options);
        else if (arg.startsWith(u"--"_s))
            cursor.fail(u"неизвестный параметр %1"_s.arg(arg));
        else if (options.quest.isEmpty())
            options.quest = arg;
        else
            cursor.fail(u"квест указан дважды: %1 и %2"_s.arg(options.quest, arg));
    }
    // --help and --version need no quest, so they still work with nothing else given.
    if (!options.help && !options.version && options.quest.isEmpty())
        cursor.fail(u"не указан файл квеста"_s);
    if (options.coverage && options.walkthroughs.isEmpty())
        cursor.fail(u"--coverage нужен хотя бы один --test ПРОХОЖДЕНИЕ"_s);
    if (!options.walkthroughs.isEmpty() &&
        (options.play || options.resumeDir || !options.actions.isEmpty()))
        cursor.fail(u"--test не сочетается с --play, --resume-dir и действиями (--press, "
                    u"--new-game, --load-quest, --load-game): прохождение само нажимает кнопки"_s);
    // Walkthroughs without --max-lines get walkthroughMaxLines as their line limit, so each
    // walkthrough has a bound on the lines it runs.
    if (!options.walkthroughs.isEmpty() && options.maxLines < 0)
        options.maxLines = walkthroughMaxLines;
    if (!cursor.error().isEmpty())
        return Failure{cursor.error()};
    return options;
}

} // namespace tarnwick::cli
