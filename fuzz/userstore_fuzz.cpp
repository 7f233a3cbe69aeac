// SPDX-License-Identifier: GPL-3.0-or-later
// userstore_fuzz.cpp: any bytes as the settings file that holds the users. Reading it never
// crashes, and no name is let in more easily than its stored values allow: a name without a
// password has only empty texts stored, and a name with one has exactly one well-formed hash.
#include "fuzz_support.h"
#include "users/user_store.h"

#include <QSettings>
#include <QUrl>

#include <cstddef>
#include <cstdint>

using namespace tarnwick;
using namespace tarnwick::fuzz;
using namespace Qt::Literals::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A new name for every input: QSettings keeps what it parsed of a file it has seen.
    static int n = 0;
    const QString path =
        writeFile(u"users%1.ini"_s.arg(++n),
                  QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    {
        UserStore store(path);
        QSettings raw(path, QSettings::IniFormat);
        raw.beginGroup(u"Users"_s);
        const QStringList keys = raw.childKeys();
        for (const User& user : store.users()) {
            REQUIRE(store.find(user.name) == user);
            if (user.access == Access::Locked)
                continue;
            int stored = 0;
            for (const QString& key : keys) {
                const QString name = QUrl::fromPercentEncoding(key.toLatin1());
                if (key.isEmpty() || name.compare(user.name, Qt::CaseInsensitive) != 0)
                    continue;
                ++stored;
                const QVariant value = raw.value(key);
                REQUIRE(value.typeId() == QMetaType::QString);
                REQUIRE(user.access == Access::Open ? value.toString().isEmpty()
                                                    : value.toString() == user.hash);
            }
            REQUIRE(stored >= 1);
            REQUIRE(user.access == Access::Open || (stored == 1 && isWellFormedHash(user.hash)));
        }
    }
    QFile::remove(path);
    return 0;
}
