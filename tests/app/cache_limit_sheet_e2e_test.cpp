// The real program under a user's mouse: the cache-limit sheet's step buttons move the limit one
// step per press for as long as the sheet stays open, and stop at its lower bound.

#include "app_process.h"
#include "data/snv_database.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

std::optional<QString> cacheLimitRow(const QString &home)
{
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    const auto r = SnvDataBase::singletion->getSync(1220004);
    std::optional<QString> out;
    if (r)
        out = r->info.data.value_or(QString());
    SnvDataBase::closeForTests();
    return out;
}

class CacheLimitSheetEndToEnd : public UserAppTest
{
};

TEST_F(CacheLimitSheetEndToEnd, EveryPressStepsFromTheLimitShownAndTheLowerBoundHolds)
{
    const QString home = dir.path() + u"/home"_s;
    appFirstRunDone(home);
    ASSERT_TRUE(appStartOn(app, dir.path(), display));
    UserHand hand(app, display);
    ASSERT_TRUE(userOpenSettings(hand)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"缓存 & 下载"_s) && userClick(hand, u"缓存 & 下载"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"缓存总大小限制"_s) && userClick(hand, u"缓存总大小限制"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"限制值范围需要在 1 GB 以上"_s)) << hand.texts().toStdString();

    // Each row: the button pressed, the limit the sheet then shows.
    const struct
    {
        const char16_t *button;
        const char16_t *shows;
    } presses[] = {
        {u"subtract", u"3 GB"}, {u"subtract", u"2 GB"}, {u"subtract", u"1 GB"},
        {u"subtract", u"1 GB"}, // below the lower bound: kept
        {u"addtion", u"2 GB"},  {u"addtion", u"3 GB"},
    };
    for (const auto &p : presses) {
        const QString button = QString::fromUtf16(p.button);
        const QString shows = QString::fromUtf16(p.shows);
        ASSERT_TRUE(userClickRole(hand, button)) << button.toStdString();
        EXPECT_TRUE(hand.staysShown(shows)) << button.toStdString() << " -> " << shows.toStdString() << ": "
                                            << hand.texts().toStdString();
    }
    ASSERT_TRUE(hand.key(u"Escape"_s));
    ASSERT_TRUE(hand.gone(u"限制值范围需要在 1 GB 以上"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysShown(u"3 GB"_s)) << hand.texts().toStdString();
    appQuit(app);
    EXPECT_EQ(cacheLimitRow(home).value_or(u"none"_s).toStdString(), "3221225472");
}

} // namespace
