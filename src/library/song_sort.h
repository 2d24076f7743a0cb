#pragma once
// Sorting of song lists by one of nine keys, and the splitting of artist texts into single names.

#include "data/song_entity.h"
#include "kit/list/list_types.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class AhoCorasick;
class QRegularExpression;

// Declared order; stored codes Name 1, Artist 7, Album 9, CreatedTime 4, ChangedTime 2,
// AppendTime 5, Size 3, FileName 8, Rand 6.
enum class SnvLocalFileSortType_e { Name, Artist, Album, CreatedTime, ChangedTime, AppendTime, Size, FileName, Rand };
// MySortOrder_e (the list framework's sort direction) is stored Desc 1, Asc 2.

class SnvLocalFileSortType_c
{
public:
    static std::optional<SnvLocalFileSortType_e> toEnum(qint64 code);
    static int toCode(SnvLocalFileSortType_e type);
};

class MySortOrder_c
{
public:
    static std::optional<MySortOrder_e> toEnum(qint64 code);
    static int toCode(MySortOrder_e order) { return order == MySortOrder_e::Desc ? 1 : 2; }
};

// The artist tables of the song-title analyser: combined act names (names holding a separator) to
// their canonical form or "", aliases to canonical names or "" (holding the combined names too),
// and a searcher over the combined names that reads ＆ 丨 ， ； 。 as & | , ; . (installed by the
// song-list subsystem; empty tables by default).
struct SnvArtistTables_c
{
    QList<QPair<QString, QString>> artistCombinaWord;
    QList<QPair<QString, QString>> artistTagWord;

    // The canonical form of a combined name or alias, "" when none (case-insensitive lookup).
    QString combinaCanonical(const QString &name) const;
    QString tagCanonical(const QString &name) const;
    const AhoCorasick *searcher() const { return m_searcher.get(); }

    // Builds the lookups and the searcher from the two tables.
    static std::shared_ptr<const SnvArtistTables_c> build(QList<QPair<QString, QString>> combina,
                                                          QList<QPair<QString, QString>> alias);
    using Maker = std::function<std::shared_ptr<const SnvArtistTables_c>()>;
    // The tables in use, made by the installed maker at the first call from any thread (empty
    // tables without a maker): a process that never splits an artist text never builds them.
    static const SnvArtistTables_c &current();
    static void install(Maker make);

private:
    std::shared_ptr<AhoCorasick> m_searcher;
    QHash<QString, QString> m_combina; // lower-cased key
    QHash<QString, QString> m_alias;
};

// The answer of sliceSongArtist: the single names (case-insensitively distinct, first form kept)
// and the text as given.
struct SnvArtistSlice_c
{
    QStringList names;
    QString text;
};

class SnvSongSort_c
{
public:
    // The separator pattern: / | 丨 \ & ＆ 、 , ， ; ；
    static const QRegularExpression &reg_song_artist_split();

    // mode: none = aliases replaced by their canonical names; true = both; false = as written.
    static SnvArtistSlice_c sliceSongArtist(const QString &text, std::optional<bool> mode = std::nullopt);

    // The order of `songs` (null entries: items without a song) for a key and direction; Rand
    // shuffles with the shared generator and ignores the direction. Stable.
    static std::vector<qsizetype> sortOrder(const std::vector<const SongEntity_c *> &songs,
                                            SnvLocalFileSortType_e type, MySortOrder_e order);

    // Sorts items in place; getSongItem gives an item's song (default: the item itself when it is
    // a song, else none). Items without a song go after the others in either direction.
    template<typename T>
    static void sortSongs(QList<T> &items, SnvLocalFileSortType_e type, MySortOrder_e order,
                          std::function<const SongEntity_c *(const T &)> getSongItem = {})
    {
        std::vector<const SongEntity_c *> songs;
        songs.reserve(size_t(items.size()));
        for (const T &item : std::as_const(items)) {
            if (getSongItem)
                songs.push_back(getSongItem(item));
            else if constexpr (std::is_same_v<T, SongEntity_c>)
                songs.push_back(&item);
            else
                songs.push_back(nullptr);
        }
        applyOrder(items, sortOrder(songs, type, order));
    }

    // Puts items in an order (perm[k]: the index of the item that goes to place k) in place, each
    // item moved along its cycle: no second list to allocate and touch.
    template<typename T>
    static void applyOrder(QList<T> &items, const std::vector<qsizetype> &perm)
    {
        const qsizetype n = items.size();
        T *data = items.data();
        std::vector<bool> placed(size_t(n), false);
        for (qsizetype start = 0; start < n; ++start) {
            if (placed[size_t(start)])
                continue;
            placed[size_t(start)] = true;
            if (perm[size_t(start)] == start)
                continue;
            T held = std::move(data[start]);
            qsizetype to = start;
            for (qsizetype from = perm[size_t(to)]; from != start; from = perm[size_t(to)]) {
                data[to] = std::move(data[from]);
                placed[size_t(from)] = true;
                to = from;
            }
            data[to] = std::move(held);
        }
    }
};
