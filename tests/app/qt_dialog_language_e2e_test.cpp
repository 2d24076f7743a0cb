// The real program under a user's mouse: Qt's own file dialog (the recommended image picker of
// the theme page) speaks the interface language.

#include "app_process.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

struct DialogLanguageCase
{
    const char *name;
    const char *lang;        // the desktop's LANG
    const char16_t *theme;   // the settings row of the theme page, in that language
    const char16_t *custom;  // the theme page's custom background row
    const char16_t *cancel;  // the dialog's cancel button
    const char16_t *foreign; // a text of the dialog in another language, never shown
};

class QtDialogLanguageEndToEnd : public UserAppTest, public ::testing::WithParamInterface<DialogLanguageCase>
{
};

TEST_P(QtDialogLanguageEndToEnd, TheFileDialogSpeaksTheInterfaceLanguage)
{
    const DialogLanguageCase &c = GetParam();
    appFirstRunDone(dir.path() + u"/home"_s);
    // Qt's own file dialog, whatever desktop the test runs under.
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {},
                           {u"QT_QPA_PLATFORMTHEME=generic"_s, u"LANG="_s + QString::fromLatin1(c.lang),
                            u"LANGUAGE="_s + QString::fromLatin1(c.lang).section(u'.', 0, 0), u"-LC_ALL"_s}));
    UserHand hand(app, display);
    ASSERT_TRUE(userOpenSettings(hand)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, QString::fromUtf16(c.theme))) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/setting/theme"_s), u"route /setting/theme"_s);
    ASSERT_TRUE(userClick(hand, QString::fromUtf16(c.custom))) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"本地图片（推荐）"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"fileNameEdit"_s, true)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysShown(QString::fromUtf16(c.cancel))) << hand.texts().toStdString();
    EXPECT_FALSE(hand.shows(QString::fromUtf16(c.foreign))) << hand.texts().toStdString();
    ASSERT_TRUE(hand.key(u"Escape"_s));
    EXPECT_TRUE(hand.gone(QString::fromUtf16(c.cancel))) << hand.texts().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, QtDialogLanguageEndToEnd,
                         ::testing::Values(DialogLanguageCase{"Simplified", "zh_CN.UTF-8", u"主题", u"自定义背景图", u"取消", u"Cancel"},
                                           DialogLanguageCase{"Traditional", "zh_TW.UTF-8", u"主題", u"自定義背景圖", u"取消", u"Cancel"},
                                           DialogLanguageCase{"English", "en_US.UTF-8", u"Theme", u"Custom Background", u"Cancel", u"取消"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
