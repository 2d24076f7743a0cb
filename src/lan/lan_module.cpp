// The LAN module: the LAN server started once at the ready step, its settings row, what it reads
// of the account, the player and the library, the commands it carries out, the state its event
// socket reports, and a scan after every sign-in.
#include "account/account_events.h"
#include "account/user_store.h"
#include "core/app_modules.h"
#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/json_node.h"
#include "core/my_global_store_base.h"
#include "core/net/net_asks.h"
#include "data/src_asks.h"
#include "data/lyric_entity.h"
#include "data/src_infos.h"
#include "kit/popup/my_popup.h"
#include "lan/lan_control.h"
#include "lan/lan_notify.h"
#include "lan/lan_peer_songs.h"
#include "lan/lan_pages_install.h"
#include "lan/lan_settings.h"
#include "lan/lan_stream_install.h"
#include "lan/snv_event_socket.h"
#include "lan/snv_net_server_ext.h"
#include "library/local_file_finder.h"
#include "library/playlist_store.h"
#include "lists/lists_asks.h"
#include "lists/song_bottom_sheet.h"
#include "lyrics/lyric_src_entity.h"
#include "lyricstore/lyric_store.h"
#include "nowplaying/music_warp.h"
#include "nowplaying/nowplaying_asks.h"
#include "playback/my_media_player.h"
#include "playback/src_store.h"
#include "shell/automation.h"
#include "shell/global_store.h"
#include "shell/msg_store.h"
#include "shell/theme_store.h"

using namespace Qt::StringLiterals;

namespace {

// The question to the user when a device not seen before asks to control this one.
QCoro::Task<bool> lanAskControl(SnvLanControlAsker_c asker)
{
    // Runs as routeEnv.askControl. The coroutine stays suspended until the user has answered, so
    // the asker is taken by value and lives in the coroutine's frame.
    MyAlertOptions_c o;
    const QString account = asker.account.isEmpty() ? u"未登录"_s : asker.account;
    o.contentStr = u"设备「"_s + asker.deviceName + u"」（账号："_s + account + u"，地址："_s + asker.address
                 + u"）请求控制本机。\n这台设备的答复会被记住，不再询问。"_s;
    o.textConfirm = u" 允许 "_s;
    o.textCancel = u" 拒绝 "_s;
    o.enableDismissible = false;
    o.closeOnConfirm = true;
    o.onConfirm = [] { return QVariant(true); };
    auto ask = MyPopup::showAlert(u"允许远程控制？"_s, o);
    const QVariant answer = co_await std::move(ask);
    // An empty QVariant converts to false, so an alert that ends without the value of onConfirm
    // counts as a refusal.
    co_return answer.toBool();
}

// Handed to SnvNetServerExt::init by the install step below. The options are read once, here; the
// lambdas look up their stores at each call, so they follow later changes and cope with a store
// that does not exist at that moment.
void lanFillEnv(SnvNetServerExt &s)
{
    s.options = SnvLanNetOptions_c::fromEnvironment();
    s.env.pluginEnabled = [] { return ListsAsks::enableLanServer(); };
    s.env.config = [] { return SnvLanSettings_c::to().config(); };
    // Nothing both without a store and when signed out. userUid and userName below do not look at
    // isLogin, so they cannot tell whether somebody is signed in.
    s.env.signedInUid = []() -> std::optional<qint64> {
        const UserStore *u = UserStore::to();
        if (!u || !u->isLogin.value())
            return std::nullopt;
        return u->user.value().uid;
    };
    s.env.userUid = []() -> qint64 {
        const UserStore *u = UserStore::to();
        return u ? u->user.value().uid : -1;
    };
    s.env.userName = []() -> QString {
        const UserStore *u = UserStore::to();
        return u ? u->user.value().name : QString();
    };
    s.env.clientId = [] { return GlobalStore::appInstallId(); };
    s.env.toast = [](const QString &text) { MyPopup::showEasyToast(text); };
    // The error is captured by value because the tap comes long after this callback has returned.
    // Tapping closes the spread message first and then opens the sheet with the details.
    s.env.onInitFailed = [](const QString &error) {
        MsgItem_c item;
        item.svgName = u"warning"_s;
        item.text = u"网络代理初始化失败"_s;
        item.selected = false;
        item.canClose = true;
        item.onTap = [error](int, const MsgItem_c &) {
            MsgStore::to().spreadClose();
            snvDetach(MyPopup::showBottomSheetMarkdown(u"* 位置：MyHttpServer_c 初始化失败\n* 这可能导致[Webdav]、[共享与控制]等功能异常！\n"_s + error),
                      "SnvNetServer_c.initFailedSheet");
        };
        MsgStore::to().insert(item);
    };
    // A coroutine lambda without captures on purpose of lifetime: captures live in the lambda
    // object, not in the coroutine's frame, while the parameter src is kept in the frame across
    // the co_await.
    s.routeEnv.tryGetLocalCopy = [](MySrc_c src) -> QCoro::Task<std::optional<MySrc_c>> {
        MyMediaPlayer_c *p = MyMediaPlayer_c::to();
        if (!p)
            co_return std::nullopt;
        auto find = p->tryGetCacheSrc(src, std::nullopt, true, false, true);
        const MyCacheSrcLookup_c found = co_await std::move(find);
        co_return found.audio;
    };
    // True only when the path equals, character for character, the src of a Local or LocalCache
    // audio in the local songs or the current list. Without a playlist store no path is known.
    s.routeEnv.isKnownSourceFile = [](const QString &path) {
        const PlaylistStore *ps = PlaylistStore::to();
        if (!ps)
            return false;
        // A song given by a peer is treated as having no audio, so a path that only such a song
        // names does not become known. The same path is still found if one of the user's own songs
        // holds it.
        const auto holds = [&path](const QList<SongEntity_c> &songs) {
            for (const SongEntity_c &song : songs)
                for (const MySrc_c &a : SnvLanPeerSongs_c::isPeerGiven(song) ? QList<MySrc_c>() : song.audio)
                    if ((a.type() == MySrcType_e::Local || a.type() == MySrcType_e::LocalCache) && a.src == path)
                        return true;
            return false;
        };
        return holds(ps->localSongs.song) || holds(ps->currentList.value().song);
    };
    s.routeEnv.isFileMedia = [](const QString &path) { return SnvLocalFileFinder_c::isFileMedia(path); };
    s.routeEnv.askControl = &lanAskControl;
}

// The list and song are taken by value and moved on, so the caller's objects need not live until
// playing has started. Without a playlist store the task finishes and does nothing.
QCoro::Task<> lanPlaySong(PlaylistEntity_c list, SongEntity_c song)
{
    if (PlaylistStore *ps = PlaylistStore::to()) {
        auto play = ps->play_ssong(std::move(list), std::move(song), false);
        co_await std::move(play);
    }
}

// Works in two loads: first the list for the pid, then its songs, which are put into the local
// list that is returned. Nothing comes back if either load fails, so a caller does not get a list
// whose songs could not be read.
QCoro::Task<std::optional<PlaylistEntity_c>> lanLoadList(qint64 pid)
{
    PlaylistStore *ps = PlaylistStore::to();
    if (!ps)
        co_return std::nullopt;
    auto load = ps->load_lists_byPids(QList<qint64>{pid});
    const auto lists = co_await std::move(load);
    // One pid must give exactly one list; an empty result is refused here, before first() would be
    // called on it.
    if (!lists || lists->size() != 1)
        co_return std::nullopt;
    PlaylistEntity_c list = lists->first();
    auto songs = ps->load_playList_song(list);
    const auto loaded = co_await std::move(songs);
    if (!loaded)
        co_return std::nullopt;
    list.setSongs(*loaded);
    co_return list;
}

// False means that the JSON could not be turned into a lyric. True means that the lyric was handed
// to MusicWarp and that call has finished; it says nothing about the outcome there.
QCoro::Task<bool> lanSelectLyric(JsonNode_c lyric, QString lyricSrc, SongEntity_c song, PlaylistEntity_c list)
{
    LyricEntity_c entity;
    // Only the conversion is guarded. An exception thrown after this block travels through the
    // task to whoever awaits it.
    try {
        entity = LyricEntity_c::fromJson(lyric);
    } catch (...) {
        co_return false;
    }
    const MySrc_c binding = MySrc_c::fromString(lyricSrc, std::make_shared<LyricSrcInfo_c>());
    auto apply = MusicWarp::onReSelectLyric(std::move(entity), binding, std::move(song), std::move(list));
    co_await std::move(apply);
    co_return true;
}

// Gives the user at the device three seconds to cancel. It is started detached from the control
// action, so the remote command does not wait for the countdown.
QCoro::Task<> lanRemoteClose()
{
    const QString name = SnvLangs::appNameEmphasize();
    auto bar = MyPopup::showSnackBarConfirm(u"即将在3秒后自动退出"_s + name, u"『远程控制』退出"_s + name,
                                            std::chrono::seconds(3));
    const bool cancelled = co_await std::move(bar);
    if (cancelled)
        co_return;
    // Awaited before appClose, so the clean-up has finished when the app is asked to close.
    // Without a source store the app closes directly.
    if (SrcStore *src = SrcStore::to()) {
        auto clean = src->cleanWhenExit();
        co_await std::move(clean);
    }
    MyGlobalStoreBase::appClose();
}

QCoro::Task<> lanRemoteHideOrShow()
{
    // The state is read once, before the countdown. An app that is not resumed is brought forward
    // at once without asking; one that is resumed goes to the background, unless the user cancels
    // within the three seconds.
    if (GlobalStore::appLifeState != AppLifecycleState_e::resumed) {
        auto show = GlobalStore::appForeground();
        co_await std::move(show);
        co_return;
    }
    auto bar = MyPopup::showSnackBarConfirm(u"即将在3秒后隐藏到后台运行"_s, u"『远程控制』后台运行"_s,
                                            std::chrono::seconds(3));
    const bool cancelled = co_await std::move(bar);
    if (cancelled)
        co_return;
    auto hide = GlobalStore::appBackground();
    co_await std::move(hide);
}

// Fills the shared table of actions through which remote commands reach the app. Each action finds
// its store or player when it is called, so this can run before they exist; an action whose target
// is missing does nothing, and currentList gives an empty list.
void lanInstallControl()
{
    SnvLanControlActions_c &a = SnvLanControlActions_c::to();
    a.currentList = [] {
        const PlaylistStore *ps = PlaylistStore::to();
        return ps ? ps->currentList.value() : PlaylistEntity_c();
    };
    a.playSong = &lanPlaySong;
    a.appendSongsToPlay = [](QList<SongEntity_c> songs, bool tipIsNextPlay) {
        SongBottomSheet::showAppendSongToPlay(std::move(songs), tipIsNextPlay);
    };
    a.setCurrentList = [](PlaylistEntity_c list) {
        if (PlaylistStore *ps = PlaylistStore::to())
            ps->set_slist(list);
    };
    a.loadListWithSongs = &lanLoadList;
    a.selectLyric = &lanSelectLyric;
    a.useNight = [](bool night) {
        ThemeStore &t = ThemeStore::to();
        // Both calls give a task, and only the chosen one is started. The action returns without
        // awaiting it, as do play, pause, prev and next below, so its return does not mean that
        // the change is complete.
        snvDetach(night ? t.useNight() : t.useLight(), "SnvLanControl_c.theme");
    };
    a.setVolume = [](double v) {
        if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
            p->setVolume(v);
    };
    // Limited here to 0..1, so 1.4 becomes 1.0 and -0.2 becomes 0.0. setVolume and setSpeed pass
    // their number on unchanged.
    a.setSystemVolume = [](double v) { NowplayingAsks::setSystemVolume(std::clamp(v, 0.0, 1.0)); };
    a.setSpeed = [](double v) {
        if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
            p->setSpeed(v);
    };
    a.remoteClose = [] { snvDetach(lanRemoteClose(), "SnvLanControl_c.close"); };
    a.remoteHideOrShow = [] { snvDetach(lanRemoteHideOrShow(), "SnvLanControl_c.background"); };
    a.play = [] {
        if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
            snvDetach(p->play(), "SnvLanControl_c.play");
    };
    a.pause = [] {
        if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
            snvDetach(p->pause(), "SnvLanControl_c.pause");
    };
    a.prev = [] {
        if (PlaylistStore *ps = PlaylistStore::to())
            snvDetach(ps->prev_click(), "SnvLanControl_c.prev");
    };
    a.next = [] {
        if (PlaylistStore *ps = PlaylistStore::to())
            snvDetach(ps->next_click(true), "SnvLanControl_c.next");
    };
    a.seekPercent = [](double f) {
        if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
            p->setCurrentPercent(true, f);
    };
}

// The data of an event message now.
std::optional<QString> lanStateNow(int cmd)
{
    // Any of the three may be null, and each case has its own fallback. An empty optional means
    // there is no data to report, while the text "null" is itself data.
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    const PlaylistStore *ps = PlaylistStore::to();
    const LyricStore *ls = LyricStore::to();
    // The numbers must match those passed to on() in lanStateSubscribe: a change is announced
    // there by number, and its data is read here by the same number.
    switch (cmd) {
    case 11: {
        if (!p)
            return std::nullopt;
        // Completed 1, Play 2, Pause 3, Stop 4.
        switch (p->state.value()) {
        case SnvPlayState_e::Completed:
            return u"1"_s;
        case SnvPlayState_e::Play:
            return u"2"_s;
        case SnvPlayState_e::Pause:
            return u"3"_s;
        case SnvPlayState_e::Stop:
            return u"4"_s;
        }
        return std::nullopt;
    }
    case 12: {
        // A song counts as absent only when both its name and its audio are empty; one with a name
        // but no audio is still reported.
        if (!ps || (ps->currentSong.value().name.isEmpty() && ps->currentSong.value().audio.isEmpty()))
            return u"null"_s;
        SongEntity_c song = ps->currentSong.value();
        // The script is left out of the message. It is reset on the local copy, not on the store's
        // current song.
        song.script.reset();
        return song.toJsonStr();
    }
    case 13:
        // Groups as (p && loading) ? ... : ..., so a missing player reports "false".
        return p && p->isLoading.value() ? u"true"_s : u"false"_s;
    case 14:
        return QString::number(p ? p->duration.value() : 0);
    case 15:
        return QString::number(p ? p->position.value() : 0);
    case 16: {
        // A copy again: the loop's non-const access makes the QList detach, so removing the
        // scripts does not alter the list in the store.
        QList<SongEntity_c> songs = ps ? ps->currentList.value().song : QList<SongEntity_c>();
        for (SongEntity_c &s : songs)
            s.script.reset();
        return SongEntity_c::listToJson(songs).toJsonText();
    }
    case 17: {
        if (!ls || !ls->slyric.value())
            return u"null"_s;
        // The lyric is written without its source, then the parsed form from currentLyric() is put
        // under "src". When there is no parsed form, a default node takes its place.
        JsonNode_c o = ls->slyric.value()->toJson_noSrc();
        const auto parsed = ls->currentLyric();
        o.insert(u"src"_s, parsed ? parsed->toJson() : JsonNode_c());
        return o.toJsonText();
    }
    case 18:
        return QString::number(ls ? ls->slrcShowIndex.value() : -1);
    case 19:
        // Reports nothing here, unlike cases 12 and 17, which send "null" when they have no value.
        if (!ls || !ls->slyricSrc.value())
            return std::nullopt;
        return ls->slyricSrc.value()->toString();
    case 20:
        return ThemeStore::to().isNight() ? u"true"_s : u"false"_s;
    case 21:
        return snvEventNumberText(p ? p->volumeEvent.value() : 1.0);
    case 22: {
        // The system volume may be unavailable, which is sent as "null" so that it differs from a
        // volume of 0.
        const auto v = NowplayingAsks::systemVolume();
        return v ? snvEventNumberText(*v) : u"null"_s;
    }
    case 23:
        return snvEventNumberText(p ? p->speedEvent.value() : 1.0);
    default:
        return std::nullopt;
    }
}

// Watches the stores that exist at the time of the call; one created later is not picked up by
// this subscription. The result must be kept by the caller, since it owns the subscription set.
std::shared_ptr<void> lanStateSubscribe(std::function<void(int)> changed)
{
    auto subs = std::make_shared<StreamzqSubscriptions_c>();
    // Makes one callback per number: on(12) ignores the new value and calls changed(12). Each
    // callback holds its own copy of changed, because the parameter is gone once this function
    // returns.
    const auto on = [changed](int cmd) { return [changed, cmd](const auto &) { changed(cmd); }; };
    if (PlaylistStore *ps = PlaylistStore::to()) {
        *subs << ps->currentSong.watch(on(12));
        *subs << ps->currentList.watch(on(16));
    }
    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to()) {
        *subs << p->state.watch(on(11));
        *subs << p->isLoading.watch(on(13));
        *subs << p->duration.watch(on(14));
        *subs << p->position.watch(on(15));
        *subs << p->volumeEvent.watch(on(21));
        *subs << p->speedEvent.watch(on(23));
    }
    if (LyricStore *ls = LyricStore::to()) {
        *subs << ls->slyric.watch(on(17), false);
        *subs << ls->slrcShowIndex.watch(on(18));
        *subs << ls->slyricSrc.watch(on(19));
    }
    *subs << ThemeStore::to().currentIndex.watch(on(20));
    // The shared_ptr<void> hides the type but keeps the right deleter, so dropping the last copy
    // destroys the StreamzqSubscriptions_c properly.
    return subs;
}

// Reading command (SONVIA_AUTOMATION=1):
//   lan                       prints "lan init=<0|1> http=<port> udp=<port> peers=<n>"
void lanInstallAutomation()
{
    if (!ShellAutomation_c::enabled())
        return;
    ShellAutomation_c::addCommand(u"lan"_s, [](const QString &rest) {
        // Only the first word decides: "lan" alone prints the state, while "lan foo bar" answers
        // "lan unknown foo".
        const QString verb = rest.section(u' ', 0, 0);
        if (verb.isEmpty()) {
            const SnvNetServer_c *s = SnvNetServer_c::instance();
            // Before the server exists this prints "lan init=0 http=0 udp=0 peers=0", so a script
            // can poll it from the start.
            ShellAutomation_c::say(u"lan init="_s + (s && s->isInit() ? u"1"_s : u"0"_s) + u" http="_s
                                   + QString::number(s ? s->httpPort() : 0) + u" udp="_s
                                   + QString::number(s ? s->udpPort() : 0) + u" peers="_s
                                   + QString::number(s ? s->availClientMap.size() : 0));
        } else {
            ShellAutomation_c::say(u"lan unknown "_s + verb);
        }
    });
}

} // namespace

void snvInstall_lan()
{
    lanInstallAutomation();
    // This hook changes the header in place and knows the URL; the one below receives a copy
    // without a URL and must return it.
    NetAsks::resetHttpHeader.install([](Httpzq_Header &h, const std::optional<QString> &url) {
        SnvNetServer_c::resetHttpHeader(h, url);
    });
    SnvSrcAsks::resetHttpHeader.install([](Httpzq_Header h) {
        SnvNetServer_c::resetHttpHeader(h);
        return h;
    });
    lanInstallControl();
    // Set here rather than in the step below, so the event state can be read and watched by the
    // time the server starts.
    SnvLanStateSource_c &state = SnvLanStateSource_c::to();
    state.current = &lanStateNow;
    state.subscribe = &lanStateSubscribe;

    // After the first frame: starting the server (its TLS backend among it) takes a few
    // milliseconds that frame would otherwise wait for.
    SnvAppModules_c::addStep(SnvPhase_e::FirstFrameShown, u"SnvNetServerExt"_s, []() -> QCoro::Task<> {
        // Must finish before init: the server reads its configuration through env.config, and the
        // rule remembered below has to start from the loaded setting.
        auto load = SnvLanSettings_c::to().load();
        co_await std::move(load);
        auto init = SnvNetServerExt::init(&lanFillEnv);
        co_await std::move(init);
        if (SnvNetServerExt *s = SnvNetServerExt::instance()) {
            // The server is the context object of both connections, so they end with it and the
            // captured s is not used after its destruction.
            QObject::connect(s, &SnvNetServer_c::availClientsChanged, s, [] { SnvLanNotify_c::lanServerFlushNotify(); });
            // Awaited before the handler below is connected, so forgetAll() does not run while the
            // stored answers are still being loaded.
            auto answers = s->controlConsent.load();
            co_await std::move(answers);
            // A change of who may control this device drops the devices let in before and forgets
            // the user's answers to devices (so that a refusal can be taken back).
            auto rule = std::make_shared<LanServerConfig_AcceptRemoteCtrl_e>(SnvLanSettings_c::to().config().acceptRemoteCtrl);
            // The signal may come for other settings too, so the value is compared with the last
            // one seen and an unchanged rule returns early. The value sits behind a shared_ptr
            // because a lambda that is not mutable cannot assign to its own captures.
            QObject::connect(&SnvLanSettings_c::to(), &SnvLanSettings_c::changed, s, [s, rule] {
                const LanServerConfig_AcceptRemoteCtrl_e now = SnvLanSettings_c::to().config().acceptRemoteCtrl;
                if (now == *rule)
                    return;
                *rule = now;
                s->controlRevoked();
                s->controlConsent.forgetAll();
            });
        }
    });

    // Static, so the subscriptions outlive this function; cleared first, so a second call replaces
    // them instead of handling each sign-in twice.
    static StreamzqSubscriptions_c subs;
    subs.clear();
    subs << SnvAccountEvents_c::signIn().subscribe(u"SnvNetServer_c"_s, [](const SnvSignIn_c &) -> QCoro::Task<> {
        // Looked up at each event, because a sign-in can come before the first-frame step has made
        // the server. In that case no scan is run here.
        if (SnvNetServer_c *s = SnvNetServer_c::instance()) {
            auto scan = s->signIn_todo();
            co_await std::move(scan);
        }
    });
    // Signed out, the account's sign no longer admits anybody: the devices let in are dropped.
    subs << SnvAccountEvents_c::signOut().watch(
        [](const std::monostate &) {
            if (SnvNetServerExt *s = SnvNetServerExt::instance())
                s->controlRevoked();
        },
        false);
    installLanStream();
    installLanPages();
}
