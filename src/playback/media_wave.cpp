// Waveforms: ffmpeg draws the file's waveform picture, whose lit pixels per column become the
// column heights; the audio store keeps them in memory and in the waveform collection.

#include "playback/audio_wave_image.h"
#include "playback/media_coder.h"
#include "playback/media_wave.h"

#include "core/detached_task.h"
#include "core/json_node.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "data/song_caches.h"
#include "data/song_entity.h"
#include "data/src_infos.h"
#include "playback/audio_store.h"

#include "core/logger.h"
#include "core/system/ffmpeg_helper.h"
#include "playback/src_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

// Needs width set beforehand and rgba holding rows of exactly width pixels, four bytes each, with
// no gap between rows. A width of 0 or less leaves an empty list and maxPoint 1.
void SnvAudioWaveImage_c::init(const QByteArray &rgba)
{
    list = QList<int>(width > 0 ? width : 0, 0);
    if (width <= 0) {
        maxPoint = 1;
        return;
    }
    const qsizetype pixels = rgba.size() / 4;
    const char *d = rgba.constData();
    for (qsizetype i = 0; i < pixels; ++i) {
        const char *p = d + i * 4;
        // A pixel counts as dark only when all four bytes are 0; opaque black is lit through its
        // alpha. The remainder gives the column: at width 600, pixel 1205 is in column 5 of the
        // third row.
        if (p[0] || p[1] || p[2] || p[3])
            ++list[i % width];
    }
    maxPoint = 1;
    for (int v : list)
        maxPoint = std::max(maxPoint, v);
}

QJsonObject SnvAudioWaveImage_c::toJson() const
{
    // A wave without columns is written as an empty object, which fromJson reads back as an empty
    // list.
    if (list.isEmpty())
        return {};
    QJsonArray arr;
    for (int v : list)
        arr.append(v);
    return QJsonObject{{u"height"_s, height}, {u"width"_s, width}, {u"list"_s, arr}, {u"maxPoint"_s, maxPoint}};
}

SnvAudioWaveImage_c SnvAudioWaveImage_c::fromJson(const QJsonObject &json)
{
    SnvAudioWaveImage_c w;
    w.height = json.value(u"height"_s).toInt(0);
    w.width = json.value(u"width"_s).toInt(0);
    for (const QJsonValue &v : json.value(u"list"_s).toArray())
        w.list.append(int(v.toDouble()));
    // Keeps the rule of init() that maxPoint is at least 1, also for stored data with a missing,
    // zero or negative value.
    w.maxPoint = json.contains(u"maxPoint"_s) ? std::max(1, json.value(u"maxPoint"_s).toInt(1)) : 1;
    return w;
}

std::optional<SnvAudioWaveImage_c> SnvAudioWaveImage_c::fromJsonStr(const QString &text)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        Loggerzq::to().severe(LogzqItem("json 解析错误", QStringList{err.errorString(), text}));
        return std::nullopt;
    }
    return fromJson(doc.object());
}

QString MyMediaCoder_c::audioWaveFilter(qint64 durationMs)
{
    // Ten columns for each whole second: 215840 ms gives 215 and so 2150x512. Below 1000 ms the
    // width would be 0, which loadAudioWave rules out first.
    return u"showwavespic=s="_s + QString::number((durationMs / 1000) * 10) + u"x512"_s;
}

// The path is taken by value because the coroutine still needs it after its caller's argument may
// be gone.
QCoro::Task<std::optional<SnvAudioWaveImage_c>> MyMediaCoder_c::loadAudioWave(QString path, qint64 durationMs)
{
    if (!QFileInfo::exists(path) || durationMs < 1000)
        co_return std::nullopt;
    const QString out = SrcStore::getSaveToPrivateDirectoryFilePath(u"audioWave.png"_s);
    QDir().mkpath(QFileInfo(out).absolutePath());
    QStringList args;
    // The picture goes to the same file name each time, so "-y" is needed to let ffmpeg overwrite
    // the one left by an earlier run.
    args << u"-hide_banner"_s << u"-i"_s << path << u"-y"_s << u"-lavfi"_s << audioWaveFilter(durationMs)
         << u"-frames:v"_s << u"1"_s << out;
    FFMpegCommand cmd;
    cmd.inputs.append(FFMpegInput{args});
    auto run = FFMpegHelper::to().runSync(cmd);
    if (!(co_await std::move(run)))
        co_return std::nullopt;
    QImage img(out);
    if (img.isNull() || img.width() <= 0 || img.height() <= 0)
        co_return std::nullopt;
    // init() reads four bytes per pixel, whatever format the picture was decoded to. Copying width
    // * 4 bytes of each scan line then gives the gapless rows it counts on.
    img = img.convertToFormat(QImage::Format_RGBA8888);
    QByteArray rgba;
    rgba.reserve(img.width() * img.height() * 4);
    for (int y = 0; y < img.height(); ++y)
        rgba.append(reinterpret_cast<const char *>(img.constScanLine(y)), img.width() * 4);
    SnvAudioWaveImage_c wave;
    wave.height = img.height();
    wave.width = img.width();
    wave.init(rgba);
    co_return wave;
}

std::optional<QString> SnvAudioWaves_c::wavePath(const MySrc_c &played, qint64 durationMs)
{
    // Whole minutes are compared: 899999 ms gives 14 and passes, 900000 ms gives 15 and does not.
    if (durationMs < 1000 || durationMs / 60000 >= 15 || played.src.isEmpty())
        return std::nullopt;
    switch (played.type()) {
    case MySrcType_e::Local:
    case MySrcType_e::LocalCache:
        return played.src;
    // Here src is a cache id and not a path, so the file cache has to resolve it; no store or no
    // cached file means no waveform.
    case MySrcType_e::LocalCacheId: {
        SrcStore *store = SrcStore::to();
        const QString path = store ? store->audioFileCache().getPathByLocalCacheId(played.src) : QString();
        if (path.isEmpty())
            return std::nullopt;
        return path;
    }
    default:
        return std::nullopt;
    }
}

// Looks in memory, then in the database, then draws, and a hit at a later stage fills memory under
// the song's key. Both sources are taken by value so that they live in the coroutine frame across
// the waits.
QCoro::Task<std::optional<SnvAudioWaveImage_c>> SnvAudioWaves_c::getAudioWave(MySrc_c songSrc, MySrc_c played,
                                                                              qint64 durationMs)
{
    // This comes before the lookups, so even a waveform already in memory is withheld when the
    // played source has no local file or the length is out of range.
    const std::optional<QString> path = wavePath(played, durationMs);
    if (!path)
        co_return std::nullopt;
    const QString key = SongEntity_c::audioSrcToKey(songSrc);
    if (AudioStore *a = AudioStore::to())
        if (const auto hit = a->audioWaveCache.get(key))
            co_return *hit;
    const auto *info = songSrc.infoAs<SongAudioSrcInfo_c>();
    const std::optional<QString> md5 = info ? info->hash_md5 : std::nullopt;
    const std::optional<QString> sha1 = info ? info->hash_sha1 : std::nullopt;
    if (SnvDataBase::audioWave) {
        auto find = AudioWaveDBEntityDB::findByAudioSrcKeyOrHash(key, md5, sha1);
        const QList<AudioWaveDBEntityDB> rows = co_await std::move(find);
        // Rows may match by key or by hash. One without data, with unreadable text or with an
        // empty list is passed over, so a bad row leads to the next one and in the end to a new
        // drawing.
        for (const AudioWaveDBEntityDB &row : rows) {
            const auto json = row.data();
            if (!json)
                continue;
            const std::optional<SnvAudioWaveImage_c> parsed = SnvAudioWaveImage_c::fromJsonStr(json->toJsonText());
            if (!parsed || parsed->list.isEmpty())
                continue;
            const SnvAudioWaveImage_c wave = *parsed;
            // The store is asked for again after each wait, and tested for null, instead of
            // keeping a pointer from before the suspension.
            if (AudioStore *a = AudioStore::to())
                a->audioWaveCache.set(key, wave);
            co_return wave;
        }
    }
    auto draw = MyMediaCoder_c::to().loadAudioWave(*path, durationMs);
    const std::optional<SnvAudioWaveImage_c> wave = co_await std::move(draw);
    // A failed drawing is not remembered, so the next call for this song tries again.
    if (!wave)
        co_return std::nullopt;
    if (AudioStore *a = AudioStore::to())
        a->audioWaveCache.set(key, *wave);
    if (SnvDataBase::audioWave) {
        const auto *playedInfo = played.infoAs<SongAudioSrcInfo_c>();
        // The size known for the played source goes first; the song source's size fills in when
        // that is absent.
        const std::optional<qint64> size = playedInfo && playedInfo->size ? playedInfo->size
                                                                           : (info ? info->size : std::nullopt);
        AudioWaveDBEntityDB row = AudioWaveDBEntityDB::fromCreate(songSrc.toString(), key,
                                                                  JsonNode_c::fromQJson(wave->toJson()), durationMs, md5,
                                                                  sha1, size);
        // The row is passed as a parameter, which is copied into the coroutine frame; a capture
        // would be lost with the temporary lambda at the first suspension. The waveform is
        // returned without waiting for the write to end.
        snvDetach([](AudioWaveDBEntityDB r) -> QCoro::Task<> {
            if (SnvDataBase::audioWave) {
                auto put = SnvDataBase::audioWave->set(r);
                co_await std::move(put);
            }
        }(row),
                  "SnvAudioWaves_c.store");
    }
    co_return wave;
}
