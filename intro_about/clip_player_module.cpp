// SPDX-License-Identifier: GPL-3.0-or-later
// clip_player_module.cpp: intro-clip.so, the intro clip played by Qt Multimedia on a video
// widget. Loaded by the intro when it is made (intro.cpp).
#include "intro_about/clip_player.h"

#include <QMediaPlayer>
#include <QUrl>
#include <QVideoWidget>

#include <type_traits>

namespace {

using tarnwick::ClipPlayer;

class MediaClipPlayer final : public ClipPlayer
{
public:
    explicit MediaClipPlayer(QWidget* parent)
        : m_parent(parent), m_surface(new QVideoWidget(parent))
    {}

    QWidget* surface() override { return m_surface; }

    void load(const QString& path) override
    {
        m_player = new QMediaPlayer(m_parent);
        m_player->setVideoOutput(m_surface);
        m_player->setSource(QUrl::fromLocalFile(path));
    }

    void play() override
    {
        if (m_player)
            m_player->play();
    }

    void stop() override
    {
        if (m_player)
            m_player->stop();
    }

private:
    // Both children of the parent window, deleted with it.
    QWidget* m_parent;
    QVideoWidget* m_surface;
    QMediaPlayer* m_player = nullptr;
};

} // namespace

extern "C" Q_DECL_EXPORT ClipPlayer* tarnwick_make_clip_player(QWidget* parent)
{
    return new MediaClipPlayer(parent);
}

static_assert(std::is_same_v<decltype(&tarnwick_make_clip_player), tarnwick::MakeClipPlayer>);
