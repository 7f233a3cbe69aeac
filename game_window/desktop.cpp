// desktop.cpp: the real dialogs.
#include "desktop.h"

#include "mod.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QMessageBox>
#include <QSortFilterProxyModel>

namespace tarnwick {

namespace {

// What the file dialogs list: folders, so the reader can move about, and regular files (or
// links to them) with the wanted ending. A FIFO, a device or a socket is never offered: the
// game could not read it.
class ListingFilter : public QSortFilterProxyModel
{
public:
    explicit ListingFilter(QString ending, QObject* parent)
        : QSortFilterProxyModel(parent), m_ending(std::move(ending))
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
        return m_ending.isEmpty() || files->fileName(index).endsWith(m_ending, Qt::CaseInsensitive);
    }

private:
    QString m_ending;
};

std::optional<QString> runDialog(QWidget* parent, const FileDialogRequest& request,
                                 QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, request.title, request.initialDir, request.filter);
    dialog.setAcceptMode(mode);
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
    dialog.setProxyModel(new ListingFilter(request.listOnlyEndingWith, &dialog));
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

} // namespace

MessageAnswer QtDesktop::message(QWidget* parent, const MessageBoxRequest& box)
{
    QMessageBox dialog(iconFor(box.icon), box.title, box.prompt, buttonsFor(box.buttons), parent);
    const QMessageBox::StandardButton escape = buttonFor(box.onEscape);
    if (dialog.button(escape)) {
        dialog.setEscapeButton(escape); // the safe answer: nothing is lost by a stray key
        dialog.setDefaultButton(escape);
    }
    const int pressed = dialog.exec();
    for (const auto& pair : answerButtons)
        if (pair.button == pressed)
            return pair.answer;
    return box.onEscape;
}

QString QtDesktop::askPassword(QWidget* parent, const QString& prompt, const QString& title)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextEchoMode(QLineEdit::Password); // never shown on screen
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

void QtDesktop::quit()
{
    QuitGame(m_programDir);
}

} // namespace tarnwick
