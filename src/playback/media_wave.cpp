// Waveforms: ffmpeg draws the file's waveform picture, whose lit pixels per column become the
// column heights; the audio store keeps them in memory and in the waveform collection.

#include "playback/audio_wave_image.h"
#include "playback/media_coder.h"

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
        if (p[0] || p[1] || p[2] || p[3])
            ++list[i % width];
    }
    maxPoint = 1;
    for (int v : list)
        maxPoint = std::max(maxPoint, v);
}

QJsonObject SnvAudioWaveImage_c::toJson() const
{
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
    return u"showwavespic=s="_s + QString::number((durationMs / 1000) * 10) + u"x512"_s;
}

QCoro::Task<std::optional<SnvAudioWaveImage_c>> MyMediaCoder_c::loadAudioWave(QString path, qint64 durationMs)
{
    if (!QFileInfo::exists(path) || durationMs < 1000)
        co_return std::nullopt;
    const QString out = SrcStore::getSaveToPrivateDirectoryFilePath(u"audioWave.png"_s);
    QDir().mkpath(QFileInfo(out).absolutePath());
    QStringList args;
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
