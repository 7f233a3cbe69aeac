// frm_about.h: frmAbout, the notice about the program and its maker.
#pragma once

#include <QDialog>

#include <functional>

namespace tarnwick {

class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
    // Called once About is hidden: shows the game window again.
    std::function<void()> onBack;

public slots:
    void Command1_Click();

protected:
    void reject() override; // Escape, or the window manager's close: as "Выход"
    void closeEvent(QCloseEvent* event) override;
};

} // namespace tarnwick
