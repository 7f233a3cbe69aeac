// SPDX-License-Identifier: GPL-3.0-or-later
// intro.h: Intro, the start of the program: the splash picture with a colour bar growing
// along its bottom edge, then the intro clip across the screen; the first mouse movement
// over the clip, or any key, leads on to the login window.
#pragma once

#include <QColor>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <memory>

class QLabel;

namespace tarnwick {

class ClipPlayer;

// The drawing area of the bar: what is drawn stays when the area is covered and uncovered.
class ColourBar : public QWidget
{
public:
    explicit ColourBar(QWidget* parent);
    void drawBox(int left, int top, int right, int bottom, QColor colour);
    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

class Intro : public QWidget
{
    Q_OBJECT
public:
    // clipPath: the intro clip; a clip that is missing or will not play leaves the
    // container black, and the mouse leads on as usual. clipPlayer: the module that plays
    // it, loaded now; one that is missing or will not load leaves the container black too.
    explicit Intro(QString clipPath, QWidget* parent = nullptr);
    Intro(QString clipPath, const QString& clipPlayer, QWidget* parent = nullptr);
    ~Intro() override;

    // intro-clip.so where the program keeps it: in an installed copy, in the library folder
    // beside the program's folder; in a build, the same distance from bin/.
    static QString installedClipPlayer();

    // The colour of the block whose left edge is at x.
    static QColor blockColour(int x);

    void loadClip();      // once, at the start; shown when the bar is complete
    void drawNextBlock(); // a block a tick; the last one shows the clip
    void stopTimers();    // tests tick by hand
    int barX() const { return m_barX; }
    bool clipShown() const;

signals:
    void left(); // the intro is hidden: on to the login window

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void leave(); // on to the login window
    void buildClip(const QString& clipPlayer);

    QString m_clipPath;
    QLabel* m_splash;
    ColourBar* m_bar;
    std::unique_ptr<ClipPlayer> m_player; // none without its module
    QWidget* m_clip;                      // its surface, or a black container
    QTimer m_clipTimer;                   // loads the clip, once
    QTimer m_barTimer;                    // draws the bar, a block a tick
    qint16 m_barX = 0;
};

} // namespace tarnwick
