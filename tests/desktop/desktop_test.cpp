// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's real dialogs on the offscreen platform: each is looked at and answered
// while it is up.
#include "desktop/desktop.h"
#include "support/quest_files.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <functional>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Runs act on the dialog that is up, once its own event loop turns. Whatever act leaves
// open is closed after it, so a failing test cannot hang in a dialog.
template <typename Dialog> void whileUp(const std::function<void(Dialog&)>& act)
{
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        EXPECT_NE(dialog, nullptr);
        if (dialog)
            act(*dialog);
        while (auto* left = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            left->reject();
    });
}

const MessageBoxRequest noQuestBox{
    u"Требуется ввести имя квеста!"_s, u"Введи имя!"_s,       MessageButtons::RetryCancel,
    MessageIcon::Exclamation,          MessageAnswer::Cancel, MessageAnswer::Retry};

QPoint centreOf(const QRect& r)
{
    return r.center();
}

// What a title bar needs besides the title: openbox's window icon, its three buttons and
// their padding take about 80 pixels (seen on its screenshots under Xvfb).
constexpr int titleBarButtons = 80;

// The title as a window manager draws it: bold, in the interface font at least.
int boldWidth(const QString& title)
{
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title);
}

} // namespace

TEST(Desktop, EveryBoxIsWideEnoughForItsWholeTitle)
{
    QtDesktop desktop(QString{});
    struct Case
    {
        QString title;
        QString prompt;
        bool passwordBox;
    };
    for (const Case& c : {
             Case{u"Ты получил предмет"_s, u"Ты получил 1шт. key "_s, false},
             Case{u"Слишком длинная строка"_s, u"Да"_s, false},
             Case{QString(), u"Пароль неверен"_s, false},
             Case{u"Пароль"_s, u"Введите пароль для данного имени"_s, true},
         }) {
        SCOPED_TRACE(c.title.toStdString());
        int width = 0;
        whileUp<QDialog>([&width](QDialog& box) { width = box.width(); });
        if (c.passwordBox)
            desktop.askPassword(nullptr, c.prompt, c.title);
        else
            desktop.message(nullptr, {c.prompt, c.title});
        EXPECT_GE(width, boldWidth(c.title) + titleBarButtons);
    }
}

TEST(Desktop, TheNoQuestBoxRetriesOnEnterAndCancelsOtherwise)
{
    QtDesktop desktop(QString{});
    struct Case
    {
        const char* way;
        std::function<void(QMessageBox&)> leave;
        MessageAnswer answer;
    };
    for (const Case& c : {
             Case{"Enter", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); },
                  MessageAnswer::Retry},
             Case{"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); },
                  MessageAnswer::Cancel},
             Case{"close", [](QMessageBox& box) { box.close(); }, MessageAnswer::Cancel},
         }) {
        SCOPED_TRACE(c.way);
        whileUp<QMessageBox>([&c](QMessageBox& box) {
            EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::Retry));
            EXPECT_EQ(box.escapeButton(), box.button(QMessageBox::Cancel));
            EXPECT_EQ(box.windowTitle(), u"Введи имя!"_s);
            c.leave(box);
        });
        EXPECT_EQ(desktop.message(nullptr, noQuestBox), c.answer);
    }
}

TEST(Desktop, BoxesStandOverTheirWindowOrMidScreen)
{
    QtDesktop desktop(QString{});
    QWidget owner;
    owner.setGeometry(500, 40, 280, 200); // far from the middle of the screen
    const QPoint screenMiddle = centreOf(QGuiApplication::primaryScreen()->availableGeometry());
    struct Case
    {
        bool ownerShown;
        bool passwordBox;
    };
    for (const Case& c :
         {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message()
                     << "shown " << c.ownerShown << ", password " << c.passwordBox);
        owner.setVisible(c.ownerShown);
        const QPoint expected = c.ownerShown ? centreOf(owner.frameGeometry()) : screenMiddle;
        QPoint placed;
        whileUp<QDialog>([&placed](QDialog& box) { placed = centreOf(box.frameGeometry()); });
        if (c.passwordBox)
            desktop.askPassword(&owner, u"Введите пароль для данного имени"_s, u"Пароль"_s);
        else
            desktop.message(&owner, {u"Пароль неверен"_s, QString()});
        EXPECT_LE((placed - expected).manhattanLength(), 2)
            << placed.x() << "," << placed.y() << " instead of " << expected.x() << ","
            << expected.y();
    }
}

TEST(Desktop, TheSaveDialogOffersTheLastNameAndEnterReplacesItWithoutAQuestion)
{
    QuestDir dir;
    const QString last = dir.write(u"глава1.Иван.qsv"_s, QByteArray("old save\r\n"));
    QtDesktop desktop(QString{});
    bool asked = false;
    whileUp<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(dialog.selectedFiles().value(0), last);
        // A question from Qt would come up inside the key press; answer it, and note it.
        QTimer::singleShot(0, [&asked] {
            if (auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked = true;
                question->reject();
            }
        });
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog,
                        Qt::Key_Return);
    });
    const std::optional<QString> chosen = desktop.saveFile(
        nullptr,
        {u"Куда вы хотите сохраниться?"_s, u"Сохранения квестов Draventa (*.qsv)"_s, QString(),
         QString(), last, [](const QString& name) { return name == u"глава1.Иван.qsv"_s; }});
    EXPECT_FALSE(asked);
    EXPECT_EQ(chosen, std::optional<QString>(last));
}

namespace {

// The wait asks after the other copy on a timer: each time here is that timer's event, sent
// as soon as the last answer is in rather than after the interval.
void pollTheWaitNow()
{
    QWidget* dialog = QApplication::activeModalWidget();
    auto* poll = dialog ? dialog->findChild<QTimer*>(u"poll"_s) : nullptr;
    if (!poll || !poll->isActive())
        return;
    QTimerEvent due(poll->timerId());
    QCoreApplication::sendEvent(poll, &due);
}

} // namespace

TEST(QtDesktopWait, TheWaitForAnotherCopySaysSoAndEndsWhenItIsFreeOrOnCancel)
{
    QtDesktop desktop{QString()};
    struct Case
    {
        const char* what;
        bool cancel; // the reader presses "Отмена" while it shows
    };
    for (const Case& c :
         {Case{"the other copy is done", false}, Case{"the reader gives up", true}}) {
        SCOPED_TRACE(c.what);
        int asked = 0;
        QString label;
        bool modal = false;
        QMetaObject::invokeMethod(qApp, pollTheWaitNow, Qt::QueuedConnection);
        const bool ended = desktop.waitForOtherCopy(nullptr, [&] {
            auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (++asked == 2 && dialog) {
                label = dialog->labelText();
                modal = dialog->isModal();
                if (c.cancel)
                    for (QPushButton* b : dialog->findChildren<QPushButton*>())
                        if (b->text() == u"Отмена"_s)
                            b->click();
            }
            const bool held = c.cancel || asked < 3;
            if (held && QApplication::activeModalWidget())
                QMetaObject::invokeMethod(qApp, pollTheWaitNow, Qt::QueuedConnection);
            return held;
        });
        EXPECT_EQ(ended, !c.cancel);
        EXPECT_EQ(asked, c.cancel ? 2 : 3);
        EXPECT_EQ(label, u"Ожидание другой копии программы…"_s);
        EXPECT_TRUE(modal);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}
