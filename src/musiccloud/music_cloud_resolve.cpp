/*
 * Turns a cloud file id into a playback URL with a deadline; an id of the wrong length, a failed
 * lookup or a URL without scheme or host gives no result.
 */
#include "musiccloud/music_cloud_resolve.h"

#include "musiccloud/music_cloud_store.h"

#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

QCoro::Task<std::optional<SongSrcCacheValue_c>> MusicCloudResolve_c::resolve(MySrc_c src)
{
    if (src.src.size() != fileIdLength)
        co_return std::nullopt;
    auto get = MusicCloudStore::to().cloud_netGetFileUrl(src.src);
    const std::optional<QString> url = co_await std::move(get);
    if (!url)
        co_return std::nullopt;
    const QUrl parsed(*url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().isEmpty() || parsed.host().isEmpty())
        co_return std::nullopt;
    bool ok = false;
    const qint64 t = QUrlQuery(parsed).queryItemValue(u"t"_s).toLongLong(&ok);
    SongSrcCacheValue_c value;
    // A "t" of 1000 gives 11800. A missing or non-numeric one counts as 0, giving 10800.
    value.deadline = (ok ? t : 0) + urlLifetime;
    value.audio << MySrc_c(*url, src.info->copyWith());
    co_return value;
}
