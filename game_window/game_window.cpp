// SPDX-License-Identifier: GPL-3.0-or-later
// game_window.cpp: the game window: its controls as laid out in twips, its menu, and the
// events that start runs of the game.
#include "game_window.h"

#include "choice_caption.h"
#include "screen_reader.h"
#include "version.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionButton>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString caption = u" Tarnwick v%1"_s.arg(programVersion);
const QString questDialogTitle = u"Какой квест вы хотите загрузить?"_s;
const QString questFilter = u"Квесты Draventa (*.qst)"_s; // "…|*.qst" in Qt's form
const QString questSuffix = u"qst"_s;
const QString noQuestPrompt = u"Требуется ввести имя квеста!"_s;
const QString noQuestTitle = u"Введи имя!"_s;
const QString exitPrompt = u"Вы остаётесь в игре?"_s;
const QString exitTitle = u"Выход?"_s;
const QString stuckTitle = u"Квест остановлен"_s;
const QString resumeNotKeptTitle = u"Место остановки не запомнено"_s;
const QString loadGameTitle = u"Какое сохранение вы желаете загрузить?"_s;
const QString saveGameTitle = u"Куда вы хотите сохраниться?"_s;
const QString savedGamesFilter = u"Сохранения квестов Draventa (*.qsv)"_s;
const QString defaultUser = u"Default"_s;
const QString goneQuestPrompt = u"Квеста «%1» больше нет; он убран из списка недавних."_s;
const QString recentQuestsTitle = u"Недавние квесты"_s;
const QString resumePrompt = u"Продолжить с того места, где вы остановились?"_s;

// A turn of a real quest runs and reads far less; a quest that does this much without
// waiting for the reader (a few seconds of work at most, however long its lines or however
// far its labels) is caught in a loop, and the reader gets the window back.
constexpr RunLimits defaultTurnLimits{2'000'000, 20'000'000, qint64(1) << 30};

} // namespace

GameWindow::GameWindow(Desktop& desktop, QString dataDir, quint32 seed, QWidget* parent)
    : QMainWindow(parent), m_desktop(desktop), m_dataDir(std::move(dataDir)),
      m_userName(defaultUser), m_saveWriter(defaultUser), m_resume(QString(), defaultUser),
      m_game(static_cast<Host&>(*this), seed, &m_saveWriter), m_baseFont(QApplication::font())
{
    m_game.setLimits(defaultTurnLimits); // every turn
    m_game.setResumeKeeper(&m_resume);
    setObjectName(u"gameWindow"_s);
    setWindowTitle(caption);
    setWindowIcon(QIcon(u":/tarnwick/icon.png"_s));
    // A fixed frame: minimize and close, no maximize.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setAcceptDrops(true); // a quest or a saved game dropped on the window is opened
    buildControls();
    buildMenus();
    buildChoiceKeys();
    showZoom(m_zoom);
}

void GameWindow::place(QWidget* widget, const QRect& twips)
{
    m_placed.push_back({widget, twips}); // drawn at every zoom from its twips
    widget->setGeometry(m_scale.rect(twips));
}

// The narrative: read-only, selectable, always with its scroll bar.
void GameWindow::buildText(QWidget* inner)
{
    m_narrative = new QPlainTextEdit(inner);
    m_narrative->setObjectName(u"narrative"_s);
    place(m_narrative, QRect(120, 120, 4935, 1335));
    m_narrative->setReadOnly(true); // the reader selects and scrolls, never types
    m_narrative->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_narrative->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_narrative->viewport()->setCursor(Qt::ArrowCursor);
    m_narrative->viewport()->installEventFilter(this); // Ctrl and the wheel zoom, not the text
    m_narrative->setAccessibleName(u"Текст"_s);
    m_narrative->setAccessibleDescription(u"Текст квеста"_s);
}

void GameWindow::buildControls()
{
    auto* inner = new QWidget;
    leaveOutUnoffered(inner); // the free choice slots and the picture
    setCentralWidget(inner);

    buildText(inner);
    m_inventory = new QListWidget(inner);
    m_inventory->setObjectName(u"inventory"_s);
    place(m_inventory, QRect(5160, 120, 1695, 2400));
    m_inventory->setSortingEnabled(false);
    m_inventory->setAccessibleName(u"Инвентарь"_s); // its description: what the last turn changed

    buildChoices(inner);

    m_icon = new QLabel(inner);
    m_icon->setObjectName(u"icon"_s);
    place(m_icon, QRect(5160, 2760, 1695, 1095));
    m_icon->setPixmap(QPixmap(u":/tarnwick/icon.png"_s));
    m_icon->setScaledContents(true);
    m_icon->setVisible(false);
    offerToScreenReader(m_icon, false); // decoration: nothing to read
    m_announcer = new Announcer(inner);

    setTabOrder(m_narrative, m_inventory);
    setTabOrder(m_inventory, m_choices[0]);
    for (int i = 1; i < buttonCount; ++i)
        setTabOrder(m_choices[i - 1], m_choices[i]);
}

namespace {

// The digit row of the keyboard, left to right, presses the choices in order.
constexpr Qt::Key choiceKeys[buttonCount] = {Qt::Key_1, Qt::Key_2, Qt::Key_3,     Qt::Key_4,
                                             Qt::Key_5, Qt::Key_6, Qt::Key_7,     Qt::Key_8,
                                             Qt::Key_9, Qt::Key_0, Qt::Key_Minus, Qt::Key_Equal};
constexpr char16_t choiceKeyNames[] = u"1234567890-=";

} // namespace

void GameWindow::buildChoices(QWidget* inner)
{
    for (int i = 0; i < buttonCount; ++i) {
        QPushButton* button = new QPushButton(freeButton().caption, inner);
        button->setObjectName(u"choice%1"_s.arg(i + 1));
        place(button, QRect(120 + 1680 * (i % 3), 1560 + 600 * (i / 3), 1575, 495));
        button->setEnabled(false);
        button->setAutoDefault(true); // Enter presses the focused choice, as Space does
        button->setAccessibleDescription(u"Клавиша %1"_s.arg(QChar(choiceKeyNames[i])));
        connect(button, &QPushButton::clicked, this, [this, i] { pressChoice(i); });
        m_choices[i] = button;
    }
}

namespace {

QAction* addItem(QMenu* menu, const QString& name, const QString& text,
                 const QList<QKeySequence>& shortcuts = {})
{
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    action->setShortcuts(shortcuts);
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

QMenu* addMenu(QMenu* menu, const QString& name, const QString& text)
{
    QMenu* sub = menu->addMenu(text);
    sub->setObjectName(name);
    sub->menuAction()->setObjectName(name);
    return sub;
}

} // namespace

void GameWindow::buildMenus()
{
    const auto item = [this](QMenu* menu, const QString& name, const QString& text,
                             const QString& shortcut, void (GameWindow::*slot)()) {
        QList<QKeySequence> keys;
        if (!shortcut.isEmpty())
            keys << QKeySequence(shortcut);
        connect(addItem(menu, name, text, keys), &QAction::triggered, this, slot);
    };
    const auto separator = [](QMenu* menu, const QString& name) {
        menu->addSeparator()->setObjectName(name);
    };

    QMenu* file = menuBar()->addMenu(u"Файл"_s);
    file->setObjectName(u"fileMenu"_s);
    item(file, u"newGame"_s, u"Новая игра"_s, u"Ctrl+N"_s, &GameWindow::newGame);
    item(file, u"loadGame"_s, u"Загрузить игру"_s, u"Ctrl+L"_s, &GameWindow::loadGame);
    separator(file, u"fileSeparator1"_s);
    item(file, u"loadQuest"_s, u"Загрузить квест"_s, u"Ctrl+Q"_s, &GameWindow::loadQuest);
    m_recent = addMenu(file, u"recentQuests"_s, recentQuestsTitle);
    separator(file, u"fileSeparator2"_s);
    item(file, u"exit"_s, u"Выход"_s, u"Ctrl+X"_s, &GameWindow::askToExit);
    drawRecentQuests();

    buildViewMenu();

    QMenu* users = menuBar()->addMenu(u"Пользователи"_s);
    users->setObjectName(u"usersMenu"_s);
    item(users, u"switchUser"_s, u"Войти под другим именем"_s, QString(), &GameWindow::switchUser);

    QMenu* help = menuBar()->addMenu(u"Помощь"_s);
    help->setObjectName(u"helpMenu"_s);
    item(help, u"about"_s, u"О программе"_s, QString(), &GameWindow::showAbout);
}

void GameWindow::buildViewMenu()
{
    QMenu* view = menuBar()->addMenu(u"Вид"_s);
    view->setObjectName(u"viewMenu"_s);
    buildZoomItems(view);
    view->addSeparator()->setObjectName(u"viewSeparator1"_s);
    m_themes = new QActionGroup(this);
    for (const auto& [theme, name, text] :
         {std::tuple{Theme::Dark, u"darkTheme"_s, u"Тёмная тема"_s},
          std::tuple{Theme::Light, u"lightTheme"_s, u"Светлая тема"_s},
          std::tuple{Theme::System, u"systemTheme"_s, u"Как в системе"_s}}) {
        QAction* action = addItem(view, name, text);
        action->setCheckable(true);
        action->setData(int(theme));
        m_themes->addAction(action);
        connect(action, &QAction::triggered, this, [this, theme] { setTheme(theme); });
    }
    view->addSeparator()->setObjectName(u"viewSeparator2"_s);
    m_resumeOption = addItem(view, u"resumeWhereLeft"_s, u"Продолжать с места остановки"_s);
    m_resumeOption->setCheckable(true);
    m_resumeOption->setChecked(m_settings.resume);
    connect(m_resumeOption, &QAction::triggered, this, &GameWindow::setResumeEnabled);
}

// Larger, smaller, the usual size, and every step of the zoom.
void GameWindow::buildZoomItems(QMenu* view)
{
    m_zoomIn = addItem(view, u"zoomIn"_s, u"Крупнее"_s,
                       {QKeySequence(u"Ctrl+="_s), QKeySequence(u"Ctrl++"_s)});
    connect(m_zoomIn, &QAction::triggered, this, &GameWindow::zoomIn);
    m_zoomOut = addItem(view, u"zoomOut"_s, u"Мельче"_s, {QKeySequence(u"Ctrl+-"_s)});
    connect(m_zoomOut, &QAction::triggered, this, &GameWindow::zoomOut);
    m_zoomReset = addItem(view, u"zoomReset"_s, u"Обычный размер"_s, {QKeySequence(u"Ctrl+0"_s)});
    connect(m_zoomReset, &QAction::triggered, this, [this] { setZoom(zoomSteps.front()); });
    QMenu* steps = addMenu(view, u"zoomSteps"_s, u"Масштаб"_s);
    m_zoomSteps = new QActionGroup(this);
    for (const int step : zoomSteps) {
        QAction* action = addItem(steps, u"zoom%1"_s.arg(step), u"%1 %"_s.arg(step));
        action->setCheckable(true);
        action->setData(step);
        m_zoomSteps->addAction(action);
        connect(action, &QAction::triggered, this, [this, step] { setZoom(step); });
    }
}

void GameWindow::buildChoiceKeys()
{
    for (int i = 0; i < buttonCount; ++i) {
        auto* key = new QShortcut(QKeySequence(choiceKeys[i]), this);
        key->setObjectName(u"choiceKey%1"_s.arg(i));
        key->setAutoRepeat(false); // a key held down makes one choice, not one per repeat
        connect(key, &QShortcut::activated, this, [this, i] { pressChoice(i); });
    }
}

void GameWindow::setUserName(const QString& name)
{
    m_userName = name;
    m_saveWriter.setUserName(name);
    m_resume.setUserName(name);
}

void GameWindow::start(const std::optional<QString>& questPath)
{
    // The game, its generator seeded and its variable table empty, was made with the window.
    std::optional<QString> path = questPath ? questPath : askForQuest();
    for (;; path = askForQuest()) {
        if (!path) {
            // Enter asks again; only a deliberate Cancel (or closing the box) ends the program.
            if (m_desktop.message(this, {noQuestPrompt, noQuestTitle, MessageButtons::RetryCancel,
                                         MessageIcon::Exclamation, MessageAnswer::Cancel,
                                         MessageAnswer::Retry}) == MessageAnswer::Retry)
                continue;
            m_desktop.quit();
            return;
        }
        if (openQuest(*path))
            return;
        // A name typed into the dialog for a file that is not there, or cannot be read.
        m_desktop.message(this, unreadableQuestMessage(*path, u"Выберите другой квест."_s));
    }
}

bool GameWindow::openQuest(const QString& path)
{
    // Load quest says itself why a quest cannot be read; at start-up the caller does.
    const std::optional<QString> resumeFrom = askToResume(path);
    const bool opened =
        m_started ? m_game.loadQuest(path, resumeFrom) : m_game.startUp(path, resumeFrom);
    if (!opened)
        return false;
    m_started = true;
    m_settings.recentQuests = withRecentQuest(m_settings.recentQuests, path);
    drawRecentQuests();
    emit settingsChanged();
    return true;
}

// The reader's resume file for the quest, when there is one and they choose to go on from
// it. Escape, or closing the box, goes on too: answering No replaces the file after the run,
// and the way back to where they were would be lost without their saying so.
std::optional<QString> GameWindow::askToResume(const QString& questPath)
{
    const std::optional<QString> file = m_resume.usableFile(questPath);
    if (!file)
        return std::nullopt;
    const MessageAnswer answer = m_desktop.message(
        this, {resumePrompt, QFileInfo(questPath).fileName(), MessageButtons::YesNo,
               MessageIcon::Question, MessageAnswer::Yes, MessageAnswer::Yes});
    return answer == MessageAnswer::Yes ? file : std::nullopt;
}

std::optional<QString> GameWindow::askForQuest()
{
    QString folder = m_settings.questFolder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir(m_dataDir).filePath(u"Quests"_s);
    const std::optional<QString> path = m_desktop.openFile(
        this, {questDialogTitle, questFilter, questSuffix, folder, QString(), QString()});
    if (!path || path->isEmpty())
        return std::nullopt;
    m_settings.questFolder = QFileInfo(*path).absolutePath(); // offered again next time
    emit settingsChanged();
    return path;
}

void GameWindow::openRecentQuest(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        m_settings.recentQuests.removeAll(path);
        drawRecentQuests();
        emit settingsChanged();
        m_desktop.message(this, {goneQuestPrompt.arg(QDir::toNativeSeparators(path)),
                                 recentQuestsTitle, MessageButtons::Ok, MessageIcon::Exclamation});
        return;
    }
    openQuest(path); // one that is there but cannot be read is said so, and stays listed
}

void GameWindow::drawRecentQuests()
{
    m_recent->clear();
    for (qsizetype i = 0; i < m_settings.recentQuests.size(); ++i) {
        const QString path = m_settings.recentQuests[i];
        QAction* action = m_recent->addAction(
            u"&%1 %2"_s.arg(i + 1).arg(QDir::toNativeSeparators(path).replace(u"&"_s, u"&&"_s)));
        action->setObjectName(u"recentQuest%1"_s.arg(i + 1));
        connect(action, &QAction::triggered, this, [this, path] { openRecentQuest(path); });
    }
    m_recent->menuAction()->setEnabled(!m_settings.recentQuests.isEmpty());
}

// Each way a turn starts is one call of the game; the end of the turn comes back through
// stateChanged.
void GameWindow::pressChoice(int index)
{
    m_game.pressButton(index); // refused when the button is not enabled
}

void GameWindow::newGame()
{
    m_game.newGame();
}

void GameWindow::loadGame()
{
    if (const std::optional<QString> path = askForSavedGame())
        loadSavedGame(*path);
}

void GameWindow::loadSavedGame(const QString& path)
{
    m_game.loadGame(path);
}

void GameWindow::loadQuest()
{
    if (const std::optional<QString> path = askForQuest())
        openQuest(*path); // cancelled: nothing changes, no stream is touched
}

FileDialogRequest GameWindow::savedGameDialog(const QString& title) const
{
    // Each user sees only the saved games named for them: "*." + userName + ".qsv", the name
    // as a file name holds it.
    return {title,     savedGamesFilter,           QString(), QDir(m_dataDir).filePath(u"Quests"_s),
            QString(), savedGameEnding(m_userName)};
}

std::optional<QString> GameWindow::askForSavedGame()
{
    const std::optional<QString> path = m_desktop.openFile(this, savedGameDialog(loadGameTitle));
    if (!path || path->isEmpty())
        return std::nullopt;
    return path;
}

void GameWindow::switchUser()
{
    // The game stays as it is; the login window only changes the user name.
    hide();
    emit otherUserRequested();
}

void GameWindow::showAbout()
{
    hide();
    emit aboutRequested();
}

void GameWindow::askToExit()
{
    // Closing the question keeps the game: no stray key ends it.
    if (m_desktop.message(this, {exitPrompt, exitTitle, MessageButtons::YesNo,
                                 MessageIcon::Question, MessageAnswer::Yes}) != MessageAnswer::No)
        return;
    if (isVisible())
        rememberWhereItStands(); // the program ends at once: no hiding follows
    m_desktop.quit();
}

void GameWindow::closeEvent(QCloseEvent* event)
{
    // The close box asks as Exit does; the window itself is never closed, only the program
    // ended.
    event->ignore();
    askToExit();
}

void GameWindow::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    rememberWhereItStands();
}

namespace {

// The one file dropped, when it is a quest or a saved game.
std::optional<QString> droppedFile(const QMimeData* data)
{
    if (!data || data->urls().size() != 1 || !data->urls().first().isLocalFile())
        return std::nullopt;
    const QString path = data->urls().first().toLocalFile();
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(u"qst"_s, Qt::CaseInsensitive) != 0 &&
        suffix.compare(u"qsv"_s, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return path;
}

} // namespace

void GameWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (droppedFile(event->mimeData()))
        event->acceptProposedAction();
}

void GameWindow::dropEvent(QDropEvent* event)
{
    const std::optional<QString> path = droppedFile(event->mimeData());
    if (!path)
        return;
    event->acceptProposedAction();
    if (QFileInfo(*path).suffix().compare(u"qst"_s, Qt::CaseInsensitive) == 0)
        openQuest(*path); // as Load quest
    else
        loadSavedGame(*path); // as Load game
}

void GameWindow::turnEnded()
{
    // The state is drawn; only a stopped loop is left to say.
    QString what;
    if (m_game.lastStop() == RunStop::LineBudget)
        what = u"выполнил %1 строк"_s.arg(QString::number(m_game.linesRun()));
    else if (m_game.lastStop() == RunStop::ReadBudget)
        what = u"прочитал %1 строк"_s.arg(QString::number(m_game.linesRead()));
    if (!what.isEmpty())
        m_desktop.message(this, {u"Квест %1 подряд, не дожидаясь выбора, и остановлен: похоже, "
                                 u"он зациклился."_s.arg(what),
                                 stuckTitle, MessageButtons::Ok, MessageIcon::Exclamation});
    if (const std::optional<QString> why = m_resume.failureToTell())
        m_desktop.message(this, {u"Не удалось запомнить, где вы остановились (%1). Прежнее место "
                                 u"остаётся как было; игра идёт дальше."_s.arg(*why),
                                 resumeNotKeptTitle, MessageButtons::Ok, MessageIcon::Exclamation});
    tellTurn();
}

MessageAnswer GameWindow::showMessage(const MessageBoxRequest& box)
{
    // The game has drawn its state (stateChanged) just before: the reader sees the text
    // that led to the message.
    return m_desktop.message(this, box);
}

std::optional<QString> GameWindow::askSavePath(const QString& suggested)
{
    FileDialogRequest request = savedGameDialog(saveGameTitle);
    request.initialDir.clear(); // the save dialog has no first folder of its own
    request.fileName = suggested;
    return m_desktop.saveFile(isVisible() ? this : nullptr, request);
}

void GameWindow::stateChanged()
{
    render();
    if (!m_game.running())
        turnEnded();
}

void GameWindow::render()
{
    const GameState& state = m_game.state();
    QString text = state.screenText;
    text.replace(u"\r\n"_s, u"\n"_s);
    if (m_narrative->toPlainText() != text)
        m_narrative->setPlainText(text); // Qt tells a screen reader the old text went, the new came
    drawRows();
    drawChoices();
    m_icon->setVisible(state.height == tallHeight);
    fixSize();
    keepOnScreen(); // grown tall near the bottom of the screen: moved up, wholly on it
}

void GameWindow::drawRows()
{
    const GameState& state = m_game.state();
    bool rowsChanged = m_inventory->count() != state.rows().size();
    for (int i = 0; !rowsChanged && i < state.rows().size(); ++i)
        rowsChanged = m_inventory->item(i)->text() != state.rows()[i].text ||
                      m_inventory->item(i)->data(Qt::UserRole).toInt() != state.rows()[i].count;
    if (rowsChanged) {
        m_inventory->clear();
        for (const InventoryRow& row : state.rows()) {
            auto* item = new QListWidgetItem(row.text, m_inventory);
            item->setData(Qt::UserRole, row.count); // the row's item number
        }
    }
    // A row wider than the list shows whole as its tooltip. The room is what is left when
    // the scroll bar is there, so a row that only just fits may have a tooltip too.
    const QStyle* style = m_inventory->style();
    const int room =
        m_inventory->contentsRect().width() -
        style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_inventory) -
        2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_inventory) + 1);
    const QFontMetrics metrics(m_inventory->font());
    for (int i = 0; i < m_inventory->count(); ++i) {
        QListWidgetItem* item = m_inventory->item(i);
        item->setToolTip(metrics.horizontalAdvance(item->text()) > room ? item->text() : QString());
    }
}

namespace {

// The room inside a choice button for its caption.
QSize captionArea(const QPushButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.features = QStyleOptionButton::AutoDefaultButton;
    const QStyle* style = button.style();
    const QRect contents = style->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &option, &button);
    return QSize(contents.width() - margin, contents.height());
}

} // namespace

void GameWindow::drawChoices()
{
    const GameState& state = m_game.state();
    const QFont font = zoomedFont(m_zoom);
    for (int i = 0; i < buttonCount; ++i) {
        const ChoiceButton& b = state.buttons[i];
        QPushButton* button = m_choices[i];
        const FittedCaption shown = fitCaption(b.caption, font, captionArea(*button));
        button->setFont(shown.font);
        button->setText(QString(shown.text).replace(u"&"_s, u"&&"_s)); // no mnemonics
        button->setToolTip(shown.cut ? b.caption : QString());
        // Whole, however it is shown. A free slot is left out of what a screen reader
        // reads, as Tab leaves it out: its placeholder caption means nothing.
        // Told only when it changes: a screen reader hears of a new caption, not of a redraw.
        if (const QString name = b.enabled ? b.caption : QString();
            button->accessibleName() != name)
            button->setAccessibleName(name);
        button->setProperty("tag", b.tag);
        button->setEnabled(b.enabled);
        offerToScreenReader(button, b.enabled);
    }
}

} // namespace tarnwick
