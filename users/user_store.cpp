// SPDX-License-Identifier: GPL-3.0-or-later
// user_store.cpp: the user store and password hashing.
// Names are kept as percent-encoded keys: QSettings gives "/" and "\" a meaning of their
// own, so encoding is what lets every name a person can type come back as it was.
#include "users/user_store.h"

#include "users/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>

#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString section = u"Users"_s;
const QString preferences = u"Preferences"_s;
const QString lastLoginKey = u"Login/lastUser"_s;

// What a hash may ask of the machine that checks it: more would let a damaged or planted
// value freeze the login or exhaust memory.
constexpr qint64 maxMemoryKiB = 1024 * 1024; // 1 GiB
constexpr qint64 maxPasses = 10;

QString encode(const QString& name)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(name));
}

QString decode(const QString& key)
{
    // Most keys are plain ASCII letters and digits, which stand for themselves.
    const bool plain = std::all_of(key.begin(), key.end(),
                                   [](QChar c) { return c.unicode() < 0x80 && c != u'%'; });
    return plain ? key : QUrl::fromPercentEncoding(key.toLatin1());
}

// The encoded keys of name in the section, in any letter case of it.
QStringList keysOf(QSettings& settings, const QString& name)
{
    settings.beginGroup(section);
    const QStringList keys = settings.childKeys();
    settings.endGroup();
    QStringList found;
    for (const QString& key : keys)
        if (!key.isEmpty() && decode(key).compare(name, Qt::CaseInsensitive) == 0)
            found.append(key);
    return found;
}

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

Access accessOf(const QVariant& value)
{
    // Only a text is a password value: a hash whose quotes were lost reads as a list, and
    // "@Invalid()" or "@ByteArray()" as other types, and none of them may read as "".
    if (value.typeId() != QMetaType::QString)
        return Access::Locked;
    const QString text = value.toString();
    if (text.isEmpty())
        return Access::Open;
    return isWellFormedHash(text) ? Access::Password : Access::Locked;
}

} // namespace

bool isWellFormedHash(QStringView stored)
{
    static const QRegularExpression form(
        uR"(^\$argon2id\$v=19\$m=(\d{1,10}),t=(\d{1,10}),p=1\$([A-Za-z0-9+/]{11,88})\$([A-Za-z0-9+/]{22,88})$)"_s);
    const QRegularExpressionMatch match = form.match(stored.toString());
    if (!match.hasMatch())
        return false;
    const qint64 memory = match.capturedView(1).toLongLong();
    const qint64 passes = match.capturedView(2).toLongLong();
    const auto base64 = [](QStringView text) { return text.size() % 4 != 1; };
    return memory >= 8 && memory <= maxMemoryKiB && passes >= 1 && passes <= maxPasses &&
           base64(match.capturedView(3)) && base64(match.capturedView(4));
}

Access accessFor(const QList<QVariant>& values)
{
    bool hashed = false;
    for (const QVariant& value : values) {
        const Access access = accessOf(value);
        if (access == Access::Locked)
            return Access::Locked;
        hashed = hashed || access == Access::Password;
    }
    // Two keys for one name of which one holds a hash: the other would let anyone in as
    // that name, so neither does.
    if (hashed)
        return values.size() == 1 ? Access::Password : Access::Locked;
    return Access::Open;
}

namespace {

// The first maxLines lines of the file when it holds more (or the lines in its first
// maxBytes, when they are that long); nothing when it is short enough to read whole, or is
// no file to read: QSettings then reads it as it does.
std::optional<QByteArray> beginningOfLongFile(const QString& path, qsizetype maxLines)
{
    constexpr qsizetype maxBytes = 64 << 20;
    if (!QFileInfo(path).isFile()) // a FIFO would wait for a writer
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray read;
    qsizetype lines = 0;
    qsizetype lastLineEnd = 0; // past the last whole line read
    while (read.size() <= maxBytes) {
        const QByteArray more = file.read(1 << 20);
        if (more.isEmpty())
            return std::nullopt; // all of it: short enough
        for (qsizetype at = more.indexOf('\n'); at >= 0; at = more.indexOf('\n', at + 1)) {
            lastLineEnd = read.size() + at + 1;
            if (++lines == maxLines)
                break;
        }
        read += more;
        if (lines == maxLines) {
            if (lastLineEnd < read.size() || !file.atEnd())
                return read.left(lastLineEnd);
            return std::nullopt;
        }
    }
    if (file.atEnd())
        return std::nullopt;
    return read.left(lastLineEnd);
}

std::array<qint64, 4> stateOf(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {qint64(st.st_dev), qint64(st.st_ino), qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

} // namespace

UserStore::UserStore()
    : UserStore(QSettings(QSettings::IniFormat, QSettings::UserScope, u"Tarnwick"_s, u"Tarnwick"_s)
                    .fileName())
{}

UserStore::UserStore(const QString& iniFile, FileOutput& output, qsizetype maxLines)
    : m_file(QFileInfo(iniFile).absoluteFilePath()), m_output(output)
{
    if (const std::optional<QByteArray> beginning = beginningOfLongFile(m_file, maxLines)) {
        // What was read is kept aside for QSettings, which reads a file whole; the file itself
        // is never written while only part of it is known.
        m_cutCopy = std::make_unique<QTemporaryDir>();
        const QString copy = m_cutCopy->filePath(QFileInfo(m_file).fileName());
        if (m_cutCopy->isValid())
            static_cast<void>(writeWholeFile(copy, *beginning, LinkAtPath::Refuse, 0600,
                                             systemFileOutput(), Leftovers::NoneThere));
        m_settings = std::make_unique<QSettings>(copy, QSettings::IniFormat);
        m_cut = u"в нём больше %1 строк"_s.arg(QLocale(QLocale::Russian).toString(maxLines));
        m_unkept = m_cut;
        return;
    }
    m_settings = std::make_unique<QSettings>(m_file, QSettings::IniFormat);
}

UserStore::~UserStore() = default;

QString UserStore::fileName() const
{
    return m_file;
}

const UserStore::Index& UserStore::index() const
{
    m_settings->sync(); // what another copy of the program wrote meanwhile
    const std::array<qint64, 4> state = stateOf(m_settings->fileName());
    if (m_index && m_index->fileState == state)
        return *m_index;
    Index index{state, {}, {}};
    QStringList names; // the folded names, in the order first met
    m_settings->beginGroup(section);
    for (const QString& key : m_settings->childKeys()) {
        if (key.isEmpty())
            continue;
        const QString folded = decode(key).toCaseFolded();
        QStringList& keys = index.keysByName[folded];
        if (keys.isEmpty())
            names.append(folded);
        keys.append(key);
    }
    // By name in any letter case, as QString::compare without regard to case orders them:
    // that is the order of the case-folded names.
    std::stable_sort(names.begin(), names.end());
    index.users.reserve(names.size());
    for (const QString& folded : std::as_const(names)) {
        const QStringList& keys = index.keysByName[folded];
        QList<QVariant> values;
        for (const QString& key : keys)
            values.append(m_settings->value(key));
        const Access access = accessFor(values);
        index.users.append({decode(keys.first()), access,
                            access == Access::Password ? values.first().toString() : QString()});
    }
    m_settings->endGroup();
    m_index = std::move(index);
    return *m_index;
}

QStringList UserStore::storedKeys(const QString& name) const
{
    return index().keysByName.value(name.toCaseFolded());
}

void UserStore::prepareFolder()
{
    // The store holds password hashes: only its owner may look in its folder. One made
    // before by others' rules is made private too, unless it is a link (the user chose
    // where it leads) or a folder shared by all, like /tmp (sticky).
    const QByteArray folder = QFile::encodeName(QFileInfo(fileName()).absolutePath());
    struct stat st;
    if (::lstat(folder.constData(), &st) != 0) {
        QDir().mkpath(QFileInfo(QFile::decodeName(folder)).absolutePath());
        ::mkdir(folder.constData(), 0700);
    } else if (S_ISDIR(st.st_mode) && !(st.st_mode & S_ISVTX) && st.st_uid == ::geteuid() &&
               (st.st_mode & 077) != 0) {
        ::chmod(folder.constData(), st.st_mode & 07700);
    }
}

Result<void> UserStore::change(const std::function<void(QSettings&)>& edit)
{
    if (m_cut)
        return Failure{u"список пользователей не записывается (%1)"_s.arg(*m_cut)};
    prepareFolder();
    const Result<void> written =
        changeSettingsFile(QFileInfo(fileName()).absoluteFilePath(), edit, m_output, m_lockWait);
    m_settings->sync(); // the file as it is now, this change in it or not
    if (written)
        return {};
    if (!m_unkept)
        m_unkept = written.reason();
    return Failure{u"список пользователей не записывается (%1)"_s.arg(written.reason())};
}

std::optional<MessageBoxRequest> UserStore::unkeptNotice()
{
    if (!m_unkept || m_told)
        return std::nullopt;
    m_told = true;
    if (m_cut)
        return MessageBoxRequest{
            u"Список пользователей в «%1» слишком длинный: %2. Прочитано только начало, поэтому "
            u"в списке не все имена. Файл не будет переписан, чтобы остальные имена не пропали, "
            u"и на этот раз настройки не будут сохранены."_s.arg(
                QDir::toNativeSeparators(fileName()), *m_cut),
            u"Настройки не сохраняются"_s, MessageButtons::Ok, MessageIcon::Exclamation};
    return MessageBoxRequest{
        u"Не удалось записать настройки в «%1»: %2. На этот раз настройки не будут сохранены; "
        u"прежние остаются как были."_s.arg(QDir::toNativeSeparators(fileName()), *m_unkept),
        u"Настройки не сохраняются"_s, MessageButtons::Ok, MessageIcon::Exclamation};
}

namespace {

Failure locked(const QString& name)
{
    return {u"запись имени «%1» в списке пользователей повреждена или неоднозначна"_s.arg(name)};
}

} // namespace

Result<void> UserStore::write(const QString& name, const QString& value)
{
    m_settings->sync(); // what another copy of the program wrote meanwhile
    if (find(name).value_or(User{}).access == Access::Locked)
        return locked(name);
    // A malformed file is rewritten well-formed; only a file that cannot be written fails.
    return change([&name, &value](QSettings& file) {
        const QStringList existing = keysOf(file, name);
        file.setValue(section + u'/' + (existing.isEmpty() ? encode(name) : existing.first()),
                      value);
    });
}

QString UserStore::read(const QString& name, const QString& fallback) const
{
    m_settings->sync();
    const QStringList keys = storedKeys(name);
    if (keys.isEmpty())
        return fallback;
    return m_settings->value(section + u'/' + keys.first()).toString();
}

Result<void> UserStore::remove(const QString& name)
{
    m_settings->sync();
    if (find(name).value_or(User{}).access == Access::Locked)
        return locked(name);
    return change([&name](QSettings& file) {
        for (const QString& key : keysOf(file, name))
            file.remove(section + u'/' + key);
        file.remove(preferencesOf(name));
        if (file.value(lastLoginKey).toString().compare(name, Qt::CaseInsensitive) == 0)
            file.remove(lastLoginKey);
    });
}

std::optional<QString> UserStore::lastLogin() const
{
    m_settings->sync();
    const QVariant last = m_settings->value(lastLoginKey);
    if (last.typeId() != QMetaType::QString) // missing, or made a list or another type by hand
        return std::nullopt;
    return last.toString();
}

Result<void> UserStore::setLastLogin(const QString& name)
{
    return change([&name](QSettings& file) { file.setValue(lastLoginKey, name); });
}

QString UserStore::preferencesOf(const QString& name)
{
    // Folded, so that every letter case of a name has the same preferences.
    return preferences + u'/' + encode(name.toCaseFolded());
}

QVariant UserStore::preference(const QString& name, const QString& key) const
{
    m_settings->sync();
    return m_settings->value(preferencesOf(name) + u'/' + key);
}

Result<void> UserStore::setPreferences(const QString& name,
                                       const QList<std::pair<QString, QVariant>>& values)
{
    return change([&name, &values](QSettings& file) {
        for (const auto& [key, value] : values)
            file.setValue(preferencesOf(name) + u'/' + key, value);
    });
}

QList<QPair<QString, QString>> UserStore::list() const
{
    m_settings->sync();
    QList<QPair<QString, QString>> users;
    m_settings->beginGroup(section);
    for (const QString& key : m_settings->childKeys())
        if (!key.isEmpty())
            users.append({decode(key), m_settings->value(key).toString()});
    m_settings->endGroup();
    // Listed by name, so that the login list reads alphabetically whatever the encoding.
    std::stable_sort(users.begin(), users.end(), [](const auto& a, const auto& b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    return users;
}

QList<User> UserStore::users() const
{
    return index().users;
}

std::optional<User> UserStore::find(const QString& name) const
{
    const QStringList keys = storedKeys(name);
    if (keys.isEmpty())
        return std::nullopt;
    QList<QVariant> values;
    for (const QString& key : keys)
        values.append(m_settings->value(section + u'/' + key));
    const Access access = accessFor(values);
    return User{decode(keys.first()), access,
                access == Access::Password ? values.first().toString() : QString()};
}

Result<QString> hashPassword(const QString& password)
{
    if (password.isEmpty())
        return QString();
    const Failure cannot{u"пароль не удалось защитить"_s};
    if (!sodiumReady())
        return cannot;
    const QByteArray bytes = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, bytes.constData(), quint64(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return cannot;
    return QString::fromLatin1(hash);
}

bool passwordMatches(const QString& stored, const QString& typed)
{
    if (stored.isEmpty())
        return typed.isEmpty();
    // A value beyond the sane costs is never run: it could take minutes or gigabytes.
    if (!isWellFormedHash(stored) || !sodiumReady())
        return false;
    const QByteArray hash = stored.toLatin1();
    const QByteArray bytes = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(), quint64(bytes.size())) ==
           0;
}

} // namespace tarnwick
