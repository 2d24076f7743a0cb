/*
 * Turns links and launch arguments into searches or songs to play. A link given at start is parked
 * until initSongIntent takes it, while deliver passes a link to the current listeners at once.
 * Both the parked link and the listeners are file-level state without locking, so they belong to
 * one thread. GlobalStore::handleAppLink parses a link and carries out the resulting action;
 * launch arguments that are not app links are played as files.
 */
#include "shell/app_links.h"

#include "core/detached_task.h"
#include "core/logger.h"
#include "core/text/string_util.h"
#include "data/src_infos.h"
#include "library/playlist_store.h"
#include "shell/global_store.h"
#include "shell/snv_route.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrlQuery>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

std::optional<QUrl> g_appLinkStart;
// Held by shared pointer because std::function objects cannot be compared with each other; listen
// removes an entry by its pointer.
QList<std::shared_ptr<std::function<void(const QUrl &)>>> g_appLinkListeners;

bool appLinkIs(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A missing key and an empty value both give an empty string. Percent codes are decoded: "a%20b"
// becomes "a b".
QString appLinkQueryValue(const QUrlQuery &q, const QString &key)
{
    return q.hasQueryItem(key) ? q.queryItemValue(key, QUrl::FullyDecoded) : QString();
}

QVariantMap appLinkSearchArgs(std::optional<QString> type, const QString &keyword)
{
    QVariantMap args;
    // The key is present even without a type; its value is then an invalid QVariant.
    args.insert(u"type"_s, type ? QVariant(*type) : QVariant());
    args.insert(u"keyword"_s, keyword);
    return args;
}

} // namespace

std::optional<QString> SnvAppLinks_c::searchTypeFromName(const std::optional<QString> &name)
{
    static const QStringList names{u"playlist"_s, u"localsong"_s, u"historysong"_s, u"bili"_s,
                                   u"alidrive"_s, u"baidupan"_s, u"musiccloud"_s, u"115drive"_s};
    if (!name)
        return std::nullopt;
    // Case is ignored, so "BILI" gives "bili". An unknown name gives nothing, and parse still
    // opens the search, only without a type.
    const QString lower = name->toLower();
    if (names.contains(lower))
        return lower;
    return std::nullopt;
}

std::optional<SongEntity_c> SnvAppLinks_c::songOfPlayQuery(const QString &media, const QString &filename,
                                                          const QString &url)
{
    // The three sources are tried in the order media, filename, url. A media text that cannot be
    // parsed, or has an empty src, falls through to the next one.
    if (!media.isEmpty()) {
        const auto probe = MySrc_c::fromStringOrNull(media, std::make_shared<SongAudioSrcInfo_c>());
        if (probe && !probe->src.isEmpty()) {
            const MySrc_c src = MySrc_c::fromString(media, std::make_shared<SongAudioSrcInfo_c>());
            const QString name = SongAudioSrcInfo_c::tryGetFileName(&src).value_or(QString());
            return SongEntity_c(name, QString(), {src});
        }
    }
    if (!filename.isEmpty()) {
        auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
        info->fileName = filename;
        MySrc_c src(filename, info);
        return SongEntity_c(StringUtilzq_c::getFileName(filename, true), QString(), {src});
    }
    if (!url.isEmpty()) {
        MySrc_c src(url, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::UrlLink));
        // Only the path goes into the title, so for "x.mp3?k=1" the query part stays out of the
        // name; the source keeps the full url.
        return SongEntity_c(StringUtilzq_c::getFileName(QUrl(url).path(), true), QString(), {src});
    }
    return std::nullopt;
}

SnvAppLinkAction_c SnvAppLinks_c::parse(const QUrl &uri)
{
    SnvAppLinkAction_c action;
    const QUrlQuery query(uri);
    const QString host = uri.host();
    if (appLinkIs(uri.scheme(), u"sonvia"_s)) {
        if (appLinkIs(host, u"play"_s)) {
            action.song = songOfPlayQuery(appLinkQueryValue(query, u"media"_s), appLinkQueryValue(query, u"filename"_s),
                                          appLinkQueryValue(query, u"url"_s));
            // Play is set only together with a song, and handleAppLink relies on that when it
            // dereferences action.song. A play link without a usable source stays None.
            if (action.song)
                action.kind = SnvAppLinkAction_c::Kind_e::Play;
        } else if (appLinkIs(host, u"search"_s)) {
            std::optional<QString> typeName;
            if (query.hasQueryItem(u"type"_s))
                typeName = appLinkQueryValue(query, u"type"_s);
            action.kind = SnvAppLinkAction_c::Kind_e::Search;
            action.searchArgs = appLinkSearchArgs(searchTypeFromName(typeName), appLinkQueryValue(query, u"keyword"_s));
        }
    } else if (appLinkIs(uri.scheme(), u"bilibili"_s) && appLinkIs(host, u"search"_s)) {
        // The type is fixed for this scheme; a "type" in the query is not read.
        action.kind = SnvAppLinkAction_c::Kind_e::Search;
        action.searchArgs = appLinkSearchArgs(u"bili"_s, appLinkQueryValue(query, u"keyword"_s));
    }
    return action;
}

bool SnvAppLinks_c::isAppLink(const QString &arg)
{
    const int colon = arg.indexOf(u':');
    // Rejects text without a colon or starting with one. A Windows path such as "C:\a.mp3" gets
    // past this test with the scheme "C", which matches neither name, so it counts as a file.
    if (colon <= 0)
        return false;
    const QString scheme = arg.left(colon);
    return appLinkIs(scheme, u"sonvia"_s) || appLinkIs(scheme, u"bilibili"_s);
}

void SnvAppLinks_c::splitArgs(const QStringList &args, QStringList *links, QStringList *files)
{
    // Links are tested first, then file: addresses; everything else goes to files unchanged, web
    // addresses included. A null list drops its kind: with links null, a link is skipped and not
    // taken for a file.
    for (const QString &a : args) {
        if (isAppLink(a)) {
            if (links)
                links->append(a);
        } else if (a.startsWith(u"file:"_s, Qt::CaseInsensitive)) {
            if (files)
                files->append(QUrl(a).toLocalFile());
        } else if (files) {
            files->append(a);
        }
    }
}

// Makes relative paths independent of the working directory by resolving them against baseDir.
// Each argument yields exactly one result, in the same order.
QStringList SnvAppLinks_c::resolveLaunchArgs(const QStringList &args, const QString &baseDir)
{
    // A scheme followed by "//" is an address (a web link), kept as it is.
    static const QRegularExpression address(u"^[A-Za-z][A-Za-z0-9+.-]*://"_s);
    const QDir base(baseDir);
    const auto absolute = [&](const QString &path) { return QDir::cleanPath(base.absoluteFilePath(path)); };
    QStringList out;
    out.reserve(args.size());
    for (const QString &a : args) {
        // Kept empty, since resolving it would turn it into a path based on baseDir.
        if (a.isEmpty()) {
            out << a;
        } else if (isAppLink(a)) {
            QUrl link(a);
            QUrlQuery query(link);
            const QString file = appLinkQueryValue(query, u"filename"_s);
            if (appLinkIs(link.scheme(), u"sonvia"_s) && appLinkIs(link.host(), u"play"_s) && !file.isEmpty()
                && QDir::isRelativePath(file)) {
                // The old value is removed first so that one filename remains. With baseDir "/m",
                // "a&b.mp3" becomes "/m/a&b.mp3" and is added as "%2Fm%2Fa%26b.mp3"; unencoded,
                // the "&" would end the value early.
                query.removeAllQueryItems(u"filename"_s);
                query.addQueryItem(u"filename"_s, QString::fromUtf8(QUrl::toPercentEncoding(absolute(file))));
                link.setQuery(query);
                out << link.toString(QUrl::FullyEncoded);
            } else {
                out << a;
            }
        } else if (a.startsWith(u"file:"_s, Qt::CaseInsensitive)) {
            const QString local = QUrl(a).toLocalFile();
            out << (local.isEmpty() ? a : absolute(local));
        } else if (address.match(a).hasMatch()) {
            out << a;
        } else {
            out << absolute(a);
        }
    }
    return out;
}

void SnvAppLinks_c::setStartLink(std::optional<QUrl> uri) { g_appLinkStart = std::move(uri); }

// Taking the link also clears it, so a second call gets nothing and the link is handled once.
std::optional<QUrl> SnvAppLinks_c::takeStartLink() { return std::exchange(g_appLinkStart, std::nullopt); }

void SnvAppLinks_c::deliver(const QUrl &uri)
{
    // Iterates over a copy, so a handler may add or remove listeners meanwhile. One removed during
    // delivery still gets this link; one added gets only later links.
    const auto listeners = g_appLinkListeners;
    for (const auto &l : listeners)
        (*l)(uri);
}

std::function<void()> SnvAppLinks_c::listen(std::function<void(const QUrl &)> handler)
{
    auto entry = std::make_shared<std::function<void(const QUrl &)>>(std::move(handler));
    g_appLinkListeners.append(entry);
    std::weak_ptr<std::function<void(const QUrl &)>> weak = entry;
    // Calling the returned function removes the handler; merely dropping it does not. The weak
    // pointer makes a second call, or one after resetForTest, do nothing.
    return [weak] {
        if (auto e = weak.lock())
            g_appLinkListeners.removeAll(e);
    };
}

void SnvAppLinks_c::resetForTest()
{
    g_appLinkStart.reset();
    g_appLinkListeners.clear();
}

// ---- the global store's link handling

void GlobalStore::handleAppLink(const std::optional<QUrl> &uri)
{
    if (!uri)
        return;
    mylog().info(LogzqItem(u"handleAppLink"_s, QStringList{uri->toString()}));
    const SnvAppLinkAction_c action = SnvAppLinks_c::parse(*uri);
    switch (action.kind) {
    case SnvAppLinkAction_c::Kind_e::None:
        return;
    case SnvAppLinkAction_c::Kind_e::Search:
        SnvRoute_c::removeWhenAutoPush(u"/search"_s);
        SnvRoute_c::open(u"/search"_s, action.searchArgs);
        return;
    case SnvAppLinkAction_c::Kind_e::Play: {
        PlaylistStore *store = PlaylistStore::to();
        if (!store)
            return;
        // After the current song of the current list, then played there.
        PlaylistEntity_c list = store->currentList.value();
        const SongEntity_c song = *action.song;
        // If the current song is at index 2, the new one goes in at 3; if it is not in the list,
        // the new one goes to the end.
        const std::optional<int> at = list.findSongByAudio(store->currentSong.value().audio);
        if (at)
            list.song.insert(*at + 1, song);
        else
            list.song.append(song);
        // Set after the insertion so that the stored count matches the list handed to play_ssong.
        list.song_num = list.song.size();
        snvDetach(store->play_ssong(list, song, false, false, true), "GlobalStore.handleAppLink");
        return;
    }
    }
}

QCoro::Task<bool> GlobalStore::initSongIntent()
{
    // An exception from the link must not keep the files below from being played.
    try {
        handleAppLink(SnvAppLinks_c::takeStartLink());
    } catch (...) {
        // The start link's failures are silent.
    }
    PlaylistStore *store = PlaylistStore::to();
    if (appArg.isEmpty() || !store)
        co_return false;
    // Started with arguments (files, links or both): the last song is not restored over what
    // they play.
    QStringList files;
    // Links are left out here because the start link was handled above. With links alone files
    // stays empty, nothing more is played, and the answer is still true.
    SnvAppLinks_c::splitArgs(appArg, nullptr, &files);
    if (!files.isEmpty())
        snvDetach(store->playExternalFilelist(files), "GlobalStore.initSongIntent");
    co_return true;
}
