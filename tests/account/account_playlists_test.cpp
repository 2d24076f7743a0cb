// The playlist store follows the account: a sign-in loads the user's server lists and favourites,
// a sign-out clears them.
#include "account_fixture.h"

#include "library/playlist_store.h"
#include "support/maker_stub_lists.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// Puts a playlist store beside the fixture's user store and checks that its contents follow the
// sign-in state. SetUp serves two lists for uid 12 from the stub server that also signs ada in,
// and lets the list routes judge tokens by that server's own check. The test then signs in, waits
// for the lists, signs out and waits until they are gone.
class AccountPlaylists : public sonvia::test::AccountTest
{
protected:
    void SetUp() override
    {
        AccountTest::SetUp();
        lists.tokenValid = [this](const QByteArray &t) { return maker.isValidAccessToken(QString::fromUtf8(t)); };
        lists.uid = 12;
        for (qint64 pid : {1000001, 1000002}) {
            sonvia::test::MakerStubList l;
            l.uid = 12;
            l.info = QJsonDocument(QJsonObject{{u"pid"_s, pid}, {u"uid"_s, 12}, {u"name"_s, u"list"_s},
                                               {u"access"_s, 200}, {u"state"_s, 200}, {u"type"_s, 200}})
                         .toJson(QJsonDocument::Compact);
            l.songs = R"([{"sid":1,"name":"a","artist":"b","audio":"[\"/music/a.mp3\"]"}])";
            lists.lists.insert(pid, l);
        }
        // List 1000002 is marked as created by the user and 1000001 as the favourites, so after
        // sign-in lists_my is expected to hold only 1000002.
        lists.created = {1000002};
        lists.favoryPid = "1000001";
        sonvia::test::installListRoutes(maker.http(), lists);
        playlists = std::make_unique<PlaylistStore>();
        playlists->serverClient = net.get();
        MyStore::put(playlists.get());
    }
    void TearDown() override
    {
        settle();
        // The registry was given a raw pointer, so the entry is taken out before the store it
        // points to is destroyed.
        MyStore::forget<PlaylistStore>();
        playlists.reset();
        AccountTest::TearDown();
    }

    sonvia::test::MakerListsState lists;
    std::unique_ptr<PlaylistStore> playlists;
};

TEST_F(AccountPlaylists, SignInLoadsTheListsAndSignOutClearsThem)
{
    EXPECT_TRUE(playlists->lists_my.isEmpty());
    signInAda();
    ASSERT_TRUE(sonvia::test::accountWaitUntil([this] {
        return playlists->lists_my.size() == 1 && playlists->playlist_favory.value().pid == 1000001;
    }));
    EXPECT_EQ(playlists->lists_my.first().pid, 1000002);
    EXPECT_EQ(playlists->playlist_favory.value().song.size(), 1);
    EXPECT_EQ(playlists->favorySongKeys.size(), 1);

    store->signOut();
    ASSERT_TRUE(sonvia::test::accountWaitUntil([this] { return playlists->lists_my.isEmpty(); }));
    EXPECT_EQ(playlists->playlist_favory.value().pid, -1);
    EXPECT_TRUE(playlists->favorySongKeys.isEmpty());
}

} // namespace
