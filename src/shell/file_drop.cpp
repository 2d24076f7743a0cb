/*
 * Sorts what one drop holds into local paths and web links, then sends it down one route: play
 * files, play links or upload lyrics. Reading the mime data is synchronous and yields plain
 * values; the handling after it is a coroutine that works on those values alone. It opens folders
 * first, then splits off the lyric files, then tries the routes in that order and stops at the
 * first that applies. Lyrics dropped together with other files or links are therefore not
 * uploaded.
 */
#include "shell/file_drop.h"

#include "core/detached_task.h"
#include "data/playlist_entity.h"
#include "data/src_infos.h"
#include "kit/popup/my_popup.h"
#include "library/local_file_finder.h"
#include "core/text/string_util.h"
#include "library/playlist_store.h"
#include "shell/app_links.h"
#include "shell/shell_asks.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <QUrl>

#include <qcoro/qcorofuture.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The scheme alone is not enough: "https:" without a host is refused. A plain word such as "hello"
// has no scheme, so stray dropped text adds nothing.
bool dropIsWebLink(const QUrl &u)
{
    const QString s = u.scheme().toLower();
    return (s == u"http"_s || s == u"https"_s) && !u.host().isEmpty();
}

// Other schemes are left out silently. A drop of nothing else leaves both lists empty, and
// handleDrop then ends without a toast.
void dropAddUrl(SnvDropItems_c &items, const QUrl &u)
{
    if (u.isLocalFile())
        items.paths << u.toLocalFile();
    else if (dropIsWebLink(u))
        items.links << u.toString();
}

// The single lyric file: upload it, and bind it to the playing song when asked.
QCoro::Task<> dropUploadOneLyric(QString path)
{
    PlaylistStore *store = PlaylistStore::to();
    // A copy taken now: the upload and the binding go to the song named in the question, even if
    // another one starts while the alert is open. Without a store it is an empty song.
    const SongEntity_c song = store ? store->currentSong.value() : SongEntity_c();
    const QString text = u"• 上传的歌词可以在歌曲绑定歌词时搜索到或自动匹配使用\n• 拖入了一个歌词文件（"_s +
                         QFileInfo(path).fileName() + u"），是否绑定到当前歌曲（"_s + song.name + u"）?"_s;
    MyAlertOptions_c opts;
    opts.contentStr = text;
    opts.textCancel = u" 仅上传 "_s;
    opts.textConfirm = u" 绑定 "_s;
    // The cancel button means "upload only" here. The alert is closed from this handler only when
    // an id came back.
    opts.onCancleAsync = [path, song]() -> QCoro::Task<QVariant> {
        auto upload = ShellDropAsks::uploadLocalLyric(path, song);
        if (co_await std::move(upload))
            MyPopup::closeTop();
        co_return QVariant();
    };
    opts.onConfirmAsync = [path, song]() -> QCoro::Task<QVariant> {
        auto upload = ShellDropAsks::uploadLocalLyric(path, song);
        const std::optional<qint64> id = co_await std::move(upload);
        // Binding needs the uploaded lyric's id, so the upload is awaited first. No id, or one
        // below 1, ends here with nothing bound.
        if (!id || *id < 1) {
            MyPopup::showEasyToast(u"歌词上传失败"_s);
            co_return QVariant();
        }
        auto bind = ShellDropAsks::bindUploadedLyric(*id, song);
        co_await std::move(bind);
        MyPopup::closeTop();
        co_return QVariant();
    };
    auto alert = MyPopup::showAlert(u"绑定歌词到当前歌曲"_s, opts);
    co_await std::move(alert);
}

QCoro::Task<> dropUploadLyrics(QStringList lyrics)
{
    if (!ShellAsks::isLogin()) {
        MyPopup::showEasyToast(u"请先登录账号，然后即可上传歌词"_s);
        co_return;
    }
    if (lyrics.size() == 1) {
        auto one = dropUploadOneLyric(lyrics.first());
        co_await std::move(one);
        co_return;
    }
    MyAlertOptions_c opts;
    opts.contentStr = u"• 上传的歌词可以在歌曲绑定歌词时搜索到或自动匹配使用\n• 拖入了"_s + QString::number(lyrics.size()) +
                      u"个歌词文件，是否上传到Sonvia云服务中?"_s;
    opts.onConfirm = [] {
        MyPopup::closeTop(QVariant(true));
        return QVariant(true);
    };
    auto alert = MyPopup::showAlert(u"即将上传本地歌词"_s, opts);
    const QVariant r = co_await std::move(alert);
    // An empty QVariant converts to false, so an alert that ends without an answer uploads
    // nothing.
    if (r.toBool()) {
        auto up = ShellDropAsks::uploadLocalLyricList(lyrics);
        co_await std::move(up);
    }
}

// Web links as a temporary list of link songs; the first plays.
QCoro::Task<bool> dropPlayLinks(QStringList links)
{
    PlaylistStore *store = PlaylistStore::to();
    if (!store)
        co_return false;
    PlaylistEntity_c list = PlaylistPid_e::createPlaylist_ExternalFolder();
    // Links that give no song are skipped: of three links with the first refused, the list holds
    // two and the second link plays. With none left the caller gets false and shows its toast.
    for (const QString &l : links) {
        if (auto song = SnvAppLinks_c::songOfPlayQuery(QString(), QString(), l))
            list.addSong(*song);
    }
    if (list.song.isEmpty())
        co_return false;
    const SongEntity_c first = list.song.first();
    auto play = store->play_ssong(list, first, false);
    co_await std::move(play);
    co_return true;
}

} // namespace

SnvDropItems_c SnvFileDrop_c::readDrop(const QMimeData &data)
{
    SnvDropItems_c items;
    // URLs replace the text entirely, even when none is usable. A drag source may offer the same
    // item in both forms, and reading both would add it twice.
    if (data.hasUrls()) {
        for (const QUrl &u : data.urls())
            dropAddUrl(items, u);
        return items;
    }
    if (data.hasText()) {
        const QStringList lines = data.text().split(u'\n', Qt::SkipEmptyParts);
        for (QString line : lines) {
            // Trimming also removes the carriage return that a Windows line ending leaves after
            // the split.
            line = line.trimmed();
            if (line.isEmpty())
                continue;
            // The path test comes before URL parsing, because QUrl would read the "C" of
            // "C:/a.mp3" as a scheme. An absolute path that does not exist falls through and is
            // dropped there.
            if (QDir::isAbsolutePath(line) && QFileInfo::exists(line))
                items.paths << line;
            else
                dropAddUrl(items, QUrl(line));
        }
    }
    return items;
}

// Plain files pass unchecked; the media test applies to what folders hold. For folder drops this
// runs on a worker thread, so it must not touch widgets.
QStringList SnvFileDrop_c::expandFolders(const QStringList &paths)
{
    QStringList out;
    for (const QString &p : paths) {
        if (!QFileInfo(p).isDir()) {
            out << p;
            continue;
        }
        QStringList inside;
        QDirIterator it(p, QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (SnvLocalFileFinder_c::isFileMedia(f))
                inside << f;
        }
        // QDirIterator promises no order. Sorting inside one folder keeps the dropped items' own
        // order: folder "b" then "a.mp3" gives b's files first.
        std::sort(inside.begin(), inside.end());
        out << inside;
    }
    return out;
}

// Both lists keep their order: "a.mp3", "B.LRC", "c.lrc" leaves "a.mp3" in `paths` and answers the
// other two. A path without an extension stays.
QStringList SnvFileDrop_c::takeLyrics(QStringList &paths)
{
    QStringList lyrics;
    QStringList rest;
    for (const QString &p : std::as_const(paths)) {
        if (StringUtilzq_c::getFileNameEXT(p).value_or(QString()).toLower() == u"lrc"_s)
            lyrics << p;
        else
            rest << p;
    }
    paths = rest;
    return lyrics;
}

QString SnvFileDrop_c::notPlayableText(int count)
{
    return u"拖入的文件("_s + QString::number(count) + u")均不支持播放"_s;
}

QString SnvFileDrop_c::foundText(int count)
{
    return u"找到 "_s + QString::number(count) + u" 个媒体文件"_s;
}

QCoro::Task<> SnvFileDrop_c::handleDrop(SnvDropItems_c items)
{
    const bool hasFolder = std::any_of(items.paths.cbegin(), items.paths.cend(), [](const QString &p) { return QFileInfo(p).isDir(); });
    QStringList paths = items.paths;
    if (hasFolder) {
        // A folder may hold a whole disk: walked off the loop.
        auto walk = QtConcurrent::run([in = items.paths] { return expandFolders(in); });
        paths = co_await std::move(walk);
    }
    const QStringList lyrics = takeLyrics(paths);
    // Links must be absent too, or an empty folder dropped next to a link would stop the link from
    // playing.
    if (paths.isEmpty() && lyrics.isEmpty() && !items.paths.isEmpty() && items.links.isEmpty()) {
        // Only folders without media.
        MyPopup::showEasyToast(notPlayableText(int(items.paths.size())));
        co_return;
    }
    if (!paths.isEmpty()) {
        if (hasFolder)
            MyPopup::showEasyToast(foundText(int(paths.size())));
        PlaylistStore *store = PlaylistStore::to();
        // Stays false without a store, so that case ends in the same toast as a refused list. The
        // count there is taken after folders are opened.
        bool played = false;
        if (store) {
            auto play = store->playExternalFilelist(paths);
            played = co_await std::move(play);
        }
        if (!played)
            MyPopup::showEasyToast(notPlayableText(int(paths.size())));
        co_return;
    }
    if (!items.links.isEmpty()) {
        auto play = dropPlayLinks(items.links);
        if (!co_await std::move(play))
            MyPopup::showEasyToast(notPlayableText(int(items.links.size())));
        co_return;
    }
    if (!lyrics.isEmpty()) {
        auto up = dropUploadLyrics(lyrics);
        co_await std::move(up);
    }
}

void SnvFileDrop_c::answerDrop()
{
    ShellAsks::handleDropFile.install([](const QMimeData &data) {
        // The mime data is read before the handler returns, since it is only lent for the call.
        // The detached task gets its own copy of the items.
        snvDetach(handleDrop(readDrop(data)), "MyWindowBase._handleDropFile");
    });
}

void SnvFileDrop_c::install() { answerDrop(); }
