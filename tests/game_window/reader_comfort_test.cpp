// SPDX-License-Identifier: GPL-3.0-or-later
// What the game window does for the reader's comfort, on the offscreen platform: captions
// that always read, the zoom, the themes, quests dropped on the window or chosen again from
// the recent list.
#include "intro_about/about_window.h"
#include "support/game_window_fixture.h"
#include "support/quest_files.h"
#include "support/scripted_desktop.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Adds nothing to the window fixture; it only gives these tests their own suite name.
class ComfortTest : public GameWindowTest
{
};

// A quest whose first screen offers these captions.
QStringList offering(const QStringList& captions)
{
    // Turns each caption into a button line that jumps to label R plus its index, then closes the
    // screen with End; for example {"Нож"} becomes "btn R0,Нож" followed by "End".
    QStringList quest;
    for (qsizetype i = 0; i < captions.size(); ++i)
        quest << u"btn R%1,%2"_s.arg(i).arg(captions[i]);
    return quest << u"End"_s;
}

// The rectangle a push button draws its caption in.
QRect captionRect(const QPushButton& button)
{
    // Rebuilds the style option the button would paint with, so the rectangle comes from the
    // button's own style and state rather than from its whole geometry.
    QStyleOptionButton option;
    option.initFrom(&button);
    option.features = QStyleOptionButton::AutoDefaultButton;
    return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
}

// At 100% zoom, 15 twips make one pixel: scaled(6930, 100) is 462, and scaled(6930, 125) is
// lround(577.5), which is 578.
int scaled(int twips, int zoom)
{
    return int(std::lround(twips * zoom / 1500.0));
}

// The single-character ellipsis put at the end of a cut caption; its size() is 1, so chop() below
// removes exactly that one character.
const QString ellipsis = u"…"_s;

} // namespace

TEST_F(ComfortTest, CaptionsWrapShrinkAndAreCutOnlyAtTheirEnd)
{
    struct Case
    {
        QString caption;
        // A count that must hold at every zoom step; the cut case expects the ellipsis instead of
        // a line count.
        int lines; // at every zoom step; 0: cut
    };
    const QList<Case> cases = {
        {u"Нож"_s, 1},
        {u"На север "_s, 1},
        {u"Подняться на чердак"_s, 2}, // was cut on both sides
        {u"Взять с собой фонарь"_s, 2},
        {u"Перелезтьчереззабор"_s, 2}, // one word, broken inside
        {u"Долго и осторожно спускаться по скрипучей лестнице вниз в тёмный подвал, "
         u"держась за перила и считая ступени"_s,
         0},
    };
    QStringList captions;
    for (const Case& c : cases)
        captions << c.caption;
    // All six captions sit on one screen, so each button index matches its case index.
    open(offering(captions));
    for (const int zoom : zoomSteps) {
        window->setZoom(zoom);
        // On the fixture's default desktop every step must be reachable; a refused step would make
        // every check below measure the wrong zoom.
        ASSERT_EQ(window->zoom(), zoom);
        // The window's font at this zoom is the unshrunk size that the button fonts are compared
        // against.
        const QFont normal = window->font();
        for (qsizetype i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(testing::Message() << zoom << "% " << c.caption.toStdString());
            const QPushButton& b = *button(int(i));
            // As the quest's line gave it: blanks next to a comma gone, one blank after.
            const QString caption = session->state().buttons[i].caption;
            // The button text escapes a literal ampersand as "&&" so it is not read as a mnemonic,
            // and the window breaks a caption onto lines with newlines; this undoes both before
            // measuring.
            const QStringList lines = b.text().replace(u"&&"_s, u"&"_s).split(u'\n');
            // Metrics of the button's own font, which may be one step smaller than the window's.
            const QFontMetrics metrics(b.font());
            for (const QString& line : lines) // nothing is drawn beyond the button's room
                EXPECT_LE(metrics.horizontalAdvance(line.trimmed()), captionRect(b).width());
            // n lines take one line height plus n-1 line spacings, so two lines need height() +
            // lineSpacing().
            EXPECT_LE(metrics.height() + (lines.size() - 1) * metrics.lineSpacing(),
                      captionRect(b).height());
            // A cut shows only as the ellipsis closing the last line.
            const bool cut = lines.last().endsWith(ellipsis);
            // A wrap puts a newline where a blank stood, so the lines are joined back with a blank
            // and runs of blanks are squeezed before comparing.
            QString shown = lines.join(u' ').simplified();
            if (cut)
                shown.chop(ellipsis.size());
            // Whatever is shown is the caption from its start, with nothing left out.
            EXPECT_TRUE(caption.simplified().remove(u' ').startsWith(shown.remove(u' ')));
            // Only the long caption may be cut, and it must be cut at every zoom step.
            EXPECT_EQ(cut, c.lines == 0);
            if (!cut) {
                EXPECT_EQ(lines.size(), c.lines);
            }
            // The font shrinks, one step, only when one line will not do; always before a cut.
            if (c.lines == 1) {
                // A caption that fits on one line keeps the full font.
                EXPECT_EQ(b.font().pointSizeF(), normal.pointSizeF());
            }
            if (cut) {
                // A cut caption is first shrunk by exactly one step, to seven eighths; for
                // example, 8 pt becomes 7 pt.
                EXPECT_DOUBLE_EQ(b.font().pointSizeF(), normal.pointSizeF() * 7 / 8);
            }
            // A tooltip appears only when text was cut, and it then carries the whole caption as
            // the session holds it.
            EXPECT_EQ(b.toolTip(), cut ? caption : QString());
            EXPECT_EQ(b.accessibleName(),
                      caption.trimmed()); // whole, without the blank a reader would pause at
        }
    }
}

namespace {

// A short screen with one choice that makes the window tall, and back.
const QStringList shortAndTall = {
    u"btn Tall,Все выборы"_s, u"End"_s,          u":Tall"_s,        u"btn Short,Назад"_s,
    u"btn Tall,Ещё"_s,        u"btn Tall,Ещё"_s, u"btn Tall,Ещё"_s, u"btn Tall,Ещё"_s,
    u"btn Tall,Ещё"_s,        u"btn Tall,Ещё"_s, u"End"_s,          u":Short"_s,
    u"btn Tall,Все выборы"_s, u"End"_s,
};

} // namespace

TEST_F(ComfortTest, EveryZoomStepScalesTheWholeLayoutFromItsTwips)
{
    GameWindow& w = open(shortAndTall);
    for (const int zoom : zoomSteps) {
        w.setZoom(zoom);
        // shortHeight and tallHeight come from the fixture and are the two window heights, in
        // twips, of the quest's Short and Tall screens.
        for (const int height : {shortHeight, tallHeight}) {
            SCOPED_TRACE(testing::Message() << zoom << "% at " << height << " twips");
            // Choice 0 on either screen leads to the other one, so one press switches to the
            // height wanted.
            if (session->state().height != height)
                w.pressChoice(0);
            ASSERT_EQ(session->state().height, height);
            // The font scales from 8 pt at 100%, so 125% gives 10 pt.
            EXPECT_DOUBLE_EQ(w.font().pointSizeF(), 8.0 * zoom / 100);
            EXPECT_EQ(w.width(), scaled(6930, zoom));
            // 660 twips of the quest's height are outside the client area; the rest, scaled, is
            // the client area below the menu bar.
            EXPECT_EQ(w.clientHeight(), scaled(height - 660, zoom));
            // The whole window is the menu bar's preferred height plus the client area, with
            // nothing else between them.
            EXPECT_EQ(w.height() - w.menuBar()->sizeHint().height(), w.clientHeight());
            EXPECT_EQ(w.minimumSize(), w.size()); // the least, until the reader adds room
            // Each edge and extent is scaled on its own, so a right edge is scaled(left) +
            // scaled(width), which can differ by a pixel from scaled(left + width).
            const auto at = [zoom](int left, int top, int width, int height) {
                return QRect(scaled(left, zoom), scaled(top, zoom), scaled(width, zoom),
                             scaled(height, zoom));
            };
            EXPECT_EQ(child<QAbstractScrollArea>(u"narrative"_s)->geometry(),
                      at(120, 120, 4935, 1335));
            EXPECT_EQ(child<QListWidget>(u"inventory"_s)->geometry(), at(5160, 120, 1695, 2400));
            EXPECT_EQ(button(0)->geometry(), at(120, 1560, 1575, 495));
            // Button 11 is the last of the twelve choice slots; its twips place it in the bottom
            // row.
            EXPECT_EQ(button(11)->geometry(), at(3480, 3360, 1575, 495));
            EXPECT_EQ(child<QWidget>(u"icon"_s)->geometry(), at(5160, 2760, 1695, 1095));
            // The tall window holds the last row; the short one ends above the third.
            EXPECT_LE(button(11)->geometry().bottom(),
                      height == tallHeight ? w.clientHeight() : INT_MAX);
            // On the tall screen the bound of 0 always holds; on the short screen button 6 must
            // start at or below the client area's end, so it is hidden.
            EXPECT_GE(button(6)->geometry().top(), height == shortHeight ? w.clientHeight() : 0);
        }
    }
}

TEST_F(ComfortTest, TheZoomKeysTheMenuAndTheWheelStepThroughTheSteps)
{
    GameWindow& w = open(shortAndTall);
    // The window has to be shown and active for key clicks to reach its shortcuts.
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Wheel events go to the narrative's viewport, the widget a scroll area takes them on.
    QWidget* viewport = child<QAbstractScrollArea>(u"narrative"_s)->viewport();
    // Each call builds a closure that sends one wheel event; 120 in the angle delta is one full
    // notch.
    const auto wheel = [viewport](int delta, Qt::KeyboardModifiers modifiers) {
        return [viewport, delta, modifiers] {
            QWheelEvent event(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(),
                              QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &event);
        };
    };
    const auto key = [&w](Qt::Key k, Qt::KeyboardModifiers modifiers) {
        return [&w, k, modifiers] { QTest::keyClick(&w, k, modifiers); };
    };
    // Triggers a menu action found by its object name, as choosing the item would.
    const auto item = [this](const QString& name) {
        return [this, name] { child<QAction>(name)->trigger(); };
    };
    struct Case
    {
        const char* what;
        std::function<void()> act;
        int zoom; // afterwards
    };
    // The cases run in order and each starts from the zoom the one before left, beginning at 100;
    // the two -60 half notches show that the wheel adds deltas up to a full notch before it steps.
    const QList<Case> cases = {
        {"Ctrl+=", key(Qt::Key_Equal, Qt::ControlModifier), 125},
        {"Ctrl++", key(Qt::Key_Plus, Qt::ControlModifier), 150},
        {"Ctrl+-", key(Qt::Key_Minus, Qt::ControlModifier), 125},
        {"Ctrl+0", key(Qt::Key_0, Qt::ControlModifier), 100},
        {"Ctrl+- at the smallest", key(Qt::Key_Minus, Qt::ControlModifier), 100},
        {"Ctrl and the wheel up", wheel(120, Qt::ControlModifier), 125},
        {"the wheel alone scrolls", wheel(120, Qt::NoModifier), 125},
        {"half a notch", wheel(-60, Qt::ControlModifier), 125},
        {"and the other half", wheel(-60, Qt::ControlModifier), 100},
        {"Крупнее", item(u"zoomIn"_s), 125},
        {"a step from the menu", item(u"zoom300"_s), 300},
        {"Ctrl+= at the largest", key(Qt::Key_Equal, Qt::ControlModifier), 300},
        {"Мельче", item(u"zoomOut"_s), 250},
        {"Обычный размер", item(u"zoomReset"_s), 100},
    };
    // After every action the window's zoom, the kept setting and the checked step must agree, and
    // zoom in and zoom out are enabled only below 300 and above 100.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(w.zoom(), c.zoom);
        EXPECT_EQ(w.settings().zoom, c.zoom);
        EXPECT_TRUE(child<QAction>(u"zoom%1"_s.arg(c.zoom))->isChecked());
        EXPECT_EQ(child<QAction>(u"zoomIn"_s)->isEnabled(), c.zoom < 300);
        EXPECT_EQ(child<QAction>(u"zoomOut"_s)->isEnabled(), c.zoom > 100);
    }
    // The last case left the short screen, whose one choice leads to the tall screen; pressing 1
    // without Ctrl takes it, and the seventh button only becomes enabled there.
    QTest::keyClick(&w, Qt::Key_1); // the digit row still makes choices
    EXPECT_TRUE(button(6)->isEnabled());
}

TEST_F(ComfortTest, TheWindowNeverGrowsBeyondTheScreen)
{
    // An 800 by 600 screen, too small for the steps above 150.
    desktop.area = QRect(0, 0, 800, 600);
    GameWindow& w = open(shortAndTall);
    EXPECT_EQ(w.possibleZooms(), (QList<int>{100, 125, 150}));
    w.setZoom(300);
    EXPECT_EQ(w.zoom(), 150);          // the largest step there is room for
    EXPECT_EQ(w.settings().zoom, 300); // the reader's wish, for a larger screen
    for (const int step : zoomSteps) {
        SCOPED_TRACE(step);
        // A step that does not fit is greyed out in the menu rather than hidden.
        EXPECT_EQ(child<QAction>(u"zoom%1"_s.arg(step))->isEnabled(), step <= 150);
    }
    EXPECT_FALSE(child<QAction>(u"zoomIn"_s)->isEnabled());
    w.pressChoice(0); // tall, and still on the screen
    EXPECT_LE(w.width(), 800);
    EXPECT_LE(w.height(), 600);
}

TEST_F(ComfortTest, AWindowGrownTallNearTheBottomMovesUpOntoTheScreen)
{
    desktop.area = QRect(0, 0, 800, 600);
    GameWindow& w = open(shortAndTall);
    w.show();
    // Measured after show() at the fixture's zoom; this local value hides the fixture's
    // shortHeight in twips.
    const int shortHeight = w.height();
    // The short window's bottom ends 2 pixels above the screen's edge, so any growth would push it
    // off.
    w.move(100, 600 - shortHeight - 2); // the short window just fits
    w.pressChoice(0);
    ASSERT_GT(w.height(), shortHeight);
    EXPECT_TRUE(desktop.area.contains(w.geometry()))
        << w.geometry().y() << "+" << w.geometry().height();
    // Only y may change to bring the window back onto the screen.
    EXPECT_EQ(w.x(), 100); // moved up only
}

namespace {

// The application's font for as long as it lives: a desktop with another font size.
class InterfaceFont
{
public:
    // Keeps the application font so the destructor can put it back; only the point size is
    // changed.
    explicit InterfaceFont(int points) : m_saved(QApplication::font())
    {
        QFont font = m_saved;
        font.setPointSize(points);
        QApplication::setFont(font);
    }
    // It is restored on every exit from the scope, so a later test never sees the altered size.
    ~InterfaceFont() { QApplication::setFont(m_saved); }

private:
    QFont m_saved;
};

} // namespace

TEST_F(ComfortTest, TheLayoutGrowsWithTheFontSoThatNothingIsClipped)
{
    const QStringList captions = {u"Взять фонарь"_s, u"Подняться на чердак"_s, u"Выйти к мосту"_s,
                                  u"Вернуться вниз"_s};
    // Sizes below, at and above the 8 pt the layout's twips are measured against.
    for (const int points : {8, 11, 15}) {
        SCOPED_TRACE(testing::Message() << points << " pt");
        // Set before open() so the window is built with this font from the start.
        InterfaceFont font(points);
        GameWindow& w = open(offering(captions));
        for (const int zoom : w.possibleZooms()) {
            SCOPED_TRACE(testing::Message() << zoom << "%");
            w.setZoom(zoom);
            // The width also scales by points/8, and the integer division by 8 comes before the
            // one by 1500.0; for example, 11 pt at 100% gives 7623000/8 = 952875, and
            // 952875/1500.0 = 635.25, which rounds to 635.
            EXPECT_EQ(w.width(), int(std::lround(6930 * zoom * points / 8 / 1500.0)));
            // The menu bar must be at least one line of the scaled font tall, or its text would be
            // clipped.
            EXPECT_GE(w.menuBar()->sizeHint().height(), QFontMetrics(w.font()).height());
            for (int i = 0; i < captions.size(); ++i) {
                const QStringList lines = button(i)->text().split(u'\n');
                // With the layout grown to the font, none of these four captions needs a cut.
                EXPECT_FALSE(lines.last().endsWith(ellipsis)) << captions[i].toStdString();
                for (const QString& line : lines)
                    EXPECT_LE(QFontMetrics(button(i)->font()).horizontalAdvance(line.trimmed()),
                              captionRect(*button(i)).width());
            }
        }
    }
}

TEST_F(ComfortTest, InventoryRowsThatDoNotFitShowWholeAsTheirTooltip)
{
    const QString longName = u"старинная карта реки с отмеченным бродом"_s;
    // The scripted desktop answers its next two message boxes with Ok.
    desktop.answers = {MessageAnswer::Ok, MessageAnswer::Ok};
    open({u"inv+ ключ"_s, u"inv+ "_s + longName});
    auto* list = child<QListWidget>(u"inventory"_s);
    ASSERT_GE(list->count(), 2);
    // A row that fits gets no tooltip.
    EXPECT_EQ(list->item(0)->toolTip(), QString());
    // A row too wide for the list carries its own full text as its tooltip.
    EXPECT_EQ(list->item(1)->toolTip(), list->item(1)->text());
    // The row may hold more than the name, so only containment is checked.
    EXPECT_TRUE(list->item(1)->text().contains(longName));
}

namespace {

// What the window manager delivers when a file is dropped on the window.
bool drop(QWidget& window, const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    // The window gets the drop only after it has accepted the drag-enter, the order a real drag
    // takes; a rejected enter ends it here with false.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    if (!enter.isAccepted())
        return false;
    // The drop is sent with the same data object, which must outlive both events.
    QDropEvent dropped(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &dropped);
    return dropped.isAccepted();
}

} // namespace

TEST_F(ComfortTest, ADroppedQuestIsLoadQuestAndADroppedSaveIsLoadGame)
{
    GameWindow& w = open({u"pln Первый"_s, u"x=5"_s});
    // The "%1" is never filled in, so it stays literal in the text this quest prints.
    const QString quest = dir.write(u"Второй.QST"_s, QStringList{u"pln Второй x=%1"_s});
    const QString save = dir.write(u"s.Default.qsv"_s, QStringList{u"PrintLn сохранено"_s});
    const QString other = dir.write(u"notes.txt"_s, QStringList{u"pln нет"_s});
    struct Case
    {
        const char* what;
        QList<QUrl> urls;
        bool accepted;
        QString text; // afterwards
    };
    // The cases share one window and run in order: each refused drop must leave the first quest's
    // text, and the saved game loads on top of the second quest, adding its line.
    for (const Case& c : {
             Case{"a text file", {QUrl::fromLocalFile(other)}, false, u"Первый \n"_s},
             Case{"two quests",
                  {QUrl::fromLocalFile(quest), QUrl::fromLocalFile(quest)},
                  false,
                  u"Первый \n"_s},
             Case{"a link", {QUrl(u"https://example.org/q.qst"_s)}, false, u"Первый \n"_s},
             Case{"a quest", {QUrl::fromLocalFile(quest)}, true, u"Второй x=%1 \n"_s},
             Case{"a saved game",
                  {QUrl::fromLocalFile(save)},
                  true,
                  u"Второй x=%1 \nсохранено \n"_s},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(drop(w, c.urls), c.accepted);
        EXPECT_EQ(text(), c.text);
    }
    // After all the drops, the quest that counts is the dropped one, not the file the saved game
    // came from.
    EXPECT_EQ(session->state().questPath, quest);
    EXPECT_EQ(session->state().vars().value(0), (Variable{u"X"_s, 5})); // as Load quest keeps them
    // A dropped quest enters the recent list as Load quest would.
    EXPECT_EQ(w.settings().recentQuests.value(0), quest);
}

TEST_F(ComfortTest, TheRecentListHoldsTheLastEightQuestsLatestFirst)
{
    GameWindow& w = open({u"pln 0"_s});
    // Starts with the path of the quest open() began with; each newly loaded quest goes in front,
    // so the list runs q9 down to q1, then q.qst.
    QStringList quests{dir.path(u"q.qst"_s)};
    for (int i = 1; i < 10; ++i) {
        quests.prepend(dir.write(u"q%1.qst"_s.arg(i), QStringList{u"pln %1"_s.arg(i)}));
        // The file dialog will return this quest when Load quest asks.
        desktop.files = {quests.first()};
        child<QAction>(u"loadQuest"_s)->trigger();
    }
    // Nine quests were loaded after the first, yet only the newest eight, q9 to q2, are kept.
    EXPECT_EQ(w.settings().recentQuests, quests.mid(0, 8));
    auto* recent = child<QMenu>(u"recentQuests"_s);
    ASSERT_EQ(recent->actions().size(), 8);
    // Menu entries carry an accelerator numbered from 1 and show the path with the platform's
    // separators.
    EXPECT_EQ(recent->actions()[0]->text(), u"&1 "_s + QDir::toNativeSeparators(quests[0]));

    // Choosing one is Load quest of it: it comes first, and is not listed twice.
    recent->actions()[3]->trigger();
    // Entry 3 is q6, which prints "6".
    EXPECT_EQ(text(), u"6 \n"_s);
    EXPECT_EQ(w.settings().recentQuests.first(), quests[3]);
    EXPECT_EQ(w.settings().recentQuests.size(), 8);
    EXPECT_EQ(w.settings().recentQuests.count(quests[3]), 1);

    // One that is gone is said so and leaves the list; the game stays as it was.
    const int messages = desktop.messages.size();
    // quests[5] is q4.
    ASSERT_TRUE(QFile::remove(quests[5]));
    // Choosing q6 moved it to the front, so entries no longer follow the order of quests; the
    // index is looked up again.
    const int at = w.settings().recentQuests.indexOf(quests[5]);
    recent->actions()[at]->trigger();
    ASSERT_EQ(desktop.messages.size(), messages + 1);
    EXPECT_EQ(desktop.messages.last().title, u"Недавние квесты"_s);
    EXPECT_TRUE(desktop.messages.last().prompt.contains(QDir::toNativeSeparators(quests[5])));
    EXPECT_FALSE(w.settings().recentQuests.contains(quests[5]));
    // The menu is rebuilt at once, without the missing quest.
    EXPECT_EQ(recent->actions().size(), 7);
    EXPECT_EQ(text(), u"6 \n"_s);
}

TEST_F(ComfortTest, TheQuestDialogOpensWhereTheLastQuestWasChosen)
{
    GameWindow& w = open({u"pln 0"_s});
    // open() already asked for a quest, and at that time no folder was remembered yet.
    EXPECT_EQ(desktop.fileRequests.last().initialDir, dir.path(u"program/Quests"_s));
    ASSERT_TRUE(QDir(dir.path(u""_s)).mkdir(u"другие"_s));
    desktop.files = {dir.write(u"другие/q.qst"_s, QStringList{u"pln 1"_s})};
    child<QAction>(u"loadQuest"_s)->trigger();
    // The folder of the file just chosen is kept.
    EXPECT_EQ(w.settings().questFolder, dir.path(u"другие"_s));
    child<QAction>(u"loadQuest"_s)->trigger(); // cancelled
    EXPECT_EQ(desktop.fileRequests.last().initialDir, dir.path(u"другие"_s));
    // A folder that has gone since: the program's own again.
    ReaderSettings settings = w.settings();
    // A path that was never made, as if the folder had been removed since.
    settings.questFolder = dir.path(u"нет такой"_s);
    w.applySettings(settings);
    child<QAction>(u"loadQuest"_s)->trigger();
    EXPECT_EQ(desktop.fileRequests.last().initialDir, dir.path(u"program/Quests"_s));
}

namespace {

// The contrast of two colours, 1 (none) to 21 (black on white).
double contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            // Each 0 to 1 channel is brought to linear light: small values are divided by 12.92,
            // the rest raised to the power 2.4.
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        // The weights add up to 1, so white has luminance 1 and black 0.
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter luminance plus 0.05 over the darker plus 0.05: black on white gives 1.05/0.05 =
    // 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

TEST_F(ComfortTest, ThemesColourEveryWindowAndAsTheSystemGoesBack)
{
    const QPalette desktopPalette = QApplication::palette();
    GameWindow& w = open({u"btn A,Дальше"_s});
    // Made before any theme change, so it must follow the palette changes that come later.
    AboutWindow about;
    int changes = 0;
    QObject::connect(&w, &GameWindow::settingsChanged, [&] { ++changes; });
    struct Case
    {
        const char* item;
        Theme theme;
        bool dark;
    };
    // System comes last, so the test ends on the desktop's own palette.
    for (const Case& c :
         {Case{"darkTheme", Theme::Dark, true}, Case{"lightTheme", Theme::Light, false},
          Case{"systemTheme", Theme::System, false}}) {
        SCOPED_TRACE(c.item);
        child<QAction>(QString::fromLatin1(c.item))->trigger();
        // Lets the palette change reach every widget before it is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(w.settings().theme, c.theme);
        EXPECT_TRUE(child<QAction>(QString::fromLatin1(c.item))->isChecked());
        const QPalette shown = QApplication::palette(); // message boxes and dialogs take it
        // A window colour with lightness below 128 of 255 counts as dark.
        EXPECT_EQ(shown.color(QPalette::Window).lightness() < 128, c.dark);
        EXPECT_EQ(w.palette().color(QPalette::Window), shown.color(QPalette::Window));
        EXPECT_EQ(about.palette().color(QPalette::Window), shown.color(QPalette::Window));
        // The About notice keeps the colour of a window's border in every theme.
        EXPECT_EQ(about.findChild<QWidget*>(u"notice"_s)->palette().color(QPalette::Base),
                  shown.color(QPalette::Active, QPalette::Button));
        // Free slots read "Velmora" disabled: still readable.
        EXPECT_GE(contrast(shown.color(QPalette::Disabled, QPalette::ButtonText),
                           shown.color(QPalette::Disabled, QPalette::Button)),
                  c.dark ? 4.5 : 1.5);
        EXPECT_GE(contrast(shown.color(QPalette::Text), shown.color(QPalette::Base)), 7.0);
    }
    // Each of the three menu choices changed the settings exactly once.
    EXPECT_EQ(changes, 3);
    // System gives back the desktop's palette exactly, not a light theme that looks like it.
    EXPECT_EQ(QApplication::palette(), desktopPalette);
}
