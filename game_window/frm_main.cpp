// frm_main.cpp: the game window: its controls as laid out in twips, its menu, and the
// events that start runs of the game.
#include "frm_main.h"

#include "twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString caption = u" Tarnwick v1.01"_s;
const QString questDialogTitle = u"Какой квест вы хотите загрузить?"_s;
const QString questFilter = u"Квесты Draventa (*.qst)"_s; // "…|*.qst" in Qt's form
const QString questSuffix = u"qst"_s;
const QString noQuestPrompt = u"Требуется ввести имя квеста!"_s;
const QString noQuestTitle = u"Введи имя!"_s;
const QString exitPrompt = u"Вы остаётесь в игре?"_s;
const QString exitTitle = u"Выход?"_s;
const QString stuckTitle = u"Квест остановлен"_s;
const QString loadGameTitle = u"Какое сохранение вы желаете загрузить?"_s;
const QString saveGameTitle = u"Куда вы хотите сохраниться?"_s;
const QString savedGamesFilter = u"Сохранения квестов Draventa (*.qsv)"_s;
const QString defaultUser = u"Default"_s;

// A turn of a real quest runs and reads far less; a quest that does this much without
// waiting for the reader (a few seconds of work at most, however long its lines or however
// far its labels) is caught in a loop, and the reader gets the window back.
constexpr RunLimits defaultTurnLimits{2'000'000, 20'000'000, qint64(1) << 30};

// The chrome of the window the layouts were made for: frame, caption bar and menu bar
// take 660 twips of the outer height, so 3420 leaves 2760 (up to the third row of
// buttons) and 4620 leaves 3960 (the whole laid-out inner area).
constexpr int chromeTwips = 660;
constexpr int innerWidthTwips = 6930;

} // namespace

frmMain::frmMain(Desktop& desktop, QString programDir, quint32 seed, QWidget* parent)
    : QMainWindow(parent), m_desktop(desktop), m_programDir(std::move(programDir)),
      m_userName(defaultUser), m_saveWriter(defaultUser),
      m_game(static_cast<Host&>(*this), seed, &m_saveWriter)
{
    m_game.setLimits(defaultTurnLimits); // every turn
    setObjectName(u"frmMain"_s);
    setWindowTitle(caption);
    setWindowIcon(QIcon(u":/tarnwick/icon.png"_s));
    // A fixed frame: minimize and close, no maximize.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    buildControls();
    buildMenus();
    buildChoiceKeys();
    setFixedSize(px(innerWidthTwips), clientHeight() + menuBar()->sizeHint().height());
}

void frmMain::buildControls()
{
    auto* inner = new QWidget(this);
    setCentralWidget(inner);

    txtText = new QPlainTextEdit(inner);
    txtText->setObjectName(u"txtText"_s);
    txtText->setGeometry(twipRect(120, 120, 4935, 1335));
    txtText->setReadOnly(true); // the reader selects and scrolls, never types
    txtText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtText->viewport()->setCursor(Qt::ArrowCursor);
    txtText->setPlainText(u"Text1\n"_s);

    lstItems = new QListWidget(inner);
    lstItems->setObjectName(u"lstItems"_s);
    lstItems->setGeometry(twipRect(5160, 120, 1695, 2400));
    lstItems->setSortingEnabled(false);

    buildChoices(inner);

    m_icon = new QLabel(inner);
    m_icon->setObjectName(u"Image1"_s);
    m_icon->setGeometry(twipRect(5160, 2760, 1695, 1095));
    m_icon->setPixmap(QPixmap(u":/tarnwick/icon.png"_s));
    m_icon->setScaledContents(true);
    m_icon->setVisible(false);

    setTabOrder(txtText, lstItems);
    setTabOrder(lstItems, btnUse[0]);
    for (int i = 1; i < buttonCount; ++i)
        setTabOrder(btnUse[i - 1], btnUse[i]);
}

void frmMain::buildChoices(QWidget* inner)
{
    for (int i = 0; i < buttonCount; ++i) {
        QPushButton* button = new QPushButton(freeButton().caption, inner);
        button->setObjectName(u"btnUse%1"_s.arg(i));
        button->setGeometry(twipRect(120 + 1680 * (i % 3), 1560 + 600 * (i / 3), 1575, 495));
        button->setEnabled(false);
        button->setAutoDefault(true); // Enter presses the focused choice, as Space does
        connect(button, &QPushButton::clicked, this, [this, i] { btnUse_Click(i); });
        btnUse[i] = button;
    }
}

void frmMain::buildMenus()
{
    const auto item = [this](QMenu* menu, const QString& name, const QString& text,
                             const QKeySequence& shortcut, void (frmMain::*slot)()) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
    };
    const auto separator = [](QMenu* menu, const QString& name) {
        menu->addSeparator()->setObjectName(name);
    };

    QMenu* mFile = menuBar()->addMenu(u"Файл"_s);
    mFile->setObjectName(u"mFile"_s);
    item(mFile, u"mFileNewgame"_s, u"Новая игра"_s, QKeySequence(u"Ctrl+N"_s),
         &frmMain::mFileNewgame_Click);
    item(mFile, u"mFileLoadgame"_s, u"Загрузить игру"_s, QKeySequence(u"Ctrl+L"_s),
         &frmMain::mFileLoadgame_Click);
    separator(mFile, u"mFileP1"_s);
    item(mFile, u"mFileLoadquest"_s, u"Загрузить квест"_s, QKeySequence(u"Ctrl+Q"_s),
         &frmMain::mFileLoadquest_Click);
    separator(mFile, u"mFileP2"_s);
    item(mFile, u"mFileExit"_s, u"Выход"_s, QKeySequence(u"Ctrl+X"_s), &frmMain::mFileExit_Click);

    QMenu* mUsers = menuBar()->addMenu(u"Пользователи"_s);
    mUsers->setObjectName(u"mUsers"_s);
    item(mUsers, u"mUsersOthr"_s, u"Войти под другим именем"_s, QKeySequence(),
         &frmMain::mUsersOthr_Click);

    QMenu* mHelp = menuBar()->addMenu(u"Помощь"_s);
    mHelp->setObjectName(u"mHelp"_s);
    item(mHelp, u"mHelpAbout"_s, u"О программе"_s, QKeySequence(), &frmMain::mHelpAbout_Click);
}

void frmMain::buildChoiceKeys()
{
    // The digit row of the keyboard, left to right, presses the choices in order.
    constexpr Qt::Key keys[buttonCount] = {Qt::Key_1, Qt::Key_2, Qt::Key_3,     Qt::Key_4,
                                           Qt::Key_5, Qt::Key_6, Qt::Key_7,     Qt::Key_8,
                                           Qt::Key_9, Qt::Key_0, Qt::Key_Minus, Qt::Key_Equal};
    for (int i = 0; i < buttonCount; ++i) {
        auto* key = new QShortcut(QKeySequence(keys[i]), this);
        key->setObjectName(u"choiceKey%1"_s.arg(i));
        key->setAutoRepeat(false); // a key held down makes one choice, not one per repeat
        connect(key, &QShortcut::activated, this, [this, i] { btnUse_Click(i); });
    }
}

void frmMain::setUserName(const QString& name)
{
    m_userName = name;
    m_saveWriter.setUserName(name);
}

int frmMain::clientHeight() const
{
    return px(m_game.state().height - chromeTwips);
}

void frmMain::Form_Load()
{
    // The game, its generator seeded and its variable table empty, was made with the window.
    for (;;) {
        const std::optional<QString> path = askForQuest();
        if (!path) {
            // Enter asks again; only a deliberate Cancel (or closing the box) ends the program.
            if (m_desktop.message(this, {noQuestPrompt, noQuestTitle, MessageButtons::RetryCancel,
                                         MessageIcon::Exclamation, MessageAnswer::Cancel,
                                         MessageAnswer::Retry}) == MessageAnswer::Retry)
                continue;
            m_desktop.quit();
            return;
        }
        if (m_game.startUp(*path))
            return;
        // A name typed into the dialog for a file that is not there, or cannot be read.
        m_desktop.message(this, unreadableQuestMessage(*path, u"Выберите другой квест."_s));
    }
}

std::optional<QString> frmMain::askForQuest()
{
    const std::optional<QString> path =
        m_desktop.openFile(this, {questDialogTitle, questFilter, questSuffix,
                                  QDir(m_programDir).filePath(u"Quests"_s), QString(), QString()});
    if (!path || path->isEmpty())
        return std::nullopt;
    return path;
}

// Each way a turn starts is one call of the game; the end of the turn comes back through
// stateChanged.
void frmMain::btnUse_Click(int index)
{
    m_game.pressButton(index); // refused when the button is not enabled
}

void frmMain::mFileNewgame_Click()
{
    m_game.newGame();
}

void frmMain::mFileLoadgame_Click()
{
    if (const std::optional<QString> path = askForSavedGame())
        m_game.loadGame(*path);
}

void frmMain::mFileLoadquest_Click()
{
    if (const std::optional<QString> path = askForQuest())
        m_game.loadQuest(*path); // cancelled: nothing changes, no stream is touched
}

FileDialogRequest frmMain::savedGameDialog(const QString& title) const
{
    // Each user sees only the saved games named for them: "*." + UserName + ".qsv".
    return {title,     savedGamesFilter,
            QString(), QDir(m_programDir).filePath(u"Quests"_s),
            QString(), u"."_s + m_userName + u".qsv"_s};
}

std::optional<QString> frmMain::askForSavedGame()
{
    const std::optional<QString> path = m_desktop.openFile(this, savedGameDialog(loadGameTitle));
    if (!path || path->isEmpty())
        return std::nullopt;
    return path;
}

void frmMain::mUsersOthr_Click()
{
    // The game stays as it is; the login window only changes the user name.
    hide();
    emit otherUserRequested();
}

void frmMain::mHelpAbout_Click()
{
    hide();
    emit aboutRequested();
}

void frmMain::mFileExit_Click()
{
    // Closing the question keeps the game: no stray key ends it.
    if (m_desktop.message(this, {exitPrompt, exitTitle, MessageButtons::YesNo,
                                 MessageIcon::Question, MessageAnswer::Yes}) == MessageAnswer::No)
        m_desktop.quit();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // The close box asks as Exit does; the window itself is never closed, only the program
    // ended.
    event->ignore();
    mFileExit_Click();
}

void frmMain::turnEnded()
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
    focusFirstChoice();
}

void frmMain::focusFirstChoice()
{
    // The slot that had the focus may hold another choice now, or none: Enter must never
    // press something the reader did not aim at.
    for (QPushButton* button : btnUse) {
        if (button->isEnabled()) {
            button->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    txtText->setFocus(Qt::OtherFocusReason);
}

MessageAnswer frmMain::showMessage(const MessageBoxRequest& box)
{
    // The game has drawn its state (stateChanged) just before: the reader sees the text
    // that led to the message.
    return m_desktop.message(this, box);
}

std::optional<QString> frmMain::askSavePath(const QString& suggested)
{
    FileDialogRequest request = savedGameDialog(saveGameTitle);
    request.initialDir.clear(); // the save dialog has no first folder of its own
    request.fileName = suggested;
    return m_desktop.saveFile(isVisible() ? this : nullptr, request);
}

void frmMain::stateChanged()
{
    render();
    if (!m_game.running())
        turnEnded();
}

void frmMain::render()
{
    const GameState& state = m_game.state();

    QString text = state.screenText;
    text.replace(u"\r\n"_s, u"\n"_s);
    if (txtText->toPlainText() != text)
        txtText->setPlainText(text);

    bool rowsChanged = lstItems->count() != state.rows().size();
    for (int i = 0; !rowsChanged && i < state.rows().size(); ++i)
        rowsChanged = lstItems->item(i)->text() != state.rows()[i].text ||
                      lstItems->item(i)->data(Qt::UserRole).toInt() != state.rows()[i].count;
    if (rowsChanged) {
        lstItems->clear();
        for (const InventoryRow& row : state.rows()) {
            auto* item = new QListWidgetItem(row.text, lstItems);
            item->setData(Qt::UserRole, row.count); // the row's item number
        }
    }

    for (int i = 0; i < buttonCount; ++i) {
        const ChoiceButton& b = state.buttons[i];
        btnUse[i]->setText(QString(b.caption).replace(u"&"_s, u"&&"_s)); // no mnemonics
        btnUse[i]->setProperty("tag", b.tag);
        btnUse[i]->setEnabled(b.enabled);
    }

    m_icon->setVisible(state.height == tallHeight);
    setFixedSize(px(innerWidthTwips), clientHeight() + menuBar()->sizeHint().height());
}

} // namespace tarnwick
