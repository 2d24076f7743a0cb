// The mirrored player of a controlled peer: how each event message changes it (and what leaves it
// alone), the seek and progress arithmetic, the lyric line tap, the menu's rows by the peer's
// version and age, and the device list's row texts.

#include "lan/lan_devices_list.h"
#include "lan/lan_remote_state.h"

#include "data/src_infos.h"
#include "lyrics/lyric_src_binding.h"

#include "core/net/target_address.h"
#include "data/src_infos.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The data is optional because a message without data and one with the text "null" have different
// effects, as the lyric source shows below.
SnvEventSocketMsg_c remoteMsg(int cmd, std::optional<QString> data) { return SnvEventSocketMsg_c{cmd, std::move(data)}; }

// Builds the text of a command 17 message: the lyric's id beside its parsed lines. Times are in
// seconds, and -1 marks a line without one.
QString remoteLyricJson(qint64 lrcid, const QList<LyricSrcItemEntity_c> &lines)
{
    LyricSrcEntity_c parsed;
    parsed.lrc = lines;
    JsonNode_c o = JsonNode_c::object();
    o.insert(u"lrcid"_s, lrcid);
    o.insert(u"src"_s, parsed.toJson());
    return o.toJsonText();
}

TEST(LanRemoteState, StartsEmptyStoppedAndLoading)
{
    _LanServerController c;
    EXPECT_TRUE(c.isConnect.value());
    EXPECT_EQ(c.playerState.value(), SnvPlayState_e::Stop);
    // The value is optional; the fallback is the opposite of what is expected, so an unset value
    // fails here. The checks for false further down use true in the same way.
    EXPECT_TRUE(c.isLoading.value().value_or(false));
    EXPECT_EQ(c.duration.value(), 0);
    EXPECT_EQ(c.current.value(), 0);
    EXPECT_TRUE(c.currentSong.value().name.isEmpty());
    // -1 means that no line is selected.
    EXPECT_EQ(c.lyricSelectIndex.value(), -1);
    EXPECT_FALSE(c.lyric.value());
    EXPECT_DOUBLE_EQ(c.speed.value(), 1.0);
}

TEST(LanRemoteState, MessagesSetTheMirroredValues)
{
    _LanServerController c;
    c.onMessage(remoteMsg(14, u"215000"_s));
    c.onMessage(remoteMsg(15, u"30000"_s));
    EXPECT_EQ(c.duration.value(), 215000);
    EXPECT_EQ(c.current.value(), 30000);

    struct StateCase
    {
        QString data;
        SnvPlayState_e expect;
    };
    // Only 1, 2 and 4 have states of their own here. The unlisted number "5" and the text "x" fall
    // back to paused, just as "3" gives it, and are not ignored as unreadable numbers are for the
    // other values.
    const QList<StateCase> states{{u"3"_s, SnvPlayState_e::Pause}, {u"5"_s, SnvPlayState_e::Pause},
                                  {u"x"_s, SnvPlayState_e::Pause}, {u"2"_s, SnvPlayState_e::Play},
                                  {u"1"_s, SnvPlayState_e::Completed}, {u"4"_s, SnvPlayState_e::Stop}};
    for (const StateCase &s : states) {
        c.onMessage(remoteMsg(11, s.data));
        EXPECT_EQ(c.playerState.value(), s.expect) << s.data.toStdString();
    }

    c.onMessage(remoteMsg(13, u"false"_s));
    EXPECT_FALSE(c.isLoading.value().value_or(true));
    // Neither "true" nor "false", so the earlier value stays.
    c.onMessage(remoteMsg(13, u"maybe"_s));
    EXPECT_FALSE(c.isLoading.value().value_or(true));

    c.onMessage(remoteMsg(20, u"true"_s));
    c.onMessage(remoteMsg(21, u"0.3"_s));
    c.onMessage(remoteMsg(22, u"0.75"_s));
    c.onMessage(remoteMsg(23, u"1.5"_s));
    // Three messages that must change nothing: a speed that is no number keeps 1.5, a volume
    // without data keeps 0.3, and command 99 is not known.
    c.onMessage(remoteMsg(23, u"fast"_s));
    c.onMessage(remoteMsg(21, std::nullopt));
    c.onMessage(remoteMsg(99, u"1"_s));
    EXPECT_TRUE(c.isNightTheme.value());
    EXPECT_DOUBLE_EQ(c.appVolume.value(), 0.3);
    EXPECT_DOUBLE_EQ(c.systemVolume.value(), 0.75);
    EXPECT_DOUBLE_EQ(c.speed.value(), 1.5);
}

TEST(LanRemoteState, SongAndListMessages)
{
    _LanServerController c;
    int songUpdates = 0;
    // Counts only updates under the song's id. The count shows that a rejected message does not
    // even announce a change, which the unchanged name alone would not prove.
    auto sub = c.addWatcher([&] { ++songUpdates; }, {_LanServerController::idSong});
    QList<SongEntity_c> lists;
    int listCalls = 0;
    c.onSongList = [&](const QList<SongEntity_c> &songs) {
        lists = songs;
        ++listCalls;
    };
    SongEntity_c song(u"Song A"_s, u"Artist"_s, {}, 7);
    c.onMessage(remoteMsg(12, song.toJsonStr()));
    EXPECT_EQ(c.currentSong.value().name, u"Song A"_s);
    EXPECT_EQ(songUpdates, 1);
    // Not a song: nothing changes.
    c.onMessage(remoteMsg(12, u"null"_s));
    c.onMessage(remoteMsg(12, u"{not json"_s));
    EXPECT_EQ(c.currentSong.value().name, u"Song A"_s);
    EXPECT_EQ(songUpdates, 1);

    c.onMessage(remoteMsg(16, SongEntity_c::listToJson({song, SongEntity_c(u"B"_s, u"x"_s, {}, 8)}).toJsonText()));
    EXPECT_EQ(listCalls, 1);
    ASSERT_EQ(lists.size(), 2);
    // The second song comes second: the list keeps the order of the message.
    EXPECT_EQ(lists[1].sid, 8);
    // A broken list must not reach the callback at all. Passing on an empty list instead would
    // wipe the songs already shown.
    c.onMessage(remoteMsg(16, u"[oops"_s));
    EXPECT_EQ(listCalls, 1);
}

// The peer's songs as shown here: covers and lyrics that name files of this device or another
// scheme are dropped; an http cover's host is fetched only outside this machine; the audio goes
// back to the peer unchanged.
TEST(LanRemoteState, APeersSongsShowNoFileOfThisDevice)
{
    _LanServerController c;
    QList<SongEntity_c> lists;
    c.onSongList = [&](const QList<SongEntity_c> &songs) { lists = songs; };
    // Marked as a local file, like the first cover below, but this path belongs to the peer, which
    // is the one to play it. The rule that drops local covers must therefore leave the audio
    // alone.
    const MySrc_c theirFile(u"/their/music/a.mp3"_s, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local));
    struct Case
    {
        const char *what;
        MySrcImage_c cover;
        bool kept;
    } const cases[] = {
        {"a file", MySrcImage_c(u"/home/u/private.png"_s, MySrcType_e::Local), false},
        {"a cache id", MySrcImage_c(u"12/34"_s, MySrcType_e::LocalCacheId), false},
        {"an asset", MySrcImage_c(u"images/x.png"_s, MySrcType_e::Asset), false},
        {"file://", MySrcImage_c(u"file:///home/u/private.png"_s, MySrcType_e::UrlLink), false},
        {"ftp://", MySrcImage_c(u"ftp://covers.example.org/c.jpg"_s, MySrcType_e::UrlLink), false},
        {"https", MySrcImage_c(u"https://covers.example.org/c.jpg"_s, MySrcType_e::UrlLink), true},
    };
    // Each source is used as cover, as small cover and as lyric, and the song is sent both as the
    // current one (12) and in a list (16), so that neither way in can skip the check.
    for (const Case &k : cases) {
        SongEntity_c song(u"A"_s, u"x"_s, {theirFile}, 7);
        song.icon = k.cover;
        song.icon_96 = k.cover;
        song.lyric = MySrc_c(k.cover.src, std::make_shared<SongAppendLyricInfo_c>(k.cover.type()));
        c.onMessage(remoteMsg(12, song.toJsonStr()));
        c.onMessage(remoteMsg(16, SongEntity_c::listToJson({song}).toJsonText()));
        // A song with a dropped cover stays in the list; only the offending fields are emptied.
        ASSERT_EQ(lists.size(), 1) << k.what;
        for (const SongEntity_c &shown : {c.currentSong.value(), lists.first()}) {
            EXPECT_EQ(shown.icon.src, k.kept ? k.cover.src : QString()) << k.what;
            // The small cover is optional and disappears as a whole, while the other two keep an
            // object with an empty source.
            EXPECT_EQ(shown.icon_96.has_value(), k.kept) << k.what;
            EXPECT_EQ(shown.lyric.src, k.kept ? k.cover.src : QString()) << k.what;
            ASSERT_EQ(shown.audio.size(), 1) << k.what;
            EXPECT_EQ(shown.audio.first().src, theirFile.src) << k.what;
        }
    }
    // This very address was in no message. It counts because the https cover kept above came from
    // the same host.
    EXPECT_TRUE(SnvTargetAddress_c::isChosenElsewhere(QUrl(u"https://covers.example.org/other.jpg"_s)));
}

TEST(LanRemoteState, LyricMessages)
{
    LyricSrcRef_c::install();
    _LanServerController c;
    int indexCalls = 0;
    c.onLyricIndex = [&] { ++indexCalls; };
    c.onMessage(remoteMsg(17, remoteLyricJson(42, {LyricSrcItemEntity_c(u"one"_s, 1.0), LyricSrcItemEntity_c(u"two"_s, 2.0)})));
    ASSERT_TRUE(c.lyric.value());
    EXPECT_EQ(c.lyric.value()->lrcid, 42);
    EXPECT_EQ(c.lyricLineCount(), 2);

    // A text that is not a lyric record gives an empty lyric, not the previous one.
    c.onMessage(remoteMsg(17, u"garbage"_s));
    ASSERT_TRUE(c.lyric.value());
    // An unreadable text leaves a record with id -1 and no lines, so the old song's lyric does not
    // stay on screen.
    EXPECT_EQ(c.lyric.value()->lrcid, -1);
    EXPECT_EQ(c.lyricLineCount(), 0);
    c.onMessage(remoteMsg(17, u"null"_s));
    // The text "null" goes further than an unreadable one: no record is left at all, and so no
    // parsed lyric either.
    EXPECT_FALSE(c.lyric.value());
    EXPECT_FALSE(c.parsedLyric());

    c.onMessage(remoteMsg(18, u"3"_s));
    c.onMessage(remoteMsg(18, u"three"_s));
    EXPECT_EQ(c.lyricSelectIndex.value(), 3);
    // "three" neither moves the line nor calls back, so the one call comes from the message with
    // 3.
    EXPECT_EQ(indexCalls, 1);

    // The lyric source: kept without data, cleared by "null".
    MySrc_c src(u"12"_s, std::make_shared<SongAppendLyricInfo_c>(MySrcType_e::MyId));
    // The offset lies in the source's info and must survive the trip through toString and back.
    src.infoAs<SongAppendLyricInfo_c>()->offset = 0.5;
    c.onMessage(remoteMsg(19, src.toString()));
    ASSERT_TRUE(c.lyricSrc.value());
    EXPECT_DOUBLE_EQ(c.lyricOffset(), 0.5);
    c.onMessage(remoteMsg(19, std::nullopt));
    EXPECT_TRUE(c.lyricSrc.value());
    c.onMessage(remoteMsg(19, u"null"_s));
    EXPECT_FALSE(c.lyricSrc.value());
    // Without a source the offset is 0, not the last one known.
    EXPECT_DOUBLE_EQ(c.lyricOffset(), 0);
}

TEST(LanRemoteMath, SeekStepsProgressAndLineTaps)
{
    // A seek step of 5 s at 0:03 of 3:20.
    EXPECT_DOUBLE_EQ(*LanRemoteMath_c::seekStepFraction(3000, 200000, 5, false), -0.01);
    // (3000 + 5000) / 200000 = 0.04. The step back above gives (3000 - 5000) / 200000 = -0.01, so
    // the result is not held at 0 and a caller must expect a negative fraction.
    EXPECT_DOUBLE_EQ(*LanRemoteMath_c::seekStepFraction(3000, 200000, 5, true), 0.04);
    // Without a duration there is nothing to take a fraction of, so no value is returned.
    EXPECT_FALSE(LanRemoteMath_c::seekStepFraction(3000, 0, 5, true));

    struct ProgressCase
    {
        // A value of the view itself, such as 0.3, wins over the position, which would give 0.5
        // there. -1 stands for none.
        double view;
        qint64 current, duration;
        bool loading;
        double expect;
    };
    // Position and duration are cut to whole seconds first: 30999 of 215000 gives 30 / 215. A
    // duration of 400 or 999 ms becomes 0 seconds, which cannot be divided by; the result is then
    // 0.5, or 0 while loading.
    const QList<ProgressCase> progress{{-1, 0, 400, false, 0.5}, {-1, 0, 400, true, 0.0}, {0.3, 5000, 10000, false, 0.3},
                                       {-1, 30999, 215000, false, 30.0 / 215}, {-1, 0, 999, false, 0.5}};
    for (const ProgressCase &p : progress)
        EXPECT_DOUBLE_EQ(LanRemoteMath_c::progressValue(p.view, p.current, p.duration, p.loading), p.expect);

    const QList<LyricSrcItemEntity_c> lines{LyricSrcItemEntity_c(u"a"_s, 12.5), LyricSrcItemEntity_c(u"untimed"_s, -1),
                                            LyricSrcItemEntity_c(u"late"_s, 300)};
    EXPECT_DOUBLE_EQ(*LanRemoteMath_c::lineTapFraction(lines, 1, 0.5, 200000), 0.06);
    // 300 s lies beyond the end of 200 s, so the fraction is held at 1.
    EXPECT_DOUBLE_EQ(*LanRemoteMath_c::lineTapFraction(lines, 2, 0, 200000), 1.0);
    EXPECT_FALSE(LanRemoteMath_c::lineTapFraction(lines, 0, 0, 0));
    // An index past the last line gives no value, like the missing duration above.
    EXPECT_FALSE(LanRemoteMath_c::lineTapFraction(lines, 7, 0, 200000));

    EXPECT_EQ(LanRemoteMath_c::scrollLine(-1, 5), 0);
    // The index equal to the count is already out of range, and both ends fall back to the first
    // line.
    EXPECT_EQ(LanRemoteMath_c::scrollLine(5, 5), 0);
    EXPECT_EQ(LanRemoteMath_c::scrollLine(3, 5), 3);
    // 101 pauses and 100 plays. Any state other than playing asks for play, also after the song
    // has ended.
    EXPECT_EQ(LanRemoteMath_c::playPauseCommand(SnvPlayState_e::Play), 101);
    for (SnvPlayState_e s : {SnvPlayState_e::Pause, SnvPlayState_e::Stop, SnvPlayState_e::Completed})
        EXPECT_EQ(LanRemoteMath_c::playPauseCommand(s), 100);
}

TEST(LanRemoteMenuRows, RowsFollowTheVersionAndTheAge)
{
    // Taken once and passed in, so the age is exact and does not depend on how long the test runs.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    MyAvailableLanClient_c peer;
    peer.lastSeen = QDateTime::fromMSecsSinceEpoch(now);
    const QStringList base{u"快进快退"_s, u"切换前后台"_s, u"退出应用"_s, u"重新连接"_s, u"对方信息"_s};
    peer.version = 4;
    // Version 4 adds a single row, and it stands before the five that any peer gets.
    EXPECT_EQ(LanRemoteMenuRows_c::titlesFor(peer, now), QStringList({u"播放其他歌单"_s}) + base);
    for (int v : {5, 8}) {
        peer.version = v;
        const QStringList rows = LanRemoteMenuRows_c::titlesFor(peer, now);
        // Four rows on top of the base from version 5 on. The speed row is still missing at 8 and
        // makes the tenth at 12.
        EXPECT_EQ(rows.size(), 9);
        EXPECT_FALSE(rows.contains(u"播放速度"_s));
    }
    peer.version = 12;
    EXPECT_EQ(LanRemoteMenuRows_c::titlesFor(peer, now).size(), 10);
    // Last heard 421 s ago, just over seven minutes. The age outweighs the version: even a version
    // 12 peer is left with the base rows.
    peer.lastSeen = QDateTime::fromMSecsSinceEpoch(now - 421000);
    EXPECT_EQ(LanRemoteMenuRows_c::titlesFor(peer, now), base);

    peer.ip = u"192.168.1.20"_s;
    peer.httpPort = 53170;
    // With no name of either kind the placeholder is shown, and an absent port is written as
    // unknown rather than left out.
    EXPECT_EQ(LanRemoteMenuRows_c::peerInfo(peer, std::nullopt),
              u"• 未命名\n• 地址 192.168.1.20\n• TCP通信端口 『未知』\n• HTTP服务端口 53170"_s);
    peer.name = u"acc"_s;
    EXPECT_TRUE(LanRemoteMenuRows_c::peerInfo(peer, 4000).startsWith(u"• acc\n"_s));
    peer.viewName = u"Desk"_s;
    // The view name takes the place of the account name when both are set.
    EXPECT_TRUE(LanRemoteMenuRows_c::peerInfo(peer, 4000).contains(u"• Desk\n• 地址 192.168.1.20\n• TCP通信端口 4000\n"_s));
}

TEST(LanDevicesRows, TitlesAndTags)
{
    MyAvailableLanClient_c peer;
    peer.ip = u"192.168.1.20"_s;
    peer.httpPort = 53170;
    peer.appType = 1;
    peer.uid = 1000007;
    peer.name = u"other"_s;
    // Without a view name the title is made of address and port, joined by a full-width colon. The
    // viewer's own account is marked as such; another account is shown by its name.
    EXPECT_EQ(LanServerClientList::rowTitle(peer, 1000007), u"192.168.1.20：53170『同账号』"_s);
    EXPECT_EQ(LanServerClientList::rowTitle(peer, 1000008), u"192.168.1.20：53170『other』"_s);
    peer.viewName = u"Living room"_s;
    peer.uid.reset();
    // A view name replaces the whole title, address included.
    EXPECT_EQ(LanServerClientList::rowTitle(peer, 1000007), u"Living room"_s);

    // Control only by its own account: "无权限" to another account or nobody, "可用" to the same.
    peer.uid = 1000007;
    peer.acceptRemoteCtrl = LanServerConfig_AcceptRemoteCtrl_e::Self;
    EXPECT_EQ(LanServerClientList::accessTag(peer, 1000008).first, u"无权限"_s);
    // A viewer who is not signed in is treated like a foreign account, not like a match.
    EXPECT_EQ(LanServerClientList::accessTag(peer, std::nullopt).first, u"无权限"_s);
    EXPECT_EQ(LanServerClientList::accessTag(peer, 1000007).first, u"可用"_s);
    EXPECT_EQ(LanServerClientList::accessTag(peer, 1000007).second, QColor::fromRgba(0xFF66CCFF));
    peer.acceptRemoteCtrl = LanServerConfig_AcceptRemoteCtrl_e::No;
    // This setting refuses even the peer's own account.
    EXPECT_EQ(LanServerClientList::accessTag(peer, 1000007).first, u"无权限"_s);
    peer.acceptRemoteCtrl = LanServerConfig_AcceptRemoteCtrl_e::Public;
    EXPECT_EQ(LanServerClientList::accessTag(peer, std::nullopt).first, u"可用"_s);
    EXPECT_FALSE(LanServerClientList::appTypeTag(peer));

    peer.appType = 2;
    EXPECT_EQ(LanServerClientList::appTypeTag(peer)->first, u"Orvex"_s);
    EXPECT_EQ(LanServerClientList::appTypeTag(peer)->second, QColor::fromRgba(0xFF01C48B));
    // The peer is still set to Public here, so the application type must be looked at before the
    // access setting.
    EXPECT_EQ(LanServerClientList::accessTag(peer, 1000007).first, u"不同APP"_s);
    peer.appType = 0;
    EXPECT_EQ(LanServerClientList::appTypeTag(peer)->first, u"未知(0)"_s);
    // Type 0 is tagged as unknown and yet counts as this app, so the tag must not be used to tell
    // whether a peer belongs to it.
    EXPECT_TRUE(LanServerClientList::isThisApp(peer));

    peer.lastSeen = QDateTime(QDate(2026, 1, 2), QTime(7, 5, 9));
    // Only the time of day is shown, with each part padded to two digits; the date is left out.
    EXPECT_EQ(LanServerClientList::lastSeenText(peer), u"最近: 07:05:09"_s);
}

} // namespace
