/*
 * Checks how probe output in JSON form turns into tags, numbers, frame rates and lyrics, and how
 * real media files pass through the probing and its cache. Most cases build a small JSON object by
 * hand and read it back through the getters of SnvMediaInfo_c, so they need neither a media file
 * nor a database. The cases on MediaProbeTest first open a database in a temporary directory, make
 * a tone file, and block on the coder's coroutines with QCoro::waitFor.
 */
#include "data/snv_database.h"
#include "data/src_infos.h"
#include "playback/media_coder.h"
#include "playback/media_info.h"
#include "support/media_files.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;
using sonvia::test::MediaSpec;
using sonvia::test::TempDataDir;

namespace {

// Works on a copy of the format object, and insert replaces a "tags" entry already in it. The
// entry is there even when no tags are given, so withTags({}) tests an empty tag object, not a
// missing one.
SnvMediaInfo_c withTags(const QJsonObject &tags, const QJsonObject &format = {})
{
    QJsonObject f = format;
    f.insert(u"tags"_s, tags);
    return SnvMediaInfo_c(QJsonObject{{u"format"_s, f}});
}

// The path serves as the raw source string, while the info carries just the file name.
MySrc_c localSrc(const QString &path)
{
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
    info->fileName = QFileInfo(path).fileName();
    return MySrc_c(path, info);
}

TEST(MediaInfo, TagLookupPrefersExactAndEqualNames)
{
    EXPECT_EQ(withTags({{u"title"_s, u"A"_s}, {u"SUBTITLE"_s, u"B"_s}}).getTagTitle(), u"A"_s);
    // With no plain title present, SUBTITLE is accepted in its place; the line above shows that it
    // loses to a real title.
    EXPECT_EQ(withTags({{u"SUBTITLE"_s, u"B"_s}}).getTagTitle(), u"B"_s);
    // A tag of blanks does not end the search: TITLE is passed over and the lookup goes on to
    // subtitle.
    EXPECT_EQ(withTags({{u"TITLE"_s, u"  "_s}, {u"subtitle"_s, u"C"_s}}).getTagTitle(), u"C"_s);
    EXPECT_EQ(withTags({{u"performer"_s, u"P"_s}}).getTagArtist(), u"P"_s);
    EXPECT_EQ(withTags({{u"date"_s, u"2020"_s}}).getTagYear(), u"2020"_s);
    EXPECT_FALSE(withTags({}).getTagAlbum().has_value());
    // The list keeps every lyric tag it finds, whatever the spelling of its name; picking one of
    // them is left to getTagLyric.
    const auto lyrics = withTags({{u"LYRICS"_s, u"x"_s}, {u"lyrics-eng"_s, u"y"_s}, {u"©lyr"_s, u"z"_s}}).getTagLyricList();
    EXPECT_EQ(lyrics.size(), 3);
}

// Tags of the format first; the first audio stream's tags fill the names it lacks.
TEST(MediaInfo, StreamTagsFillWhatTheFormatLacks)
{
    // An empty formatTags leaves the "tags" key out altogether, so those cases cover a format with
    // no tag object at all.
    auto probe = [](const QJsonObject &formatTags, const QJsonArray &streams) {
        QJsonObject format;
        if (!formatTags.isEmpty())
            format.insert(u"tags"_s, formatTags);
        return SnvMediaInfo_c(QJsonObject{{u"format"_s, format}, {u"streams"_s, streams}});
    };
    auto audio = [](const QJsonObject &tags) { return QJsonObject{{u"codec_type"_s, u"audio"_s}, {u"tags"_s, tags}}; };
    // Carries a title of its own and stands ahead of the audio streams in its case, so taking
    // simply the first stream would give "Cover" instead of "A1".
    const QJsonObject video{{u"codec_type"_s, u"video"_s}, {u"tags"_s, QJsonObject{{u"title"_s, u"Cover"_s}}}};
    const struct
    {
        SnvMediaInfo_c info;
        // An empty string stands for "no value": the loop folds an absent tag into QString()
        // before comparing, so the table does not tell an absent tag from an empty one.
        QString title, artist;
    } cases[] = {
        // Ogg: everything in the stream.
        {probe({}, {audio({{u"TITLE"_s, u"Delta"_s}, {u"ARTIST"_s, u"Ann"_s}})}), u"Delta"_s, u"Ann"_s},
        // Per name, ignoring case: the format's title, the stream's artist.
        {probe({{u"title"_s, u"F"_s}}, {audio({{u"TITLE"_s, u"S"_s}, {u"artist"_s, u"SA"_s}})}), u"F"_s, u"SA"_s},
        // An unusable format text counts as missing.
        {probe({{u"title"_s, QJsonValue::Null}}, {audio({{u"title"_s, u"S"_s}})}), u"S"_s, QString()},
        // Only the first audio stream, never a picture stream or a later one.
        {probe({}, {video, audio({{u"title"_s, u"A1"_s}}), audio({{u"title"_s, u"A2"_s}, {u"artist"_s, u"X"_s}})}),
         u"A1"_s, QString()},
        // Unusable stream texts are left out; GBK read as Latin-1 comes back in both places.
        {probe({{u"artist"_s, u"ÖÜ½ÜÂ×"_s}}, {audio({{u"title"_s, QString(u"A"_s + QChar(0xFFFD))}})}), QString(), u"周杰伦"_s},
        {probe({}, {audio({{u"title"_s, u"ÄãºÃÊÀ½ç"_s}, {u"artist"_s, u"Motörhead"_s}})}), u"你好世界"_s, u"Motörhead"_s},
        {probe({}, {}), QString(), QString()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.info.getTagTitle().value_or(QString()), c.title) << QJsonDocument(c.info.json).toJson().toStdString();
        EXPECT_EQ(c.info.getTagArtist().value_or(QString()), c.artist) << QJsonDocument(c.info.json).toJson().toStdString();
    }
    // The engine's metadata map reads the same way.
    const auto engine = SnvMediaInfo_c::fromJsonStr(u"{\"title\":\"ÄãºÃÊÀ½ç\"}"_s, [](QJsonValue v) -> QJsonValue {
        // The callback puts the flat map under format.tags, the place the getters read, so the
        // garbled title is repaired on this path too.
        return QJsonObject{{u"format"_s, QJsonObject{{u"tags"_s, v}}}};
    });
    ASSERT_TRUE(engine);
    EXPECT_EQ(engine->getTagTitle(), u"你好世界"_s);
}

TEST(MediaInfo, NumbersOfTheFormat)
{
    // The numbers arrive as texts. The duration is cut to whole seconds before it becomes
    // milliseconds, so 183.95 gives 183000 and not 183950 or 184000. The bit rate is divided by
    // 1024: 320000 / 1024 = 312.5, which a double holds exactly, so a plain equality check works.
    const SnvMediaInfo_c info = withTags({}, {{u"duration"_s, u"183.95"_s}, {u"size"_s, u"1234"_s}, {u"bit_rate"_s, u"320000"_s}});
    EXPECT_EQ(info.tryGetDuration(), 183000);
    EXPECT_EQ(info.tryGetSize(), 1234);
    EXPECT_EQ(info.tryGetBitrate(), 312.5);
    const SnvMediaInfo_c bad = withTags({}, {{u"duration"_s, u"N/A"_s}, {u"bit_rate"_s, u"fast"_s}});
    EXPECT_FALSE(bad.tryGetDuration().has_value());
    EXPECT_FALSE(bad.tryGetBitrate().has_value());
}

// Numbers of the tool's output are range-checked before they become integers.
TEST(MediaInfo, OutOfRangeAndNegativeNumbersAreRejected)
{
    // One value is fed to four fields at once. 1e20 does not fit into a qint64, whose limit is
    // about 9.2e18. 3.5 shows the difference between the fields: size, bit rate and channels must
    // be whole and reject it, while the duration drops the fraction and gives 3000 ms. 2048 passes
    // everywhere: size 2048, bit rate 2048 / 1024 = 2.0, duration 2048 s = 2048000 ms.
    const struct
    {
        QJsonValue value;
        std::optional<qint64> size;     // also the bit rate in bit/s and the channel count
        std::optional<qint64> duration; // ms
    } cases[] = {
        {1e20, {}, {}},
        {-1, {}, {}},
        {3.5, {}, 3000},
        {u"-1"_s, {}, {}},
        {u"1e20"_s, {}, {}},
        {u"nan"_s, {}, {}},
        {u"inf"_s, {}, {}},
        {2048, 2048, 2048000},
    };
    for (const auto &c : cases) {
        // A QJsonDocument holds only an array or an object at its top, so the bare value is
        // wrapped in an array to be printed.
        SCOPED_TRACE(QJsonDocument(QJsonArray{c.value}).toJson(QJsonDocument::Compact).toStdString());
        const SnvMediaInfo_c info(QJsonObject{
            {u"format"_s, QJsonObject{{u"size"_s, c.value}, {u"bit_rate"_s, c.value}, {u"duration"_s, c.value}}},
            {u"streams"_s, QJsonArray{QJsonObject{{u"channels"_s, c.value}}}}});
        EXPECT_EQ(info.tryGetSize(), c.size);
        EXPECT_EQ(info.tryGetBitrate(), c.size ? std::optional<double>(double(*c.size) / 1024.0) : std::nullopt);
        EXPECT_EQ(info.tryGetDuration(), c.duration);
        // Fatal on purpose: first() must not be called on an empty list.
        ASSERT_EQ(info.getStreams().size(), 1);
        EXPECT_EQ(info.getStreams().first().getChannels(),
                  c.size ? std::optional<int>(int(*c.size)) : std::nullopt);
    }
}

TEST(MediaInfo, FrameRates)
{
    const struct
    {
        const char *rate;
        // "0/0" must give 0.0 and not the NaN a plain division would produce. A number without a
        // slash is taken as it is, while a part that is no number, a second slash or an empty text
        // gives no value.
        std::optional<double> fps;
    } cases[] = {{"0/0", 0.0}, {"25", 25.0}, {"x/1", std::nullopt}, {"1/2/3", std::nullopt}, {"", std::nullopt}};
    for (const auto &c : cases) {
        const SnvStreamInformation_c s(QJsonObject{{u"avg_frame_rate"_s, QString::fromLatin1(c.rate)}});
        EXPECT_EQ(s.getFps(), c.fps) << c.rate;
    }
    const SnvStreamInformation_c ntsc(QJsonObject{{u"avg_frame_rate"_s, u"30000/1001"_s}});
    // 30000 / 1001 is about 29.97003, so it is compared with a tolerance.
    EXPECT_NEAR(*ntsc.getFps(), 29.97, 0.001);
}

TEST(MediaInfo, CleaningDropsUnusableTexts)
{
    // U+FFFD is the replacement character decoders put where bytes could not be read; one of them
    // spoils the whole text, even between good letters.
    const QString broken = u"A"_s + QChar(0xFFFD) + u"B"_s;
    const QString privateUse = u"x"_s + QChar(0xE000);
    // A high surrogate without its low half is not valid UTF-16, so it is appended as a single
    // code unit.
    QString lone = u"y"_s;
    lone.append(QChar(0xD800));
    const QJsonObject probe{{u"format"_s,
                             QJsonObject{{u"format_name"_s, u""_s},
                                         {u"tags"_s, QJsonObject{{u"title"_s, broken}, {u"artist"_s, privateUse},
                                                                 {u"album"_s, lone}, {u"genre"_s, u"Pop"_s}}}}}};
    const SnvMediaInfo_c info(SnvMediaInfo_c::cleanFormat(probe));
    const QJsonObject tags = info.json[u"format"_s].toObject()[u"tags"_s].toObject();
    // isNull is false for a key that is absent, since that reads as undefined. The check therefore
    // demands that cleaning keeps the key and sets its value to JSON null.
    EXPECT_TRUE(tags[u"title"_s].isNull());
    EXPECT_TRUE(tags[u"artist"_s].isNull());
    EXPECT_TRUE(tags[u"album"_s].isNull());
    EXPECT_EQ(tags[u"genre"_s].toString(), u"Pop"_s);
    // An empty text is turned into null as well, and outside the tags too.
    EXPECT_TRUE(info.json[u"format"_s].toObject()[u"format_name"_s].isNull());
    EXPECT_FALSE(info.getTagTitle().has_value());
}

TEST(MediaInfo, FromJsonText)
{
    // Three ways to fail: no text, broken JSON, and valid JSON whose top level is an array. An
    // object with an empty format is enough to succeed.
    EXPECT_FALSE(SnvMediaInfo_c::fromJsonStr(QString()).has_value());
    EXPECT_FALSE(SnvMediaInfo_c::fromJsonStr(u"{bad"_s).has_value());
    EXPECT_FALSE(SnvMediaInfo_c::fromJsonStr(u"[1]"_s).has_value());
    EXPECT_TRUE(SnvMediaInfo_c::fromJsonStr(u"{\"format\":{}}"_s).has_value());
}

TEST(MediaInfo, EmbeddedLyricChoice)
{
    // With 31 characters against the 11 of the short timed line, this text would win if length
    // alone decided. Timing has to be compared first, and length only between two timed lyrics.
    const QString untimed = u"just words that are long enough"_s;
    const QString line = u"[00:01.00]a"_s;
    const QString longerLine = u"[00:01.00]a longer line\n[00:02.00]and more"_s;
    auto choose = [](const QJsonObject &tags) { return MyMediaCoder_c::getTagLyric(withTags(tags)); };
    // Unknown first, then a shorter timed one: the timed one.
    auto c = choose({{u"LYRICS"_s, untimed}, {u"LYRIC"_s, line}});
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->text, line);
    // Timed first, then an untimed longer one: the timed one stays.
    c = choose({{u"LYRICS"_s, line}, {u"LYRIC"_s, untimed}});
    EXPECT_EQ(c->text, line);
    // Timed, then a longer timed one: the longer.
    c = choose({{u"LYRICS"_s, line}, {u"LYRIC"_s, longerLine}});
    EXPECT_EQ(c->text, longerLine);
    EXPECT_FALSE(choose({}).has_value());
}

TEST(MediaInfo, SupportedSourceTypes)
{
    // A source without a type counts as unsupported, so callers can pass an absent type straight
    // in.
    EXPECT_FALSE(MyMediaCoder_c::isSupportGetMediaInfo(std::nullopt));
    for (auto t : {MySrcType_e::Bili, MySrcType_e::Orvexzq, MySrcType_e::Disable, MySrcType_e::Asset})
        EXPECT_FALSE(MyMediaCoder_c::isSupportGetMediaInfo(t));
    for (auto t : {MySrcType_e::Local, MySrcType_e::UrlLink, MySrcType_e::Webdav, MySrcType_e::LocalCache})
        EXPECT_TRUE(MyMediaCoder_c::isSupportGetMediaInfo(t));
    // The text is trimmed before it is compared with the placeholder words, so blanks around
    // "<unknown>" do not let it through. A usable text comes back trimmed.
    EXPECT_EQ(MyMediaCoder_c::availTag(u" <unknown> "_s), std::nullopt);
    EXPECT_EQ(MyMediaCoder_c::availTag(u"kuwo"_s), std::nullopt);
    EXPECT_EQ(MyMediaCoder_c::availTag(u"  Name "_s), u"Name"_s);
}

// The database lives inside the temporary directory. TearDown closes it while the directory still
// exists, because members are destroyed only after TearDown has run.
class MediaProbeTest : public ::testing::Test
{
protected:
    void SetUp() override { SnvDataBase::initDataBaseSync(data.filePath(u"docs"_s)); }
    void TearDown() override { SnvDataBase::closeForTests(); }
    TempDataDir data;
};

// Real ffprobe output of the three common containers, tags and embedded lyric included.
TEST_F(MediaProbeTest, ReadsTagsAndLyricsOfEachContainer)
{
    for (const char *ext : {"mp3", "flac", "m4a"}) {
        // Each container gets its own file name and so its own path, which keeps the cached result
        // of one round from answering for the next.
        const QString name = u"tone."_s + QLatin1String(ext);
        const QString path = sonvia::test::makeMedia(
            data.path(), MediaSpec{name, 1.5, 440,
                                   {{u"title"_s, u"歌名 "_s + QLatin1String(ext)}, {u"artist"_s, u"歌手"_s},
                                    {u"album"_s, u"专辑"_s}, {u"track"_s, u"3/12"_s},
                                    {u"lyrics"_s, u"[00:00.50]第一行\n[00:01.00]第二行"_s}}});
        ASSERT_FALSE(path.isEmpty()) << ext;
        const MySrc_c src = localSrc(path);
        const auto [media, info] = QCoro::waitFor(MyMediaCoder_c::to().loadMediaInfo(path, src, std::nullopt, src));
        ASSERT_TRUE(media.has_value()) << ext;
        ASSERT_TRUE(info.has_value()) << ext;
        EXPECT_EQ(info->name, u"歌名 "_s + QLatin1String(ext));
        EXPECT_EQ(info->artist, u"歌手"_s);
        EXPECT_EQ(info->album, u"专辑"_s);
        EXPECT_FALSE(info->track.has_value()) << ext; // "3/12" is no number
        // The tone lasts 1.5 s and only whole seconds are kept, hence 1000.
        EXPECT_EQ(info->duration, 1000) << ext;
        EXPECT_FALSE(media->getAudioStreams().isEmpty());
        const auto lyric = MyMediaCoder_c::getTagLyric(*media);
        ASSERT_TRUE(lyric.has_value()) << ext;
        // Each lyric line has one time stamp at its start, which makes the timing per line.
        EXPECT_EQ(lyric->lyric.timeType, LyricTimeType_e::Line);
        EXPECT_EQ(lyric->lyric.lrc.size(), 2);

        // The song-info cache answers next time, even without the file.
        QFile::remove(path);
        const auto cached = QCoro::waitFor(MyMediaCoder_c::to().loadMediaInfoTryCache(path, src, src));
        ASSERT_TRUE(cached.has_value()) << ext;
        EXPECT_EQ(cached->name, info->name);
    }
}

TEST_F(MediaProbeTest, LocalSongFallsBackToTheFileName)
{
    // Both tags are unusable, the title being blank and the artist a placeholder word. The name
    // then comes from the file name without its suffix, and the artist stays empty.
    const QString path = sonvia::test::makeMedia(
        data.path(), MediaSpec{u"我的歌.mp3"_s, 1.0, 440,
                               {{u"title"_s, u"   "_s}, {u"artist"_s, u"kuwo"_s}}});
    ASSERT_FALSE(path.isEmpty());
    const SongEntity_c song = QCoro::waitFor(MyMediaCoder_c::to().loadLocalMediaInfo(path, QFileInfo(path).size()));
    EXPECT_EQ(song.name, u"我的歌"_s);
    EXPECT_EQ(song.artist, QString());
    EXPECT_EQ(song.sid, 1000000);
    ASSERT_EQ(song.audio.size(), 1);
    // The typed view of the info is a pointer, checked before the fields are read through it.
    const auto *info = song.audio.first().infoAs<SongAudioSrcInfo_c>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->duration, 1000);
    EXPECT_NE(info->quality, MyAudioQuality_e::Undefined);

    // A missing file still gives a song named after it.
    const SongEntity_c missing = QCoro::waitFor(MyMediaCoder_c::to().loadLocalMediaInfo(data.filePath(u"无.flac"_s), 10));
    // Nothing can be probed here, so the name comes from the path alone.
    EXPECT_EQ(missing.name, u"无"_s);
}

} // namespace
