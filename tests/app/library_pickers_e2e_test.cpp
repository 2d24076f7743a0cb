// The real program under a user's mouse: after a scan in an earlier run, a playlist's sync sheet
// adds a library folder or artist source through its picker, which lists the saved library's
// folders and artists right after the start, though no library page was opened in this run.

#include "local_playlist_home.h"
#include "support/media_files.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kPickersList = u"绑定歌单"_s;

struct PickerCase
{
    const char *name;
    const char16_t *source;        // the row of the add-source sheet
    QList<const char16_t *> shows; // what the picker lists
};

class LibraryPickersEndToEnd : public UserAppTest, public ::testing::WithParamInterface<PickerCase>
{
};

TEST_P(LibraryPickersEndToEnd, ThePickerListsTheSavedLibrary)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const QString music = dir.path() + u"/music"_s;
    ASSERT_FALSE(makeMedia(music + u"/Morning"_s, scannableSong(u"a.mp3"_s, {{u"title"_s, u"晨曲"_s}, {u"artist"_s, u"Dawn Choir"_s}})).isEmpty());
    ASSERT_FALSE(makeMedia(music + u"/Evening"_s, scannableSong(u"b.mp3"_s, {{u"title"_s, u"夜曲"_s}, {u"artist"_s, u"Dusk Band"_s}}, 660)).isEmpty());
    appPrepareEmptyLocalPlaylist(dir.path() + u"/home"_s, {}, kPickersList);
    {
        ASSERT_TRUE(appStartOn(app, dir.path(), display));
        UserHand hand(app, display);
        ASSERT_TRUE(userScanLibrary(hand, music, u"夜曲"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(hand.find(u"晨曲"_s)) << hand.texts().toStdString();
        appQuit(app);
    }
    ASSERT_TRUE(appStartOn(app, dir.path(), display));
    UserHand hand(app, display);
    ASSERT_TRUE(userClick(hand, u"本地歌单"_s, 20000) && userClick(hand, kPickersList, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"menu"_s) && userReveal(hand, u"同步歌单音源"_s, 2) && userClick(hand, u"同步歌单音源"_s))
        << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"添加音源"_s)) << hand.texts().toStdString();
    const QString source = QString::fromUtf16(GetParam().source);
    ASSERT_TRUE(userReveal(hand, source, 2) && userClick(hand, source)) << hand.texts().toStdString();
    for (const char16_t *s : GetParam().shows)
        EXPECT_TRUE(hand.staysShown(QString::fromUtf16(s), 1000, 15000)) << hand.texts().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sources, LibraryPickersEndToEnd,
                         ::testing::Values(PickerCase{"Folders", u"本地歌曲-文件夹", {u"Morning", u"Evening"}},
                                           PickerCase{"Artists", u"本地歌曲-歌手", {u"Dawn Choir", u"Dusk Band"}}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
