// The real program in English: the wide layout's tab chooser takes its labels from the
// translation table like the rest of the window, and choosing one switches the tab.

#include "app_process.h"
#include "data/snv_database.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class TabsChooserEndToEnd : public UserAppTest
{
};

TEST_F(TabsChooserEndToEnd, EnglishChooserShowsTranslatedLabelsAndSwitchesTabs)
{
    const QString home = dir.path() + u"/home"_s;
    appFirstRunDone(home);
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    SnvDataBase::setSingleSync(SnvSingleValue(u"en_US"_s), 12000035);
    SnvDataBase::closeForTests();
    ASSERT_TRUE(appStartOn(app, dir.path(), display));
    UserHand hand(app, display);
    ASSERT_TRUE(userStill(hand, u"Music"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"Home"_s)) << hand.texts().toStdString();
    EXPECT_FALSE(hand.shows(u"主页"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"Home"_s));
    EXPECT_TRUE(hand.findRole(u"homePage"_s, 10000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"Music"_s));
    EXPECT_TRUE(hand.findRole(u"musicPage"_s, 10000)) << hand.texts().toStdString();
}

} // namespace
