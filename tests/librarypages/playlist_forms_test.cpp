/*
 * Takes the playlist and song forms from their text rules to the saved result. Each form is built
 * as a page, found again with of(), changed through its public fields and finished with submit(),
 * which returns an empty optional when nothing was saved. The cover tests add a loopback server
 * that holds lists and pictures, and replace the image picker with a coroutine that returns a
 * prepared file. Store, network client and picker are shared hooks, so the fixture unhooks them
 * before the objects behind them are destroyed.
 */
#include "library_fixture.h"
#include "render_fixture.h"

#include "core/net/snv_net_client.h"
#include "data/data_asks.h"
#include "kit/popup/my_popup.h"
#include "librarypages/cover_view.h"
#include "librarypages/playlist_forms.h"
#include "playback/src_store.h"
#include "shell/shell_asks.h"
#include "support/maker_stub_lists.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class PlaylistFormsTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        runVoid(store->initDo());
    }
};

// coverTestPick takes no arguments and captures nothing, so the fixture hands it the path through
// this static.
QString &coverTestPicture()
{
    static QString path;
    return path;
}

QCoro::Task<std::optional<QString>> coverTestPick()
{
    const QString copy = coverTestPicture(); // co_return of an lvalue may move from it
    co_return copy;
}

// The maker's server on loopback: lists and the picture storage; the user is signed in.
class PlaylistCoverTest : public PlaylistFormsTest
{
protected:
    void SetUp() override
    {
        PlaylistFormsTest::SetUp();
        // The routes work on the fixture's `state`, so a test can seed lists there and read back
        // what the server received.
        sonvia::test::installListRoutes(server, state);
        const QString base = u"http://127.0.0.1:%1"_s.arg(server.port());
        net = std::make_unique<SnvNetClient_c>(u"zh_Hans"_s, u"{}"_s, server.url().authority(), base, base, base);
        net->setAccessToken(state.token);
        // The store and SrcStore get raw pointers to the client, which the fixture keeps owning.
        store->serverClient = net.get();
        src = std::make_unique<SrcStore>();
        SrcStore::setNetClient(net.get());
        MyStore::put(src.get());
        // A real PNG on disk, so the upload test can compare the stored bytes with the file.
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        picture = tmp.filePath(u"cover.png"_s);
        ASSERT_TRUE(img.save(picture));
        coverTestPicture() = picture;
        PlaylistFormRules_c::pickImage = &coverTestPick;
    }
    void TearDown() override
    {
        // The hooks are cleared before src is released. The client itself lives until the fixture
        // is destroyed, after every pointer to it has been taken back.
        PlaylistFormRules_c::pickImage = nullptr;
        MyStore::forget<SrcStore>();
        SrcStore::setNetClient(nullptr);
        src.reset();
        store->serverClient = nullptr;
        PlaylistFormsTest::TearDown();
    }
    // Taps the page's cover and waits until the form's picture differs from `before`.
    static void pickCover(QWidget *page)
    {
        // A page with an adaptive layout is sized as a portrait window, shown and laid out first,
        // so the cover is looked up in that layout. Other widgets are searched as they are.
        if (auto *vh = qobject_cast<MyPageBaseVH *>(page)) {
            MyScreen_c::setWindowSize(QSize(720, 1280));
            page->resize(720, 1280);
            page->show();
            vh->adaptive()->relayout();
            QTest::qWait(20);
        }
        auto *cover = page->findChild<LpCoverView_c *>(u"formCover"_s);
        // A failed ASSERT ends only this helper; the caller goes on, and its own check of the icon
        // is what fails next.
        ASSERT_NE(cover, nullptr);
        ASSERT_TRUE(bool(cover->onTap));
        // The tap only starts the pick and the helper returns at once, so callers wait for the
        // icon to change themselves.
        cover->onTap();
    }

    sonvia::test::StubHttpServer server;
    sonvia::test::MakerListsState state;
    std::unique_ptr<SnvNetClient_c> net;
    std::unique_ptr<SrcStore> src;
    QString picture;
    // Uid 5 is also the owner of the server list below, which makes that list the user's own.
    SnvProviderGuard_c<std::optional<qint64>()> signedIn{SnvDataAsks::currentUid, [] { return std::optional<qint64>(5); }};
};

} // namespace

// A server list's new cover is uploaded to the storage and saved with the list; signed out, the
// picker asks for sign-in first and nothing changes.
TEST_F(PlaylistCoverTest, ServerListCoverIsUploaded)
{
    LpThemeGuard_c theme;
    // The same list is set up twice: as the server's record, which submit() updates, and as the
    // entity the form edits. The pid 3000009 ties them together.
    sonvia::test::MakerStubList own;
    own.uid = 5;
    own.info = R"({"pid":3000009,"uid":5,"name":"mine","access":200,"state":200,"type":200})";
    state.lists.insert(3000009, own);
    PlaylistEntity_c l;
    l.pid = 3000009;
    l.uid = 5;
    l.type = 200;
    l.state = 200;
    l.access = 200;
    l.name = u"mine"_s;
    {
        // Only isLogin says signed out here; currentUid still answers 5. The guard ends with the
        // block, before the signed-in provider is installed.
        SnvProviderGuard_c<bool()> out(ShellAsks::isLogin, [] { return false; });
        std::unique_ptr<QWidget> page(PlaylistInfoForm_c::build(false, QVariant::fromValue(l)));
        pickCover(page.get());
        EXPECT_TRUE(QTest::qWaitFor([this] { return toastHooks.toasts.contains(u"请先登录"_s); }, 3000));
        EXPECT_TRUE(PlaylistInfoForm_c::of(page.get())->playlist.icon.src.isEmpty());
        EXPECT_TRUE(state.cosFiles.isEmpty());
    }
    SnvProviderGuard_c<bool()> in(ShellAsks::isLogin, [] { return true; });
    std::unique_ptr<QWidget> page(PlaylistInfoForm_c::build(false, QVariant::fromValue(l)));
    PlaylistInfoForm_c *form = PlaylistInfoForm_c::of(page.get());
    pickCover(page.get());
    // The upload happens on picking, before any submit, so the icon fills in only after the server
    // has answered. The toasts are printed because they may tell why it did not.
    ASSERT_TRUE(QTest::qWaitFor([form] { return !form->playlist.icon.src.isEmpty(); }, 5000)) << toastHooks.toasts.join(u"|"_s).toStdString();
    EXPECT_EQ(form->playlist.icon.type(), MySrcType_e::MyCos);
    ASSERT_EQ(state.cosFiles.size(), 1);
    QFile f(picture);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file has to arrive byte for byte, not re-encoded.
    EXPECT_EQ(state.cosFiles.first(), f.readAll());
    const std::optional<QVariant> saved = runTask(form->submit());
    ASSERT_TRUE(saved.has_value());
    // Read from the server's record, not from the form, so this proves that submit() sent the new
    // icon.
    const QJsonObject info = QJsonDocument::fromJson(state.lists.value(3000009).info).object();
    EXPECT_EQ(info.value(u"icon"_s).toString().contains(u"/cos/get?name=pic-"_s), true) << info.value(u"icon"_s).toString().toStdString();
}

// A local list keeps its picture as a private file; a picture replaced before saving, and one
// left without saving, are deleted; the stored list never refers to a deleted file.
TEST_F(PlaylistCoverTest, LocalListCoverFiles)
{
    LpThemeGuard_c theme;
    PlaylistEntity_c l = list(1);
    ASSERT_TRUE(runTask(store->localDB_createList(l)));
    const QList<PlaylistEntity_c> lists = runTask(store->localDB_getList());
    ASSERT_FALSE(lists.isEmpty());
    // Continue with the stored copy, not the entity built above, since that is what a user would
    // open for editing.
    l = lists.last();
    ASSERT_TRUE(l.isLocal());
    QString first, second;
    {
        std::unique_ptr<QWidget> page(PlaylistInfoForm_c::build(false, QVariant::fromValue(l)));
        PlaylistInfoForm_c *form = PlaylistInfoForm_c::of(page.get());
        pickCover(page.get());
        ASSERT_TRUE(QTest::qWaitFor([form] { return !form->playlist.icon.src.isEmpty(); }, 3000));
        first = form->playlist.icon.src;
        // The icon refers to a copy in the private folder, not to the picked file itself.
        EXPECT_TRUE(first.contains(u"localPlaylistIcon"_s));
        EXPECT_TRUE(QFileInfo::exists(first));
        QTest::qWait(5); // a new microsecond stamp
        // Both picks return the same cover.png, so only the stamp in the copy's name can make the
        // two paths differ.
        pickCover(page.get());
        ASSERT_TRUE(QTest::qWaitFor([form, first] { return form->playlist.icon.src != first; }, 3000)) << toastHooks.toasts.join(u"|"_s).toStdString();
        second = form->playlist.icon.src;
        // The replaced picture is deleted at once, while the form is still open and nothing is
        // saved.
        EXPECT_FALSE(QFileInfo::exists(first));
        ASSERT_TRUE(runTask(form->submit()).has_value());
        // Checked here and again after the page is destroyed, because closing the form is when an
        // unsaved picture is removed.
        EXPECT_TRUE(QFileInfo::exists(second));
    }
    EXPECT_TRUE(QFileInfo::exists(second)); // saved: kept
    // Replaced and left without saving: the new one goes, the saved one stays.
    l.icon = MySrcImage_c(second, MySrcType_e::Local);
    {
        std::unique_ptr<QWidget> page(PlaylistInfoForm_c::build(false, QVariant::fromValue(l)));
        PlaylistInfoForm_c *form = PlaylistInfoForm_c::of(page.get());
        pickCover(page.get());
        ASSERT_TRUE(QTest::qWaitFor([form, second] { return form->playlist.icon.src != second; }, 3000));
        // From here `first` names the picture of this second form, which is destroyed at the end
        // of the block without a submit.
        first = form->playlist.icon.src;
    }
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(second));
}

TEST(PlaylistFormRules, ListTextsAndPasswordOnlyWhenProtected)
{
    const QString n50(50, u'a');
    // Cases sit on both sides of each limit: names of 50 and 51 characters, descriptions of 255
    // and 256. At access 100 a password needs 4 to 10 letters or digits, so "abc", the
    // eleven-letter one and "ab-12" fail; at 200 or 0 it is not checked and "x" passes.
    const struct
    {
        QString name, depict, passwd;
        qint64 access;
        bool ok;
    } cases[] = {
        {u""_s, u""_s, u""_s, 200, false},
        {n50, u""_s, u""_s, 200, true},
        {n50 + u'a', u""_s, u""_s, 200, false},
        {u"n"_s, QString(255, u'd'), u""_s, 200, true},
        {u"n"_s, QString(256, u'd'), u""_s, 200, false},
        {u"n"_s, u""_s, u"abc"_s, 100, false},
        {u"n"_s, u""_s, u"abcdefghijk"_s, 100, false},
        {u"n"_s, u""_s, u"ab-12"_s, 100, false},
        {u"n"_s, u""_s, u"ab12"_s, 100, true},
        {u"n"_s, u""_s, u"abcdefghij"_s, 100, true},
        {u"n"_s, u""_s, u"x"_s, 200, true},
        {u"n"_s, u""_s, u"x"_s, 0, true},
        {u"多行\n名称"_s, u""_s, u""_s, 200, true},
    };
    // checkList returns a message on refusal and nothing when the texts are fine, hence the
    // negation.
    for (const auto &c : cases)
        EXPECT_EQ(!PlaylistFormRules_c::checkList(c.name, c.depict, c.passwd, c.access).has_value(), c.ok)
            << c.name.toStdString() << " / " << c.passwd.toStdString() << " / " << c.access;
    EXPECT_EQ(PlaylistFormRules_c::checkList(u""_s, u""_s, u""_s, 200), u"歌单名称 不符合要求, 限制1 ~ 50个字符"_s);
    EXPECT_EQ(PlaylistFormRules_c::checkList(u"n"_s, u""_s, u"1"_s, 100),
              u"歌单 访问密码 不符合要求, 限制4 ~ 10个字符，仅允许数字、字母"_s);
    // Unlike the name, the artist may be empty; both end at 1000 characters, so 1001 is refused.
    EXPECT_FALSE(PlaylistFormRules_c::checkSong(u"s"_s, u""_s).has_value());
    EXPECT_EQ(PlaylistFormRules_c::checkSong(u""_s, u"a"_s), u"歌曲名称 不符合要求, 限制1 ~ 1000个字符"_s);
    EXPECT_EQ(PlaylistFormRules_c::checkSong(u"s"_s, QString(1001, u'a')), u"歌手 不符合要求, 限制0 ~ 1000个字符"_s);
}

// A local list is created and the local lists reload; editing it saves the copy and hands it
// back; the password of a public list stays as it was.
TEST_F(PlaylistFormsTest, CreateAndEditALocalList)
{
    LpThemeGuard_c theme;
    // With true the form creates a list and the argument is a content type; with false it edits,
    // and the argument is the list itself.
    std::unique_ptr<QWidget> add(PlaylistInfoForm_c::build(true, QVariant::fromValue(PlayListContentType_e::Local)));
    PlaylistInfoForm_c *form = PlaylistInfoForm_c::of(add.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(*form->name, u"皇帝的新歌单"_s);
    EXPECT_EQ(form->title(), u"创建本地歌单"_s);
    *form->name = u"晚安"_s;
    const std::optional<QVariant> created = runTask(form->submit());
    ASSERT_TRUE(created.has_value());
    // Creating returns plain true, not the new list, so the list is taken from lists_local, which
    // submit() has reloaded.
    EXPECT_EQ(*created, QVariant(true));
    ASSERT_EQ(store->lists_local.size(), 1);
    PlaylistEntity_c local = store->lists_local.first();
    EXPECT_EQ(local.name, u"晚安"_s);
    EXPECT_TRUE(local.isLocal());

    // Set on the entity only, so the form starts with a password that must survive the edit.
    local.passwd = u"keep1"_s;
    std::unique_ptr<QWidget> edit(PlaylistInfoForm_c::build(false, QVariant::fromValue(local)));
    PlaylistInfoForm_c *ef = PlaylistInfoForm_c::of(edit.get());
    ASSERT_NE(ef, nullptr);
    EXPECT_EQ(ef->title(), u"修改本地歌单信息"_s);
    *ef->name = QString(51, u'x');
    // 51 characters is one over the limit. The refusal leaves the form usable, and the same one is
    // corrected and submitted below.
    EXPECT_FALSE(runTask(ef->submit()).has_value());
    EXPECT_EQ(toastHooks.toasts.isEmpty(), true);  // the kit's toast, not the core hook
    *ef->name = u"早安"_s;
    *ef->depict = u"备注"_s;
    *ef->passwd = u"!"_s;  // ignored at access 200
    const std::optional<QVariant> saved = runTask(ef->submit());
    ASSERT_TRUE(saved.has_value());
    // Editing returns the changed list, where creating returned only true.
    const PlaylistEntity_c back = saved->value<PlaylistEntity_c>();
    EXPECT_EQ(back.name, u"早安"_s);
    EXPECT_EQ(back.depict, u"备注"_s);
    EXPECT_EQ(back.passwd, u"keep1"_s);
    // Read again from the database: still one list, so the edit replaced the record and did not
    // add another.
    runTask(store->localDB_getList());
    ASSERT_EQ(store->lists_local.size(), 1);
    EXPECT_EQ(store->lists_local.first().name, u"早安"_s);
}

TEST_F(PlaylistFormsTest, StarDoesNothingAndNoArgumentMeansServerForm)
{
    LpThemeGuard_c theme;
    std::unique_ptr<QWidget> star(PlaylistInfoForm_c::build(true, QVariant::fromValue(PlayListContentType_e::Star)));
    EXPECT_FALSE(runTask(PlaylistInfoForm_c::of(star.get())->submit()).has_value());
    // A null argument is valid and falls back to the Mine content type, the online list.
    std::unique_ptr<QWidget> none(PlaylistInfoForm_c::build(true, QVariant()));
    EXPECT_EQ(PlaylistInfoForm_c::of(none.get())->contentType, PlayListContentType_e::Mine);
    EXPECT_EQ(PlaylistInfoForm_c::of(none.get())->title(), u"创建在线歌单"_s);
}

// The song editor: a song without sources gets one empty source; the edited song comes back with
// its new texts and a fresh change time; an empty name is refused.
TEST_F(PlaylistFormsTest, SongEditor)
{
    LpThemeGuard_c theme;
    SongEntity_c s(u"旧名"_s, u"歌手"_s, {}, 42);
    std::unique_ptr<QWidget> page(SongInfoForm_c::build(QVariant::fromValue(s)));
    SongInfoForm_c *form = SongInfoForm_c::of(page.get());
    ASSERT_NE(form, nullptr);
    // An added blank source gives the form something to edit; its type stays Undefined.
    ASSERT_EQ(form->song.audio.size(), 1);
    EXPECT_EQ(form->song.audio.first().type(), MySrcType_e::Undefined);
    EXPECT_EQ(form->song_biliPIndex, u"1"_s);
    *form->name = QString();
    // The empty name is refused, while the empty artist set below goes through, as in checkSong.
    EXPECT_FALSE(runTask(form->submit()).has_value());
    *form->name = u"新名"_s;
    *form->artist = QString();
    const std::optional<QVariant> r = runTask(form->submit());
    ASSERT_TRUE(r.has_value());
    const SongEntity_c back = r->value<SongEntity_c>();
    // The id must survive the edit, or the result could not be matched to the song it came from.
    EXPECT_EQ(back.sid, 42);
    EXPECT_EQ(back.name, u"新名"_s);
    EXPECT_TRUE(back.artist.isEmpty());
    EXPECT_TRUE(back.info.lasted_time.has_value());

    // A null argument gives a node with a placeholder name, which lets the folder view be built
    // without a song.
    EXPECT_EQ(SongFolderView_c::nodeOf(QVariant()).name, u"『未知』"_s);
}

TEST_F(PlaylistFormsTest, Renders)
{
    LpThemeGuard_c theme;
    lpRenderPage(u"add_list_local"_s, [] { return PlaylistInfoForm_c::build(true, QVariant::fromValue(PlayListContentType_e::Local)); },
                 theme);
    lpRenderPage(u"add_list_server"_s, [] { return PlaylistInfoForm_c::build(true, QVariant()); }, theme);
    // Access 100 is the value at which checkList looks at the password, so this covers the
    // protected form of the page.
    PlaylistEntity_c prot;
    prot.pid = 1000123;
    prot.type = 200;
    prot.access = 100;
    prot.name = u"受保护的歌单"_s;
    prot.depict = u"只给朋友听"_s;
    // The entity is captured by value, so the builder works on its own copy.
    lpRenderPage(u"edit_list_protected"_s, [prot] { return PlaylistInfoForm_c::build(false, QVariant::fromValue(prot)); }, theme);
    SongEntity_c s(u"夜曲"_s, u"某歌手"_s, {}, 3);
    lpRenderPage(u"edit_song"_s, [s] { return SongInfoForm_c::build(QVariant::fromValue(s)); }, theme);
    lpRenderPage(u"song_folder"_s, [] { return SongFolderView_c::build(QVariant()); }, theme);
}
