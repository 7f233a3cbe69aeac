// SPDX-License-Identifier: GPL-3.0-or-later
// user_file_names.cpp: a reader's name in file names.
#include "user_file_names.h"

#include <QCryptographicHash>
#include <QUrl>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

// Room for a saved game's own name beside the user's: "глава1." before it, ".qsv" after.
constexpr qsizetype maxSavedGamePart = 200;
// With the quest's hash beside it, a resume file's name stays well within 255 bytes.
constexpr qsizetype maxResumePart = 160;

// part when its UTF-8 fits in maxBytes; otherwise as much of its start as leaves room for
// "~" and a hash of whole, so that two long names alike up to their last letter still differ.
QString fitted(const QString& part, const QString& whole, qsizetype maxBytes)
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

} // namespace

QString nameHash(const QString& text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

QString nameInSavedGame(const QString& userName)
{
    QString part = userName;
    part.replace(u'/', u"%2F"_s).replace(QChar(0), u"%00"_s);
    return fitted(part, userName.toCaseFolded(), maxSavedGamePart);
}

QString nameInResumeFile(const QString& userName)
{
    const QString folded = userName.toCaseFolded();
    return fitted(QString::fromLatin1(QUrl::toPercentEncoding(folded, {}, ".")), folded,
                  maxResumePart);
}

} // namespace tarnwick
