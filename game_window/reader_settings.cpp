// SPDX-License-Identifier: GPL-3.0-or-later
// reader_settings.cpp: the list of recent quests, and the settings as they are kept.
#include "game_window/reader_settings.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

// Each setting is kept under one of these keys; keptValues writes and readerSettingsFrom reads the
// same constants, so renaming one loses the value readers already kept.
const QString zoomKey = u"zoom"_s;
const QString themeKey = u"theme"_s;
const QString positionKey = u"position"_s;
const QString extraSizeKey = u"extraSize"_s;
const QString folderKey = u"questFolder"_s;
const QString recentKey = u"recentQuests"_s;
const QString resumeKey = u"resume"_s;

// A stored number comes back as text; anything else (a list, a point) is no number.
std::optional<int> number(const QVariant& value)
{
    // Int is accepted too, because keptValues stores zoom as an int; both kinds go through
    // toString, so 125 and "125" give the same number.
    if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::Int)
        return std::nullopt;
    bool ok = false;
    // Text such as "12.5" or "" leaves ok false, giving nullopt rather than 0.
    const int n = value.toString().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

std::optional<QString> text(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// Room added to the window: none below, and no more than any screen has.
QSize extraSize(const QVariant& value)
{
    constexpr int most = 1 << 15;
    // Any value that is not a QSize becomes an invalid QSize (-1 by -1), which the check below
    // turns into 0 by 0.
    const QSize size = value.typeId() == QMetaType::QSize ? value.toSize() : QSize();
    // For example (40000, 10) is wider than 32768, so the whole size becomes 0 by 0, not just its
    // width.
    if (size.width() < 0 || size.height() < 0 || size.width() > most || size.height() > most)
        return QSize(0, 0);
    return size;
}

QStringList recentQuests(const QVariant& value)
{
    // A list of one path is kept as a bare text.
    if (value.typeId() != QMetaType::QStringList && value.typeId() != QMetaType::QString)
        return {};
    QStringList paths;
    // Relative paths and later copies are dropped and the first order is kept: ["/a", "x", "/a",
    // "/b"] gives ["/a", "/b"].
    for (const QString& path : value.toStringList())
        if (QDir::isAbsolutePath(path) && !paths.contains(path))
            paths << path;
    return paths.mid(0, maxRecentQuests);
}

} // namespace

QStringList withRecentQuest(QStringList recent, const QString& path)
{
    // Removing first moves a path that is already listed to the front: [a, b, c] with b gives [b,
    // a, c].
    recent.removeAll(path);
    recent.prepend(path);
    return recent.mid(0, maxRecentQuests);
}

ReaderSettings readerSettingsFrom(const std::function<QVariant(const QString& key)>& kept)
{
    ReaderSettings settings;
    // A zoom that is not one of zoomSteps, such as 110, leaves the default of 100.
    if (const std::optional<int> zoom = number(kept(zoomKey));
        zoom && std::find(zoomSteps.begin(), zoomSteps.end(), *zoom) != zoomSteps.end())
        settings.zoom = *zoom;
    if (const std::optional<QString> theme = text(kept(themeKey)))
        settings.theme = themeNamed(*theme).value_or(Theme::System);
    if (const QVariant position = kept(positionKey); position.typeId() == QMetaType::QPoint)
        settings.position = position.toPoint();
    settings.extraSize = extraSize(kept(extraSizeKey));
    // The folder must still exist at load time; otherwise questFolder stays empty.
    if (const std::optional<QString> folder = text(kept(folderKey));
        folder && QDir::isAbsolutePath(*folder) && QFileInfo(*folder).isDir())
        settings.questFolder = *folder;
    settings.recentQuests = recentQuests(kept(recentKey));
    // Any text but "false" counts as true, so "yes" resumes.
    if (const std::optional<QString> resume = text(kept(resumeKey)))
        settings.resume = *resume != u"false"_s;
    return settings;
}

QList<std::pair<QString, QVariant>> keptValues(const ReaderSettings& settings)
{
    // A missing position is kept as an invalid QVariant, which reads back as no position because
    // it is no QPoint.
    return {
        {zoomKey, settings.zoom},
        {themeKey, themeName(settings.theme)},
        {positionKey, settings.position ? QVariant(*settings.position) : QVariant()},
        {extraSizeKey, settings.extraSize},
        {folderKey, settings.questFolder},
        {recentKey, settings.recentQuests},
        {resumeKey, settings.resume ? u"true"_s : u"false"_s},
    };
}

} // namespace tarnwick
