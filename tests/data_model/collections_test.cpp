// Indexed collections: per-song caches, the hash index, the play and folder history, the local
// song index.

#include "db_fixture.h"

#include "core/text/chinese_fold.h"

#include <qcoro/qcorotask.h>

#include <QSemaphore>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
QList<qint64> ids(const auto &rows)
{
    QList<qint64> out;
    for (const auto &r : rows)
        out << r.id;
    return out;
}
SongEntity_c song(const QString &name, const QString &path, qint64 sid = 1, const QString &artist = u"A"_s)
{
    SongEntity_c s(name, artist, {SongAudioSrcInfo_c::create(path, MySrcType_e::Local)}, sid);
    return s;
}
} // namespace

TEST_F(DbTest, SongInfoCacheLookupRules)
{
    SongInfoEntity_c tags;
    tags.name = u"t"_s;
    auto *m = SnvDataBase::songInfoCache;
    const qint64 a = QCoro::waitFor(m->set(SongInfoCacheEntityDB::fromCreate(u"sa"_s, u"ka"_s, tags, 1000, u"aaaa"_s)));
    const qint64 b = QCoro::waitFor(m->set(SongInfoCacheEntityDB::fromCreate(u"sb"_s, u"kb"_s, tags, {}, {}, u"bbbb"_s)));
    auto find = [](const QString &key, std::optional<QString> md5, std::optional<QString> sha1) {
        return ids(QCoro::waitFor(SongInfoCacheEntityDB::findByAudioSrcKeyOrHash(key, md5, sha1)));
    };
    EXPECT_EQ(find(u"ka"_s, {}, {}), (QList<qint64>{a}));
    EXPECT_EQ(find(u"none"_s, u"AAAA"_s, {}), (QList<qint64>{a}));
    EXPECT_EQ(find(u"ka"_s, {}, u"BBBB"_s), (QList<qint64>{a, b}));
    EXPECT_EQ(find(u"none"_s, u""_s, u""_s), QList<qint64>{});

    const qint64 a2 = QCoro::waitFor(m->set(SongInfoCacheEntityDB::fromCreate(u"sa"_s, u"ka"_s, tags)));
    EXPECT_NE(a2, a);
    EXPECT_EQ(find(u"ka"_s, {}, {}), (QList<qint64>{a2}));
    EXPECT_EQ(m->getSync(a2)->data()->name, u"t"_s);
    EXPECT_FALSE(m->getSync(a2)->hash1);

    EXPECT_EQ(QCoro::waitFor(SongInfoCacheEntityDB::deleteByAudioSrcKey(u"ka"_s)), 1);
    EXPECT_EQ(find(u"ka"_s, {}, {}), QList<qint64>{});
    EXPECT_EQ(m->table().count(), 1);
}

TEST_F(DbTest, LyricCacheKeepsOneRowPerKeyAndKind)
{
    auto *m = SnvDataBase::lyricCache;
    const LyricSrcEntityBase_c lyric(JsonNode_c::object({{u"lrc"_s, JsonNode_c::array({1})}}));
    QCoro::waitFor(m->set(LyricCacheEntityDB::fromCreate(u"s"_s, u"k"_s, lyric, 10, {}, {}, 1)));
    QCoro::waitFor(m->set(LyricCacheEntityDB::fromCreate(u"s"_s, u"k"_s, lyric, 10, {}, {}, 2)));
    QCoro::waitFor(m->set(LyricCacheEntityDB::fromCreate(u"s"_s, u"k"_s, lyric, 10, {}, {}, 2)));
    QCoro::waitFor(m->set(LyricCacheEntityDB::fromCreate(u"o"_s, u"other"_s, lyric, 10, {}, {}, 1)));
    const auto rows = QCoro::waitFor(LyricCacheEntityDB::findByAudioSrcKeyOrHash(u"k"_s, u""_s, {}));
    ASSERT_EQ(rows.size(), 2);
    for (const auto &r : rows) {
        EXPECT_EQ(r.lyricSrcHash, u""_s);
        EXPECT_EQ(r.hash1, u""_s);
        EXPECT_EQ(r.data()->lineCount(), 1);
    }
    EXPECT_EQ(QCoro::waitFor(LyricCacheEntityDB::deleteByAudioSrcKey(u"k"_s)), 2);
    EXPECT_EQ(m->table().count(), 1);

    LyricCacheEntityDB bad = LyricCacheEntityDB::fromCreate(u"s"_s, u"k"_s, lyric, 1, {}, {}, 1);
    bad.info.data = u"{oops"_s;
    ASSERT_TRUE(bad.data());
    EXPECT_EQ(bad.data()->json.size(), 0);

    AudioWaveDBEntityDB wave = AudioWaveDBEntityDB::fromCreate(u"s"_s, u"k"_s, JsonNode_c::object(), 5000);
    EXPECT_EQ(wave.analyseInfo, u""_s);
    EXPECT_EQ(wave.toJson().toJsonText().left(60), uR"({"id":-9223372036854775808,"size":-1,"duration":5000,"hash1")"_s.left(60));
}

TEST_F(DbTest, HashIndexByNormalisedPath)
{
    auto *m = SnvDataBase::songHash;
    QCoro::waitFor(m->set(SongHashEntityDB::fromCreate(1, u"abcd"_s, {}, u"icon"_s, u"C:\\m\\\\a.mp3"_s, 9)));
    QCoro::waitFor(m->set(SongHashEntityDB::fromCreate(1, {}, u"ffff"_s, u""_s, u"/m/B.mp3"_s, 9)));
    QCoro::waitFor(m->set(SongHashEntityDB::fromCreate(1, {}, {}, u""_s, u"/dav/up.mp3"_s, 9)));
    auto all = m->findAllSync();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].path, u"C:/m/a.mp3"_s);

    QCoro::waitFor(m->set(SongHashEntityDB::fromCreate(2, u"abcd"_s, {}, u""_s, u"C:/m/a.mp3"_s, 9)));
    QCoro::waitFor(m->set(SongHashEntityDB::fromCreate(2, u"eeee"_s, {}, u""_s, u"/m/b.mp3"_s, 9)));
    EXPECT_EQ(m->table().count(), 4); // case differs: another row

    EXPECT_TRUE(QCoro::waitFor(SongHashEntityDB::findByHash(u""_s, {})).isEmpty());
    const auto byMd5 = QCoro::waitFor(SongHashEntityDB::findByHash(u"ABCD"_s, {}));
    ASSERT_EQ(byMd5.size(), 1);
    EXPECT_EQ(byMd5[0].duration, 2);
    EXPECT_EQ(QCoro::waitFor(SongHashEntityDB::findByHash(u"abcd"_s, u"ffff"_s)).size(), 2);
}

TEST_F(DbTest, PlayHistoryCountsAndSigns)
{
    const SongEntity_c s = song(u"Hello, World"_s, u"/m/h.mp3"_s);
    const qint64 id = HistorySongEntityDB::idOfSong(s);
    EXPECT_EQ(id, strHash30(SongEntity_c::audioSrcToKey(s.audio.first())));

    EXPECT_EQ(QCoro::waitFor(HistorySongEntityDB::addPlay(s, std::nullopt, id, 101)), 1);
    auto row = *SnvDataBase::historySong->getSync(id);
    EXPECT_FALSE(row.pid);
    EXPECT_TRUE(row.info.changeTime);
    EXPECT_EQ(row.keywords(), (QStringList{u"Hello"_s, u"World"_s, u"A"_s}));
    QCoro::waitFor(HistorySongEntityDB::addPlay(s, std::nullopt, id, 205));
    QCoro::waitFor(HistorySongEntityDB::addPlay(s, std::nullopt, id, 101));
    row = *SnvDataBase::historySong->getSync(id);
    EXPECT_EQ(row.pid, 205);
    EXPECT_EQ(row.count, 3);
    EXPECT_EQ(QCoro::waitFor(HistorySongEntityDB::addPlay(s, std::nullopt, id, 230)), 4);
    EXPECT_EQ(SnvDataBase::historySong->getSync(id)->pid, 230);

    row.count = -5;
    SnvDataBase::historySong->setSync(row);
    EXPECT_EQ(QCoro::waitFor(HistorySongEntityDB::addPlay(s, std::nullopt, id, 101)), 1);

    // Signs: no play counted, no change time, pid even when 101; stored payload kept.
    SongEntity_c n = song(u"New"_s, u"/m/n.mp3"_s);
    SongEntity_c noAudio1(u"x"_s, u""_s), noAudio2(u"y"_s, u""_s);
    QCoro::waitFor(HistorySongEntityDB::addListSign({{n, std::nullopt}, {noAudio1, std::nullopt}, {noAudio2, std::nullopt}}, 101));
    const auto signedRow = *SnvDataBase::historySong->getSync(HistorySongEntityDB::idOfSong(n));
    EXPECT_EQ(signedRow.count, 0);
    EXPECT_FALSE(signedRow.info.changeTime);
    EXPECT_EQ(signedRow.pid, 101);
    EXPECT_EQ(SnvDataBase::historySong->getSync(2011)->data()->name, u"y"_s);

    SongEntity_c renamed = s;
    renamed.name = u"Renamed"_s;
    QCoro::waitFor(HistorySongEntityDB::addListSign({{renamed, std::nullopt}}, 300));
    const auto kept = *SnvDataBase::historySong->getSync(id);
    EXPECT_EQ(kept.data()->name, u"Hello, World"_s);
    EXPECT_EQ(kept.pid, 300);
}

TEST_F(DbTest, HistoryQueries)
{
    QList<QPair<SongEntity_c, std::optional<QString>>> signs;
    for (int i = 0; i < 30; ++i) {
        SongEntity_c s = song(u"Song %1 Blue"_s.arg(i), u"/m/%1.mp3"_s.arg(i), i, i % 2 ? u"Ann/Bob"_s : u"Cy"_s);
        s.info.album = i < 3 ? u" Album! "_s : u"Other"_s;
        signs << qMakePair(s, std::optional<QString>());
    }
    QCoro::waitFor(HistorySongEntityDB::addListSign(signs, 101));
    for (int i = 0; i < 5; ++i)
        for (int k = 0; k <= i; ++k)
            QCoro::waitFor(HistorySongEntityDB::addPlay(signs[i].first, std::nullopt,
                                                        HistorySongEntityDB::idOfSong(signs[i].first), 101));

    const auto recent = HistorySongEntityDB::loadRecent(3);
    ASSERT_EQ(recent.size(), 3);
    EXPECT_EQ(recent[0].data()->name, u"Song 4 Blue"_s);
    const auto top = HistorySongEntityDB::loadMostPlayed(2);
    EXPECT_EQ(top[0].count, 5);
    EXPECT_EQ(top[1].count, 4);

    EXPECT_EQ(HistorySongEntityDB::searchKeywords(u"blu"_s).size(), 30);
    EXPECT_EQ(HistorySongEntityDB::searchKeywords(u"BLUE"_s, 10).size(), 10);
    EXPECT_EQ(HistorySongEntityDB::searchKeywords(u"17"_s).size(), 1);
    EXPECT_TRUE(HistorySongEntityDB::searchKeywords(u",.!?"_s).isEmpty());
    // Words after the eleventh are ignored.
    const QString many = u"q1 q2 q3 q4 q5 q6 q7 q8 q9 q10 q11 17 18"_s;
    EXPECT_TRUE(HistorySongEntityDB::searchKeywords(many).isEmpty());

    EXPECT_EQ(HistorySongEntityDB::loadAlbum(u" Album! "_s).size(), 3);
    EXPECT_EQ(HistorySongEntityDB::loadAlbum(u"Album"_s).size(), 0); // stored as " Album! "
    EXPECT_TRUE(HistorySongEntityDB::loadAlbum(u""_s).isEmpty());
    EXPECT_EQ(HistorySongEntityDB::loadArtists({{u"Ann"_s}}).size(), 15);
    EXPECT_EQ(HistorySongEntityDB::loadArtists({{u"Ann"_s}, {u"Bob"_s}}).size(), 15);
    EXPECT_EQ(HistorySongEntityDB::loadArtists({{u"Ann"_s}, {u"Cy"_s}}).size(), 0);
    EXPECT_EQ(HistorySongEntityDB::loadArtists({{u"ann"_s}}).size(), 0);
}

TEST_F(DbTest, FolderVisitHistory)
{
    auto *m = SnvDataBase::historyInfo;
    QCoro::waitFor(m->set(HistoryInfoEntityDB::fromCreate(u"/a"_s, -1, 100, 200)));
    QCoro::waitFor(m->set(HistoryInfoEntityDB::fromCreate(u"/a"_s, 100, 150, 200)));
    EXPECT_EQ(m->table().count(), 1);
    const auto row = QCoro::waitFor(HistoryInfoEntityDB::findByTypeAndPath(u"/a"_s, 200));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->time, 150);
    EXPECT_FALSE(QCoro::waitFor(HistoryInfoEntityDB::findByTypeAndPath(u"/a"_s, 201)));
    EXPECT_FALSE(QCoro::waitFor(HistoryInfoEntityDB::findByTypeAndPath(u"/A"_s, 200)));
}

TEST_F(DbTest, LocalSongIndex)
{
    QList<SongEntity_c> lib{song(u"a"_s, u"/x/Same.mp3"_s, 1), song(u"b"_s, u"/y/same.MP3"_s, 2),
                            SongEntity_c(u"c"_s, u""_s, {}, 3), song(u"d"_s, u"/z/d.mp3"_s, 1)};
    QCoro::waitFor(LocalSongEntityDB::saveLocalSonglist(lib));
    const auto songs = QCoro::waitFor(LocalSongEntityDB::loadLocalSongs());
    ASSERT_EQ(songs.size(), 3); // sid 1 twice: the later one
    EXPECT_EQ(songs[0].name, u"d"_s);
    EXPECT_EQ(ids(QCoro::waitFor(LocalSongEntityDB::findByFileName(u"SAME.mp3"_s))), (QList<qint64>{2}));
    EXPECT_TRUE(QCoro::waitFor(LocalSongEntityDB::findByFileName(u""_s)).isEmpty());
    const auto noAudio = SnvDataBase::localSong->getSync(3);
    EXPECT_FALSE(noAudio->fileName);
    EXPECT_FALSE(noAudio->size);
    EXPECT_EQ(SnvDataBase::historySong->table().count(), 4); // signed with pid 101 (2011 for no audio)

    QCoro::waitFor(LocalSongEntityDB::saveLocalSonglist({}));
    EXPECT_TRUE(QCoro::waitFor(LocalSongEntityDB::loadLocalSongs()).isEmpty());
}

// The library is read on a connection of its own: the songs equal the stored rows parsed on the
// loop's connection, in id order, rows without a text or whose text is not a song are skipped, and a rewrite
// committed just before is what the next load returns.
TEST_F(DbTest, LocalSongsLoadEqualsTheStoredRows)
{
    // More rows than are decoded in one go, in rows whose texts repeat each other's: a tag artist
    // that is another song's shown artist, albums with or without a text.
    constexpr int rows = 9500;
    QList<SongEntity_c> lib;
    for (int i = 0; i < rows; ++i) {
        SongEntity_c s = song(u"歌 %1"_s.arg(i), u"/music/%1/t%2.flac"_s.arg(i % 7).arg(i), 20000 - i, u"Artist %1"_s.arg(i % 5));
        if (i % 3 == 0)
            s.info.artist = u"Artist %1"_s.arg((i + 1) % 5);
        s.info.album = i % 13 == 0 ? QString() : u"Album %1"_s.arg(i % 11);
        s.info.duration = 180000 + i;
        lib << s;
    }
    QCoro::waitFor(LocalSongEntityDB::saveLocalSonglist(lib));
    // A row whose text is not a song, one without a text, one whose text is empty.
    QList<SnvRawRow> broken(3);
    broken[0].id = 5;
    broken[0].info.data = u"{not json"_s;
    broken[1].id = 6;
    broken[2].id = 7;
    broken[2].info.data = QString();
    for (SnvRawRow &r : broken)
        r.cells = {SnvCell(), SnvCell(), SnvCell(), SnvCell()};
    SnvDataBase::localSong->table().sets(broken);

    QStringList expected;
    for (const LocalSongEntityDB &row : SnvDataBase::localSong->findAllSync())
        if (const SongEntity_c *s = row.data())
            expected << s->toJsonStr();
    ASSERT_EQ(expected.size(), rows);
    QStringList loaded;
    for (const SongEntity_c &s : QCoro::waitFor(LocalSongEntityDB::loadLocalSongs()))
        loaded << s.toJsonStr();
    EXPECT_EQ(loaded, expected);
    EXPECT_TRUE(loaded.first().contains(u"歌 %1"_s.arg(rows - 1))); // the lowest id

    QCoro::waitFor(LocalSongEntityDB::saveLocalSonglist(lib.mid(0, 2)));
    const auto again = QCoro::waitFor(LocalSongEntityDB::loadLocalSongs());
    ASSERT_EQ(again.size(), 2);
    EXPECT_EQ(again[0].sid, 19999);
    EXPECT_EQ(again[1].sid, 20000);
}

// Songs read from the library share what is equal between them (tag texts, storage of equal
// values): a change made in place to one song's field, as the scan, the tag editor and the info
// load make them, changes that song only.
TEST_F(DbTest, AChangeToOneLoadedSongLeavesTheSongsItSharesWithAsTheyWere)
{
    QList<SongEntity_c> lib;
    for (int i = 0; i < 6; ++i) {
        SongEntity_c s = song(u"Song %1"_s.arg(i), u"/music/%1.flac"_s.arg(i), 100 + i, u"Same artist"_s);
        s.info.album = u"Same album"_s;
        s.info.duration = 200000;
        s.info.track = 3;
        s.audio.first().infoAs<SongAudioSrcInfo_c>()->size = 4096;
        lib << s;
    }
    QCoro::waitFor(LocalSongEntityDB::saveLocalSonglist(lib));
    struct Case
    {
        const char *what;
        std::function<void(SongEntity_c &)> change;
    };
    const Case cases[] = {
        {"album text", [](SongEntity_c &s) { s.info.album->append(u" (live)"_s); }},
        {"album dropped", [](SongEntity_c &s) { s.info.album.reset(); }},
        {"shown artist", [](SongEntity_c &s) { s.artist.append(u'!'); }},
        {"tag artist", [](SongEntity_c &s) { s.info.artist.replace(0, 1, u"T"_s); }},
        {"duration", [](SongEntity_c &s) { *s.info.duration += 1; }},
        {"track dropped", [](SongEntity_c &s) { s.info.track = std::nullopt; }},
        {"file size", [](SongEntity_c &s) { s.audio.first().infoAs<SongAudioSrcInfo_c>()->size = 1; }},
        {"audio kind", [](SongEntity_c &s) { s.audio.first().info->setType(); }},
        {"path", [](SongEntity_c &s) { s.audio.first().src.append(u".bak"_s); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QList<SongEntity_c> songs = QCoro::waitFor(LocalSongEntityDB::loadLocalSongs());
        ASSERT_EQ(songs.size(), lib.size());
        QStringList before;
        for (const SongEntity_c &s : songs)
            before << s.toJsonStr();
        c.change(songs[2]);
        EXPECT_NE(songs[2].toJsonStr(), before[2]);
        for (qsizetype i = 0; i < songs.size(); ++i) {
            if (i != 2) {
                EXPECT_EQ(songs[i].toJsonStr(), before[i]) << i;
            }
        }
    }
}

// A library read while the page waits (readAhead) is what the next load returns when it asks for
// the same order and nothing was written since: the rows in that order (id order without one),
// texts that are not songs skipped. A load in another order, or after a write on the loop's
// connection or queued to the writer, reads the collection again.
TEST_F(DbTest, AReadAheadOfTheLibraryHoldsOnlyForItsOrderAndUntilTheNextWrite)
{
    QList<SongEntity_c> lib;
    for (int i = 0; i < 2000; ++i)
        lib << song(u"Song %1"_s.arg(i), u"/music/%1.flac"_s.arg(i), 5000 - i);
    const QList<SongEntity_c> later{song(u"later"_s, u"/music/later.flac"_s, 7)};
    const LocalSongEntityDB::ReadOrder none;
    // Applied by the reading worker once it has read the rows: the test writes after that.
    QSemaphore read;
    const LocalSongEntityDB::ReadOrder bySidDown{u"down"_s, [&read](QList<SongEntity_c> &songs) {
        std::sort(songs.begin(), songs.end(), [](const SongEntity_c &a, const SongEntity_c &b) { return a.sid > b.sid; });
        read.release();
    }};
    enum class Then { Nothing, LoopWrite, WriterSave };
    struct Case
    {
        const char *name;
        const LocalSongEntityDB::ReadOrder &readOrder, &loadOrder;
        Then then;
        qint64 firstSid; // of the library's songs; 0: the later song alone
        int step;
    };
    const Case cases[] = {
        {"in id order", none, none, Then::Nothing, 3001, 1},
        {"in its own order", bySidDown, bySidDown, Then::Nothing, 5000, -1},
        {"read in another order", bySidDown, none, Then::Nothing, 3001, 1},
        {"written on the loop since", bySidDown, bySidDown, Then::LoopWrite, 0, 0},
        {"saved by the writer since", bySidDown, bySidDown, Then::WriterSave, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QCoro::waitFor(LocalSongEntityDB::saveLocalSonglist(lib));
        QList<SnvRawRow> broken(2);
        broken[0].id = 100;
        broken[1].id = 6000;
        for (SnvRawRow &r : broken) {
            r.info.data = u"{not json"_s;
            r.cells = {SnvCell(), SnvCell(), SnvCell(), SnvCell()};
        }
        SnvDataBase::localSong->table().sets(broken);

        read.tryAcquire(read.available());
        const std::shared_ptr<void> ahead = LocalSongEntityDB::readAhead(c.readOrder);
        if (c.then != Then::Nothing) {
            ASSERT_TRUE(read.tryAcquire(1, 30000));
        }
        if (c.then == Then::LoopWrite)
            LocalSongEntityDB::replaceAllSync({LocalSongEntityDB::fromSong(later.first())});
        if (c.then == Then::WriterSave)
            QCoro::waitFor(LocalSongEntityDB::saveLocalSonglist(later));
        const QList<SongEntity_c> loaded = QCoro::waitFor(LocalSongEntityDB::loadLocalSongs(c.loadOrder));
        if (c.firstSid == 0) {
            EXPECT_EQ(loaded.size(), 1);
            EXPECT_EQ(loaded.value(0).name, u"later"_s);
            continue;
        }
        ASSERT_EQ(loaded.size(), lib.size());
        for (qsizetype i = 0; i < loaded.size(); ++i)
            ASSERT_EQ(loaded[i].sid, c.firstSid + c.step * i) << i;
        EXPECT_EQ(loaded[0].name, c.step > 0 ? u"Song 1999"_s : u"Song 0"_s);
    }
}

// A library larger than the slices the history is signed in: the library reads back as saved, and
// each song's history row is signed from the row as it was before the save (count and pid kept,
// the song's text unless the row already held it), also for a file given twice far apart.
TEST_F(DbTest, ALargeLibraryReadsBackAsSavedAndEachHistoryRowIsSignedFromItsRowBefore)
{
    QList<SongEntity_c> lib;
    for (int i = 0; i < 700; ++i) {
        SongEntity_c s = song(u"Tune%1 word%1"_s.arg(i), u"/music/%1/t%2.flac"_s.arg(i % 9).arg(i), 5000 + i,
                              u"Artist %1"_s.arg(i % 4));
        s.info.album = u"Album %1"_s.arg(i % 13);
        s.info.duration = 200000 + i;
        auto *info = s.audio.first().infoAs<SongAudioSrcInfo_c>();
        info->size = 1000 + i;
        info->duration = 200000 + i;
        lib << s;
    }
    // The file of song 5 again at 650 under another name.
    lib[650] = song(u"Again"_s, u"/music/5/t5.flac"_s, 9999);
    const auto id = [&](int i) { return HistorySongEntityDB::idOfSong(lib[i]); };
    // Before the save: song 10 played twice under an old name from a list of its own, song 400
    // signed with its text, and the twice-given file played once with the later song's text.
    SongEntity_c old = lib[10];
    old.name = u"Old name"_s;
    for (int k = 0; k < 2; ++k)
        QCoro::waitFor(HistorySongEntityDB::addPlay(old, std::nullopt, id(10), 300));
    QCoro::waitFor(HistorySongEntityDB::addListSign({{lib[400], std::nullopt}}, 101));
    QCoro::waitFor(HistorySongEntityDB::addPlay(lib[650], std::nullopt, id(650), 300));

    QCoro::waitFor(LocalSongEntityDB::saveLocalSonglist(lib));

    QList<SongEntity_c> bySid = lib;
    std::sort(bySid.begin(), bySid.end(), [](const SongEntity_c &a, const SongEntity_c &b) { return a.sid < b.sid; });
    QStringList expected, loaded;
    for (const SongEntity_c &s : std::as_const(bySid))
        expected << s.toJsonStr();
    for (const SongEntity_c &s : QCoro::waitFor(LocalSongEntityDB::loadLocalSongs()))
        loaded << s.toJsonStr();
    EXPECT_EQ(loaded, expected);
    const QList<LocalSongEntityDB> last = LocalSongEntityDB::findByFileNameSync(u"T699.FLAC"_s);
    ASSERT_EQ(last.size(), 1);
    EXPECT_EQ(last.first().id, 5699);
    EXPECT_EQ(last.first().size, 1699);
    EXPECT_EQ(last.first().duration, 200699);

    const struct
    {
        int song;
        qint64 count;
        qint64 pid;
        int textOf;
    } rows[] = {
        {0, 0, 101, 0},
        {10, 2, 300, 10},
        {400, 0, 101, 400},
        // Both signed from the row before: the later one finds its own text there and leaves it.
        {650, 1, 300, 5},
        {699, 0, 101, 699},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.song);
        const auto row = SnvDataBase::historySong->getSync(id(r.song));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->count, r.count);
        EXPECT_EQ(row->pid, r.pid);
        EXPECT_EQ(row->info.data, lib[r.textOf].toJsonStr());
    }
    EXPECT_EQ(SnvDataBase::historySong->table().count(), 699);
    // The derived lists of the last slice are written too.
    const auto found = HistorySongEntityDB::searchKeywords(u"word699"_s);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().id, id(699));
}

// A large library is copied for the writer a slice at a time; a save started later (a small one
// that is queued at once) is what stays, and both saves end.
TEST_F(DbTest, ALaterSaveOfTheLibraryWinsOverALargeOneStillCopying)
{
    QList<SongEntity_c> large;
    for (int i = 0; i < 40000; ++i)
        large << song(u"s %1"_s.arg(i), u"/music/%1.flac"_s.arg(i), i + 1);
    const QList<SongEntity_c> later{song(u"later"_s, u"/music/later.flac"_s, 77)};
    QCoro::Task<void> first = LocalSongEntityDB::saveLocalSonglist(large);
    QCoro::Task<void> second = LocalSongEntityDB::saveLocalSonglist(later);
    QCoro::waitFor(std::move(second));
    QCoro::waitFor(std::move(first));
    const auto stored = QCoro::waitFor(LocalSongEntityDB::loadLocalSongs());
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().name, u"later"_s);
}

TEST_F(DbTest, AlbumsAreStoredSimplified)
{
    SongEntity_c s = song(u"x"_s, u"/m/x.mp3"_s);
    s.info.album = u"愛情"_s;
    QCoro::waitFor(HistorySongEntityDB::addListSign({{s, std::nullopt}}, 101));
    if (!traditionalToSimplifiedCharMap().contains(u'愛'))
        GTEST_SKIP() << "OpenCC data missing";
    EXPECT_EQ(HistorySongEntityDB::loadAlbum(u"愛情"_s).size(), 1);
    EXPECT_EQ(HistorySongEntityDB::loadAlbum(u"爱情"_s).size(), 1);
}
