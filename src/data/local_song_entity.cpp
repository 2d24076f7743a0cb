#include "data/local_song_entity.h"

#include "core/pending_writes.h"
#include "core/system/background_pool.h"
#include "core/text/string_util.h"
#include "data/db_managers.h"
#include "data/snv_db_writer.h"
#include "data/snv_table.h"
#include "data/src_infos.h"

#include <QElapsedTimer>
#include <QSet>
#include <QThread>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include <SQLiteCpp/Database.h>

#include <algorithm>
#include <deque>

#include <malloc.h>

using namespace Qt::StringLiterals;

const SnvCollectionDef &LocalSongEntityDB::collectionDef()
{
    using T = SnvColumnDef::Type;
    // fileName_lower backs the case-insensitive lookup by file name.
    static const SnvCollectionDef def{u"LocalSongEntityDB"_s,
                                      {{u"duration"_s, T::Int},
                                       {u"fileName"_s, T::Text},
                                       {u"size"_s, T::Int},
                                       {u"fileName_lower"_s, T::Text}},
                                      {},
                                      {u"fileName_lower"_s},
                                      {}};
    return def;
}

QList<SnvCell> LocalSongEntityDB::columnValues() const
{
    return {snvCell(duration), snvCell(fileName), snvCell(size),
            fileName ? SnvCell(fileName->toLower()) : SnvCell()};
}

void LocalSongEntityDB::setColumnValues(const QList<SnvCell> &c)
{
    duration = snvCellInt(c.value(0));
    fileName = snvCellText(c.value(1));
    size = snvCellInt(c.value(2));
}

LocalSongEntityDB LocalSongEntityDB::fromSong(const SongEntity_c &song, std::optional<QString> json)
{
    LocalSongEntityDB row;
    row.id = song.sid;
    const QString text = json ? *json : song.toJsonStr();
    if (const MySrc_c *first = song.firstAudio()) {
        auto *i = first->infoAs<SongAudioSrcInfo_c>();
        row.updateData(song, text, i ? i->duration : std::nullopt,
                       StringUtilzq_c::getFileName(first->src), i ? i->size : std::nullopt);
    } else {
        row.updateData(song, text);
    }
    return row;
}

void LocalSongEntityDB::updateData(const SongEntity_c &song, const QString &json,
                                   std::optional<qint64> dur, std::optional<QString> name,
                                   std::optional<qint64> sz)
{
    if (dur)
        duration = dur;
    if (name)
        fileName = name;
    if (sz)
        size = sz;
    m_song = std::make_shared<SongEntity_c>(song);
    m_tried = true;
    info.data = json;
    info.updateChangeTime();
}

const SongEntity_c *LocalSongEntityDB::data() const
{
    if (!m_tried) {
        m_tried = true;
        if (info.data)
            if (auto s = SongEntity_c::fromJsonStr(*info.data))
                m_song = std::make_shared<SongEntity_c>(std::move(*s));
    }
    return m_song.get();
}

QList<LocalSongEntityDB> LocalSongEntityDB::findByFileNameSync(const QString &name)
{
    if (name.isEmpty())
        return {};
    return SnvDataBase::localSong->selectSync(u"\"fileName_lower\" = ?"_s, {name.toLower()});
}

QCoro::Task<QList<LocalSongEntityDB>> LocalSongEntityDB::findByFileName(QString name)
{
    co_return findByFileNameSync(name);
}

namespace {
void replaceAllIn(SnvTable &table, const QList<LocalSongEntityDB> &rows)
{
    table.writeTransaction([&] {
        table.clearRows();
        for (const LocalSongEntityDB &r : rows) {
            SnvRawRow raw = LocalSongOndraDBManager::toRaw(r);
            table.writeRow(raw);
        }
    });
}
} // namespace

void LocalSongEntityDB::replaceAllSync(const QList<LocalSongEntityDB> &rows)
{
    replaceAllIn(SnvDataBase::localSong->table(), rows);
}

QCoro::Task<void> LocalSongEntityDB::saveLocalSonglist(QList<SongEntity_c> songs)
{
    // The writer gets copies of its own (a copy owns its sources' infos): it encodes and writes
    // them while the loop goes on with the library. A large library is copied a slice at a time,
    // the loop running between slices; a save that a later one overtook meanwhile is not queued
    // (the later library is).
    const auto pending = SnvPendingWrites_c::hold();
    constexpr qint64 sliceMs = 4;
    static quint64 lastStarted = 0, lastQueued = 0;
    const quint64 ticket = ++lastStarted;
    // In parts, each freed by the writer once its rows are written.
    constexpr qsizetype partSize = 256;
    QList<QList<SongEntity_c>> own;
    own.reserve(songs.size() / partSize + 1);
    QElapsedTimer slice;
    slice.start();
    for (const SongEntity_c &s : std::as_const(songs)) {
        if (own.isEmpty() || own.constLast().size() >= partSize) {
            own.append(QList<SongEntity_c>());
            own.last().reserve(std::min(partSize, songs.size() - (own.size() - 1) * partSize));
        }
        own.last().append(SongEntity_c(s));
        if (slice.elapsed() >= sliceMs) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            slice.restart();
        }
    }
    songs.clear();
    if (ticket < lastQueued)
        co_return;
    lastQueued = ticket;
    const QStringList collections{collectionDef().name, HistorySongEntityDB::collectionDef().name};
    std::function<void(SnvDbWriter_c::Conn &)> job = [own = std::move(own)](SnvDbWriter_c::Conn &c) mutable {
        SnvTable &library = c.table(collectionDef());
        SnvTable &history = c.table(HistorySongEntityDB::collectionDef());
        QList<qint64> ids;
        for (const QList<SongEntity_c> &part : std::as_const(own))
            for (const SongEntity_c &s : part)
                ids << HistorySongEntityDB::idOfSong(s);
        // One transaction for the delete, the store and the history signs: the old library stays
        // until the new one is complete. Each song's text is made once and written at once; the
        // history takes a part of them at a time.
        library.writeTransaction([&] {
            library.clearRows();
            HistorySongListSigner_c signs(history, ids, 101);
            for (QList<SongEntity_c> &part : own) {
                for (const SongEntity_c &s : std::as_const(part)) {
                    const QString json = s.toJsonStr();
                    SnvRawRow raw = LocalSongOndraDBManager::toRaw(fromSong(s, json));
                    library.writeRow(raw);
                    signs.add(s, json);
                }
                signs.write();
                part = QList<SongEntity_c>();
            }
        });
    };
    auto write = SnvDbWriter_c::write<void>(collections, std::move(job));
    co_await std::move(write);
}

namespace {
// The songs of the rows in their order; rows without a song are skipped.
QList<SongEntity_c> songsOfRows(QList<SnvRawRow> &&raw)
{
    QList<SongEntity_c> out;
    out.reserve(raw.size());
    for (const SnvRawRow &r : std::as_const(raw))
        if (r.info.data)
            if (std::optional<SongEntity_c> s = SongEntity_c::fromJsonStr(*r.info.data))
                out.append(std::move(*s));
    raw.clear();
    return out;
}

using SongsRead = QFuture<std::optional<QList<SongEntity_c>>>;

// One text for each artist and album a read meets again: the songs of a library share a few.
class SharedTags
{
public:
    void share(SongEntity_c &s)
    {
        one(s.artist);
        if (s.info.artist == s.artist)
            s.info.artist = s.artist;
        else
            one(s.info.artist);
        if (s.info.album)
            one(*s.info.album);
    }

private:
    void one(QString &text)
    {
        if (text.isEmpty())
            return;
        if (const auto it = m_texts.constFind(text); it != m_texts.cend())
            text = *it;
        else
            m_texts.insert(text);
    }
    QSet<QString> m_texts;
};

// Decodes the texts of the rows on a few pool threads while the caller reads on: the texts go in
// batches, the songs come back in the order of their rows (rows without a song skipped).
class ParallelDecode
{
public:
    explicit ParallelDecode(QList<SongEntity_c> &songs)
        : m_songs(songs), m_inFlight(2 * std::clamp(QThread::idealThreadCount() - 1, 1, 4))
    {
        m_batch.reserve(batchRows);
    }
    void add(const QString &text)
    {
        m_batch.append(text);
        if (m_batch.size() < batchRows)
            return;
        send();
        // A few batches ahead at most: the texts of the whole library are never held at once.
        while (qsizetype(m_pending.size()) > m_inFlight)
            takeOldest();
    }
    void finish()
    {
        if (!m_batch.isEmpty())
            send();
        while (!m_pending.empty())
            takeOldest();
    }

private:
    static constexpr qsizetype batchRows = 1024;
    void send()
    {
        m_pending.push_back(snvRunInBackground([texts = std::exchange(m_batch, QStringList())]() {
            QList<SongEntity_c> part;
            part.reserve(texts.size());
            for (const QString &t : texts)
                if (std::optional<SongEntity_c> s = SongEntity_c::fromJsonStr(t))
                    part.append(std::move(*s));
            return part;
        }));
        m_batch.reserve(batchRows);
    }
    void takeOldest()
    {
        QList<SongEntity_c> part = m_pending.front().takeResult();
        m_pending.pop_front();
        for (SongEntity_c &s : part) {
            m_tags.share(s);
            m_songs.append(std::move(s));
        }
    }
    QList<SongEntity_c> &m_songs;
    const qsizetype m_inFlight;
    QStringList m_batch;
    std::deque<QFuture<QList<SongEntity_c>>> m_pending;
    SharedTags m_tags;
};

// A background worker reads the rows on a connection of its own and puts the songs in `order`;
// nothing when that connection cannot be opened.
SongsRead readOnWorker(std::function<void(QList<SongEntity_c> &)> order)
{
    const SnvCollectionDef def = LocalSongEntityDB::collectionDef();
    return snvRunInBackground([def, order = std::move(order)]() -> std::optional<QList<SongEntity_c>> {
        // A save queued before this read is read back.
        SnvDbWriter_c::settle(def.name);
        QList<SongEntity_c> songs;
        try {
            // Each row is decoded as it is stepped to: no text of every row is held at once.
            const std::unique_ptr<SQLite::Database> db = SnvDataBase::openReader();
            // Sized at once: growing a list of a large library copies it under the heap's lock,
            // which the loop's thread shares.
            songs.reserve(SnvTable::countOn(*db, def));
            ParallelDecode decode(songs);
            SnvTable::eachPayloadOn(*db, def, [&decode](const QString &text) { decode.add(text); });
            decode.finish();
        } catch (const std::exception &) {
            return std::nullopt;
        }
        if (order)
            order(songs);
        // What the read and the sort freed goes back to the system instead of staying in the
        // process's heap.
        malloc_trim(0);
        return songs;
    });
}

struct ReadAhead
{
    SongsRead songs;
    QString order;               // the key of the order the songs are in
    quint64 writes = 0;          // the collection's write count when the read started
    std::weak_ptr<void> holder;  // while it lives, the read is kept for a load
};

std::optional<ReadAhead> &readAheadSlot()
{
    static std::optional<ReadAhead> slot;
    return slot;
}
} // namespace

std::shared_ptr<void> LocalSongEntityDB::readAhead(ReadOrder order)
{
    std::optional<ReadAhead> &slot = readAheadSlot();
    if (slot && slot->order == order.key)
        if (std::shared_ptr<void> held = slot->holder.lock())
            return held;
    // The count is taken before the worker settles: a write queued later voids the read.
    const quint64 writes = SnvDbWriter_c::writesOf(collectionDef().name);
    // Dropped with its last holder unless a load took it or a newer read took its place.
    struct Hold
    {
        ~Hold()
        {
            std::optional<ReadAhead> &s = readAheadSlot();
            if (s && s->holder.expired())
                s.reset();
        }
    };
    std::shared_ptr<void> held = std::make_shared<Hold>();
    slot = ReadAhead{readOnWorker(std::move(order.apply)), order.key, writes, held};
    return held;
}

QCoro::Task<QList<SongEntity_c>> LocalSongEntityDB::loadLocalSongs(ReadOrder order)
{
    // A large library takes a while to read and parse: a worker does it on a connection of its
    // own, and the loop's connection is used only when that one cannot be opened.
    const QString name = collectionDef().name;
    if (std::optional<ReadAhead> &slot = readAheadSlot()) {
        ReadAhead ahead = std::move(*slot);
        slot.reset();
        if (ahead.order == order.key) {
            std::optional<QList<SongEntity_c>> songs = co_await ahead.songs;
            if (songs && SnvDbWriter_c::writesOf(name) == ahead.writes)
                co_return std::move(*songs);
        }
    }
    SongsRead read = readOnWorker(order.apply);
    if (std::optional<QList<SongEntity_c>> songs = co_await read)
        co_return std::move(*songs);
    QList<SongEntity_c> songs = songsOfRows(SnvDataBase::localSong->table().findAll());
    if (order.apply)
        order.apply(songs);
    co_return songs;
}
