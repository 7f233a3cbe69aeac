// frm_about.h: frmAbout, the notice about the program and its maker.
#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace tarnwick {

// A plain window, not a dialog: Qt centres dialogs itself, and this one opens where the
// window system puts new windows.
class frmAbout : public QWidget
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

signals:
    void back(); // About is hidden: the game window is shown again

public slots:
    void Command1_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override; // Escape: as "Выход"
    void closeEvent(QCloseEvent* event) override;  // the window manager's close: as "Выход"
    void changeEvent(QEvent* event) override;

private:
    void colourNotice(); // the notice's background: the colour of a window's border
    QPlainTextEdit* m_notice = nullptr;
};

} // namespace tarnwick
