// The lyric store's questions to the modules above it, answered in the whole program.
#include "core/app_modules.h"
#include "lyricstore/lyricstore_asks.h"
#include "shell/file_drop.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(LyricAsks, TheAutomaticMatchSearchesWithTheListsTitleAnalysis)
{
    snvInstallAllModules();
    ASSERT_TRUE(LyricStoreAsks::lyricSearchStr.installed());
    EXPECT_EQ(LyricStoreAsks::lyricSearchStr(u"晴天【DJ版】"_s, QString(), false), u"《晴天》 DJ"_s);
    EXPECT_EQ(LyricStoreAsks::lyricSearchStr(u"星辰"_s, u"某UP主"_s, true), u"《星辰》"_s);
    // The window's lyric drop reaches the lyric store.
    EXPECT_TRUE(ShellDropAsks::uploadLocalLyric.installed());
    EXPECT_TRUE(ShellDropAsks::uploadLocalLyricList.installed());
    EXPECT_TRUE(ShellDropAsks::bindUploadedLyric.installed());
}

} // namespace
