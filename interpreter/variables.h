// variables.h: helpers of the variable table and arithmetic that need no game.
#pragma once

#include <QString>
#include <QStringView>

namespace tarnwick {

// Removes blanks as the assignment and the comparisons do: the scan steps on after each
// removal, so of a run of k blanks the first, third, fifth... go and k / 2 stay.
QString RemoveBlanks(QStringView text);

// The 32-bit float nearest to value (an infinity beyond the float range).
float nearestFloat(double value);

} // namespace tarnwick
