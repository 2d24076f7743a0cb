// The item menu's rows answered by the LAN share sheet and the automatic-task sheet: offered only
// when their plugin says so, and what a tap hands over and stores.
#include "lists_fixture.h"

#include "lists/lists_asks.h"
#include "lists/song_menu_rows.h"

using namespace Qt::StringLiterals;

namespace {

// Gives the index of the first row with this title, or -1 if there is none, so the tests can check
// both presence and absence.
int pluginRowsFind(const QList<MySettingListItemData_c> &rows, const QString &title)
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].title == title)
            return i;
    return -1;
}

} // namespace

class SongPluginRowsTest : public ListsTest
{
protected:
    // The handlers are shared by all tests of the process, while some of them capture a test
    // body's locals by reference. Resetting them here keeps a later test from calling into a
    // finished one, and lets a test that expects the plugins to be off start that way.
    void TearDown() override
    {
        ListsAsks::enableLanServer.reset();
        ListsAsks::showLanShare.reset();
        ListsAsks::enableScript.reset();
        ListsAsks::scriptTaskCount.reset();
        ListsAsks::showControlScript.reset();
        ListsTest::TearDown();
    }
};

TEST_F(SongPluginRowsTest, RowsFollowThePluginsAndTheList)
{
    PlaylistEntity_c own = list(2, 232);
    // The copy differs from own only in type and uid, so a row missing from its menu can only be
    // due to these two.
    PlaylistEntity_c other = own;
    other.type = 200;
    other.uid = 9;
    PlaylistSongsOptions_c o;
    o.enable_itemScript = true;
    auto *mine = place(makeCtrl(own.song), [own] { return own; }, o);
    auto *theirs = place(makeCtrl(other.song), [other] { return other; }, o);
    const QString share = SnvLangs::plugin_lanServer_shareToOtherDevice(), tasks = SnvLangs::plugin_script();

    // Plugins off: neither row.
    auto rows = SongMenuRows_c::itemMenu(mine, own.song[0], 0);
    EXPECT_EQ(pluginRowsFind(rows, share), -1);
    EXPECT_EQ(pluginRowsFind(rows, tasks), -1);

    ListsAsks::enableLanServer.install([] { return true; });
    ListsAsks::enableScript.install([] { return true; });
    // The menu is built again because the earlier rows were made before the handlers were
    // installed.
    rows = SongMenuRows_c::itemMenu(mine, own.song[0], 0);
    EXPECT_GE(pluginRowsFind(rows, share), 0);
    EXPECT_GE(pluginRowsFind(rows, tasks), 0);
    // Another user's list shares but has no tasks.
    rows = SongMenuRows_c::itemMenu(theirs, other.song[0], 0);
    EXPECT_GE(pluginRowsFind(rows, share), 0);
    EXPECT_EQ(pluginRowsFind(rows, tasks), -1);
    // Without the list's option there are no tasks either.
    auto *plain = place(makeCtrl(own.song), [own] { return own; }, PlaylistSongsOptions_c{});
    // Both handlers are still installed here, so it is the default options alone that keep the row
    // out.
    EXPECT_EQ(pluginRowsFind(SongMenuRows_c::itemMenu(plain, own.song[0], 0), tasks), -1);
}

TEST_F(SongPluginRowsTest, ShareHandsOverTheListAndTheSongWithRenderers)
{
    PlaylistEntity_c own = list(2, 233);
    auto *w = place(makeCtrl(own.song), [own] { return own; }, PlaylistSongsOptions_c{});
    ListsAsks::enableLanServer.install([] { return true; });
    std::optional<PlaylistEntity_c> sharedList;
    QList<SongEntity_c> sharedSongs;
    bool renderers = false;
    ListsAsks::showLanShare.install([&](std::optional<PlaylistEntity_c> l, QList<SongEntity_c> songs, bool dlna) {
        sharedList = l;
        sharedSongs = songs;
        renderers = dlna;
    });
    // The second song is used so that a menu handing over the first song of the list, not the
    // tapped one, fails the sid check.
    const auto rows = SongMenuRows_c::itemMenu(w, own.song[1], 1);
    const int at = pluginRowsFind(rows, SnvLangs::plugin_lanServer_shareToOtherDevice());
    ASSERT_GE(at, 0);
    // The row's callback is run directly, with a null first argument. The results are read right
    // after it, so the handler has to be reached before onItemTap returns.
    rows[at].onItemTap(nullptr, rows[at], at);
    ASSERT_TRUE(sharedList.has_value());
    EXPECT_EQ(sharedList->pid, 233);
    ASSERT_EQ(sharedSongs.size(), 1);
    EXPECT_EQ(sharedSongs[0].sid, own.song[1].sid);
    EXPECT_TRUE(renderers);
}

TEST_F(SongPluginRowsTest, ConfirmedTasksAreStoredInTheRowAndSaved)
{
    PlaylistEntity_c own = list(3, 234);
    // The controller is kept in a variable because the edit changes its list, and the checks read
    // the songs back from there.
    auto ctrl = makeCtrl(own.song);
    PlaylistSongsOptions_c o;
    o.enable_itemScript = true;
    auto *w = place(ctrl, [own] { return own; }, o);
    std::shared_ptr<ScriptEntityBase_c> given;
    auto edited = std::make_shared<ScriptEntityBase_c>(JsonNode_c::object());
    bool confirm = false;
    // The handler is a coroutine whose captures live in the lambda object, so it has to stay
    // installed until the task ends. runTask hands back the finished result well before TearDown
    // resets it.
    ListsAsks::showControlScript.install(
        [&](std::shared_ptr<ScriptEntityBase_c> tasks) -> QCoro::Task<std::optional<std::shared_ptr<ScriptEntityBase_c>>> {
            given = tasks;
            // An empty optional stands for a cancelled sheet: the first call then ends in None,
            // the second, with confirm set, in SaveAndUpdate.
            if (!confirm)
                co_return std::nullopt;
            std::shared_ptr<ScriptEntityBase_c> answer = edited; // a copy: GCC 12 moves from a co_return of a reference
            co_return answer;
        });

    EXPECT_EQ(runTask(SongMenuRows_c::editSongTasks(w, ctrl->list[2], 2)), std::optional(MyListCtrlBehavior_e::None));
    ASSERT_NE(given, nullptr) << "a song without tasks opens the sheet with an empty set";
    // The empty set made for the sheet must not stay in the song after a cancel.
    EXPECT_EQ(ctrl->list[2].script, nullptr);

    confirm = true;
    EXPECT_EQ(runTask(SongMenuRows_c::editSongTasks(w, ctrl->list[2], 2)), std::optional(MyListCtrlBehavior_e::SaveAndUpdate));
    // Shared pointers compare by address, so this asks for the very object the sheet returned, not
    // an equal copy.
    EXPECT_EQ(ctrl->list[2].script, edited);
    EXPECT_EQ(ctrl->list[1].script, nullptr);

    ListsAsks::enableScript.install([] { return true; });
    // A null script counts 0, so finding the 3 below shows that the row passed on the script
    // stored above.
    ListsAsks::scriptTaskCount.install([](const ScriptEntityBase_c *s) { return s ? 3 : 0; });
    const auto rows = SongMenuRows_c::itemMenu(w, ctrl->list[2], 2);
    const int at = pluginRowsFind(rows, SnvLangs::plugin_script());
    ASSERT_GE(at, 0);
    ASSERT_TRUE(bool(rows[at].normalAction));
    std::unique_ptr<QWidget> trailing(rows[at].normalAction());
    QStringList texts;
    for (auto *t : trailing->findChildren<MyTextCross *>())
        texts << t->text;
    EXPECT_TRUE(texts.contains(u"3"_s)) << texts.join(u',').toStdString();
}
