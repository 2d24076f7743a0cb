/*
 * Checks the music tab's playlist kind and its song line. Choosing a kind through the page also
 * writes it to a settings row, while setting the shared value directly only switches what the next
 * built manager shows. What that manager contains depends on both the kind and the login callback,
 * so tests set these two before building it.
 */
#include "mainpages_fixture.h"

#include "data/db_managers.h"
#include "kit/text_views.h"
#include "kit/buttons.h"
#include "lists/playlist_pick_sheets.h"
#include "mainpages/music_page.h"
#include "shell/shell_asks.h"
#include "support/run_task.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

class MusicTab : public MainPagesFixture
{
protected:
    void TearDown() override
    {
        ShellAsks::isLogin.reset();
        // The kind is static, so it is put back to Mine for the next test.
        MusicPage::playlistContentType().setValue(PlayListContentType_e::Mine);
        MainPagesFixture::TearDown();
    }
    static QStringList texts(QWidget *w)
    {
        QStringList out;
        for (const MyText *t : w->findChildren<MyText *>())
            out << t->text;
        return out;
    }
};

TEST_F(MusicTab, KindIsStoredAndSignedOutMineShowsOnlyTheSignIn)
{
    MusicPage::setPlaylistContentType(PlayListContentType_e::Local);
    // The write finishes through the event loop, so it must run before the row is read.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    const auto row = sonvia::test::runTask(SnvDataBase::singletion->get(1300005));
    ASSERT_TRUE(row);
    // The kind is stored as a number in text form; Local is "3".
    EXPECT_EQ(row->info.data, std::optional<QString>(u"3"_s));

    ShellAsks::isLogin.install([] { return false; });
    MusicPage::playlistContentType().setValue(PlayListContentType_e::Mine);
    std::unique_ptr<QWidget> manager(MusicPage::buildPlaylistManager());
    // Signed out, Mine builds no list at all, rather than an empty one.
    EXPECT_EQ(manager->findChildren<PlayListsDetail *>().size(), 0);
    // Local shows its lists whether signed in or not.
    MusicPage::playlistContentType().setValue(PlayListContentType_e::Local);
    std::unique_ptr<QWidget> local(MusicPage::buildPlaylistManager());
    EXPECT_EQ(local->findChildren<PlayListsDetail *>().size(), 1);
}

TEST_F(MusicTab, SongLineUsesTheDefaultTexts)
{
    // The translation table's defaults for an empty name and artist.
    EXPECT_EQ(MusicPage::songLine(QString(), QString()), SnvTranslationExtension::xtr(u"songInfo_name_default"_s) + u" - "_s +
                                                             SnvTranslationExtension::xtr(u"songInfo_artist_default"_s));
    // Each half falls back separately: an empty name gets its default while the artist "b" stays.
    EXPECT_EQ(MusicPage::songLine(QString(), u"b"_s), SnvTranslationExtension::xtr(u"songInfo_name_default"_s) + u" - b"_s);
    EXPECT_EQ(MusicPage::songLine(u"a"_s, u"b"_s), u"a - b"_s);
}

TEST_F(MusicTab, Renders)
{
    // Fixes the login answer, so the picture shows the signed-out tab.
    ShellAsks::isLogin.install([] { return false; });
    renderBoth(u"music"_s, [] { return new MusicPage; });
}

} // namespace
