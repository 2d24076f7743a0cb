#pragma once
// What the /getSrc route and the source URLs read of the player, the caches and the library; the
// module installs the real answers (the defaults serve nothing).

#include "core/media_src/my_src.h"
#include "data/src_resolve.h"

#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

struct SnvLanStreamEnv_c
{
    static SnvLanStreamEnv_c &to();
    // Back to the defaults (tests).
    static void resetForTest();

    // The audio source the player chooses for a source at the preferred quality.
    std::function<QCoro::Task<std::optional<MySrc_c>>(MySrc_c)> parseCrude =
        [](MySrc_c) -> QCoro::Task<std::optional<MySrc_c>> { co_return std::nullopt; };
    // A relayed source's address and request headers.
    std::function<QCoro::Task<SnvResolvedSrc>(MySrc_c cacheSrc, MySrc_c parsed)> resolveRelay =
        [](MySrc_c, MySrc_c) -> QCoro::Task<SnvResolvedSrc> { co_return SnvResolvedSrc(); };
    // The path of a media (audio cache) or image (image cache) file by its local cache id.
    std::function<QString(const QString &cacheId, bool isMediaSrc)> cachePath = [](const QString &, bool) {
        return QString();
    };
    // A source (audio, video, cover, lyric) of a song the program holds as its own (library,
    // current list without the songs of peers): a peer may be relayed it.
    std::function<bool(const MySrc_c &src)> isKnownSource = [](const MySrc_c &) { return false; };
    // A file inside the program's audio (media) or image cache folder.
    std::function<bool(const QString &path, bool isMediaSrc)> isCacheFile = [](const QString &, bool) { return false; };
    // A cover image the program holds as a song's icon.
    std::function<bool(const QString &path)> isKnownImageFile = [](const QString &) { return false; };
};
