/*
 * Paints four icons around a child play button and keeps the bar's height in step with the
 * immersion state. Changes of the hidden flag and of the unit sizes lead to relayout(), which
 * works out the target height, moves there and shows or hides the play button. buttonRect() is the
 * one geometry behind painting, hit tests and the play button's place, so these stay aligned. A
 * tap on the heart changes the favourites in a detached task; the drawn heart changes only when
 * the store's notice reaches syncHeart().
 */
#include "nowplaying/warp_ctrl_bar.h"

#include "core/detached_task.h"
#include "kit/kit_events.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"
#include "library/playlist_store.h"
#include "nowplaying/music_warp.h"
#include "nowplaying/warp_icons.h"
#include "nowplaying/warp_menu.h"
#include "playback/my_media_player.h"
#include "shell/music_play_button.h"
#include "shell/shell_playlist.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>

#include <qcoro/qcorotimer.h>

using namespace Qt::StringLiterals;

namespace {
// Without a theme store a fixed colour is used, so the bar can be built and painted before there
// is a theme.
QColor ctrlForeground()
{
    if (!MyKit_c::themeStoreOrNull())
        return QColor::fromRgba(0xFF323232);
    return MyKit_c::theme().textMaskMainColor;
}
} // namespace

// `hidden` counts only while immersion is on. With unit 1 a column bar is 250 high for h = 1080
// (0.15 x 1080 = 162 is less) and 300 for h = 2000; the wide bar without immersion is 230 at any
// h.
double _MusicWarpCtrlBar::barHeight(bool immersionOn, bool hidden, bool column, double h, double unit)
{
    if (immersionOn && hidden)
        return 50 * unit;
    if (immersionOn)
        return std::max(0.15 * h, (column ? 250 : 230) * unit);
    return column ? std::max(0.15 * h, 250 * unit) : 230 * unit;
}

// A song whose first source gives no key is not a favourite, and a key missing from the map reads
// the same as false.
bool _MusicWarpCtrlBar::isFavorite(const SongEntity_c &song, const QMap<QString, bool> &favoriteKeys)
{
    const auto key = SongEntity_c::tryAudioSrcToKey(song.firstAudio());
    return key && favoriteKeys.value(*key, false);
}

// Returns whether `current` was changed, so that the caller notifies only then. The check for a
// negative id keeps two unset ids from matching, and a song whose audio is already in the list is
// not added twice.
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
    setObjectName(u"warpCtrlBar"_s);
    m_heartFade.setHost(this);
    // The animated play button (its half turn and press), in the screen's foreground colour.
    m_play = new MusicPlayButton(228, false, true, ctrlForeground(), this);
    m_subs << MusicWarp::isHiddenMax().addListener([this](const bool &, std::optional<bool>) { relayout(); }, nullptr, false);
    if (PlaylistStore *s = PlaylistStore::to()) {
        m_subs << s->addWatcher([this] { syncHeart(); }, {u"PlaylistFavory"_s, u"CurrentSong"_s});
        m_subs << s->currentSong.addListener([this](const SongEntity_c &, std::optional<bool>) { syncHeart(); }, nullptr, false);
        // Both hearts start equal and the fade starts at 1, so the first paint shows the right
        // heart without a cross-fade.
        m_heart = m_heartBefore = isFavorite(s->currentSong.value(), s->favorySongKeys);
    }
    // The bar's height follows the window's new height and design units.
    myKeepUnitSizes(this, [this] { relayout(); });
}

_MusicWarpCtrlBar::~_MusicWarpCtrlBar() = default;

// Painting, clicks and the play button's visibility all ask this, so a collapsed bar shows no
// icons and ignores clicks.
bool _MusicWarpCtrlBar::contentShown() const { return !(MusicWarp::immersionOn() && MusicWarp::isHiddenMax().value()); }

bool _MusicWarpCtrlBar::isAnimating() const { return m_anim && m_anim->state() == QAbstractAnimation::Running; }

void _MusicWarpCtrlBar::relayout()
{
    MyThemeStoreBase *t = MyKit_c::themeStoreOrNull();
    const double h = t ? t->windowHeight() : 1080;
    const int target = int(barHeight(MusicWarp::immersionOn(), MusicWarp::isHiddenMax().value(), m_column, h, r(1)));
    // m_target is -1 until the first layout, which therefore sets the height without an animation.
    const bool first = m_target < 0;
    if (target != m_target) {
        m_target = target;
        if (m_anim)
            m_anim->stop(); // deletes itself
        // Max: 350 ms ease-out-back; Medium and High: 150 ms on the standard curve; else at once.
        int ms = 0;
        QEasingCurve curve(QEasingCurve::OutBack);
        if (myIsAnimated(MyAnimatedLevel_e::Max)) {
            ms = 350;
        } else if (myIsAnimated(MyAnimatedLevel_e::Medium)) {
            ms = 150;
            curve = QEasingCurve(QEasingCurve::BezierSpline);
            curve.addCubicBezierSegment(QPointF(0.4, 0.0), QPointF(0.2, 1.0), QPointF(1.0, 1.0));
        }
        if (first || ms == 0 || !isVisible() || height() == target) {
            setFixedHeight(target);
        } else {
            auto *a = new QVariantAnimation(this);
            // Starts from the height shown now, so a change in the middle of a move goes on from
            // there instead of jumping.
            a->setStartValue(height());
            a->setEndValue(target);
            a->setDuration(ms);
            a->setEasingCurve(curve);
            // The ease-out-back curve runs past its end before it settles: from 250 down to 50 it
            // dips below 50. The clamp keeps such a dip from giving a negative height.
            connect(a, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setFixedHeight(std::max(0, v.toInt())); });
            // Ends on m_target itself, so the last step of the curve leaves no rounding error.
            connect(a, &QVariantAnimation::finished, this, [this] { setFixedHeight(m_target); });
            // The pointer clears itself when the stopped animation is deleted, which isAnimating()
            // and the stop above rely on.
            m_anim = a;
            a->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }
    m_play->setVisible(contentShown());
    placePlay();
    update();
}

void _MusicWarpCtrlBar::placePlay()
{
    const QRectF b = buttonRect(2);
    // The child may use the bar's full height, while buttonRect() stops at 0.8 of it; only the
    // centre is taken from there.
    const double side = std::min<double>(r(228), height());
    m_play->setGeometry(QRectF(b.center() - QPointF(side / 2, side / 2), QSizeF(side, side)).toAlignedRect());
}

void _MusicWarpCtrlBar::resizeEvent(QResizeEvent *) { placePlay(); }

void _MusicWarpCtrlBar::syncHeart()
{
    PlaylistStore *s = PlaylistStore::to();
    const bool fav = s && isFavorite(s->currentSong.value(), s->favorySongKeys);
    // Two songs with the same state cause no fade, just a repaint. The old state is kept because
    // paintEvent draws both hearts during the fade.
    if (fav != m_heart) {
        m_heartBefore = m_heart;
        m_heart = fav;
        // The hearts cross-fade over 300 ms (animation level Low and above).
        m_heartFade.jumpTo(0);
        m_heartFade.animateTo(1, 300, MyAnimatedLevel_e::Low, QEasingCurve::Linear);
    }
    update();
}

QSize _MusicWarpCtrlBar::sizeHint() const { return QSize(int(r(900)), height()); }

// The width inside the insets is cut into five equal slots. With 1 pixel per unit, width 900 and
// height 250, the inset is 45 and a slot 162, so the centres run from 126 to 774; a side is
// min(200, 128) = 128, and 200 for play.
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
    // m_busy drops further taps until the running change and its pause are over.
    if (!s || m_busy)
        return;
    m_busy = true;
    update();
    QPointer<_MusicWarpCtrlBar> self(this);
    // The lambda captures nothing and takes its values as parameters: a coroutine keeps copies of
    // its parameters, but not of a lambda's captures, and this closure is gone when tapHeart()
    // returns.
    auto run = [](QPointer<_MusicWarpCtrlBar> self, PlaylistStore *s) -> QCoro::Task<> {
        // Song and state are taken before the first wait, so a song change in the meantime does
        // not mix two songs.
        const SongEntity_c song = s->currentSong.value();
        const bool fav = isFavorite(song, s->favorySongKeys);
        auto change = fav ? s->list_favory_removeSong(song) : s->list_favory_addSong(song);
        co_await std::move(change);
        // Read after the wait, so that the edit starts from the list as it is now.
        PlaylistEntity_c current = s->currentList.value();
        if (followFavorite(current, s->playlist_favory.value().pid, song, fav))
            s->currentList.notify(current, true);
        QTimer t;
        t.setSingleShot(true);
        t.start(500);
        co_await t;
        // The bar may have been destroyed during the waits.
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
        // Hit areas reach r(20) past each button and can overlap: with the sizes 900 x 250 the
        // menu ends at 210 and previous starts at 204. The lower index wins there.
        if (!buttonRect(i).adjusted(-r(20), -r(20), r(20), r(20)).contains(e->position()))
            continue;
        // Index 2 has no case, since the play button is a child that takes its own clicks; a click
        // just beside it does nothing.
        switch (i) {
        case 0:
            snvDetach(_BuildMusicWarpCtrlBarContent::onMenuTap(), "_MusicWarpCtrlBar.menu");
            break;
        case 1:
            ShellPlaylist_c::prev(false);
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
    // The play button takes the colour the other icons are drawn in now (a theme change repaints
    // the bar).
    if (MyBtn *play = m_play->base(); play->painter.params.color != fg) {
        play->painter.params.color = fg;
        play->update();
    }
    // The empty name holds the play button's place, so that an index here matches buttonRect().
    const QStringList names{u"menu_2"_s, u"pointLeft2"_s, QString(), u"pointRight2"_s};
    for (int i = 0; i < 4; ++i) {
        if (names[i].isEmpty())
            continue; // the play button is a child
        QRectF b = buttonRect(i);
        // The picture takes the middle 60% of its button: a side of 128 leaves 76.8.
        b = b.adjusted(b.width() * 0.2, b.height() * 0.2, -b.width() * 0.2, -b.height() * 0.2);
        snvWarpIcon(p, b, names[i], fg);
    }
    QRectF heart = buttonRect(4);
    heart = heart.adjusted(heart.width() * 0.2, heart.height() * 0.2, -heart.width() * 0.2, -heart.height() * 0.2);
    auto drawHeart = [&](bool fav, double opacity) {
        if (opacity <= 0)
            return;
        QColor c = fav ? QColor::fromRgba(0xFFFF6B81) : fg;
        if (m_busy)
            c.setAlphaF(0.4);
        p.setOpacity(opacity);
        snvWarpIcon(p, heart, fav ? u"heart_l"_s : u"heart_d"_s, c);
    };
    // At 0.25 the old heart is drawn at 0.75 and the new one at 0.25. At 1 the old one is skipped
    // by the opacity test.
    const double fade = std::clamp(m_heartFade.value(), 0.0, 1.0);
    drawHeart(m_heartBefore, 1.0 - fade);
    drawHeart(m_heart, fade);
    p.setOpacity(1.0);
}
