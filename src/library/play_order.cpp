// Next and previous, the play modes, the one-second lock and the availability counts.
#include "library/playlist_store.h"

#include "core/logger.h"
#include "core/system/app_hooks.h"
#include "core/utilzq.h"
#include "library/playlist_events.h"
#include "playback/my_media_player.h"

#include <QPointer>

#include <algorithm>
#include <random>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {
const QString kAllUnavailable = u"当前歌单内的歌曲都不能播放，请刷新或选择其他歌单"_s;
}

// The automatic mode lies over the chosen one without changing it: playModel stays what the user
// picked and what is stored, and comes back as soon as autoPlayMode is reset.
MyPlayMode_e PlaylistStore::effectivePlayMode() const
{
    if (enableAutoSwitchPlayMode && autoPlayMode)
        return *autoPlayMode;
    return playModel;
}

// Looks the song up by sid on each call, so the answer follows a reshuffled list. With duplicate
// sids the first one wins, and -1 means the current song is not in the list.
int PlaylistStore::getSsongIndex() const
{
    const qint64 sid = currentSong.value().sid;
    const auto &songs = currentList.value().song;
    for (int i = 0; i < songs.size(); ++i)
        if (songs[i].sid == sid)
            return i;
    return -1;
}

// The key is built from the sources alone, so two songs with identical sources share one set of
// counts whatever their sid.
QString PlaylistStore::songSrcAvailableKey(const SongEntity_c &song)
{
    return song.audioToJson();
}

// A song without an entry counts as available, since nothing has been recorded against it yet.
bool PlaylistStore::isSongMarkedUnavailable(const SongEntity_c &song) const
{
    const auto v = songSrcAvailable.get(songSrcAvailableKey(song));
    return v && !v->isAvailable;
}

// One unmarked song is enough. An empty list, or one whose songs are not loaded, answers false.
bool PlaylistStore::slistSrcIsAvailable() const
{
    const PlaylistEntity_c &list = currentList.value();
    if (!list.songAvailable)
        return false;
    for (qsizetype i = list.song.size() - 1; i >= 0; --i)
        if (!isSongMarkedUnavailable(list.song[i]))
            return true;
    return false;
}

// A running timer is left alone, so the lock ends 1000 ms after the switch that started it and is
// not prolonged by later calls.
void PlaylistStore::createDisableResetSongTimer()
{
    if (isDisableResetSong())
        return;
    disableResetSongTimer = LoopClock_c::current().startTimer(1000ms, [this] { disableResetSongTimer.reset(); });
}

// Turns changes into totals: with an entry they are added to its counts, without one they become
// the counts. With faildNum 2 and succNum 0 stored, a shift of 1 gives 3, and 3 - 0 is no longer
// below 3, so the song is marked unavailable.
void PlaylistStore::songSrcAvailableShiftItemNum(const SongEntity_c &song, std::optional<int> faildNum,
                                                 std::optional<int> succNum)
{
    const auto entry = songSrcAvailable.get(songSrcAvailableKey(song));
    if (entry) {
        if (faildNum)
            faildNum = entry->faildNum + *faildNum;
        if (succNum)
            succNum = entry->succNum + *succNum;
    }
    songSrcAvailableSetItem(song, faildNum, succNum);
}

void PlaylistStore::songSrcAvailableSetItem(const SongEntity_c &song, std::optional<int> faildNum,
                                            std::optional<int> succNum)
{
    // Negative totals are held at zero, and a count that was not passed keeps its stored value.
    if (faildNum && *faildNum < 0)
        faildNum = 0;
    if (succNum && *succNum < 0)
        succNum = 0;
    const QString key = songSrcAvailableKey(song);
    SongSrcAvailableValue_c v = songSrcAvailable.get(key).value_or(SongSrcAvailableValue_c{});
    if (faildNum)
        v.faildNum = *faildNum;
    if (succNum)
        v.succNum = *succNum;
    // The flag is derived from the counts, so it must be refreshed before the entry is written
    // back.
    v.flushIsAvailable();
    songSrcAvailable.set(key, v);
}

void PlaylistStore::setPlayModel(MyPlayMode_e mode)
{
    playModel = mode;
    // Drops the automatic mode, which would otherwise go on hiding the mode just chosen.
    setAutoPlayMode(true);
    update(QStringList{u"PlayModel"_s});
    PlaylistStoreRows_c::playModel.write(MyPlayMode_c::toCode(mode));
}

void PlaylistStore::setAutoPlayMode(bool clear, std::optional<MyPlayMode_e> mode, std::optional<SongEntity_c> song)
{
    if (clear) {
        autoPlayMode.reset();
        autoPlaySongSrc.reset();
    } else {
        if (mode)
            autoPlayMode = mode;
        if (song && !song->audio.isEmpty())
            autoPlaySongSrc = song->audio.first();
    }
    update(QStringList{u"PlayModel"_s});
}

// Compares the first source of the song with the one remembered from the previous call. A match
// switches to repeating the song, anything else ends the automatic mode. The source is then
// remembered for the next comparison, and a song without sources leaves the old one in place.
void PlaylistStore::signAutoSwitchPlayMode(const SongEntity_c &song)
{
    if (!enableAutoSwitchPlayMode) {
        autoPlaySongSrc.reset();
        update(QStringList{u"PlayModel"_s});
        return;
    }
    const MySrc_c *q = song.firstAudio();
    const MySrc_c *known = autoPlaySongSrc ? &*autoPlaySongSrc : nullptr;
    if (SongEntity_c::contrastAudioSrc(q, known))
        autoPlayMode = MyPlayMode_e::Only;
    else
        autoPlayMode.reset();
    if (q)
        autoPlaySongSrc = *q;
    update(QStringList{u"PlayModel"_s});
}

// Runs the checks shared by next and previous. An empty answer tells the caller to go on and pick
// a song; a value is the final result of the switch, which the caller returns unchanged.
QCoro::Task<std::optional<bool>> PlaylistStore::beginSwitch(bool ignoreGuard, const PlaylistEntity_c &list,
                                                            const SongEntity_c &current)
{
    if (!ignoreGuard && isDisableResetSong())
        co_return std::optional<bool>(false);
    if (!list.songAvailable || list.song.isEmpty()) {
        createDisableResetSongTimer();
        // A song without sources would only ask for the next song again, without end.
        if (current.isAudioSrcEmpty())
            co_return std::optional<bool>(false);
        const bool played = co_await play_ssong(list, current, false);
        co_return std::optional<bool>(played);
    }
    if (!slistSrcIsAvailable()) {
        // The lock has not been started at this point, so another click shows the message again at
        // once.
        AppHooks_c::current().showEasyToast(kAllUnavailable);
        co_return std::optional<bool>(false);
    }
    createDisableResetSongTimer();
    co_return std::nullopt;
}

QCoro::Task<bool> PlaylistStore::next_click(bool isUser, bool ignoreDisableResetSong)
{
    PlaylistEntity_c list = currentList.value();
    const SongEntity_c current = currentSong.value();
    std::optional<bool> ended = co_await beginSwitch(ignoreDisableResetSong, list, current);
    if (ended)
        co_return *ended;
    // Remembered in all modes, so that going back under RealRand can return to this song.
    randBackSong = current;
    // Must come before the mode is read: a click by the user ends the automatic repeat, and
    // effectivePlayMode then answers the chosen mode.
    if (isUser)
        setAutoPlayMode(true);

    const MyPlayMode_e rawMode = effectivePlayMode();
    // The simulated random modes shuffle the list itself when it is set, so moving through it is
    // plain Order.
    MyPlayMode_e mode = MyPlayMode_c::isSimulateRand(rawMode) ? MyPlayMode_e::Order : rawMode;
    // After a step back, the song that was left is played again instead of a new random one. It is
    // cleared before playing, so it serves one step.
    if (mode == MyPlayMode_e::RealRand && randForwardSong && randForwardSong->sid != current.sid) {
        const SongEntity_c forward = *randForwardSong;
        randForwardSong.reset();
        co_return co_await play_ssong(list, forward, false);
    }
    randForwardSong.reset();

    const int len = int(list.song.size());
    const int cur = getSsongIndex();
    std::optional<int> start;
    int counter = 0;
    int orderPos = cur;
    int chosen = cur;
    bool chosenIsCurrent = false;
    while (true) {
        if (mode == MyPlayMode_e::RealRand) {
            const int r = int(Utilzq_c::random().bounded(len));
            // One draw is made, and later passes walk in order from the current song. With 5
            // songs, the current one at index 2 and a draw of 2, the pass is skipped and the next
            // one takes index 3.
            mode = MyPlayMode_e::Order;
            if (list.song[r].sid == randBackSong->sid)
                continue;
            chosen = r;
            chosenIsCurrent = false;
        } else if (mode == MyPlayMode_e::Only && !isUser) {
            if (!start)
                start = cur;
            mode = MyPlayMode_e::Order;
            chosen = cur;
            // A current song outside the list has index -1, so the held copy is used instead of
            // indexing the list.
            chosenIsCurrent = cur < 0;
        } else {
            // Wraps at the end: with 3 songs, index 2 leads to 0. An index of -1 leads to 0 as
            // well.
            orderPos = orderPos + 1 >= len ? 0 : orderPos + 1;
            if (!start)
                start = cur;
            chosen = orderPos;
            chosenIsCurrent = false;
        }
        ++counter;
        const SongEntity_c &candidate = chosenIsCurrent ? current : list.song[chosen];
        // The counter ends the search after len + 1 candidates even if each of them is marked.
        if (!isSongMarkedUnavailable(candidate) || counter > len)
            break;
    }

    bool reshuffled = false;
    // The last song was the starting point, so the list has been played through. The index chosen
    // above is kept and now points into the new order, and the flag makes set_ssong take over the
    // list even where its comparison finds no difference.
    if (rawMode == MyPlayMode_e::SimulateRandReflush && start && *start == len - 1) {
        std::shuffle(list.song.begin(), list.song.end(), Utilzq_c::random());
        reshuffled = true;
    }
    const SongEntity_c next = chosenIsCurrent ? current : list.song[chosen];
    co_return co_await play_ssong(list, next, false, reshuffled, false);
}

QCoro::Task<bool> PlaylistStore::prev_click(bool ignoreDisableResetSong)
{
    MyMediaPlayer_c *player = MyMediaPlayer_c::to();
    // The position is in milliseconds and the division drops the rest: 9999 gives 9 and goes to
    // the previous song, 10000 gives 10 and restarts this one.
    if (doRestartOnPrev && player && player->position.value() / 1000 >= 10) {
        QPointer<PlaylistStore> self(this);
        const SongEntity_c song = currentSong.value();
        signAutoSwitchPlayMode(song);
        co_await player->pause();
        player->setCurrent(0);
        co_await LoopSleep_c(300ms);
        if (!self)
            co_return false;
        SnvPlaylistEvents_c::lyricScrollToCurrent().notify({}, true);
        SnvPlaylistEvents_c::songChosen().notify(song, true);
        // Fetched again because the player may have gone during the waits.
        if ((player = MyMediaPlayer_c::to()))
            co_await player->play();
        co_return true;
    }
    PlaylistEntity_c list = currentList.value();
    const SongEntity_c current = currentSong.value();
    std::optional<bool> ended = co_await beginSwitch(ignoreDisableResetSong, list, current);
    if (ended)
        co_return *ended;
    const MyPlayMode_e rawMode = effectivePlayMode();
    const MyPlayMode_e mode = MyPlayMode_c::isSimulateRand(rawMode) ? MyPlayMode_e::Order : rawMode;
    // Kept for next_click, which returns to this song under RealRand.
    randForwardSong = current;

    const int len = int(list.song.size());
    int orderPos = getSsongIndex();
    int counter = 0;
    int chosen = 0;
    while (true) {
        if (mode == MyPlayMode_e::RealRand) {
            // The song left by the last next_click is played once and then forgotten. Without one,
            // or if it is the current song, a random one is drawn.
            if (randBackSong && randBackSong->sid != current.sid) {
                const SongEntity_c back = *randBackSong;
                signAutoSwitchPlayMode(back);
                randBackSong.reset();
                co_return co_await play_ssong(list, back, false, false, false);
            }
            randBackSong.reset();
            chosen = int(Utilzq_c::random().bounded(len));
        } else {
            // Covers index 0 and -1 together: with 4 songs both lead to 3.
            orderPos = orderPos <= 0 ? len - 1 : orderPos - 1;
            chosen = orderPos;
        }
        ++counter;
        if (!isSongMarkedUnavailable(list.song[chosen]) || counter > len)
            break;
    }
    const SongEntity_c prev = list.song[chosen];
    signAutoSwitchPlayMode(prev);
    co_return co_await play_ssong(list, prev, false, false, false);
}
