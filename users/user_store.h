// SPDX-License-Identifier: GPL-3.0-or-later
// user_store.h: the list of users in the settings store, section "Users": one key per name,
// found without regard to letter case; its value the password's hash, empty for none.
// A value that is neither, or a name stored under several keys of which one holds a hash,
// locks the name: nobody logs in under it and nothing here rewrites or removes it.
#pragma once

#include "common/message_box.h"
#include "common/result.h"
#include "users/settings_lock.h"
#include "common/whole_file.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QSettings;
class QTemporaryDir;

namespace tarnwick {

// How a user gets in.
enum class Access {
    Open,     // no password
    Password, // the password whose hash is kept
    Locked,   // the stored value is damaged or ambiguous: nobody
};

struct User
{
    QString name; // as stored (the first key of the name)
    Access access = Access::Open;
    QString hash; // for Access::Password
    friend bool operator==(const User&, const User&) = default;
};

// How many lines of the settings file are read at most. QSettings reads some 370,000 lines
// a second here, and the login window waits for them: a longer file is read up to this line,
// and then never written over, so that the names past it are not lost.
constexpr qsizetype maxSettingsLines = 200'000;

class UserStore
{
public:
    // The store of the program: an INI file in the user's configuration folder.
    UserStore();
    // A store in the given INI file (tests keep theirs in a temporary folder, and may give
    // the file's bytes an output that fails, or read fewer lines).
    explicit UserStore(const QString& iniFile, FileOutput& output = systemFileOutput(),
                       qsizetype maxLines = maxSettingsLines);
    ~UserStore();

    // Every change below is written to the file whole, or not at all: a change that cannot
    // be written (a full disk, a read-only folder, a link where the file goes) fails, the
    // file stays as it was, and the store holds what the file holds.

    // Writes value under the key of name: an existing key that differs only in letter case
    // is that key. Fails when the store cannot be written or the name is locked.
    Result<void> write(const QString& name, const QString& value);
    // The value of name's key, or fallback when there is none.
    QString read(const QString& name, const QString& fallback = QString()) const;
    // Removes every key of name, its preferences, and name as the last login; fails, with
    // nothing removed, when the name is locked.
    Result<void> remove(const QString& name);
    // Every name with its value, by name in any letter case.
    QList<QPair<QString, QString>> list() const;

    // Every user, one per name however many keys it has, by name in any letter case.
    QList<User> users() const;
    std::optional<User> find(const QString& name) const;
    QString fileName() const;

    // A user's own values (the game window's settings, as the window keeps them), kept
    // beside the user list under the user's name, in any letter case of it. Nothing for a
    // missing value; whatever it holds is the caller's to check, since the file may have been
    // edited. They are set all at once, in one write of the file.
    QVariant preference(const QString& name, const QString& key) const;
    Result<void> setPreferences(const QString& name,
                                const QList<std::pair<QString, QVariant>>& values);

    // The name that logged in last, for the login window to offer at the next start (section
    // "Login"). Nothing when none is kept or the value is not a name.
    std::optional<QString> lastLogin() const;
    Result<void> setLastLogin(const QString& name);

    // What the reader is shown while another running copy holds the file (none: a change
    // gives up after a short wait). Not owned; it outlives the store or is set back to none.
    void setLockWait(LockWait* wait) { m_lockWait = wait; }

    // What the reader is told the first time a change could not be written: the settings
    // are not kept this time. Given once; nothing before a failure or after the first time.
    std::optional<MessageBoxRequest> unkeptNotice();

private:
    // The section "Users" as read last, for lookups in any letter case without a walk
    // through every key; made anew whenever the file read has changed since.
    struct Index
    {
        std::array<qint64, 4> fileState{};      // device, inode, size and time of change (ns)
        QHash<QString, QStringList> keysByName; // by the case-folded name, in the file's order
        QList<User> users;                      // one per name, by name in any letter case
    };
    const Index& index() const;
    QStringList storedKeys(const QString& name) const; // the encoded keys of name
    static QString preferencesOf(const QString& name); // the group of name's preferences
    void prepareFolder(); // made 0700 when it is not there, and kept private
    Result<void> change(const std::function<void(QSettings&)>& edit);
    QString m_file;
    std::unique_ptr<QTemporaryDir> m_cutCopy; // the beginning of a file too long to read whole
    std::unique_ptr<QSettings> m_settings;    // read only: changes go through change()
    mutable std::optional<Index> m_index;
    FileOutput& m_output;
    LockWait* m_lockWait = nullptr;
    std::optional<QString> m_unkept; // why the first change that failed did
    std::optional<QString> m_cut;    // why nothing is written: the file was read in part
    bool m_told = false;
};

// How a stored value lets its user in: empty, a well-formed Argon2id hash with sane costs,
// or locked. values are the values of every key the name is stored under.
Access accessFor(const QList<QVariant>& values);
// "$argon2id$v=19$m=K,t=T,p=1$salt$hash" with K at most 1 GiB and T at most 10.
bool isWellFormedHash(QStringView stored);

// A salted, slow hash of a password (Argon2id); the empty text for no password. Fails
// (out of memory) rather than ever keep a password unprotected.
Result<QString> hashPassword(const QString& password);
// Whether typed is the password that stored is the hash of. An empty stored value means
// no password: only the empty text matches it.
bool passwordMatches(const QString& stored, const QString& typed);

} // namespace tarnwick
