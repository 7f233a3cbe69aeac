// SPDX-License-Identifier: GPL-3.0-or-later
// intro.cpp: the intro window, its bar and its clip.
#include "intro_about/intro.h"

#include "intro_about/clip_player.h"
#include "desktop/screen_reader.h"
#include "desktop/twips.h"
#include "desktop/x11_window.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLibrary>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

ColourBar::ColourBar(QWidget* parent) : QWidget(parent) {}

void ColourBar::drawBox(int left, int top, int right, int bottom, QColor colour)
{
    if (m_image.size() != size()) {
        QImage grown(size(), QImage::Format_RGB32);
        grown.fill(palette().color(QPalette::Window));
        QPainter(&grown).drawImage(0, 0, m_image);
        m_image = grown;
    }
    // A filled box with both corners included, cut off at the edges of the area.
    QPainter(&m_image).fillRect(QRect(QPoint(left, top), QPoint(right, bottom)), colour);
    update();
}

void ColourBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.drawImage(0, 0, m_image);
}

Intro::Intro(QString clipPath, QWidget* parent)
    : Intro(std::move(clipPath), installedClipPlayer(), parent)
{}

Intro::Intro(QString clipPath, const QString& clipPlayer, QWidget* parent)
    : QWidget(parent), m_clipPath(std::move(clipPath))
{
    leaveOutUnoffered(this); // the picture and the bar are decoration
    setObjectName(u"intro"_s);
    setAccessibleName(u"Заставка Tarnwick"_s);
    setFocusPolicy(Qt::StrongFocus); // the keys reach the window while the clip plays
    setAccessibleDescription(u"Нажмите любую клавишу, чтобы продолжить"_s);
    // No frame, no caption bar, not in the taskbar.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    resize(px(4815), px(3645));

    m_splash = new QLabel(this);
    m_splash->setObjectName(u"splash"_s);
    m_splash->setGeometry(twipRect(0, 0, 4800, 3600));
    m_splash->setPixmap(QPixmap(u":/tarnwick/splash.png"_s)); // at its own size
    offerToScreenReader(m_splash, false);

    m_bar = new ColourBar(this);
    m_bar->setObjectName(u"colourBar"_s);
    m_bar->setGeometry(twipRect(0, 3360, 4815, 255));
    offerToScreenReader(m_bar, false);

    buildClip(clipPlayer);

    connect(&m_clipTimer, &QTimer::timeout, this, &Intro::loadClip);
    connect(&m_barTimer, &QTimer::timeout, this, &Intro::drawNextBlock);
    // Whatever the window system shows of the window before it is drawn is black, so that
    // growing to the full screen for the clip never flashes another colour.
    setBlackBackground(*this);

    m_clipTimer.start(1);
    m_barTimer.start(1);
}

QString Intro::installedClipPlayer()
{
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QString::fromUtf8(TARNWICK_CLIP_PLAYER));
}

namespace {

// The player the module makes, or none when the module is missing, will not load, or lacks
// the maker. The module stays loaded for as long as the program runs.
std::unique_ptr<ClipPlayer> loadClipPlayer(const QString& module, QWidget* parent)
{
    QLibrary library(module);
    const auto make = reinterpret_cast<MakeClipPlayer>(library.resolve(makeClipPlayerSymbol));
    if (make == nullptr)
        return nullptr;
    return std::unique_ptr<ClipPlayer>(make(parent));
}

} // namespace

// The surface the clip plays on: black from its first frame, hidden until the clip starts.
// Without a player, a container alike that stays black.
void Intro::buildClip(const QString& clipPlayer)
{
    m_player = loadClipPlayer(clipPlayer, this);
    m_clip = m_player ? m_player->surface() : new QWidget(this);
    m_clip->setObjectName(u"clip"_s);
    m_clip->setAccessibleName(u"Вступительный ролик"_s);
    m_clip->setAccessibleDescription(u"Нажмите любую клавишу, чтобы продолжить"_s);
    m_clip->setGeometry(twipRect(0, 0, 4815, 3615));
    QPalette black = m_clip->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_clip->setPalette(black);
    m_clip->setAutoFillBackground(true);
    m_clip->setMouseTracking(true);
    m_clip->hide();
}

Intro::~Intro()
{
    qApp->removeEventFilter(this);
}

QColor Intro::blockColour(int x)
{
    // Rounded to the nearest, ties to the even neighbour; above 255 counts as 255.
    const auto component = [](double value) { return std::min(int(std::nearbyint(value)), 255); };
    const double at = x;
    return QColor(component(at / 320 * 256), component((1 - std::fabs(at / 160 - 1)) * 256),
                  component((320 - at) / 320 * 256));
}

void Intro::loadClip()
{
    m_clipTimer.stop();
    // The clip is loaded now and shown only when the bar is complete. A missing clip is
    // not loaded at all: the container then stays black.
    if (m_player && QFileInfo::exists(m_clipPath))
        m_player->load(m_clipPath);
    m_barX = 0;
}

void Intro::drawNextBlock()
{
    m_bar->drawBox(m_barX, 0, m_barX + 5, 17, blockColour(m_barX));
    m_barX += 6;
    if (m_barX < 320)
        return;
    m_bar->hide();
    m_splash->hide();
    // Black before the window grows: the splash must not stand in a corner of the clip.
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    repaint();
    // Maximised; without a window manager (Xvfb) the geometry does it.
    if (const QScreen* screen = this->screen())
        setGeometry(screen->availableGeometry());
    showMaximized();
    const QSize inner = size();
    m_clip->resize(inner.width(), qRound(inner.height() * 1.1)); // the lower tenth lies beyond
    m_clip->show();
    qApp->installEventFilter(this); // the clip's own surface gets the mouse, not m_clip
    activateWindow();               // the keys lead on too, without a mouse
    setFocus(Qt::OtherFocusReason);
    if (m_player)
        m_player->play();
    m_barTimer.stop();
}

void Intro::stopTimers()
{
    m_clipTimer.stop();
    m_barTimer.stop();
}

bool Intro::clipShown() const
{
    return m_clip->isVisible();
}

bool Intro::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && clipShown() && isVisible()) {
        // Any key leads on, as the mouse does: a reader without a mouse gets on too.
        leave();
        return true; // the key is not handed on to the login window
    }
    if (event->type() == QEvent::MouseMove && clipShown() && isVisible()) {
        // Movement over the clip, wherever the platform delivers it: the container, the
        // video surface inside it, or the window around them.
        const auto* move = static_cast<QMouseEvent*>(event);
        const QPoint at = m_clip->mapFromGlobal(move->globalPosition().toPoint());
        const bool ours =
            watched == windowHandle() || watched == this ||
            (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this) ||
            (watched->isWindowType() && static_cast<QWindow*>(watched)->parent() == windowHandle());
        if (ours && m_clip->rect().contains(at))
            leave();
    }
    return QWidget::eventFilter(watched, event);
}

void Intro::leave()
{
    qApp->removeEventFilter(this);
    if (m_player)
        m_player->stop();
    hide();
    emit left();
}

} // namespace tarnwick
