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

class EndingFilter : public QSortFilterProxyModel
{
public:
    explicit EndingFilter(QString ending, QObject* parent)
        : QSortFilterProxyModel(parent), m_ending(std::move(ending))
    {}

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        const QModelIndex index = sourceModel()->index(row, 0, parent);
        if (!files || files->isDir(index))
            return true; // folders stay, so the reader can move about
        return files->fileName(index).endsWith(m_ending, Qt::CaseInsensitive);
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
    if (request.listOnlyEndingWith.isEmpty())
        return;
    dialog.setOption(QFileDialog::DontUseNativeDialog); // only Qt's own dialog takes a proxy
    dialog.setProxyModel(new EndingFilter(request.listOnlyEndingWith, &dialog));
}

std::optional<QString> QtDesktop::openFile(QWidget* parent, const FileDialogRequest& request)
{
    return runDialog(parent, request, QFileDialog::AcceptOpen);
}

std::optional<QString> QtDesktop::saveFile(QWidget* parent, const FileDialogRequest& request)
{
    return runDialog(parent, request, QFileDialog::AcceptSave);
}

MessageAnswer QtDesktop::message(QWidget* parent, const MessageBoxRequest& box)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (box.icon) {
    case MessageIcon::None:
        icon = QMessageBox::NoIcon;
        break;
    case MessageIcon::Question:
        icon = QMessageBox::Question;
        break;
    case MessageIcon::Exclamation:
        icon = QMessageBox::Warning;
        break;
    case MessageIcon::Information:
        icon = QMessageBox::Information;
        break;
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (box.buttons) {
    case MessageButtons::Ok:
        buttons = QMessageBox::Ok;
        break;
    case MessageButtons::YesNo:
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case MessageButtons::RetryCancel:
        buttons = QMessageBox::Retry | QMessageBox::Cancel;
        break;
    }
    QMessageBox dialog(icon, box.title, box.prompt, buttons, parent);
    const auto escape = [&box]() -> QMessageBox::StandardButton {
        switch (box.onEscape) {
        case MessageAnswer::Yes:
            return QMessageBox::Yes;
        case MessageAnswer::No:
            return QMessageBox::No;
        case MessageAnswer::Retry:
            return QMessageBox::Retry;
        case MessageAnswer::Cancel:
            return QMessageBox::Cancel;
        case MessageAnswer::Ok:
            return QMessageBox::Ok;
        }
        return QMessageBox::Ok;
    }();
    if (dialog.button(escape)) {
        dialog.setEscapeButton(escape); // the safe answer: nothing is lost by a stray key
        dialog.setDefaultButton(escape);
    }
    switch (dialog.exec()) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Retry:
        return MessageAnswer::Retry;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    default:
        break;
    }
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
