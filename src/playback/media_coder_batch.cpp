// Local files read into songs several at a time: a scan hands the loop one batch instead of a
// round trip per file for its cache lookup, probe parse and cache save.
#include "playback/media_coder.h"

#include "core/logger.h"
#include "core/system/background_pool.h"
#include "core/system/ffmpeg_helper.h"
#include "data/audio_quality.h"
#include "data/snv_database.h"
#include "data/song_caches.h"
#include "data/src_infos.h"
#include "playback/song_info_cache_db.h"

#include <QFileInfo>

#include <qcoro/qcorofuture.h>

using namespace Qt::StringLiterals;

// Turns a list of local files into songs in the same order, in four steps: cache lookup, one
// probing round for the misses, one background parse, one save. The lists infos, srcs, keys and
// found all run parallel to `files`, so index i means the same file in each. Failures of the
// lookup or the save are logged and the songs are still returned. A file without information still
// yields a song, named after its file.
QCoro::Task<QList<SongEntity_c>> MyMediaCoder_c::loadLocalMediaInfos(QList<LocalFile_c> files)
{
    const qsizetype n = files.size();
    QList<std::shared_ptr<SongAudioSrcInfo_c>> infos;
    QList<MySrc_c> srcs;
    QStringList keys;
    infos.reserve(n);
    srcs.reserve(n);
    keys.reserve(n);
    for (const LocalFile_c &f : std::as_const(files)) {
        auto si = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
        si->size = f.size;
        si->quality = MyAudioQuality_e::Undefined;
        si->fileName = QFileInfo(f.path).fileName();
        infos << si;
        srcs << MySrc_c(f.path, si);
        // The key is taken before duration and quality are known; the lookup and the later save
        // both use this same string, so a saved row can be found again.
        keys << SongEntity_c::audioSrcToKey(srcs.last());
    }

    QList<std::optional<SongInfoEntity_c>> found(n);
    if (SnvDataBase::isOpen()) {
        try {
            auto read = SongInfoCacheEntityDB::firstDataOfAudioSrcKeys(keys);
            found = co_await std::move(read);
        } catch (const std::exception &e) {
            // Probed below instead.
            Loggerzq::to().severe(LogzqItem("MyMediaCoder_c.loadLocalMediaInfos", QStringList{QString::fromUtf8(e.what())}));
        }
        // found[i] is read for each i below n further down, so an answer of another length is
        // dropped and each file counts as a miss.
        if (found.size() != n)
            found = QList<std::optional<SongInfoEntity_c>>(n);
    }

    // Maps a probe's position back to its file: with four files and misses at 1 and 3, probed is
    // {1, 3}, and answer j = 1 belongs to found[3].
    QList<qsizetype> probed;
    QStringList paths;
    for (qsizetype i = 0; i < n; ++i)
        if (!found[i]) {
            probed << i;
            paths << files[i].path;
        }
    if (!paths.isEmpty()) {
        auto probing = FFMpegHelper::to().runLocalProbes(paths);
        QList<std::optional<QByteArray>> outputs = co_await std::move(probing);
        // The parser is fetched here, on the calling side, and moved into the job as a capture.
        QFuture<QList<std::optional<SongInfoEntity_c>>> parsing = snvRunInBackground(
            [parse = FFMpegHelper::probeParser()](QList<std::optional<QByteArray>> outs) {
                QList<std::optional<SongInfoEntity_c>> read;
                read.reserve(outs.size());
                for (const std::optional<QByteArray> &out : std::as_const(outs)) {
                    const std::optional<QJsonObject> json = out ? parse(*out) : std::nullopt;
                    // A failed probe still takes its slot in the list; skipping it would shift the
                    // later answers onto the wrong files.
                    if (!json || json->isEmpty()) {
                        read << std::nullopt;
                        continue;
                    }
                    read << songInfoOf(SnvMediaInfo_c(SnvMediaInfo_c::cleanFormat(*json)), std::nullopt);
                }
                return read;
            },
            std::move(outputs));
        const QList<std::optional<SongInfoEntity_c>> read = co_await parsing;
        QList<SongInfoCacheEntityDB> rows;
        for (qsizetype j = 0; j < probed.size() && j < read.size(); ++j) {
            const qsizetype i = probed[j];
            found[i] = read[j];
            // Only files that gave information get a row, so a failed one is a miss again at the
            // next lookup.
            if (read[j])
                rows << SongInfoCacheEntityDB::fromCreate(srcs[i].toString(), keys[i], *read[j], std::nullopt, std::nullopt,
                                                          std::nullopt, files[i].size);
        }
        try {
            auto save = SongInfoCacheDb_c::saveAll(std::move(rows));
            co_await std::move(save);
        } catch (const std::exception &e) {
            Loggerzq::to().severe(LogzqItem("MyMediaCoder_c.loadLocalMediaInfos", QStringList{QString::fromUtf8(e.what())}));
        }
    }

    QList<SongEntity_c> songs;
    songs.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const QString &path = files[i].path;
        const std::optional<SongInfoEntity_c> &info = found[i];
        MySrc_c src = srcs[i];
        if (info) {
            const auto &si = infos[i];
            si->duration = info->duration;
            // The size is passed in bits: 5,000,000 bytes go in as 40,000,000. An unknown duration
            // is passed as 0.
            si->quality = MyAudioQuality_c::getQuality_bySizeDur(files[i].size * 8, info->duration.value_or(0));
            src = MySrc_c(path, si);
        }
        // The fallback drops just the last suffix: "a.b.mp3" becomes "a.b".
        const QString name = info && !info->name.isEmpty() ? info->name : QFileInfo(path).completeBaseName();
        SongEntity_c song(name, info ? info->artist : QString(), {src}, 1000000);
        if (info)
            song.info = *info;
        // The cover is extracted in the background; the ids are known at once.
        const IconIds icons = co_await loadMediaIcon(src, src, true, false, false);
        if (icons.first)
            song.icon = *icons.first;
        song.icon_96 = icons.second;
        songs << std::move(song);
    }
    co_return songs;
}
