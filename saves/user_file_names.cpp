// SPDX-License-Identifier: GPL-3.0-or-later
// user_file_names.cpp: a reader's name in file names.
#include "saves/user_file_names.h"

#include <QCryptographicHash>
#include <QUrl>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

// Leaves room for a saved game's own name beside the user's, "." before it and ".qsv" after:
// at least 43 bytes of a file name, enough for the start of a long one and its hash.
constexpr qsizetype maxSavedGamePart = 200;
// With the quest's hash beside it, a resume file's name stays well within 255 bytes.
constexpr qsizetype maxResumePart = 160;

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Whether text holds two hex digits at i: a "%" before them reads as an encoded byte.
bool hexPairAt(const QString& text, qsizetype i)
{
    return i + 1 < text.size() && isHexDigit(text[i]) && isHexDigit(text[i + 1]);
}

} // namespace

QString nameHash(const QString& text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

QString fittedWithHash(const QString& part, const QString& whole, qsizetype maxBytes)
{
    if (part.toUtf8().size() <= maxBytes)
        return part;
    const QString tail = u'~' + nameHash(whole);
    QString start;
    qsizetype bytes = tail.size();
    for (const char32_t letter : part.toUcs4()) { // never half a letter
        const QString one = QString::fromUcs4(&letter, 1);
        bytes += one.toUtf8().size();
        if (bytes > maxBytes)
            break;
        start += one;
    }
    return start + tail;
}

QString nameInSavedGame(const QString& userName)
{
    QString part;
    for (qsizetype i = 0; i < userName.size(); ++i) {
        const QChar c = userName[i];
        if (c == u'/')
            part += u"%2F"_s;
        else if (c == QChar(0))
            part += u"%00"_s;
        else if (c == u'.')
            part += u"%2E"_s;
        else if (c == u'%' && hexPairAt(userName, i + 1))
            part += u"%25"_s;
        else
            part += c;
    }
    return fittedWithHash(part, userName.toCaseFolded(), maxSavedGamePart);
}

QString nameInResumeFile(const QString& userName)
{
    const QString folded = userName.toCaseFolded();
    return fittedWithHash(QString::fromLatin1(QUrl::toPercentEncoding(folded, {}, ".")), folded,
                          maxResumePart);
}

} // namespace tarnwick
