// Writes started without waiting: what they throw reaches the error log instead of vanishing.
#include "core/logger.h"
#include "overlay/lyric_style_rows.h"
#include "shell/theme_store.h"
#include "store_fixture.h"

#include <SQLiteCpp/Database.h>

using namespace Qt::StringLiterals;

namespace {

using DetachedWrites = StoreRowsFixture;

TEST_F(DetachedWrites, FailedSettingsWriteIsLoggedAsAnAsynchronousError)
{
    std::unique_ptr<ThemeStore> theme(ThemeStore::buildInstance(true));
    QStringList severe;
    // Only this store's errors: a registration another test of the same run started may still be
    // writing its row.
    const int listener = LogzqRoot_c::listen([&severe](const LogzqPlatformRecord_c &r) {
        if (r.level.value >= LogzqLevel_c::SEVERE.value && r.message.contains(u"ThemeStore."_s))
            severe << r.message;
    });
    // The settings table is gone: the row write fails.
    SnvDataBase::database->exec("DROP TABLE \"SingletionDB\"");
    MyLyricScrollStyle_c style;
    style.fontSize = 40;
    theme->lyricScrollStyle = style;
    theme->saveLyricScrollStyle();
    settle();
    LogzqRoot_c::unlisten(listener);

    ASSERT_EQ(severe.size(), 1) << severe.join(u'\n').toStdString();
    EXPECT_TRUE(severe.first().contains(u"PlatformDispatcher Error"_s)) << severe.first().toStdString();
    EXPECT_TRUE(severe.first().contains(u"ThemeStore.saveLyricScrollStyle"_s)) << severe.first().toStdString();
}

} // namespace
