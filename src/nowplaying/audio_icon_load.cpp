/*
 * Finds or extracts the current song's cover, puts it in the audio store, and answers shared
 * questions about the icon's shape, motion and loading state. A view without a readable picture
 * calls tryLoadIcon, which detaches coverLoadOnce; that coroutine publishes through setIconSrc,
 * and iconPath turns the stored source back into a file path. One process-wide flag holds back
 * further loads until resetTried clears it.
 */
#include "nowplaying/audio_icon.h"

#include "core/detached_task.h"
#include "core/event_shapers.h"
#include "kit/ticker.h"
#include "nowplaying/cover_motion.h"
#include "playback/anim_controller.h"
#include "playback/audio_store.h"
#include "playback/file_cache_manager.h"
#include "playback/media_coder.h"
#include "playback/my_media_player.h"
#include "playback/src_store.h"
#include "shell/setting_store.h"
#include "shell/shell_asks.h"
#include "shell/theme_store.h"

#include <QFileInfo>

#include <memory>

#include <qcoro/qcorotimer.h>

namespace {
bool &coverTried()
{
    static bool t = false;
    return t;
}

// Works on copies of the sources it started with, because the player can move on during a
// co_await: after each wait the copy is compared with the player again, and a stale load ends
// without touching the store.
QCoro::Task<> coverLoadOnce()
{
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    AudioStore *audio = AudioStore::to();
    SrcStore *store = SrcStore::to();
    if (!p || !audio || !store)
        co_return;
    const std::optional<MySrc_c> songSrc = p->audioSrc();
    const std::optional<MySrc_c> media = p->playAudioSrc;
    if (!songSrc || !media || songSrc->src.isEmpty())
        co_return;
    const MySrcType_e t = songSrc->type();
    if (t == MySrcType_e::Bili || t == MySrcType_e::Orvexzq || t == MySrcType_e::Asset || t == MySrcType_e::Disable)
        co_return;
    MySrcImage_c cover = store->getMediaIconLocalCacheId(*songSrc);
    std::optional<MySrcImage_c> small;
    if (QFileInfo::exists(store->imageFileCache().getPathByLocalCacheId(cover.src))) {
        small = store->getMediaCompressIconLocalCacheId(*songSrc, cover);
    } else {
        // A song left within this second costs no extraction: skipped after 400 ms, it fails the
        // comparison that follows the wait. A cover already in the cache takes the other branch at
        // once.
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(1000);
        co_await timer;
        if (!p->playAudioSrc || p->playAudioSrc->src != media->src)
            co_return;
        auto load = MyMediaCoder_c::to().loadMediaIcon(*media, *songSrc, true, true);
        const auto ids = co_await std::move(load);
        if (!p->playAudioSrc || p->playAudioSrc->src != media->src || !ids.first)
            co_return;
        cover = *ids.first;
        small = ids.second;
    }
    // Read after the waits, so a switch to Video during the extraction still counts; the theme and
    // the media art are then left alone.
    if (audio->iconShowType.value() == MyIconShowType_e::Video) {
        audio->setIconSrc(std::nullopt);
        co_return;
    }
    // Picture files are read afresh by every image view: a rewritten cover needs no eviction.
    audio->setIconSrc(cover, small);
    if (ThemeStore *theme = MyStore::tryFind<ThemeStore>())
        theme->flushMusicWarpBackground(false);
    ShellAsks::updateMediaArt(cover);
}
} // namespace

QString AudioIcon::iconPath()
{
    AudioStore *audio = AudioStore::to();
    if (!audio || !audio->iconSrc || audio->iconSrc->src.isEmpty())
        return {};
    const MySrcImage_c &s = *audio->iconSrc;
    switch (s.type()) {
    case MySrcType_e::LocalCacheId:
        if (SrcStore *store = SrcStore::to())
            return store->imageFileCache().getPathByLocalCacheId(s.src);
        return {};
    case MySrcType_e::Local:
    case MySrcType_e::LocalCache:
        return s.src;
    default:
        return {};
    }
}

bool AudioIcon::isSquare()
{
    SettingStore *s = MyStore::tryFind<SettingStore>();
    return s && s->showSquareIcon;
}

// With no setting store the rotate setting counts as on, while waves() counts its own as off. A
// square cover never turns.
bool AudioIcon::rotates()
{
    SettingStore *s = MyStore::tryFind<SettingStore>();
    const bool on = s ? s->enable_icon_rotate : true;
    return on && !isSquare() && myIsAnimated(MyAnimatedLevel_e::Low);
}

bool AudioIcon::waves()
{
    SettingStore *s = MyStore::tryFind<SettingStore>();
    return s && s->enable_icon_wave && myIsAnimated(MyAnimatedLevel_e::Low);
}

void AudioIcon::ctrlAnimation()
{
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    CoverMotion_c::ctrl(p && p->state.value() == SnvPlayState_e::Play);
}

void AudioIcon::tryLoadIcon()
{
    if (coverTried())
        return;
    // Set before the coroutine starts, so several views asking in a row start one load.
    coverTried() = true;
    snvDetach(coverLoadOnce(), "AudioIcon.tryLoadIcon");
}

void AudioIcon::resetTried() { coverTried() = false; }
bool AudioIcon::tried() { return coverTried(); }

Streamzq_c<bool> &AudioIcon::isLoading()
{
    static Streamzq_c<bool> s{false, true};
    return s;
}

void AudioIcon::followPlayer()
{
    static std::unique_ptr<EventzqDebounce_c<bool>> debounce;
    static StreamzqSubscription_c sub;
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    // A call made before the player exists leaves debounce null, so a later one can still connect;
    // once connected, further calls do nothing.
    if (!p || debounce)
        return;
    isLoading().notify(p->isLoading.value());
    debounce = std::make_unique<EventzqDebounce_c<bool>>(std::chrono::milliseconds(700),
                                                         [](const bool &v) { isLoading().notify(v); });
    // Added after debounce is created, because the handler uses it without a null check.
    sub = p->isLoading.addListener([](const bool &v, std::optional<bool>) { debounce->notify(v); }, nullptr, false);
}
