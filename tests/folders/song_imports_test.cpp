// The imports into a playlist: typed links (URI-reference check, local paths that must be media
// files, names from percent-decoded file names, one song per line at the top), imports
// de-duplicated against the list at the call's start, another playlist, the add-songs entries.
#include "folders_fixture.h"

#include "folders/song_imports.h"

using namespace Qt::StringLiterals;

// The import code asks the user through replaceable static functions. The tests put coroutines
// with fixed answers there, so no dialog is needed, and then check the returned behaviour, the
// list and the toast together.
class SongImportsTest : public FoldersTest
{
protected:
    // The replaced functions are static and outlive a test. Without this reset the next test would
    // get this one's answers.
    void TearDown() override
    {
        SongBottomSheetImport_c::pickLocalSongs = {};
        SongBottomSheetImport_c::pickPlaylist = {};
        SongBottomSheetImport_c::askText = {};
        FoldersTest::TearDown();
    }
    // Gives an initialized controller holding the given songs, which stand for the playlist's
    // content before the import.
    SongBottomSheetImport_c::SongsCtrl target(QList<SongEntity_c> songs = {})
    {
        auto c = SongListCtrl::make(std::move(songs));
        c->initialize();
        return c;
    }
    // Reads the first source of each song, so every song passed in must have at least one.
    static QStringList srcs(const QList<SongEntity_c> &l)
    {
        QStringList out;
        for (const auto &s : l)
            out << s.audio.first().src;
        return out;
    }
};

TEST_F(SongImportsTest, EachLineBecomesALocalOrLinkSongOrIsSkipped)
{
    // Really written to disk, since a local line counts only if its file exists. The space in the
    // name also tests the percent-encoded form below.
    const QString mp3 = file(u"dir/My Song.mp3"_s);
    const QString txt = file(u"dir/notes.txt"_s);
    struct Case
    {
        QString line;
        // Empty means that the line must be skipped.
        std::optional<QString> name;
        MySrcType_e type = MySrcType_e::Local;
    };
    // In the first link the query is left out, "%20" is decoded and the extension cut, so
    // "a%20b.flac?x=1.2&y=2" gives "a b"; the dot in "1.2" must not be taken for the extension's.
    // A link needs no media extension, as the ftp line shows, but a local path does.
    const QList<Case> cases{
        {u"  "_s, std::nullopt},
        {u"http://127.0.0.1:9/music/a%20b.flac?x=1.2&y=2"_s, u"a b"_s, MySrcType_e::UrlLink},
        {u"https://127.0.0.1/x/Only.MP3"_s, u"Only"_s, MySrcType_e::UrlLink},
        {u"ftp://127.0.0.1/track"_s, u"track"_s, MySrcType_e::UrlLink},
        {u"\t"_s + mp3 + u"  "_s, u"My Song"_s, MySrcType_e::Local},
        {u"file://"_s + QString::fromUtf8(QUrl::toPercentEncoding(mp3, "/")), u"My Song"_s, MySrcType_e::Local},
        {txt, std::nullopt},                       // not a media file
        {tmp.path() + u"/gone.mp3"_s, std::nullopt}, // missing
        {u"http://[::1"_s, std::nullopt},           // not a URI reference
    };
    for (const Case &c : cases) {
        const auto s = SongBottomSheetImport_c::linkSong(c.line);
        // Stops the test on a mismatch, so past the check for an empty result below, c.name surely
        // holds a value and can be dereferenced.
        ASSERT_EQ(s.has_value(), c.name.has_value()) << c.line.toStdString();
        if (!s)
            continue;
        EXPECT_EQ(s->name, *c.name) << c.line.toStdString();
        EXPECT_EQ(s->artist, QString());
        EXPECT_EQ(s->audio.first().type(), c.type) << c.line.toStdString();
        // The expected text goes through the trimming helper, because some lines have blanks
        // around them. The name is decoded, the source is not.
        EXPECT_EQ(s->audio.first().src, StringUtilzq_c::removeBetweenSpace(c.line)); // as typed, escapes kept
        EXPECT_TRUE(s->info.created_time.has_value());
    }
}

TEST_F(SongImportsTest, LinksGoToTheTopInReverseOrderAndRepeatsAreAddedOnce)
{
    // One song is there beforehand; the links must land above it.
    QList<SongEntity_c> list{LibraryTest::song(1)};
    // The text mixes the three line endings and has an empty line. It yields L1, L2, L1 and L3, so
    // four songs are made, and the second L1 is dropped, so three are added. Each goes to the top
    // in turn, which leaves L3, L2, L1.
    const auto [made, added] = SongBottomSheetImport_c::appendLinks(
        list, u"http://127.0.0.1/L1.mp3\r\nhttp://127.0.0.1/L2.mp3\n\nhttp://127.0.0.1/L1.mp3\rhttp://127.0.0.1/L3.mp3"_s);
    EXPECT_EQ(made, 4);
    EXPECT_EQ(added, 3);
    EXPECT_EQ(srcs(list).mid(0, 3), (QStringList{u"http://127.0.0.1/L3.mp3"_s, u"http://127.0.0.1/L2.mp3"_s, u"http://127.0.0.1/L1.mp3"_s}));
    // The number added comes first, the number made second. If they differ, the text gets the
    // de-duplication prefix; if they are equal, as in the next line, it does not.
    EXPECT_EQ(SongBottomSheetImport_c::successText(added, made), u"『去重』成功添加3首歌曲"_s);
    EXPECT_EQ(SongBottomSheetImport_c::successText(2, 2), u"成功添加2首歌曲"_s);
    // "\r" and "\n" each end a line, so a Windows line ending gives an extra empty line. That does
    // no harm, since an empty line makes no song.
    EXPECT_EQ(SongBottomSheetImport_c::linkLines(u"a\r\nb"_s), (QStringList{u"a"_s, QString(), u"b"_s}));
}

TEST_F(SongImportsTest, TheLinkImportAnswersSaveWhenALineMadeASongEvenIfNoneWasAdded)
{
    auto ctrl = target();
    // Gives the same link at both calls below, so the second import finds it in the list already.
    SongBottomSheetImport_c::askText = [](QString title, QString, QString) -> QCoro::Task<std::optional<QString>> {
        EXPECT_EQ(title, u"导入多个歌曲链接"_s);
        co_return u"http://127.0.0.1/a.mp3"_s;
    };
    EXPECT_EQ(runTask(SongBottomSheetImport_c::menuEvent_leadMultiLinkSongs(ctrl)), MyListCtrlBehavior_e::SaveAndUpdate);
    EXPECT_EQ(ctrl->list.size(), 1);
    EXPECT_TRUE(ctrl->isChange);
    // One song made, none added, and still SaveAndUpdate. The local song and playlist imports
    // differ here: they answer None when nothing was added.
    EXPECT_EQ(runTask(SongBottomSheetImport_c::menuEvent_leadMultiLinkSongs(ctrl)), MyListCtrlBehavior_e::SaveAndUpdate);
    EXPECT_EQ(ctrl->list.size(), 1);
    EXPECT_EQ(MyPopup::currentToastText(), u"『去重』成功添加0首歌曲"_s);
    // An empty optional stands for a dismissed input and leads to None.
    SongBottomSheetImport_c::askText = [](QString, QString, QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    EXPECT_EQ(runTask(SongBottomSheetImport_c::menuEvent_leadMultiLinkSongs(ctrl)), MyListCtrlBehavior_e::None);
}

TEST_F(SongImportsTest, LocalSongsImportedTwiceAddNothingTheSecondTime)
{
    // Song 7 is in the list and also among the three picked, so two are added and the list grows
    // from 1 to 3.
    auto ctrl = target({LibraryTest::song(7)});
    SongBottomSheetImport_c::pickLocalSongs = []() -> QCoro::Task<std::optional<QList<SongEntity_c>>> {
        co_return QList<SongEntity_c>{LibraryTest::song(1), LibraryTest::song(2), LibraryTest::song(7)};
    };
    EXPECT_EQ(runTask(SongBottomSheetImport_c::menuEvent_leadLocalSongs(ctrl)), MyListCtrlBehavior_e::SaveAndUpdate);
    EXPECT_EQ(ctrl->list.size(), 3);
    EXPECT_EQ(MyPopup::currentToastText(), u"『去重』成功添加2首歌曲"_s);
    // Copies with sids new in the list, at the top in pick order.
    EXPECT_EQ(srcs(ctrl->list).first(), u"/nowhere/s1.mp3"_s);
    // The copy has a new sid but keeps its source. A repeat can therefore not be found by sid: the
    // second import below brings sids 1 and 2 again and must still add nothing.
    EXPECT_NE(ctrl->list.first().sid, 1);
    EXPECT_TRUE(ctrl->list.first().info.append_time.has_value());
    EXPECT_EQ(runTask(SongBottomSheetImport_c::menuEvent_leadLocalSongs(ctrl)), MyListCtrlBehavior_e::None);
    EXPECT_EQ(ctrl->list.size(), 3);
    SongBottomSheetImport_c::pickLocalSongs = []() -> QCoro::Task<std::optional<QList<SongEntity_c>>> { co_return std::nullopt; };
    EXPECT_EQ(runTask(SongBottomSheetImport_c::menuEvent_leadLocalSongs(ctrl)), MyListCtrlBehavior_e::None);
}

TEST_F(SongImportsTest, APlaylistImportedIntoItselfAddsNothing)
{
    PlaylistEntity_c own = LibraryTest::list(3);
    // The list starts with the very songs that the first pick offers.
    auto ctrl = target(own.song);
    SongBottomSheetImport_c::pickPlaylist = [own]() -> QCoro::Task<std::optional<PlaylistEntity_c>> { co_return own; };
    EXPECT_EQ(runTask(SongBottomSheetImport_c::menuEvent_leadOtherPlaylist(ctrl)), MyListCtrlBehavior_e::None);
    EXPECT_EQ(ctrl->list.size(), 3);
    // Five songs, three of them in the list already, so it ends with 5 and not 8.
    PlaylistEntity_c other = LibraryTest::list(5, 201);
    SongBottomSheetImport_c::pickPlaylist = [other]() -> QCoro::Task<std::optional<PlaylistEntity_c>> { co_return other; };
    EXPECT_EQ(runTask(SongBottomSheetImport_c::menuEvent_leadOtherPlaylist(ctrl)), MyListCtrlBehavior_e::SaveAndUpdate);
    EXPECT_EQ(ctrl->list.size(), 5);
    // A server list whose songs cannot be loaded (no server).
    PlaylistEntity_c empty = LibraryTest::list(0, 4242424);
    empty.type = 200;
    empty.uid = 77;
    // No songs at all means "not loaded yet", unlike an empty list, so the import has to fetch
    // them. When that fails it answers None and shows the loading error.
    empty.setSongs(std::nullopt);
    SongBottomSheetImport_c::pickPlaylist = [empty]() -> QCoro::Task<std::optional<PlaylistEntity_c>> { co_return empty; };
    EXPECT_EQ(runTask(SongBottomSheetImport_c::menuEvent_leadOtherPlaylist(ctrl)), MyListCtrlBehavior_e::None);
    EXPECT_EQ(MyPopup::currentToastText(), u"加载歌单内容失败"_s);
}

TEST_F(SongImportsTest, DriveNodesOfferOnlyTheirSongsAndTwoPartsOfAVideoAreDifferentSongs)
{
    auto ctrl = target();
    // The two songs differ in nothing but the part number, so that number must count when songs
    // are compared. Both are added in one call, and the first is refused when it comes again.
    const SongEntity_c p1 = SongBottomSheetImport_c::biliSong(u"BV1xx411c7mQ"_s, 1, u"a"_s, u"u"_s, MySrcImage_c(), 1000, 5);
    const SongEntity_c p2 = SongBottomSheetImport_c::biliSong(u"BV1xx411c7mQ"_s, 2, u"a"_s, u"u"_s, MySrcImage_c(), 1000, 5);
    EXPECT_EQ(SongBottomSheetImport_c::leadPickedSongs(ctrl, {p1, p2}), MyListCtrlBehavior_e::SaveAndUpdate);
    EXPECT_EQ(ctrl->list.size(), 2);
    EXPECT_EQ(SongBottomSheetImport_c::leadPickedSongs(ctrl, {p1}), MyListCtrlBehavior_e::None);
    EXPECT_EQ(MyPopup::currentToastText(), u"『去重』成功添加0首歌曲"_s);
}
