// SPDX-License-Identifier: GPL-3.0-or-later
// game_window_menus.cpp: the game window's menus, made from one table, and the state they
// show: the recent quests, the zoom steps the screen has room for, the theme, the resume
// option.
#include "game_window/game_window.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

using Command = void (*)(GameWindow&);

// A row without a menu is a menu of the menu bar; without a text, a separator; without a
// command, a submenu that the window fills (the recent quests, the zoom steps).
struct MenuRow
{
    QStringView menu = {}; // the object name of the menu it stands in
    QStringView name = {}; // its object name, by which tests and screen readers find it
    QStringView text = {};
    QStringView keys = {}; // its shortcuts, separated by "|"
    Command command = nullptr;
    bool checkable = false;
};

// Order matters: buildMenus finds a row's menu by object name among what it has built so far, so
// each menu-bar row must come before its items; a row whose menu is not found yet becomes a
// menu-bar menu itself.
const MenuRow menuRows[] = {
    {{}, u"fileMenu", u"Файл"},
    {u"fileMenu", u"newGame", u"Новая игра", u"Ctrl+N", [](GameWindow& w) { w.newGame(); }},
    {u"fileMenu", u"loadGame", u"Загрузить игру", u"Ctrl+L", [](GameWindow& w) { w.loadGame(); }},
    {u"fileMenu", u"saveGame", u"Сохранить игру…", u"Ctrl+S", [](GameWindow& w) { w.saveGame(); }},
    {u"fileMenu", u"fileSeparator1"},
    {u"fileMenu", u"loadQuest", u"Загрузить квест", u"Ctrl+Q",
     [](GameWindow& w) { w.loadQuest(); }},
    {u"fileMenu", u"recentQuests", u"Недавние квесты"},
    {u"fileMenu", u"fileSeparator2"},
    {u"fileMenu", u"exit", u"Выход", u"Ctrl+X", [](GameWindow& w) { w.askToExit(); }},
    {{}, u"viewMenu", u"Вид"},
    {u"viewMenu", u"zoomIn", u"Крупнее", u"Ctrl+=|Ctrl++", [](GameWindow& w) { w.zoomIn(); }},
    {u"viewMenu", u"zoomOut", u"Мельче", u"Ctrl+-", [](GameWindow& w) { w.zoomOut(); }},
    {u"viewMenu", u"zoomReset", u"Обычный размер", u"Ctrl+0", [](GameWindow& w) { w.resetZoom(); }},
    {u"viewMenu", u"zoomSteps", u"Масштаб"},
    {u"viewMenu", u"viewSeparator1"},
    {u"viewMenu",
     u"darkTheme",
     u"Тёмная тема",
     {},
     [](GameWindow& w) { w.setTheme(Theme::Dark); },
     true},
    {u"viewMenu",
     u"lightTheme",
     u"Светлая тема",
     {},
     [](GameWindow& w) { w.setTheme(Theme::Light); },
     true},
    {u"viewMenu",
     u"systemTheme",
     u"Как в системе",
     {},
     [](GameWindow& w) { w.setTheme(Theme::System); },
     true},
    {u"viewMenu", u"viewSeparator2"},
    {u"viewMenu",
     u"resumeWhereLeft",
     u"Продолжать с места остановки",
     {},
     [](GameWindow& w) { w.setResumeEnabled(!w.settings().resume); },
     true},
    {{}, u"usersMenu", u"Пользователи"},
    {u"usersMenu",
     u"switchUser",
     u"Войти под другим именем",
     {},
     [](GameWindow& w) { w.switchUser(); }},
    {{}, u"helpMenu", u"Помощь"},
    {u"helpMenu", u"about", u"О программе", {}, [](GameWindow& w) { w.showAbout(); }},
};

// The theme each theme item stands for.
const std::pair<Theme, QStringView> themeItems[] = {
    {Theme::Dark, u"darkTheme"}, {Theme::Light, u"lightTheme"}, {Theme::System, u"systemTheme"}};

// Every item, whether from the table or a zoom step, goes through here, so each carries an object
// name and window-wide shortcuts.
QAction* addItem(QMenu* menu, const QString& name, const QString& text,
                 const QList<QKeySequence>& shortcuts = {})
{
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    action->setShortcuts(shortcuts);
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

// "Ctrl+=|Ctrl++" gives two sequences, so either key zooms in; empty pieces are skipped, so a row
// with no keys gets an empty list and no shortcut.
QList<QKeySequence> shortcutsOf(QStringView keys)
{
    QList<QKeySequence> shortcuts;
    for (QStringView key : keys.split(u'|', Qt::SkipEmptyParts))
        shortcuts << QKeySequence(key.toString());
    return shortcuts;
}

} // namespace

void GameWindow::buildMenus()
{
    for (const MenuRow& row : menuRows) {
        const QString name = row.name.toString();
        QMenu* menu =
            row.menu.isEmpty() ? nullptr : menuBar()->findChild<QMenu*>(row.menu.toString());
        if (!menu) {
            // The menu takes the row's name as its object name, which is how the rows after it
            // find it.
            menuBar()->addMenu(row.text.toString())->setObjectName(name);
        } else if (row.text.isEmpty()) {
            menu->addSeparator()->setObjectName(name);
        } else if (!row.command) {
            QMenu* sub = menu->addMenu(row.text.toString());
            sub->setObjectName(name);
            // Both the submenu and its action carry the name, so a lookup of either a menu or an
            // action by that name finds it.
            sub->menuAction()->setObjectName(name);
        } else {
            QAction* action = addItem(menu, name, row.text.toString(), shortcutsOf(row.keys));
            action->setCheckable(row.checkable);
            // The command is captured by value, and the table is a static array of plain function
            // pointers.
            connect(action, &QAction::triggered, this,
                    [this, command = row.command] { command(*this); });
        }
    }
    // This must be set before drawRecentQuests below, which clears and refills this submenu.
    m_recent = menuBar()->findChild<QMenu*>(u"recentQuests"_s);
    m_themes = new QActionGroup(this);
    // The group makes the three theme items exclusive; each one's data holds its Theme as an int,
    // which drawViewMenu reads back to check the current theme.
    for (const auto& [theme, name] : themeItems)
        m_themes->addAction(menuAction(name.toString()))->setData(int(theme));
    buildZoomSteps(menuBar()->findChild<QMenu*>(u"zoomSteps"_s));
    drawRecentQuests();
}

void GameWindow::buildZoomSteps(QMenu* steps)
{
    m_zoomSteps = new QActionGroup(this);
    for (const int step : zoomSteps) {
        // For a step of 150 this gives the object name "zoom150" and the text "150 %"; the step is
        // also stored as data for drawViewMenu.
        QAction* action = addItem(steps, u"zoom%1"_s.arg(step), u"%1 %"_s.arg(step));
        action->setCheckable(true);
        action->setData(step);
        m_zoomSteps->addAction(action);
        connect(action, &QAction::triggered, this, [this, step] { setZoom(step); });
    }
}

QAction* GameWindow::menuAction(const QString& name) const
{
    return menuBar()->findChild<QAction*>(name);
}

void GameWindow::drawRecentQuests()
{
    // Clearing deletes the old actions, and their connections with them, before the list is made
    // again from the settings.
    m_recent->clear();
    for (qsizetype i = 0; i < m_settings.recentQuests.size(); ++i) {
        const QString path = m_settings.recentQuests[i];
        // For a second path such as C:/A&B.qst on Windows, the text is "&2 C:\A&&B.qst": the digit
        // becomes the item's key, and the doubled ampersand shows as one.
        QAction* action = m_recent->addAction(
            u"&%1 %2"_s.arg(i + 1).arg(QDir::toNativeSeparators(path).replace(u"&"_s, u"&&"_s)));
        action->setObjectName(u"recentQuest%1"_s.arg(i + 1));
        // The path is copied into the lambda; the settings list may change before the item is
        // chosen.
        connect(action, &QAction::triggered, this, [this, path] { openRecentQuest(path); });
    }
    // An empty list leaves the submenu disabled rather than open and empty.
    m_recent->menuAction()->setEnabled(!m_settings.recentQuests.isEmpty());
}

void GameWindow::openRecentQuest(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        // removeAll also drops any duplicate of the path; settingsChanged lets the shorter list be
        // kept.
        m_settings.recentQuests.removeAll(path);
        drawRecentQuests();
        emit settingsChanged();
        m_desktop.message(this,
                          {u"Квеста «%1» больше нет; он убран из списка недавних."_s.arg(
                               QDir::toNativeSeparators(path)),
                           u"Недавние квесты"_s, MessageButtons::Ok, MessageIcon::Exclamation});
        return;
    }
    openQuest(path); // one that is there but cannot be read is said so, and stays listed
}

void GameWindow::drawViewMenu()
{
    // Ascending, and never empty: fittingZoom never returns below the smallest step, so that step
    // is always among them.
    const QList<int> possible = possibleZooms();
    for (QAction* action : m_zoomSteps->actions()) {
        const int step = action->data().toInt();
        action->setEnabled(possible.contains(step));
        action->setChecked(step == m_zoom);
    }
    // Zooming in is possible only below the largest step that fits; for example, with 100, 125 and
    // 150 fitting and the zoom at 150, the item is disabled.
    menuAction(u"zoomIn"_s)->setEnabled(m_zoom < possible.last());
    // Both compare with the smallest step, which always fits, so resetting always goes back to it.
    menuAction(u"zoomOut"_s)->setEnabled(m_zoom > zoomSteps.front());
    menuAction(u"zoomReset"_s)->setEnabled(m_zoom != zoomSteps.front());
    for (QAction* action : m_themes->actions())
        action->setChecked(Theme(action->data().toInt()) == m_settings.theme);
    menuAction(u"resumeWhereLeft"_s)->setChecked(m_settings.resume);
}

void GameWindow::setResumeEnabled(bool on)
{
    m_settings.resume = on;
    // The session is told as well as the window's copy, and settingsChanged asks the owner to keep
    // settings().
    m_session.setResumeEnabled(on);
    drawViewMenu();
    emit settingsChanged();
}

void GameWindow::setTheme(Theme theme)
{
    m_settings.theme = theme;
    applyTheme(theme);
    // Redrawing corrects the check marks, so the chosen theme is the one shown as checked.
    drawViewMenu();
    emit settingsChanged();
}

} // namespace tarnwick
