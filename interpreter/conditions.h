// conditions.h: the conditions of "if": comparisons of two expressions and tests of the
// inventory, joined by "OR", "AND" and "NOT".
#pragma once

#include "inventory.h"
#include "variables.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace tarnwick {

// The "if" statement from its blank after "if": the index in text where the consequent to
// run begins when the condition before " THEN " holds, or nothing. Without " THEN " the
// condition is empty, which is false.
std::optional<qsizetype> DoIf(QStringView text, VariableTable& variables,
                              const Inventory& inventory);

// Evaluates a condition. Comparisons may add names to the table and draw random numbers;
// the inventory is only read.
bool Vern(const QString& condition, VariableTable& variables, const Inventory& inventory);

} // namespace tarnwick
