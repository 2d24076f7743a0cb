/*
 * Draws a round play and pause button that follows the player's state and turns its icon on a
 * change. The base button knows only the playing flag it is given; MusicPlayButton wraps it, reads
 * the player at construction and passes later changes on through watches.
 */
#include "shell/music_play_button.h"

#include "core/detached_task.h"
#include "core/stream.h"
#include "kit/design_units.h"
#include "playback/my_media_player.h"

#include <QHBoxLayout>

using namespace Qt::StringLiterals;

namespace {
MyBtnParams playBtnParams(bool playing, std::optional<QColor> color, double size, std::shared_ptr<MyRxObj_c<bool>> loading,
                          bool animate)
{
    MyBtnParams p;
    p.svgName = playing ? u"pauseMedia"_s : u"playMedia"_s;
    p.color = color;
    p.size = size;
    p.shadow = false;
    p.shape = MyBoxShape_e::circle;
    p.isLoading = std::move(loading);
    p.animatedLevel = animate ? MyAnimatedLevel_e::Medium : MyAnimatedLevel_e::Disable;
    // The player is looked up at each tap rather than captured, so a tap does nothing while there
    // is none.
    p.onTap = [] {
        if (MyMediaPlayer_c *player = MyMediaPlayer_c::to())
            snvDetach(player->playOrPause(true), "MusicPlayButton.tap");
    };
    return p;
}
} // namespace

MusicPlayButtonBase::MusicPlayButtonBase(bool playing, std::optional<QColor> color, double size,
                                         std::shared_ptr<MyRxObj_c<bool>> loading, bool animate, QWidget *parent)
    : MyBtn(playBtnParams(playing, color, size, std::move(loading), animate), parent), m_playing(playing),
      m_turn(playing ? 0.5 : 0)
{
    setObjectName(u"musicPlayButton"_s);
    m_turn.setHost(this);
    // A button made while playing starts at 0.5, the value setPlaying() animates to, so the first
    // change turns from the right place.
    painter.iconTurns = [this] { return m_turn.value(); };
}

QString MusicPlayButtonBase::iconOf(bool playing) { return playing ? u"pauseMedia"_s : u"playMedia"_s; }

void MusicPlayButtonBase::setPlaying(bool playing)
{
    // An unchanged state must not restart the turn.
    if (playing == m_playing)
        return;
    m_playing = playing;
    painter.params.svgName = iconOf(playing);
    m_turn.animateTo(playing ? 0.5 : 0, 500, MyAnimatedLevel_e::Low, QEasingCurve::OutBack);
    update();
}

struct MusicPlayButton::Subs
{
    StreamzqSubscription_c state;
    StreamzqSubscription_c loading;
};

MusicPlayButton::MusicPlayButton(int size, bool showLoading, bool animate, std::optional<QColor> color, QWidget *parent)
    : QWidget(parent), m_subs(std::make_unique<Subs>())
{
    MyMediaPlayer_c *player = MyMediaPlayer_c::to();
    std::shared_ptr<MyRxObj_c<bool>> loading;
    // The button gets a loading value of its own, null without showLoading; the watch below copies
    // the player's value into it.
    if (showLoading)
        loading = std::make_shared<MyRxObj_c<bool>>(player ? player->isLoading.value() : false);
    const bool playing = player && player->state.value() == SnvPlayState_e::Play;
    m_base = new MusicPlayButtonBase(playing, color, r(size), loading, animate, this);
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_base, 0, Qt::AlignCenter);
    if (!player)
        return;
    // The first state was read above, so this is for later changes. The callback uses m_base and
    // must not outlive this widget.
    m_subs->state = player->state.watch([this](const SnvPlayState_e &s) { m_base->setPlaying(s == SnvPlayState_e::Play); }, false);
    if (loading)
        m_subs->loading = player->isLoading.watch([loading](const bool &v) { loading->setValue(v); }, false);
}

// Defined here because unique_ptr needs the complete Subs to delete it.
MusicPlayButton::~MusicPlayButton() = default;
