// The current line by play position, the scroll of the lyric list, the overlay feed (messages 104,
// 102 and 110) and the media notification.
#include "lyricstore/lyric_store.h"

#include "library/playlist_store.h"
#include "lyrics/lyric_scroll_controller.h"
#include "lyrics/mini_lyric.h"
#include "overlay/barrage_out.h"
#include "playback/my_media_player.h"
#include "playback/playback_events.h"
#include "shell/theme_store.h"

#include <chrono>

using namespace std::chrono_literals;

namespace {

ThemeStore *positionTheme()
{
    return MyStore::tryFind<ThemeStore>();
}

bool positionOverlayShown()
{
    // A missing theme store counts as a hidden overlay, so nothing is sent to it.
    ThemeStore *t = positionTheme();
    return t && t->lyricOverlayShown;
}

} // namespace

int LyricStore::findItemByTime(const QList<LyricSrcItemEntity_c> &lines, double t, double offset,
                               std::optional<int> startIndex)
{
    return LyricTimeIndex_c::findItemByTime(lines, t, offset, startIndex);
}

void LyricStore::setSlyricIndex_byTime(double seconds)
{
    if (!m_lyric || m_lyric->lrc.isEmpty())
        return;
    // The global offset and the song's own offset add up: 0.5 and -0.2 give 0.3 seconds. In
    // barrage style the overlay has an extra lead, so its line can differ from the list's.
    const double offset = offSetTime + songOffset();
    double lead = 0;
    if (ThemeStore *t = positionTheme(); t && t->lyricOverlayType == MyLyricOverlayType_e::Barrage)
        lead = t->lyricBarrageStyle.offsetTime;
    int listIndex;
    int overlayIndex;
    // The search with the smaller offset runs first, and its result is the starting point for the
    // other one. A lead of 0 or less therefore swaps the order.
    if (lead > 0) {
        listIndex = m_timeIndex.find(seconds, offset);
        overlayIndex = m_timeIndex.find(seconds, offset + lead, listIndex);
    } else {
        overlayIndex = m_timeIndex.find(seconds, offset + lead);
        listIndex = m_timeIndex.find(seconds, offset, overlayIndex);
    }
    // The task is not awaited. It runs at once up to its first suspension, so the list's index is
    // already changed when the overlay calls below run.
    setSlyricIndex_byIndex(listIndex);
    setBarrageSelectID(listIndex);
    setSlyricShowBarrageIndex(overlayIndex);
}

void LyricStore::startAtPlayerPosition()
{
    // Resetting to -1 makes the index found next count as a change, even if it equals the old one.
    // The position is in milliseconds: 12500 becomes 12.5.
    setSlyricIndex(-1);
    listScrollToIndex(0);
    if (MyMediaPlayer_c *player = MyMediaPlayer_c::to())
        setSlyricIndex_byTime(double(player->position.value()) / 1000.0);
}

// Without an index it scrolls back to the current line and leaves the index alone. An index equal
// to the current one or outside -1 to n-1 does nothing, and -1 clears the current line without
// scrolling.
QCoro::Task<void> LyricStore::setSlyricIndex_byIndex(std::optional<int> p)
{
    if (!m_lyric || m_lyric->lrc.isEmpty()) {
        setSlyricIndex(-1);
        co_return;
    }
    const int n = int(m_lyric->lrc.size());
    const int shift = slyricHasTranslate ? -1 : 0;
    if (!p) {
        const int i = slrcIndex >= 0 && slrcIndex < n ? slrcIndex : 0;
        co_await listScrollToIndex(i, false, std::nullopt, shift);
        co_return;
    }
    if (*p != slrcIndex && *p >= -1 && *p < n) {
        // Kept before the change, because the scroll controller needs the line it starts from.
        const int before = slrcIndex;
        setSlyricIndex(*p);
        if (*p >= 0)
            co_await listScrollToIndex(*p, !slyricHasTranslate, before, shift);
    }
}

// slrcIndex is the line found for the play position, while slrcShowIndex is the one shown. Both
// are set here, but a running scroll moves only the shown one through its callback.
void LyricStore::setSlyricIndex(int i)
{
    slrcIndex = i;
    setSlyricShowIndex(i);
}

void LyricStore::setSlyricShowIndex(int i)
{
    // Stream listeners such as the notification get the value, then only the parts of the store
    // registered under this id are updated.
    slrcShowIndex.notify(i);
    update({QStringList{slrcShowIndexId()}});
}

QCoro::Task<void> LyricStore::listScrollToIndex(int i, bool continuous, std::optional<int> beforeIndex, int shiftIndex)
{
    // The controller may report a shown line after the store is gone, so the callback goes through
    // a guarded pointer.
    QPointer<LyricStore> self(this);
    auto task = lyricScrollController()->listScrollToIndex(i, shiftIndex, beforeIndex, continuous, [self](int shown) {
        if (self)
            self->setSlyricShowIndex(shown);
    });
    co_await std::move(task);
}

void LyricStore::scrollToCurrent()
{
    // A pending retry will do the scroll, so further calls don't pile up timers.
    if (m_scrollRetry && m_scrollRetry->isActive())
        return;
    LyricScrollController *c = lyricScrollController();
    const int attached = c->attachedCount();
    if (attached == 0)
        return;
    if (attached == 1) {
        setSlyricIndex_byIndex(std::nullopt);
        return;
    }
    // Several lists during a page transition: try again shortly.
    m_scrollRetry = LoopClock_c::current().startTimer(500ms, [this] {
        // Cleared first, so that the repeated call can start a new timer if several lists are
        // still attached.
        m_scrollRetry.reset();
        scrollToCurrent();
    });
}

BarrageMsg_c LyricStore::barrageLyricSrc() const
{
    const LyricEntity_c *record = slyric.value().get();
    if (!record || !m_lyric)
        return BarrageMsg_c::lyricSrc(nullptr, std::nullopt);
    const std::optional<MySrc_c> &b = slyricSrc.value();
    return BarrageMsg_c::lyricSrc(m_lyric.get(), b ? std::optional<QString>(b->toString()) : std::nullopt);
}

void LyricStore::sendLyricSrcToBarrage()
{
    // The message holds the whole lyric: made only for a link (a new link asks for it itself).
    if (SnvBarrageOut::hasSink())
        SnvBarrageOut::send(barrageLyricSrc());
}

qint64 LyricStore::createBarrageID(int i) const
{
    // Without a record the id carries -1 and false in place of a lyric id.
    const LyricEntity_c *record = slyric.value().get();
    if (!record)
        return BarrageLineId_c::make(i, -1, false);
    return BarrageLineId_c::make(i, record->lrcid, true);
}

void LyricStore::setSlyricShowBarrageIndex(int i)
{
    if (i == barrageShowIndex || i < -1 || !m_lyric || i >= m_lyric->lrc.size())
        return;
    // The index is stored even if nothing is sent below, so the same line isn't sent later until
    // sendCurrentLinesToBarrage resets it.
    barrageShowIndex = i;
    if (i == -1 || !positionOverlayShown())
        return;
    MyMediaPlayer_c *player = MyMediaPlayer_c::to();
    if (!player || player->state.value() != SnvPlayState_e::Play)
        return;
    int raw = i;
    std::optional<qint64> tr;
    const LyricSrcItemEntity_c &line = m_lyric->lrc[i];
    if (i >= 1 && (line.time == -1 || line.time == m_lyric->lrc[i - 1].time)) {
        raw = i - 1;
        tr = i;
    }
    ThemeStore *t = positionTheme();
    if (t && t->lyricOverlayType == MyLyricOverlayType_e::StatuBar &&
        t->lyricStatuBarStyle.type == MyLyricStatuBarStyleType_e::SystemStyle) {
        // In this style the line goes out as the media title instead of an overlay message. An
        // empty line passes none, which leaves the song's name as title.
        const QString text = m_lyric->lrc[raw].content;
        republishMediaItem(text.isEmpty() ? std::nullopt : std::optional<QString>(text), std::nullopt);
        return;
    }
    SnvBarrageOut::send(BarrageMsg_c::lyricLine(BarrageLyricLine_c{createBarrageID(i), raw, tr}));
}

void LyricStore::setBarrageSelectID(int i)
{
    // A hidden overlay returns before the index is stored, so the selection is still sent once the
    // overlay is shown.
    if (i < -1 || !positionOverlayShown() || i == barrageSelectIndex)
        return;
    barrageSelectIndex = i;
    SnvBarrageOut::send(BarrageMsg_c::selectLine(createBarrageID(i)));
}

void LyricStore::sendCurrentLinesToBarrage()
{
    // Makes the next lookup count as new, so the lines are sent again. The selection uses -2
    // because -1 is itself a selection that gets sent.
    barrageShowIndex = -1;
    barrageSelectIndex = -2;
    MyMediaPlayer_c *player = MyMediaPlayer_c::to();
    setSlyricIndex_byTime(player ? double(player->position.value()) / 1000.0 : 0);
}

void LyricStore::republishMediaItem(std::optional<QString> title, std::optional<QString> artist)
{
    PlaylistStore *ps = PlaylistStore::to();
    MyMediaPlayer_c *player = MyMediaPlayer_c::to();
    // Starts from the current song's data, so a title or artist not given falls back to the song's
    // own.
    PlaybackMediaItem_c item;
    if (ps) {
        const SongEntity_c &song = ps->currentSong.value();
        item.title = song.name;
        item.artist = song.artist;
        item.album = song.info.album.value_or(QString());
        item.cover = song.icon.src.isEmpty() ? std::nullopt : std::optional<MySrcImage_c>(song.icon);
    }
    if (player)
        item.durationMs = player->duration.value();
    if (title)
        item.title = *title;
    if (artist)
        item.artist = *artist;
    SnvPlaybackEvents_c::mediaItem().notify(item, true);
}

void LyricStore::bindNotifyListeners()
{
    // Dropping the old subscriptions first keeps a repeated call from publishing each change
    // twice.
    m_notifySubs.clear();
    const LyricToNotifyType_e kind = lyricToNotifyType;
    if (kind == LyricToNotifyType_e::None)
        return;
    auto publish = [this, kind] {
        const bool showTr = [] {
            ThemeStore *t = positionTheme();
            return !t || t->lyricScrollStyle.showTrLyric;
        }();
        // If there is no line to show, none is passed on and the song's own title or artist
        // appears.
        const MiniLyricLine_c l = MiniLyric::defGetLyricLine(m_lyric.get(), slrcShowIndex.value(), showTr);
        const std::optional<QString> line = l.line ? std::optional<QString>(l.line->content) : std::nullopt;
        const std::optional<QString> tr = l.trLine ? std::optional<QString>(l.trLine->content) : std::nullopt;
        switch (kind) {
        case LyricToNotifyType_e::Title:
            republishMediaItem(line, std::nullopt);
            break;
        case LyricToNotifyType_e::Artist:
            republishMediaItem(std::nullopt, line);
            break;
        case LyricToNotifyType_e::TitleTr:
            republishMediaItem(line, tr);
            break;
        case LyricToNotifyType_e::None:
            break;
        }
    };
    // Both are needed: a new lyric can change the text while the shown index stays the same.
    m_notifySubs << slyric.addListener([publish](const auto &, std::optional<bool>) { publish(); });
    m_notifySubs << slrcShowIndex.addListener([publish](const int &, std::optional<bool>) { publish(); });
}

void LyricStore::setLyricToNotifyType(LyricToNotifyType_e kind)
{
    const bool hadListeners = m_notifySubs.size() > 0;
    lyricToNotifyType = kind;
    // If lyric lines may have been published so far, the song's own title and artist are put back
    // before the new kind takes over.
    if (hadListeners) {
        m_notifySubs.clear();
        PlaylistStore *ps = PlaylistStore::to();
        if (ps && !ps->currentSong.value().isSrcEmpty())
            republishMediaItem(std::nullopt, std::nullopt);
    }
    bindNotifyListeners();
    update();
    lyricToNotifyTypeKey.write(int(kind));
}
