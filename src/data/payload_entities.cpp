/*
 * Turns playlists, song lists, WebDAV connections, lyrics and plugins into rows with one text
 * payload, and back. A writer fills info.data through fromCreate or updateData; a reader calls
 * data(), which decodes the payload on first use and caches the result in the row. The cache and
 * the payload must change together, so every method here that replaces info.data on a caching row
 * also sets or drops the decoded object. Rows with credentials pass through protectForStore on the
 * way to storage and restoreFromStore on the way back.
 */
#include "data/payload_entities.h"

#include "data/secret_store.h"

using namespace Qt::StringLiterals;

namespace {
// Only the name is filled in: these rows override neither columnValues nor listValues, so there is
// nothing further to describe.
SnvCollectionDef plain(const QString &name)
{
    return SnvCollectionDef{name, {}, {}, {}, {}};
}
} // namespace

// ---- playlists ----

const SnvCollectionDef &PlaylistEntityDB::collectionDef()
{
    static const SnvCollectionDef def = plain(u"PlaylistEntityDB"_s);
    return def;
}

PlaylistEntityDB PlaylistEntityDB::fromCreate(const PlaylistEntity_c &playlist, qint64 pid,
                                              bool flushChangeTime, std::optional<qint64> syncTime)
{
    PlaylistEntityDB row;
    row.id = pid;
    row.updateData(playlist, flushChangeTime, syncTime);
    return row;
}

// The decoded copy is the playlist as given, songs included, while the payload leaves the songs
// out. data() on this row therefore still shows them, but a row read back from its payload does
// not.
void PlaylistEntityDB::updateData(const PlaylistEntity_c &playlist, bool flushChangeTime,
                                  std::optional<qint64>)
{
    m_decoded = std::make_shared<PlaylistEntity_c>(playlist);
    m_tried = true;
    info.data = playlist.toJsonStr_noSong();
    if (flushChangeTime)
        info.updateChangeTime();
}

const PlaylistEntity_c *PlaylistEntityDB::data() const
{
    if (!m_tried) {
        // Set before decoding, so a payload that fails is tried and logged once rather than on
        // every call. The returned pointer belongs to the row and may dangle after updateData or
        // restoreFromStore.
        m_tried = true;
        if (info.data)
            if (auto p = PlaylistEntity_c::fromJsonStr(*info.data))
                m_decoded = std::make_shared<PlaylistEntity_c>(std::move(*p));
    }
    return m_decoded.get();
}

QCoro::Task<std::optional<QString>> PlaylistEntityDB::protectForStore() const
{
    // The row's id becomes part of the key prefix, for example "playlist/42/" for id 42, so the id
    // must be set before this call. info.data itself is not altered.
    co_return co_await SnvSecretStore::protectJsonFields(info.data, QStringList(u"passwd"_s),
                                                         u"playlist/"_s + QString::number(id) + u'/');
}

QStringList PlaylistEntityDB::storedSecretRefs() const
{
    return SnvSecretStore::jsonFieldReferences(info.data, QStringList(u"passwd"_s));
}

// The coroutine works on this row across the suspension, so the row must stay alive and in place
// until the task finishes.
QCoro::Task<void> PlaylistEntityDB::restoreFromStore()
{
    info.data = co_await SnvSecretStore::restoreJsonFields(info.data, QStringList(u"passwd"_s));
    // An object decoded earlier came from the payload before restoration; clearing both members
    // makes the next data() parse the restored text.
    m_decoded.reset();
    m_tried = false;
}

// ---- song lists ----

const SnvCollectionDef &SongEntityDB::collectionDef()
{
    static const SnvCollectionDef def = plain(u"SongEntityDB"_s);
    return def;
}

SongEntityDB SongEntityDB::fromCreate(qint64 pid, std::optional<QList<SongEntity_c>> data,
                                      std::optional<QString> dataStr, bool flushChangeTime,
                                      bool isSync, std::optional<qint64> syncTime)
{
    SongEntityDB row;
    row.id = pid;
    row.updateData(std::move(data), std::move(dataStr), flushChangeTime, isSync, syncTime);
    return row;
}

void SongEntityDB::updateData(std::optional<QList<SongEntity_c>> data, std::optional<QString> dataStr,
                              bool flushChangeTime, bool isSync, std::optional<qint64> syncTime)
{
    std::optional<QString> payload;
    // A ready-made text wins over the list and is stored unchecked; whether it decodes shows only
    // at the next data().
    if (dataStr) {
        payload = dataStr;
        m_decoded.reset();
        m_tried = false;
    } else {
        // With neither argument given, the payload is the JSON of an empty list, not null, so
        // data() returns an empty list instead of a null pointer.
        const QList<SongEntity_c> list = data.value_or(QList<SongEntity_c>());
        payload = SongEntity_c::listToJson(list).toJsonText();
        m_decoded = std::make_shared<QList<SongEntity_c>>(list);
        m_tried = true;
    }
    // Unlike the playlist row, this one passes the sync flag and time on to the bookkeeping.
    info.updateData(payload, isSync, flushChangeTime, syncTime);
}

// Copies of a row made after decoding share the same list object through the shared pointer.
const QList<SongEntity_c> *SongEntityDB::data() const
{
    if (!m_tried) {
        m_tried = true;
        if (info.data)
            if (auto list = SongEntity_c::listFromJsonStr(*info.data))
                m_decoded = std::make_shared<QList<SongEntity_c>>(std::move(*list));
    }
    return m_decoded.get();
}

// ---- WebDAV connections ----

const SnvCollectionDef &WebdavEntityDB::collectionDef()
{
    static const SnvCollectionDef def = plain(u"WebdavEntityDB"_s);
    return def;
}

WebdavEntityDB WebdavEntityDB::fromCreate(const WebdavEntity_c &connection, qint64 id,
                                          std::optional<qint64>)
{
    WebdavEntityDB row;
    row.id = id;
    row.updateData(connection);
    return row;
}

// Caches the connection next to its text, so data() needs no parsing until restoreFromStore drops
// the copy.
void WebdavEntityDB::updateData(const WebdavEntity_c &connection)
{
    m_decoded = std::make_shared<WebdavEntity_c>(connection);
    m_tried = true;
    info.data = connection.toString();
}

const WebdavEntity_c *WebdavEntityDB::data() const
{
    if (!m_tried) {
        m_tried = true;
        if (info.data)
            if (auto w = WebdavEntity_c::fromJsonStr(*info.data))
                m_decoded = std::make_shared<WebdavEntity_c>(std::move(*w));
    }
    return m_decoded.get();
}

QCoro::Task<std::optional<QString>> WebdavEntityDB::protectForStore() const
{
    // Both credentials are handled under one prefix, such as "webdav/7/" for id 7. The field list
    // must match the ones in storedSecretRefs and restoreFromStore, or a field would be protected
    // but not found again.
    co_return co_await SnvSecretStore::protectJsonFields(info.data, (QStringList() << u"username"_s << u"passwd"_s),
                                                         u"webdav/"_s + QString::number(id) + u'/');
}

QStringList WebdavEntityDB::storedSecretRefs() const
{
    return SnvSecretStore::jsonFieldReferences(info.data, QStringList() << u"username"_s << u"passwd"_s);
}

QCoro::Task<void> WebdavEntityDB::restoreFromStore()
{
    info.data = co_await SnvSecretStore::restoreJsonFields(info.data, (QStringList() << u"username"_s << u"passwd"_s));
    // The cached connection would otherwise still show the user name and password as they stood
    // before restoration.
    m_decoded.reset();
    m_tried = false;
}

// ---- server lyrics ----

const SnvCollectionDef &LyricEntityDB::collectionDef()
{
    static const SnvCollectionDef def = plain(u"LyricEntityDB"_s);
    return def;
}

LyricEntityDB LyricEntityDB::fromCreate(const LyricEntity_c &lyric, qint64 lrcid, std::optional<qint64> time)
{
    LyricEntityDB row;
    row.id = lrcid;
    row.updateData(lyric, time);
    return row;
}

// The cached copy keeps the lyric text, but the payload is written without it; the text has its
// own row type, LyricSrcEntityDB. The time argument is not recorded.
void LyricEntityDB::updateData(const LyricEntity_c &lyric, std::optional<qint64>)
{
    m_decoded = std::make_shared<LyricEntity_c>(lyric);
    m_tried = true;
    info.data = lyric.toJsonStr_noSrc();
}

const LyricEntity_c *LyricEntityDB::data() const
{
    if (!m_tried) {
        m_tried = true;
        if (info.data)
            if (auto l = LyricEntity_c::fromJsonStr(*info.data))
                m_decoded = std::make_shared<LyricEntity_c>(std::move(*l));
    }
    return m_decoded.get();
}

const SnvCollectionDef &LyricSrcEntityDB::collectionDef()
{
    static const SnvCollectionDef def = plain(u"LyricSrcEntityDB"_s);
    return def;
}

LyricSrcEntityDB LyricSrcEntityDB::fromCreate(const std::optional<QString> &text, qint64 lrcid,
                                              std::optional<qint64> syncTime)
{
    LyricSrcEntityDB row;
    row.id = lrcid;
    row.updateData(text, syncTime);
    return row;
}

// Always stamps the sync time, with the current time when none is given, even if the text is null.
void LyricSrcEntityDB::updateData(const std::optional<QString> &text, std::optional<qint64> syncTime)
{
    m_decoded.reset();
    info.data = text;
    info.updateSyncTime(syncTime);
}

std::shared_ptr<LyricSrcEntityBase_c> LyricSrcEntityDB::data() const
{
    // No m_tried flag is needed: a text that does not decode yields an empty lyric, which is
    // cached like a good one.
    if (!m_decoded && info.data)
        m_decoded = LyricEntity_c::src_fromJsonStr(*info.data);
    return m_decoded;
}

// ---- plugins ----

const SnvCollectionDef &PluginEntityDB::collectionDef()
{
    static const SnvCollectionDef def = plain(u"PluginEntityDB"_s);
    return def;
}

PluginEntityDB PluginEntityDB::fromCreate(const JsonNode_c &itemJson, qint64 tag)
{
    PluginEntityDB row;
    row.id = tag;
    row.updateData(itemJson);
    return row;
}

// Nothing is cached here, since this row offers no decoded view of its payload.
void PluginEntityDB::updateData(const JsonNode_c &itemJson)
{
    info.data = itemJson.toJsonText();
}
