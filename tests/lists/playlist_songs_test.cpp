// The song list: search, source tags, index categories, play on tap through the real playlist
// store and player, scrolling to the playing song, the play button, saving and renders.
#include "lists_fixture.h"

#include "core/i18n/snv_langs.h"
#include "data/db_managers.h"
#include "kit/list/list_item_view.h"
#include "kit/text_views.h"
#include "lists/my_song_icon.h"
#include "support/media_files.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Keeps order, duplicates and empty names, so comparing the result also checks the order of the
// songs.
QStringList psNames(const QList<SongEntity_c> &songs)
{
    QStringList out;
    for (const auto &s : songs)
        out << s.name;
    return out;
}

} // namespace

// A song matches when its name or artist contains the word, or when the word contains one of them.
// Results keep the order of the input, as "ELL" shows with Hello before Yellow.
TEST(PlaylistSongsStatics, SearchMatchesNameOrArtistBothWaysIgnoringCase)
{
    auto mk = [](const QString &n, const QString &a) { return SongEntity_c(n, a, {}, 1); };
    // One song has no name and one has no artist. An empty text is contained in any word, so such
    // a field must not count as a match; otherwise "zzz" would find both songs.
    const QList<SongEntity_c> songs{mk(u"Hello"_s, u"Adele"_s), mk(u"晴天"_s, u"周杰伦"_s), mk(QString(), u"Nobody"_s),
                                    mk(u"Yellow"_s, QString())};
    struct Case
    {
        QString word;
        QStringList expect;
    };
    const QList<Case> cases{
        {u"hello"_s, {u"Hello"_s}},
        {u"ELL"_s, {u"Hello"_s, u"Yellow"_s}},
        {u"adele live"_s, {u"Hello"_s}},            // the word contains the artist
        {u"周杰伦 晴天 live"_s, {u"晴天"_s}},          // the word contains the name
        {u"nobody"_s, {QString()}},                 // an empty name, a matching artist
        {u"zzz"_s, {}},
    };
    for (const auto &c : cases) {
        QList<SongEntity_c> seen;
        // The result comes twice, as the return value and through the callback, and both have to
        // agree with the expected names.
        const auto got = PlaylistSongs::searchSongs(songs, c.word, [&](const QList<SongEntity_c> &r) { seen = r; });
        EXPECT_EQ(psNames(got), c.expect) << c.word.toStdString();
        EXPECT_EQ(psNames(seen), c.expect);
    }
    // An empty word answers the very list it was given.
    const auto all = PlaylistSongs::searchSongs(songs, QString());
    // Compares the data pointers and not the contents: equal pointers mean the list is still
    // shared and was not copied. constData() is used because it does not detach.
    EXPECT_TRUE(all.constData() == songs.constData());
}

TEST(PlaylistSongsStatics, SourceTagTexts)
{
    // Has to come before the table, whose SnvLangs texts are read while it is built; the literal
    // labels in it are Chinese too.
    listsUseChinese();
    using T = MySrcType_e;
    // Several kinds share a label: UrlLink and MyCos carry the link text, while Local,
    // LocalCacheId and Asset carry the local one. Disable, Undefined and an absent type give an
    // empty text, which means no tag.
    const QList<QPair<std::optional<T>, QString>> cases{
        {T::Bili, u"Bili"_s},       {T::AliDrive, u"阿里"_s},      {T::BaiduPan, u"百度"_s},
        {T::Drive115, u"115"_s},    {T::Orvexzq, u"OrvexAI"_s},    {T::Webdav, u"DAV"_s},
        {T::MyId, u"云盘"_s},        {T::UrlLink, SnvLangs::tag_link()}, {T::MyCos, SnvLangs::tag_link()},
        {T::Local, SnvLangs::tag_local()}, {T::LocalCacheId, SnvLangs::tag_local()}, {T::Asset, SnvLangs::tag_local()},
        {T::Disable, QString()},    {T::Undefined, QString()},     {std::nullopt, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlaylistSongs::audioSrcTypeTagText(c.first), c.second);
}

// Digits share the single tag "7", so "3 doors" does not get a "3". Latin letters are put in upper
// case, a Chinese character goes by its pinyin (晴, qing, gives Q), and other characters or an
// empty name fall under "#".
TEST(PlaylistSongsStatics, IndexTagsByFirstCharacter)
{
    EXPECT_EQ(PlaylistSongs::songCateTag(u"3 doors"_s), u"7"_s);
    EXPECT_EQ(PlaylistSongs::songCateTag(u"apple"_s), u"A"_s);
    EXPECT_EQ(PlaylistSongs::songCateTag(u"晴天"_s), u"Q"_s);
    EXPECT_EQ(PlaylistSongs::songCateTag(u"*star"_s), u"#"_s);
    EXPECT_EQ(PlaylistSongs::songCateTag(QString()), u"#"_s);
}

// Adds nothing to the fixture but gives these tests a suite of their own; googletest does not
// allow TEST and TEST_F under one suite name, and the static tests above run without a store or
// root.
class PlaylistSongsTest : public ListsTest
{
};

// Disable has no label text, so the second argument alone decides whether a tag is built. With it
// set, the tag exists for its icon even though its text is empty.
TEST_F(PlaylistSongsTest, TagViewWithoutTextIsEmptyAndWithHashCarriesTheLinkIcon)
{
    // The views are built without a parent, so the test has to own them.
    std::unique_ptr<QWidget> none(PlaylistSongs::buildAudioSrcTypeTag(MySrcType_e::Disable, false));
    EXPECT_EQ(qobject_cast<MyTag *>(none.get()), nullptr);
    std::unique_ptr<QWidget> hashed(PlaylistSongs::buildAudioSrcTypeTag(MySrcType_e::Disable, true));
    auto *tag = qobject_cast<MyTag *>(hashed.get());
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->leadSvgName, u"link"_s);
    EXPECT_TRUE(tag->text.isEmpty());
}

// Starts empty and then receives a song in the same widget, so the play button must appear on the
// update and not just when the list is built.
TEST_F(PlaylistSongsTest, EmptyListShowsTheEmptyTipAndNoPlayButton)
{
    auto ctrl = makeCtrl({});
    auto *w = place(ctrl, [] { return PlaylistEntity_c(); });
    EXPECT_EQ(w->currentView(), MyListBase::View::Empty);
    EXPECT_NE(root->findChild<QWidget *>(u"songListEmpty"_s), nullptr);
    EXPECT_EQ(root->findChild<QWidget *>(u"playAll"_s), nullptr);
    ctrl->update_list({named(1, u"a"_s)});
    drain();
    EXPECT_NE(root->findChild<QWidget *>(u"playAll"_s), nullptr);
}

TEST_F(PlaylistSongsTest, IndexBarBuildsTheShownSongsCategories)
{
    // The songs are deliberately out of index order: the categories come out as 7, A, Q although
    // "apple" is first, so they are sorted by tag and not by first appearance.
    auto ctrl = makeCtrl({named(1, u"apple"_s), named(2, u"晴天"_s), named(3, u"7 years"_s), named(4, u"Avenue"_s)});
    PlaylistSongsOptions_c o;
    o.enable_indexBar = true;
    auto *w = place(ctrl, [] { return PlaylistEntity_c(); }, o);
    ASSERT_NE(w->indexBar(), nullptr);
    // Fatal, because the optional is dereferenced in the loop below.
    ASSERT_TRUE(w->songsCate.value().has_value()) << "computed once the bar shows over songs";
    QStringList tags;
    for (const auto &c : *w->songsCate.value())
        tags << c.first;
    EXPECT_EQ(tags, (QStringList{u"7"_s, u"A"_s, u"Q"_s}));
    // "apple" and "Avenue" are not adjacent: the category keeps both for its sheet.
    EXPECT_EQ(psNames(w->songsCate.value()->at(1).second.list), (QStringList{u"apple"_s, u"Avenue"_s}));
    EXPECT_EQ(w->songsCate.value()->at(1).second.count, 2);
    EXPECT_TRUE(w->indexBar()->useTagList().contains(u"Q"_s));
    EXPECT_FALSE(w->indexBar()->useTagList().contains(u"*"_s));
    // Cleared with new songs, the categories are those of the songs now shown.
    ctrl->update_list({named(5, u"Zebra"_s)});
    // Called after update_list(), so that the categories built anew during drain() come from Zebra
    // and not from the four earlier songs.
    w->clearSongsCateIndex();
    drain();
    ASSERT_TRUE(w->songsCate.value().has_value());
    ASSERT_EQ(w->songsCate.value()->size(), 1);
    EXPECT_EQ(w->songsCate.value()->at(0).first, u"Z"_s);
    EXPECT_TRUE(w->indexBar()->useTagList().contains(u"Z"_s));
}

// The playing song is matched by its sid and not by its name: the last row is called "again" but
// has sid 7 like the seventh.
TEST_F(PlaylistSongsTest, ScrollToPlayingSongFindsTheFirstOfTwoWithItsSidAndMarksBoth)
{
    QList<SongEntity_c> songs;
    for (int i = 1; i <= 40; ++i)
        songs << named(i, u"s%1"_s.arg(i));
    // Lands at index 40, after the forty songs at 0 to 39. Sid 7 is therefore at index 6 and index
    // 40.
    songs << named(7, u"again"_s);
    auto ctrl = makeCtrl(songs);
    auto *w = place(ctrl, [] { return PlaylistEntity_c(); });
    // A separate object with the same sid, as the playing song need not be the list's own
    // instance.
    store->currentSong.setValue(named(7, u"s7"_s));
    const auto [index, found] = PlaylistSongs::defOnPosition(ctrl, MyAnimationUseType_e::Disable);
    ASSERT_TRUE(index.has_value());
    EXPECT_EQ(*index, 6);
    EXPECT_TRUE(found);
    w->ensureInit();
    EXPECT_TRUE(w->use_selected(6));
    EXPECT_TRUE(w->use_selected(40));
    // Index 5 holds sid 6, the direct neighbour, which catches an index taken for a sid.
    EXPECT_FALSE(w->use_selected(5));
    store->currentSong.setValue(named(999, u"none"_s));
    EXPECT_FALSE(PlaylistSongs::defOnPosition(ctrl).first.has_value());
}

// Three conditions are checked in turn: the scroll type is off, the type is on and the sid is in
// the list, the type is on but the sid is missing. A position comes back in the second case alone.
TEST_F(PlaylistSongsTest, RememberedPositionNeedsTheScrollTypeAndASongWithThatSid)
{
    PlaylistEntity_c l = list(5);
    store->songlistScrollType = SonglistAutoScrollType_e::None;
    // The position is stored under the list's number as text, with the song's sid first and the
    // seconds second.
    store->songlistScrollPostion.insert(u"200"_s, SonglistItemScrollPostion_c{3, 42});
    EXPECT_FALSE(std::get<0>(PlaylistSongs::getScrollToLastIndex(l)).has_value());
    store->songlistScrollType = SonglistAutoScrollType_e::Songsid;
    const auto [song, index, seconds] = PlaylistSongs::getScrollToLastIndex(l);
    ASSERT_TRUE(song.has_value());
    EXPECT_EQ(song->sid, 3);
    // The stored 3 is a sid, not an index: the songs are numbered from 1, so sid 3 is found at
    // index 2.
    EXPECT_EQ(index, 2);
    EXPECT_EQ(seconds, 42);
    // Inserting under the same key replaces the earlier position. No song of the five has sid 77,
    // so nothing is found although the scroll type is still on.
    store->songlistScrollPostion.insert(u"200"_s, SonglistItemScrollPostion_c{77, 1});
    EXPECT_FALSE(std::get<0>(PlaylistSongs::getScrollToLastIndex(l)).has_value());
}

TEST_F(PlaylistSongsTest, DefaultSaveWritesALocalListAndKeepsAnotherUsersListInMemory)
{
    PlaylistEntity_c local = list(3);
    // The list has to exist in the database before defEditSave() can be checked against what is
    // stored there.
    ASSERT_TRUE(runTask(store->localDB_createList(local)));
    auto ctrl = makeCtrl(local.song);
    auto *w = place(ctrl, [local] { return local; });
    QList<SongEntity_c> edited = local.song;
    // Reversing changes the order and keeps the songs, so a save that ignored the order would show
    // up in the comparison.
    std::reverse(edited.begin(), edited.end());
    EXPECT_TRUE(runTask(w->defEditSave(edited)));
    // Reads the lists back from the database and loads the songs in a second step, so the check
    // does not look at the edited list still in memory.
    const auto back = runTask(store->localDB_getList());
    bool checked = false;
    for (auto l : back)
        if (l.pid == local.pid) {
            const auto songs = runTask(store->load_playList_song(l));
            ASSERT_TRUE(songs.has_value());
            EXPECT_EQ(psNames(*songs), (QStringList{u"s3"_s, u"s2"_s, u"s1"_s}));
            checked = true;
        }
    // Without this flag the test would pass if the list were missing from the result, since the
    // checks inside the loop would then not run.
    EXPECT_TRUE(checked);

    // A server list of another user: success without any server call (no client is reachable).
    PlaylistEntity_c other;
    other.pid = 1000123;
    other.type = 200;
    other.uid = 55;
    auto ctrl2 = makeCtrl({});
    auto *w2 = place(ctrl2, [other] { return other; });
    EXPECT_TRUE(runTask(w2->defEditSave({named(1, u"x"_s)})));
}

// A list of type 101 can be changed without a signed-in user. For types 105 and 200 the uid set
// here belongs to nobody present, so both are refused.
TEST_F(PlaylistSongsTest, ModifiableLists)
{
    PlaylistEntity_c l;
    l.type = 101;
    EXPECT_TRUE(PlaylistSongs::isModifiable(l));
    l.type = 105;
    l.uid = 1000000;
    EXPECT_FALSE(PlaylistSongs::isModifiable(l)); // nobody signed in
    l.type = 200;
    l.uid = 7;
    EXPECT_FALSE(PlaylistSongs::isModifiable(l));
}

// Goes through the three outcomes of showLoadCheckSongList(): edit mode not open yet, some checked
// songs left after the filter, and none left.
TEST_F(PlaylistSongsTest, CheckedSongsForAnActionOpenEditModeAndFilter)
{
    auto ctrl = makeCtrl({named(1, u"a"_s), named(2, u"b"_s, QString(), MySrcType_e::Bili), named(3, u"c"_s)});
    auto *w = place(ctrl, [] { return PlaylistEntity_c(); });
    // With edit mode closed there can be no choice yet, so the call opens edit mode and answers
    // nothing; the user checks rows and calls the action again.
    EXPECT_FALSE(runTask(w->showLoadCheckSongList()).has_value());
    EXPECT_TRUE(ctrl->isEdit());
    EXPECT_EQ(toastHooks.toasts.value(0, MyPopup::currentToastText()), MyPopup::currentToastText());
    // These are row indexes, not sids: 2 is "c" and 1 is "b". The filter drops "b" for its Bili
    // source, which leaves "c".
    ctrl->checkIndexList = {2, 1};
    const auto got = runTask(w->showLoadCheckSongList(std::nullopt, [](const SongEntity_c &s) {
        return s.firstAudio()->type() != MySrcType_e::Bili;
    }));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(psNames(*got), QStringList{u"c"_s});
    ctrl->checkIndexList = {1};
    // A filter that refuses the checked song gives no value instead of an empty list, and edit
    // mode stays open for another choice.
    EXPECT_FALSE(runTask(w->showLoadCheckSongList(std::nullopt, [](const SongEntity_c &) { return false; })).has_value());
    EXPECT_TRUE(ctrl->isEdit());
}

// Play on tap through the real store and player over generated files.
class PlaylistSongsPlayTest : public ListsTest
{
protected:
    // Without ffmpeg there are no files to play. GTEST_SKIP returns from here and the test body is
    // not run, so the members below may stay unset.
    void SetUp() override
    {
        ListsTest::SetUp();
        if (!sonvia::test::haveFfmpeg())
            GTEST_SKIP() << "ffmpeg missing";
        startPlayer();
        store->onInit();
        // Two seconds each, with different tones. The songs made from them get sid 11 for a and 12
        // for b, the numbers the tests compare with.
        a = sonvia::test::makeMedia(tmp.path(), {u"a.mp3"_s, 2.0, 440});
        b = sonvia::test::makeMedia(tmp.path(), {u"b.mp3"_s, 2.0, 660});
        // An empty path means the file could not be made; failing here keeps the tests from
        // waiting for a song that cannot play.
        ASSERT_FALSE(a.isEmpty());
        ASSERT_FALSE(b.isEmpty());
        files = PlaylistPid_e::createPlaylist_ExternalFolder();
        files.setSongs(QList<SongEntity_c>{song(11, a), song(12, b)});
    }
    PlaylistEntity_c files;
    QString a, b;
};

TEST_F(PlaylistSongsPlayTest, TapPlaysTheSongInItsListAndNothingInEditMode)
{
    auto ctrl = makeCtrl(files.song);
    // A lambda cannot capture a member by value, so the list is copied into a local variable
    // first.
    const PlaylistEntity_c l = files;
    auto *w = place(ctrl, [l] { return l; });
    w->ensureInit();
    ctrl->editOpen();
    w->use_onItemTap(1);
    // Gives a wrongly started play time to reach the store; checked at once, the test could pass
    // before anything had happened.
    QTest::qWait(50);
    EXPECT_NE(store->currentSong.value().sid, 12);
    ctrl->editExit();
    w->use_onItemTap(1);
    // Starting a song takes several asynchronous steps, so the store is polled for up to 5
    // seconds, and the player's state separately after it.
    QTRY_COMPARE_WITH_TIMEOUT(store->currentSong.value().sid, qint64(12), 5000);
    EXPECT_EQ(store->currentList.value().pid, files.pid);
    QTRY_VERIFY_WITH_TIMEOUT(player->state.value() == SnvPlayState_e::Play, 5000);
}

// With one song in the list a random choice has a single candidate, which makes the result
// predictable: sid 12.
TEST_F(PlaylistSongsPlayTest, PlayButtonInRandomModeOnOneSongPlaysIt)
{
    PlaylistEntity_c one = files;
    one.setSongs(QList<SongEntity_c>{song(12, b)});
    store->playModel = MyPlayMode_e::RealRand;
    auto ctrl = makeCtrl(one.song);
    auto *w = place(ctrl, [one] { return one; });
    // Run to its end, so the current song can be compared directly, without polling.
    runTask(w->onPlayBtnTap());
    EXPECT_EQ(store->currentSong.value().sid, 12);
}

TEST_F(PlaylistSongsTest, RendersCoversTagsIndexBarAndEditMode)
{
    // A real cover for the first songs.
    QImage cover(64, 64, QImage::Format_RGB32);
    // A plain colour is enough, as the check at the end asks whether an image was loaded and not
    // what it shows.
    cover.fill(QColor(0xE0, 0x60, 0x40));
    const QString coverPath = tmp.path() + u"/cover.png"_s;
    ASSERT_TRUE(cover.save(coverPath));
    QList<SongEntity_c> songs;
    const QStringList names{u"Avenue"_s, u"爱情转移"_s, u"Blue"_s, u"晴天"_s, u"7 Years"_s, u"Chandelier"_s, u"*Star"_s, u"Drive"_s};
    // Read by the same index as the names, so the two lists must stay equally long; each song gets
    // a different source kind and with it its own tag.
    const QList<MySrcType_e> kinds{MySrcType_e::Local, MySrcType_e::Bili, MySrcType_e::Webdav, MySrcType_e::AliDrive,
                                   MySrcType_e::UrlLink, MySrcType_e::MyId, MySrcType_e::Drive115, MySrcType_e::BaiduPan};
    for (int i = 0; i < names.size(); ++i) {
        SongEntity_c s = named(i + 1, names[i], i % 2 ? u"某歌手"_s : u"Some Artist"_s, kinds[i]);
        // Only the first three songs get a cover, so rows with and without an image appear in the
        // same picture.
        if (i < 3)
            s.icon = MySrcImage_c(coverPath, MySrcType_e::Local);
        if (i == 2)
            s.audio.first().infoAs<SongAudioSrcInfo_c>()->hash_md5 = u"abc"_s;
        songs << s;
    }
    // Makes the second song the playing one, so its row is drawn as selected.
    store->currentSong.setValue(songs[1]);
    // Two modes times two sizes give four names, and no picture overwrites another.
    for (bool edit : {false, true}) {
        for (QSize size : {QSize(1080, 1920), QSize(1920, 1080)}) {
            const QString name = (edit ? u"song_list_edit"_s : u"song_list"_s) + (size.width() > size.height() ? u"_wide"_s : u"_narrow"_s);
            renderRoot(name, [&] {
                auto ctrl = makeCtrl(songs);
                PlaylistSongsOptions_c o;
                o.enable_indexBar = true;
                auto *w = place(ctrl, [] { return PlaylistEntity_c(); }, o);
                w->setGeometry(0, 0, size.width(), size.height());
                if (edit) {
                    ctrl->editOpen();
                    // Assigned directly after edit mode is open, which is why update() follows: it
                    // makes the rows show the two checks.
                    ctrl->checkIndexList = {0, 2};
                    ctrl->update();
                }
                drain();
            }, size);
        }
    }
    // The covers of real files were read.
    auto ctrl = makeCtrl(songs);
    place(ctrl, [] { return PlaylistEntity_c(); });
    drain();
    QImage img(root->size(), QImage::Format_ARGB32_Premultiplied);
    // Rendering into an image paints the rows and their icons, so the covers have been asked for
    // by the time the icons are examined.
    root->render(&img);
    bool withImage = false;
    // One icon with an image is enough, since most of the songs have no cover.
    for (auto *icon : root->findChildren<MySongIcon *>())
        withImage |= icon->hasImage();
    EXPECT_TRUE(withImage);
}
