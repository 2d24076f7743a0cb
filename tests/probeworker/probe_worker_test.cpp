/*
 * Compares two ways of reading a media file, ffprobe and a long-lived worker process, and checks
 * how the worker starts, ends and fails. Both are reached through the same FFMpegHelper::runProbe
 * call; the command set on the shared SnvProbeWorker_c decides which one is asked, and an empty
 * command leaves ffprobe. A comparison therefore takes the ffprobe records first, switches the
 * worker on and probes the same files again. The media files are made by ffmpeg in a temporary
 * directory, some with their tag bytes patched afterwards. The command, the limits and the text
 * decoder are shared by the whole process, so the fixture puts them back after each test.
 */
#include "core/system/ffmpeg_helper.h"
#include "core/system/probe_worker_client.h"
#include "core/text/gbk_text.h"
#include "playback/media_info.h"
#include "probeworker/probe_json.h"

#include "support/media_files.h"
#include "support/run_task.h"
#include "support/temp_dir.h"
#include "support/process_end.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStringEncoder>
#include <QTest>

#include <gtest/gtest.h>

#include <signal.h>

#include <vector>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Keys of a stream that ffprobe takes from an opened decoder; the worker reports what it can
// without decoding, and nothing in the program reads them.
const QStringList kPwDecoderOnlyKeys{u"coded_width"_s, u"coded_height"_s, u"closed_captions"_s, u"film_grain"_s,
                                     u"refs"_s, u"side_data_list"_s};

// Each test starts on ffprobe and calls useWorker() when it wants the worker.
class ProbeWorkerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip here leaves SetUp at once and the test body does not run, but TearDown still
        // does, so TearDown must not rely on anything below this line.
        if (!haveFfmpeg())
            GTEST_SKIP() << "ffmpeg not available";
        // Needed for the tags stored as GBK bytes; without it they would not compare as the
        // expected Chinese text.
        FFMpegHelper::setTextDecoder(SnvGbkText_c::decodeUtf8OrGbk);
        worker().setCommand({}, {});
    }
    void TearDown() override
    {
        // Without a command the next test begins on ffprobe again, whatever this one had set.
        worker().setCommand({}, {});
        worker().setIdleLimit(std::chrono::seconds(30));
        FFMpegHelper::to().setTimeLimit(std::chrono::milliseconds(30000));
        FFMpegHelper::setTextDecoder({});
    }
    static SnvProbeWorker_c &worker() { return SnvProbeWorker_c::to(); }
    // The worker is the program's own executable, started with the argument "probeworker".
    static void useWorker() { worker().setCommand(QString::fromUtf8(SONVIA_EXE), {u"probeworker"_s}); }

    // The record the program keeps from a probe, as media_coder builds it.
    static std::optional<SnvMediaInfo_c> record(const QString &path)
    {
        // runTask drives the coroutine to its end, so callers get a plain value. An empty result
        // means that the file gave no record, which some tests expect.
        const auto probe = runTask(FFMpegHelper::to().runProbe(path, std::nullopt));
        if (!probe)
            return std::nullopt;
        // Cleaned before it is wrapped, so both paths are compared in the form the program keeps.
        return SnvMediaInfo_c(SnvMediaInfo_c::cleanFormat(*probe));
    }

    // `bytes` placed in a file's tags in place of same-length placeholders (ffmpeg itself would
    // not write them as they are). `extra`: further ffmpeg output arguments.
    QString withTagBytes(const QString &name, const QList<QPair<QString, QByteArray>> &tags, QString cover = {},
                         const QStringList &extra = {})
    {
        QMap<QString, QString> placeholders;
        // Each tag gets its own letter by its index, so the patching below can tell them apart.
        // The letters repeat after four tags, which is the most one call should pass.
        const char fill[] = "XYZW";
        // The length is that of the raw bytes, not of the text: 晴天 is four bytes in GBK, so as the
        // second tag its placeholder is YYYY. Equal lengths keep the size fields in the container
        // right after the patch.
        for (int i = 0; i < tags.size(); ++i)
            placeholders.insert(tags[i].first, QString(tags[i].second.size(), QChar::fromLatin1(fill[i % 4])));
        // ffmpeg chooses the container by the extension, so a name without one is encoded as .wav
        // first and loses the extension only in the final copy.
        const QString srcName = u"src_"_s + name + (QFileInfo(name).suffix().isEmpty() ? u".wav"_s : QString());
        MediaSpec spec;
        spec.fileName = srcName;
        spec.seconds = 0.5;
        spec.tags = placeholders;
        spec.coverImage = cover;
        spec.extraArgs = extra;
        const QString src = makeMedia(dir.path(), spec);
        QFile f(src);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        // Replaces every run of the placeholder, so a tag that the container holds more than once
        // is changed in each place.
        for (int i = 0; i < tags.size(); ++i)
            bytes.replace(QByteArray(tags[i].second.size(), fill[i % 4]), tags[i].second);
        return dir.writeFile(name, bytes);
    }

    QString coverPng()
    {
        // One frame of ffmpeg's generated test picture, so no image file has to be kept with the
        // tests.
        const QString png = dir.filePath(u"cover.png"_s);
        QProcess::execute(u"ffmpeg"_s, {u"-v"_s, u"quiet"_s, u"-y"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                                        u"testsrc=size=64x48:rate=1"_s, u"-frames:v"_s, u"1"_s, png});
        return png;
    }

    // A picture of noise that compresses badly: side 300 gives about 240 KB.
    QString noisePng(int side)
    {
        const QString png = dir.filePath(u"noise%1.png"_s.arg(side));
        QProcess::execute(u"ffmpeg"_s, {u"-v"_s, u"quiet"_s, u"-y"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                                        u"color=c=gray:s=%1x%1,noise=alls=100:allf=t"_s.arg(side), u"-frames:v"_s,
                                        u"1"_s, png});
        return png;
    }

    // The ID3v2 tag at the start of `mp3` (its whole length as the header gives it).
    static QByteArray id3TagOf(const QString &mp3)
    {
        QFile f(mp3);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray b = f.readAll();
        // The header is ten bytes long; the check makes the reads of bytes 6 to 9 below valid. A
        // file without a tag answers an empty array.
        if (b.size() < 10 || !b.startsWith("ID3"))
            return {};
        // The four size bytes carry seven bits each, with the top bit unused.
        const auto at = [&](int i) { return qsizetype(uchar(b[i]) & 0x7f); };
        // The stored size leaves out the ten header bytes, so they are added. Size bytes 0, 0, 2,
        // 1 mean 2 * 128 + 1 = 257, and the tag is 267 bytes long.
        return b.left((at(6) << 21) + (at(7) << 14) + (at(8) << 7) + at(9) + 10);
    }

    // Files behind ID3v2 tags of many sizes, whose format is found past the tag: covers from a
    // few hundred bytes to beyond the first 1 MiB, a file shorter than its second probe buffer,
    // other containers and junk behind a tag, a tag with nearly nothing after it.
    QStringList taggedCorpus()
    {
        QStringList files;
        // The picture grows with the square of its side: if 300 gives about 240 KB, 640 gives
        // roughly 1.1 MB, which puts the audio beyond the first 1 MiB.
        for (const int side : {8, 30, 60, 150, 300, 420, 640}) {
            MediaSpec spec{u"cover%1.mp3"_s.arg(side), 1.0, 440, {{u"title"_s, u"Cover %1"_s.arg(side)}}};
            spec.coverImage = noisePng(side);
            // The cover is copied and not encoded again, so the size of the tag follows the size
            // of the noise picture.
            spec.extraArgs = {u"-c:v"_s, u"copy"_s};
            files << makeMedia(dir.path(), spec);
            spec.fileName = u"short%1.mp3"_s.arg(side);
            // The same tag again with almost no audio behind it, which leaves the probe little to
            // recognise the format by.
            spec.seconds = 0.05;
            files << makeMedia(dir.path(), spec);
        }
        // Cut from files the loop above has just made, so it has to come after it.
        const QByteArray tag = id3TagOf(dir.filePath(u"cover300.mp3"_s));
        const QByteArray smallTag = id3TagOf(dir.filePath(u"cover60.mp3"_s));
        // Guards the files below: an empty or small tag would make them ordinary files, and the
        // test would pass without covering its case.
        EXPECT_GT(tag.size(), 100000);
        QFile flac(makeMedia(dir.path(), {u"plain.flac"_s, 1.0, 550, {{u"title"_s, u"flac"_s}}}));
        QFile adts(makeMedia(dir.path(), {u"plain.aac"_s, 1.0, 660, {}}));
        EXPECT_TRUE(flac.open(QIODevice::ReadOnly) && adts.open(QIODevice::ReadOnly));
        const QByteArray flacBytes = flac.readAll();
        const QByteArray adtsBytes = adts.readAll();
        QByteArray noise(70000, Qt::Uninitialized);
        // A fixed formula in place of random bytes, so the file is the same on every run. For i =
        // 33 it gives 33 * 7919 + 31 = 261358, whose low byte is 238.
        for (qsizetype i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919 + (i >> 5) * 31) & 0xff);
        // The same bytes are written under two extensions, so the format has to be found from the
        // content even where the name points elsewhere.
        files << dir.writeFile(u"tagged.flac"_s, tag + flacBytes) << dir.writeFile(u"flac_named.mp3"_s, tag + flacBytes)
              << dir.writeFile(u"small_tagged.flac"_s, smallTag + flacBytes)
              << dir.writeFile(u"tagged.aac"_s, tag + adtsBytes) << dir.writeFile(u"tagged_junk.mp3"_s, tag + noise)
              << dir.writeFile(u"tag_and_little.mp3"_s, tag + flacBytes.left(1000))
              << dir.writeFile(u"tag_only.mp3"_s, tag);
        return files;
    }

    // A mixed corpus: common containers, Chinese UTF-8 tags, GBK bytes, a cover, lyrics, a file
    // without extension, a broken file and a missing one.
    QStringList corpus()
    {
        const QByteArray gbkTitle = QStringEncoder("GBK").encode(u"周杰伦"_s);
        const QByteArray gbkArtist = QStringEncoder("GBK").encode(u"晴天"_s);
        // Made before the list, because cover.mp3 below embeds it while the list is being built.
        const QString cover = coverPng();
        QStringList files{
            makeMedia(dir.path(), {u"utf8.mp3"_s, 1.0, 440,
                                   {{u"title"_s, u"七里香"_s}, {u"artist"_s, u"周杰伦"_s}, {u"album"_s, u"Album"_s},
                                    {u"track"_s, u"3/12"_s}, {u"date"_s, u"2004"_s}}}),
            makeMedia(dir.path(), {u"cover.mp3"_s, 0.7, 330, {{u"title"_s, u"With \"cover\"\\"_s}}, cover}),
            makeMedia(dir.path(), {u"lyrics.flac"_s, 0.8, 550,
                                   {{u"title"_s, u"稻香"_s}, {u"lyrics"_s, u"[00:01.00]还记得\n[00:02.00]你说\t家"_s}}}),
            makeMedia(dir.path(), {u"tags.m4a"_s, 0.6, 660, {{u"title"_s, u"m4a title"_s}, {u"artist"_s, u"A & B"_s}}}),
            makeMedia(dir.path(), {u"plain.ogg"_s, 0.5, 770, {{u"title"_s, u"ogg"_s}}}),
            makeMedia(dir.path(), {u"plain.opus"_s, 0.5, 880, {}}),
            makeMedia(dir.path(), {u"plain.wav"_s, 0.4, 220, {{u"title"_s, u"wav"_s}}}),
            withTagBytes(u"gbk.wav"_s, {{u"title"_s, gbkTitle}, {u"artist"_s, gbkArtist}}),
            withTagBytes(u"gbk_no_extension"_s, {{u"title"_s, gbkTitle}}),
            withTagBytes(u"gbk.flac"_s, {{u"title"_s, gbkTitle}, {u"artist"_s, gbkArtist}}),
            withTagBytes(u"gbk.mp3"_s, {{u"title"_s, gbkTitle}}),
            dir.writeFile(u"junk.mp3"_s, "not a media file at all"),
            dir.writeFile(u"empty.flac"_s, QByteArray()),
            dir.filePath(u"missing.mp3"_s),
        };
        // The last three entries are junk, an empty file and a path that does not exist; for those
        // the two paths have to agree on whether there is a record at all.
        return files;
    }

    // Each file's record through ffprobe, then through the worker, compared; answers the ffprobe
    // records (and the worker starts before the worker's turn).
    QList<std::optional<SnvMediaInfo_c>> expectWorkerAgreesWithFfprobe(const QStringList &files,
                                                                       int *startsBefore = nullptr);

    // GoogleTest makes a new fixture for each test, so file names may repeat between tests without
    // clashing.
    TempDataDir dir;
};

void expectSameRecord(const std::optional<SnvMediaInfo_c> &viaProbe, const std::optional<SnvMediaInfo_c> &viaWorker,
                      const QString &path);

void expectSameRecord(const std::optional<SnvMediaInfo_c> &viaProbe, const std::optional<SnvMediaInfo_c> &viaWorker,
                      const QString &path)
{
    // Adds the path to every failure below, since one call is made per file of a corpus.
    SCOPED_TRACE(path.toStdString());
    // Two missing records count as agreement. If only one is missing, the assertion leaves this
    // function before it is dereferenced; the caller still goes on to the next file.
    ASSERT_EQ(viaProbe.has_value(), viaWorker.has_value());
    if (!viaProbe)
        return;
    const QJsonObject &a = viaProbe->json;
    const QJsonObject &b = viaWorker->json;
    EXPECT_EQ(a.value(u"format"_s), b.value(u"format"_s))
        << QJsonDocument(a.value(u"format"_s).toObject()).toJson().toStdString() << "\n"
        << QJsonDocument(b.value(u"format"_s).toObject()).toJson().toStdString();
    EXPECT_EQ(a.value(u"chapters"_s), b.value(u"chapters"_s));
    const QJsonArray sa = a.value(u"streams"_s).toArray();
    const QJsonArray sb = b.value(u"streams"_s).toArray();
    // The loop below indexes both arrays by the first one's size, so a difference has to stop
    // here.
    ASSERT_EQ(sa.size(), sb.size());
    for (qsizetype i = 0; i < sa.size(); ++i) {
        QJsonObject x = sa[i].toObject();
        QJsonObject y = sb[i].toObject();
        // Removed from both sides, so the remaining keys of the stream must match exactly,
        // including any that only one side has.
        for (const QString &k : kPwDecoderOnlyKeys) {
            x.remove(k);
            y.remove(k);
        }
        EXPECT_EQ(x, y) << QJsonDocument(x).toJson().toStdString() << "\n" << QJsonDocument(y).toJson().toStdString();
    }
    // What the program reads from the record.
    EXPECT_EQ(viaProbe->getTagTitle(), viaWorker->getTagTitle());
    EXPECT_EQ(viaProbe->getTagArtist(), viaWorker->getTagArtist());
    EXPECT_EQ(viaProbe->getTagAlbum(), viaWorker->getTagAlbum());
    EXPECT_EQ(viaProbe->getTagTrack(), viaWorker->getTagTrack());
    EXPECT_EQ(viaProbe->getTagYear(), viaWorker->getTagYear());
    EXPECT_EQ(viaProbe->getTagLyricList(), viaWorker->getTagLyricList());
    EXPECT_EQ(viaProbe->tryGetDuration(), viaWorker->tryGetDuration());
    EXPECT_EQ(viaProbe->tryGetSize(), viaWorker->tryGetSize());
    EXPECT_EQ(viaProbe->tryGetBitrate(), viaWorker->tryGetBitrate());
    const auto aa = viaProbe->getAudioStreams();
    const auto ab = viaWorker->getAudioStreams();
    ASSERT_EQ(aa.size(), ab.size());
    for (qsizetype i = 0; i < aa.size(); ++i) {
        EXPECT_EQ(aa[i].getChannels(), ab[i].getChannels());
        EXPECT_EQ(aa[i].getBitsPerRawSample(), ab[i].getBitsPerRawSample());
        EXPECT_EQ(aa[i].getFps(), ab[i].getFps());
    }
}

QList<std::optional<SnvMediaInfo_c>> ProbeWorkerTest::expectWorkerAgreesWithFfprobe(const QStringList &files,
                                                                                    int *startsBefore)
{
    QList<std::optional<SnvMediaInfo_c>> viaProbe;
    // All ffprobe records are taken before the switch; after useWorker() the same record() call
    // would ask the worker, and the comparison would be of the worker with itself.
    for (const QString &f : files)
        viaProbe << record(f);
    useWorker();
    // Read before the first request, because the worker is started by a request and not by setting
    // its command.
    if (startsBefore)
        *startsBefore = worker().starts();
    for (qsizetype i = 0; i < files.size(); ++i)
        expectSameRecord(viaProbe[i], record(files[i]), files[i]);
    return viaProbe;
}

} // namespace

TEST_F(ProbeWorkerTest, WorkerAndFfprobeGiveTheSameRecordForAMixedCorpus)
{
    int starts = 0;
    expectWorkerAgreesWithFfprobe(corpus(), &starts);
    EXPECT_GT(worker().workerPid(), 0);
    // Equal records alone would not show that the worker was used, since a probe can fall back to
    // ffprobe. Exactly one start shows that it ran, and that the junk, empty and missing files did
    // not bring it down.
    EXPECT_EQ(worker().starts(), starts + 1); // one worker for the whole corpus

    // The GBK tags are read as the ffprobe path reads them.
    const auto gbk = record(dir.filePath(u"gbk.wav"_s));
    // Still probed through the worker, which the comparison above left switched on.
    ASSERT_TRUE(gbk);
    EXPECT_EQ(gbk->getTagTitle(), u"周杰伦"_s);
    EXPECT_EQ(gbk->getTagArtist(), u"晴天"_s);
}

TEST_F(ProbeWorkerTest, FilesBehindID3TagsOfEverySizeGiveTheSameRecordAsFfprobe)
{
    const QStringList files = taggedCorpus();
    const QList<std::optional<SnvMediaInfo_c>> viaProbe = expectWorkerAgreesWithFfprobe(files);
    // The probe's own answer holds the format and the score ffprobe found.
    for (qsizetype i = 0; i < files.size(); ++i) {
        std::string json;
        // Calls the probe in this process, where no fallback to ffprobe can cover up a wrong
        // answer. Files it does not answer are passed over; the comparison above has already
        // covered them.
        if (snvProbeJson(files[i].toStdString(), 0, json) != SnvProbeStatus_e::Ok)
            continue;
        const QJsonObject format = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object().value(u"format"_s).toObject();
        // Where the probe succeeds, ffprobe must have given a record too; this also protects the
        // dereference below.
        ASSERT_TRUE(viaProbe[i]) << files[i].toStdString();
        const QJsonObject expected = viaProbe[i]->json.value(u"format"_s).toObject();
        EXPECT_EQ(format.value(u"format_name"_s), expected.value(u"format_name"_s)) << files[i].toStdString();
        EXPECT_EQ(format.value(u"probe_score"_s), expected.value(u"probe_score"_s)) << files[i].toStdString();
    }
}

TEST_F(ProbeWorkerTest, TagsReadTheSameForEveryContainerThroughBothProbes)
{
    // The encoder returns a proxy object; the explicit QByteArray turns it into bytes before the
    // encoder itself is gone.
    auto gbk = [](const QString &text) { return QByteArray(QStringEncoder("GBK").encode(text)); };
    // ffmpeg writes ID3v2.3 frames of ASCII text marked Latin-1; the placeholders' bytes then
    // become GBK or Latin-1 bytes, which the probe reads as Latin-1 characters.
    const QStringList id3v23{u"-id3v2_version"_s, u"3"_s};
    const QMap<QString, QString> utf8Tags{{u"title"_s, u"Delta 晴天"_s}, {u"artist"_s, u"Ann"_s}, {u"album"_s, u"Alb"_s}};
    // For tags that ffmpeg can write as they are; only raw GBK or Latin-1 bytes need withTagBytes.
    auto tagged = [this](const QString &name, const QMap<QString, QString> &tags, const QStringList &extra = {}) {
        MediaSpec spec;
        spec.fileName = name;
        spec.seconds = 0.5;
        spec.tags = tags;
        spec.extraArgs = extra;
        return makeMedia(dir.path(), spec);
    };
    // Building the array also makes the files, so they all exist before the first probe and both
    // rounds read the same ones.
    const struct
    {
        QString path;
        QString title, artist, album;
    } cases[] = {
        {withTagBytes(u"gbk_latin1.mp3"_s,
                      {{u"title"_s, gbk(u"你好世界"_s)}, {u"artist"_s, gbk(u"周杰伦"_s)}, {u"album"_s, gbk(u"王菲"_s)}}, {},
                      id3v23),
         u"你好世界"_s, u"周杰伦"_s, u"王菲"_s},
        {withTagBytes(u"gbk_comment.flac"_s,
                      {{u"title"_s, gbk(u"你好世界"_s)}, {u"artist"_s, gbk(u"周杰伦"_s)}, {u"album"_s, gbk(u"王菲"_s)}}),
         u"你好世界"_s, u"周杰伦"_s, u"王菲"_s},
        {withTagBytes(u"latin1.mp3"_s,
                      {{u"title"_s, "Caf\xe9"}, {u"artist"_s, "Beyonc\xe9"}, {u"album"_s, "Mot\xf6rhead"}}, {}, id3v23),
         u"Café"_s, u"Beyoncé"_s, u"Motörhead"_s},
        // Ogg Vorbis and Opus keep their tags in the audio stream.
        {tagged(u"vorbis.ogg"_s, utf8Tags), u"Delta 晴天"_s, u"Ann"_s, u"Alb"_s},
        {tagged(u"opus.opus"_s, utf8Tags), u"Delta 晴天"_s, u"Ann"_s, u"Alb"_s},
        // The format's tag wins; the stream fills what the format lacks.
        {tagged(u"both.mka"_s, {{u"title"_s, u"Format T"_s}},
                {u"-metadata:s:a:0"_s, u"title=Stream T"_s, u"-metadata:s:a:0"_s, u"artist=Stream A"_s}),
         u"Format T"_s, u"Stream A"_s, QString()},
    };
    // ffprobe has to come first: nothing in the loop takes the worker's command away again.
    for (const bool viaWorker : {false, true}) {
        if (viaWorker)
            useWorker();
        for (const auto &c : cases) {
            SCOPED_TRACE(QString(c.path + (viaWorker ? u" (worker)"_s : u" (ffprobe)"_s)).toStdString());
            ASSERT_FALSE(c.path.isEmpty());
            const auto info = record(c.path);
            ASSERT_TRUE(info);
            // A missing tag and an empty one count as the same here; both.mka has no album and
            // expects the empty string.
            EXPECT_EQ(info->getTagTitle().value_or(QString()), c.title);
            EXPECT_EQ(info->getTagArtist().value_or(QString()), c.artist);
            EXPECT_EQ(info->getTagAlbum().value_or(QString()), c.album);
        }
    }
}

TEST_F(ProbeWorkerTest, ManyRequestsInFlightEachGetTheirOwnAnswer)
{
    QStringList files;
    // The title carries the index, which ties each answer to the file it was asked for.
    for (int i = 0; i < 12; ++i)
        files << makeMedia(dir.path(), {u"n%1.mp3"_s.arg(i), 0.3, 200 + 50 * i, {{u"title"_s, u"song %1"_s.arg(i)}}});
    useWorker();
    // Sized in advance, so each answer is stored at its file's index whatever order the worker
    // finishes in.
    QList<std::optional<QJsonObject>> answers(files.size());
    // The coroutine reads its captures from the lambda object, which lives until the end of this
    // statement. runTask must therefore finish the task before it returns, and the lambda must not
    // be handed to anything that outlives the statement.
    runTask([&]() -> QCoro::Task<> {
        // A QCoro task starts running when it is created, so all twelve requests are under way
        // before the first one is awaited. Awaiting inside the first loop would send them one at a
        // time and test nothing about sharing the worker.
        std::vector<QCoro::Task<std::optional<QJsonObject>>> tasks;
        for (const QString &f : files)
            tasks.push_back(FFMpegHelper::to().runProbe(f, std::nullopt));
        // Tasks can be moved but not copied, hence the move into each await.
        for (size_t i = 0; i < tasks.size(); ++i)
            answers[qsizetype(i)] = co_await std::move(tasks[i]);
    }());
    for (int i = 0; i < files.size(); ++i) {
        ASSERT_TRUE(answers[i]) << i;
        EXPECT_EQ(answers[i]->value(u"format"_s).toObject().value(u"tags"_s).toObject().value(u"title"_s).toString(),
                  u"song %1"_s.arg(i));
    }
}

TEST_F(ProbeWorkerTest, AWorkerThatDiedIsStartedAgain)
{
    const QString song = makeMedia(dir.path(), {u"again.mp3"_s, 0.3, 440, {{u"title"_s, u"again"_s}}});
    useWorker();
    const int starts = worker().starts();
    ASSERT_TRUE(record(song));
    const qint64 first = worker().workerPid();
    // More than a check: kill() with 0 would signal the test's own process group.
    ASSERT_GT(first, 0);
    ::kill(pid_t(first), SIGKILL);
    QElapsedTimer waited;
    waited.start();
    // The client learns of the death through the event loop, so events must be processed here; a
    // plain sleep would leave the old pid in place. Gives up after five seconds.
    while (worker().workerPid() == first && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const auto again = record(song);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getTagTitle(), u"again"_s);
    EXPECT_NE(worker().workerPid(), first);
    // One start for the first record and one after the kill; a higher count would mean needless
    // restarts.
    EXPECT_EQ(worker().starts(), starts + 2);
}

// An idle worker ends (it would hold its peak of a scan); a request while one is open keeps it,
// and the next request after it ended starts a new one.
TEST_F(ProbeWorkerTest, AnIdleWorkerEndsAndTheNextRequestStartsOne)
{
    const QString song = makeMedia(dir.path(), {u"idle.mp3"_s, 0.3, 440, {{u"title"_s, u"idle"_s}}});
    useWorker();
    // Short enough to wait for, yet well above the 150 ms pauses below.
    worker().setIdleLimit(std::chrono::milliseconds(400));
    const int starts = worker().starts();
    ASSERT_TRUE(record(song));
    const qint64 first = worker().workerPid();
    ASSERT_GT(first, 0);
    // Requests closer together than the limit keep the same worker.
    for (int i = 0; i < 3; ++i) {
        // Three pauses add up to at least 450 ms, more than the 400 ms limit, so the worker
        // survives only if each request starts the idle time anew.
        QTest::qWait(150);
        ASSERT_TRUE(record(song));
        EXPECT_EQ(worker().workerPid(), first);
    }
    QElapsedTimer waited;
    waited.start();
    // The idle timer and the news of the exit both need the event loop to run. The ten seconds are
    // only an upper bound.
    while (worker().workerPid() != 0 && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(worker().workerPid(), 0);
    // Signal 0 is not delivered; it only asks whether the pid exists. An ended child that nobody
    // has waited for would still exist, so this also shows that it was reaped.
    EXPECT_NE(::kill(pid_t(first), 0), 0); // the process is gone
    const auto again = record(song);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getTagTitle(), u"idle"_s);
    // One start before the idle end and one after it; the requests in between added none.
    EXPECT_EQ(worker().starts(), starts + 2);
}

TEST_F(ProbeWorkerTest, AWorkerPastTheTimeLimitIsKilledAndTheFileAnswersNothing)
{
    const QString song = makeMedia(dir.path(), {u"late.mp3"_s, 0.3, 440, {{u"title"_s, u"late"_s}}});
    // A worker that reads requests and never answers.
    worker().setCommand(u"/bin/sh"_s, {u"-c"_s, u"cat > /dev/null"_s});
    // Set after the file is made, and only long enough to show that no answer comes.
    FFMpegHelper::to().setTimeLimit(std::chrono::milliseconds(100));
    // A request that runs out of time is not handed on to ffprobe, unlike one whose worker cannot
    // start; otherwise this readable file would have a record.
    EXPECT_FALSE(record(song));
    EXPECT_EQ(worker().workerPid(), 0); // killed
    // A worker that answers comes back on the next request.
    FFMpegHelper::to().setTimeLimit(std::chrono::milliseconds(30000));
    // The normal limit is back before this point, since 100 ms might not be enough to start the
    // real worker and probe the file.
    useWorker();
    EXPECT_TRUE(record(song));
}

TEST_F(ProbeWorkerTest, RemoteSourcesAndUnopenableFilesGoToFfprobe)
{
    // A worker program that cannot start: every probe still answers through ffprobe.
    worker().setCommand(dir.filePath(u"no-such-worker"_s), {});
    const QString song = makeMedia(dir.path(), {u"fallback.mp3"_s, 0.3, 440, {{u"title"_s, u"fallback"_s}}});
    // The failed start must not be visible to the caller: the record is complete, only read by
    // ffprobe.
    const auto info = record(song);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->getTagTitle(), u"fallback"_s);

    // In-process: what libavformat cannot open is reported as such (the caller then runs ffprobe).
    std::string out;
    EXPECT_EQ(snvProbeJson(dir.writeFile(u"junk.bin"_s, "junk").toStdString(), 1000, out),
              SnvProbeStatus_e::CannotOpen);
    // A file that is not there gives the same status as one that is not media, so callers cannot
    // tell the two apart by it.
    EXPECT_EQ(snvProbeJson(dir.filePath(u"absent.mp3"_s).toStdString(), 1000, out), SnvProbeStatus_e::CannotOpen);
    EXPECT_EQ(snvProbeJson(song.toStdString(), 1000, out), SnvProbeStatus_e::Ok);
    // The string is shared by the three calls; it is read only now, after the one that answered
    // Ok.
    EXPECT_TRUE(QJsonDocument::fromJson(QByteArray::fromStdString(out)).isObject());
}

TEST_F(ProbeWorkerTest, TheWorkerEndsWhenItsInputCloses)
{
    // Started directly and not through the client, so nothing but the closed input can end it.
    QProcess p;
    p.start(QString::fromUtf8(SONVIA_EXE), {u"probeworker"_s});
    ASSERT_TRUE(p.waitForStarted(5000));
    // The worker then reads the end of its input. The same happens when the program that started
    // it goes away, so no worker is left behind.
    p.closeWriteChannel();
    ASSERT_TRUE(sonvia::test::ended(p, 5000));
    // Zero shows that it left in the ordinary way and did not fail on the closed input.
    EXPECT_EQ(p.exitCode(), 0);
}
