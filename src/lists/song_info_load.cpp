// Refreshing song information in bulk: the mode sheet, the run under the loading overlay and the
// steps of one song.
#include "lists/song_info_load.h"

#include "core/completer.h"
#include "core/detached_task.h"
#include "core/loop_clock.h"
#include "data/src_infos.h"
#include "kit/design_units.h"
#include "kit/icons.h"
#include "kit/popup/my_popup.h"
#include "kit/text_views.h"
#include "library/playlist_store.h"
#include "library/song_info_net_entity.h"
#include "lists/playlist_songs.h"
#include "lyricstore/lyric_store.h"
#include "playback/file_cache_manager.h"
#include "playback/media_coder.h"
#include "playback/src_store.h"

#include <QFile>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Kinds whose cover may stay a reference on this device: loadItem keeps it as found, while other
// kinds take the upload path. LocalContentUrl is not in the set, so it counts as one of the
// others.
bool songInfoIsLocalKind(MySrcType_e t)
{
    return t == MySrcType_e::Local || t == MySrcType_e::LocalCache || t == MySrcType_e::LocalCacheId;
}

// The id travels as decimal text, 1234 becoming "1234", which loadItem and bindLyricLabel read
// back with toLongLong.
MySrc_c songInfoMyIdLyric(qint64 id)
{
    return MySrc_c(QString::number(id), std::make_shared<SongAppendLyricInfo_c>(MySrcType_e::MyId));
}

// The run over the songs: one at a time, each at least 700 ms, stopped between songs by the
// overlay's cancel flag.
QCoro::Task<int> songInfoLoadWork(std::shared_ptr<SongInfoLoadRun_c> run, std::shared_ptr<QList<SongEntity_c>> songs,
                                  std::shared_ptr<MyRxObj_c<bool>> cancel)
{
    // loadItem edits the element through a reference across its suspensions, so nothing may insert
    // into, remove from or replace this list while the run lasts. The shared pointer only keeps
    // the list alive.
    for (int i = 0; i < songs->size(); ++i) {
        // A missing flag, or one without a value, counts as not cancelled.
        if (cancel && cancel->value().value_or(false))
            break;
        run->song.setValue((*songs)[i]);
        // The timer starts before the song's work and is awaited after it, so the two overlap:
        // work of 200 ms waits 500 ms more, work of 1500 ms waits no longer.
        Completerzq_c<bool> minTime;
        auto timer = LoopClock_c::current().startTimer(std::chrono::milliseconds(700), [minTime]() mutable { minTime.complete(true); });
        auto item = run->loadItem((*songs)[i]);
        const bool ok = co_await std::move(item);
        co_await minTime;
        if (ok)
            ++run->refreshed;
        // A failed song still counts as processed: three songs with one failure end at processed
        // 3, refreshed 2.
        ++run->processed;
        // processed is a plain int that no watcher follows, so step is written back with its own
        // value to make the view read the head line again.
        run->step.setValue(run->step.value());
    }
    co_return run->refreshed;
}

} // namespace

// ---- progress

QString SongInfoLoadRun_c::headLine() const
{
    const QString name = song.value() ? song.value()->name : QString();
    // processed counts finished songs, so the first of three shows as "0/3:name" while it is being
    // worked on.
    return QString::number(processed) + u"/"_s + QString::number(total) + u":"_s + name;
}

QString SongInfoLoadRun_c::stepLine() const
{
    return u"『"_s + QString::number(percent.value().value_or(0.0), 'f', 2) + u"%』"_s + step.value().value_or(QString());
}

void SongInfoLoadRun_c::setProcess(const QString &text, double value)
{
    percent.setValue(value);
    step.setValue(text);
}

// self must own this object, as the view keeps a weak pointer made from it. The returned widget
// has no parent yet, so the caller has to hand it to an owner.
QWidget *SongInfoLoadRun_c::buildProgressView(std::shared_ptr<SongInfoLoadRun_c> self)
{
    auto *w = new QWidget;
    w->setObjectName(u"songInfoProgress"_s);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, int(r(10)), 0, int(r(10)));
    auto *head = new MyTextCross(headLine());
    head->setObjectName(u"songInfoHead"_s);
    head->align = Qt::AlignCenter;
    auto *line = new MyTextCross(stepLine());
    line->setObjectName(u"songInfoStep"_s);
    line->align = Qt::AlignCenter;
    col->addWidget(head);
    col->addWidget(line);
    QPointer<MyTextCross> h = head;
    QPointer<MyTextCross> l = line;
    // The watchers are stored in this run's own members; a strong pointer in them would form a
    // cycle and the run would never be freed.
    std::weak_ptr<SongInfoLoadRun_c> weak = self;
    auto refresh = [h, l, weak] {
        auto run = weak.lock();
        if (!run)
            return;
        if (h) {
            h->text = run->headLine();
            h->updateGeometry();
            h->update();
        }
        if (l) {
            l->text = run->stepLine();
            l->updateGeometry();
            l->update();
        }
    };
    // Each subscription is tied to the widget, so the watchers end with the view even if the run
    // goes on.
    StreamzqSubscription_c::keepWhileAlive(w, song.addWatcher(refresh));
    StreamzqSubscription_c::keepWhileAlive(w, step.addWatcher(refresh));
    StreamzqSubscription_c::keepWhileAlive(w, percent.addWatcher(refresh));
    return w;
}

// ---- one song

void SongInfoLoadRun_c::readCrudeIconData(const MySrcImage_c &icon, std::optional<QByteArray> &bytes)
{
    // loadItem calls this twice with the same buffer. Bytes already read from the original cover
    // win, so the second call does not replace them.
    if (bytes && !bytes->isEmpty())
        return;
    QString path = icon.src;
    // Here src is a cache id and not a path, so the image cache has to translate it before the
    // file can be opened.
    if (icon.type() == MySrcType_e::LocalCacheId) {
        SrcStore *s = SrcStore::to();
        if (!s)
            return;
        path = s->imageFileCache().getPathByLocalCacheId(icon.src);
    }
    if (path.isEmpty())
        return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    // An empty file leaves a present but empty array, which is why callers test isEmpty() as well
    // as presence.
    bytes = f.readAll();
}

SongInfoNetEntity_c SongInfoLoadRun_c::buildRecord(const SongEntity_c &song, const MySrc_c &first, const MySrc_c &parsed,
                                                   std::optional<qint64> lrcid)
{
    const auto *pi = parsed.infoAs<SongAudioSrcInfo_c>();
    const auto *fi = first.infoAs<SongAudioSrcInfo_c>();
    // Takes the field from the source that was read, then from the song's own source, else leaves
    // it empty. Only presence is tested: an empty but present hash in parsed still wins.
    auto pick = [pi, fi]<typename T>(T SongAudioSrcInfo_c::*member) -> T {
        if (pi && pi->*member)
            return pi->*member;
        return fi ? fi->*member : T();
    };
    SongInfoNetEntity_c rec;
    rec.uid = -1;
    rec.state = 200;
    rec.src = first;
    // The key comes from first and not from parsed, which may be a cached copy, so the record
    // belongs to the source the song itself carries.
    rec.src_hash = SongEntity_c::audioSrcToKey(first);
    rec.hash_md5 = pick(&SongAudioSrcInfo_c::hash_md5);
    rec.hash_sha1 = pick(&SongAudioSrcInfo_c::hash_sha1);
    rec.filename = pick(&SongAudioSrcInfo_c::fileName);
    rec.size = pick(&SongAudioSrcInfo_c::size);
    rec.title = song.name;
    rec.artist = song.artist;
    rec.album = song.info.album;
    rec.track = song.info.track;
    rec.duration = song.info.duration;
    if (!song.icon.src.isEmpty())
        rec.icon_crude = song.icon;
    rec.icon_96 = song.icon_96;
    rec.lrcid = lrcid;
    return rec;
}

QCoro::Task<std::optional<qint64>> SongInfoLoadRun_c::loadLyric(SongEntity_c &song, MySrc_c src, MySrc_c parsed)
{
    // With mode set, a lyric that is already bound is kept; the source mode goes on and may
    // replace it.
    if (song.isNetLyriczq() && mode)
        co_return std::nullopt;
    LyricStore *ls = LyricStore::to();
    if (!ls)
        co_return std::nullopt;
    LyricLookupArgs_c a;
    // The lookup only finds the lyric; publishing is left to the uploadLyric call below, whose id
    // is needed for the binding.
    a.doUploadLyric = false;
    a.enableCloudLyric = false;
    a.enableCache = mode;
    a.doErrTip = false;
    auto find = ls->load_lyricSrc_fromSong(song, src, parsed, a);
    const LyricLookupResult_c found = co_await std::move(find);
    if (!found.lyric || found.lyric->lrc.isEmpty())
        co_return std::nullopt;
    auto up = ls->uploadLyric(song, *found.lyric, found.text);
    const std::optional<qint64> id = co_await std::move(up);
    // Without a positive id there is nothing to bind, so song.lyric keeps its former value.
    if (!id || *id <= 0)
        co_return std::nullopt;
    song.lyric = songInfoMyIdLyric(*id);
    co_return id;
}

// In cloud mode a server record ends the work early. Otherwise the source is read in a fixed
// order: tags, lyric, cover, thumbnail, publishing. Later steps use earlier results: the lyric
// lookup gets the song with its new name, the thumbnail reuses the cover bytes, and the record
// collects everything.
QCoro::Task<bool> SongInfoLoadRun_c::loadItem(SongEntity_c &song)
{
    const MySrc_c *firstPtr = song.firstAudio();
    if (!firstPtr)
        co_return false;
    // A copy, because the song is changed and the coroutine suspended several times while this
    // source is still needed.
    const MySrc_c first = *firstPtr;
    // The clearing must finish before the probe below, or the source mode could read the old
    // cached data again.
    if (!mode)
        if (SrcStore *s = SrcStore::to()) {
            auto clear = s->clearMediaSrcCache(first);
            co_await std::move(clear);
        }

    setProcess(u"加载云信息"_s, 20);
    // Every miss in this block, be it no store, no lookup argument or no record, falls through to
    // reading the source.
    if (mode)
        if (PlaylistStore *store = PlaylistStore::to())
            if (const auto arg = SongInfoNetArg_c::fromAudioSrc(&first)) {
                auto ask = store->load_songInfo({*arg});
                const auto records = co_await std::move(ask);
                if (records && !records->isEmpty()) {
                    const SongInfoNetEntity_c &rec = records->first();
                    // mode is true in this block, so setInfo only fills gaps: a song named "A"
                    // keeps its name when the record says "B", and an unnamed one becomes "B".
                    if (setInfo(song.name.isEmpty(), rec.title && !rec.title->isEmpty()))
                        song.name = *rec.title;
                    if (setInfo(song.artist.isEmpty(), rec.artist && !rec.artist->isEmpty()))
                        song.artist = *rec.artist;
                    SongInfoEntity_c tags = song.info;
                    tags.name = song.name;
                    tags.artist = song.artist;
                    tags.album = rec.album;
                    tags.track = rec.track;
                    tags.duration = rec.duration;
                    song.info = tags;
                    if (setInfo(!song.isNetLyriczq(), rec.lrcid && *rec.lrcid > 0))
                        song.lyric = songInfoMyIdLyric(*rec.lrcid);
                    if (setInfo(song.icon.src.isEmpty(), rec.icon_crude && !rec.icon_crude->src.isEmpty()))
                        song.icon = *rec.icon_crude;
                    if (setInfo(!song.icon_96 || song.icon_96->src.isEmpty(), rec.icon_96 && !rec.icon_96->src.isEmpty()))
                        song.icon_96 = rec.icon_96;
                    setProcess(u"已完成"_s, 100);
                    // Returning here skips the publishing at the end, so a record that came from
                    // the server is not posted back.
                    co_return true;
                }
            }

    setProcess(u"加载歌曲信息"_s, 30);
    // parsed is the source that was really read and may differ from first. media and tags can each
    // be missing, so they are tested separately.
    auto probe = MyMediaCoder_c::to().loadMediaInfoByAudioSrc(first, true, mode);
    const auto [parsed, media, tags] = co_await std::move(probe);
    if (tags) {
        song.info = *tags;
        if (setInfo(song.name.isEmpty(), !tags->name.isEmpty()))
            song.name = tags->name;
        if (setInfo(song.artist.isEmpty(), !tags->artist.isEmpty()))
            song.artist = tags->artist;
    }
    if (media)
        if (auto *info = song.audio.first().infoAs<SongAudioSrcInfo_c>()) {
            // Written into the song's own source, because that source is what buildRecord receives
            // as first.
            if (const auto d = media->tryGetDuration())
                info->duration = *d;
            if (const auto sz = media->tryGetSize())
                info->size = *sz;
        }

    setProcess(u"加载歌词"_s, 50);
    std::optional<qint64> lrcid;
    if (setInfo(!song.isNetLyriczq(), true)) {
        auto lyric = loadLyric(song, first, parsed);
        lrcid = co_await std::move(lyric);
    }
    // Without a newly published lyric the record carries the existing binding: a lyric src of
    // "5678" gives 5678, and text that is no number leaves lrcid unset.
    if (!lrcid) {
        bool ok = false;
        const qint64 n = song.lyric.src.toLongLong(&ok);
        if (ok)
            lrcid = n;
    }

    std::optional<QByteArray> crude;
    if (setInfo(song.icon.src.isEmpty(), true)) {
        setProcess(u"加载原图标"_s, 60);
        auto icon = MyMediaCoder_c::to().loadMediaIcon(parsed, first, false);
        const auto ids = co_await std::move(icon);
        if (const auto &img = ids.first; img && !img->src.isEmpty()) {
            // A local song refers to the picture directly. For other kinds the bytes are uploaded
            // and the cover becomes the returned source; if the upload yields none, the old cover
            // stays.
            if (songInfoIsLocalKind(first.type())) {
                song.icon = *img;
            } else {
                readCrudeIconData(*img, crude);
                if (crude && !crude->isEmpty())
                    if (SrcStore *s = SrcStore::to()) {
                        setProcess(u"上传原图标"_s, 70);
                        SnvCosUploadArgs_c a;
                        a.fileType = 1;
                        a.getDownloadSrc = true;
                        a.in_data = *crude;
                        // Maps the upload onto 70 to 80 percent: half sent shows 75. The parameter
                        // total hides the run's song count of the same name, and the test avoids
                        // dividing by zero.
                        a.onSendProgress = [this](qint64 sent, qint64 total) {
                            if (total > 0)
                                setProcess(u"上传原图标"_s, 70 + 10.0 * double(sent) / double(total));
                        };
                        auto up = s->cos_upload(std::nullopt, a);
                        const auto uploaded = co_await std::move(up);
                        if (uploaded.first)
                            song.icon = MySrcImage_c::fromMySrc(*uploaded.first);
                    }
            }
        }
    }

    if (setInfo(!song.icon_96 || song.icon_96->src.isEmpty(), (crude && !crude->isEmpty()) || !song.icon.src.isEmpty())) {
        // Fills the buffer when the step above read no bytes, as with a local cover or one kept in
        // cloud mode. If src cannot be opened as a file, the thumbnail is skipped.
        if (!song.icon.src.isEmpty())
            readCrudeIconData(song.icon, crude);
        if (crude && !crude->isEmpty()) {
            setProcess(u"压缩缩略图"_s, 80);
            auto small = MyMediaCoder_c::storeCompressLocalCacheIcon(first, *crude, true);
            const auto [bytes, image] = co_await std::move(small);
            // With both results the image is used as it is; with bytes alone they are uploaded
            // first, on the 80 to 90 percent stretch.
            if (bytes && image) {
                song.icon_96 = *image;
            } else if (bytes) {
                if (SrcStore *s = SrcStore::to()) {
                    setProcess(u"上传缩略图"_s, 80);
                    SnvCosUploadArgs_c a;
                    a.fileType = 4;
                    a.getDownloadSrc = true;
                    a.in_data = *bytes;
                    a.onSendProgress = [this](qint64 sent, qint64 total) {
                        if (total > 0)
                            setProcess(u"上传缩略图"_s, 80 + 10.0 * double(sent) / double(total));
                    };
                    auto up = s->cos_upload(std::nullopt, a);
                    const auto uploaded = co_await std::move(up);
                    if (uploaded.first)
                        song.icon_96 = MySrcImage_c::fromMySrc(*uploaded.first);
                }
            }
        }
    }

    // The record is built before the post is detached, so it holds the finished song. The result
    // does not wait for the post or depend on it.
    if (PlaylistStore *store = PlaylistStore::to())
        snvDetach(store->post_songInfo_add(buildRecord(song, song.audio.first(), parsed, lrcid)), "SongInfoLoad.publish");
    setProcess(u"已完成"_s, 100);
    co_return true;
}

// ---- the statics of the song list

bool PlaylistSongs::canLoadSongInfo(const MySrc_c *src)
{
    if (!src || src->src.isEmpty())
        return false;
    // Kinds not listed, Bili and Orvexzq among them, are refused; the menus use this to hide the
    // row or filter the songs on offer.
    switch (src->type()) {
    case MySrcType_e::UrlLink:
    case MySrcType_e::AliDrive:
    case MySrcType_e::BaiduPan:
    case MySrcType_e::Drive115:
    case MySrcType_e::Webdav:
    case MySrcType_e::MyLink:
    case MySrcType_e::MyId:
    case MySrcType_e::MyCos:
    case MySrcType_e::Local:
    case MySrcType_e::LocalCache:
    case MySrcType_e::LocalCacheId:
    case MySrcType_e::LocalContentUrl:
        return true;
    default:
        return false;
    }
}

QCoro::Task<int> PlaylistSongs::showLoadSongInfoTip(std::shared_ptr<QList<SongEntity_c>> songs)
{
    if (!songs || songs->isEmpty())
        co_return 0;
    // Three states: unset means the sheet was closed without a choice, otherwise the value is the
    // chosen mode. Hence *mode is tested for presence and **mode is the bool.
    auto mode = std::make_shared<std::optional<bool>>();
    auto entry = [mode](const QString &title, const QString &info, bool value) {
        MySettingListItemData_c row;
        row.title = title;
        row.infoCross = info;
        row.longInfo = true;
        row.normalAction = []() -> QWidget * { return new MySvg(u"pointRight"_s, r(50)); };
        row.onItemTap = [mode, value](MySettingList *, const MySettingListItemData_c &, int) {
            *mode = value;
            MyPopup::closeTop();
        };
        return row;
    };
    MySelectOptions_c o;
    o.depict = u"• 即将读取并更新 "_s + QString::number(songs->size()) +
               u" 首歌曲信息\n• 更新歌曲信息时会将新信息覆盖歌曲原有的封面、标题、歌手、歌词等。\n• 请选择歌曲信息读取方式："_s;
    o.data = QList<MySettingListItemData_c>{
        entry(u"尝试Sonvia云缓存（推荐）"_s,
              u"• 如果Sonvia云服务存在该歌曲信息缓存，则直接引用，否则从缓存文件或歌曲源文件中读取信息\n• 如果成功引用缓存，处理时会快非常多！"_s, true),
        entry(u"读取源文件"_s,
              u"• 不尝试云缓存和本地缓存，直接从歌曲源文件中读取信息，速度很慢\n• 若本机无法访问源文件将读取失败，建议仅在修改了歌曲文件信息需要更新时使用"_s, false)};
    auto show = MyPopup::showSelect(u"选择读取方式"_s, o);
    co_await std::move(show);
    if (!*mode)
        co_return 0;
    auto run = showLoadSongInfo(songs, **mode);
    co_return co_await std::move(run);
}

QCoro::Task<int> PlaylistSongs::showLoadSongInfo(std::shared_ptr<QList<SongEntity_c>> songs, bool mode)
{
    if (!songs || songs->isEmpty())
        co_return 0;
    auto run = std::make_shared<SongInfoLoadRun_c>(mode);
    run->total = int(songs->size());
    // Gives the head line a name before the worker starts.
    run->song.setValue(songs->first());
    QWidget *view = run->buildProgressView(run);
    std::function<void()> onCancel;
    // Cancelling is only looked at between songs, so a single song gets no cancel action. The
    // callback does nothing itself; the worker reads the flag it is handed.
    if (songs->size() >= 2)
        onCancel = [] {};
    // A plain lambda that passes its shared pointers on as arguments, so the coroutine holds its
    // own copies and does not lean on this function object.
    std::function<QCoro::Task<int>(std::shared_ptr<MyRxObj_c<bool>>)> work = [run, songs](std::shared_ptr<MyRxObj_c<bool>> cancel) {
        return songInfoLoadWork(run, songs, std::move(cancel));
    };
    auto show = MyPopup::showEasyLoadingFuture<int>(u"正在加载..."_s, std::nullopt, work, onCancel, view);
    const std::optional<int> n = co_await std::move(show);
    co_return n.value_or(0);
}

// Matches by objectId, since rows may have moved while the copies were refreshed. The whole row is
// replaced, and a song that has left the list is passed over.
void PlaylistSongs::writeBackSongs(const SongListCtrlPtr &ctrl, const QList<SongEntity_c> &songs)
{
    if (!ctrl)
        return;
    for (const SongEntity_c &s : songs)
        for (SongEntity_c &held : ctrl->list)
            if (held.objectId == s.objectId) {
                held = s;
                break;
            }
    ctrl->setEditChange();
}
