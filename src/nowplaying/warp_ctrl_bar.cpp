#include "nowplaying/warp_ctrl_bar.h"

#include "core/detached_task.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"
#include "library/playlist_store.h"
#include "nowplaying/music_warp.h"
#include "nowplaying/warp_icons.h"
#include "nowplaying/warp_menu.h"
#include "playback/my_media_player.h"
#include "shell/shell_playlist.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <qcoro/qcorotimer.h>

using namespace Qt::StringLiterals;

namespace {
QColor ctrlForeground()
{
    if (!MyKit_c::themeStoreOrNull())
        return QColor::fromRgba(0xFF323232);
    return MyKit_c::theme().textMaskMainColor;
}
} // namespace

double _MusicWarpCtrlBar::barHeight(bool immersionOn, bool hidden, bool column, double h, double unit)
{
    if (immersionOn && hidden)
        return 50 * unit;
    if (immersionOn)
        return std::max(0.15 * h, (column ? 250 : 230) * unit);
    return column ? std::max(0.15 * h, 250 * unit) : 230 * unit;
}

bool _MusicWarpCtrlBar::isFavorite(const SongEntity_c &song, const QMap<QString, bool> &favoriteKeys)
{
    const auto key = SongEntity_c::tryAudioSrcToKey(song.firstAudio());
    return key && favoriteKeys.value(*key, false);
}

bool _MusicWarpCtrlBar::followFavorite(PlaylistEntity_c &current, qint64 favoritePid, const SongEntity_c &song,
                                       bool removed)
{
    if (current.pid != favoritePid || favoritePid < 0)
        return false;
    if (removed)
        return current.removeFirstSongByAudio(song.audio);
    if (current.hasSongByAudio(song.audio))
        return false;
    return current.addSong(song);
}

_MusicWarpCtrlBar::_MusicWarpCtrlBar(bool column, QWidget *parent) : QWidget(parent), m_column(column)
{
    m_subs << MusicWarp::isHiddenMax().addListener([this](const bool &, std::optional<bool>) { relayout(); }, nullptr, false);
    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
        m_subs << p->state.addListener([this](const SnvPlayState_e &, std::optional<bool>) { update(); }, nullptr, false);
    if (PlaylistStore *s = PlaylistStore::to()) {
        m_subs << s->addWatcher([this] { update(); }, {u"PlaylistFavory"_s, u"CurrentSong"_s});
        m_subs << s->currentSong.addListener([this](const SongEntity_c &, std::optional<bool>) { update(); }, nullptr, false);
    }
    relayout();
}

_MusicWarpCtrlBar::~_MusicWarpCtrlBar() = default;

bool _MusicWarpCtrlBar::contentShown() const { return !(MusicWarp::immersionOn() && MusicWarp::isHiddenMax().value()); }

void _MusicWarpCtrlBar::relayout()
{
    MyThemeStoreBase *t = MyKit_c::themeStoreOrNull();
    const double h = t ? t->windowHeight() : 1080;
    setFixedHeight(int(barHeight(MusicWarp::immersionOn(), MusicWarp::isHiddenMax().value(), m_column, h, r(1))));
    update();
}

QSize _MusicWarpCtrlBar::sizeHint() const { return QSize(int(r(900)), height()); }

QRectF _MusicWarpCtrlBar::buttonRect(int i) const
{
    const double inset = r(30) + r(15);
    const double w = width() - 2 * inset;
    const double side = std::min<double>(height() * 0.8, i == 2 ? r(228) : r(128));
    const double cx = inset + w * (i + 0.5) / 5.0;
    return QRectF(cx - side / 2, (height() - side) / 2, side, side);
}

void _MusicWarpCtrlBar::tapHeart()
{
    PlaylistStore *s = PlaylistStore::to();
    if (!s || m_busy)
        return;
    m_busy = true;
    update();
    QPointer<_MusicWarpCtrlBar> self(this);
    auto run = [](QPointer<_MusicWarpCtrlBar> self, PlaylistStore *s) -> QCoro::Task<> {
        const SongEntity_c song = s->currentSong.value();
        const bool fav = isFavorite(song, s->favorySongKeys);
        auto change = fav ? s->list_favory_removeSong(song) : s->list_favory_addSong(song);
        co_await std::move(change);
        PlaylistEntity_c current = s->currentList.value();
        if (followFavorite(current, s->playlist_favory.value().pid, song, fav))
            s->currentList.notify(current, true);
        QTimer t;
        t.setSingleShot(true);
        t.start(500);
        co_await t;
        if (self) {
            self->m_busy = false;
            self->update();
        }
    };
    snvDetach(run(self, s), "_MusicWarpCtrlBar.heart");
}

void _MusicWarpCtrlBar::mouseReleaseEvent(QMouseEvent *e)
{
    if (!contentShown())
        return;
    for (int i = 0; i < 5; ++i) {
        if (!buttonRect(i).adjusted(-r(20), -r(20), r(20), r(20)).contains(e->position()))
            continue;
        switch (i) {
        case 0:
            snvDetach(_BuildMusicWarpCtrlBarContent::onMenuTap(), "_MusicWarpCtrlBar.menu");
            break;
        case 1:
            ShellPlaylist_c::prev(false);
            break;
        case 2:
            if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
                snvDetach(p->playOrPause(true), "_MusicWarpCtrlBar.play");
            break;
        case 3:
            ShellPlaylist_c::next(false);
            break;
        case 4:
            tapHeart();
            break;
        }
        return;
    }
}

void _MusicWarpCtrlBar::paintEvent(QPaintEvent *)
{
    if (!contentShown())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fg = ctrlForeground();
    MyMediaPlayer_c *player = MyMediaPlayer_c::to();
    const bool playing = player && player->state.value() == SnvPlayState_e::Play;
    bool fav = false;
    if (PlaylistStore *s = PlaylistStore::to())
        fav = isFavorite(s->currentSong.value(), s->favorySongKeys);
    const QStringList names{u"menu_2"_s, u"pointLeft2"_s, playing ? u"pauseMedia"_s : u"playMedia"_s, u"pointRight2"_s,
                            fav ? u"heart_l"_s : u"heart_d"_s};
    for (int i = 0; i < 5; ++i) {
        QRectF b = buttonRect(i);
        if (i != 2)
            b = b.adjusted(b.width() * 0.2, b.height() * 0.2, -b.width() * 0.2, -b.height() * 0.2);
        QColor c = (i == 4 && fav) ? QColor::fromRgba(0xFFFF6B81) : fg;
        if (i == 4 && m_busy)
            c.setAlphaF(0.4);
        snvWarpIcon(p, b, names[i], c);
    }
}
