// user_store.cpp: the user store and password hashing.
// Names are kept as percent-encoded keys: QSettings gives "/" and "\" a meaning of their
// own, so encoding is what lets every name a person can type come back as it was.
#include "user_store.h"

#include <QSettings>

#include <QUrl>
#include <algorithm>

#include <sodium.h>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString section = u"Users"_s;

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

} // namespace

UserStore::UserStore()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             u"Tarnwick"_s, u"Tarnwick"_s))
{}

UserStore::UserStore(const QString& iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{}

UserStore::~UserStore() = default;

QString UserStore::storedKey(const QString& name) const
{
    m_settings->beginGroup(section);
    const QStringList keys = m_settings->childKeys();
    m_settings->endGroup();
    for (const QString& key : keys)
        if (decode(key).compare(name, Qt::CaseInsensitive) == 0)
            return key;
    return {};
}

bool UserStore::write(const QString& name, const QString& value)
{
    m_settings->sync(); // what another copy of the program wrote meanwhile
    const QString existing = storedKey(name);
    m_settings->setValue(section + u'/' + (existing.isEmpty() ? encode(name) : existing), value);
    m_settings->sync(); // merged into the file under its lock: no user of the other is lost
    // A malformed file is rewritten well-formed; only a file that cannot be written fails.
    return m_settings->status() != QSettings::AccessError;
}

QString UserStore::read(const QString& name, const QString& fallback) const
{
    m_settings->sync();
    const QString key = storedKey(name);
    if (key.isEmpty())
        return fallback;
    return m_settings->value(section + u'/' + key).toString();
}

void UserStore::remove(const QString& name)
{
    m_settings->sync();
    const QString key = storedKey(name);
    if (!key.isEmpty())
        m_settings->remove(section + u'/' + key);
    m_settings->sync();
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

std::optional<QString> hashPassword(const QString& password)
{
    if (password.isEmpty())
        return QString();
    if (!sodiumReady())
        return std::nullopt;
    const QByteArray bytes = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, bytes.constData(), quint64(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return std::nullopt;
    return QString::fromLatin1(hash);
}

bool passwordMatches(const QString& stored, const QString& typed)
{
    if (stored.isEmpty())
        return typed.isEmpty();
    if (!sodiumReady())
        return false;
    const QByteArray hash = stored.toLatin1();
    const QByteArray bytes = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(), quint64(bytes.size())) ==
           0;
}

} // namespace tarnwick
