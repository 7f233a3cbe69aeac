// SPDX-License-Identifier: GPL-3.0-or-later
// new_name_cases.h: new names with their password typed twice, and whether they may be made,
// whatever the user list holds. The login rules and the new-user window are both held to
// these; each adds the cases that depend on the names it already has.
#pragma once

#include <QString>

namespace tarnwick::test {

struct NewNameCase
{
    QString name, password, again;
    bool may;
};

inline const NewNameCase newNameCases[] = {
    {QStringLiteral("Bob"), QString(), QString(), true},
    {QStringLiteral("Bob"), QStringLiteral("  "), QStringLiteral("  "), true},
    {QStringLiteral("Bob"), QStringLiteral(" "), QStringLiteral(" "), false},
    {QString(), QStringLiteral("a"), QStringLiteral("a"), false},
    {QStringLiteral("Bob"), QStringLiteral("a"), QStringLiteral("b"), false},
    {QStringLiteral("Bob"), QStringLiteral("a"), QStringLiteral("A"), false},
};

} // namespace tarnwick::test
