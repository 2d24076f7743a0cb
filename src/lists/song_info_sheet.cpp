// The song information sheet of SongBottomSheet.
#include "lists/song_bottom_sheet.h"

#include "core/detached_task.h"
#include "core/parsezq.h"
#include "kit/popup/my_popup.h"
#include "lists/song_append.h"
#include "lyricstore/lyric_store.h"
#include "playback/media_coder.h"
#include "playback/media_info.h"

using namespace Qt::StringLiterals;

namespace {

// Missing and empty values look the same in the sheet, so callers can pass an optional straight
// through.
MySettingListItemData_c infoRow(const QString &title, const std::optional<QString> &info)
{
    MySettingListItemData_c r;
    r.title = title;
    r.infoCross = info && !info->isEmpty() ? info : std::optional<QString>(u"『未知』"_s);
    r.longInfo = true;
    return r;
}

// This title is also the key by which the finished lookup finds its row, so the row has to be
// built with this constant.
const QString songInfoOutLyricTitle = u"外置歌词"_s;

using SongInfoCtrl = MySimpleListController<MySettingListItemData_c>;

// The external lyric as the sheet names it: "无", or its timing kind and line count.
QString songInfoOutLyricText(const std::optional<LyricSrcEntity_c> &lyric)
{
    if (!lyric || lyric->lrc.isEmpty())
        return u"无"_s;
    // A timing kind other than Verbatim or Line is shown as unknown; a Verbatim lyric of 42 lines
    // reads "有（『逐字』42 行）".
    const QString kind = lyric->timeType == LyricTimeType_e::Verbatim ? u"逐字"_s
                         : lyric->timeType == LyricTimeType_e::Line   ? u"逐行"_s
                                                                      : u"未知类型"_s;
    return u"有（『"_s + kind + u"』"_s + QString::number(lyric->lrc.size()) + u" 行）"_s;
}

// Looks up the external lyric; its text goes to `found` and, once the sheet has its rows, into
// the external-lyric row.
QCoro::Task<> songInfoLoadOutLyric(std::weak_ptr<SongInfoCtrl> weak, MySrc_c src, std::shared_ptr<std::optional<QString>> found)
{
    std::optional<LyricSrcEntity_c> lyric;
    // Without a store the lyric stays empty and the row ends up as "无" instead of staying on its
    // loading text.
    if (QPointer<LyricStore> store = LyricStore::to()) {
        auto load = store->load_lyric_builtOut(std::move(src));
        lyric = (co_await std::move(load)).lyric;
    }
    *found = songInfoOutLyricText(lyric);
    // The text was stored in found before this point, which covers both orders of finishing. If
    // the rows exist, the loop below fills theirs; if not, it matches nothing and showSongInfo
    // copies the text when it builds them. The weak pointer lets a closed sheet go while the
    // lookup runs.
    auto c = weak.lock();
    if (!c)
        co_return;
    for (MySettingListItemData_c &row : c->list)
        if (row.title == songInfoOutLyricTitle) {
            row.infoCross = *found;
            c->update();
        }
}

} // namespace

QList<MySettingListItemData_c> SongBottomSheet::songInfoRows(const SongEntity_c &song, const MySrc_c &read,
                                                            const SnvMediaInfo_c &info, const std::optional<SongInfoEntity_c> &tags)
{
    QList<MySettingListItemData_c> rows;
    const MySrc_c *first = song.firstAudio();
    const MySrcType_e readType = read.type();
    // Only the kinds are compared: a Webdav song read from LocalCache gets this notice, a Local
    // song read as Local does not.
    if (first && readType != first->type() &&
        (readType == MySrcType_e::Local || readType == MySrcType_e::LocalContentUrl || readType == MySrcType_e::LocalCache ||
         readType == MySrcType_e::LocalCacheId)) {
        const bool local = readType == MySrcType_e::Local || readType == MySrcType_e::LocalContentUrl;
        auto r = infoRow(u"当前信息音源"_s, u"•『音源转换』当前信息读取自『"_s + (local ? u"本地歌曲同名文件"_s : u"本地缓存文件"_s) +
                                              u"』，而非原始音源，可能非最新信息\n• 点击从原始音源重新读取信息"_s);
        // The handler runs long after this call has returned, so it needs its own copy of the
        // song.
        const SongEntity_c copy = song;
        r.onItemTap = [copy](MySettingList *, const MySettingListItemData_c &, int) {
            MyPopup::closeTop();
            // Opens the sheet again with the cache turned off.
            snvDetach(showSongInfo(copy, false), "SongBottomSheet.reopenInfo");
        };
        rows.append(r);
    }
    rows.append(infoRow(u"标题"_s, tags ? std::optional<QString>(tags->name) : std::nullopt));
    rows.append(infoRow(u"歌手"_s, tags ? std::optional<QString>(tags->artist) : std::nullopt));
    rows.append(infoRow(u"专辑"_s, tags ? tags->album : std::nullopt));
    const auto lyricTags = info.getTagLyricList();
    if (lyricTags.isEmpty()) {
        rows.append(infoRow(u"内嵌歌词"_s, u"无"_s));
    } else {
        // The chosen lyric comes back as a value and not as an index, so the loop recognises it by
        // tag name and text together; the name alone would not tell apart two tags with the same
        // name.
        const auto picked = MyMediaCoder_c::getTagLyric(info);
        QString t = u"有（共"_s + QString::number(lyricTags.size()) + u"段）"_s;
        for (int i = 0; i < lyricTags.size(); ++i) {
            const auto &[key, text] = lyricTags[i];
            // Blank lines are not counted: two lyric lines with an empty one between them give 2.
            const int lines = int(text.split(u'\n', Qt::SkipEmptyParts).size());
            // The order of the tests matters. Word-timed text such as "[00:01.00]<00:01.00>Hi"
            // contains both brackets, so '<' has to be looked for before '['.
            t += u"\n"_s + QString::number(i + 1) + u": ["_s + key + u"]『"_s +
                 (text.contains(u'<') ? u"逐字"_s : (text.contains(u'[') ? u"逐行"_s : u"未知类型"_s)) + u"』"_s + QString::number(lines) + u"行"_s;
            if (picked && picked->tagName == key && picked->text == text)
                t += u" (Sonvia将取用)"_s;
        }
        rows.append(infoRow(u"内嵌歌词"_s, t));
    }
    // A placeholder until songInfoLoadOutLyric delivers its text.
    rows.append(infoRow(songInfoOutLyricTitle, u"加载中..."_s));
    rows.append(infoRow(u"大小"_s, Parsezq_c::tryFormatFileSizeToStr(info.tryGetSize())));
    const auto dur = info.tryGetDuration();
    rows.append(infoRow(u"时长"_s, Parsezq_c::tryFormatDurationToStr(dur ? std::optional(std::chrono::milliseconds(*dur)) : std::nullopt)));
    rows.append(infoRow(u"音轨"_s, info.getTagTrack()));
    rows.append(infoRow(u"年份"_s, info.getTagYear()));
    const QJsonObject format = info.json.value(u"format"_s).toObject();
    const auto streams = info.getAudioStreams();
    // With no audio stream this is an empty object, so lookups in it give empty text and need no
    // check of their own.
    const QJsonObject s0 = streams.isEmpty() ? QJsonObject() : streams.first().json;
    // The container's field comes first; the first audio stream's field fills in when that one is
    // missing or empty.
    auto pick = [&](const QString &fk, const QString &sk) {
        const QString f = format.value(fk).toString();
        return f.isEmpty() ? s0.value(sk).toString() : f;
    };
    rows.append(infoRow(u"编码"_s, pick(u"format_name"_s, u"codec_name"_s) + u" | "_s + pick(u"format_long_name"_s, u"codec_long_name"_s)));
    const auto br = info.tryGetBitrate();
    rows.append(infoRow(u"比特率"_s, br ? std::optional<QString>(QString::number(*br, 'f', 2) + u" Kbps"_s) : std::nullopt));
    auto streamText = [&](const QString &key, bool upper, const QString &suffix) -> std::optional<QString> {
        if (streams.isEmpty())
            return std::nullopt;
        const QJsonValue v = s0.value(key);
        // Accepts text and numbers alike: "44100" and 44100 both become "44100 Hz" with that
        // suffix.
        QString t = v.isString() ? v.toString() : (v.isDouble() ? QString::number(v.toInteger()) : QString());
        // Leaves before the suffix is added, so a missing value shows as unknown and not as a bare
        // unit.
        if (t.isEmpty())
            return std::nullopt;
        return (upper ? t.toUpper() : t) + suffix;
    };
    rows.append(infoRow(u"位深"_s, streams.isEmpty() ? std::nullopt : std::optional<QString>(streams.first().getBitsPerRawSample())));
    rows.append(infoRow(u"采样格式"_s, streamText(u"sample_fmt"_s, true, QString())));
    rows.append(infoRow(u"采样率"_s, streamText(u"sample_rate"_s, false, u" Hz"_s)));
    rows.append(infoRow(u"音频声道布局"_s, streamText(u"channel_layout"_s, true, QString())));
    const auto ch = streams.isEmpty() ? std::nullopt : streams.first().getChannels();
    rows.append(infoRow(u"音频声道数量"_s, ch ? std::optional<QString>(QString::number(*ch)) : std::nullopt));
    if (first)
        if (const auto *ai = first->infoAs<SongAudioSrcInfo_c>()) {
            if (ai->hash_md5 && !ai->hash_md5->isEmpty())
                rows.append(infoRow(u"摘要 MD5"_s, ai->hash_md5));
            if (ai->hash_sha1 && !ai->hash_sha1->isEmpty())
                rows.append(infoRow(u"摘要 SHA1"_s, ai->hash_sha1));
        }
    rows.append(infoRow(u"音源"_s, first ? std::optional<QString>(first->toString()) : std::nullopt));
    // Compares the full text and not just the kind, so a different source of the same kind is
    // listed here even though it brings no notice at the top.
    if (first && read.toString() != first->toString())
        rows.append(infoRow(u"转换音源"_s, read.toString()));
    rows.append(infoRow(u"封面"_s, song.icon.src.isEmpty() ? std::nullopt : std::optional<QString>(song.icon.toString())));
    if (song.icon_96 && !song.icon_96->src.isEmpty())
        rows.append(infoRow(u"封面缩略图-96"_s, song.icon_96->toString()));
    return rows;
}

QCoro::Task<> SongBottomSheet::showSongInfo(SongEntity_c song, bool enableCache)
{
    const MySrc_c *first = song.firstAudio();
    if (!first) {
        MyPopup::showEasyToast(u"缺少音源"_s);
        co_return;
    }
    // Copied because first points into this coroutine's song, which is gone once the function
    // returns, while the loader runs later with its own captures.
    const MySrc_c src = *first;
    const std::function<QCoro::Task<QList<MySettingListItemData_c>>(std::shared_ptr<SongInfoCtrl>)> load =
        [song, src, enableCache](std::shared_ptr<SongInfoCtrl> ctrl) -> QCoro::Task<QList<MySettingListItemData_c>> {
        // Shared by the lookup and the loader, whichever of them finishes first.
        const auto outLyric = std::make_shared<std::optional<QString>>();
        // Started before the file is read, so a slow lookup does not hold back the other rows. The
        // controller is passed on as a weak pointer.
        snvDetach(songInfoLoadOutLyric(ctrl, src, outLyric), "SongBottomSheet.outLyric");
        auto read = MyMediaCoder_c::to().loadMediaInfoByAudioSrc(src, true, enableCache);
        const auto [readSrc, info, tags] = co_await std::move(read);
        // With no rows returned, the lookup that is still running finds nothing to fill and simply
        // ends.
        if (!info) {
            MyPopup::showEasyToast(u"读取歌曲信息失败"_s);
            co_return {};
        }
        QList<MySettingListItemData_c> rows = songInfoRows(song, readSrc, *info, tags);
        // The lookup may have ended while the file was read.
        if (*outLyric)
            for (MySettingListItemData_c &row : rows)
                if (row.title == songInfoOutLyricTitle)
                    row.infoCross = *outLyric;
        co_return rows;
    };
    // The popup is detached, so awaiting showSongInfo does not mean that the sheet has loaded or
    // been closed.
    snvDetach(MyPopup::showListInfo(song.name, std::nullopt, load), "SongBottomSheet.songInfo");
    co_return;
}

int SongBottomSheet::showAppendSongToPlay(QList<SongEntity_c> songs, bool tipIsNextPlay)
{
    return SongBottomSheetAppend_c::appendSongToPlay(songs, tipIsNextPlay);
}

QCoro::Task<bool> SongBottomSheet::showAppendSongToList(QList<SongEntity_c> songs)
{
    auto run = SongBottomSheetAppend_c::showAppendSongToList(std::move(songs));
    co_return co_await std::move(run);
}
