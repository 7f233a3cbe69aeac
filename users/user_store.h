// user_store.h: the list of users in the settings store, section "Users": one key per name,
// found without regard to letter case; its value the password's hash, empty for none.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>

class QSettings;

namespace tarnwick {

class UserStore
{
public:
    // The store of the program: an INI file in the user's configuration folder.
    UserStore();
    // A store in the given INI file (tests keep theirs in a temporary folder).
    explicit UserStore(const QString& iniFile);
    ~UserStore();

    // Writes value under the key of name: an existing key that differs only in letter case
    // is that key. False when the store could not be written.
    bool write(const QString& name, const QString& value);
    // The value of name's key, or fallback when there is none.
    QString read(const QString& name, const QString& fallback = QString()) const;
    void remove(const QString& name);
    // Every name with its value, by name in any letter case.
    QList<QPair<QString, QString>> list() const;

private:
    QString storedKey(const QString& name) const; // the encoded key of name, or empty
    std::unique_ptr<QSettings> m_settings;
};

// A salted, slow hash of a password (Argon2id); the empty text for no password; nothing
// when hashing failed (out of memory), so that no password is ever kept unprotected.
std::optional<QString> hashPassword(const QString& password);
// Whether typed is the password that stored is the hash of. An empty stored value means
// no password: only the empty text matches it.
bool passwordMatches(const QString& stored, const QString& typed);

} // namespace tarnwick
