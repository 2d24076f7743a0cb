// Records and their stored text forms: source infos, qualities, songs, playlists, lyrics, WebDAV.

#include "data/audio_quality.h"
#include "data/data_asks.h"
#include "data/history_entities.h"
#include "data/lyric_entity.h"
#include "data/playlist_entity.h"
#include "data/song_entity.h"
#include "data/src_infos.h"
#include "data/webdav_entity.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace {
// The type and quality live in the shared info, not in the MySrc_c itself. The other info fields
// stay unset, so a test that needs a size or a hash sets it afterwards.
MySrc_c audio(const QString &raw, MySrcType_e type, MyAudioQuality_e q = MyAudioQuality_e::Undefined)
{
    auto info = std::make_shared<SongAudioSrcInfo_c>(type);
    info->quality = q;
    return MySrc_c(raw, info);
}
SongEntity_c recordSong(const QString &name, const QString &path, qint64 sid = -1)
{
    return SongEntity_c(name, u"A"_s, {audio(path, MySrcType_e::Local)}, sid);
}
} // namespace

// ---- source infos ----

TEST(SongAudioSrcInfo, WritesKeysInStoredOrder)
{
    // With only a type set, size and duration are still written, as null, while the file name,
    // appInfo1 and the hashes are left out until they have a value.
    SongAudioSrcInfo_c i(MySrcType_e::Webdav);
    EXPECT_EQ(i.toJson().toJsonText(), uR"({"type":"webdav","size":null,"duration":null,"quality":0})"_s);
    i.size = 10;
    i.duration = 2000;
    i.quality = MyAudioQuality_e::Hifi;
    i.hash_sha1 = u"s"_s;
    i.appInfo1 = u"p"_s;
    i.fileName = u"f.flac"_s;
    EXPECT_EQ(i.toJson().toJsonText(),
              uR"({"type":"webdav","size":10,"duration":2000,"quality":40,"fileName":"f.flac","appInfo1":"p","hash_sha1":"s"})"_s);
    // An info without a type writes no keys, not even the null size and duration.
    EXPECT_EQ(SongAudioSrcInfo_c().toJson().toJsonText(), u"{}"_s);
}

TEST(SongAudioSrcInfo, ReadsSizesQualityAndAddInfos)
{
    // Sizes of 0 and -3 read as absent, and quality 5 is no level's code, so it reads as
    // Undefined. For a bili source the first entry of addInfos replaces appInfo1: [123,456] turns
    // "9" into "123", an empty array gives the text "null", and the number 7 clears it. A text is
    // parsed as JSON first; if that fails, as with "nope", the "9" stays. A link source ignores
    // addInfos.
    const struct
    {
        const char16_t *json;
        std::optional<qint64> size;
        MyAudioQuality_e quality;
        std::optional<QString> appInfo1;
    } cases[] = {
        {uR"({"type":"local","size":0,"quality":5})", std::nullopt, MyAudioQuality_e::Undefined, std::nullopt},
        {uR"({"type":"local","size":-3,"quality":30})", std::nullopt, MyAudioQuality_e::SQ, std::nullopt},
        {uR"({"type":"bili","appInfo1":"9","addInfos":[123,456]})", std::nullopt, MyAudioQuality_e::Undefined, u"123"_s},
        {uR"({"type":"bili","appInfo1":"9","addInfos":[]})", std::nullopt, MyAudioQuality_e::Undefined, u"null"_s},
        {uR"({"type":"bili","appInfo1":"9","addInfos":7})", std::nullopt, MyAudioQuality_e::Undefined, std::nullopt},
        {uR"({"type":"bili","appInfo1":"9","addInfos":"[\"5\"]"})", std::nullopt, MyAudioQuality_e::Undefined, u"5"_s},
        {uR"({"type":"bili","appInfo1":"9","addInfos":"nope"})", std::nullopt, MyAudioQuality_e::Undefined, u"9"_s},
        {uR"({"type":"link","appInfo1":"9","addInfos":[1]})", std::nullopt, MyAudioQuality_e::Undefined, u"9"_s},
        {uR"({"type":"local","size":12})", 12, MyAudioQuality_e::Undefined, std::nullopt},
    };
    // oFromJsonStr fills the object it is called on and returns whether the text could be read, so
    // each case starts with a fresh info.
    for (const auto &c : cases) {
        SongAudioSrcInfo_c i;
        ASSERT_TRUE(i.oFromJsonStr(QString::fromUtf16(c.json))) << QString::fromUtf16(c.json).toStdString();
        EXPECT_EQ(i.size, c.size);
        EXPECT_EQ(i.quality, c.quality);
        EXPECT_EQ(i.appInfo1, c.appInfo1) << QString::fromUtf16(c.json).toStdString();
    }
}

TEST(SongVideoSrcInfo, RealsMustBeRealsAndSomeKindsKeepTheirText)
{
    // The whole read fails on 720, written as an integer, and succeeds on 720.0. A writer of this
    // form has to keep the decimal point.
    SongVideoSrcInfo_c bad;
    EXPECT_FALSE(bad.oFromJsonStr(uR"({"type":"bili","height":720})"_s));
    SongVideoSrcInfo_c good;
    EXPECT_TRUE(good.oFromJsonStr(uR"({"type":"bili","height":720.0})"_s));
    EXPECT_EQ(good.height, 720.0);

    // For mylink the src keeps the complete text, header included; the header is still read to
    // find the type.
    const MySrc_c myLink = SongVideoSrcInfo_c::fromString(uR"({"type":"mylink"}http://v)"_s);
    EXPECT_EQ(myLink.type(), MySrcType_e::MyLink);
    EXPECT_EQ(myLink.src, uR"({"type":"mylink"}http://v)"_s);
}

TEST(SongAudioSrcInfo, FileNames)
{
    // A WebDAV src is a JSON text holding the path, so the name is taken from that path and then
    // percent-decoded: a%20b.mp3 becomes "a b.mp3".
    const MySrc_c webdav(WebdavSrcInfo_c::create(u"/m/a%20b.mp3"_s, 12).toString(),
                         std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Webdav));
    EXPECT_EQ(SongAudioSrcInfo_c::tryGetFileName(&webdav), u"a b.mp3"_s);
    // One broken escape, %zz, leaves the whole name undecoded, so the valid %20 after it stays as
    // well.
    const MySrc_c badEscape(WebdavSrcInfo_c::create(u"/m/a%zzb%20c.mp3"_s, 12).toString(),
                            std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Webdav));
    EXPECT_EQ(SongAudioSrcInfo_c::tryGetFileName(&badEscape), u"a%zzb%20c.mp3"_s);
    const MySrc_c baidu = audio(u"x"_s, MySrcType_e::BaiduPan);
    EXPECT_EQ(SongAudioSrcInfo_c::tryGetFileName(&baidu), std::nullopt);
    // The last path part has to be found after decoding: %2F turns into the slash in front of
    // a.mp3, while the raw text has no slash there.
    const MySrc_c content = audio(u"content://x/primary%3AMusic%2Fa.mp3"_s, MySrcType_e::LocalContentUrl);
    EXPECT_EQ(SongAudioSrcInfo_c::tryGetFileName(&content), u"a.mp3"_s);
    const MySrc_c local = audio(u"C:\\m\\song.mp3"_s, MySrcType_e::Local);
    EXPECT_EQ(SongAudioSrcInfo_c::tryGetFileName(&local), u"song.mp3"_s);
    EXPECT_EQ(SongAudioSrcInfo_c::tryGetFileName(nullptr), std::nullopt);
}

TEST(SongAudioSrcInfo, HashAndEquality)
{
    SongAudioSrcInfo_c a(MySrcType_e::Local);
    a.hash_md5 = u""_s;
    EXPECT_FALSE(a.hasHash());
    a.hash_sha1 = u"ab"_s;
    EXPECT_TRUE(a.hasHash());
    // copyWithT returns a separate object: the change to b's fileName does not reach a, and a
    // differing file name alone makes the two unequal.
    auto b = a.copyWithT();
    EXPECT_TRUE(a == *b);
    b->fileName = u"x"_s;
    EXPECT_FALSE(a == *b);
}

// ---- qualities ----

// Every level's stored code, key word and display name, and the way back from the code.
TEST(MyAudioQuality, EveryLevelsCodeAndNames)
{
    const struct
    {
        MyAudioQuality_e q;
        int code;
        QString name, viewName;
    } levels[] = {
        {MyAudioQuality_e::Undefined, 0, u"undefined"_s, u"『未知』"_s}, {MyAudioQuality_e::Lower, 1, u"lower"_s, u"最低"_s},
        {MyAudioQuality_e::Standard, 10, u"standard"_s, u"标准"_s},      {MyAudioQuality_e::HQ, 20, u"hq"_s, u"HQ"_s},
        {MyAudioQuality_e::SQ, 30, u"sq"_s, u"SQ"_s},                    {MyAudioQuality_e::Hifi, 40, u"hires"_s, u"HiRes"_s},
        {MyAudioQuality_e::Upper, 100, u"upper"_s, u"最高"_s},
    };
    for (const auto &l : levels) {
        EXPECT_EQ(MyAudioQuality_c::toCode(l.q), l.code) << l.name.toStdString();
        EXPECT_EQ(MyAudioQuality_c::toEnum(l.code), l.q) << l.name.toStdString();
        EXPECT_EQ(MyAudioQuality_c::toName(l.q), l.name);
        EXPECT_EQ(MyAudioQuality_c::toViewName(l.q), l.viewName);
    }
}

TEST(MyAudioQuality, CodesEstimateAndChoice)
{
    EXPECT_EQ(MyAudioQuality_c::toEnum(40), MyAudioQuality_e::Hifi);
    // 2 lies between the codes of Lower (1) and Standard (10). toEnum does not round to a
    // neighbour; it gives no value.
    EXPECT_EQ(MyAudioQuality_c::toEnum(2), std::nullopt);
    // The result is the difference of the two codes, not just a sign: 20 - 30 is -10 and 100 - 1
    // is 99.
    EXPECT_EQ(MyAudioQuality_c::compareTo(MyAudioQuality_e::HQ, MyAudioQuality_e::SQ), -10);
    EXPECT_EQ(MyAudioQuality_c::compareTo(MyAudioQuality_e::Upper, MyAudioQuality_e::Lower), 99);
    EXPECT_EQ(MyAudioQuality_c::toName(MyAudioQuality_e::Hifi), u"hires"_s);

    // The rate is bits over time, in units of 1024 bit/s. 10000000 bytes in 240 s are 80000000
    // bits, about 325 units, just above 320 and so SQ; in 60 s they are about 1302, still SQ.
    // 43345920 bytes in 240 s are exactly 1411, which is Hifi, and 3932160 bytes are exactly 128,
    // which is Standard. A length of 0 gives Undefined instead of a division by zero.
    const struct
    {
        qint64 bytes, ms;
        MyAudioQuality_e q;
    } rates[] = {
        {10000000, 240000, MyAudioQuality_e::SQ}, {10000000, 60000, MyAudioQuality_e::SQ},
        {43345920, 240000, MyAudioQuality_e::Hifi}, {3932160, 240000, MyAudioQuality_e::Standard},
        {10000000, 0, MyAudioQuality_e::Undefined},
    };
    for (const auto &r : rates)
        EXPECT_EQ(MyAudioQuality_c::getQuality_bySizeDur(r.bytes * 8, r.ms), r.q) << r.bytes << " " << r.ms;
    // Exactly 320 and 128 kibibit/s fall to the lower level.
    EXPECT_EQ(MyAudioQuality_c::getQuality_bySizeDur(320 * 1024, 1000), MyAudioQuality_e::HQ);
    EXPECT_EQ(MyAudioQuality_c::getQuality_bySizeDur(128 * 1024, 1000), MyAudioQuality_e::Standard);

    // The order matters to the picks below: the two Hifi sources differ only in their text, which
    // shows the one chosen among equals.
    const QList<MySrc_c> list{audio(u"s"_s, MySrcType_e::UrlLink, MyAudioQuality_e::Standard),
                              audio(u"h1"_s, MySrcType_e::UrlLink, MyAudioQuality_e::Hifi),
                              audio(u"h2"_s, MySrcType_e::UrlLink, MyAudioQuality_e::Hifi),
                              audio(u"q"_s, MySrcType_e::UrlLink, MyAudioQuality_e::SQ)};
    // The result is dereferenced here, so this helper suits only a list with entries; for an empty
    // list switchQuality returns null, as checked further down.
    auto pick = [&](MyAudioQuality_e q) { return MyAudioQuality_c::switchQuality(q, list)->src; };
    EXPECT_EQ(pick(MyAudioQuality_e::Undefined), u"s"_s);
    // Upper (100) is not in the list. Both Hifi sources are 60 away, nearer than SQ at 70, and the
    // one listed first is taken.
    EXPECT_EQ(pick(MyAudioQuality_e::Upper), u"h1"_s);
    EXPECT_EQ(pick(MyAudioQuality_e::Lower), u"s"_s);
    EXPECT_EQ(pick(MyAudioQuality_e::SQ), u"q"_s);
    EXPECT_EQ(pick(MyAudioQuality_e::HQ), u"q"_s); // 10 away from both SQ and Standard: the higher
    EXPECT_EQ(MyAudioQuality_c::switchQuality(MyAudioQuality_e::Upper, {}), nullptr);
    // The video form takes no wanted level and gives the first of these two sources. The temporary
    // list lives until the end of the full expression, so src is read through the pointer while
    // the list still exists.
    EXPECT_EQ(MyVideoQuality_c::switchQuality(QList<MySrc_c>{SongVideoSrcInfo_c::fromString(u"a"_s),
                                                             SongVideoSrcInfo_c::fromString(u"b"_s)})
                  ->src,
              u"a"_s);
}

// ---- songs ----

TEST(SongEntity, JsonFormIsExact)
{
    // The stored form nests JSON texts inside JSON. The audio field is the text of an array, and
    // its entry is the info header directly followed by the path /m/a.mp3, which is why the
    // header's quotes carry three backslashes. The exact comparison also pins the key order.
    SongEntity_c s(u"N"_s, u"A"_s, {audio(u"/m/a.mp3"_s, MySrcType_e::Local)}, 7);
    s.info.album = u"Al"_s;
    const QString expected =
        uR"({"sid":7,"name":"N","artist":"A","info":"{\"name\":\"N\",\"artist\":\"A\",\"album\":\"Al\"}","icon":"","icon_96":"","audio":"[\"{\\\"type\\\":\\\"local\\\",\\\"size\\\":null,\\\"duration\\\":null,\\\"quality\\\":0}/m/a.mp3\"]","video":"[]","lyric":"","script":null})"_s;
    EXPECT_EQ(s.toJsonStr(), expected);
    const auto back = SongEntity_c::fromJsonStr(expected);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->toJsonStr(), expected);
    EXPECT_FALSE(back->icon_96);
    // The type is not a key of its own in the song; it comes back from the header in front of the
    // path.
    EXPECT_EQ(back->audio.first().type(), MySrcType_e::Local);
}

// A song's numbers come back from its stored form as they were, at the edges of their range, and
// an absent one stays absent (never 0): the tags, the times and its file's size and length.
TEST(SongEntity, NumbersSurviveTheStoredForm)
{
    // 2^53 + 1 is the first whole number a double cannot hold. If a number went through a double
    // on the way, 9007199254740993 would come back as 9007199254740992 and the comparison would
    // fail.
    const std::optional<qint64> values[] = {std::nullopt, 0, -1, 1, (qint64(1) << 53) + 1, std::numeric_limits<qint64>::max(),
                                            std::numeric_limits<qint64>::min() + 1};
    for (const std::optional<qint64> v : values) {
        SCOPED_TRACE(v ? QString::number(*v).toStdString() : "absent");
        SongEntity_c s(u"N"_s, u"A"_s, {audio(u"/m/a.mp3"_s, MySrcType_e::Local)}, 7);
        s.info.track = v;
        s.info.duration = v;
        // Times below 10^10 are seconds and are kept as they are.
        const std::optional<qint64> time = v && *v < 10000000000LL ? v : std::optional<qint64>(5);
        // The absent case and the values from 10^10 up use 5 here, so the times are present in
        // each round. A larger time would be taken for milliseconds and come back divided by 1000.
        s.info.created_time = time;
        s.info.lasted_time = time;
        s.info.append_time = time;
        // A file's size and length are read only when above 0.
        const std::optional<qint64> fileValue = v && *v > 0 ? v : std::nullopt;
        // infoAs gives access to the info that the song's source holds, so setting size and
        // duration here changes what toJsonStr writes below.
        auto *info = s.audio.first().infoAs<SongAudioSrcInfo_c>();
        info->size = fileValue;
        info->duration = fileValue;
        const auto back = SongEntity_c::fromJsonStr(s.toJsonStr());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->toJsonStr(), s.toJsonStr());
        const SongInfoEntity_c &bi = back->info;
        // Comparing as optionals tells an absent number from 0, which a comparison of plain values
        // with a default could not do.
        EXPECT_EQ(std::optional<qint64>(bi.track), v);
        EXPECT_EQ(std::optional<qint64>(bi.duration), v);
        EXPECT_EQ(std::optional<qint64>(bi.append_time), time);
        EXPECT_EQ(std::optional<qint64>(bi.created_time), time);
        EXPECT_EQ(std::optional<qint64>(bi.lasted_time), time);
        const auto *backInfo = back->audio.first().infoAs<SongAudioSrcInfo_c>();
        ASSERT_TRUE(backInfo);
        EXPECT_EQ(std::optional<qint64>(backInfo->size), fileValue);
        EXPECT_EQ(std::optional<qint64>(backInfo->duration), fileValue);
        // The hash codes are compared across two separate info objects, so they have to depend on
        // the content and not on the object's address.
        EXPECT_EQ(backInfo->hashCode(), info->hashCode());
    }
}

TEST(SongEntity, ReadFailuresAndPartialSources)
{
    // An empty object is a valid song whose sid is -1, but a value of the wrong type fails the
    // whole read: sid as a text, or audio as a real array where the text of an array is expected.
    // An array at the top level and text that is no JSON fail too.
    EXPECT_EQ(SongEntity_c::fromJsonStr(u"{}"_s)->sid, -1);
    EXPECT_FALSE(SongEntity_c::fromJsonStr(uR"({"sid":"1"})"_s));
    EXPECT_FALSE(SongEntity_c::fromJsonStr(uR"({"audio":["x"]})"_s));
    EXPECT_FALSE(SongEntity_c::fromJsonStr(u"[1]"_s));
    EXPECT_FALSE(SongEntity_c::fromJsonStr(u"not json"_s));
    EXPECT_TRUE(SongEntity_c::fromJsonStr(uR"({"audio":""})"_s)->audio.isEmpty());
    // Reading the sources stops at the first entry that is no text. Of "/a", 3 and "/b" only "/a"
    // is kept, yet the song itself is still read with its name.
    const auto partial = SongEntity_c::fromJsonStr(uR"({"name":"n","audio":"[\"/a\",3,\"/b\"]"})"_s);
    ASSERT_TRUE(partial);
    ASSERT_EQ(partial->audio.size(), 1);
    EXPECT_EQ(partial->audio.first().src, u"/a"_s);
    EXPECT_EQ(partial->name, u"n"_s);
    // Tags in milliseconds read as seconds.
    const auto info = SongInfoEntity_c::fromJsonStr(uR"({"created_time":1700000000123})"_s);
    // 1700000000123 is above the 10^10 limit for seconds, so it is divided by 1000 and the
    // remaining 123 ms are dropped.
    EXPECT_EQ(info->created_time, 1700000000);
    // One bad song fails the whole list.
    EXPECT_FALSE(SongEntity_c::listFromJsonStr(uR"([{"sid":1},{"sid":"x"}])"_s));
    EXPECT_EQ(SongEntity_c::listFromJsonStr(uR"([{"sid":1},{"sid":2}])"_s)->size(), 2);
}

TEST(SongEntity, AudioSourceKeysAreStable)
{
    // Fixed results guard the key itself. The same key serves as the id of a locally cached cover
    // in tryGetAudioImageSrc and as src_hash in SongInfoNetArg_c, so a change in how it is built
    // would give a known source a new id in both.
    EXPECT_EQ(SongEntity_c::audioSrcToKey(audio(u"/music/a.mp3"_s, MySrcType_e::Local)),
              u"de0f2df95421900e3e81300f3bcd712d"_s);
    EXPECT_EQ(SongEntity_c::audioSrcToKey(audio(u"http://x/y"_s, MySrcType_e::Undefined)),
              u"9ff807ff60ff8480d170b6d5e0977c69"_s);
    EXPECT_EQ(SongEntity_c::audioSrcToKey(audio(u"BV1xx"_s, MySrcType_e::Bili)),
              u"c8eae980daf3a437988dacfa7ee7ea16"_s);
    const MySrc_c dav(WebdavSrcInfo_c::create(u"/a/b.flac"_s, 12).toString(),
                      std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Webdav));
    // For WebDAV the key text is built from the path and the connection id, here /a/b.flac and 12,
    // and not from the JSON text in src.
    EXPECT_EQ(SongEntity_c::audioSrcKeyText(dav), u"webdavmyid/a/b.flac12"_s);
    EXPECT_EQ(SongEntity_c::audioSrcToKey(dav), u"cc33cecaf3815361d91877984dfd0e0b"_s);
    // Only the low byte of each code unit counts.
    EXPECT_EQ(SongEntity_c::audioSrcToKey(audio(u"\u0141"_s, MySrcType_e::Undefined)),
              SongEntity_c::audioSrcToKey(audio(u"A"_s, MySrcType_e::Undefined)));
    EXPECT_EQ(strHash30(u"abc"), 756227931);
    EXPECT_EQ(strHash30(u""), 1);
}

TEST(SongEntity, SameSourceRules)
{
    // The path is the same for all sources made here; only the connection and the size in the info
    // vary.
    auto dav = [](qint64 conn, qint64 size) {
        auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Webdav);
        info->size = size;
        return MySrc_c(WebdavSrcInfo_c::create(u"/a.mp3"_s, conn).toString(), info);
    };
    const MySrc_c a = dav(12, 1), b = dav(13, 1), c = dav(12, 99);
    // a and b differ in the connection, 12 against 13, and are different sources. a and c share
    // path and connection, so their sizes, 1 and 99, do not matter.
    EXPECT_FALSE(SongEntity_c::contrastAudioSrc(&a, &b));
    EXPECT_TRUE(SongEntity_c::contrastAudioSrc(&a, &c));
    // Null pointers are allowed: two of them count as the same source, and one beside a real
    // source does not.
    EXPECT_TRUE(SongEntity_c::contrastAudioSrc(nullptr, nullptr));
    EXPECT_FALSE(SongEntity_c::contrastAudioSrc(&a, nullptr));
}

TEST(SongEntity, HelpersOnLists)
{
    EXPECT_EQ(SongEntity_c::formatArtists({}), u""_s);
    EXPECT_EQ(SongEntity_c::formatArtists({u""_s, u"b"_s}), u"b"_s);
    EXPECT_EQ(SongEntity_c::formatArtists({u"a"_s, u""_s, u"b"_s}), u"a、、b"_s);

    auto t = [](const QString &name, std::optional<qint64> track) {
        SongEntity_c s(name, u""_s);
        s.info.track = track;
        return s;
    };
    // Songs are ordered by track, then by name within a track, and a song without a track goes
    // last. Tracks 1, 2, 2 and none give z, a, b, a.
    const auto sorted = SongEntity_c::sortByTrackId({t(u"b"_s, 2), t(u"a"_s, {}), t(u"a"_s, 2), t(u"z"_s, 1)});
    QStringList order;
    for (const auto &s : sorted)
        order << s.name + QString::number(s.info.track.value_or(0));
    // The 0 in "a0" stands for the absent track and comes from value_or above; no song here has
    // track 0.
    EXPECT_EQ(order, (QStringList{u"z1"_s, u"a2"_s, u"b2"_s, u"a0"_s}));

    const QList<SongEntity_c> list{recordSong(u"x"_s, u"/x"_s, 5)};
    // The second argument is a wish: 9 is free in the list and is returned as it is, while 5 is
    // taken, so another number comes back.
    EXPECT_EQ(SongEntity_c::randSid(list, 9), 9);
    EXPECT_NE(SongEntity_c::randSid(list, 5), 5);

    {
        // The inner block limits the guard's life to the one check made with uid 1000000; the
        // checks below run after it is gone.
        SnvProviderGuard_c<std::optional<qint64>()> signedIn(SnvDataAsks::currentUid,
                                                             [] { return std::optional<qint64>(1000000); });
        EXPECT_TRUE(SongEntity_c::canDonwloadSrc(std::nullopt));
    }
    EXPECT_FALSE(SongEntity_c::canDonwloadSrc(MySrcType_e::Bili));
    EXPECT_TRUE(SongEntity_c::canDonwloadSrc(MySrcType_e::Webdav));
    EXPECT_FALSE(SongEntity_c::canDonwloadSrc(MySrcType_e::Local));
}

// ---- playlists ----

TEST(PlaylistEntity, JsonFormWithoutSongs)
{
    PlaylistEntity_c p = PlaylistPid_e::createPlaylist_Temp();
    p.setSongs(QList<SongEntity_c>{recordSong(u"a"_s, u"/a"_s, 1)});
    // The text leaves out the songs but still tells how many there are: song_num is 1 while
    // songAvailable is false.
    const QString text = p.toJsonStr_noSong();
    EXPECT_TRUE(text.startsWith(uR"({"pid":107,"uid":-1,"icon":"","icon_96":null,"name":"","state":200,"access":200,"type":104,"passwd":"","depict":"","listen":0,"love":0,"star":0,"song_num":1,"songAvailable":false,)"_s))
        << text.toStdString();
    EXPECT_FALSE(text.contains(u"\"song\""_s));
    // Unset bindings are left out of the text instead of being written as null; once set, they are
    // its last key.
    EXPECT_FALSE(text.contains(u"song_listener"_s));
    p.song_listener = QList<JsonNode_c>{JsonNode_c::object({{u"id"_s, 1}})};
    EXPECT_TRUE(p.toJsonStr_noSong().endsWith(uR"("song_listener":[{"id":1}]})"_s));

    // An empty "song" array drops the stored first cover; no "song" keeps it.
    const QString withIcon = uR"({"pid":205,"first_song_icon":"/c.jpg","song":[]})"_s;
    EXPECT_FALSE(PlaylistEntity_c::fromJsonStr(withIcon)->first_song_icon);
    EXPECT_TRUE(PlaylistEntity_c::fromJsonStr(uR"({"pid":205,"first_song_icon":"/c.jpg"})"_s)->first_song_icon);
    // As with a song's sid, a pid given as a text fails the read; it is not converted to a number.
    EXPECT_FALSE(PlaylistEntity_c::fromJsonStr(uR"({"pid":"205"})"_s));
}

TEST(PlaylistEntity, SongOperationsKeepIdsUnique)
{
    PlaylistEntity_c p;
    p.pid = 205;
    p.type = 101;
    // Sid 3 is free in the empty list and is kept, and the append time is filled in on adding,
    // since recordSong sets none.
    EXPECT_TRUE(p.addSong(recordSong(u"a"_s, u"/a"_s, 3)));
    EXPECT_EQ(p.song.first().sid, 3);
    EXPECT_TRUE(p.song.first().info.append_time.has_value());
    // With true as the second argument a source the list already holds is refused, although the
    // name and sid differ. Without it the same source /a is added below, and its sid 3, now taken,
    // is replaced by another.
    EXPECT_FALSE(p.addSong(recordSong(u"a2"_s, u"/a"_s, 4), true));
    EXPECT_TRUE(p.addSong(recordSong(u"a3"_s, u"/a"_s, 3)));
    EXPECT_NE(p.song[1].sid, 3);
    EXPECT_EQ(p.song_num, 2);

    // /a is already in the list, so only x and y are added and counted. They go to the front in
    // the order given, and song_num rises from 2 to 4.
    const int n = p.prevSongs({recordSong(u"x"_s, u"/x"_s), recordSong(u"a"_s, u"/a"_s), recordSong(u"y"_s, u"/y"_s)});
    EXPECT_EQ(n, 2);
    EXPECT_EQ(p.song[0].name, u"x"_s);
    EXPECT_EQ(p.song[1].name, u"y"_s);
    EXPECT_EQ(p.song_num, 4);

    // Two equal sids are forced here by writing the field directly, to see that only the first
    // match goes. The song from position 3 then moves to position 2 and is known by its name.
    p.song[3].sid = p.song[2].sid;
    const QString secondName = p.song[3].name;
    EXPECT_TRUE(p.removeFirstSongBySid(p.song[2].sid));
    EXPECT_EQ(p.song[2].name, secondName);
    EXPECT_FALSE(p.removeFirstSongBySid(-77));

    EXPECT_TRUE(p.isLocal());
    p.pid = 900;
    EXPECT_FALSE(p.isLocal());
    // These values sit at the edges: 899 and 1000000 count, while 199 and 999999 do not. So the
    // pids from 900 to 999999 are not one open range with those around them.
    EXPECT_TRUE(PlaylistPid_e::isNetOrLocal(899));
    EXPECT_TRUE(PlaylistPid_e::isNetOrLocal(1000000));
    EXPECT_FALSE(PlaylistPid_e::isNetOrLocal(999999));
    EXPECT_FALSE(PlaylistPid_e::isNetOrLocal(199));
    // 0 is no code of a content type, and toEnum gives no value for it instead of a default.
    EXPECT_EQ(PlayListContentType_c::toEnum(0), std::nullopt);
}

TEST(PlaylistEntity, KeepingTheCurrentList)
{
    PlaylistEntity_c a;
    a.pid = 205;
    a.setSongs(QList<SongEntity_c>{recordSong(u"a"_s, u"/a"_s, 1)});
    PlaylistEntity_c same = a; // the same song objects
    EXPECT_TRUE(PlaylistEntity_c::contrastPlaylist_resetslist(same, a));
    // Going through JSON builds new song objects: the loaded list has the same content as a, but
    // its songs are not the same objects, so it does not count as the current list.
    const PlaylistEntity_c loaded = *PlaylistEntity_c::fromJsonStr(
        uR"({"pid":205,"song":)"_s + SongEntity_c::listToJson(a.song).toJsonText() + u'}');
    EXPECT_FALSE(PlaylistEntity_c::contrastPlaylist_resetslist(loaded, a));
    // While this answer is in place the loaded list is accepted, though its song objects differ.
    // The guard stays until the test ends, so checks that need the usual mode belong above it.
    SnvProviderGuard_c<bool()> simulateRand(SnvDataAsks::isSimulateRandPlayMode, [] { return true; });
    EXPECT_TRUE(PlaylistEntity_c::contrastPlaylist_resetslist(loaded, a));
}

// ---- lyric and WebDAV records ----

TEST(LyricEntity, DefaultsTimeTypesAndForm)
{
    // Every key may be missing: ids and codes start at -1, love at 0, and the time type at
    // Unknown.
    const auto empty = LyricEntity_c::fromJsonStr(u"{}"_s);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->lrcid, -1);
    EXPECT_EQ(empty->from_action, -1);
    EXPECT_EQ(empty->love, 0);
    EXPECT_EQ(empty->timeType, LyricTimeType_e::Unknown);
    // An unknown code does not fail the read. 3 is no time type and becomes Unknown.
    EXPECT_EQ(LyricEntity_c::fromJsonStr(uR"({"timeType":3})"_s)->timeType, LyricTimeType_e::Unknown);
    // src_info is stored as the text of a JSON object, while src is a real object. A real object
    // for src_info fails the whole record, as checked below.
    const auto v = LyricEntity_c::fromJsonStr(
        uR"({"lrcid":5,"timeType":1,"src_info":"{\"type\":\"local\",\"src_position\":\"/a.lrc\"}","src":{"lrc":[1]}})"_s);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->src_info.src_position, u"/a.lrc"_s);
    const QString out = v->toJsonStr_noSrc();
    EXPECT_TRUE(out.startsWith(uR"({"lrcid":5,"uid":-1,"copyright":-1,"state":-1,"access":-1,"type":-1,"timeType":1,)"_s));
    EXPECT_TRUE(out.contains(uR"("src_info":"{\"type\":\"local\",\"src_position\":\"/a.lrc\"}")"_s));
    // The closing quote belongs to the search text; without it the src_info key, which stays in
    // the output, would match too.
    EXPECT_FALSE(out.contains(uR"("src")"_s));
    EXPECT_FALSE(LyricEntity_c::fromJsonStr(uR"({"src_info":{}})"_s));
    // Unlike fromJsonStr, this reader still hands back a source object for bad text, with nothing
    // in its json.
    EXPECT_EQ(LyricEntity_c::src_fromJsonStr(u"not json"_s)->json.size(), 0);
    // The flag is changed on a copy, so v keeps its source available.
    LyricEntity_c off = *v;
    off.srcAvailable = false;
    EXPECT_EQ(off.updateTimeType(true), LyricTimeType_e::Verbatim);
}

TEST(WebdavEntity, Form)
{
    // One key is enough to read a record. Writing it back gives all the keys in a set order, with
    // -1 for the missing numbers and 0 for the two times.
    const auto w = WebdavEntity_c::fromJsonStr(uR"({"name":"n"})"_s);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->id, -1);
    EXPECT_EQ(w->created_time, 0);
    EXPECT_EQ(w->toString(),
              uR"({"id":-1,"uid":-1,"access":-1,"state":-1,"name":"n","depict":"","link":"","username":"","passwd":"","selfSignedCertPEM":"","appinfo":"","created_time":0,"lasted_time":0})"_s);
    EXPECT_FALSE(WebdavEntity_c::fromJsonStr(uR"({"id":"3"})"_s));
}

TEST(RecordForms, SmallFormsAndHelpers)
{
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::MyId);
    info->hash_md5 = u"m"_s;
    info->size = 5;
    const MySrc_c src(u"77"_s, info);
    const auto arg = SongInfoNetArg_c::fromAudioSrc(&src);
    ASSERT_TRUE(arg);
    // src_hash is worked out from the source by audioSrcToKey, while the hashes and the size are
    // copied from its info. Missing values are written as null here, unlike in the info's own
    // JSON, which leaves absent hashes and file names out.
    EXPECT_EQ(arg->toJson().toJsonText(),
              u"{\"src_hash\":\""_s + SongEntity_c::audioSrcToKey(src)
                  + u"\",\"hash_md5\":\"m\",\"hash_sha1\":null,\"filename\":null,\"size\":5}"_s);
    EXPECT_FALSE(SongInfoNetArg_c::fromAudioSrc(nullptr));

    EXPECT_TRUE(MySrcInfo_c::createHeader(MySrcType_e::Webdav));
    EXPECT_FALSE(MySrcInfo_c::createHeader(MySrcType_e::Local));

    // Cover to show: the icon, else a cached cover of the first source, else nothing.
    SongEntity_c s(u"n"_s, u"a"_s, {src});
    // The song has no icon yet, so its first source, of type MyId, gives a LocalCacheId cover
    // whose src is the source's key. That is only an id: nothing here says that such a cover
    // exists.
    const auto cover = SongEntity_c::tryGetAudioImageSrc(&s);
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->type(), MySrcType_e::LocalCacheId);
    EXPECT_EQ(cover->src, SongEntity_c::audioSrcToKey(src));
    s.icon = MySrcImage_c(u"/c.jpg"_s, MySrcType_e::Local);
    EXPECT_EQ(SongEntity_c::tryGetAudioImageSrc(&s)->src, u"/c.jpg"_s);
    // Without an icon a bili source gives no cover, so the step to a cached cover depends on the
    // source type.
    SongEntity_c bili(u"n"_s, u"a"_s, {SongAudioSrcInfo_c::create(u"BV"_s, MySrcType_e::Bili)});
    EXPECT_FALSE(SongEntity_c::tryGetAudioImageSrc(&bili));
    EXPECT_FALSE(SongEntity_c::tryGetAudioImageSrc(nullptr));

    // Copies own their sources; a C++ copy stands for the same song, copyWith for a new one.
    const SongEntity_c copy = s.copyWith(99);
    EXPECT_EQ(copy.sid, 99);
    // Comparing the info pointers shows that the copy is deep: a change to the copy's size or hash
    // cannot reach s.
    EXPECT_NE(copy.audio.first().info.get(), s.audio.first().info.get());
    EXPECT_NE(copy.objectId, s.objectId);
    EXPECT_EQ(SongEntity_c(s).objectId, s.objectId);

    // The two sources are built separately with equal content, so equal hashes show that the hash
    // comes from the content and not from the object.
    const LyricSrcEntityBase_c l1(JsonNode_c::object({{u"lrc"_s, JsonNode_c::array({u"a"_s})}}));
    const LyricSrcEntityBase_c l2(JsonNode_c::object({{u"lrc"_s, JsonNode_c::array({u"a"_s})}}));
    const QString h = LyricEntity_c::getLrcHash(l1);
    EXPECT_EQ(h, LyricEntity_c::getLrcHash(l2));
    EXPECT_EQ(h.size(), 32);
    EXPECT_EQ(h, h.toLower());

    PlaylistEntity_c p;
    p.pid = 205;
    p.setSongs(QList<SongEntity_c>{s});
    // song_num is 0 in this copy, while toJsonStr_noSong writes the real count. Use the JSON form
    // where the number of songs has to survive.
    const PlaylistEntity_c none = p.copyWidth_noSong();
    EXPECT_TRUE(none.song.isEmpty());
    EXPECT_EQ(none.song_num, 0);
    EXPECT_FALSE(none.songAvailable);
    const PlaylistEntity_c full = p.copyWith();
    // A copy of the whole playlist keeps the sids of its songs, so a song found by sid in p is
    // found in the copy too.
    EXPECT_EQ(full.song.first().sid, p.song.first().sid);
    EXPECT_TRUE(full.songAvailable);
}

// Prepending skips a song whose audio the list already holds (by the same-source rules of each
// source type), keeps the given order in front of the list, and gives every new song a sid that
// neither the list nor the other new songs hold.
TEST(PlaylistEntity, PrependingSkipsSongsTheListHolds)
{
    // appInfo1 is part of what tells bili sources apart, so the helper sets it: BV1 with p1 and
    // BV1 with p2 are two different sources.
    auto bili = [](const QString &bv, const QString &app) {
        MySrc_c s = audio(bv, MySrcType_e::Bili);
        s.infoAs<SongAudioSrcInfo_c>()->appInfo1 = app;
        return s;
    };
    auto dav = [](qint64 conn) {
        return MySrc_c(WebdavSrcInfo_c::create(u"/d.mp3"_s, conn).toString(),
                       std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Webdav));
    };
    // The same WebDAV source written with an extra key: another text, the same source.
    MySrc_c davOtherText = dav(12);
    ASSERT_TRUE(davOtherText.src.startsWith(u'{'));
    // Inserting behind the opening brace keeps the text valid JSON, which is why the check above
    // needs src to start with one.
    davOtherText.src.insert(1, u"\"extra\":1,"_s);
    const MySrc_c davInList = dav(12);
    ASSERT_TRUE(SongEntity_c::contrastAudioSrc(&davOtherText, &davInList));

    // The sids 1 to 4 are what the new songs below collide with. The last song has two sources,
    // for the cases where all or only one of them match.
    const QList<SongEntity_c> list{SongEntity_c(u"a"_s, u"A"_s, {audio(u"/a"_s, MySrcType_e::Local)}, 1),
                                   SongEntity_c(u"bv"_s, u"A"_s, {bili(u"BV1"_s, u"p1"_s)}, 2),
                                   SongEntity_c(u"dav"_s, u"A"_s, {dav(12)}, 3),
                                   SongEntity_c(u"two"_s, u"A"_s,
                                                {audio(u"/t1"_s, MySrcType_e::Local), audio(u"/t2"_s, MySrcType_e::Local)}, 4)};
    struct Case
    {
        const char *what;
        QList<MySrc_c> audio;
        bool held;
    };
    // The type counts as well as the text: /a as Undefined is not /a as Local. A song with several
    // sources is held only if all of them match, so /t1 alone does not match the song with /t1 and
    // /t2.
    const QList<Case> cases{
        {"the same local file", {audio(u"/a"_s, MySrcType_e::Local)}, true},
        {"another local file", {audio(u"/b"_s, MySrcType_e::Local)}, false},
        {"the same text of another type", {audio(u"/a"_s, MySrcType_e::Undefined)}, false},
        {"the same video of the same app", {bili(u"BV1"_s, u"p1"_s)}, true},
        {"the same video of another app", {bili(u"BV1"_s, u"p2"_s)}, false},
        {"the same WebDAV file in another text", {davOtherText}, true},
        {"the same path on another connection", {dav(13)}, false},
        {"the same two sources", {audio(u"/t1"_s, MySrcType_e::Local), audio(u"/t2"_s, MySrcType_e::Local)}, true},
        {"one of the two sources", {audio(u"/t1"_s, MySrcType_e::Local)}, false},
    };
    QList<SongEntity_c> songs;
    QStringList expectedHead;
    for (const Case &c : cases) {
        // Each case starts from a copy of the list, so a song added in one case cannot be found as
        // held in the next.
        QList<SongEntity_c> one = list;
        const QList<SongEntity_c> given{SongEntity_c(u"n"_s, u"A"_s, c.audio, 1)};
        EXPECT_EQ(PlaylistEntity_c::cPrevSongs(one, given), c.held ? 0 : 1) << c.what;
        EXPECT_EQ(one.size(), list.size() + (c.held ? 0 : 1)) << c.what;
        // All the collected songs carry sid 2, which "bv" already has, so each one that is added
        // needs a new sid.
        songs << SongEntity_c(QString::fromLatin1(c.what), u"A"_s, c.audio, 2);
        if (!c.held)
            expectedHead << QString::fromLatin1(c.what);
    }
    // A song given twice is not in the list: both are added.
    songs << songs[1];
    expectedHead << songs[1].name;

    QList<SongEntity_c> all = list;
    // Nine cases and the repeated song make ten songs. Four are held, so six are added: the five
    // cases not held and the repeat, which is compared with the list as it was before the call.
    EXPECT_EQ(PlaylistEntity_c::cPrevSongs(all, songs), expectedHead.size());
    QStringList names;
    QSet<qint64> sids;
    for (const SongEntity_c &s : all) {
        names << s.name;
        sids.insert(s.sid);
    }
    EXPECT_EQ(names, expectedHead + QStringList({u"a"_s, u"bv"_s, u"dav"_s, u"two"_s}));
    // Ten songs and ten different sids: the new ones differ from the list's and from one another.
    EXPECT_EQ(sids.size(), all.size());
    for (qsizetype i = 0; i < expectedHead.size(); ++i)
        EXPECT_TRUE(all[i].info.append_time.has_value());
    // The old songs are moved back by the six new ones, so all[6] is list[0]. Their sids must not
    // change.
    for (qsizetype i = expectedHead.size(); i < all.size(); ++i)
        EXPECT_EQ(all[i].sid, list[i - expectedHead.size()].sid);
}

// A large list and a large import: every other song is held already; the sids stay unique.
TEST(PlaylistEntity, PrependingManySongsToALargeList)
{
    // The list holds /m/0.mp3 to /m/3999.mp3 with the sids 0 to 3999, and the new songs come with
    // the same sids.
    QList<SongEntity_c> list, songs;
    for (int i = 0; i < 4000; ++i)
        list << recordSong(u"old %1"_s.arg(i), u"/m/%1.mp3"_s.arg(i), i);
    // An even i repeats a path of the list, while an odd i gives a new one: i = 1 is /m/4001.mp3.
    // That leaves 2000 songs to add.
    for (int i = 0; i < 4000; ++i)
        songs << recordSong(u"new %1"_s.arg(i), u"/m/%1.mp3"_s.arg(i % 2 ? 4000 + i : i), i);
    EXPECT_EQ(PlaylistEntity_c::cPrevSongs(list, songs), 2000);
    ASSERT_EQ(list.size(), 6000);
    EXPECT_EQ(list[0].name, u"new 1"_s);
    // The added songs are the odd ones in their given order, from "new 1" to "new 3999", so the
    // old list starts at index 2000.
    EXPECT_EQ(list[1999].name, u"new 3999"_s);
    EXPECT_EQ(list[2000].name, u"old 0"_s);
    QSet<qint64> sids;
    for (const SongEntity_c &s : list)
        sids.insert(s.sid);
    // Each of the 2000 new songs came with a sid the list already held, so 6000 different sids
    // mean that all of them were renumbered.
    EXPECT_EQ(sids.size(), 6000);
}
