// options.cpp: parsing the runner's command line.
#include "options.h"

#include <limits>

namespace tarnwick::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

bool toNumber(const QString& text, qint64 min, qint64 max, qint64* out)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < min || value > max)
        return false;
    *out = value;
    return true;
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
  --max-read N        остановиться с кодом 3, когда всего прочитано N строк,
                      включая строки, прочитанные при поиске меток
  --resume-dir ПАПКА  хранить там файл продолжения пользователя и квеста: продолжить
                      с него при запуске, если он есть, и записывать после каждого действия
  --trace             каждую выполненную строку и каждый поиск метки — в поток ошибок
                      в виде файл:строка: текст
  --play              играть в терминале вместо вывода JSON
Коды выхода: 0 — готово; 2 — ошибка в параметрах или квест не открывается;
3 — достигнут предел --max-lines или --max-read (JSON всё равно выводится).
)"_s;
}

Result<Options> parseOptions(const QStringList& arguments)
{
    Options options;
    QString firstError;
    QString* const error = &firstError;
    const auto fail = [&](const QString& message) {
        if (error->isEmpty())
            *error = message;
    };
    for (qsizetype i = 0; i < arguments.size() && error->isEmpty(); ++i) {
        const QString& arg = arguments[i];
        const auto value = [&]() -> QString {
            if (i + 1 >= arguments.size()) {
                fail(u"параметру %1 нужно значение"_s.arg(arg));
                return {};
            }
            return arguments[++i];
        };
        qint64 number = 0;
        if (arg == u"--help"_s || arg == u"-h"_s) {
            options.help = true;
        } else if (arg == u"--seed"_s) {
            if (toNumber(value(), 0, 0xFFFFFFFFll, &number))
                options.seed = quint32(number);
            else
                fail(u"--seed ждёт целое число от 0 до 4294967295"_s);
        } else if (arg == u"--user"_s) {
            options.user = value();
        } else if (arg == u"--save-to"_s) {
            options.saveTo = value();
        } else if (arg == u"--resume-dir"_s) {
            options.resumeDir = value();
        } else if (arg == u"--load-game"_s) {
            const QString path = value();
            if (error->isEmpty())
                options.actions.append(LoadGame{path});
        } else if (arg == u"--press"_s) {
            if (toNumber(value(), 0, 11, &number))
                options.actions.append(PressButton{int(number)});
            else
                fail(u"--press ждёт номер кнопки от 0 до 11"_s);
        } else if (arg == u"--new-game"_s) {
            options.actions.append(NewGame{});
        } else if (arg == u"--load-quest"_s) {
            const QString path = value();
            if (error->isEmpty())
                options.actions.append(LoadQuest{path});
        } else if (arg == u"--max-lines"_s || arg == u"--max-read"_s) {
            if (toNumber(value(), 0, std::numeric_limits<qint64>::max(), &number))
                (arg == u"--max-lines"_s ? options.maxLines : options.maxRead) = number;
            else
                fail(u"%1 ждёт неотрицательное целое число"_s.arg(arg));
        } else if (arg == u"--trace"_s) {
            options.trace = true;
        } else if (arg == u"--play"_s) {
            options.play = true;
        } else if (arg.startsWith(u"--"_s)) {
            fail(u"неизвестный параметр %1"_s.arg(arg));
        } else if (options.quest.isEmpty()) {
            options.quest = arg;
        } else {
            fail(u"квест указан дважды: %1 и %2"_s.arg(options.quest, arg));
        }
    }
    if (error->isEmpty() && !options.help && options.quest.isEmpty())
        fail(u"не указан файл квеста"_s);
    if (!error->isEmpty())
        return Failure{*error};
    return options;
}

} // namespace tarnwick::cli
