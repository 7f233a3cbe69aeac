// SPDX-License-Identifier: GPL-3.0-or-later
// game_window.h: GameWindow, the game window: a view of one GameSession, which the program
// owns and hands it. It draws the game's state and turns the reader's menu commands, clicks,
// keys and dropped files into the session's turns; it holds no quest logic.
#pragma once

#include "game_window/announcer.h"
#include "desktop/desktop.h"
#include "session/game_session.h"
#include "game_window/key_marked_button.h"
#include "game_window/reader_settings.h"
#include "desktop/twips.h"

#include <QMainWindow>

#include <array>
#include <optional>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QTimer;

namespace tarnwick {

class ItemList;
class NarrativeView;
class TurnProgress;

class GameWindow : public QMainWindow, private SessionFrontEnd
{
    Q_OBJECT
public:
    // The window is the session's front end while it is there; the session outlives it.
    GameWindow(Desktop& desktop, GameSession& session, QString dataDir, QWidget* parent = nullptr);
    ~GameWindow() override;

    // The start: asks for the quest (again and again, or the program ends) and runs it
    // from its first line, all before the window is shown. A quest named on the command line
    // is opened instead of the first question; one that cannot be read is said so, and the
    // question follows.
    void start(const std::optional<QString>& questPath = std::nullopt);

    // Every way a quest is chosen ends here (the quest dialog, the command line, the recent
    // list, a file dropped on the window): at start-up the first run, later Load quest of
    // it. A quest that opens is the reader's latest. False when it cannot be read.
    bool openQuest(const QString& path);

    // The reader's own settings (after a login); the window shows them at once.
    void applySettings(const ReaderSettings& settings);
    const ReaderSettings& settings() const { return m_settings; }
    // The zoom shown: the reader's, or the largest step below it that the screen has room
    // for. The steps the screen has room for, smallest first.
    int zoom() const { return m_zoom; }
    QList<int> possibleZooms() const;
    void setZoom(int percent);
    void setTheme(Theme theme);
    void setResumeEnabled(bool on);
    // Where the reader left the window, or the middle of the screen when that place is
    // not on it (or was never kept).
    void placeOnScreen();

    int clientHeight() const; // in pixels, of the layout as made: the least the window has
    // The least size of the window at its zoom and height (the layout as made); the reader
    // may make it larger.
    QSize leastSize() const;

signals:
    // The reader changed a setting, or the window is about to be hidden or the program to
    // end (where it stands is one of them): settings() are to be kept.
    void settingsChanged();
    // Users, "Войти под другим именем": the game window is hidden; the login window next.
    void otherUserRequested();
    // Help, "О программе": the game window is hidden; the About window next.
    void aboutRequested();

public slots:
    // Back from a dialog, a box or another of the player's windows: the window active, the
    // focus on the first choice (on the text without one), and what the last turn said
    // announced if it was not yet.
    void takeTheReaderBack();
    void pressChoice(int index);
    void newGame();
    void loadGame();
    void saveGame();
    void loadQuest();
    void askToExit();
    void switchUser();
    void showAbout();
    void zoomIn();
    void zoomOut();
    void resetZoom();

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The session's front end.
    MessageAnswer showMessage(const MessageBoxRequest& box) override;
    std::optional<QString> askSavePath(const FileDialogRequest& dialog) override;
    void stateChanged() override;
    void turnEnded(const TurnReport& report) override;
    bool turnGoesOn(qint64 linesRun) override;

    // How a control takes the room the reader adds to the window: the text and the inventory
    // grow, the choices and the picture move down with them.
    enum class Stretch { Text, Inventory, Choice, Picture };

    void buildControls();
    void place(QWidget* widget, const QRect& twips, Stretch stretch);
    void buildText(QWidget* inner);
    void buildChoices(QWidget* inner);
    void buildKeys();
    QString questsFolder() const;
    // offerLast: the reader's last quest is chosen in the dialog already (at the start).
    std::optional<QString> askForQuest(bool offerLast = false);
    void loadSavedGame(const QString& path);
    void render();
    void drawText();
    void drawRows();
    void drawChoices();
    // game_window_menus.cpp: the menus, from their table.
    void buildMenus();
    void buildZoomSteps(QMenu* view);
    void drawRecentQuests();
    void openRecentQuest(const QString& path);
    void drawViewMenu();
    QAction* menuAction(const QString& name) const;
    // game_window_screen_reader.cpp: what a turn said, the way back into the window, F10 and a
    // lone Alt to the menus.
    void watchDialogs();
    void watchAltReplays();
    void tellTurn(const TurnReport& report);
    void focusFirstChoice();
    void announceWhenActive();
    void makeActive();
    // game_window_zoom.cpp: the zoom and the place on the screen.
    QFont zoomedFont(int zoom) const;
    QSize windowSizeAt(int zoom) const; // the frame included, at the tall height
    int fittingZoom(int wanted) const;
    void showZoom(int zoom);
    // The least size at the zoom and height, and the reader's room beyond it, as far as the
    // screen has room for it.
    void fitSize();
    void layOut(); // every control in the room the window has
    QRect stretched(const QRect& rect, Stretch stretch, QSize extra) const;
    void keepExtraSize(); // the reader resized the window
    QMargins frameMargins() const;
    void keepOnScreen();
    void rememberWhereItStands();

    Desktop& m_desktop;
    QString m_dataDir; // holds Quests: the program's folder, or its share folder when installed
    GameSession& m_session;

    ReaderSettings m_settings;
    QString m_announcement;         // what the last turn said
    bool m_announcementDue = false; // not yet said: the window was hidden or inactive
    QFont m_baseFont;               // the interface font at 100 %
    int m_zoom = 100;
    LayoutScale m_scale;
    mutable QMargins m_frame;         // the window manager's frame, as last seen
    int m_wheelTurn = 0;              // eighths of a degree turned with Ctrl held, not yet a step
    std::optional<QPoint> m_hiddenAt; // where the window stood when it was last hidden
    // The top-left corner of the frame where the reader put it, and where the window was
    // last put to keep it on the screen: a zoom step or a taller window moves it only as far
    // as the screen needs, and it comes back when there is room again.
    std::optional<QPoint> m_corner;
    std::optional<QPoint> m_placedAt;
    bool m_framing = false;       // placed on the screen, and not yet framed by the window manager
    QSize m_sizeAskedFor;         // a resize to any other size is the reader's
    QTimer* m_keepSize = nullptr; // the size is kept once the reader has let go of it

    struct Placed
    {
        QWidget* widget;
        QRect twips; // where it stands in the layout as made
        Stretch stretch;
    };
    std::vector<Placed> m_placed;
    NarrativeView* m_narrative = nullptr;
    // What is drawn, as the state held it: a state that did not change is not drawn again.
    QString m_drawnText;
    QString m_shownText; // m_drawnText with its line ends made "\n", as the widget holds it
    QList<InventoryRow> m_drawnRows;
    int m_drawnInvMax = -1;
    std::array<ChoiceButton, buttonCount> m_drawnChoices;
    ItemList* m_inventory = nullptr;
    std::array<KeyMarkedButton*, buttonCount> m_choices{};
    QLabel* m_icon = nullptr;              // shown while the window is tall
    Announcer* m_announcer = nullptr;      // what a turn did, said by a screen reader
    TurnProgress* m_progress = nullptr;    // made when a turn first runs long
    QObject* m_altDeliveredOnce = nullptr; // a lone Alt acted on once, under a screen reader
    QMenu* m_recent = nullptr;
    QActionGroup* m_zoomSteps = nullptr;
    QActionGroup* m_themes = nullptr;
};

} // namespace tarnwick
