#pragma once
// A source binding of a playlist ("song_listener"): the kind of source (`id`), what the whole
// binding needs (`contextData`) and one map per bound item (`listData`). Its loader reads the
// songs of the source.
//
// Equality is by identity of the context map and the item list (with the kind): a binding equals
// itself and its copies' shared context, two bindings without context and items of one kind are
// equal, and separately built lists never are.

#include "core/json_node.h"
#include "data/song_entity.h"
#include "kit/rx_obj.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class Loggerzq;

class SongListenerBase_c
{
public:
    using Item = std::shared_ptr<JsonNode_c>;
    using Items = std::shared_ptr<QList<Item>>;
    using CancelFlag = std::shared_ptr<MyRxObj_c<bool>>;

    qint64 id = 0;
    std::shared_ptr<JsonNode_c> contextData; // null: absent
    Items listData;                          // null: absent

    SongListenerBase_c() = default;
    SongListenerBase_c(qint64 id, std::shared_ptr<JsonNode_c> context, Items items)
        : id(id), contextData(std::move(context)), listData(std::move(items))
    {
    }
    // A binding with one map per item (none: no items).
    static SongListenerBase_c make(qint64 id, std::optional<JsonNode_c> context, std::optional<QList<JsonNode_c>> items);

    // None when "id" is not an integer or "contextData" is neither a map nor absent/null.
    static std::optional<SongListenerBase_c> fromJson(const JsonNode_c &map);
    // The bindings of a playlist's list: maps that read, in order; the rest dropped.
    static QList<SongListenerBase_c> listFromJson(const QList<JsonNode_c> &list);
    JsonNode_c toJson() const;
    static QList<JsonNode_c> listToJson(const QList<SongListenerBase_c> &list);
    // None for an absent or empty list.
    static std::optional<QList<SongListenerBase_c>> copyList(const std::optional<QList<SongListenerBase_c>> &list);
    SongListenerBase_c copyWith() const;

    QString getTypeName() const { return cGetTypeName(id); }
    static QString cGetTypeName(qint64 id);
    std::optional<QString> getName() const;
    // "『n』a、b、c ..." over the first three items; none for no items.
    static std::optional<QString> formatListStr(const Items &items, const std::function<QString(const JsonNode_c &)> &text);

    qint64 hashCode() const;
    bool operator==(const SongListenerBase_c &o) const { return hashCode() == o.hashCode(); }

    // The songs of the source; none when nothing could be loaded or the sync was cancelled.
    QCoro::Task<std::optional<QList<SongEntity_c>>> loadSongs(CancelFlag cancel, bool rescan) const;

    // Kinds whose loader lives in a module above this one (drive and WebDAV folders) register it.
    using Loader = std::function<QCoro::Task<std::optional<QList<SongEntity_c>>>(SongListenerBase_c, CancelFlag)>;
    static void registerLoader(qint64 id, Loader loader);
    static bool hasLoader(qint64 id);

    static const Loggerzq &mylog();
};
