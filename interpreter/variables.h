// variables.h: the quest's numeric variables and the arithmetic that reads them.
// Vars always has VarMax + 2 slots, the last the empty spare slot; slots are in order of
// creation and names are unique, so the index by name finds exactly the slot a scan from
// slot 0 would find.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <random>

namespace tarnwick {

struct VarRec
{
    QString Name;
    float Value = 0;
    friend bool operator==(const VarRec&, const VarRec&) = default;
};

class VariableTable
{
public:
    // seed: of the generator behind "RND", seeded once for the whole game.
    explicit VariableTable(quint32 seed = 1);

    const QList<VarRec>& Vars() const { return m_vars; }
    int VarMax() const { return m_varMax; }

    // The assignment: the whole padded statement, upper-cased. The name before the first
    // "=" gets its slot (created with 0) before the expression after it is evaluated.
    void Assign(const QString& statement);
    // Splits at the first "+", else "-", else "*", right piece first; pieces are numbers,
    // "RND" or names. Every name it meets that is not in the table yet is added.
    float Calc(QStringView expression);
    // "perkill" and New game: one spare slot, no variable.
    void ClearVars();
    // Gives name the value, creating it at the end when it is new.
    void set(const QString& name, float value) { m_vars[slot(name)].Value = value; }

private:
    int slot(const QString& name); // created at the end when it is new
    float operand(QStringView text);
    float randomFloat();

    QList<VarRec> m_vars{VarRec{}};
    int m_varMax = -1;
    QHash<QString, int> m_slots; // name -> slot
    std::mt19937 m_random;
};

// Removes blanks as the assignment and the comparisons do: the scan steps on after each
// removal, so of a run of k blanks the first, third, fifth... go and k / 2 stay.
QString RemoveBlanks(QStringView text);

// The 32-bit float nearest to value (an infinity beyond the float range).
float nearestFloat(double value);

} // namespace tarnwick
