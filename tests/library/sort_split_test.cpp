#include "library_fixture.h"

#include "library/song_sort.h"

#include <atomic>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

SongEntity_c sortSong(qint64 sid, const QString &name, const QString &artist, std::optional<QString> album,
                      std::optional<qint64> created, std::optional<qint64> size, const QString &file)
{
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
    info->size = size;
    SongEntity_c s(name, artist, {MySrc_c(u"/m/"_s + file, info)}, sid);
    s.info.album = album;
    s.info.created_time = created;
    s.info.lasted_time = created ? std::optional<qint64>(*created + 1) : std::nullopt;
    s.info.append_time = created;
    return s;
}

QList<qint64> sids(const QList<SongEntity_c> &songs)
{
    QList<qint64> out;
    for (const auto &s : songs)
        out << s.sid;
    return out;
}

} // namespace

TEST(SongSortTest, EachKeyInBothDirections)
{
    const QList<SongEntity_c> songs{
        sortSong(1, u"song 10"_s, u"bob"_s, u"B"_s, 300, 30, u"c.mp3"_s),
        sortSong(2, u"Song 9"_s, u"Ann"_s, std::nullopt, std::nullopt, 10, u"a.mp3"_s),
        sortSong(3, u"alpha"_s, u"carl"_s, u"A"_s, 100, std::nullopt, u"b.mp3"_s),
    };
    struct Case
    {
        SnvLocalFileSortType_e type;
        QList<qint64> asc;
    };
    const Case cases[] = {
        {SnvLocalFileSortType_e::Name, {3, 2, 1}},
        {SnvLocalFileSortType_e::Artist, {2, 1, 3}},
        {SnvLocalFileSortType_e::Album, {2, 3, 1}},
        {SnvLocalFileSortType_e::CreatedTime, {2, 3, 1}},
        {SnvLocalFileSortType_e::ChangedTime, {2, 3, 1}},
        {SnvLocalFileSortType_e::AppendTime, {2, 3, 1}},
        {SnvLocalFileSortType_e::Size, {3, 2, 1}},
        {SnvLocalFileSortType_e::FileName, {2, 3, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(SnvLocalFileSortType_c::toCode(c.type));
        QList<SongEntity_c> asc = songs;
        PlaylistStore::sortSongs(asc, c.type, MySortOrder_e::Asc);
        EXPECT_EQ(sids(asc), c.asc);
        QList<SongEntity_c> desc = songs;
        PlaylistStore::sortSongs(desc, c.type, MySortOrder_e::Desc);
        QList<qint64> reversed(c.asc.rbegin(), c.asc.rend());
        EXPECT_EQ(sids(desc), reversed);
    }
    QList<SongEntity_c> rand = songs;
    PlaylistStore::sortSongs(rand, SnvLocalFileSortType_e::Rand, MySortOrder_e::Desc);
    EXPECT_EQ(rand.size(), 3);
}

TEST(SongSortTest, ItemsWithoutSongsGoLastInEitherDirection)
{
    struct Item
    {
        std::optional<SongEntity_c> song;
    };
    QList<Item> items{{std::nullopt}, {sortSong(1, u"b"_s, QString(), {}, {}, {}, u"b"_s)}, {std::nullopt},
                      {sortSong(2, u"a"_s, QString(), {}, {}, {}, u"a"_s)}};
    const std::function<const SongEntity_c *(const Item &)> get = [](const Item &i) {
        return i.song ? &*i.song : nullptr;
    };
    for (MySortOrder_e order : {MySortOrder_e::Asc, MySortOrder_e::Desc}) {
        QList<Item> l = items;
        PlaylistStore::sortSongs(l, SnvLocalFileSortType_e::Name, order, get);
        EXPECT_TRUE(l[0].song && l[1].song);
        EXPECT_FALSE(l[2].song || l[3].song);
    }
}

TEST(ArtistSplitTest, CombinedNamesAliasesAndModes)
{
    SnvArtistTables_c::install([] {
        return SnvArtistTables_c::build({{u"Rook&Vale"_s, u"Rook & Vale"_s}}, {{u"MJ"_s, u"Mira Jay"_s}});
    });
    struct Case
    {
        QString text;
        std::optional<bool> mode;
        QStringList names;
    };
    const Case cases[] = {
        {u"Mira/Rook&Vale"_s, std::nullopt, {u"Rook & Vale"_s, u"Mira"_s}},
        {u"Mira/Rook＆Vale"_s, std::nullopt, {u"Rook & Vale"_s, u"Mira"_s}},
        {u"Mira, Rook&Vale"_s, std::nullopt, {u"Mira"_s, u"Rook"_s, u"Vale"_s}},
        {u"MJ、mira jay"_s, std::nullopt, {u"Mira Jay"_s}},
        {u"MJ"_s, true, {u"MJ"_s, u"Mira Jay"_s}},
        {u"MJ"_s, false, {u"MJ"_s}},
        {QString(), std::nullopt, {}},
        {u" / ；,"_s, std::nullopt, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const SnvArtistSlice_c r = PlaylistStore::sliceSongArtist(c.text, c.mode);
        EXPECT_EQ(r.names, c.names);
        EXPECT_EQ(r.text, c.text);
    }
    SnvArtistTables_c::install(nullptr);
}

TEST(ArtistSplitTest, TablesAreMadeOnceAtTheirFirstUseFromAnyThread)
{
    std::atomic<int> made{0};
    SnvArtistTables_c::install([&made] {
        ++made;
        return SnvArtistTables_c::build({}, {{u"MJ"_s, u"Mira Jay"_s}});
    });
    EXPECT_EQ(made, 0);
    std::vector<std::thread> askers;
    std::atomic<int> found{0};
    for (int i = 0; i < 4; ++i)
        askers.emplace_back([&found] {
            if (SnvArtistTables_c::current().tagCanonical(u"mj"_s) == u"Mira Jay"_s)
                ++found;
        });
    for (std::thread &t : askers)
        t.join();
    EXPECT_EQ(found, 4);
    EXPECT_EQ(PlaylistStore::sliceSongArtist(u"MJ"_s).names, QStringList{u"Mira Jay"_s});
    EXPECT_EQ(made, 1);
    SnvArtistTables_c::install(nullptr);
    EXPECT_TRUE(SnvArtistTables_c::current().tagCanonical(u"mj"_s).isEmpty());
}

TEST(SongSortTest, FileNameFallsBackToNamesWhenASongHasNoSource)
{
    // By file "a.mp3" the first would lead; without a source on the other side both use names.
    QList<SongEntity_c> l{sortSong(1, u"zeta"_s, QString(), {}, {}, {}, u"a.mp3"_s),
                          SongEntity_c(u"beta"_s, QString(), {}, 2)};
    PlaylistStore::sortSongs(l, SnvLocalFileSortType_e::FileName, MySortOrder_e::Asc);
    EXPECT_EQ(l[0].sid, 2);
}
