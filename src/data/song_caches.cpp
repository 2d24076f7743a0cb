/*
 * Turns three caches about audio sources (media information, lyrics and waveforms) into table rows
 * and back, and finds rows by source key or file hash. In each class collectionDef, columnValues
 * and setColumnValues agree by position only, so a column must be added or moved in all three.
 * updateData writes the payload into info.data as JSON text, and data() decodes it on first use
 * and keeps the result in m_decoded, so the two have to change together. Media information is
 * looked up on the writer's connection, while the other lookups and the deletes go through the
 * managers in SnvDataBase.
 */
#include "data/song_caches.h"

#include "core/logger.h"
#include "data/db_managers.h"
#include "data/lyric_entity.h"
#include "data/snv_db_writer.h"
#include "data/snv_table.h"

using namespace Qt::StringLiterals;

namespace {
using T = SnvColumnDef::Type;

// A cell without a text reads as an empty string. The callers use QList::value, so a list that is
// too short gives an empty cell and ends up here too.
QString text(const SnvCell &c)
{
    return snvCellText(c).value_or(QString(u""_s));
}
// The callers pass -1, which keeps a missing number apart from a real 0.
qint64 intOr(const SnvCell &c, qint64 def)
{
    return snvCellInt(c).value_or(def);
}
} // namespace

// Builds the condition and its values side by side, since they are matched by position. Key "k"
// with md5 "AB12" and no sha1 gives "audioSrcKey" = ? OR "hash1" = ? with the values "k" and
// "ab12". The terms are joined by OR without brackets, so a caller that adds an AND must bracket
// them first.
SnvKeyOrHashQuery SnvKeyOrHashQuery::build(const QString &key, const std::optional<QString> &md5,
                                           const std::optional<QString> &sha1)
{
    SnvKeyOrHashQuery q;
    q.where = u"\"audioSrcKey\" = ?"_s;
    q.binds << key;
    // An empty hash never matches (rows without a hash hold "").
    if (md5 && !md5->isEmpty()) {
        q.where += u" OR \"hash1\" = ?"_s;
        // SQLite compares text with regard to case by default, so this finds hashes stored in
        // lower case.
        q.binds << md5->toLower();
    }
    if (sha1 && !sha1->isEmpty()) {
        q.where += u" OR \"hash2\" = ?"_s;
        q.binds << sha1->toLower();
    }
    return q;
}

// ---- media information ----

const SnvCollectionDef &SongInfoCacheEntityDB::collectionDef()
{
    // The unique index allows one row per audioSrcKey, and since SnvTable inserts with REPLACE,
    // saving a new row for a known key drops the old one. The two hash columns have plain indexes,
    // as several sources may share a hash.
    static const SnvCollectionDef def{u"SongInfoCacheDB"_s,
                                      {{u"audioSrc"_s, T::Text},
                                       {u"audioSrcKey"_s, T::Text},
                                       {u"duration"_s, T::Int},
                                       {u"hash1"_s, T::Text},
                                       {u"hash2"_s, T::Text},
                                       {u"size"_s, T::Int}},
                                      {{u"audioSrcKey"_s}},
                                      {u"hash1"_s, u"hash2"_s},
                                      {}};
    return def;
}

QList<SnvCell> SongInfoCacheEntityDB::columnValues() const
{
    // Same order as the columns in collectionDef.
    return {audioSrc, audioSrcKey, snvCell(duration), snvCell(hash1), snvCell(hash2), snvCell(size)};
}

// Duration, hashes and size stay optional here, so an unknown value is not turned into -1 or an
// empty text as in the other two caches.
void SongInfoCacheEntityDB::setColumnValues(const QList<SnvCell> &c)
{
    audioSrc = text(c.value(0));
    audioSrcKey = text(c.value(1));
    duration = snvCellInt(c.value(2));
    hash1 = snvCellText(c.value(3));
    hash2 = snvCellText(c.value(4));
    size = snvCellInt(c.value(5));
}

// Starts from a default row and goes through updateData, so a value that is not given keeps the
// member's default.
SongInfoCacheEntityDB SongInfoCacheEntityDB::fromCreate(const QString &src, const QString &key,
                                                        const SongInfoEntity_c &info,
                                                        std::optional<qint64> dur,
                                                        std::optional<QString> md5,
                                                        std::optional<QString> sha1,
                                                        std::optional<qint64> sz)
{
    SongInfoCacheEntityDB row;
    row.updateData(src, key, info, dur, md5, sha1, sz);
    return row;
}

// A value that is not given leaves the stored one alone: a row with a duration of 180000 keeps it
// when dur is nullopt. This call can therefore replace these four values but not clear them.
// Source, key and payload are overwritten in every case.
void SongInfoCacheEntityDB::updateData(const QString &src, const QString &key, const SongInfoEntity_c &i,
                                       std::optional<qint64> dur, std::optional<QString> md5,
                                       std::optional<QString> sha1, std::optional<qint64> sz)
{
    if (sz)
        size = sz;
    if (dur)
        duration = dur;
    if (md5)
        hash1 = md5;
    if (sha1)
        hash2 = sha1;
    audioSrc = src;
    audioSrcKey = key;
    info.data = i.toString();
    // The entity is at hand, so it is kept as the decoded form and data() need not parse the text
    // just written.
    m_decoded = std::optional<SongInfoEntity_c>(i);
}

// Decodes on the first call and changes m_decoded although the method is const, so a row shared
// between threads should be decoded before it is shared.
std::optional<SongInfoEntity_c> SongInfoCacheEntityDB::data() const
{
    if (!m_decoded)
        m_decoded = SongInfoEntity_c::fromJsonStr(info.data);
    return *m_decoded;
}

JsonNode_c SongInfoCacheEntityDB::toJson() const
{
    // info goes in as a JSON text inside a string, not as a nested object, so a reader has to
    // parse it separately.
    return JsonNode_c::object({{u"id"_s, id},
                               {u"size"_s, JsonNode_c(size)},
                               {u"duration"_s, JsonNode_c(duration)},
                               {u"hash1"_s, JsonNode_c(hash1)},
                               {u"hash2"_s, JsonNode_c(hash2)},
                               {u"audioSrc"_s, audioSrc},
                               {u"audioSrcKey"_s, audioSrcKey},
                               {u"info"_s, info.toJson().toJsonText()}});
}

QCoro::Task<QList<SongInfoCacheEntityDB>>
SongInfoCacheEntityDB::findByAudioSrcKeyOrHash(QString key, std::optional<QString> md5,
                                               std::optional<QString> sha1)
{
    // On the writer's connection, after the cache rows queued before, decoded there: a scan asks
    // once per song and the loop neither runs the query nor waits for the queued saves.
    const auto q = SnvKeyOrHashQuery::build(key, md5, sha1);
    // The query is captured by value, so the closure carries its own copy to the writer's side.
    std::function<QList<SongInfoCacheEntityDB>(SnvDbWriter_c::Conn &)> find = [q](SnvDbWriter_c::Conn &c) {
        QList<SongInfoCacheEntityDB> rows =
            MyOndraDBManager<SongInfoCacheEntityDB>::fromRawList(c.table(collectionDef()).select(q.where, q.binds));
        // Called for its effect only: it fills m_decoded, so the caller gets rows whose payload is
        // already parsed.
        for (const SongInfoCacheEntityDB &r : rows)
            r.data();
        return rows;
    };
    auto read = SnvDbWriter_c::read(std::move(find));
    co_return co_await std::move(read);
}

// Gives one entry per key in the order of keys, so the caller can match them by position. A key
// without a row, or with a payload that does not decode, gets nullopt.
QCoro::Task<QList<std::optional<SongInfoEntity_c>>> SongInfoCacheEntityDB::firstDataOfAudioSrcKeys(QStringList keys)
{
    std::function<QList<std::optional<SongInfoEntity_c>>(SnvDbWriter_c::Conn &)> find = [keys](SnvDbWriter_c::Conn &c) {
        QList<std::optional<SongInfoEntity_c>> out;
        out.reserve(keys.size());
        SnvTable &table = c.table(collectionDef());
        for (const QString &key : keys) {
            // Without hashes the condition is the key alone, so a row of another source with the
            // same content is not taken.
            const auto q = SnvKeyOrHashQuery::build(key, std::nullopt, std::nullopt);
            std::optional<SongInfoEntity_c> found;
            // The assignment in the condition is meant: it keeps the decoded value and tests it at
            // once. If no row has one, found stays empty.
            for (const SongInfoCacheEntityDB &r : MyOndraDBManager<SongInfoCacheEntityDB>::fromRawList(table.select(q.where, q.binds)))
                if ((found = r.data()))
                    break;
            out << std::move(found);
        }
        return out;
    };
    auto read = SnvDbWriter_c::read(std::move(find));
    co_return co_await std::move(read);
}

// Returns the number of rows deleted, at most 1 because the key is unique. removeWhere settles the
// queued writes first, so a row still waiting to be saved is deleted as well.
QCoro::Task<int> SongInfoCacheEntityDB::deleteByAudioSrcKey(QString key)
{
    co_return SnvDataBase::songInfoCache->table().removeWhere(u"\"audioSrcKey\" = ?"_s, QList<SnvCell>() << SnvCell(key));
}

// ---- lyrics found in or beside files ----

const SnvCollectionDef &LyricCacheEntityDB::collectionDef()
{
    // The unique index covers the key together with lyricSrcType, so one source can have a row for
    // each type. Key "a" may have rows of type 1 and type 3; saving another new row of type 1
    // replaces only the first.
    static const SnvCollectionDef def{u"LyricCacheDB"_s,
                                      {{u"audioSrc"_s, T::Text},
                                       {u"audioSrcKey"_s, T::Text},
                                       {u"duration"_s, T::Int},
                                       {u"hash1"_s, T::Text},
                                       {u"hash2"_s, T::Text},
                                       {u"lyricSrcHash"_s, T::Text},
                                       {u"lyricSrcType"_s, T::Int},
                                       {u"size"_s, T::Int}},
                                      {{u"audioSrcKey"_s, u"lyricSrcType"_s}},
                                      {u"hash1"_s, u"hash2"_s},
                                      {}};
    return def;
}

QList<SnvCell> LyricCacheEntityDB::columnValues() const
{
    return {audioSrc, audioSrcKey, duration, hash1, hash2, lyricSrcHash, lyricSrcType, size};
}

// The members are plain values, not optionals: a missing number becomes -1 and a missing text an
// empty string.
void LyricCacheEntityDB::setColumnValues(const QList<SnvCell> &c)
{
    audioSrc = text(c.value(0));
    audioSrcKey = text(c.value(1));
    duration = intOr(c.value(2), -1);
    hash1 = text(c.value(3));
    hash2 = text(c.value(4));
    lyricSrcHash = text(c.value(5));
    lyricSrcType = intOr(c.value(6), -1);
    size = intOr(c.value(7), -1);
}

LyricCacheEntityDB LyricCacheEntityDB::fromCreate(const QString &src, const QString &key,
                                                  const LyricSrcEntityBase_c &lyric,
                                                  std::optional<qint64> dur, std::optional<QString> md5,
                                                  std::optional<QString> sha1, qint64 kind,
                                                  std::optional<qint64> sz)
{
    LyricCacheEntityDB row;
    row.updateData(src, key, lyric, dur, md5, sha1, kind, sz);
    return row;
}

// Values that are not given keep what the row has, as for media information. The kind is always
// overwritten, and with the key it decides which stored row this one replaces.
void LyricCacheEntityDB::updateData(const QString &src, const QString &key,
                                    const LyricSrcEntityBase_c &lyric, std::optional<qint64> dur,
                                    std::optional<QString> md5, std::optional<QString> sha1,
                                    qint64 kind, std::optional<qint64> sz)
{
    if (sz)
        size = *sz;
    if (dur)
        duration = *dur;
    if (md5)
        hash1 = *md5;
    if (sha1)
        hash2 = *sha1;
    audioSrc = src;
    audioSrcKey = key;
    lyricSrcType = kind;
    info.data = lyric.toJson().toJsonText();
    // Drops the object decoded from the former text; without this data() would go on returning the
    // old lyric.
    m_decoded.reset();
}

// The pointer is shared: repeated calls on a row return the same object, so a change made through
// it is seen by later callers but does not reach info.data.
std::shared_ptr<LyricSrcEntityBase_c> LyricCacheEntityDB::data() const
{
    // A null result is kept as well, so a row without a payload or with one that gives null is not
    // tried again.
    if (!m_decoded)
        m_decoded = info.data ? LyricEntity_c::src_fromJsonStr(*info.data) : nullptr;
    return *m_decoded;
}

// Only 1 to 6 count as a kind. The -1 of a missing column, 0 and 7 all give nullopt.
std::optional<qint64> LyricCacheEntityDB::lyricSrcKind() const
{
    if (lyricSrcType >= 1 && lyricSrcType <= 6)
        return lyricSrcType;
    return std::nullopt;
}

JsonNode_c LyricCacheEntityDB::toJson() const
{
    return JsonNode_c::object({{u"id"_s, id},
                               {u"size"_s, size},
                               {u"duration"_s, duration},
                               {u"hash1"_s, hash1},
                               {u"hash2"_s, hash2},
                               {u"audioSrc"_s, audioSrc},
                               {u"audioSrcKey"_s, audioSrcKey},
                               {u"lyricSrcHash"_s, lyricSrcHash},
                               {u"lyricSrcType"_s, lyricSrcType},
                               {u"info"_s, info.toJson().toJsonText()}});
}

// Can return several rows: one per type for the key, and more from other sources that share a
// hash. There is no co_await here, so the query is started on the caller's thread.
QCoro::Task<QList<LyricCacheEntityDB>>
LyricCacheEntityDB::findByAudioSrcKeyOrHash(QString key, std::optional<QString> md5,
                                            std::optional<QString> sha1)
{
    const auto q = SnvKeyOrHashQuery::build(key, md5, sha1);
    co_return SnvDataBase::lyricCache->selectSync(q.where, q.binds);
}

// Deletes the rows of every lyricSrcType for the key, so the count can be above 1.
QCoro::Task<int> LyricCacheEntityDB::deleteByAudioSrcKey(QString key)
{
    co_return SnvDataBase::lyricCache->table().removeWhere(u"\"audioSrcKey\" = ?"_s, QList<SnvCell>() << SnvCell(key));
}

// ---- waveforms ----

const SnvCollectionDef &AudioWaveDBEntityDB::collectionDef()
{
    // analyseInfo comes first here, which moves the shared columns one place on: audioSrcKey is at
    // 2, not at 1 as in the other two caches.
    static const SnvCollectionDef def{u"AudioWaveDB"_s,
                                      {{u"analyseInfo"_s, T::Text},
                                       {u"audioSrc"_s, T::Text},
                                       {u"audioSrcKey"_s, T::Text},
                                       {u"duration"_s, T::Int},
                                       {u"hash1"_s, T::Text},
                                       {u"hash2"_s, T::Text},
                                       {u"size"_s, T::Int}},
                                      {{u"audioSrcKey"_s}},
                                      {u"hash1"_s, u"hash2"_s},
                                      {}};
    return def;
}

QList<SnvCell> AudioWaveDBEntityDB::columnValues() const
{
    return {analyseInfo, audioSrc, audioSrcKey, duration, hash1, hash2, size};
}

void AudioWaveDBEntityDB::setColumnValues(const QList<SnvCell> &c)
{
    analyseInfo = text(c.value(0));
    audioSrc = text(c.value(1));
    audioSrcKey = text(c.value(2));
    duration = intOr(c.value(3), -1);
    hash1 = text(c.value(4));
    hash2 = text(c.value(5));
    size = intOr(c.value(6), -1);
}

AudioWaveDBEntityDB AudioWaveDBEntityDB::fromCreate(const QString &src, const QString &key,
                                                    const JsonNode_c &wave, qint64 dur,
                                                    std::optional<QString> md5,
                                                    std::optional<QString> sha1,
                                                    std::optional<qint64> sz)
{
    AudioWaveDBEntityDB row;
    row.updateData(src, key, wave, dur, md5, sha1, sz);
    return row;
}

// Unlike in the other two caches the duration is required and always overwritten. Size and hashes
// still keep their old value when not given.
void AudioWaveDBEntityDB::updateData(const QString &src, const QString &key, const JsonNode_c &wave,
                                     qint64 dur, std::optional<QString> md5,
                                     std::optional<QString> sha1, std::optional<qint64> sz)
{
    if (sz)
        size = *sz;
    if (md5)
        hash1 = *md5;
    if (sha1)
        hash2 = *sha1;
    duration = dur;
    // Emptied on every update, so text from an earlier waveform does not stay beside the new one.
    analyseInfo = u""_s;
    audioSrc = src;
    audioSrcKey = key;
    info.data = wave.toJsonText();
    m_decoded.reset();
}

std::optional<JsonNode_c> AudioWaveDBEntityDB::data() const
{
    if (!m_decoded) {
        // Sets the outer optional with an empty inner one: the outer says that decoding was tried,
        // the inner whether it gave a value. A missing or bad payload is thus remembered, and the
        // error is logged once per row object, not on each call.
        m_decoded = std::optional<JsonNode_c>();
        if (info.data) {
            QString err;
            auto v = JsonNode_c::parse(*info.data, &err);
            // Valid JSON is not enough; "[1,2]" parses but is no object, so it is logged and the
            // result stays empty.
            if (v && v->isObject())
                m_decoded = v;
            else
                Loggerzq::to().severe(LogzqItem(u"json 解析错误"_s, QStringList{err, *info.data}));
        }
    }
    return *m_decoded;
}

JsonNode_c AudioWaveDBEntityDB::toJson() const
{
    return JsonNode_c::object({{u"id"_s, id},
                               {u"size"_s, size},
                               {u"duration"_s, duration},
                               {u"hash1"_s, hash1},
                               {u"hash2"_s, hash2},
                               {u"analyseInfo"_s, analyseInfo},
                               {u"audioSrc"_s, audioSrc},
                               {u"audioSrcKey"_s, audioSrcKey},
                               {u"info"_s, info.toJson().toJsonText()}});
}

// The key matches at most one row, but rows of other sources with the same hash can come with it,
// so the caller may get more than one.
QCoro::Task<QList<AudioWaveDBEntityDB>>
AudioWaveDBEntityDB::findByAudioSrcKeyOrHash(QString key, std::optional<QString> md5,
                                             std::optional<QString> sha1)
{
    const auto q = SnvKeyOrHashQuery::build(key, md5, sha1);
    co_return SnvDataBase::audioWave->selectSync(q.where, q.binds);
}
