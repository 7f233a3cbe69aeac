// SPDX-License-Identifier: GPL-3.0-or-later
// desktop.cpp: the real dialogs.
#include "desktop/desktop.h"

#include "desktop/shutdown.h"
#include "desktop/title_bar.h"
#include "desktop/x11_window.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QTimer>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

// What the file dialogs list: folders, so the reader can move about, and regular files (or
// links to them) that the request lists. A FIFO, a device or a socket is never offered: the
// game could not read it.
class ListingFilter : public QSortFilterProxyModel
{
public:
    explicit ListingFilter(std::function<bool(const QString&)> listsFile, QObject* parent)
        : QSortFilterProxyModel(parent), m_listsFile(std::move(listsFile))
    {}

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        const QModelIndex index = sourceModel()->index(row, 0, parent);
        if (!files || files->isDir(index))
            return true;
        if (!files->fileInfo(index).isFile())
            return false;
        return !m_listsFile || m_listsFile(files->fileName(index));
    }

private:
    std::function<bool(const QString&)> m_listsFile;
};

std::optional<QString> runDialog(QWidget* parent, const FileDialogRequest& request,
                                 QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, request.title, request.initialDir, request.filter);
    dialog.setAcceptMode(mode);
    // A save replaces the file of that name without a question: the dialog offers the name
    // of the last save, and Enter saves over it.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setFileMode(QFileDialog::AnyFile); // a typed name that does not exist is reported later
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    restrictListing(dialog, request);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace

void restrictListing(QFileDialog& dialog, const FileDialogRequest& request)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog); // only Qt's own dialog takes a proxy
    dialog.setProxyModel(new ListingFilter(request.listsFile, &dialog));
}

std::optional<QString> QtDesktop::openFile(QWidget* parent, const FileDialogRequest& request)
{
    return runDialog(parent, request, QFileDialog::AcceptOpen);
}

std::optional<QString> QtDesktop::saveFile(QWidget* parent, const FileDialogRequest& request)
{
    return runDialog(parent, request, QFileDialog::AcceptSave);
}

namespace {

// One table for both directions: the answer a box gives and the Qt button that gives it.
constexpr struct
{
    MessageAnswer answer;
    QMessageBox::StandardButton button;
} answerButtons[] = {
    {MessageAnswer::Ok, QMessageBox::Ok},         {MessageAnswer::Yes, QMessageBox::Yes},
    {MessageAnswer::No, QMessageBox::No},         {MessageAnswer::Retry, QMessageBox::Retry},
    {MessageAnswer::Cancel, QMessageBox::Cancel},
};

QMessageBox::StandardButton buttonFor(MessageAnswer answer)
{
    for (const auto& pair : answerButtons)
        if (pair.answer == answer)
            return pair.button;
    return QMessageBox::Ok;
}

QMessageBox::Icon iconFor(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons buttonsFor(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case MessageButtons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

// The window a box belongs to, if it is shown. Over a hidden window Qt would place the box
// where that window last stood, or where it never stood yet: often a corner of the screen.
QWidget* shownWindow(QWidget* parent)
{
    QWidget* window = parent ? parent->window() : nullptr;
    return window && window->isVisible() ? window : nullptr;
}

// A box centred over its parent window, or on the screen when it has none. The place is set
// once the box has its final size (a message box takes it as it is shown) and before it
// appears, so it does not jump.
template <typename Box> class CentredBox : public Box
{
public:
    using Box::Box;

protected:
    void showEvent(QShowEvent* event) override
    {
        Box::showEvent(event);
        QRect area;
        if (const QWidget* parent = this->parentWidget())
            area = parent->frameGeometry();
        else if (const QScreen* screen = QGuiApplication::primaryScreen())
            area = screen->availableGeometry();
        if (area.isValid()) // move() places the frame, where the platform knows it already
            this->move(area.center() - QRect(QPoint(), this->frameGeometry().size()).center());
    }
};

// A message box sizes itself to its text and fixes that size as it is shown; a title longer
// than the text would be cut by the window manager. A row of no height across the whole
// box holds it as wide as the title needs.
void makeRoomForTitle(QMessageBox& box)
{
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(titleBarWidth(box.windowTitle()), 0), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

} // namespace

MessageAnswer QtDesktop::message(QWidget* parent, const MessageBoxRequest& box)
{
    CentredBox<QMessageBox> dialog(iconFor(box.icon), box.title, box.prompt,
                                   buttonsFor(box.buttons), shownWindow(parent));
    // Closing the box answers the safe way: nothing is lost by a stray key.
    const QMessageBox::StandardButton escape = buttonFor(box.onEscape);
    if (dialog.button(escape))
        dialog.setEscapeButton(escape);
    const QMessageBox::StandardButton enter = buttonFor(box.onEnter.value_or(box.onEscape));
    if (dialog.button(enter))
        dialog.setDefaultButton(enter);
    if (parent) // standing alone, the box still shows its window's icon
        dialog.setWindowIcon(parent->window()->windowIcon());
    makeRoomForTitle(dialog);
    if (box.title.isEmpty())
        showEmptyTitle(dialog);
    const int pressed = dialog.exec();
    for (const auto& pair : answerButtons)
        if (pair.button == pressed)
            return pair.answer;
    return box.onEscape;
}

QString QtDesktop::askPassword(QWidget* parent, const QString& prompt, const QString& title)
{
    CentredBox<QInputDialog> dialog(shownWindow(parent));
    if (parent)
        dialog.setWindowIcon(parent->window()->windowIcon());
    dialog.setWindowTitle(title);
    dialog.setMinimumWidth(titleBarWidth(title));
    dialog.setLabelText(prompt);
    dialog.setTextEchoMode(QLineEdit::Password); // never shown on screen
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

bool QtDesktop::waitForOtherCopy(QWidget* parent, const std::function<bool()>& stillHeld)
{
    CentredBox<QProgressDialog> dialog(shownWindow(parent));
    if (parent)
        dialog.setWindowIcon(parent->window()->windowIcon());
    dialog.setWindowTitle(u"Tarnwick"_s);
    dialog.setLabelText(u"Ожидание другой копии программы…"_s);
    dialog.setCancelButtonText(u"Отмена"_s);
    dialog.setRange(0, 0); // how long the other copy takes cannot be known
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    dialog.setMinimumDuration(0);
    dialog.setMinimumWidth(titleBarWidth(dialog.windowTitle()));
    dialog.setWindowModality(Qt::ApplicationModal); // no other step while this one waits
    bool ended = false;
    QTimer poll(&dialog);
    poll.setObjectName(u"poll"_s);
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        if (!stillHeld()) {
            ended = true;
            dialog.accept();
        }
    });
    // "Отмена" only resets a progress dialog that does not close itself.
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, &QDialog::reject);
    poll.start(100);
    dialog.exec();
    return ended;
}

void QtDesktop::quit()
{
    quitGame(m_tempParent);
}

QRect QtDesktop::availableArea(const QWidget* window)
{
    const QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace tarnwick
