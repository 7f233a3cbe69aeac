// SPDX-License-Identifier: GPL-3.0-or-later
// saved_game.cpp: writing saved games.
#include "saves/saved_game.h"

#include "interpreter/text_encoding.h"
#include "saves/user_file_names.h"

#include <QDir>
#include <QFile>

#include <climits>
#include <cmath>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString lineEnd = u"\r\n"_s;

// A size as the reader reads it: "3 МБ", "12 КБ", "700 байт", rounded up.
QString sizeInWords(qint64 bytes)
{
    if (bytes >= 1 << 20)
        return u"%1 МБ"_s.arg((bytes + (1 << 20) - 1) >> 20);
    if (bytes >= 1 << 10)
        return u"%1 КБ"_s.arg((bytes + (1 << 10) - 1) >> 10);
    return u"%1 байт"_s.arg(bytes);
}

// Plain decimal digits of |value| rounded to seven significant digits.
QString sevenDigits(double magnitude)
{
    if (magnitude == 0)
        return u"0"_s;
    // "d.dddddde+XX": the digits and the power of ten of the first one.
    const QString scientific = QString::number(magnitude, 'e', 6);
    QString digits = scientific.left(1) + scientific.mid(2, 6);
    const int exponent = scientific.mid(scientific.indexOf(u'e') + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);
    const int beforePoint = exponent + 1;
    if (beforePoint <= 0)
        return u"."_s + QString(-beforePoint, u'0') + digits;
    if (beforePoint >= digits.size())
        return digits + QString(beforePoint - digits.size(), u'0');
    return digits.left(beforePoint) + u'.' + digits.mid(beforePoint);
}

// Beyond the float range: 1 and 39 zeros reads back as infinity.
const QString infinityDigits = u"1"_s + QString(39, u'0');

} // namespace

QString numberItem(double value)
{
    if (std::isnan(value)) // reads back as infinity minus infinity
        return u" "_s + infinityDigits + u"-"_s + infinityDigits + u" "_s;
    const QString digits = std::isinf(value) ? infinityDigits : sevenDigits(std::fabs(value));
    // A leading "-" would be read as a subtraction from the variable with the empty name,
    // whatever that holds: a negative number is written as a subtraction from zero.
    return (value < 0 ? u"0-"_s : u" "_s) + digits + u" "_s;
}

QString numberItem(float value)
{
    return numberItem(double(value));
}

QString countItem(qint32 count)
{
    return (count < 0 ? u""_s : u" "_s) + QString::number(count) + u" "_s;
}

SavedState savedStateOf(const GameState& state)
{
    SavedState saved;
    saved.screenText = state.screenText;
    for (int i = 0; i < buttonCount && state.buttons[i].enabled; ++i)
        saved.buttons[i] = state.buttons[i]; // the enabled ones are always the first
    saved.rows = state.rows();
    saved.invMax = state.invMax();
    saved.vars = state.vars();
    saved.varMax = state.varMax();
    saved.questEncoding = state.questEncoding;
    return saved;
}

QString savedGameText(const SavedState& state, QStringView label)
{
    QString text;
    const auto line = [&text](const QString& l) { text += l + lineEnd; };
    if (label.isEmpty()) {
        // The screen, one line per line; a last part without a line end (the last screen
        // statement was "print") becomes a line too, so no text is lost.
        QStringView rest = state.screenText;
        while (!rest.isEmpty()) {
            const qsizetype k = rest.indexOf(lineEnd);
            line(u"PrintLn "_s + (k < 0 ? rest : rest.first(k)).toString());
            rest = k < 0 ? QStringView() : rest.sliced(k + 2);
        }
        // A button without a label came from a "btn" without a comma, and is written so.
        for (const ChoiceButton& b : state.buttons)
            if (b.enabled)
                line(u"Btn "_s + (b.tag.isEmpty() ? b.caption : b.tag + u","_s + b.caption));
    }
    line(u"InvKill"_s);
    for (int i = 0; i <= state.invMax && i < state.rows.size(); ++i) {
        const InventoryRow& row = state.rows[i];
        const QString name = row.text.sliced(row.text.indexOf(u' ') + 1);
        // A single item goes without its count, unless its name holds a comma: "5,x" alone
        // would read back as five of "x".
        line(row.count == 1 && !name.contains(u',')
                 ? u"Inv+ "_s + name
                 : u"Inv+ "_s + countItem(row.count) + u","_s + name);
    }
    line(u"PerKill"_s);
    for (int i = 0; i <= state.varMax && i < state.vars.size(); ++i)
        line(state.vars[i].name + u"="_s + numberItem(state.vars[i].value));
    if (!label.isEmpty())
        text += u"Cls"_s + lineEnd + u"GoTo "_s + label.toString() + lineEnd;
    return text;
}

QByteArray savedGameBytes(const SavedState& state, QStringView label)
{
    const QString text = savedGameText(state, label);
    const QByteArray utf8 = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    if (state.questEncoding == TextEncoding::Utf8)
        return utf8;
    // A text Windows-1251 cannot hold (an emoji from a saved game loaded into this quest)
    // would lose characters; Windows-1251 whose every letter pairs up as UTF-8 ("Жё" is a
    // UTF-8 "ж") would be read back as UTF-8, and so changed. Either is kept in UTF-8 with
    // the mark, which every loader reads.
    const std::optional<QByteArray> ansi = encodeWindows1251(text);
    return !ansi || detectEncoding(*ansi).encoding == TextEncoding::Utf8 ? utf8 : *ansi;
}

QString savedGameEnding(const QString& userName)
{
    return u"."_s + nameInSavedGame(userName) + u".qsv"_s;
}

namespace {

// The writer makes "name.XXXXXX" beside a save first: its name must leave room for that.
constexpr qsizetype longestSavedGameName = NAME_MAX - temporaryNameSuffixBytes;

// The file name (no folder in it) a chosen one stands for, before it is fitted.
QString namedForUser(const QString& chosen, const QString& userName, const QString& ending)
{
    if (listedForUser(chosen, userName))
        return chosen; // a name the user's load dialog lists already
    const qsizetype at = chosen.indexOf(u".qsv"_s);
    const QString base = at < 0 ? chosen : chosen.left(at);
    // "x.Иван.qsv.old" is cut to "x.Иван", which needs only ".qsv" back.
    if ((base + u".qsv"_s).endsWith(ending, Qt::CaseInsensitive))
        return base + u".qsv"_s;
    return base + ending;
}

// The name, which ends with ending in some letter case, as it fits the file system: when it
// is too long, its own part before the ending is cut and followed by "~" and a hash of it.
QString fittedSavedGameName(const QString& name, const QString& ending)
{
    if (name.toUtf8().size() <= longestSavedGameName)
        return name;
    // Letter cases pair one UTF-16 unit with one, so the ending has as many in the name.
    const QString own = name.chopped(ending.size());
    return fittedWithHash(own, own, longestSavedGameName - ending.toUtf8().size()) + ending;
}

} // namespace

QString savedGamePath(const QString& chosenName, const QString& userName)
{
    // A ".qsv" in a folder's name must not send the save somewhere else.
    const qsizetype nameStart = chosenName.lastIndexOf(u'/') + 1;
    const QString ending = savedGameEnding(userName);
    return chosenName.left(nameStart) +
           fittedSavedGameName(namedForUser(chosenName.sliced(nameStart), userName, ending),
                               ending);
}

bool listedForUser(const QString& fileName, const QString& userName)
{
    // The user's part of the ending holds no ".", so that a name ending with it has exactly
    // that user's part after its last "." before ".qsv": "g.a.b.qsv" is b's, never a.b's.
    return fileName.endsWith(savedGameEnding(userName), Qt::CaseInsensitive);
}

QString decodeSavedGame(const QByteArray& bytes)
{
    // Read by the rule every quest and saved game is read by.
    return decodeText(detectEncoding(bytes).encoding, bytes);
}

namespace {

// The lines of a saved game without a label as the writer makes them, one at a time: the
// parts in the order the writer makes them; each line belongs to the part it stands in, or
// to a later one.
class PlainSavedGameLines
{
public:
    bool take(QStringView line)
    {
        if (m_part <= Screen && line.startsWith(u"PrintLn "_s)) {
        } else if (m_part <= Buttons && line.startsWith(u"Btn "_s)) {
            m_part = Buttons;
        } else if (m_part <= Buttons && line == u"InvKill"_s) {
            m_part = Items;
        } else if (m_part == Items && line.startsWith(u"Inv+ "_s)) {
        } else if (m_part == Items && line == u"PerKill"_s) {
            m_part = Variables;
        } else if (m_part == Variables && line.contains(u'=') && !line.contains(u';') &&
                   !line.contains(u'&')) {
        } else {
            return false;
        }
        return true;
    }
    bool complete() const { return m_part == Variables; }

private:
    enum Part { Screen, Buttons, Items, Variables };
    Part m_part = Screen;
};

} // namespace

bool isPlainSavedGame(const QString& text)
{
    if (!text.endsWith(lineEnd))
        return false;
    PlainSavedGameLines lines;
    for (QStringView line : QStringView(text).chopped(2).split(lineEnd))
        if (!lines.take(line))
            return false;
    return lines.complete();
}

bool isPlainSavedGameFile(QFile& file, qint64 maxBytes)
{
    const qint64 size = file.size();
    if (size > maxBytes)
        return false;
    EncodingDetector detector(size);
    detector.readOn(file);
    const DetectedEncoding encoding = detector.result();
    if (!file.seek(encoding.textStart))
        return false;
    // A piece at a time, so that checking a file of hundreds of megabytes takes no more
    // than a piece and a line. A line the player would cut reads back otherwise.
    PlainSavedGameLines lines;
    QByteArray held;
    for (qint64 left = size - encoding.textStart; left > 0;) {
        const QByteArray piece = file.read(std::min<qint64>(left, 1 << 20));
        if (piece.isEmpty())
            return false;
        left -= piece.size();
        held += piece;
        qsizetype start = 0;
        for (qsizetype end; (end = held.indexOf("\r\n", start)) >= 0; start = end + 2)
            if (end - start > maxLineBytes ||
                !lines.take(
                    decodeText(encoding.encoding, QByteArrayView(held).sliced(start, end - start))))
                return false;
        held.remove(0, start);
        if (held.size() > maxLineBytes + 1) // a CR may wait for its LF
            return false;
    }
    return held.isEmpty() && lines.complete();
}

Result<QByteArray> readableSavedGameBytes(const SavedState& state, qint64 maxBytes)
{
    QByteArray bytes = savedGameBytes(state, {});
    if (bytes.size() > maxBytes)
        return Failure{u"сохраняемое больше %1, столько не прочитать"_s.arg(sizeInWords(maxBytes))};
    for (qsizetype start = 0, end; start < bytes.size(); start = end + 2) {
        end = bytes.indexOf("\r\n", start);
        if (end < 0)
            break;
        if (end - start > maxLineBytes)
            return Failure{u"строка текста длиннее %1, её не прочитать целиком"_s.arg(
                sizeInWords(maxLineBytes))};
    }
    return bytes;
}

Result<QString> writeSavedGameFile(const QString& path, const QByteArray& bytes, FileOutput& output)
{
    // A save is the reader's own file, readable as their other files are (0666 less the umask).
    const Result<void> written = writeWholeFile(path, bytes, LinkAtPath::Refuse, 0666, output);
    if (!written)
        return Failure{u"«%1»: %2"_s.arg(QDir::toNativeSeparators(path), written.reason())};
    return path;
}

Result<QString> writeSavedGame(const QString& chosenName, const QString& userName,
                               const GameState& state, QStringView label, FileOutput& output)
{
    return writeSavedGameFile(savedGamePath(chosenName, userName), savedGameBytes(state, label),
                              output);
}

} // namespace tarnwick
