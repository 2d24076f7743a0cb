#include "library_fixture.h"
#include "render_fixture.h"

#include "librarypages/playlist_forms.h"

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

} // namespace

TEST(PlaylistFormRules, ListTextsAndPasswordOnlyWhenProtected)
{
    const QString n50(50, u'a');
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
    for (const auto &c : cases)
        EXPECT_EQ(!PlaylistFormRules_c::checkList(c.name, c.depict, c.passwd, c.access).has_value(), c.ok)
            << c.name.toStdString() << " / " << c.passwd.toStdString() << " / " << c.access;
    EXPECT_EQ(PlaylistFormRules_c::checkList(u""_s, u""_s, u""_s, 200), u"歌单名称 不符合要求, 限制1 ~ 50个字符"_s);
    EXPECT_EQ(PlaylistFormRules_c::checkList(u"n"_s, u""_s, u"1"_s, 100),
              u"歌单 访问密码 不符合要求, 限制4 ~ 10个字符，仅允许数字、字母"_s);
    EXPECT_FALSE(PlaylistFormRules_c::checkSong(u"s"_s, u""_s).has_value());
    EXPECT_EQ(PlaylistFormRules_c::checkSong(u""_s, u"a"_s), u"歌曲名称 不符合要求, 限制1 ~ 1000个字符"_s);
    EXPECT_EQ(PlaylistFormRules_c::checkSong(u"s"_s, QString(1001, u'a')), u"歌手 不符合要求, 限制0 ~ 1000个字符"_s);
}

// A local list is created and the local lists reload; editing it saves the copy and hands it
// back; the password of a public list stays as it was.
TEST_F(PlaylistFormsTest, CreateAndEditALocalList)
{
    LpThemeGuard_c theme;
    std::unique_ptr<QWidget> add(PlaylistInfoForm_c::build(true, QVariant::fromValue(PlayListContentType_e::Local)));
    PlaylistInfoForm_c *form = PlaylistInfoForm_c::of(add.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(*form->name, u"皇帝的新歌单"_s);
    EXPECT_EQ(form->title(), u"创建本地歌单"_s);
    *form->name = u"晚安"_s;
    const std::optional<QVariant> created = runTask(form->submit());
    ASSERT_TRUE(created.has_value());
    EXPECT_EQ(*created, QVariant(true));
    ASSERT_EQ(store->lists_local.size(), 1);
    PlaylistEntity_c local = store->lists_local.first();
    EXPECT_EQ(local.name, u"晚安"_s);
    EXPECT_TRUE(local.isLocal());

    local.passwd = u"keep1"_s;
    std::unique_ptr<QWidget> edit(PlaylistInfoForm_c::build(false, QVariant::fromValue(local)));
    PlaylistInfoForm_c *ef = PlaylistInfoForm_c::of(edit.get());
    ASSERT_NE(ef, nullptr);
    EXPECT_EQ(ef->title(), u"修改本地歌单信息"_s);
    *ef->name = QString(51, u'x');
    EXPECT_FALSE(runTask(ef->submit()).has_value());
    EXPECT_EQ(toastHooks.toasts.isEmpty(), true);  // the kit's toast, not the core hook
    *ef->name = u"早安"_s;
    *ef->depict = u"备注"_s;
    *ef->passwd = u"!"_s;  // ignored at access 200
    const std::optional<QVariant> saved = runTask(ef->submit());
    ASSERT_TRUE(saved.has_value());
    const PlaylistEntity_c back = saved->value<PlaylistEntity_c>();
    EXPECT_EQ(back.name, u"早安"_s);
    EXPECT_EQ(back.depict, u"备注"_s);
    EXPECT_EQ(back.passwd, u"keep1"_s);
    runTask(store->localDB_getList());
    ASSERT_EQ(store->lists_local.size(), 1);
    EXPECT_EQ(store->lists_local.first().name, u"早安"_s);
}

TEST_F(PlaylistFormsTest, StarDoesNothingAndNoArgumentMeansServerForm)
{
    LpThemeGuard_c theme;
    std::unique_ptr<QWidget> star(PlaylistInfoForm_c::build(true, QVariant::fromValue(PlayListContentType_e::Star)));
    EXPECT_FALSE(runTask(PlaylistInfoForm_c::of(star.get())->submit()).has_value());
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
    ASSERT_EQ(form->song.audio.size(), 1);
    EXPECT_EQ(form->song.audio.first().type(), MySrcType_e::Undefined);
    EXPECT_EQ(form->song_biliPIndex, u"1"_s);
    *form->name = QString();
    EXPECT_FALSE(runTask(form->submit()).has_value());
    *form->name = u"新名"_s;
    *form->artist = QString();
    const std::optional<QVariant> r = runTask(form->submit());
    ASSERT_TRUE(r.has_value());
    const SongEntity_c back = r->value<SongEntity_c>();
    EXPECT_EQ(back.sid, 42);
    EXPECT_EQ(back.name, u"新名"_s);
    EXPECT_TRUE(back.artist.isEmpty());
    EXPECT_TRUE(back.info.lasted_time.has_value());

    EXPECT_EQ(SongFolderView_c::nodeOf(QVariant()).name, u"『未知』"_s);
}

TEST_F(PlaylistFormsTest, Renders)
{
    LpThemeGuard_c theme;
    lpRenderPage(u"add_list_local"_s, [] { return PlaylistInfoForm_c::build(true, QVariant::fromValue(PlayListContentType_e::Local)); },
                 theme);
    lpRenderPage(u"add_list_server"_s, [] { return PlaylistInfoForm_c::build(true, QVariant()); }, theme);
    PlaylistEntity_c prot;
    prot.pid = 1000123;
    prot.type = 200;
    prot.access = 100;
    prot.name = u"受保护的歌单"_s;
    prot.depict = u"只给朋友听"_s;
    lpRenderPage(u"edit_list_protected"_s, [prot] { return PlaylistInfoForm_c::build(false, QVariant::fromValue(prot)); }, theme);
    SongEntity_c s(u"夜曲"_s, u"某歌手"_s, {}, 3);
    lpRenderPage(u"edit_song"_s, [s] { return SongInfoForm_c::build(QVariant::fromValue(s)); }, theme);
    lpRenderPage(u"song_folder"_s, [] { return SongFolderView_c::build(QVariant()); }, theme);
}
