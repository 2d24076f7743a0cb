#include "nowplaying/warp_pages.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/parsezq.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/theme.h"
#include "library/playlist_store.h"
#include "playback/my_media_player.h"
#include "lyrics/lyric_view_asks.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
QColor pagesText()
{
    return MyKit_c::themeStoreOrNull() ? MyKit_c::theme().textMaskMainColor : QColor(0x3C, 0x3C, 0x3C);
}

} // namespace

WarpSeekBar::WarpSeekBar(QColor labelColor, QWidget *parent) : QWidget(parent), m_label(labelColor)
{
    setCursor(Qt::PointingHandCursor);
    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to()) {
        m_subs << p->positionThrottled.addListener([this](const qint64 &, std::optional<bool>) { update(); }, nullptr, false);
        m_subs << p->duration.addListener([this](const qint64 &, std::optional<bool>) { update(); }, nullptr, false);
    }
}

WarpSeekBar::~WarpSeekBar() = default;

QSize WarpSeekBar::sizeHint() const { return QSize(int(r(900)), int(r(110))); }

QRectF WarpSeekBar::trackRect() const
{
    const double side = r(190);
    return QRectF(side, height() / 2.0 - r(6), std::max(1.0, width() - 2 * side), r(12));
}

double WarpSeekBar::fractionAt(double x) const
{
    const QRectF t = trackRect();
    return std::clamp((x - t.left()) / t.width(), 0.0, 1.0);
}

void WarpSeekBar::mousePressEvent(QMouseEvent *e)
{
    m_drag = fractionAt(e->position().x());
    update();
}

void WarpSeekBar::mouseMoveEvent(QMouseEvent *e)
{
    if (m_drag) {
        m_drag = fractionAt(e->position().x());
        update();
    }
}

void WarpSeekBar::mouseReleaseEvent(QMouseEvent *e)
{
    if (!m_drag)
        return;
    const double f = fractionAt(e->position().x());
    m_drag.reset();
    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
        p->setCurrentPercent(true, f);
    update();
}

void WarpSeekBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    MyMediaPlayer_c *player = MyMediaPlayer_c::to();
    const qint64 dur = player ? player->duration.value() : 0;
    const qint64 pos = player ? player->positionThrottled.value() : 0;
    const double f = m_drag ? *m_drag : (dur > 0 ? std::clamp(double(pos) / dur, 0.0, 1.0) : 0.0);
    const QRectF t = trackRect();
    QColor track = pagesText();
    track.setAlphaF(0.2);
    p.setPen(Qt::NoPen);
    p.setBrush(track);
    p.drawRoundedRect(t, t.height() / 2, t.height() / 2);
    p.setBrush(QColor::fromRgba(0xFF66CCFF));
    p.drawRoundedRect(QRectF(t.left(), t.top(), t.width() * f, t.height()), t.height() / 2, t.height() / 2);
    p.drawEllipse(QPointF(t.left() + t.width() * f, t.center().y()), r(16), r(16));
    QFont font = p.font();
    font.setPixelSize(std::max(8, int(r(40))));
    p.setFont(font);
    p.setPen(m_label.isValid() ? m_label : pagesText());
    const auto shown = m_drag ? qint64(*m_drag * dur) : pos;
    p.drawText(QRectF(0, 0, t.left() - r(20), height()), Qt::AlignRight | Qt::AlignVCenter,
               Parsezq_c::formatDurationToStr(std::chrono::milliseconds(shown)));
    p.drawText(QRectF(t.right() + r(20), 0, width() - t.right() - r(20), height()), Qt::AlignLeft | Qt::AlignVCenter,
               Parsezq_c::formatDurationToStr(std::chrono::milliseconds(dur)));
}

ListWarp::ListWarp(QWidget *parent) : QListWidget(parent)
{
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(u"QListWidget { background: transparent; } QListWidget::item { padding: 8px; }"_s);
    if (PlaylistStore *s = PlaylistStore::to()) {
        m_subs << s->currentList.addListener([this](const PlaylistEntity_c &, std::optional<bool>) { refresh(); }, nullptr, false);
        m_subs << s->currentSong.addListener([this](const SongEntity_c &, std::optional<bool>) { refresh(); }, nullptr, false);
    }
    connect(this, &QListWidget::itemActivated, this, [](QListWidgetItem *item) {
        PlaylistStore *s = PlaylistStore::to();
        if (!s)
            return;
        const PlaylistEntity_c list = s->currentList.value();
        const int i = item->data(Qt::UserRole).toInt();
        if (i >= 0 && i < list.song.size())
            snvDetach([](PlaylistStore *s, PlaylistEntity_c l, SongEntity_c song) -> QCoro::Task<> {
                auto play = s->play_ssong(l, song, false);
                co_await std::move(play);
            }(s, list, list.song.at(i)), "ListWarp.play");
    });
    refresh();
}

ListWarp::~ListWarp() = default;

void ListWarp::refresh()
{
    clear();
    PlaylistStore *s = PlaylistStore::to();
    QPalette pal = palette();
    pal.setColor(QPalette::Text, pagesText());
    setPalette(pal);
    if (!s || s->currentList.value().pid < 1) {
        auto *item = new QListWidgetItem(u"『请选择歌单』"_s, this);
        item->setTextAlignment(Qt::AlignCenter);
        item->setData(Qt::UserRole, -1);
        return;
    }
    const PlaylistEntity_c list = s->currentList.value();
    const qint64 current = s->currentSong.value().sid;
    for (int i = 0; i < list.song.size(); ++i) {
        const SongEntity_c &song = list.song.at(i);
        auto *item = new QListWidgetItem(song.name + u"  ·  "_s + song.artist, this);
        item->setData(Qt::UserRole, i);
        if (song.sid == current) {
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
            item->setForeground(QColor::fromRgba(0xFF66CCFF));
            setCurrentItem(item);
        }
    }
}

QWidget *LyricWarp::build()
{
    if (QWidget *w = SnvLyricViewAsks::lyricPageBuilder(nullptr))
        return w;
    auto *label = new QLabel(SnvLangs::tip_lyrics_notExist());
    label->setAlignment(Qt::AlignCenter);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, pagesText());
    label->setPalette(pal);
    return label;
}
