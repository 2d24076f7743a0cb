#pragma once
// Collections that keep a whole record as one payload text, keyed by the record's own id:
// playlists, the song lists of playlists, WebDAV connections, server lyrics and their texts, and
// installed plugins. Each row decodes its payload at most once per read.

#include "data/lyric_entity.h"
#include "data/my_entity_db_base.h"
#include "data/playlist_entity.h"
#include "data/webdav_entity.h"

#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class PlaylistEntityDB : public MyEntityDBObj_c
{
public:
    static const SnvCollectionDef &collectionDef();

    static PlaylistEntityDB fromCreate(const PlaylistEntity_c &playlist, qint64 pid,
                                       bool flushChangeTime = false,
                                       std::optional<qint64> syncTime = std::nullopt);
    // syncTime is accepted and not recorded.
    void updateData(const PlaylistEntity_c &playlist, bool flushChangeTime = false,
                    std::optional<qint64> syncTime = std::nullopt);
    const PlaylistEntity_c *data() const;

    // The password goes to the keyring; the stored payload holds a reference.
    QCoro::Task<std::optional<QString>> protectForStore() const;
    QCoro::Task<void> restoreFromStore();
    // The keyring references a row read as stored holds.
    QStringList storedSecretRefs() const;

private:
    mutable std::shared_ptr<PlaylistEntity_c> m_decoded;
    mutable bool m_tried = false;
};

class SongEntityDB : public MyEntityDBObj_c
{
public:
    static const SnvCollectionDef &collectionDef();

    static SongEntityDB fromCreate(qint64 pid, std::optional<QList<SongEntity_c>> data = {},
                                   std::optional<QString> dataStr = {}, bool flushChangeTime = false,
                                   bool isSync = false, std::optional<qint64> syncTime = std::nullopt);
    void updateData(std::optional<QList<SongEntity_c>> data = {}, std::optional<QString> dataStr = {},
                    bool flushChangeTime = false, bool isSync = false,
                    std::optional<qint64> syncTime = std::nullopt);
    // The songs; the same list object on every call of one row. Null when missing or bad.
    const QList<SongEntity_c> *data() const;

private:
    mutable std::shared_ptr<QList<SongEntity_c>> m_decoded;
    mutable bool m_tried = false;
};

class WebdavEntityDB : public MyEntityDBObj_c
{
public:
    static const SnvCollectionDef &collectionDef();

    static WebdavEntityDB fromCreate(const WebdavEntity_c &connection, qint64 id,
                                     std::optional<qint64> time = std::nullopt);
    void updateData(const WebdavEntity_c &connection);
    const WebdavEntity_c *data() const;

    // User name and password go to the keyring; the stored payload holds references.
    QCoro::Task<std::optional<QString>> protectForStore() const;
    QCoro::Task<void> restoreFromStore();
    QStringList storedSecretRefs() const;

private:
    mutable std::shared_ptr<WebdavEntity_c> m_decoded;
    mutable bool m_tried = false;
};

class LyricEntityDB : public MyEntityDBObj_c
{
public:
    static const SnvCollectionDef &collectionDef();

    static LyricEntityDB fromCreate(const LyricEntity_c &lyric, qint64 lrcid,
                                    std::optional<qint64> time = std::nullopt);
    void updateData(const LyricEntity_c &lyric, std::optional<qint64> time = std::nullopt);
    const LyricEntity_c *data() const;

private:
    mutable std::shared_ptr<LyricEntity_c> m_decoded;
    mutable bool m_tried = false;
};

class LyricSrcEntityDB : public MyEntityDBObj_c
{
public:
    static const SnvCollectionDef &collectionDef();

    static LyricSrcEntityDB fromCreate(const std::optional<QString> &text, qint64 lrcid,
                                       std::optional<qint64> syncTime = std::nullopt);
    void updateData(const std::optional<QString> &text, std::optional<qint64> syncTime = std::nullopt);
    // Null only when the payload is missing; a text that does not decode gives an empty lyric.
    std::shared_ptr<LyricSrcEntityBase_c> data() const;

private:
    mutable std::shared_ptr<LyricSrcEntityBase_c> m_decoded;
};

class PluginEntityDB : public MyEntityDBObj_c
{
public:
    static const SnvCollectionDef &collectionDef();

    // itemJson: the JSON encoding of the plugin item.
    static PluginEntityDB fromCreate(const JsonNode_c &itemJson, qint64 tag);
    void updateData(const JsonNode_c &itemJson);
};
