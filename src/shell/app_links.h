#pragma once
// Deep links ("sonvia://play", "sonvia://search", "bilibili://search"): what a link asks for, the
// link service (the start link and the links handed over by later launches) and the split of a
// launch's arguments into links and files.

#include "data/song_entity.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

// What one link asks for.
struct SnvAppLinkAction_c
{
    enum class Kind_e { None, Play, Search };
    Kind_e kind = Kind_e::None;
    std::optional<SongEntity_c> song;  // Play
    QVariantMap searchArgs;            // Search: {"type": type name or invalid, "keyword": text}
};

class SnvAppLinks_c
{
public:
    // The action of a link (None for an unknown scheme or host, or a play link without a source).
    static SnvAppLinkAction_c parse(const QUrl &uri);
    // The song a play link's query makes, or none (media, then filename, then url).
    static std::optional<SongEntity_c> songOfPlayQuery(const QString &media, const QString &filename,
                                                       const QString &url);
    // The search type of a name ("playlist", "localsong", "historysong", "bili", "alidrive",
    // "baidupan", "musiccloud", "115drive"; any case): its lower-case name, or none.
    static std::optional<QString> searchTypeFromName(const std::optional<QString> &name);

    // A launch argument that is a deep link (scheme sonvia or bilibili, any case).
    static bool isAppLink(const QString &arg);
    // Splits launch arguments: deep links to `links`; file URLs as local paths and other
    // arguments as they are to `files`.
    static void splitArgs(const QStringList &args, QStringList *links, QStringList *files);
    // A launch's arguments as the main process keeps and hands them over, resolved against the
    // launch's working folder `baseDir`: file URLs become absolute local paths, other paths are
    // made absolute, web addresses stay, deep links stay with a relative "filename" of a play link
    // made absolute. Empty arguments stay empty.
    static QStringList resolveLaunchArgs(const QStringList &args, const QString &baseDir);

    // The link service: the start link (the first deep link among the start arguments) and a
    // stream of links received while running.
    static void setStartLink(std::optional<QUrl> uri);
    static std::optional<QUrl> takeStartLink();
    static void deliver(const QUrl &uri);
    // Calls `handler` for every delivered link; answers the cancel.
    static std::function<void()> listen(std::function<void(const QUrl &)> handler);

    // Tests: no start link, no listeners.
    static void resetForTest();
};
