// The folder-tree node: the order of a folder's entries under every sort key both ways, the
// walks, the songs below a folder, one playlist per folder, and the sort settings rows.
#include "folders_fixture.h"

#include "folders/dir_entity.h"
#include "folders/list_sort_config.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

MyDirPtr dirEntityNode(const QString &name, MyDirType_e type, std::optional<qint64> size = {}, std::optional<qint64> created = {},
                       std::optional<qint64> changed = {})
{
    auto n = MyDirEntity_c::make(u"/p/"_s + name, name, type);
    n->size = size;
    n->createdTime = created;
    n->changedTime = changed;
    return n;
}

QStringList dirEntityNames(const QList<MyDirPtr> &l)
{
    QStringList out;
    for (const auto &n : l)
        out << n->name;
    return out;
}

SongEntity_c dirEntitySong(qint64 sid) { return LibraryTest::song(sid); }

// A chain of `n` nested folders, each loaded with one song; the first folder.
MyDirPtr dirEntityChain(int n)
{
    MyDirPtr first, prev;
    for (int i = 1; i <= n; ++i) {
        auto d = dirEntityNode(u"d%1"_s.arg(i), MyDirType_e::Dir);
        d->songs = QList<SongEntity_c>{dirEntitySong(i)};
        d->children = QList<MyDirPtr>();
        if (prev)
            prev->children = QList<MyDirPtr>{d};
        else
            first = d;
        prev = d;
    }
    return first;
}

} // namespace

// Folders a, b (b bigger and newer), files x (10 B, created 3), y (30 B, changed 5 only), z (none).
struct DirSortCase
{
    SnvLocalFileSortType_e type;
    MySortOrder_e order;
    QStringList expected;
};

class DirSortTest : public ::testing::TestWithParam<DirSortCase>
{
};

TEST_P(DirSortTest, FoldersComeFirstAndEachKeySortsItsWay)
{
    const DirSortCase c = GetParam();
    QList<MyDirPtr> l{dirEntityNode(u"z"_s, MyDirType_e::File), dirEntityNode(u"b"_s, MyDirType_e::Dir, 20, 9, 9),
                      dirEntityNode(u"x"_s, MyDirType_e::File, 10, 3), dirEntityNode(u"a"_s, MyDirType_e::Dir, 5, 1, 1),
                      dirEntityNode(u"y"_s, MyDirType_e::File, 30, std::nullopt, 5)};
    MyDirEntity_c::sortList(l, MyListSortConfig_c{c.type, c.order});
    EXPECT_EQ(dirEntityNames(l), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKey, DirSortTest,
    ::testing::Values(
        DirSortCase{SnvLocalFileSortType_e::Name, MySortOrder_e::Asc, {u"a"_s, u"b"_s, u"x"_s, u"y"_s, u"z"_s}},
        DirSortCase{SnvLocalFileSortType_e::Name, MySortOrder_e::Desc, {u"b"_s, u"a"_s, u"z"_s, u"y"_s, u"x"_s}},
        DirSortCase{SnvLocalFileSortType_e::FileName, MySortOrder_e::Asc, {u"a"_s, u"b"_s, u"x"_s, u"y"_s, u"z"_s}},
        DirSortCase{SnvLocalFileSortType_e::FileName, MySortOrder_e::Desc, {u"b"_s, u"a"_s, u"z"_s, u"y"_s, u"x"_s}},
        // Missing sizes first in Asc, last in Desc.
        DirSortCase{SnvLocalFileSortType_e::Size, MySortOrder_e::Asc, {u"a"_s, u"b"_s, u"z"_s, u"x"_s, u"y"_s}},
        DirSortCase{SnvLocalFileSortType_e::Size, MySortOrder_e::Desc, {u"b"_s, u"a"_s, u"y"_s, u"x"_s, u"z"_s}},
        // y has only a change time: it sorts by that.
        DirSortCase{SnvLocalFileSortType_e::CreatedTime, MySortOrder_e::Asc, {u"a"_s, u"b"_s, u"z"_s, u"x"_s, u"y"_s}},
        DirSortCase{SnvLocalFileSortType_e::CreatedTime, MySortOrder_e::Desc, {u"b"_s, u"a"_s, u"y"_s, u"x"_s, u"z"_s}},
        DirSortCase{SnvLocalFileSortType_e::AppendTime, MySortOrder_e::Asc, {u"a"_s, u"b"_s, u"z"_s, u"x"_s, u"y"_s}},
        DirSortCase{SnvLocalFileSortType_e::AppendTime, MySortOrder_e::Desc, {u"b"_s, u"a"_s, u"y"_s, u"x"_s, u"z"_s}},
        // x has only a creation time: it sorts by that.
        DirSortCase{SnvLocalFileSortType_e::ChangedTime, MySortOrder_e::Asc, {u"a"_s, u"b"_s, u"z"_s, u"x"_s, u"y"_s}},
        DirSortCase{SnvLocalFileSortType_e::ChangedTime, MySortOrder_e::Desc, {u"b"_s, u"a"_s, u"y"_s, u"x"_s, u"z"_s}},
        // No comparator: the loader's order, folders and files mixed.
        DirSortCase{SnvLocalFileSortType_e::Artist, MySortOrder_e::Asc, {u"z"_s, u"b"_s, u"x"_s, u"a"_s, u"y"_s}},
        DirSortCase{SnvLocalFileSortType_e::Artist, MySortOrder_e::Desc, {u"z"_s, u"b"_s, u"x"_s, u"a"_s, u"y"_s}},
        DirSortCase{SnvLocalFileSortType_e::Album, MySortOrder_e::Asc, {u"z"_s, u"b"_s, u"x"_s, u"a"_s, u"y"_s}},
        DirSortCase{SnvLocalFileSortType_e::Album, MySortOrder_e::Desc, {u"z"_s, u"b"_s, u"x"_s, u"a"_s, u"y"_s}},
        DirSortCase{SnvLocalFileSortType_e::Rand, MySortOrder_e::Asc, {u"z"_s, u"b"_s, u"x"_s, u"a"_s, u"y"_s}},
        DirSortCase{SnvLocalFileSortType_e::Rand, MySortOrder_e::Desc, {u"z"_s, u"b"_s, u"x"_s, u"a"_s, u"y"_s}}));

TEST(DirEntity, NamesSortNaturallyIgnoringCase)
{
    QList<MyDirPtr> l{dirEntityNode(u"Track10"_s, MyDirType_e::File), dirEntityNode(u"track2"_s, MyDirType_e::File),
                      dirEntityNode(u"Track1"_s, MyDirType_e::File)};
    MyDirEntity_c::sortList(l);
    EXPECT_EQ(dirEntityNames(l), (QStringList{u"Track1"_s, u"track2"_s, u"Track10"_s}));
}

TEST(DirEntity, ContextValuesAreTypedAndMadeOnFirstUse)
{
    auto n = dirEntityNode(u"f"_s, MyDirType_e::File);
    EXPECT_FALSE(n->context.has_value());
    EXPECT_FALSE(n->getContext<QString>(u"url"_s));
    n->setContext(u"url"_s, QVariant(u"http://127.0.0.1/x"_s));
    EXPECT_EQ(n->getContext<QString>(u"url"_s), u"http://127.0.0.1/x"_s);
    // The key exists but holds another type.
    EXPECT_FALSE(n->getContext<qint64>(u"url"_s));
}

TEST(DirEntity, SongsBelowAFolderComeFromLoadedFoldersOnlyBreadthFirst)
{
    auto top = dirEntityNode(u"top"_s, MyDirType_e::Dir);
    top->songs = QList<SongEntity_c>{dirEntitySong(1)};
    auto a = dirEntityNode(u"a"_s, MyDirType_e::Dir);
    a->songs = QList<SongEntity_c>{dirEntitySong(2)};
    auto b = dirEntityNode(u"b"_s, MyDirType_e::Dir); // never opened
    auto aa = dirEntityNode(u"aa"_s, MyDirType_e::Dir);
    aa->songs = QList<SongEntity_c>{dirEntitySong(4)};
    auto c = dirEntityNode(u"c"_s, MyDirType_e::Dir);
    c->songs = QList<SongEntity_c>{dirEntitySong(3)};
    a->children = QList<MyDirPtr>{aa};
    top->children = QList<MyDirPtr>{a, b, c, dirEntityNode(u"file"_s, MyDirType_e::File)};
    QList<qint64> sids;
    for (const auto &s : top->getAllChildSongs())
        sids << s.sid;
    EXPECT_EQ(sids, (QList<qint64>{1, 2, 3, 4}));
    // Twice: the same, and the children untouched.
    EXPECT_EQ(top->getAllChildSongs().size(), 4);
    EXPECT_EQ(top->children->size(), 4);
    EXPECT_TRUE(dirEntityNode(u"f"_s, MyDirType_e::File)->getAllChildSongs().isEmpty());
    // Unopened sub-folders: only the folder's own songs.
    auto lone = dirEntityNode(u"lone"_s, MyDirType_e::Dir);
    lone->songs = QList<SongEntity_c>{dirEntitySong(9)};
    lone->children = QList<MyDirPtr>{dirEntityNode(u"x"_s, MyDirType_e::Dir)};
    EXPECT_EQ(lone->getAllChildSongs().size(), 1);
}

TEST(DirEntity, OnePlaylistPerFolderSkipsEmptyFoldersAndLaterNamesReplace)
{
    auto a = dirEntityNode(u"a"_s, MyDirType_e::Dir);
    a->songs = QList<SongEntity_c>{dirEntitySong(1)};
    auto empty = dirEntityNode(u"e"_s, MyDirType_e::Dir);
    empty->songs = QList<SongEntity_c>();
    auto maker = [](const MyDirPtr &n) { return std::optional<JsonNode_c>(JsonNode_c::object({{u"path"_s, n->path}})); };
    const auto one = MyDirEntity_c::createDirList(QList<MyDirPtr>{a, empty}, maker);
    ASSERT_TRUE(one);
    ASSERT_EQ(one->size(), 1);
    EXPECT_EQ(one->first().first, u"a"_s);
    EXPECT_EQ(one->first().second.first->value(u"path"_s).toString(), u"/p/a"_s);
    EXPECT_FALSE(MyDirEntity_c::createDirList(QList<MyDirPtr>{empty, empty}, maker));
    EXPECT_FALSE(MyDirEntity_c::createDirList(std::nullopt, maker));
    EXPECT_FALSE(MyDirEntity_c::createDirList(QList<MyDirPtr>{}, maker));
    auto a2 = dirEntityNode(u"a"_s, MyDirType_e::Dir);
    a2->songs = QList<SongEntity_c>{dirEntitySong(5), dirEntitySong(6)};
    const auto replaced = MyDirEntity_c::createDirList(QList<MyDirPtr>{a, a2}, {});
    ASSERT_TRUE(replaced);
    ASSERT_EQ(replaced->size(), 1);
    EXPECT_EQ(replaced->first().second.second.size(), 2);
    EXPECT_FALSE(replaced->first().second.first);
}

TEST(DirEntity, WalksGoLevelByLevelAndTheAsyncWalkEndsAtItsFloor)
{
    const MyDirPtr first = dirEntityChain(8);
    QStringList seen;
    MyDirWalk_c::foreachDir({first}, [&seen](const MyDirPtr &n, QList<MyDirPtr> &) {
        seen << n->name;
        return std::pair<bool, std::optional<QList<MyDirPtr>>>(false, std::nullopt);
    });
    EXPECT_EQ(seen.size(), 8);
    seen.clear();
    runTask(MyDirWalk_c::foreachDirAsync(
        {first},
        [&seen](MyDirPtr n, QList<MyDirPtr> &) -> QCoro::Task<std::pair<bool, std::optional<QList<MyDirPtr>>>> {
            seen << n->name;
            co_return std::pair<bool, std::optional<QList<MyDirPtr>>>(false, std::nullopt);
        },
        5));
    EXPECT_EQ(seen, (QStringList{u"d1"_s, u"d2"_s, u"d3"_s, u"d4"_s, u"d5"_s}));
    // Stop ends the walk at once.
    seen.clear();
    MyDirWalk_c::foreachDir({first}, [&seen](const MyDirPtr &n, QList<MyDirPtr> &) {
        seen << n->name;
        return std::pair<bool, std::optional<QList<MyDirPtr>>>(n->name == u"d2"_s, std::nullopt);
    });
    EXPECT_EQ(seen.size(), 2);
}

class DirSortConfigTest : public FoldersTest
{
};

TEST_F(DirSortConfigTest, StoredRowsReadWithTheirFallbacks)
{
    struct Case
    {
        QString text;
        std::optional<MyListSortConfig_c> expected;
    };
    const QList<Case> cases{
        {u"{\"type\":3,\"order\":2}"_s, MyListSortConfig_c{SnvLocalFileSortType_e::Size, MySortOrder_e::Asc}},
        {u"{\"type\":12,\"order\":2}"_s, MyListSortConfig_c{SnvLocalFileSortType_e::Name, MySortOrder_e::Asc}},
        {u"{\"type\":3,\"order\":7}"_s, MyListSortConfig_c{SnvLocalFileSortType_e::Size, MySortOrder_e::Desc}},
        {u"{\"type\":8,\"order\":1}"_s, MyListSortConfig_c{SnvLocalFileSortType_e::FileName, MySortOrder_e::Desc}},
        {u"not json"_s, std::nullopt},
        {u"[1,2]"_s, std::nullopt},
        {u"{\"type\":\"3\",\"order\":2}"_s, std::nullopt},
        {u"{\"type\":3.5,\"order\":2}"_s, std::nullopt},
        {u"{\"order\":2}"_s, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MyListSortConfig_c::fromJsonStr(c.text), c.expected) << c.text.toStdString();
}

TEST_F(DirSortConfigTest, EveryKeyBothWaysIsStoredAndReadBack)
{
    const QList<SnvLocalFileSortType_e> keys{SnvLocalFileSortType_e::Name,       SnvLocalFileSortType_e::Artist,
                                             SnvLocalFileSortType_e::Album,      SnvLocalFileSortType_e::CreatedTime,
                                             SnvLocalFileSortType_e::ChangedTime, SnvLocalFileSortType_e::AppendTime,
                                             SnvLocalFileSortType_e::Size,       SnvLocalFileSortType_e::FileName,
                                             SnvLocalFileSortType_e::Rand};
    const int id = MyListSortConfig_c::webdavId;
    for (auto key : keys)
        for (auto order : {MySortOrder_e::Asc, MySortOrder_e::Desc}) {
            const MyListSortConfig_c c{key, order};
            runTask(MyListSortConfig_c::setListSortConfig(id, c));
            // A fresh run reads the row again.
            MyListSortConfig_c::cListSort().clear();
            EXPECT_EQ(runTask(MyListSortConfig_c::getListSortConfig(id)), c);
        }
    runTask(MyListSortConfig_c::setListSortConfig(id, {SnvLocalFileSortType_e::Size, MySortOrder_e::Desc}));
    EXPECT_EQ(row(id), u"{\"type\":3,\"order\":1}"_s);
    // Remembered: the row is not read again.
    runTask(AppHooks_c::current().writeSettingRow(id, u"{\"type\":1,\"order\":2}"_s));
    EXPECT_EQ(runTask(MyListSortConfig_c::getListSortConfig(id)).type, SnvLocalFileSortType_e::Size);
    // No row, and a broken row: Name, Asc.
    MyListSortConfig_c::cListSort().clear();
    EXPECT_EQ(runTask(MyListSortConfig_c::getListSortConfig(1300099)), MyListSortConfig_c());
    runTask(AppHooks_c::current().writeSettingRow(1300098, u"oops"_s));
    EXPECT_EQ(runTask(MyListSortConfig_c::getListSortConfig(1300098)), MyListSortConfig_c());
    MyListSortConfig_c::cListSort().clear();
}
