// Video-site answers, music-cloud folder documents and id texts from outside: reading never
// crashes, a BV id found converts to a number and back to the same id, and a folder's file list
// writes back to a text that reads the same files.

#include "bilibili/bili_ids.h"
#include "bilibili/bili_records.h"
#include "musiccloud/music_cloud_records.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    if (const auto av = BiliIds_c::biliAvidToBvid(text)) {
        const auto back = BiliIds_c::biliBvidToAvid(*av);
        if (!back || BiliIds_c::avToBv(*back) != *av)
            std::abort();
    }
    (void)BiliIds_c::getBvidFromStr(text);
    (void)BiliIds_c::getAuidFromStrToInt(text);

    if (const auto json = JsonNode_c::parse(text)) {
        try {
            const BiliVideoInfoEntity_c v = BiliVideoInfoEntity_c::fromJson(*json);
            for (const BiliVideoInfoEntity_c &item : v.getList())
                (void)item.toSong();
        } catch (const JsonTypeError_c &) {
        }
    }

    MusicCloudEntity_c folder = MusicCloudEntity_c::fromJsonStr(text);
    (void)folder.toJson().toJsonText();
    MusicCloudEntity_c files;
    files.files = text;
    if (const auto rows = musicCloudContentList(files)) {
        for (const MusicCloudListItem_c &row : *rows)
            (void)row.toSong();
        const qsizetype n = files.parseContentFiles()->size();
        MusicCloudEntity_c again;
        again.files = files.saveContentFiles();
        if (!again.parseContentFiles() || again.parseContentFiles()->size() != n)
            std::abort();
    }
    return 0;
}
