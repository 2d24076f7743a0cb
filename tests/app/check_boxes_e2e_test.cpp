// The real program under a user's mouse: in a song list's 多选 an unticked row's box is an empty
// outline and a ticked one a filled box, in the day and the night theme alike.

#include "local_playlist_home.h"
#include "screen_colours.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kBoxesList = u"勾选歌单"_s;

// How many pixels of the check button differ from its corner (the row's background).
int checkBoxInk(UserHand &hand, const QString &shotName) { return inkOverCorner(userLookRole(hand, u"check"_s, shotName), 40); }

class CheckBoxesEndToEnd : public UserAppTest, public ::testing::WithParamInterface<UserThemeCase>
{
};

TEST_P(CheckBoxesEndToEnd, AnUntickedBoxIsEmptyAndATickedOneFilled)
{
    const QString song = dir.writeFile(u"music/box.mp3"_s, QByteArray(2000, 'b'));
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
    info->duration = 30000;
    const SongEntity_c entity(u"Box Tune"_s, u"E2E Band"_s, {MySrc_c(song, info)}, 1);
    appPrepareLocalPlaylist(dir.path() + u"/home"_s, {entity}, {entity}, kBoxesList);
    ASSERT_TRUE(appStartOn(app, dir.path(), display));
    UserHand hand(app, display);
    ASSERT_TRUE(userStill(hand, u"本地歌单"_s, false, 20000)) << hand.texts().toStdString();
    // The program starts in the night theme; F12 switches to the day theme.
    if (GetParam().day) {
        ASSERT_TRUE(hand.key(u"F12"_s));
    }
    ASSERT_TRUE(userClick(hand, u"本地歌单"_s) && userClick(hand, kBoxesList, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"Box Tune"_s)) << hand.texts().toStdString();
    // The list bar's edit button: 多选.
    ASSERT_TRUE(userClickRole(hand, u"edit"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"check"_s, true)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.moveTo(userWindowRect(hand).topLeft() + QPoint(5, 5)));
    ASSERT_TRUE(userStill(hand, u"全选"_s)) << hand.cutTexts().toStdString();
    const int unticked = checkBoxInk(hand, u"check_box_unticked_"_s + QString::fromLatin1(GetParam().name));
    ASSERT_GT(unticked, 0);

    ASSERT_TRUE(userClickRole(hand, u"check"_s));
    // The pointer leaves the row, so neither its hover nor the tap's ink is looked at.
    ASSERT_TRUE(hand.moveTo(userWindowRect(hand).topLeft() + QPoint(5, 5)));
    ASSERT_TRUE(userStill(hand, u"全选"_s)) << hand.cutTexts().toStdString();
    ASSERT_TRUE(userStill(hand, u"check"_s, true));
    const int ticked = checkBoxInk(hand, u"check_box_ticked_"_s + QString::fromLatin1(GetParam().name));
    // An empty outline holds less ink than the filled box (a filled box with its tick cut out, drawn
    // unticked, holds more than an outline with a tick).
    EXPECT_LT(unticked, ticked) << "unticked " << unticked << " ticked " << ticked;
}

INSTANTIATE_TEST_SUITE_P(Themes, CheckBoxesEndToEnd, userThemeCases(), UserCaseName());

} // namespace
