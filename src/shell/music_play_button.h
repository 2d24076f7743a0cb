#pragma once
// The play and pause button bound to the one player: "pauseMedia" while playing, "playMedia"
// otherwise, turning half a turn when it changes (animation level Low and above). A tap plays or
// pauses; within the last half second of a song it moves on to the next one instead.

#include "kit/buttons.h"
#include "kit/ticker.h"

#include <QColor>

#include <memory>
#include <optional>

// The button look itself: a frameless MyBtn with the icon of the playing flag.
class MusicPlayButtonBase : public MyBtn
{
    Q_OBJECT
public:
    MusicPlayButtonBase(bool playing, std::optional<QColor> color, double size,
                        std::shared_ptr<MyRxObj_c<bool>> loading, bool animate, QWidget *parent = nullptr);

    bool playing() const { return m_playing; }
    // Shows the other icon, turning to it when the animation level allows.
    void setPlaying(bool playing);
    // The icon name of a playing flag.
    static QString iconOf(bool playing);
    // Turns of the icon now (0.5 while playing once the turn is over).
    double turns() const { return m_turn.value(); }

private:
    bool m_playing;
    MyAnimValue_c m_turn;
};

class MusicPlayButton : public QWidget
{
    Q_OBJECT
public:
    // size in design units; no colour: the theme's button colour.
    explicit MusicPlayButton(int size, bool showLoading = false, bool animate = true,
                             std::optional<QColor> color = std::nullopt, QWidget *parent = nullptr);
    ~MusicPlayButton() override;

    MusicPlayButtonBase *base() const { return m_base; }

private:
    MusicPlayButtonBase *m_base = nullptr;
    struct Subs;
    std::unique_ptr<Subs> m_subs;
};
