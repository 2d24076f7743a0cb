// ffprobe JSON and libmpv metadata from outside: every reader of the media information answers
// without crashing, and the cleaned format never keeps an unusable tag text.
#include "playback/media_coder.h"
#include "playback/media_info.h"

#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto info = SnvMediaInfo_c::fromJsonStr(text);
    if (!info)
        return 0;
    const SnvMediaInfo_c cleaned(SnvMediaInfo_c::cleanFormat(info->json));
    const QJsonObject tags = cleaned.json.value(QStringLiteral("format")).toObject().value(QStringLiteral("tags")).toObject();
    for (auto it = tags.begin(); it != tags.end(); ++it)
        if (it->isString() && !SnvMediaInfo_c::isUsableTagText(it->toString()))
            std::abort();
    (void)cleaned.getTagTitle();
    (void)cleaned.getTagArtist();
    (void)cleaned.getTagYear();
    (void)cleaned.tryGetDuration();
    (void)cleaned.tryGetSize();
    (void)cleaned.tryGetBitrate();
    for (const auto &s : cleaned.getStreams()) {
        (void)s.getFps();
        (void)s.getChannels();
    }
    (void)MyMediaCoder_c::getTagLyric(cleaned);
    return 0;
}
