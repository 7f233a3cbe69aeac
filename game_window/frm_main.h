// frm_main.h: frmMain, the game window. It draws the game's state and turns menu commands
// and clicks into runs of the game; it holds no quest logic.
#pragma once

#include "desktop.h"
#include "game.h"
#include "saved_game.h"

#include <QMainWindow>

#include <array>
#include <optional>

class QAction;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace tarnwick {

class frmMain : public QMainWindow, private Host
{
    Q_OBJECT
public:
    frmMain(Desktop& desktop, QString programDir, quint32 seed, QWidget* parent = nullptr);

    // The load event: asks for the quest (again and again, or the program ends) and runs it
    // from its first line, all before the window is shown.
    void Form_Load();

    const Game& game() const { return m_game; }

    // The reader's name; part of the saved-game file names. "Default" until a user logs in.
    const QString& UserName() const { return m_userName; }
    void setUserName(const QString& name);

    // A quest that runs or reads this much in one turn without waiting for the reader is
    // stopped as stuck in a loop.
    void setTurnLimits(const RunLimits& limits) { m_game.setLimits(limits); }

    int clientHeight() const; // in pixels

signals:
    // Users, "Войти под другим именем": the game window is hidden; the login window next.
    void otherUserRequested();
    // Help, "О программе": the game window is hidden; the About window next.
    void aboutRequested();

public slots:
    void btnUse_Click(int index);
    void mFileNewgame_Click();
    void mFileLoadgame_Click();
    void mFileLoadquest_Click();
    void mFileExit_Click();
    void mUsersOthr_Click();
    void mHelpAbout_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    MessageAnswer showMessage(const MessageBoxRequest& box) override;
    std::optional<QString> askSavePath(const QString& suggested) override;
    void stateChanged() override;

    void buildControls();
    void buildChoices(QWidget* inner);
    void buildMenus();
    void buildChoiceKeys();
    void render();
    void focusFirstChoice();
    std::optional<QString> askForQuest();
    std::optional<QString> askForSavedGame();
    FileDialogRequest savedGameDialog(const QString& title) const;
    void turnEnded();

    Desktop& m_desktop;
    QString m_programDir;
    QString m_userName;
    SavedGameWriter m_saveWriter;
    Game m_game;

    QPlainTextEdit* txtText = nullptr;
    QListWidget* lstItems = nullptr;
    std::array<QPushButton*, buttonCount> btnUse{};
    QLabel* m_icon = nullptr; // "Image1": the icon, shown while the window is tall
};

} // namespace tarnwick
