// SPDX-License-Identifier: GPL-3.0-or-later
// game_window.cpp: the game window: its controls as laid out in twips, the reader's commands
// passed to the session, and the session's state drawn.
#include "game_window/game_window.h"

#include "game_window/choice_caption.h"
#include "game_window/item_list.h"
#include "game_window/narrative_view.h"
#include "session/reader_messages.h"
#include "desktop/screen_reader.h"
#include "game_window/shown_text.h"
#include "game_window/turn_announcement.h"
#include "game_window/turn_progress.h"
#include "common/version.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTimer>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString caption = u" Tarnwick v%1"_s.arg(programVersion);
const QString exitPrompt = u"Вы остаётесь в игре?"_s;
const QString exitTitle = u"Выход?"_s;

} // namespace

GameWindow::GameWindow(Desktop& desktop, GameSession& session, QString dataDir, QWidget* parent)
    : QMainWindow(parent), m_desktop(desktop), m_dataDir(std::move(dataDir)), m_session(session),
      m_baseFont(QApplication::font())
{
    m_session.setFrontEnd(this);
    setObjectName(u"gameWindow"_s);
    setWindowTitle(caption);
    setAccessibleName(caption.trimmed()); // a screen reader would read the leading blank
    setWindowIcon(QIcon(u":/tarnwick/icon.png"_s));
    // Minimize and close, no maximize; the reader may draw the window larger.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setAcceptDrops(true); // a quest or a saved game dropped on the window is opened
    m_keepSize = new QTimer(this);
    m_keepSize->setObjectName(u"keepSize"_s);
    m_keepSize->setSingleShot(true);
    m_keepSize->setInterval(500);
    connect(m_keepSize, &QTimer::timeout, this, &GameWindow::keepExtraSize);
    buildControls();
    buildMenus();
    buildKeys();
    watchDialogs();
    showZoom(m_zoom);
    // Between turns, once the resume files' thread has written one: a file that could not be
    // written is told.
    m_session.setResumeWritten([this] {
        QMetaObject::invokeMethod(
            this, [this] { m_session.tellResumeFailure(); }, Qt::QueuedConnection);
    });
}

GameWindow::~GameWindow()
{
    // The session goes on without the window: nothing calls it back any more (the flush waits
    // out a call under way), and nobody is its front end.
    m_session.setResumeWritten({});
    m_session.flushResume();
    m_session.setFrontEnd(nullptr);
}

void GameWindow::place(QWidget* widget, const QRect& twips, Stretch stretch)
{
    m_placed.push_back({widget, twips, stretch}); // drawn at every zoom and size from its twips
}

// The narrative: read-only, selectable, always with its scroll bar; offered to a screen
// reader as a paragraph, so its name is said once with no role word "текст" after it.
void GameWindow::buildText(QWidget* inner)
{
    m_narrative = new NarrativeView(inner);
    m_narrative->setObjectName(u"narrative"_s);
    place(m_narrative, QRect(120, 120, 4935, 1335), Stretch::Text);
    m_narrative->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_narrative->viewport()->setCursor(Qt::ArrowCursor);
    m_narrative->viewport()->installEventFilter(this); // Ctrl and the wheel zoom, not the text
    m_narrative->setAccessibleName(u"Текст квеста"_s);
}

void GameWindow::buildControls()
{
    auto* inner = new QWidget;
    leaveOutUnoffered(inner); // the free choice slots and the picture
    setCentralWidget(inner);

    buildText(inner);
    m_inventory = new ItemList(inner);
    m_inventory->setObjectName(u"inventory"_s);
    place(m_inventory, QRect(5160, 120, 1695, 2400), Stretch::Inventory);
    m_inventory->setSortingEnabled(false);
    m_inventory->setAccessibleName(u"Инвентарь"_s); // its description: what the last turn did

    buildChoices(inner);

    m_icon = new QLabel(inner);
    m_icon->setObjectName(u"icon"_s);
    place(m_icon, QRect(5160, 2760, 1695, 1095), Stretch::Picture);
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

} // namespace

void GameWindow::buildChoices(QWidget* inner)
{
    for (int i = 0; i < buttonCount; ++i) {
        auto* button = new KeyMarkedButton(choiceKey(i).front(), inner);
        button->setText(freeButton().caption);
        button->setObjectName(u"choice%1"_s.arg(i + 1));
        place(button, QRect(120 + 1680 * (i % 3), 1560 + 600 * (i / 3), 1575, 495),
              Stretch::Choice);
        button->setEnabled(false);
        button->setHidden(true);      // a free slot is not drawn
        button->setAutoDefault(true); // Enter presses the focused choice, as Space does
        button->setAccessibleDescription(u"Клавиша %1"_s.arg(choiceKey(i)));
        connect(button, &QPushButton::clicked, this, [this, i] { pressChoice(i); });
        m_choices[i] = button;
    }
}

namespace {

// The keys that scroll the text wherever the focus is (on a choice, in the inventory).
constexpr struct
{
    QKeyCombination keys;
    QAbstractSlider::SliderAction action;
} scrollKeys[] = {
    {QKeyCombination(Qt::Key_PageUp), QAbstractSlider::SliderPageStepSub},
    {QKeyCombination(Qt::Key_PageDown), QAbstractSlider::SliderPageStepAdd},
    {Qt::ControlModifier | Qt::Key_Home, QAbstractSlider::SliderToMinimum},
    {Qt::ControlModifier | Qt::Key_End, QAbstractSlider::SliderToMaximum},
};

} // namespace

void GameWindow::buildKeys()
{
    for (int i = 0; i < buttonCount; ++i) {
        auto* key = new QShortcut(QKeySequence(choiceKeys[i]), this);
        key->setObjectName(u"choiceKey%1"_s.arg(i));
        key->setAutoRepeat(false); // a key held down makes one choice, not one per repeat
        connect(key, &QShortcut::activated, this, [this, i] { pressChoice(i); });
    }
    for (const auto& [keys, scroll] : scrollKeys) {
        auto* key = new QShortcut(QKeySequence(keys), this);
        const auto action = scroll; // a lambda captures variables, not a binding's names
        connect(key, &QShortcut::activated, this,
                [this, action] { m_narrative->verticalScrollBar()->triggerAction(action); });
    }
}

void GameWindow::start(const std::optional<QString>& questPath)
{
    // The game, its generator seeded and its variable table empty, was made with the session.
    if (!m_session.start(questPath, [this] { return askForQuest(true); })) {
        m_desktop.quit();
        return;
    }
    m_settings.recentQuests = withRecentQuest(m_settings.recentQuests, m_session.state().questPath);
    drawRecentQuests();
    emit settingsChanged();
}

bool GameWindow::openQuest(const QString& path)
{
    if (!m_session.openQuest(path))
        return false;
    m_settings.recentQuests = withRecentQuest(m_settings.recentQuests, path);
    drawRecentQuests();
    emit settingsChanged();
    return true;
}

QString GameWindow::questsFolder() const
{
    return QDir(m_dataDir).filePath(u"Quests"_s);
}

std::optional<QString> GameWindow::askForQuest(bool offerLast)
{
    QString folder = m_settings.questFolder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = questsFolder();
    FileDialogRequest dialog = questDialog(folder);
    if (const QFileInfo last(m_settings.recentQuests.value(0)); offerLast && last.isFile()) {
        dialog.initialDir = last.absolutePath(); // chosen already: Enter opens it
        dialog.fileName = last.fileName();
    }
    const std::optional<QString> path = m_desktop.openFile(this, dialog);
    if (!path || path->isEmpty())
        return std::nullopt;
    m_settings.questFolder = QFileInfo(*path).absolutePath(); // offered again next time
    emit settingsChanged();
    return path;
}

// Each way a turn starts is one call of the session; the end of the turn comes back through
// turnEnded.
void GameWindow::pressChoice(int index)
{
    m_session.pressChoice(index); // refused when the button is not enabled
}

void GameWindow::newGame()
{
    m_session.newGame();
}

void GameWindow::loadGame()
{
    const std::optional<QString> path = m_desktop.openFile(this, m_session.loadGameDialog());
    if (path && !path->isEmpty())
        loadSavedGame(*path);
}

void GameWindow::saveGame()
{
    m_session.saveGame(); // as "save" without a label would, between turns
}

void GameWindow::loadSavedGame(const QString& path)
{
    m_session.loadGame(path);
}

void GameWindow::loadQuest()
{
    if (const std::optional<QString> path = askForQuest())
        openQuest(*path); // cancelled: nothing changes, no stream is touched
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
    m_session.flushResume();     // the process ends without tearing anything down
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
    m_session.flushResume(); // the login window's "Выход" may end the program next
}

void GameWindow::applySettings(const ReaderSettings& settings)
{
    m_settings = settings;
    m_session.setResumeEnabled(settings.resume);
    applyTheme(settings.theme);
    showZoom(fittingZoom(settings.zoom));
    drawRecentQuests();
}

MessageAnswer GameWindow::showMessage(const MessageBoxRequest& box)
{
    // The state is drawn (stateChanged) just before: the reader sees the text that led to
    // the message.
    return m_desktop.message(this, box);
}

std::optional<QString> GameWindow::askSavePath(const FileDialogRequest& dialog)
{
    return m_desktop.saveFile(isVisible() ? this : nullptr, dialog);
}

void GameWindow::stateChanged()
{
    render();
}

bool GameWindow::turnGoesOn(qint64 linesRun)
{
    if (!m_progress)
        m_progress = new TurnProgress(this);
    if (!m_progress->isVisible())
        render(); // under the progress window, the screen as the turn has made it so far
    return m_progress->stillRunning(linesRun);
}

void GameWindow::turnEnded(const TurnReport& report)
{
    if (m_progress)
        m_progress->turnEnded();
    render();
    for (const MessageBoxRequest& notice : report.notices) // a stuck quest, a place not kept
        m_desktop.message(this, notice);
    tellTurn(report);
}

void GameWindow::render()
{
    const GameState& state = m_session.state();
    drawText();
    // Rows and choices are drawn again only when they changed: their zoom and room are
    // redrawn where those change.
    if (state.rows() != m_drawnRows || state.invMax() != m_drawnInvMax)
        drawRows();
    if (state.buttons != m_drawnChoices)
        drawChoices();
    m_icon->setVisible(state.height == tallHeight);
    fitSize();
    keepOnScreen(); // grown tall near the bottom of the screen: moved up, wholly on it
}

void GameWindow::drawText()
{
    const QString& text = m_session.state().screenText;
    if (sameText(text, m_drawnText))
        return;
    // A screen that only grew gets its new lines; any other is set anew. A line end cut in
    // two ("\r" drawn, "\n" new) makes one line end, so that takes the whole text again.
    if (!m_drawnText.isEmpty() && !m_drawnText.endsWith(u'\r') && text.startsWith(m_drawnText)) {
        // The reader is left where a text set anew leaves them: at its start.
        const QString added = withLineFeeds(QStringView(text).sliced(m_drawnText.size()));
        m_narrative->appendText(added);
        m_shownText += added;
    } else {
        // A screen reader is told the old text went, the new came.
        m_shownText = withLineFeeds(text);
        m_narrative->setText(m_shownText);
    }
    m_drawnText = text;
}

void GameWindow::drawRows()
{
    const GameState& state = m_session.state();
    m_drawnRows = state.rows();
    m_drawnInvMax = state.invMax();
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
        m_inventory->setItemCount(
            int(std::min<qsizetype>(state.invMax() + 1, state.rows().size())));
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

void GameWindow::drawChoices()
{
    const GameState& state = m_session.state();
    m_drawnChoices = state.buttons;
    const QFont font = zoomedFont(m_zoom);
    for (int i = 0; i < buttonCount; ++i) {
        const ChoiceButton& b = state.buttons[i];
        KeyMarkedButton* button = m_choices[i];
        button->setMarkFont(font);
        const FittedCaption shown = fitCaption(b.caption, font, button->captionArea());
        button->setFont(shown.font);
        button->setText(QString(shown.text).replace(u"&"_s, u"&&"_s)); // no mnemonics
        button->setToolTip(shown.cut ? b.caption : QString());
        // Whole, however it is shown, without the blanks around it (a screen reader would say
        // them as a pause). A free slot is left out of what a screen reader reads, as Tab
        // leaves it out: its placeholder caption means nothing.
        // Told only when it changes: a screen reader hears of a new caption, not of a redraw.
        if (const QString name = b.enabled ? b.caption.trimmed() : QString();
            button->accessibleName() != name)
            button->setAccessibleName(name);
        button->setProperty("tag", b.tag);
        button->setEnabled(b.enabled);
        // A free slot is not drawn: grey placeholders read as a fault. Its caption stays in
        // the state.
        button->setHidden(!b.enabled);
        offerToScreenReader(button, b.enabled);
    }
}

} // namespace tarnwick
