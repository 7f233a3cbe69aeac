// SPDX-License-Identifier: GPL-3.0-or-later
// read_as_paragraph.cpp: Qt's own accessibility of a text control, under the role of a
// paragraph. Screen readers say a text control's name and then its role ("Текст квеста …
// текст"), and a paragraph's name alone.
#include "read_as_paragraph.h"

#include <QAccessible>
#include <QWidget>

namespace tarnwick {

namespace {

constexpr char paragraphProperty[] = "tarnwickReadAsParagraph";

// Everything as Qt's own interface of the control has it, but the role.
class AsParagraph : public QAccessibleInterface
{
public:
    explicit AsParagraph(QAccessibleInterface* own) : m_own(own) {}

    bool isValid() const override { return m_own->isValid(); }
    QObject* object() const override { return m_own->object(); }
    QWindow* window() const override { return m_own->window(); }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        return m_own->relations(match);
    }
    QAccessibleInterface* focusChild() const override { return m_own->focusChild(); }
    QAccessibleInterface* childAt(int x, int y) const override { return m_own->childAt(x, y); }
    QAccessibleInterface* parent() const override { return m_own->parent(); }
    QAccessibleInterface* child(int index) const override { return m_own->child(index); }
    int childCount() const override { return m_own->childCount(); }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return m_own->indexOfChild(child);
    }
    QString text(QAccessible::Text kind) const override { return m_own->text(kind); }
    void setText(QAccessible::Text kind, const QString& text) override
    {
        m_own->setText(kind, text);
    }
    QRect rect() const override { return m_own->rect(); }
    QAccessible::Role role() const override { return QAccessible::Paragraph; }
    QAccessible::State state() const override { return m_own->state(); }
    QColor foregroundColor() const override { return m_own->foregroundColor(); }
    QColor backgroundColor() const override { return m_own->backgroundColor(); }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return m_own->interface_cast(type); // the text, its editing and its actions
    }

private:
    QAccessibleInterface* m_own; // kept by Qt's cache, with the control
};

QObject* beingAskedFor = nullptr; // Qt's own interface of it is being made

QAccessibleInterface* paragraphFactory(const QString&, QObject* object)
{
    if (!object || object == beingAskedFor || !object->property(paragraphProperty).toBool())
        return nullptr;
    // Qt makes its own interface when this factory makes none; it stays in Qt's cache (which
    // deletes it at the end), and this one stands for the control from then on.
    beingAskedFor = object;
    QAccessibleInterface* own = QAccessible::queryAccessibleInterface(object);
    beingAskedFor = nullptr;
    return own ? new AsParagraph(own) : nullptr;
}

} // namespace

void readAsParagraph(QWidget* text)
{
    static const bool installed = [] {
        QAccessible::installFactory(&paragraphFactory);
        return true;
    }();
    Q_UNUSED(installed);
    text->setProperty(paragraphProperty, true);
}

} // namespace tarnwick
