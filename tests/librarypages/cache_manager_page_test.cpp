#include "library_fixture.h"
#include "render_fixture.h"

#include "kit/setting_rows.h"
#include "kit/text_views.h"
#include "librarypages/cache_manager_page.h"
#include "playback/src_store.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

class CacheManagerPageTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        src = std::make_unique<SrcStore>();
        runVoid(src->initDo());
        src->downloadConfig.basePath = tmp.path() + u"/downloads"_s;
        MyStore::put(src.get());
    }
    void TearDown() override
    {
        CacheManagerPage::pickDirectory = nullptr;
        MyStore::forget<SrcStore>();
        src.reset();
        LibraryTest::TearDown();
    }
    std::unique_ptr<SrcStore> src;
};

} // namespace

TEST_F(CacheManagerPageTest, RendersInBothThemesAndLayouts)
{
    LpThemeGuard_c theme;
    const QList<QImage> imgs = lpRenderPage(u"cache_manager"_s, [] { return CacheManagerPage::build(); }, theme);
    ASSERT_EQ(imgs.size(), 4);
}

// The limit steps by 1 GiB and never goes below it; no value means the default 4 GiB.
TEST_F(CacheManagerPageTest, LimitStepsAndFloor)
{
    LpThemeGuard_c theme;
    std::unique_ptr<QWidget> page(CacheManagerPage::build());
    CacheManagerPage *state = CacheManagerPage::of(page.get());
    ASSERT_NE(state, nullptr);
    src->setMediaCacheLimitSize(2LL * 1073741824);
    state->stepLimit(1073741824.0);
    EXPECT_EQ(src->mediaCacheLimitSize, 1073741824LL);
    state->stepLimit(0.0);
    EXPECT_EQ(src->mediaCacheLimitSize, 1073741824LL);
    state->stepLimit(std::nullopt);
    EXPECT_EQ(src->mediaCacheLimitSize, 4294967296LL);
}

// Restoring the default location without one set clears nothing; a picked download folder is
// stored and shown; the sizes are measured.
TEST_F(CacheManagerPageTest, LocationsAndSizes)
{
    LpThemeGuard_c theme;
    MyScreen_c::setWindowSize({720, 1280});
    std::unique_ptr<MyPageBaseVH> page(CacheManagerPage::build());
    page->resize(720, 1280);
    page->show();
    page->adaptive()->relayout();
    CacheManagerPage *state = CacheManagerPage::of(page.get());
    ASSERT_NE(state, nullptr);
    // An entry in the audio cache survives a restore without a set location.
    const QString entry = src->audioFileCache().getPathByLocalCacheId(u"123"_s);
    ASSERT_TRUE(QDir().mkpath(entry));
    {
        QFile f(entry + u"/audio_upper"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    runVoid(state->restoreDefaultCacheLocation());
    EXPECT_TRUE(QFile::exists(entry + u"/audio_upper"_s));
    EXPECT_FALSE(src->cacheConfig.basePath.has_value());
    runVoid(state->loadSize());
    EXPECT_GE(state->cacheSize.value(), 4096);
    EXPECT_GT(state->dataBaseSize.value(), 0);
    auto *line = page->findChild<MyText *>(u"cacheSizeLine"_s);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text, CacheManagerPage::sizeLine(state->cacheSize.value()));

    const QString picked = tmp.path() + u"/elsewhere"_s;
    CacheManagerPage::pickDirectory = [picked]() -> QCoro::Task<std::optional<QString>> { co_return picked; };
    runVoid(state->pickDownloadLocation());
    EXPECT_EQ(src->downloadConfig.basePath, picked);
    EXPECT_EQ(state->downloadLocationLine(), picked);
    runVoid(state->restoreDefaultDownloadLocation());
    EXPECT_FALSE(src->downloadConfig.basePath.has_value());

    // Clearing everything empties the audio cache.
    runVoid(state->clearCache());
    EXPECT_FALSE(QFile::exists(entry + u"/audio_upper"_s));
    EXPECT_LT(state->cacheSize.value(), 4096);
}
