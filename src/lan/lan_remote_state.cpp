/*
 * Turns the text messages of a peer's event socket into typed, watchable values, and does the
 * arithmetic and menu rows for the page showing them. onMessage() filters, handle() parses the
 * text by command number and sets the matching value, and changes of the watched streams go out as
 * update ids on which views rebuild. Numbers and bools that fail to parse leave the old value in
 * place. The song and lyric-line hooks run after their value is set, so they can read it from the
 * controller.
 */
#include "lan/lan_remote_state.h"

#include "lan/lan_peer_songs.h"

#include "data/src_infos.h"
#include "lyrics/lyric_src_binding.h"
#include "lyricstore/lyric_store.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The whole text must be an integer: "42" gives 42, while "4.2" or "null" gives none, which
// handle() takes as no change.
std::optional<qint64> lanRemoteInt(const QString &text)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

std::optional<double> lanRemoteDouble(const QString &text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

std::optional<bool> lanRemoteBool(const QString &text)
{
    if (text == u"true")
        return true;
    if (text == u"false")
        return false;
    return std::nullopt;
}

} // namespace

_LanServerController::_LanServerController() : MyRxControllerAdapt<_LanServerController>(true)
{
    // The id is captured by copy because the watcher outlives this constructor. Position,
    // duration, loading and play state get no id here; views watch those objects directly.
    const auto on = [this](const QString &id) {
        return [this, id](const auto &) { update(QStringList{id}); };
    };
    m_subs << isConnect.watch(on(idIsConnect), false);
    m_subs << currentSong.watch(on(idSong), false);
    m_subs << lyric.watch(on(idLyric), false);
    m_subs << lyricSelectIndex.watch(on(idLyricSelectIndex), false);
    m_subs << lyricSrc.watch(on(idLyricSrc), false);
    m_subs << isNightTheme.watch(on(idNight), false);
    m_subs << appVolume.watch(on(idAppVolume), false);
    m_subs << systemVolume.watch(on(idSystemVolume), false);
    m_subs << speed.watch(on(idSpeed), false);
}

double _LanServerController::lyricOffset() const
{
    const auto &src = lyricSrc.value();
    if (!src)
        return 0;
    if (const auto *info = src->infoAs<SongAppendLyricInfo_c>())
        return info->offset.value_or(0);
    return 0;
}

void _LanServerController::onMessage(const SnvEventSocketMsg_c &msg)
{
    if (!msg.data || isDisposed)
        return;
    // The try also covers watchers and hooks called from handle(), so their exceptions end here
    // too.
    try {
        handle(msg.cmd, *msg.data);
    } catch (...) {
        // A message that fails to apply is dropped; the mirror keeps its state.
    }
}

void _LanServerController::handle(int cmd, const QString &data)
{
    switch (cmd) {
    case 11:
        if (const auto v = lanRemoteInt(data)) {
            static const SnvPlayState_e states[] = {SnvPlayState_e::Completed, SnvPlayState_e::Play, SnvPlayState_e::Pause,
                                                   SnvPlayState_e::Stop};
            // Guards the array index: the peer counts from 1, so 2 selects states[1], Play, while
            // 0 or 5 changes nothing.
            if (*v >= 1 && *v <= 4)
                playerState.setValue(states[*v - 1]);
        }
        break;
    case 12:
        if (data != u"null")
            if (auto song = SongEntity_c::fromJsonStr(data)) {
                currentSong.notify(SnvLanPeerSongs_c::shownFromPeer(std::move(*song)));
                if (onSongChanged)
                    onSongChanged();
            }
        break;
    case 13:
        if (const auto v = lanRemoteBool(data))
            isLoading.setValue(*v);
        break;
    case 14:
        if (const auto v = lanRemoteInt(data))
            duration.setValue(std::max<qint64>(0, *v));
        break;
    case 15:
        if (const auto v = lanRemoteInt(data))
            current.notify(std::max<qint64>(0, *v));
        break;
    case 16:
        if (auto songs = SongEntity_c::listFromJsonStr(data)) {
            // The list is not kept here: its songs are converted in place and handed to the hook,
            // or dropped without one.
            for (SongEntity_c &s : *songs)
                s = SnvLanPeerSongs_c::shownFromPeer(std::move(s));
            if (onSongList)
                onSongList(*songs);
        }
        break;
    case 17: {
        if (data == u"null") {
            m_parsed.reset();
            lyricHasTranslate = false;
            lyric.notify(nullptr);
            break;
        }
        auto entity = std::make_shared<LyricEntity_c>(LyricEntity_c::fromJsonStr(data).value_or(LyricEntity_c()));
        // m_parsed and lyricHasTranslate must be set before lyric.notify(), because that announces
        // idLyric and the views rebuilding on it read parsedLyric(). An entity without a source
        // gets an empty parsed lyric.
        m_parsed = std::make_shared<const LyricSrcEntity_c>(entity->src ? LyricSrcRef_c::lyricOf(*entity->src)
                                                                        : LyricSrcEntity_c());
        lyricHasTranslate = LyricStore::flushSlyricHasTranslate(*m_parsed);
        lyric.notify(std::move(entity));
        break;
    }
    case 18:
        if (const auto v = lanRemoteInt(data)) {
            // Clamping in 64 bits before the cast keeps a huge number from wrapping in int.
            lyricSelectIndex.notify(int(std::clamp<qint64>(*v, -1, 1 << 30)));
            if (onLyricIndex)
                onLyricIndex();
        }
        break;
    case 19:
        if (data == u"null")
            lyricSrc.notify(std::nullopt);
        else
            lyricSrc.notify(MySrc_c::fromString(data, std::make_shared<SongAppendLyricInfo_c>(MySrcType_e::Undefined)));
        break;
    case 20:
        if (const auto v = lanRemoteBool(data))
            isNightTheme.notify(*v);
        break;
    case 21:
        if (const auto v = lanRemoteDouble(data))
            appVolume.notify(*v);
        break;
    case 22:
        if (const auto v = lanRemoteDouble(data))
            systemVolume.notify(*v);
        break;
    case 23:
        if (const auto v = lanRemoteDouble(data))
            speed.notify(*v);
        break;
    default:
        break;
    }
}

std::optional<double> LanRemoteMath_c::seekStepFraction(qint64 currentMs, qint64 durationMs, double stepSeconds, bool forward)
{
    if (durationMs <= 0)
        return std::nullopt;
    // At 60000 of 200000 ms, 5 seconds forward gives 65000 / 200000 = 0.325; going back from 2000
    // ms gives -0.015, so callers must expect values outside 0..1.
    const qint64 step = qint64(stepSeconds * 1000);
    const qint64 target = currentMs + (forward ? step : -step);
    return double(target) / double(durationMs);
}

double LanRemoteMath_c::progressValue(double viewValue, qint64 currentMs, qint64 durationMs, bool isLoading)
{
    if (viewValue >= 0)
        return viewValue;
    const qint64 durationSec = durationMs / 1000;
    // Also avoids a division by zero. Beyond it, 61500 of 200900 ms becomes 61 / 200 = 0.305, so
    // the bar moves once a second.
    if (durationSec < 1)
        return isLoading ? 0 : 0.5;
    return double(currentMs / 1000) / double(durationSec);
}

std::optional<double> LanRemoteMath_c::lineTapFraction(const QList<LyricSrcItemEntity_c> &lines, int index,
                                                       double offsetSeconds, qint64 durationMs)
{
    if (index < 0 || index >= lines.size())
        return std::nullopt;
    const qint64 durationSec = durationMs / 1000;
    if (durationSec < 1)
        return std::nullopt;
    double t = lines[index].time - offsetSeconds;
    // With times 10 and -1, offset 0.5 and 200 s, tapping the second line gives -1.5, falls back
    // to 9.5 and returns 0.0475. Without an earlier timed line the clamp yields 0.
    if (t < 0)
        for (int i = index - 1; i >= 0; --i)
            if (lines[i].time >= 0) {
                t = lines[i].time - offsetSeconds;
                break;
            }
    return std::clamp(t / double(durationSec), 0.0, 1.0);
}

int LanRemoteMath_c::scrollLine(int selectIndex, int lineCount)
{
    return selectIndex < 0 || selectIndex >= lineCount ? 0 : selectIndex;
}

const QList<LanRemoteMenuRows_c::Row_c> &LanRemoteMenuRows_c::all()
{
    static const QList<Row_c> rows{
        {u"选择歌词"_s, u"searchPage"_s, 5},
        {u"播放其他歌单"_s, u"list2"_s, 4},
        {u"快进快退"_s, u"position"_s, std::nullopt},
        {u"音量"_s, u"volume"_s, 5},
        {u"播放速度"_s, u"speed"_s, 9},
        {u"夜间模式"_s, u"theme"_s, 5},
        {u"切换前后台"_s, u"desktop_l"_s, std::nullopt},
        {u"退出应用"_s, u"exit"_s, std::nullopt},
        {u"重新连接"_s, u"reload"_s, std::nullopt},
        {u"对方信息"_s, u"info_l"_s, std::nullopt},
    };
    return rows;
}

QStringList LanRemoteMenuRows_c::titlesFor(const MyAvailableLanClient_c &peer, std::optional<qint64> nowMs)
{
    QStringList out;
    // A row without a version limit is listed without asking the peer's availability.
    for (const Row_c &row : all())
        if (!row.minVersion || peer.isAvailable(MyAvailableLanClient_c::defaultNotifyTimeOutMs, row.minVersion, nowMs))
            out << row.title;
    return out;
}

QString LanRemoteMenuRows_c::peerInfo(const MyAvailableLanClient_c &peer, std::optional<quint16> eventLocalPort)
{
    // An empty name counts as missing, so the lookup goes from viewName to name to the
    // placeholder.
    QString name = peer.viewName.value_or(QString());
    if (name.isEmpty())
        name = peer.name.value_or(QString());
    if (name.isEmpty())
        name = u"未命名"_s;
    return u"• "_s + name + u"\n• 地址 "_s + peer.ip + u"\n• TCP通信端口 "_s
         + (eventLocalPort ? QString::number(*eventLocalPort) : u"『未知』"_s) + u"\n• HTTP服务端口 "_s
         + QString::number(peer.httpPort);
}
