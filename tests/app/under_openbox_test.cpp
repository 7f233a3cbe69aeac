// SPDX-License-Identifier: GPL-3.0-or-later
// The windows under a real X server with a window manager (openbox), as on a reader's
// desktop: what the window manager shows of titles and frames, where it puts windows, and
// what its close does, and what X itself brings (a paste with the mouse). Run by
// under_openbox.sh.
#include "desktop/desktop.h"
#include "desktop/interface_font.h"
#include "intro_about/intro.h"
#include "users/login_window.h"
#include "users/new_user_window.h"
#include "app/player_windows.h"
#include "support/quest_files.h"
#include "support/scripted_desktop.h"
#include "desktop/theme.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

xcb_connection_t* connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_window_t root()
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

xcb_atom_t atom(const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection(), xcb_intern_atom(connection(), 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

// A property's bytes; nothing when the window does not have it.
std::optional<QByteArray> property(xcb_window_t window, xcb_atom_t name)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection(), xcb_get_property(connection(), 0, window, name, XCB_ATOM_ANY, 0, 4096),
        nullptr);
    std::optional<QByteArray> value;
    if (reply && reply->type != XCB_ATOM_NONE)
        value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

QList<xcb_atom_t> atoms(xcb_window_t window, const char* name)
{
    const QByteArray bytes = property(window, atom(name)).value_or(QByteArray());
    QList<xcb_atom_t> list;
    for (qsizetype at = 0; at + qsizetype(sizeof(xcb_atom_t)) <= bytes.size();
         at += qsizetype(sizeof(xcb_atom_t))) {
        xcb_atom_t one;
        std::memcpy(&one, bytes.constData() + at, sizeof(one));
        list.append(one);
    }
    return list;
}

// Waits, handling the program's events, until the condition holds (the window manager
// works in its own process). False when it never did.
bool waitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 500; ++i) {
        QCoreApplication::processEvents();
        xcb_flush(connection());
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The window manager has taken the window in (it sets WM_STATE then).
bool managed(QWidget& window)
{
    const auto id = xcb_window_t(window.winId());
    return waitFor([id] { return property(id, atom("WM_STATE")).has_value(); });
}

// The window manager has let the hidden window go. A window shown again before that can
// stay unmanaged.
bool withdrawn(QWidget& window)
{
    const auto id = xcb_window_t(window.winId());
    return waitFor([id] { return !property(id, atom("WM_STATE")).has_value(); });
}

// A message to the window manager about a window, as a pager or a taskbar sends it.
void tellWindowManager(xcb_window_t window, const char* type, std::array<uint32_t, 5> data)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(type);
    std::memcpy(event.data.data32, data.data(), sizeof(event.data.data32));
    xcb_send_event(connection(), 0, root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection());
}

QRgb pixelOnScreen(int x, int y)
{
    xcb_get_image_reply_t* reply =
        xcb_get_image_reply(connection(),
                            xcb_get_image(connection(), XCB_IMAGE_FORMAT_Z_PIXMAP, root(),
                                          int16_t(x), int16_t(y), 1, 1, ~0u),
                            nullptr);
    QRgb rgb = 0x12345678; // no picture: never black
    if (reply && xcb_get_image_data_length(reply) >= 4) {
        const uint8_t* p = xcb_get_image_data(reply); // blue, green, red on a 24-bit screen
        rgb = qRgb(p[2], p[1], p[0]);
    }
    std::free(reply);
    return rgb;
}

} // namespace

TEST(UnderOpenbox, AnEmptyTitleIsShownEmpty)
{
    QtDesktop desktop(QString{});
    struct Case
    {
        QString title;
    };
    for (const Case& c : {Case{QString()}, Case{u"Введи имя!"_s}}) {
        SCOPED_TRACE(c.title.toStdString());
        std::optional<QByteArray> shown;
        QTimer::singleShot(0, [&shown] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            if (managed(*box)) // the window manager's own name for the window: what it shows
                shown = property(xcb_window_t(box->winId()), atom("_NET_WM_VISIBLE_NAME"));
            box->reject();
        });
        desktop.message(nullptr, {u"Пароль неверен"_s, c.title});
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(QString::fromUtf8(*shown), c.title);
    }
}

TEST(UnderOpenbox, TheReaderResizesTheGameWindowNeverBelowItsLayout)
{
    QuestDir dir;
    ScriptedDesktop desktop;
    desktop.area = QGuiApplication::primaryScreen()->availableGeometry();
    desktop.files = {dir.write(u"q.qst"_s, QStringList{u"pln Тут"_s, u"btn A,Дальше"_s})};
    GameSession session(1);
    GameWindow game(desktop, session, dir.path(u"program"_s));
    game.start();
    game.show();
    ASSERT_TRUE(managed(game));
    const auto id = xcb_window_t(game.winId());
    const QList<xcb_atom_t> allowed = atoms(id, "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_TRUE(allowed.contains(atom("_NET_WM_ACTION_MINIMIZE")));
    EXPECT_TRUE(allowed.contains(atom("_NET_WM_ACTION_CLOSE")));
    EXPECT_TRUE(allowed.contains(atom("_NET_WM_ACTION_RESIZE")));

    // The reader drags the border (north-west gravity, width and height given, as a pager
    // asks): the room is theirs once they let go.
    const QSize least = game.size();
    const QWidget* choice = game.findChild<QWidget*>(u"choice1"_s);
    ASSERT_NE(choice, nullptr);
    const QRect choiceAt = choice->geometry();
    const auto resize = [id](QSize to) {
        tellWindowManager(id, "_NET_MOVERESIZE_WINDOW",
                          {1u | 1u << 10 | 1u << 11 | 2u << 12, 0, 0, uint32_t(to.width()),
                           uint32_t(to.height())});
    };
    resize(least + QSize(150, 100));
    ASSERT_TRUE(waitFor([&] { return game.size() == least + QSize(150, 100); }))
        << game.width() << "x" << game.height();
    QTest::qWait(700);
    EXPECT_EQ(game.settings().extraSize, QSize(150, 100));
    EXPECT_EQ(choice->geometry(), choiceAt.translated(0, 100)); // below the taller text
    // Smaller than the layout: the window manager keeps to the least size.
    resize(least - QSize(100, 60));
    ASSERT_TRUE(waitFor([&] { return game.size() == least; }))
        << game.width() << "x" << game.height();
    QTest::qWait(700);
    EXPECT_EQ(game.settings().extraSize, QSize(0, 0));
}

TEST(UnderOpenbox, TheZoomStopsWhereTheScreenEndsAndTheWindowComesBackWhereItStood)
{
    QuestDir dir;
    ScriptedDesktop desktop;
    desktop.area = QGuiApplication::primaryScreen()->availableGeometry(); // 1024 x 768
    QStringList quest{u"btn Tall,Все"_s, u"End"_s, u":Tall"_s};
    for (int i = 0; i < 7; ++i)
        quest << u"btn Tall,Ещё"_s;
    desktop.files = {dir.write(u"q.qst"_s, quest)};
    GameSession session(1);
    GameWindow game(desktop, session, dir.path(u"program"_s));
    game.start();
    game.pressChoice(0); // tall: what must fit
    game.placeOnScreen();
    game.show();
    ASSERT_TRUE(managed(game));
    ASSERT_TRUE(waitFor([&] { return game.frameGeometry().size() != game.size(); })); // framed
    game.setZoom(300);
    EXPECT_EQ(game.zoom(), 200); // 250 % would be 1155 pixels wide
    EXPECT_EQ(game.possibleZooms().last(), 200);
    EXPECT_TRUE(waitFor([&] { return desktop.area.contains(game.frameGeometry()); }))
        << game.frameGeometry().x() << "," << game.frameGeometry().y() << " "
        << game.frameGeometry().width() << "x" << game.frameGeometry().height();

    // Where the reader left it, the window manager's frame and all: when it is shown again,
    // and in the next run of the program.
    game.setZoom(100);
    QTest::qWait(700); // the window manager has answered the zoom's own move before the drag
    // The reader drags it there: the window manager moves its frame (north-west gravity,
    // x and y given, as a pager asks).
    tellWindowManager(xcb_window_t(game.winId()), "_NET_MOVERESIZE_WINDOW",
                      {1u | 1u << 8 | 1u << 9 | 2u << 12, 100, 80, 0, 0});
    ASSERT_TRUE(waitFor([&] { return game.pos() == QPoint(100, 80); }))
        << game.pos().x() << "," << game.pos().y();
    game.hide();
    ASSERT_TRUE(withdrawn(game));
    ASSERT_EQ(game.settings().position, QPoint(100, 80));
    game.placeOnScreen();
    game.show();
    ASSERT_TRUE(managed(game));
    EXPECT_TRUE(waitFor([&] { return game.pos() == QPoint(100, 80); }))
        << game.pos().x() << "," << game.pos().y();

    desktop.files = {dir.path(u"q.qst"_s)};
    GameSession nextSession(1);
    GameWindow next(desktop, nextSession, dir.path(u"program"_s));
    next.applySettings(game.settings());
    next.start();
    next.placeOnScreen();
    next.show();
    ASSERT_TRUE(managed(next));
    EXPECT_TRUE(waitFor([&] { return next.pos() == QPoint(100, 80); }))
        << next.pos().x() << "," << next.pos().y();
}

TEST(UnderOpenbox, AboutOpensWhereTheWindowManagerPutsIt)
{
    AboutWindow about;
    about.show();
    ASSERT_TRUE(managed(about));
    // WM_NORMAL_HINTS begins with its flags: 1 a position the user gave, 4 one the program
    // gave. With neither the window manager places the window.
    const QByteArray hints =
        property(xcb_window_t(about.winId()), XCB_ATOM_WM_NORMAL_HINTS).value_or(QByteArray(4, 0));
    uint32_t flags = 0;
    std::memcpy(&flags, hints.constData(), sizeof(flags));
    EXPECT_EQ(flags & (1u | 4u), 0u);
}

TEST(UnderOpenbox, TheWindowManagersCloseTakesTheLoginBackToTheGame)
{
    QuestDir dir;
    ScriptedDesktop desktop;
    UserStore store(dir.path(u"users.ini"_s));
    PlayerWindows windows(desktop, store, dir.path(u"program"_s), 1);
    windows.openLogin();
    ASSERT_TRUE(managed(windows.login()));
    desktop.files = {dir.write(u"q.qst"_s, QStringList{u"pln Тут"_s})};
    windows.login().logIn();
    ASSERT_TRUE(managed(windows.game()));
    ASSERT_TRUE(withdrawn(windows.login()));
    windows.game().findChild<QAction*>(u"switchUser"_s)->trigger();
    ASSERT_TRUE(managed(windows.login()));
    // What openbox's close box and Alt+F4 do: the window manager asks the window to close.
    tellWindowManager(xcb_window_t(windows.login().winId()), "_NET_CLOSE_WINDOW",
                      {XCB_CURRENT_TIME, 2, 0, 0, 0});
    EXPECT_TRUE(waitFor([&] { return windows.game().isVisible(); }));
    EXPECT_FALSE(windows.login().isVisible());
    EXPECT_EQ(desktop.quits, 0);
}

// X's own paste, the middle button with the selection: no key is pressed, and "Ок" must still
// follow the two passwords.
TEST(UnderOpenbox, APasteWithTheMouseIsCheckedByTheNewUsersOk)
{
    QuestDir dir;
    ScriptedDesktop desktop;
    UserStore store(dir.path(u"users.ini"_s));
    LoginWindow login(store, desktop);
    NewUserWindow& window = login.newUserWindow();
    window.show();
    ASSERT_TRUE(managed(window));
    const auto field = [&window](const QString& name) {
        return window.findChild<QLineEdit*>(name);
    };
    auto* ok = window.findChild<QPushButton*>(u"ok"_s);
    // Typed, so that the window sees the keys as a reader's.
    QTest::keyClicks(field(u"name"_s), u"maria"_s);
    QTest::keyClicks(field(u"password"_s), u"key"_s);
    QTest::keyClicks(field(u"passwordAgain"_s), u"key"_s);
    ASSERT_TRUE(ok->isEnabled());
    QGuiApplication::clipboard()->setText(u"2"_s, QClipboard::Selection);
    QTest::mouseClick(field(u"passwordAgain"_s), Qt::MiddleButton);
    ASSERT_EQ(field(u"passwordAgain"_s)->text(), u"key2"_s); // the paste itself happened
    EXPECT_FALSE(ok->isEnabled());                           // two different passwords
    QTest::mouseClick(field(u"password"_s), Qt::MiddleButton);
    ASSERT_EQ(field(u"password"_s)->text(), u"key2"_s);
    EXPECT_TRUE(ok->isEnabled()); // the same again
}

TEST(UnderOpenbox, TheIntroGrowsBlack)
{
    Intro intro(u"/nonexistent/Intro.avi"_s); // no clip: what shows is the window itself
    intro.stopTimers();
    intro.show();
    ASSERT_TRUE(managed(intro));
    QTest::qWait(0);
    intro.loadClip();
    for (int block = 0; block < 54; ++block)
        intro.drawNextBlock();
    ASSERT_TRUE(intro.clipShown());
    // What the screen shows once the window has grown and before the program draws again:
    // the program's events are not handled meanwhile.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const auto id = xcb_window_t(intro.winId());
    bool grown = false;
    for (int i = 0; i < 500 && !grown; ++i) {
        xcb_get_geometry_reply_t* g =
            xcb_get_geometry_reply(connection(), xcb_get_geometry(connection(), id), nullptr);
        grown = g && g->width == screen.width() && g->height >= screen.height() - 40;
        std::free(g);
        if (!grown)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(grown);
    for (const QPoint at : {QPoint(5, 5), QPoint(screen.width() / 2, screen.height() / 2),
                            QPoint(screen.width() - 5, screen.height() - 60)}) {
        SCOPED_TRACE(testing::Message() << at.x() << "," << at.y());
        EXPECT_EQ(pixelOnScreen(at.x(), at.y()), qRgb(0, 0, 0));
    }
}

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    tarnwick::useInterfaceFont();
    tarnwick::applyTheme(tarnwick::Theme::System);
    ::testing::InitGoogleTest(&argc, argv);
    // The window manager starts beside this program. It names itself before it is ready to
    // take windows in, and a window mapped in between can stay unmanaged: the tests begin
    // once it has taken in a window of ours.
    QWidget probe;
    probe.resize(10, 10);
    bool ready = false;
    for (int attempt = 0; attempt < 5 && !ready; ++attempt) {
        probe.show();
        ready = managed(probe);
        probe.hide();
        withdrawn(probe);
    }
    if (!ready) {
        std::fputs("no window manager takes the windows in\n", stderr);
        return 1;
    }
    return RUN_ALL_TESTS();
}
