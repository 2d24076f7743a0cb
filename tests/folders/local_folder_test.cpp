// The local file system as a folder tree: real folders in a temp dir with links, a link loop,
// hidden and "$" names and 30 levels; one folder listed for the browser; the storage roots; the
// folder and file pickers' choices.
#include "folders_fixture.h"

#include "folders/local_folder_io.h"
#include "folders/local_folder_list.h"

#include <QFile>
#include <QRegularExpression>

#include <atomic>

using namespace Qt::StringLiterals;

class LocalFolderTest : public FoldersTest
{
protected:
    void TearDown() override
    {
        LocalFolderList::storageRoots = {};
        FoldersTest::TearDown();
    }
    // music/: a.mp3, B.FLAC, readme.txt, cover.jpg, .hidden.mp3, $sys/x.mp3, sub/s.mp3,
    // sub/loop -> music (a loop), link_to_sub -> sub.
    QString music()
    {
        const QString root = folder(u"music"_s);
        file(u"music/a.mp3"_s);
        file(u"music/B.FLAC"_s);
        file(u"music/readme.txt"_s);
        file(u"music/cover.jpg"_s);
        file(u"music/.hidden.mp3"_s);
        file(u"music/$sys/x.mp3"_s);
        file(u"music/sub/s.mp3"_s);
        QFile::link(root, root + u"/sub/loop"_s);
        QFile::link(root + u"/sub"_s, root + u"/link_to_sub"_s);
        return root;
    }
    static QStringList names(const QList<MyDirPtr> &l)
    {
        QStringList out;
        for (const auto &n : l)
            out << n->name;
        return out;
    }
    static MyDirPtr child(const MyDirPtr &d, const QString &name)
    {
        for (const auto &n : d->children.value_or(QList<MyDirPtr>()))
            if (n->name == name)
                return n;
        return nullptr;
    }
};

TEST_F(LocalFolderTest, AFolderListsItsFoldersFirstAndOnlyMediaFilesCarrySongsInListingOrder)
{
    const QString root = music();
    auto node = MyDirEntity_c::make(root, u"music"_s, MyDirType_e::Dir);
    ASSERT_TRUE(runTask(LocalFolderList::cLoadDir(node)));
    // Folders (links followed), then files in natural order; hidden and "$" entries are shown.
    EXPECT_EQ(names(*node->children), (QStringList{u"$sys"_s, u"link_to_sub"_s, u"sub"_s, u".hidden.mp3"_s, u"a.mp3"_s,
                                                   u"B.FLAC"_s, u"cover.jpg"_s, u"readme.txt"_s}));
    int withSong = 0;
    for (const auto &n : *node->children)
        withSong += n->song ? 1 : 0;
    EXPECT_EQ(withSong, 3); // the upper-case extension counts
    ASSERT_EQ(node->songs->size(), 3);
    // Ids in listing order, unique within the folder.
    QSet<qint64> sids;
    for (int i = 0; i < node->songs->size(); ++i) {
        EXPECT_EQ((*node->songs)[i].sid, 1000000 + i);
        sids << (*node->songs)[i].sid;
    }
    const auto a = child(node, u"a.mp3"_s);
    ASSERT_TRUE(a && a->song);
    EXPECT_EQ(a->song->name, u"a"_s);
    EXPECT_EQ(a->song->audio.first().src, QFileInfo(root + u"/a.mp3"_s).absoluteFilePath());
    const auto *info = a->song->audio.first().infoAs<SongAudioSrcInfo_c>();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->type, MySrcType_e::Local);
    EXPECT_EQ(info->fileName, u"a.mp3"_s);
    EXPECT_TRUE(a->size && a->changedTime);
    EXPECT_FALSE(child(node, u"readme.txt"_s)->song);
}

TEST_F(LocalFolderTest, ATreeWalkFollowsEachFolderOnceEndsLoopsAndReachesThirtyLevels)
{
    const QString root = music();
    // deep (level 1) and l1..l30 below it (levels 2..31), a song in l29 (level 30) and l30.
    QString rel = u"music/deep"_s;
    for (int i = 1; i <= 30; ++i) {
        rel += u"/l%1"_s.arg(i);
        if (i == 29 || i == 30)
            file(rel + u"/song%1.mp3"_s.arg(i));
    }
    folder(rel);
    LocalTreeOptions_c o;
    o.progress = std::make_shared<std::atomic_int>(0);
    const MyDirPtr tree = runTask(LocalFolderIo_c::walkTree(root, o));
    ASSERT_TRUE(tree);
    // sub and link_to_sub are the same folder: one is walked, the other shown empty.
    const auto sub = child(tree, u"sub"_s);
    const auto linked = child(tree, u"link_to_sub"_s);
    ASSERT_TRUE(sub && linked);
    EXPECT_EQ(sub->children->size() + linked->children->size(), 2u); // s.mp3 and loop, once
    // The loop back to music/ is shown but not walked again.
    const auto walked = sub->children->isEmpty() ? linked : sub;
    const auto loop = child(walked, u"loop"_s);
    ASSERT_TRUE(loop);
    EXPECT_TRUE(loop->children->isEmpty());
    // Level 30 is read, level 31 is left for a later opening.
    MyDirPtr at = child(tree, u"deep"_s);
    for (int i = 1; i <= 29 && at; ++i)
        at = child(at, u"l%1"_s.arg(i));
    ASSERT_TRUE(at);
    ASSERT_TRUE(at->songs);
    EXPECT_EQ(at->songs->size(), 1);
    const auto l30 = child(at, u"l30"_s);
    ASSERT_TRUE(l30);
    EXPECT_FALSE(l30->children.has_value());
    // Hidden and "$" names are kept unless asked.
    const QList<SongEntity_c> all = tree->getAllChildSongs();
    EXPECT_EQ(all.size(), 3 + 1 + 1 + 1); // top 3 (hidden included), $sys, sub, level 30
    EXPECT_GT(o.progress->load(), 40);
    LocalTreeOptions_c skip;
    skip.skipHidden = true;
    skip.skipDollar = true;
    const MyDirPtr lean = LocalFolderIo_c::walkTreeSync(root, skip);
    EXPECT_FALSE(child(lean, u".hidden.mp3"_s));
    EXPECT_FALSE(child(lean, u"$sys"_s));
    EXPECT_EQ(lean->getAllChildSongs().size(), 2 + 1 + 1);
    // Sorted in every folder.
    EXPECT_EQ(names(*lean->children).first(), u"deep"_s);
    EXPECT_FALSE(LocalFolderIo_c::walkTreeSync(root + u"/a.mp3"_s, {}));
}

TEST_F(LocalFolderTest, ACancelledWalkStopsBetweenFolders)
{
    const QString root = folder(u"wide"_s);
    for (int i = 0; i < 50; ++i)
        file(u"wide/f%1/x.mp3"_s.arg(i));
    LocalTreeOptions_c o;
    o.cancel = std::make_shared<std::atomic_bool>(true);
    const MyDirPtr tree = LocalFolderIo_c::walkTreeSync(root, o);
    ASSERT_TRUE(tree);
    EXPECT_FALSE(tree->children.has_value()); // stopped before the first listing
    o.cancel->store(false);
    EXPECT_EQ(LocalFolderIo_c::walkTreeSync(root, o)->getAllChildSongs().size(), 50);
}

TEST_F(LocalFolderTest, TheRootListsTheStorageRootsAndAFailureIsToasted)
{
    const QString a = folder(u"roots/0"_s);
    const QString b = folder(u"roots/disk"_s);
    LocalFolderList::storageRoots = [a, b] { return std::optional<QStringList>(QStringList{a, b}); };
    auto root = LocalFolderList::createRootEntity();
    EXPECT_EQ(root->path, u"/"_s);
    EXPECT_EQ(root->name, SnvLangs::labelText_rootFolders());
    ASSERT_TRUE(root->children && root->children->isEmpty());
    ASSERT_TRUE(runTask(LocalFolderList::cLoadDir(root)));
    EXPECT_EQ(names(*root->children), (QStringList{SnvLangs::labelText_localStorage(), u"disk"_s}));
    EXPECT_EQ(root->children->first()->path, a);
    LocalFolderList::storageRoots = [] { return std::optional<QStringList>(); };
    EXPECT_FALSE(runTask(LocalFolderList::cLoadDir(LocalFolderList::createRootEntity())));
    EXPECT_EQ(MyPopup::currentToastText(), u"文件列表加载失败"_s);
    // A node without a path is not loaded; a missing folder fails with the toast.
    EXPECT_FALSE(runTask(LocalFolderList::cLoadDir(MyDirEntity_c::make(QString(), QString(), MyDirType_e::Dir))));
    auto gone = MyDirEntity_c::make(tmp.path() + u"/gone"_s, u"gone"_s, MyDirType_e::Dir);
    EXPECT_FALSE(runTask(LocalFolderList::cLoadDir(gone)));
    EXPECT_FALSE(gone->children.has_value());
}

TEST_F(LocalFolderTest, AddingFolderSongsReadsEachCanonicalFolderOnceAndAtMostFiveLevels)
{
    const QString dir = music();
    QString rel = u"music/chain"_s;
    for (int i = 1; i <= 8; ++i) {
        rel += u"/c%1"_s.arg(i);
        file(rel + u"/t%1.mp3"_s.arg(i));
    }
    auto ctrl = MyDirList::makeController({});
    auto *view = new LocalFolderList(ctrl, true, std::nullopt, {}, {}, root.get());
    auto node = MyDirEntity_c::make(dir, u"music"_s, MyDirType_e::Dir);
    const auto [songs, aborted] = runTask(view->onAddFolderSongs({node}));
    EXPECT_FALSE(aborted);
    ASSERT_TRUE(songs);
    // music (level 0) down to chain/c1/c2/c3 (level 4): five levels.
    QStringList got;
    for (const auto &s : *songs)
        got << s.name;
    EXPECT_TRUE(got.contains(u"t3"_s));
    EXPECT_FALSE(got.contains(u"t4"_s));
    EXPECT_EQ(got.count(u"s"_s), 1);
}

TEST_F(LocalFolderTest, PickersChooseTheCurrentFolderOrOneMatchingFile)
{
    EXPECT_FALSE(LocalFolderList::chooseCurrentDir(nullptr));
    EXPECT_EQ(MyPopup::currentToastText(), u"当前目录不可选择"_s);
    auto ctrl = MyDirList::makeController({});
    auto *view = new LocalFolderList(ctrl, true, std::nullopt, {}, {}, root.get());
    const QString disk = folder(u"disk"_s);
    view->folderStack = {LocalFolderList::createRootEntity()};
    EXPECT_FALSE(LocalFolderList::chooseCurrentDir(view));
    view->folderStack << MyDirEntity_c::make(disk, u"disk"_s, MyDirType_e::Dir);
    EXPECT_EQ(LocalFolderList::chooseCurrentDir(view), disk);

    const QRegularExpression limit(u"\\.(jpg|jpeg|png|webp|tif|bmp|gif)$"_s);
    QStringList choice;
    auto png = MyDirEntity_c::make(u"/x/a.png"_s, u"a.png"_s, MyDirType_e::File);
    auto other = MyDirEntity_c::make(u"/x/b.jpg"_s, u"b.jpg"_s, MyDirType_e::File);
    LocalFolderList::fileTap(png, choice, limit);
    EXPECT_EQ(choice, QStringList{u"/x/a.png"_s});
    LocalFolderList::fileTap(other, choice, limit); // replaces
    EXPECT_EQ(choice, QStringList{u"/x/b.jpg"_s});
    LocalFolderList::fileTap(other, choice, limit); // again: nothing chosen
    EXPECT_TRUE(choice.isEmpty());
    for (const QString &bad : {u"c.txt"_s, u"D.PNG"_s}) {
        LocalFolderList::fileTap(MyDirEntity_c::make(u"/x/"_s + bad, bad, MyDirType_e::File), choice, limit);
        EXPECT_TRUE(choice.isEmpty()) << bad.toStdString();
        EXPECT_EQ(MyPopup::currentToastText(), u"该文件不符合要求，不可选择"_s);
    }
}
