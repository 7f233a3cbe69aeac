// SPDX-License-Identifier: GPL-3.0-or-later
// clip_player.h: the intro clip's player as the intro sees it. The player is made by a module
// of its own (intro-clip.so), the one part of the program that links the media libraries: a
// start that shows no intro never loads them.
#pragma once

class QString;
class QWidget;

namespace tarnwick {

class ClipPlayer
{
public:
    virtual ~ClipPlayer() = default;
    // The video surface, a child of the window the player was made for (which owns it).
    virtual QWidget* surface() = 0;
    virtual void load(const QString& path) = 0; // once; play and stop do nothing before it
    virtual void play() = 0;
    virtual void stop() = 0;
};

// What the module exports, by this name: a new player whose surface and media objects are
// children of parent. The module is never unloaded, so the player may outlive its loader.
using MakeClipPlayer = ClipPlayer* (*)(QWidget* parent);
inline constexpr char makeClipPlayerSymbol[] = "tarnwick_make_clip_player";

} // namespace tarnwick
