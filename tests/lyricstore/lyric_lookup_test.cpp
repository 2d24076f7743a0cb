/*
 * Checks where a song's lyric comes from when several sources could supply it: a bound file or
 * server id, embedded tags, the cache row, or a side-car file beside the audio. Most tests build a
 * small tagged or untagged audio file, wrap it in a song and run the store's lookup, then read the
 * result's kind to see which source answered. Others call the server and side-car loaders directly
 * against a stub server. Database rows and the store's memory cache carry over between lookups
 * within a test, so the order of calls matters there.
 */
#include "lyricstore_fixture.h"

#include "data/src_type_table.h"
#include "lyrics/lrc_codec.h"

using namespace Qt::StringLiterals;

namespace {

// Three timed lines; the title tag is not counted as a line, hence the size of 3 expected
// throughout. The non-ASCII lines make a wrong text decoding visible.
const QString kLookupLrc = u"[ti:Song]\n[00:01.00]第一行\n[00:02.00]第二行\n[00:03.00]third\n"_s;

// Error tips are off, so a lookup that finds nothing stays quiet; the caller decides whether cache
// rows may answer.
LyricLookupArgs_c lookupArgs(bool cache)
{
    LyricLookupArgs_c a;
    a.doErrTip = false;
    a.enableCache = cache;
    return a;
}

} // namespace

class LyricLookupTest : public LyricStoreTest
{
protected:
    // Passes the song's first audio both as its source and as the source being played, so the song
    // needs at least one audio. A test where the two differ calls the store itself.
    LyricLookupResult_c lookup(const SongEntity_c &song, bool cache = true)
    {
        return runTask(store->load_lyricSrc_fromSong(song, song.audio.first(), song.audio.first(), lookupArgs(cache)));
    }
    // Makes a one-second file in the test's folder. An empty path means it could not be made,
    // which callers check before relying on it.
    QString media(const QString &name, QMap<QString, QString> tags = {})
    {
        sonvia::test::MediaSpec spec;
        spec.fileName = name;
        spec.seconds = 1.0;
        spec.tags = tags;
        return sonvia::test::makeMedia(tmp.path(), spec);
    }
};

TEST_F(LyricLookupTest, BoundLrcFileComesFirstAndAMissingOneFallsThrough)
{
    // The audio also carries a tag lyric, so the first lookup proves that the binding wins and the
    // second has something to fall back to once the bound file is gone.
    const QString audio = media(u"bound.mp3"_s, {{u"lyrics"_s, u"[00:01.00]from tags"_s}});
    ASSERT_FALSE(audio.isEmpty());
    const QString lrc = writeFile(u"elsewhere/chosen.lrc"_s, kLookupLrc.toUtf8());
    SongEntity_c song = songOf(localSrc(audio));
    song.lyric = binding(lrc, MySrcType_e::Local);
    LyricLookupResult_c r = lookup(song);
    ASSERT_TRUE(r.lyric);
    EXPECT_EQ(r.kind, LyricSourceType_e::Local);
    EXPECT_EQ(r.type, 101);
    EXPECT_EQ(r.srcInfo->src_position, lrc);
    EXPECT_EQ(r.lyric->lrc.size(), 3);
    EXPECT_EQ(cacheRows(), 0); // a binding is not cached

    QFile::remove(lrc);
    r = lookup(song);
    ASSERT_TRUE(r.lyric);
    EXPECT_EQ(r.kind, LyricSourceType_e::Inner);
    EXPECT_EQ(r.lyric->lrc.first().content, u"from tags"_s);
}

TEST_F(LyricLookupTest, EmbeddedTagsOfMp3AndFlacAreFoundAndCachedOnce)
{
    for (const QString &name : {u"tagged.mp3"_s, u"tagged.flac"_s}) {
        // The tag key differs by format: lower case for mp3, upper case for flac.
        const QString key = name.endsWith(u"mp3"_s) ? u"lyrics"_s : u"LYRICS"_s;
        const QString audio = media(name, {{key, kLookupLrc}});
        ASSERT_FALSE(audio.isEmpty()) << name.toStdString();
        const SongEntity_c song = songOf(localSrc(audio));
        LyricLookupResult_c r = lookup(song);
        ASSERT_TRUE(r.lyric) << name.toStdString();
        EXPECT_EQ(r.kind, LyricSourceType_e::Inner);
        EXPECT_EQ(r.lyric->lrc.size(), 3);
        // Trimmed on both sides, so a line break lost at the end of the tag does not fail the
        // comparison.
        EXPECT_EQ(r.text.value_or(QString()).trimmed(), kLookupLrc.trimmed());
        // The second find comes from the cache row, written once.
        r = lookup(song);
        ASSERT_TRUE(r.lyric);
        EXPECT_EQ(r.kind, LyricSourceType_e::InnerCache);
    }
    // Four lookups over two files leave one row per file.
    EXPECT_EQ(cacheRows(), 2);
}

TEST_F(LyricLookupTest, CacheRowIsFoundByHashUnderAnotherPath)
{
    const QString audio = media(u"hashed.mp3"_s, {{u"lyrics"_s, kLookupLrc}});
    MySrc_c src = localSrc(audio);
    // The hash is set by hand, so two different files can pose as the same content. The lookup
    // that follows writes the row the moved file is to find.
    src.infoAs<SongAudioSrcInfo_c>()->hash_md5 = u"ABCDEF0123"_s;
    lookup(songOf(src));
    // Same content elsewhere, without tags now: found by MD5 (case ignored).
    const QString other = media(u"moved.mp3"_s);
    MySrc_c moved = localSrc(other);
    moved.infoAs<SongAudioSrcInfo_c>()->hash_md5 = u"abcdef0123"_s;
    const LyricLookupResult_c r = lookup(songOf(moved));
    ASSERT_TRUE(r.lyric);
    EXPECT_EQ(r.kind, LyricSourceType_e::InnerCache);
    // Without the cache the moved file has nothing.
    EXPECT_FALSE(lookup(songOf(moved), false).lyric);
}

TEST_F(LyricLookupTest, SideCarFilesInUtf8AndGbk)
{
    // The second name has extra dots: only the last extension is replaced, so a.b.gbk.mp3 pairs
    // with a.b.gbk.lrc.
    struct Case
    {
        QString audio;
        QByteArray bytes;
    } cases[] = {{u"utf8 song.mp3"_s, kLookupLrc.toUtf8()}, {u"a.b.gbk.mp3"_s, gbk(kLookupLrc)}};
    for (const Case &c : cases) {
        const QString audio = media(c.audio);
        ASSERT_FALSE(audio.isEmpty());
        writeFile(LyricStore::sideLyricPath(c.audio), c.bytes);
        const LyricLookupResult_c r = lookup(songOf(localSrc(audio)));
        ASSERT_TRUE(r.lyric) << c.audio.toStdString();
        EXPECT_EQ(r.kind, LyricSourceType_e::Out);
        ASSERT_EQ(r.lyric->lrc.size(), 3);
        // Text read in the wrong encoding would still give three lines, so the content of a
        // non-ASCII one is compared as well.
        EXPECT_EQ(r.lyric->lrc[1].content, u"第二行"_s) << c.audio.toStdString();
    }
    EXPECT_EQ(LyricStore::sideLyricPath(u"/x/song.flac"_s), u"/x/song.lrc"_s);
    EXPECT_EQ(LyricStore::sideLyricPath(u"/x/a.b.mp3"_s), u"/x/a.b.lrc"_s);
    // A caller that switches side-car files off gets none.
    const QString audio = media(u"off.mp3"_s);
    writeFile(u"off.lrc"_s, kLookupLrc.toUtf8());
    // The cache is off and the audio has no tags, leaving the side-car as the one possible source;
    // switching it off must therefore give nothing.
    LyricLookupArgs_c a = lookupArgs(false);
    a.enableExtendOutLyric = false;
    const MySrc_c src = localSrc(audio);
    EXPECT_FALSE(runTask(store->load_lyricSrc_fromSong(songOf(src), src, src, a)).lyric);
}

TEST_F(LyricLookupTest, HtmlPageInPlaceOfALyricIsRejected)
{
    // The server answers the side-car address of page.mp3 with an HTML page, which must not pass
    // for a lyric. The second address shows that the same route works with real lyric text.
    server.on(u"/music/page.lrc"_s, sonvia::test::StubResponse::text("<!DOCTYPE html><html><body>404</body></html>"));
    server.on(u"/music/good.lrc"_s, sonvia::test::StubResponse::text(kLookupLrc.toUtf8()));
    auto url = [&](const QString &p) { return MySrc_c(server.url(p).toString(), std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::UrlLink)); };
    EXPECT_FALSE(runTask(store->load_lyric_builtOut(url(u"/music/page.mp3"_s))).lyric);
    const LyricLoaded_c good = runTask(store->load_lyric_builtOut(url(u"/music/good.mp3"_s)));
    ASSERT_TRUE(good.lyric);
    EXPECT_EQ(good.lyric->lrc.size(), 3);
    // The side-car beside the URL was asked for.
    EXPECT_GE(server.requestCount(u"/music/good.lrc"_s), 1);
}

TEST_F(LyricLookupTest, ServerLyricByIdWithItsRowAndCode2304)
{
    LyricSrcEntity_c cloud = Lyriczq_c::decodeLrcString(kLookupLrc);
    int calls = 0;
    QString lastCacheTime;
    int nextCode = 2000;
    // Counts requests and keeps the last cache_time, so the test can tell a memory answer from a
    // network one. An id other than 77 gets 4010; otherwise nextCode picks the reply, and just
    // 2000 carries a lyric.
    server.on(u"/api/lyric/get/src"_s, [&](const sonvia::test::StubRequest &r) {
        ++calls;
        lastCacheTime = r.query(u"cache_time"_s);
        if (r.query(u"lrcid"_s) != u"77"_s)
            return json(answer(4010));
        if (nextCode != 2000)
            return json(answer(nextCode));
        return json(answer(2000, cloud.toJsonStr()));
    });
    SongEntity_c song = songOf(localSrc(media(u"cloud.mp3"_s)));
    // A MyId binding holds the lyric id as text; the lookup returns it as the number 77.
    song.lyric = binding(u"77"_s, MySrcType_e::MyId);
    LyricLookupResult_c r = lookup(song);
    ASSERT_TRUE(r.lyric);
    EXPECT_EQ(r.kind, LyricSourceType_e::MyId);
    EXPECT_EQ(r.lrcid, 77);
    EXPECT_EQ(r.type, 200);
    EXPECT_EQ(calls, 1);
    // Nothing was stored before the first request, so it has no cache_time to send.
    EXPECT_TRUE(lastCacheTime.isEmpty());
    // The memory cache answers the next time; a reload asks with cache_time and takes the row on 2304.
    runTask(store->getLrcSrc(song.lyric));
    EXPECT_EQ(calls, 1);
    nextCode = 2304;
    // The last argument forces the reload past the memory cache. The 2304 reply has no lyric in
    // it, so the three lines must come from the row saved by the first lookup.
    auto again = runTask(store->getLrcSrc(song.lyric, false, true));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->lrc.size(), 3);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(lastCacheTime.isEmpty());
    // 4012 with tips: the toast, and no lyric from the binding.
    nextCode = 4012;
    EXPECT_FALSE(runTask(store->getLrcSrc(song.lyric, true, true)));
    EXPECT_TRUE(hooks.toasts.contains(u"该歌词已被删除"_s));
}

TEST_F(LyricLookupTest, ServerDownFallsBackToTheRow)
{
    LyricSrcEntity_c cloud = Lyriczq_c::decodeLrcString(kLookupLrc);
    // Stores a row for id 5 directly, without a server call. The coroutine reaches cloud through
    // the temporary lambda, which lives until the end of this statement; runTask finishes the task
    // before then.
    runTask([&]() -> QCoro::Task<> {
        co_await SnvDataBase::lyricSrc->set(LyricSrcEntityDB::fromCreate(cloud.toJsonStr(), 5, 1000));
    }());
    // The failure applies to both ids, so the stored row alone makes the difference between 5 and
    // 6.
    server.on(u"/api/lyric/get/src"_s, sonvia::test::StubResponse{503, {}, QByteArray()});
    const auto lyric = runTask(store->getLrcSrc(binding(u"5"_s, MySrcType_e::MyId), false));
    ASSERT_TRUE(lyric);
    EXPECT_EQ(lyric->lrc.size(), 3);
    // No row: nothing.
    EXPECT_FALSE(runTask(store->getLrcSrc(binding(u"6"_s, MySrcType_e::MyId), false)));
}

TEST_F(LyricLookupTest, DisableBindingAndTheSongLyricMap)
{
    SongEntity_c song = songOf(localSrc(media(u"dis.mp3"_s, {{u"lyrics"_s, kLookupLrc}})));
    // The file has a usable tag lyric, yet a Disable binding ends the lookup: no lyric is returned
    // and no cache row is written.
    song.lyric = binding(QString(), MySrcType_e::Disable);
    LyricLookupResult_c r = lookup(song);
    EXPECT_EQ(r.kind, LyricSourceType_e::Disable);
    EXPECT_FALSE(r.lyric);
    EXPECT_EQ(cacheRows(), 0);
    // A map entry overrides the song's own (undefined) binding.
    song.lyric = MySrc_c();
    // The map is keyed by the audio source, not by the song, so the key must be built from the
    // same audio the lookup receives.
    LyricStore::songLrcMap().insert(SongEntity_c::audioSrcToKey(song.audio.first()), binding(QString(), MySrcType_e::Disable));
    EXPECT_EQ(lookup(song).kind, LyricSourceType_e::Disable);
}

TEST_F(LyricLookupTest, DriveSideCarPlugsInThroughTheSourceTypeRow)
{
    server.on(u"/drive/file.lrc"_s, sonvia::test::StubResponse::text(kLookupLrc.toUtf8()));
    const MySrc_c driveSrc(u"file-id-1"_s, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Drive115));
    EXPECT_FALSE(runTask(store->load_lyric_builtOut(driveSrc)).lyric); // no row yet
    // Works on a copy of the row and puts it back with the side-car callback added, keeping the
    // other settings of that source type.
    SnvSrcTypeRow_c driveRow = SnvSrcTypeTable_c::row(MySrcType_e::Drive115);
    const QString url = server.url(u"/drive/file.lrc"_s).toString();
    driveRow.sideLyricUrl = [url](MySrc_c) -> QCoro::Task<std::optional<QString>> { co_return url; };
    SnvSrcTypeTable_c::setRow(MySrcType_e::Drive115, driveRow);
    const LyricLoaded_c l = runTask(store->load_lyric_builtOut(driveSrc));
    // Reset before the assertions: a failing ASSERT leaves the test at once, and the changed row
    // would otherwise stay in the shared table for later tests.
    SnvSrcTypeTable_c::resetForTest();
    ASSERT_TRUE(l.lyric);
    EXPECT_EQ(l.lyric->lrc.size(), 3);
}

TEST_F(LyricLookupTest, SongPlayedFromACacheFileFindsTheSideCarBesideItsOwnSource)
{
    const QString audio = media(u"cached song.mp3"_s);
    ASSERT_FALSE(audio.isEmpty());
    writeFile(u"cached song.lrc"_s, kLookupLrc.toUtf8());
    // The player opened a copy of the audio in a cache folder (its name has no extension).
    const QString cacheFile = writeFile(u"cache/audio/46507434"_s, QByteArray("ID3"));
    // The song keeps its original audio as its source; the cache copy is passed separately as the
    // one being played. The side-car must be looked for beside the first, since the copy's folder
    // has none.
    const SongEntity_c song = songOf(localSrc(audio));
    for (MySrcType_e played : {MySrcType_e::LocalCacheId, MySrcType_e::LocalCache}) {
        const MySrc_c copy(cacheFile, std::make_shared<SongAudioSrcInfo_c>(played));
        const LyricLookupResult_c r =
            runTask(store->load_lyricSrc_fromSong(song, song.audio.first(), copy, lookupArgs(false)));
        ASSERT_TRUE(r.lyric) << int(played);
        EXPECT_EQ(r.kind, LyricSourceType_e::Out);
        EXPECT_EQ(r.lyric->lrc.size(), 3);
    }
}
