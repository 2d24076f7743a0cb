/*
 * Maps two kinds of history rows to database cells and back, and builds the queries that list and
 * search them. A song row stores the song as a JSON payload that is decoded on first use; its
 * keywords, artists and album are computed from that song at each save, and the searches run on
 * those stored copies. A play raises the row's count and change time. Signing a list does neither:
 * it goes through a signer that reads and writes rows in slices inside one write transaction.
 * Folder visit rows are simpler, with their values in plain columns.
 */
#include "data/history_entities.h"

#include "data/data_asks.h"
#include "data/db_managers.h"
#include "data/snv_db_writer.h"
#include "data/playlist_entity.h"
#include "core/text/chinese_fold.h"

#include <QSet>
#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

// Mixes each UTF-16 unit into a 32-bit value whose overflow wraps, then keeps the low 30 bits, so
// results lie between 1 and 2^30 - 1. Zero is replaced by 1, which is also what an empty text
// gives; "a" gives 170824770. Stored row ids come from this function, so a change to any step
// would cut existing rows off from their songs.
qint64 strHash30(QStringView text)
{
    quint32 h = 0;
    for (QChar c : text) {
        h += c.unicode();
        h += h << 10;
        h ^= h >> 6;
    }
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    h &= (1u << 30) - 1;
    return h == 0 ? 1 : qint64(h);
}

// ---- play history ----

const SnvCollectionDef &HistorySongEntityDB::collectionDef()
{
    using T = SnvColumnDef::Type;
    // Order matters here. columnValues and setColumnValues address the columns by position (count
    // is 2, pid is 3), and listValues, searchKeywords and loadArtists rely on keywords being list
    // 0 and artist list 1.
    static const SnvCollectionDef def{u"HistorySongEntityDB"_s,
                                      {{u"album"_s, T::Text},
                                       {u"changeTime"_s, T::Int},
                                       {u"count"_s, T::Int},
                                       {u"pid"_s, T::Int}},
                                      {},
                                      {u"album"_s, u"changeTime"_s, u"count"_s},
                                      {{u"keywords"_s, true}, {u"artist"_s, false}}};
    return def;
}

QList<SnvCell> HistorySongEntityDB::columnValues() const
{
    return {snvCell(album()), snvCell(info.changeTime), count, snvCell(pid)};
}

// Album and changeTime are skipped on purpose of their source: album is recomputed from the song
// and changeTime lives in info, so their columns only serve queries. A missing count becomes 0,
// while a missing pid stays unset.
void HistorySongEntityDB::setColumnValues(const QList<SnvCell> &c)
{
    count = snvCellInt(c.value(2)).value_or(0);
    pid = snvCellInt(c.value(3));
}

QList<QStringList> HistorySongEntityDB::listValues() const
{
    return {keywords(), artist()};
}

const SongEntity_c *HistorySongEntityDB::data() const
{
    // The flag is set before decoding, so a payload that is absent or fails to parse is tried once
    // and then keeps giving null. Changing info.data directly after this point does not refresh
    // the cached song; updateData replaces both together.
    if (!m_tried) {
        m_tried = true;
        if (info.data && !info.data->isEmpty())
            if (auto s = SongEntity_c::fromJsonStr(*info.data))
                m_song = std::make_shared<SongEntity_c>(std::move(*s));
    }
    return m_song.get();
}

void HistorySongEntityDB::updateData(const SongEntity_c &song, const std::optional<QString> &json)
{
    m_song = std::make_shared<SongEntity_c>(song);
    m_tried = true;
    info.data = json ? *json : song.toJsonStr();
}

// Walks from one word boundary to the next and keeps the segments holding a letter or digit: "Hey,
// Jude 2" gives "Hey", "Jude" and "2", dropping the comma and spaces. Empty text gives an empty
// list.
QStringList HistorySongEntityDB::splitWords(const QString &text)
{
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() >= 0) {
        const qsizetype end = finder.position();
        const QStringView seg = QStringView(text).mid(start, end - start);
        bool wordy = false;
        // Tested by whole code point, because a letter outside the basic plane takes two QChars
        // and neither half counts as a letter alone.
        for (char32_t cp : seg.toUcs4()) {
            if (QChar::isLetter(cp) || QChar::isDigit(cp)) {
                wordy = true;
                break;
            }
        }
        if (wordy)
            out << seg.toString();
        start = end;
    }
    return out;
}

// Words come in the order name, artist, album, and a word found in several of them is repeated.
// Without a decodable song the list is empty.
QStringList HistorySongEntityDB::keywords() const
{
    const SongEntity_c *s = data();
    if (!s)
        return {};
    QStringList words;
    if (!s->name.isEmpty())
        words << splitWords(s->name);
    if (!s->artist.isEmpty())
        words << splitWords(s->artist);
    if (s->info.album && !s->info.album->isEmpty())
        words << splitWords(*s->info.album);
    return words;
}

QStringList HistorySongEntityDB::artist() const
{
    const SongEntity_c *s = data();
    return SnvDataAsks::sliceSongArtist(s ? s->artist : QString());
}

std::optional<QString> HistorySongEntityDB::album() const
{
    const SongEntity_c *s = data();
    if (!s || !s->info.album || s->info.album->isEmpty())
        return std::nullopt;
    // Stored in simplified Chinese, which is why loadAlbum also looks for the simplified form of
    // the name it is given.
    return traditionalToSimplified(*s->info.album);
}

// Identity is the first audio source, not the title: two songs whose first source has the same key
// share a row, and a song whose first source changes moves to another. Songs without audio all
// share the row noAudioId.
qint64 HistorySongEntityDB::idOfSong(const SongEntity_c &song)
{
    if (const MySrc_c *first = song.firstAudio())
        return strHash30(SongEntity_c::audioSrcToKey(*first));
    return noAudioId;
}

QCoro::Task<qint64> HistorySongEntityDB::addPlay(SongEntity_c song, std::optional<QString> json,
                                                 qint64 id, qint64 pid)
{
    std::optional<HistorySongEntityDB> found = co_await SnvDataBase::historySong->get(id);
    HistorySongEntityDB row = found ? std::move(*found) : HistorySongEntityDB();
    row.id = id;
    // Other pids leave the row's earlier pid in place, or unset on a new row.
    if (PlaylistPid_e::isNetOrLocal(pid))
        row.pid = pid;
    // A negative stored count is treated as 0, so -3 becomes 1 after this play.
    row.count = std::max<qint64>(row.count, 0) + 1;
    row.updateData(song, json);
    row.info.updateChangeTime();
    co_await SnvDataBase::historySong->set(row);
    co_return row.count;
}

void HistorySongEntityDB::addListSignSync(const QList<QPair<SongEntity_c, std::optional<QString>>> &songs,
                                          qint64 pid)
{
    addListSignOn(SnvDataBase::historySong->table(), songs, pid);
}

void HistorySongEntityDB::addListSignOn(SnvTable &table, const QList<QPair<SongEntity_c, std::optional<QString>>> &songs,
                                        qint64 pid)
{
    // Read and written in one transaction: no other write of these rows comes between.
    table.writeTransaction([&] { addListSignIn(table, songs, pid); });
}

void HistorySongEntityDB::addListSignIn(SnvTable &table, const QList<QPair<SongEntity_c, std::optional<QString>>> &songs,
                                        qint64 pid)
{
    // The signer needs every id up front to find the repeated ones before anything is written. It
    // also keeps pointers to the songs, so the loop below must pass elements of the caller's list,
    // not temporaries.
    QList<qint64> ids;
    ids.reserve(songs.size());
    for (const auto &p : songs)
        ids << idOfSong(p.first);
    HistorySongListSigner_c signer(table, ids, pid);
    for (const auto &p : songs)
        signer.add(p.first, p.second);
    // Flushes the last partial slice; without it the songs added since the last full one would be
    // lost.
    signer.write();
}

HistorySongListSigner_c::HistorySongListSigner_c(SnvTable &table, const QList<qint64> &ids, qint64 pid)
    : m_table(table), m_pid(pid)
{
    // Collects each id met more than once, a single time: 5, 7, 5, 5 gives just 5. Their rows are
    // read now because a later slice would otherwise read back what an earlier slice wrote.
    QSet<qint64> seen;
    QList<qint64> repeated;
    seen.reserve(ids.size());
    for (qint64 id : ids) {
        if (!seen.contains(id))
            seen.insert(id);
        else if (!repeated.contains(id))
            repeated << id;
    }
    const QList<std::optional<SnvRawRow>> rows = m_table.gets(repeated);
    for (qsizetype i = 0; i < repeated.size(); ++i) {
        std::optional<SnvRawRow> raw = rows.value(i);
        m_repeated.insert(repeated[i], raw ? std::optional(HistorySongOndraDBManager::fromRaw(std::move(*raw))) : std::nullopt);
    }
    m_ids.reserve(sliceSize);
    m_songs.reserve(sliceSize);
    m_jsons.reserve(sliceSize);
}

void HistorySongListSigner_c::add(const SongEntity_c &song, const std::optional<QString> &json)
{
    m_ids << HistorySongEntityDB::idOfSong(song);
    m_songs << &song;
    m_jsons << json;
    // With slices of 256, a list of 600 songs is written as 256, 256 and, by the caller's final
    // write, 88.
    if (m_ids.size() >= sliceSize)
        write();
}

void HistorySongListSigner_c::write()
{
    if (m_ids.isEmpty())
        return;
    QList<qint64> toRead;
    toRead.reserve(m_ids.size());
    for (qint64 id : std::as_const(m_ids))
        if (!m_repeated.contains(id))
            toRead << id;
    QList<std::optional<SnvRawRow>> read = m_table.gets(toRead);
    QList<SnvRawRow> raws;
    raws.reserve(m_ids.size());
    // Indexes the rows read, which leave out repeated ids, so it advances only for the others. For
    // ids 5, 7, 9 with 5 repeated, 7 takes read[0] and 9 takes read[1].
    qsizetype next = 0;
    for (qsizetype i = 0; i < m_ids.size(); ++i) {
        std::optional<HistorySongEntityDB> found;
        if (const auto it = m_repeated.constFind(m_ids[i]); it != m_repeated.cend())
            found = *it;
        else if (std::optional<SnvRawRow> &raw = read[next++])
            found = HistorySongOndraDBManager::fromRaw(std::move(*raw));
        const bool existed = found.has_value();
        HistorySongEntityDB row;
        if (existed)
            row = std::move(*found);
        // Kept as a flag and a value: GCC 12 misreads a copy of the optional as uninitialised.
        const bool hadPid = row.pid.has_value();
        const qint64 oldPid = row.pid.value_or(0);
        // Remembered before the reset below, so that a row with a negative count is written back
        // even when nothing else changed.
        const bool countOk = row.count >= 0;
        if (row.count < 0)
            row.count = 0;
        row.id = m_ids[i];
        // A pid already stored gives way only to one that isNetOrLocal accepts. From here on the
        // pid is set, which the dereference in the unchanged test depends on.
        if (!row.pid || PlaylistPid_e::isNetOrLocal(m_pid))
            row.pid = m_pid;
        // A row that would be written back unchanged (same payload text, hence the same derived
        // fields, and the same pid) is left as it is: saving an unchanged library stays cheap.
        const SongEntity_c &song = *m_songs[i];
        const std::optional<QString> &json = m_jsons[i];
        if (existed && countOk && json && row.info.data == json && hadPid && *row.pid == oldPid)
            continue;
        // The derived fields of this write come from the given song.
        if (json || !row.data()) {
            row.updateData(song, json);
        } else {
            row.m_song = std::make_shared<SongEntity_c>(song);
            row.m_tried = true;
        }
        raws << HistorySongOndraDBManager::toRaw(row);
    }
    m_table.sets(raws);
    // The slice is emptied for the next add, but m_repeated is kept, since a later slice may hold
    // the same id again.
    m_ids.clear();
    m_songs.clear();
    m_jsons.clear();
}

QCoro::Task<void> HistorySongEntityDB::addListSign(QList<QPair<SongEntity_c, std::optional<QString>>> songs,
                                                   qint64 pid)
{
    // On the writer, with copies of its own.
    QList<QPair<SongEntity_c, std::optional<QString>>> own;
    own.reserve(songs.size());
    for (const auto &p : std::as_const(songs))
        own.append(qMakePair(SongEntity_c(p.first), p.second));
    songs.clear();
    // The job owns the copied songs, so they outlive the signer's pointers to them.
    std::function<void(SnvDbWriter_c::Conn &)> job = [own = std::move(own), pid](SnvDbWriter_c::Conn &c) {
        addListSignOn(c.table(collectionDef()), own, pid);
    };
    auto write = SnvDbWriter_c::write<void>(QStringList(collectionDef().name), std::move(job));
    co_await std::move(write);
}

QList<HistorySongEntityDB> HistorySongEntityDB::loadRecent(int limit)
{
    // The id breaks ties, so rows with equal times keep a fixed order between calls.
    return SnvDataBase::historySong->selectSync(QString(), {}, u"\"changeTime\" DESC, id DESC"_s, limit);
}

QList<HistorySongEntityDB> HistorySongEntityDB::loadMostPlayed(int limit)
{
    return SnvDataBase::historySong->selectSync(QString(), {}, u"\"count\" DESC, id DESC"_s, limit);
}

QList<HistorySongEntityDB> HistorySongEntityDB::searchKeywords(const QString &text, int limit)
{
    QStringList words = splitWords(text);
    if (words.isEmpty() || limit <= 0)
        return {};
    if (words.size() > 11)
        words = words.mid(0, 11);
    // Walk the keyword index range of each word in turn and stop at `limit` distinct rows, so a
    // common prefix never reads the whole history.
    const QString side = collectionDef().sideTable(collectionDef().lists[0]);
    const QString top = QString::fromUcs4(U"\U000FFFFF");
    SnvTable &table = SnvDataBase::historySong->table();
    QList<qint64> found;
    QSet<qint64> seen;
    for (const QString &w : words) {
        const QString lower = w.toLower();
        // The range from the word to the word followed by a very high code point makes a prefix
        // match: "lov" covers "love" and "lovely". Returning false ends the walk once enough
        // distinct rows are found.
        table.forEachSideOwner(side, lower, lower + top, [&](qint64 owner) {
            if (!seen.contains(owner)) {
                seen.insert(owner);
                found << owner;
            }
            return found.size() < limit;
        });
        if (found.size() >= limit)
            break;
    }
    QList<HistorySongEntityDB> rows;
    for (auto &r : SnvDataBase::historySong->getsSync(found))
        if (r)
            rows << std::move(*r);
    // Most recently played first; signed-only rows after them.
    std::stable_sort(rows.begin(), rows.end(), [](const HistorySongEntityDB &a, const HistorySongEntityDB &b) {
        // Sorts only the rows already collected; the limit was applied before this, during the
        // walk.
        return a.info.changeTime.value_or(-1) > b.info.changeTime.value_or(-1);
    });
    return rows;
}

QList<HistorySongEntityDB> HistorySongEntityDB::loadAlbum(const std::optional<QString> &album, int limit)
{
    if (!album || album->isEmpty())
        return {};
    auto strip = [](const QString &t) {
        auto edge = [](QChar c) { return c.isPunct() || c.isSymbol() || c.isSpace(); };
        qsizetype a = 0, b = t.size();
        while (a < b && edge(t.at(a)))
            ++a;
        while (b > a && edge(t.at(b - 1)))
            --b;
        return t.mid(a, b - a);
    };
    QStringList forms;
    // The raw name comes first and is not empty, so the IN list has at least one entry. "Hello!"
    // yields "Hello!" and "Hello", while "!!!" strips to nothing and keeps only its raw form.
    for (const QString &f : {*album, album->trimmed(), traditionalToSimplified(*album), strip(*album)})
        if (!f.isEmpty() && !forms.contains(f))
            forms << f;
    QStringList marks;
    QList<SnvCell> binds;
    for (const QString &f : forms) {
        marks << u"?"_s;
        binds << f;
    }
    return SnvDataBase::historySong->selectSync(u"\"album\" IN ("_s + marks.join(u',') + u')', binds,
                                                u"\"changeTime\" DESC, id DESC"_s, limit);
}

QList<HistorySongEntityDB> HistorySongEntityDB::loadArtists(const QList<QStringList> &artists, int limit)
{
    if (artists.isEmpty())
        return {};
    const QString side = collectionDef().sideTable(collectionDef().lists[1]);
    QStringList conds;
    QList<SnvCell> binds;
    for (const QStringList &names : artists) {
        // An artist without names can match no row, and since all artists must match, the whole
        // result is empty.
        if (names.isEmpty())
            return {};
        QStringList marks;
        for (const QString &n : names) {
            marks << u"?"_s;
            binds << n;
        }
        // One EXISTS for each artist, joined by AND, with the names of one artist as alternatives.
        // For {A, A2} and {B} the binds are A, A2, B, in the order of the question marks.
        conds << u"EXISTS (SELECT 1 FROM \""_s + side + u"\" s WHERE s.owner = \"HistorySongEntityDB\".id AND s.value IN ("_s
                     + marks.join(u',') + u"))"_s;
    }
    return SnvDataBase::historySong->selectSync(conds.join(u" AND "_s), binds,
                                                u"\"changeTime\" DESC, id DESC"_s, limit);
}

JsonNode_c HistorySongEntityDB::toJson() const
{
    JsonNode_c::Array kw;
    for (const QString &k : keywords())
        kw << JsonNode_c(k);
    return JsonNode_c::object({{u"id"_s, id},
                               {u"count"_s, count},
                               {u"pid"_s, JsonNode_c(pid)},
                               {u"keywords"_s, JsonNode_c(kw)},
                               {u"changeTime"_s, JsonNode_c(info.changeTime)},
                               {u"info"_s, info.toJson().toJsonText()}});
}

// ---- folder visit history ----

const SnvCollectionDef &HistoryInfoEntityDB::collectionDef()
{
    using T = SnvColumnDef::Type;
    static const SnvCollectionDef def{u"HistoryInfoEntityDB"_s,
                                      {{u"path"_s, T::Text},
                                       {u"runtimeUseTime"_s, T::Int},
                                       {u"time"_s, T::Int},
                                       {u"type"_s, T::Int}},
                                      {{u"type"_s, u"path"_s}},
                                      {},
                                      {}};
    return def;
}

QList<SnvCell> HistoryInfoEntityDB::columnValues() const
{
    return {path, runtimeUseTime, time, type};
}

// Reads by the column order of collectionDef. Missing cells fall back to the defaults of a new
// row: an empty path, -1 for both times and type 0.
void HistoryInfoEntityDB::setColumnValues(const QList<SnvCell> &c)
{
    path = snvCellText(c.value(0)).value_or(QString(u""_s));
    runtimeUseTime = snvCellInt(c.value(1)).value_or(-1);
    time = snvCellInt(c.value(2)).value_or(-1);
    type = snvCellInt(c.value(3)).value_or(0);
}

HistoryInfoEntityDB HistoryInfoEntityDB::fromCreate(const QString &p, qint64 rt, qint64 t,
                                                    std::optional<qint64> ty)
{
    HistoryInfoEntityDB row;
    row.updateData(p, rt, t, ty);
    return row;
}

// Without a type the row keeps the one it has, which is 0 for a row made by fromCreate. Only the
// object changes; storing it is up to the caller.
void HistoryInfoEntityDB::updateData(const QString &p, qint64 rt, qint64 t, std::optional<qint64> ty)
{
    if (ty)
        type = *ty;
    path = p;
    runtimeUseTime = rt;
    time = t;
    info.data = u""_s;
}

// Should several rows match, the one with the lowest id is returned. The query runs synchronously
// within the coroutine.
QCoro::Task<std::optional<HistoryInfoEntityDB>> HistoryInfoEntityDB::findByTypeAndPath(QString p, qint64 ty)
{
    auto rows = SnvDataBase::historyInfo->selectSync(u"\"type\" = ? AND \"path\" = ?"_s, {ty, p},
                                                     u"id ASC"_s, 1);
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return rows.first();
}

JsonNode_c HistoryInfoEntityDB::toJson() const
{
    return JsonNode_c::object({{u"id"_s, id},
                               {u"type"_s, type},
                               {u"path"_s, path},
                               {u"runtimeUseTime"_s, runtimeUseTime},
                               {u"time"_s, time},
                               {u"info"_s, info.toJson().toJsonText()}});
}
