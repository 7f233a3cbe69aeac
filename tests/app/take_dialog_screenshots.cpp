// SPDX-License-Identifier: GPL-3.0-or-later
// take_dialog_screenshots: the windows around the game, taken from the screen of a real X
// server with a window manager, frame and all: the login window (light and dark), the
// new-user and About windows, message boxes with long and short titles, a tooltip in
// both themes and a menu in the dark one. Run by scripts/screenshots.sh:
//   take_dialog_screenshots OUTPUT_FOLDER
#include "intro_about/about_window.h"
#include "desktop/desktop.h"
#include "users/login_window.h"
#include "users/new_user_window.h"
#include "support/screenshots.h"
#include "support/scripted_desktop.h"
#include "desktop/theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <cstdio>
#include <functional>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// A window of ours with its frame, shown on the screen's left side, then hidden again.
bool shootWindow(QWidget& window, const QString& file)
{
    window.move(40, 40);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window) || !waitForFrame(window))
        return false;
    const bool saved = shootArea([&window] { return frameOf(window); }, file);
    window.hide();
    return saved;
}

// A box of the real desktop, standing alone.
bool shootAlone(const QString& file, const std::function<void()>& open)
{
    return shootBox([](const QWidget& box) { return frameOf(box); }, file, open);
}

bool shootLogin(const QDir& out)
{
    QTemporaryDir dir;
    UserStore store(dir.filePath(u"users.ini"_s));
    static_cast<void>(store.write(u"Иван"_s, QString()));
    ScriptedDesktop answers;
    LoginWindow login(store, answers);
    login.reloadUsers();
    bool saved = shootWindow(login, out.filePath(u"login.png"_s));
    applyTheme(Theme::Dark);
    saved = shootWindow(login, out.filePath(u"login-dark.png"_s)) && saved;
    saved = shootWindow(login.newUserWindow(), out.filePath(u"new-user-dark.png"_s)) && saved;
    // The list of names open, as the reader picks one.
    login.show();
    saved = QTest::qWaitForWindowExposed(&login) && saved;
    auto* names = login.findChild<QComboBox*>(u"userList"_s);
    names->showPopup();
    saved = shootArea([&] { return frameOf(login).united(frameOf(*names->view()->window())); },
                      out.filePath(u"login-list-dark.png"_s)) &&
            saved;
    names->hidePopup();
    login.hide();
    applyTheme(Theme::System);
    return saved;
}

bool shootBoxes(const QDir& out)
{
    QtDesktop real(QDir::tempPath());
    const auto message = [&real](const MessageBoxRequest& box) {
        return [&real, box] { real.message(nullptr, box); };
    };
    bool saved = shootAlone(out.filePath(u"message-gained.png"_s),
                            message({u"Ты получил 1шт. key "_s, u"Ты получил предмет"_s}));
    saved =
        shootAlone(out.filePath(u"message-untitled.png"_s), message({u"Пароль неверен"_s, {}})) &&
        saved;
    saved = shootAlone(out.filePath(u"message-long-title.png"_s),
                       message({u"Да"_s, u"Слишком длинная строка в квесте «Сторожка»"_s})) &&
            saved;
    saved = shootAlone(out.filePath(u"password.png"_s),
                       [&real] {
                           real.askPassword(nullptr, u"Введите пароль для данного имени"_s,
                                            u"Пароль"_s);
                       }) &&
            saved;
    return saved;
}

// The mouse resting on the button until its tooltip shows, as it does for the reader. It
// moves a little on the button: Qt passes over a move to where it saw the mouse last.
bool shootToolTip(QWidget& back, QPushButton& button, const QString& file)
{
    QCursor::setPos(button.mapToGlobal(button.rect().center()));
    QTest::qWait(100);
    QCursor::setPos(button.mapToGlobal(button.rect().center() + QPoint(3, 0)));
    QTest::qWait(1500);
    const bool saved = shootArea([&back] { return frameOf(back); }, file);
    QCursor::setPos(frameOf(back).bottomRight() + QPoint(50, 50)); // and away again
    QTest::qWait(1000);
    return saved;
}

// A tooltip in the light and then in the dark theme (the same tooltip, shown before the
// change), and a menu in the dark one, over a plain window.
bool shootPopups(const QDir& out)
{
    QWidget back;
    back.resize(320, 200);
    back.move(40, 40);
    auto* button = new QPushButton(u"Сторожка"_s, &back);
    button->setGeometry(20, 20, 120, 30);
    button->setToolTip(u"Войти в сторожку и осмотреться"_s);
    back.show();
    bool saved = QTest::qWaitForWindowExposed(&back);
    saved = shootToolTip(back, *button, out.filePath(u"tooltip-light.png"_s)) && saved;
    applyTheme(Theme::Dark);
    saved = shootToolTip(back, *button, out.filePath(u"tooltip-dark.png"_s)) && saved;
    QMenu menu;
    for (const QString& item : {u"Новая игра"_s, u"Загрузить квест"_s, u"Выход"_s})
        menu.addAction(item);
    menu.popup(back.mapToGlobal(QPoint(20, 60)));
    const auto both = [&] { return frameOf(back).united(menu.geometry()); };
    saved = shootArea(both, out.filePath(u"menu-dark.png"_s)) && saved;
    menu.hide();
    applyTheme(Theme::System);
    return saved;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: take_dialog_screenshots OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    QTranslator qtRussian;
    lookAsThePlayer(app, qtRussian);
    const QDir out(QString::fromLocal8Bit(argv[1]));

    if (!windowManagerReady())
        return 1;
    bool saved = shootLogin(out);
    AboutWindow about;
    saved = shootWindow(about, out.filePath(u"about.png"_s)) && saved;
    saved = shootBoxes(out) && saved;
    saved = shootPopups(out) && saved;
    return saved ? 0 : 1;
}
