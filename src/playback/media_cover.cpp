// Covers of MyMediaCoder_c: one serial queue of jobs (a local audio file's embedded picture read in
// process, else an ffmpeg extraction), and the 96 px square JPEG for lists (made in a worker).

#include "playback/media_coder.h"

#include "core/event_shapers.h"
#include "core/detached_task.h"
#include "core/log_redact.h"
#include "core/logger.h"
#include "core/system/background_pool.h"
#include "core/system/ffmpeg_helper.h"
#include "data/src_infos.h"
#include "data/src_resolve.h"
#include "playback/file_cache_manager.h"
#include "playback/playback_asks.h"
#include "playback/src_store.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTimer>

#include <deque>
#include <mutex>
#include <vector>

#include <qcoro/qcorofuture.h>

#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

using namespace Qt::StringLiterals;

namespace {

using CoverQueue = EventzqQueue_c<MyMediaCoder_c::IconIds>;
using HeldCovers = std::vector<CoverQueue::ItemPtr>;

// The User-Agent sent by runIconJob for an http address when no usable header is left after
// filtering.
const QString kCoverUserAgent = u"Mozilla/5.0 (Linux; Android 14; arm64) AppleWebKit/537.36 (KHTML, like Gecko) "
                                "Chrome/119.0.6045.160 Mobile Safari/537.36 Orvexzq/77"_s;

bool coverIsLocalType(const MySrc_c &src)
{
    const MySrcType_e t = src.type();
    return t == MySrcType_e::Local || t == MySrcType_e::LocalCache || t == MySrcType_e::LocalCacheId;
}

QString coverCacheBase()
{
    SrcStore *store = SrcStore::to();
    return store ? store->getCacheBasePath() : SrcStore::getTempDirectory();
}

// The file of a cover id in the image cache; "" when the cache folder is refused.
QString coverPathOf(const MySrcImage_c &id, const SnvCachePlace_c &place)
{
    // An id is used as a plain file name. An empty one, one with a slash, or ".." gives no path,
    // so the result stays directly inside the image folder.
    if (id.src.isEmpty() || id.src.contains(u'/') || id.src == u".."_s)
        return QString();
    const SnvPrivateFolder_c folder = place.folder(MySrcTemporaryPath_e::Image());
    if (!folder.path) {
        Loggerzq::to().severe(LogzqItem("缓存目录不可用", QStringList{folder.refused}));
        return QString();
    }
    return QDir(*folder.path).filePath(id.src);
}

QString coverPathOf(const MySrcImage_c &id)
{
    // With a SrcStore its own image cache names the file; without one the default cache place is
    // used, through the checks of the overload above.
    SrcStore *store = SrcStore::to();
    if (store)
        return store->imageFileCache().getPathByLocalCacheId(id.src);
    return coverPathOf(id, SrcStore::defaultCachePlace());
}

MySrcImage_c coverIdOf(const MySrc_c &songSrc)
{
    // The id follows from the song's key alone. That lets loadMediaIcon answer it before the job
    // has run, and makes a repeated job write to the same file.
    return MySrcImage_c(SongEntity_c::audioSrcToKey(songSrc), MySrcType_e::LocalCacheId);
}

MySrcImage_c coverCompressIdOf(const MySrc_c &songSrc)
{
    // Same key with "_96" added, so the icon lies beside the full cover without replacing it.
    return MySrcImage_c(SongEntity_c::audioSrcToKey(songSrc) + u"_96"_s, MySrcType_e::LocalCacheId);
}

// Copies the bytes, because the vector belongs to a TagLib object that is gone once
// embeddedPictureOf returns.
QByteArray coverBytesOf(const TagLib::ByteVector &v) { return QByteArray(v.data(), int(v.size())); }

std::optional<QByteArray> coverFromXiph(const TagLib::List<TagLib::FLAC::Picture *> &pics)
{
    if (pics.isEmpty() || !pics.front())
        return std::nullopt;
    return coverBytesOf(pics.front()->data());
}

} // namespace

// Picks the TagLib reader by the lower-cased suffix, not by the content. The two results are
// separate on purpose for runIconJob: tagsRead without bytes means the file has no cover, while
// neither means that ffmpeg should try. An unlisted suffix gives neither.
MyMediaCoder_c::EmbeddedPicture MyMediaCoder_c::embeddedPictureOf(const QString &path)
{
    const QByteArray local = QFile::encodeName(path);
    const QString ext = QFileInfo(path).suffix().toLower();
    EmbeddedPicture out;
    try {
        if (ext == u"mp3"_s) {
            // The false here and in the readers below tells TagLib to skip the audio properties,
            // which a cover does not need.
            TagLib::MPEG::File f(local.constData(), false);
            out.tagsRead = f.isValid();
            if (f.isValid() && f.ID3v2Tag()) {
                const auto frames = f.ID3v2Tag()->frameListMap()["APIC"];
                // Only the first APIC frame is looked at; if it is not a picture frame, bytes
                // stays unset.
                if (!frames.isEmpty())
                    if (auto *pic = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame *>(frames.front()))
                        out.bytes = coverBytesOf(pic->picture());
            }
        } else if (ext == u"flac"_s) {
            TagLib::FLAC::File f(local.constData(), false);
            out.tagsRead = f.isValid();
            if (f.isValid())
                out.bytes = coverFromXiph(f.pictureList());
        } else if (ext == u"m4a"_s || ext == u"aac"_s) {
            TagLib::MP4::File f(local.constData(), false);
            out.tagsRead = f.isValid();
            if (f.isValid() && f.tag() && f.tag()->contains("covr")) {
                const auto covers = f.tag()->item("covr").toCoverArtList();
                if (!covers.isEmpty())
                    out.bytes = coverBytesOf(covers.front().data());
            }
        } else if (ext == u"mp4"_s) {
            // A video's cover is a frame (ffmpeg); only its embedded picture is read here.
            TagLib::MP4::File f(local.constData(), false);
            // tagsRead is left false in this branch, so an mp4 without a cover is not reported as
            // settled and the caller can go on to ffmpeg.
            if (f.isValid() && f.tag() && f.tag()->contains("covr")) {
                const auto covers = f.tag()->item("covr").toCoverArtList();
                if (!covers.isEmpty())
                    out.bytes = coverBytesOf(covers.front().data());
            }
        } else if (ext == u"ogg"_s) {
            TagLib::Ogg::Vorbis::File f(local.constData(), false);
            out.tagsRead = f.isValid();
            if (f.isValid() && f.tag())
                out.bytes = coverFromXiph(f.tag()->pictureList());
        } else if (ext == u"opus"_s) {
            TagLib::Ogg::Opus::File f(local.constData(), false);
            out.tagsRead = f.isValid();
            if (f.isValid() && f.tag())
                out.bytes = coverFromXiph(f.tag()->pictureList());
        }
    } catch (const std::exception &e) {
        Loggerzq::to().severe(LogzqItem("MyMediaCoder_c.readEmbeddedPicture", QStringList{QString::fromUtf8(e.what()), path}));
        // The result is empty with tagsRead false, so a file that throws is handled like a format
        // that is not read here.
        return {};
    }
    // A picture of zero bytes counts as none, so callers can take a set value as real data.
    if (out.bytes && out.bytes->isEmpty())
        out.bytes.reset();
    return out;
}

std::optional<QByteArray> MyMediaCoder_c::readEmbeddedPicture(const QString &path)
{
    return embeddedPictureOf(path).bytes;
}

namespace {
// The icons last made: the songs of an album mostly carry the same picture, made into an icon once.
struct RecentIcons
{
    struct Entry
    {
        QByteArray picture;
        int side = 0;
        QByteArray icon;
    };
    std::mutex lock;
    std::deque<Entry> entries;
    static constexpr size_t kept = 4;
    static constexpr qsizetype largest = 1 << 20; // larger pictures are not kept
};

RecentIcons &recentIcons()
{
    static RecentIcons r;
    return r;
}

std::optional<QByteArray> recentIconOf(const QByteArray &picture, int side)
{
    RecentIcons &r = recentIcons();
    const std::lock_guard guard(r.lock);
    // The side is compared first, as it is cheap; the whole pictures are compared only when it
    // matches.
    for (const RecentIcons::Entry &e : r.entries)
        if (e.side == side && e.picture == picture)
            return e.icon;
    return std::nullopt;
}

void keepRecentIcon(const QByteArray &picture, int side, const QByteArray &icon)
{
    // 1 << 20 is 1,048,576 bytes, and a picture of exactly that size is still kept. With four
    // entries the kept pictures take at most 4 MiB, besides their icons.
    if (picture.size() > RecentIcons::largest)
        return;
    RecentIcons &r = recentIcons();
    const std::lock_guard guard(r.lock);
    r.entries.push_front({picture, side, icon});
    if (r.entries.size() > RecentIcons::kept)
        r.entries.pop_back();
}
} // namespace

// Looks among the recent icons first, then decodes, crops, scales and encodes, and keeps the
// result. Bytes that cannot be decoded or encoded give nothing and are not kept. It runs in worker
// threads and touches no member of the coder.
std::optional<QByteArray> MyMediaCoder_c::compressIcon(const QByteArray &bytes, int side)
{
    if (std::optional<QByteArray> known = recentIconOf(bytes, side))
        return known;
    QBuffer buf;
    buf.setData(bytes);
    QImageReader reader(&buf);
    // The centre square, cut and scaled by the decoder where it can (a JPEG is decoded at a
    // fraction of its size, then smoothed to the side).
    const QSize full = reader.size();
    QImage img;
    if (full.isValid() && !full.isEmpty()) {
        const int sq = std::min(full.width(), full.height());
        // For 1920x1080 the square is 1080 wide and starts at x = 420, y = 0. The clip is in
        // source coordinates and is applied before the scaling.
        reader.setClipRect(QRect((full.width() - sq) / 2, (full.height() - sq) / 2, sq, sq));
        // A picture is only ever made smaller: with side 96 a 64x64 picture stays 64x64. A side of
        // 0 or less means no scaling.
        if (side > 0 && side < sq)
            reader.setScaledSize(QSize(side, side));
        img = reader.read();
    } else {
        // The format did not tell its size before decoding, so the same crop and scaling are done
        // on the decoded image.
        img = reader.read();
        if (!img.isNull()) {
            const int sq = std::min(img.width(), img.height());
            img = img.copy((img.width() - sq) / 2, (img.height() - sq) / 2, sq, sq);
            if (side > 0 && side < sq)
                img = img.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    }
    if (img.isNull())
        return std::nullopt;
    QByteArray out;
    QBuffer w(&out);
    w.open(QIODevice::WriteOnly);
    // JPEG has no alpha channel, so the image is first brought to an opaque format.
    if (!img.convertToFormat(QImage::Format_RGB32).save(&w, "JPEG"))
        return std::nullopt;
    keepRecentIcon(bytes, side, out);
    return out;
}

// The byte array and the side are captured by value, so the job does not depend on this
// coroutine's frame.
QCoro::Task<std::optional<QByteArray>> MyMediaCoder_c::compressIconAsync(QByteArray bytes, int side)
{
    QFuture<std::optional<QByteArray>> future = snvRunInBackground([bytes, side] { return compressIcon(bytes, side); });
    co_return co_await future;
}

namespace {
// Writes a picture to its place in the image cache ("" when the cache is refused: not kept); the
// folder is made only when it is missing.
void writeCoverFile(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty())
        return;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        f.open(QIODevice::WriteOnly);
    }
    // A failed or short write is only logged; callers are not told of it.
    if (!f.isOpen() || f.write(bytes) != bytes.size())
        Loggerzq::to().severe(LogzqItem("MyMediaCoder_c.storeImageByData", QStringList{f.errorString(), path}));
}

// A local file's cover by the tag reader's way, in one job off the loop: its first embedded
// picture kept at coverPath and, with `icon`, its 96 px icon at iconPath.
struct TaggedCover
{
    bool tagsRead = false;
    bool picture = false;
    bool icon = false;
};

// Runs in a worker, so the caller works out both paths beforehand. The icon is made from the bytes
// in memory, without reading the cover file back. `icon` stays false in the result when none was
// asked for or the picture could not be decoded.
TaggedCover storeTaggedCover(const QString &file, const QString &coverPath, bool icon, const QString &iconPath)
{
    const MyMediaCoder_c::EmbeddedPicture pic = MyMediaCoder_c::embeddedPictureOf(file);
    TaggedCover out{pic.tagsRead, pic.bytes.has_value(), false};
    if (!pic.bytes)
        return out;
    writeCoverFile(coverPath, *pic.bytes);
    if (icon)
        if (const std::optional<QByteArray> small = MyMediaCoder_c::compressIcon(*pic.bytes, 96)) {
            writeCoverFile(iconPath, *small);
            out.icon = true;
        }
    return out;
}
} // namespace

QCoro::Task<MySrcImage_c> MyMediaCoder_c::storeImageByData(QByteArray bytes, MySrc_c src, std::optional<MySrcImage_c> id,
                                                           std::optional<QString> basePath)
{
    // A given id wins over the one derived from the source; this is how the 96 px icon is stored
    // under its own name.
    const MySrcImage_c target = id ? *id : coverIdOf(src);
    QString path = coverPathOf(target);
    // basePath counts only while there is no SrcStore. For "/a/b" the place is made of the parent
    // "/a" and the folder "/a/b" itself.
    if (basePath && !SrcStore::to())
        path = coverPathOf(target, SnvCachePlace_c{QFileInfo(*basePath).path(), *basePath});
    writeCoverFile(path, bytes);
    co_return target;
}

QCoro::Task<std::pair<std::optional<QByteArray>, std::optional<MySrcImage_c>>>
MyMediaCoder_c::storeCompressLocalCacheIcon(MySrc_c src, QByteArray bytes, bool onlyLocal)
{
    auto compress = compressIconAsync(bytes, 96);
    const std::optional<QByteArray> small = co_await std::move(compress);
    // Bytes that are no readable picture give neither an icon nor an id.
    if (!small)
        co_return {std::nullopt, std::nullopt};
    // The caller still gets the icon's bytes, but without an id, since nothing was written.
    if (onlyLocal && !coverIsLocalType(src))
        co_return {small, std::nullopt};
    auto store = to().storeImageByData(*small, src, coverCompressIdOf(src));
    const MySrcImage_c id = co_await std::move(store);
    co_return {small, id};
}

// One cover job: resolves the played source, tries the tag reader for local audio, and otherwise
// has ffmpeg write the cover file. `played` is what is read, `songSrc` is what the ids are made
// from. It answers empty ids when the source cannot be read or has no cover.
QCoro::Task<std::optional<MyMediaCoder_c::IconIds>> MyMediaCoder_c::runIconJob(MySrc_c played, MySrc_c songSrc,
                                                                                bool compress)
{
    ++m_iconJobs;
    auto resolve = SnvSrcResolve_c::parsedAudioSrc2PathAndHeaders(played, songSrc, false);
    SnvResolvedSrc resolved = co_await std::move(resolve);
    // Lets go of the caching stream on each way out, early returns and exceptions included. Places
    // that are done with it sooner dispose it and reset the pointer, so the destructor does not
    // dispose it a second time.
    struct Release
    {
        std::shared_ptr<SnvCacheStream_i> s;
        ~Release()
        {
            if (s)
                s->dispose();
        }
    } release{resolved.stream};
    if (!resolved.address || refuseReadWithoutStream(resolved, "MyMediaCoder_c.runIconJob"))
        co_return IconIds{};
    const MySrcImage_c coverId = coverIdOf(songSrc);

    Httpzq_Header headers;
    // Headers that came with the resolved address win; the source type's own are used only when
    // there are none.
    if (resolved.headers)
        headers = *resolved.headers;
    else if (const auto made = MySrcInfo_c::createHeader(played.type()))
        headers = *made;
    // Secrets never go on a command line.
    Httpzq_Header safeHeaders;
    for (const auto &[k, v] : headers)
        if (!LogzqRedact_c::isSecretName(k))
            safeHeaders.insert(k, v);
    if (!FFMpegHelper::hasHeader(safeHeaders) && resolved.address->startsWith(u"http"_s))
        safeHeaders.insert(u"User-Agent"_s, kCoverUserAgent);

    const auto *info = songSrc.infoAs<SongAudioSrcInfo_c>();
    // Without song information or a file name the source is treated as audio.
    const bool isVideo = info && info->fileName && PlaybackAsks::isFileVideo(*info->fileName);

    // A local audio file's picture is read in process, stored and made into its icon in one job
    // off the loop: no ffmpeg process for each song of a scan. A file whose tags were read and
    // hold no picture has no cover.
    if (coverIsLocalType(played) && !isVideo) {
        const MySrcImage_c iconId = coverCompressIdOf(songSrc);
        // The icon path is left empty when no icon is wanted. Both paths are computed here, before
        // the job starts.
        QFuture<TaggedCover> read = snvRunInBackground(&storeTaggedCover, *resolved.address, coverPathOf(coverId), compress,
                                                       compress ? coverPathOf(iconId) : QString());
        const TaggedCover pic = co_await read;
        // Either answer settles the matter. Only when the tags could not be read and no picture
        // was found does the job go on to ffmpeg below.
        if (pic.picture || pic.tagsRead) {
            if (release.s) {
                release.s->dispose();
                release.s.reset();
            }
            if (!pic.picture)
                co_return IconIds{};
            co_return IconIds{coverId, pic.icon ? std::optional(iconId) : std::nullopt};
        }
    }

    // The cover's place (its checks touch the disk) only for the decoder's way: the tag reader's
    // way stores through storeImageByData.
    const QString coverPath = coverPathOf(coverId);
    QDir().mkpath(QFileInfo(coverPath).absolutePath());
    QStringList args;
    args << u"-hide_banner"_s;
    if (const auto text = FFMpegHelper::getHeaderStr(safeHeaders))
        args << u"-headers"_s << *text;
    args << u"-i"_s << *resolved.address << u"-y"_s;
    // Placed after -i, the seek acts on the output: ffmpeg decodes and drops the first second,
    // then the one frame is written.
    if (isVideo)
        args << u"-ss"_s << u"00:00:01.000"_s;
    args << u"-frames:v"_s << u"1"_s << u"-f"_s << u"image2"_s << coverPath;
    FFMpegCommand cmd;
    cmd.inputs.append(FFMpegInput{args});
    auto run = FFMpegHelper::to().runSync(cmd);
    const bool ok = (co_await std::move(run)).has_value();
    // The stream is needed only while ffmpeg reads, so it is released before the icon work starts.
    if (release.s) {
        release.s->dispose();
        release.s.reset();
    }

    std::optional<MySrcImage_c> cover;
    std::optional<QByteArray> embedded;
    // After a failed extraction a local file still gets a try with the tag reader. This also
    // serves videos, which skipped that way above, such as an mp4 with an embedded cover.
    if (!ok) {
        if (coverIsLocalType(played)) {
            embedded = readEmbeddedPicture(*resolved.address);
            if (embedded)
            {
                auto store = storeImageByData(*embedded, songSrc, coverId, coverCacheBase());
                cover = co_await std::move(store);
            }
        }
    } else {
        cover = coverId;
    }
    std::optional<MySrcImage_c> small;
    if (compress && cover) {
        // The embedded picture is still in memory; a cover made by ffmpeg has to be read back from
        // its file.
        std::optional<QByteArray> bytes = embedded;
        if (!bytes) {
            QFile f(coverPath);
            if (f.open(QIODevice::ReadOnly))
                bytes = f.readAll();
        }
        if (bytes && !bytes->isEmpty())
        {
            // onlyLocal is false, so the icon of a remote song is stored as well.
            auto store = storeCompressLocalCacheIcon(songSrc, *bytes, false);
            small = (co_await std::move(store)).second;
        }
    }
    co_return IconIds{cover, small};
}

int MyMediaCoder_c::iconQueueLength() const
{
    // Held jobs are not in the queue yet, so the two counts never overlap. The members are
    // declared as void pointers, and each cast must name the type they were made with.
    const int held = m_iconHeld ? int(std::static_pointer_cast<HeldCovers>(m_iconHeld)->size()) : 0;
    return held + (m_iconQueue ? std::static_pointer_cast<CoverQueue>(m_iconQueue)->length() : 0);
}

std::shared_ptr<void> MyMediaCoder_c::holdIconQueue()
{
    ++m_iconHolds;
    // A shared_ptr made with a deleter runs it even for a null pointer. So the handle carries no
    // object, and its last copy going away ends the hold.
    return std::shared_ptr<void>(nullptr, [](void *) { to().releaseIconQueue(); });
}

void MyMediaCoder_c::releaseIconQueue()
{
    // Holds are counted: with two of them, the first release goes from 2 to 1 and returns, and the
    // second reaches 0 and posts the jobs. With nothing held there is nothing to post.
    if (--m_iconHolds > 0 || !m_iconHeld)
        return;
    // The member is emptied before the jobs are posted, so iconQueueLength does not count them
    // twice.
    const auto held = std::static_pointer_cast<HeldCovers>(std::exchange(m_iconHeld, nullptr));
    if (!m_iconQueue)
        m_iconQueue = std::make_shared<CoverQueue>();
    std::static_pointer_cast<CoverQueue>(m_iconQueue)->postAll(*held);
}

// Wraps runIconJob in a queue item and sends it one of three ways: posted or held without waiting,
// run at once in the background, or awaited. Only the first way respects a hold; a fast or awaited
// call goes straight to the queue.
QCoro::Task<MyMediaCoder_c::IconIds> MyMediaCoder_c::loadMediaIcon(MySrc_c played, MySrc_c songSrc, bool compress,
                                                                   bool fastRun, bool waitIconSave)
{
    if (!m_iconQueue)
        m_iconQueue = std::make_shared<CoverQueue>();
    auto queue = std::static_pointer_cast<CoverQueue>(m_iconQueue);
    auto item = CoverQueue::Item::make([this, played, songSrc, compress](std::optional<std::monostate>)
                                           -> QCoro::Task<std::optional<IconIds>> {
        auto job = runIconJob(played, songSrc, compress);
        std::optional<IconIds> ids;
        // The exception is set aside so that the step below is told after a failed job too; it is
        // then thrown on to the queue.
        std::exception_ptr failure;
        try {
            ids = co_await std::move(job);
        } catch (...) {
            failure = std::current_exception();
        }
        // Told on the next turn of the loop, once the queue has let the job go.
        QTimer::singleShot(0, [] { PlaybackAsks::coverQueueStep(); });
        if (failure)
            std::rethrow_exception(failure);
        co_return ids;
    });
    if (!waitIconSave && !fastRun) {
        if (m_iconHolds > 0) {
            if (!m_iconHeld)
                m_iconHeld = std::make_shared<HeldCovers>();
            std::static_pointer_cast<HeldCovers>(m_iconHeld)->push_back(item);
        } else {
            queue->post(item);
        }
        // These ids are computed, not confirmed: they say where the cover will lie if the job
        // finds one. The icon's id is given only when one was asked for.
        co_return IconIds{coverIdOf(songSrc), compress ? std::optional(coverCompressIdOf(songSrc)) : std::nullopt};
    }
    if (!waitIconSave) {
        // The lambda captures nothing and takes all it needs as parameters, which are copied into
        // the coroutine's frame. Captures would be lost once this function returns, while the
        // detached task still runs.
        auto runInBackground = [](std::shared_ptr<CoverQueue> q, CoverQueue::ItemPtr it, bool fast) -> QCoro::Task<void> {
            auto run = q->notify(it, fast);
            co_await std::move(run);
        };
        snvDetach(runInBackground(queue, item, fastRun), "MyMediaCoder_c.loadMediaIcon");
        co_return IconIds{coverIdOf(songSrc), compress ? std::optional(coverCompressIdOf(songSrc)) : std::nullopt};
    }
    auto run = queue->notify(item, fastRun);
    const std::optional<IconIds> out = co_await std::move(run);
    // A queue that answers without a result gives two empty ids.
    co_return out ? *out : IconIds{};
}
