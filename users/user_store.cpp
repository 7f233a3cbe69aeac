// user_store.cpp: the user store and password hashing.
// Names are kept as percent-encoded keys: QSettings gives "/" and "\" a meaning of their
// own, so encoding is what lets every name a person can type come back as it was.
#include "user_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>

#include <algorithm>

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString section = u"Users"_s;
const QString preferences = u"Preferences"_s;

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
    return QUrl::fromPercentEncoding(key.toLatin1());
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

UserStore::UserStore()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             u"Tarnwick"_s, u"Tarnwick"_s))
{}

UserStore::UserStore(const QString& iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{}

UserStore::~UserStore() = default;

QString UserStore::fileName() const
{
    return m_settings->fileName();
}

QStringList UserStore::storedKeys(const QString& name) const
{
    m_settings->beginGroup(section);
    const QStringList keys = m_settings->childKeys();
    m_settings->endGroup();
    QStringList found;
    for (const QString& key : keys)
        if (!key.isEmpty() && decode(key).compare(name, Qt::CaseInsensitive) == 0)
            found.append(key);
    return found;
}

void UserStore::prepareFile()
{
    // The store holds password hashes: only its owner may read it.
    const QFileInfo file(fileName());
    const QString folder = file.absolutePath();
    if (!QFileInfo::exists(folder)) {
        QDir().mkpath(QFileInfo(folder).absolutePath());
        ::mkdir(QFile::encodeName(folder).constData(), 0700);
    }
    const int fd = ::open(QFile::encodeName(file.absoluteFilePath()).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd); // each later write replaces it keeping these permissions
}

void UserStore::syncPrivately()
{
    prepareFile();
    m_settings->sync(); // merged into the file under its lock: no user of the other is lost
    ::chmod(QFile::encodeName(fileName()).constData(), 0600);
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
    const QStringList existing = storedKeys(name);
    if (find(name).value_or(User{}).access == Access::Locked)
        return locked(name);
    m_settings->setValue(section + u'/' + (existing.isEmpty() ? encode(name) : existing.first()),
                         value);
    syncPrivately();
    // A malformed file is rewritten well-formed; only a file that cannot be written fails.
    if (m_settings->status() == QSettings::AccessError)
        return Failure{u"список пользователей не записывается"_s};
    return {};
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
    for (const QString& key : storedKeys(name))
        m_settings->remove(section + u'/' + key);
    m_settings->remove(preferencesOf(name));
    syncPrivately();
    return {};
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

Result<void> UserStore::setPreference(const QString& name, const QString& key,
                                      const QVariant& value)
{
    m_settings->sync();
    m_settings->setValue(preferencesOf(name) + u'/' + key, value);
    syncPrivately();
    if (m_settings->status() == QSettings::AccessError)
        return Failure{u"список пользователей не записывается"_s};
    return {};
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
    m_settings->sync();
    struct Keys
    {
        QString name;
        QList<QVariant> values;
    };
    QList<Keys> names;
    m_settings->beginGroup(section);
    for (const QString& key : m_settings->childKeys()) {
        if (key.isEmpty())
            continue;
        const QString name = decode(key);
        auto same = std::find_if(names.begin(), names.end(), [&](const Keys& k) {
            return k.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (same == names.end())
            same = names.insert(names.end(), Keys{name, {}});
        same->values.append(m_settings->value(key));
    }
    m_settings->endGroup();
    QList<User> users;
    for (const Keys& k : names) {
        const Access access = accessFor(k.values);
        users.append(
            {k.name, access, access == Access::Password ? k.values.first().toString() : QString()});
    }
    std::stable_sort(users.begin(), users.end(), [](const User& a, const User& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return users;
}

std::optional<User> UserStore::find(const QString& name) const
{
    QList<QVariant> values;
    QString stored;
    for (const QString& key : storedKeys(name)) {
        if (stored.isEmpty())
            stored = decode(key);
        values.append(m_settings->value(section + u'/' + key));
    }
    if (values.isEmpty())
        return std::nullopt;
    const Access access = accessFor(values);
    return User{stored, access, access == Access::Password ? values.first().toString() : QString()};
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
