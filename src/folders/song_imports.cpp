/*
 * Fills an open playlist from three sources: picked local songs, the songs of another playlist,
 * and typed links or paths. Each menu event awaits its input, merges the result into the
 * controller's list through cPrevSongs, then reports through one shared ending that refreshes,
 * scrolls and toasts. Cancelling ends a menu event early with None and leaves the list alone. The
 * returned Behavior is what tells the caller to save, since nothing here writes the open playlist
 * to the store.
 */
#include "folders/song_imports.h"

#include "core/detached_task.h"
#include "core/text/string_util.h"
#include "data/src_infos.h"
#include "kit/popup/my_popup.h"
#include "library/local_file_finder.h"
#include "library/playlist_store.h"
#include "lists/playlist_pick_sheets.h"
#include "lists/song_bottom_sheet.h"
#include "shell/global_pages.h"
#include "shell/snv_route.h"

#include <QDateTime>
#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Call this after the list has been changed, as it refreshes the view from the new state. The
// scroll and the toast are detached, so the import returns its Behavior without waiting for
// either.
void songImportsShowDone(const SongBottomSheetImport_c::SongsCtrl &ctrl, int added, int offered)
{
    ctrl->setEditChange(false);
    ctrl->update();
    snvDetach(ctrl->scrollToTop(false, MyAnimationUseType_e::Disable), "SongImports.scrollTop");
    snvDetach(MyPopup::showEasySuccess(SongBottomSheetImport_c::successText(added, offered)), "SongImports.toast");
}

QCoro::Task<std::optional<QList<SongEntity_c>>> songImportsPickLocal()
{
    // A hook that is set takes the place of the real sheet; an empty std::function tests false and
    // falls through to it.
    if (SongBottomSheetImport_c::pickLocalSongs) {
        auto t = SongBottomSheetImport_c::pickLocalSongs();
        co_return co_await std::move(t);
    }
    auto t = SongBottomSheet::showSelectLocalSong();
    co_return co_await std::move(t);
}

QCoro::Task<std::optional<PlaylistEntity_c>> songImportsPickPlaylist()
{
    if (SongBottomSheetImport_c::pickPlaylist) {
        auto t = SongBottomSheetImport_c::pickPlaylist();
        co_return co_await std::move(t);
    }
    auto t = PlayListsDetail::showSelectPlaylist();
    co_return co_await std::move(t);
}

} // namespace

// With 3 added of 5 offered the text is "『去重』成功添加3首歌曲"; with 5 of 5 the prefix is dropped.
QString SongBottomSheetImport_c::successText(int added, int offered)
{
    return (added != offered ? u"『去重』"_s : QString()) + u"成功添加"_s + QString::number(added) + u"首歌曲"_s;
}

SongBottomSheetImport_c::Behavior SongBottomSheetImport_c::leadPickedSongs(SongsCtrl ctrl, const QList<SongEntity_c> &songs)
{
    if (songs.isEmpty())
        return Behavior::None;
    const int added = PlaylistEntity_c::cPrevSongs(ctrl->list, songs);
    songImportsShowDone(ctrl, added, int(songs.size()));
    // When every picked song was already in the list, added is 0: the toast still appears, but no
    // save is requested.
    return added > 0 ? Behavior::SaveAndUpdate : Behavior::None;
}

// The controller is taken by value, so the coroutine frame holds a share of it while the picker is
// open.
QCoro::Task<SongBottomSheetImport_c::Behavior> SongBottomSheetImport_c::menuEvent_leadLocalSongs(SongsCtrl ctrl)
{
    auto pick = songImportsPickLocal();
    const std::optional<QList<SongEntity_c>> picked = co_await std::move(pick);
    if (!picked || picked->isEmpty())
        co_return Behavior::None;
    co_return leadPickedSongs(ctrl, *picked);
}

QCoro::Task<SongBottomSheetImport_c::Behavior> SongBottomSheetImport_c::menuEvent_leadOtherPlaylist(SongsCtrl ctrl)
{
    auto pick = songImportsPickPlaylist();
    std::optional<PlaylistEntity_c> picked = co_await std::move(pick);
    if (!picked)
        co_return Behavior::None;
    snvDetach(MyPopup::showEasyLoading(u"正在复制..."_s), "SongImports.copying");
    // A picked playlist may come without its songs, so they are loaded on demand. A null store or
    // a failed load leaves songAvailable as it was, which the second check turns into the failure
    // toast.
    if (!picked->songAvailable) {
        if (PlaylistStore *store = PlaylistStore::to()) {
            auto load = store->load_playList_song(*picked);
            const auto songs = co_await std::move(load);
            if (songs)
                picked->setSongs(*songs);
        }
    }
    if (!picked->songAvailable) {
        co_await MyPopup::closeLoading();
        MyPopup::showEasyToast(u"加载歌单内容失败"_s);
        co_return Behavior::None;
    }
    const int added = PlaylistEntity_c::cPrevSongs(ctrl->list, picked->song);
    songImportsShowDone(ctrl, added, int(picked->song.size()));
    co_return added > 0 ? Behavior::SaveAndUpdate : Behavior::None;
}

// "a\r\nb" gives "a", "" and "b", and an empty text gives one empty line; linkSong rejects the
// empty ones.
QStringList SongBottomSheetImport_c::linkLines(const QString &text)
{
    QStringList out;
    QString cur;
    for (const QChar c : text) {
        if (c == u'\r' || c == u'\n') {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

std::optional<SongEntity_c> SongBottomSheetImport_c::linkSong(const QString &raw)
{
    const QString line = StringUtilzq_c::removeBetweenSpace(raw);
    if (line.isEmpty())
        return std::nullopt;
    const QUrl url(line, QUrl::TolerantMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    // A line without a scheme, such as "/music/a.mp3", counts as a local path just like a file
    // URL.
    const bool local = scheme.isEmpty() || scheme == u"file"_s;
    QString nameSource;
    if (local) {
        // A local path must be an existing media file.
        QString path = scheme == u"file"_s ? url.toLocalFile() : line;
        // The path is tried as typed first, so a file whose name really contains "%20" is found;
        // only then is "/music/a%20b.mp3" decoded to "/music/a b.mp3".
        if (!QFileInfo(path).isFile())
            path = QUrl::fromPercentEncoding(path.toUtf8());
        const QFileInfo fi(path);
        if (!fi.isFile())
            return std::nullopt;
        const PlaylistStore *store = PlaylistStore::to();
        const bool media = store ? store->isAllow_fileEXT(fi.fileName()) : SnvLocalFileFinder_c::isFileMedia(fi.fileName());
        if (!media)
            return std::nullopt;
        nameSource = path;
    } else {
        // The path part leaves out query and fragment, so "song.mp3?k=1" is still named "song".
        nameSource = url.path(QUrl::FullyDecoded);
    }
    // Without any separator both searches give -1 and the whole string is kept.
    QString base = nameSource.mid(std::max(nameSource.lastIndexOf(u'/'), nameSource.lastIndexOf(u'\\')) + 1);
    const int dot = base.lastIndexOf(u'.');
    // Only the last suffix is cut, "a.b.mp3" becoming "a.b"; a dot at index 0 stays, so the name
    // ".mp3" is not emptied.
    if (dot > 0)
        base = base.left(dot);
    auto info = std::make_shared<SongAudioSrcInfo_c>(local ? MySrcType_e::Local : MySrcType_e::UrlLink);
    info->quality = MyAudioQuality_e::Undefined;
    SongEntity_c s(base, QString(), {MySrc_c(line, info)}, -1);
    s.info.name = base;
    s.info.artist = QString();
    s.info.created_time = QDateTime::currentSecsSinceEpoch();
    return s;
}

// The first number counts usable lines, repeats included; the second is the list's growth. Three
// usable lines of which one is already listed give {3, 2}.
std::pair<int, int> SongBottomSheetImport_c::appendLinks(QList<SongEntity_c> &list, const QString &text)
{
    const int before = int(list.size());
    int made = 0;
    for (const QString &line : linkLines(text)) {
        const std::optional<SongEntity_c> s = linkSong(line);
        if (!s)
            continue;
        PlaylistEntity_c::cPrevSongs(list, {*s});
        ++made;
    }
    return {made, int(list.size()) - before};
}

QCoro::Task<std::optional<QString>> SongBottomSheetImport_c::textInput(QString title, QString tip, QString emptyTip)
{
    if (askText) {
        auto t = askText(title, tip, emptyTip);
        co_return co_await std::move(t);
    }
    // The flag is shared because the confirm callback sets it while this coroutine is suspended.
    auto confirmed = std::make_shared<bool>(false);
    TextInputPageArg_c arg;
    arg.title = title;
    arg.tip = tip;
    arg.minLines = 5;
    arg.onConfirm = [confirmed, emptyTip](TextInputPageArg_c &a) {
        // Confirming an empty text only shows the tip; the page stays open for another try.
        if (a.bindStr->value().value_or(QString()).isEmpty()) {
            MyPopup::showEasyToast(emptyTip);
            return;
        }
        *confirmed = true;
        // The flag must be set before the page closes, since closing it lets the awaiting code go
        // on and read the flag.
        SnvRoute_c::back();
    };
    auto text = arg.bindStr;
    auto open = SnvRoute_c::toNamedRaw(u"/global/textInput"_s, QVariant::fromValue(arg));
    const QVariant answer = co_await std::move(open);
    // The page closed with its own text (a non-empty answer counts as a confirm).
    if (!*confirmed && answer.metaType() == QMetaType::fromType<QString>() && !answer.toString().isEmpty())
        co_return answer.toString();
    if (!*confirmed)
        co_return std::nullopt;
    co_return text->value().value_or(QString());
}

QCoro::Task<SongBottomSheetImport_c::Behavior> SongBottomSheetImport_c::menuEvent_leadMultiLinkSongs(SongsCtrl ctrl)
{
    auto ask = textInput(u"导入多个歌曲链接"_s, u"每行输入一个歌曲文件链接"_s, u"请分行输入链接"_s);
    const std::optional<QString> text = co_await std::move(ask);
    if (!text)
        co_return Behavior::None;
    const auto [made, added] = appendLinks(ctrl->list, *text);
    songImportsShowDone(ctrl, added, made);
    // Saving follows the usable lines here, not the added songs as in the other imports.
    co_return made > 0 ? Behavior::SaveAndUpdate : Behavior::None;
}
