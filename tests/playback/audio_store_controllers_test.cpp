/*
 * Runs the store's four animation controllers, and one controller built on its own, against a
 * clock that the tests advance by hand. The fixture installs that clock before building the store
 * and owns the ticker provider the store is given, so the provider's ticker count shows how many
 * controllers are alive. Tables of member pointers put several controllers through the same init,
 * get and dispose checks. The last test leaves animation aside and bounds the size of the waveform
 * cache.
 */
#include "core/loop_clock.h"
#include "core/my_ticker_provider.h"
#include "playback/anim_controller.h"
#include "playback/audio_store.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class AudioStoreControllersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoopClock_c::install(&clock);
        store = std::make_unique<AudioStore>(&provider);
    }
    void TearDown() override
    {
        // The store goes first, while its provider and the installed clock still exist.
        store.reset();
        // The hooks are static and outlive the store. Tests fill them with lambdas that capture
        // locals by reference, so a leftover hook would reach into a finished test.
        AudioStore::coverHooks = {};
        LoopClock_c::install(nullptr);
    }

    ManualLoopClock_c clock;
    MyTickerProviderStateMixin provider;
    std::unique_ptr<AudioStore> store;
};

using Init = MyAnimController_c *(AudioStore::*)();
using Get = MyAnimController_c *(AudioStore::*)() const;

// One row per controller: how to create it, how to look it up, and the state expected right after
// creation.
struct ControllerCase
{
    const char *name;
    Init init;
    Get get;
    int durationMs;
    bool repeatsReversed;
};

const ControllerCase kControllers[] = {
    {"circle", &AudioStore::initCircleRotationController, &AudioStore::circleRotationController, 15000, false},
    {"wave", &AudioStore::initWaveController, &AudioStore::waveController, 5000, false},
    {"rect", &AudioStore::initRectRotationController, &AudioStore::rectRotationController, 15000, false},
    {"mesh", &AudioStore::initMeshController, &AudioStore::meshController, 10000, true},
};

TEST_F(AudioStoreControllersTest, FirstUseCreatesAndLaterCallsReturnTheSameController)
{
    for (const ControllerCase &c : kControllers) {
        SCOPED_TRACE(c.name);
        // The getter must not create anything; it stays null until init has run.
        EXPECT_EQ((store.get()->*c.get)(), nullptr);
        MyAnimController_c *first = (store.get()->*c.init)();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ((store.get()->*c.init)(), first);
        EXPECT_EQ((store.get()->*c.get)(), first);
        EXPECT_EQ(first->durationMs(), c.durationMs);
        EXPECT_DOUBLE_EQ(first->lowerBound(), 0.0);
        EXPECT_DOUBLE_EQ(first->upperBound(), 1.0);
        EXPECT_EQ(first->repeatsReversed(), c.repeatsReversed);
        // One flag gives both expectations: the repeating mesh runs from creation, the other three
        // stand still until told to move.
        EXPECT_EQ(first->isAnimating(), c.repeatsReversed);
        EXPECT_FALSE(first->isDisposed());
    }
    // Each init ran twice, yet there is one ticker per controller: 4, not 8.
    EXPECT_EQ(provider.tickerCount(), 4);
}

TEST_F(AudioStoreControllersTest, MeshRunsBackAndForthOnTheTicker)
{
    MyAnimController_c *mesh = store->initMeshController();
    // One sweep lasts 10000 ms. At 5000 the value is 0.5, at 10000 it is 1.0, at 12500 a quarter
    // of the way back gives 0.75, and at 20000 it is 0.0 and still running.
    clock.advance(5000);
    EXPECT_NEAR(mesh->value(), 0.5, 0.01);
    clock.advance(5000);
    EXPECT_NEAR(mesh->value(), 1.0, 0.01);
    clock.advance(2500);
    EXPECT_NEAR(mesh->value(), 0.75, 0.01);
    clock.advance(7500);
    EXPECT_NEAR(mesh->value(), 0.0, 0.01);
    EXPECT_TRUE(mesh->isAnimating());
}

TEST_F(AudioStoreControllersTest, DisposeForgetsAndALaterInitMakesANewOne)
{
    int waveDrops = 0;
    int rectDrops = 0;
    AudioStore::coverHooks.dropWaveAnimations = [&] { ++waveDrops; };
    AudioStore::coverHooks.dropRectRotationAnimations = [&] { ++rectDrops; };

    struct DisposeCase
    {
        const char *name;
        Init init;
        Get get;
        void (AudioStore::*dispose)();
    };
    const DisposeCase cases[] = {
        {"circle", &AudioStore::initCircleRotationController, &AudioStore::circleRotationController,
         &AudioStore::disposeCircleRotationController},
        {"wave", &AudioStore::initWaveController, &AudioStore::waveController, &AudioStore::disposeWaveController},
        {"rect", &AudioStore::initRectRotationController, &AudioStore::rectRotationController,
         &AudioStore::disposeRectRotationController},
    };
    for (const DisposeCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Taken afresh in each row, so the checks below are relative and don't depend on earlier
        // rows.
        const int tickers = provider.tickerCount();
        (store.get()->*c.init)();
        EXPECT_EQ(provider.tickerCount(), tickers + 1);
        (store.get()->*c.dispose)();
        EXPECT_EQ((store.get()->*c.get)(), nullptr);
        EXPECT_EQ(provider.tickerCount(), tickers);
        // The new controller may land at the old address, so it is judged by its state and the
        // ticker count, not by comparing pointers.
        MyAnimController_c *again = (store.get()->*c.init)();
        ASSERT_NE(again, nullptr);
        EXPECT_FALSE(again->isDisposed());
        EXPECT_EQ(provider.tickerCount(), tickers + 1);
        // Disposing twice is harmless.
        (store.get()->*c.dispose)();
        (store.get()->*c.dispose)();
        EXPECT_EQ((store.get()->*c.get)(), nullptr);
    }
    // Dispose runs three times per row; only that the hook fires at least once is required.
    EXPECT_GE(waveDrops, 1);
    EXPECT_GE(rectDrops, 1);
}

TEST_F(AudioStoreControllersTest, RectInitSyncsTheCoverWithThePlayerEveryCall)
{
    QList<MyAnimController_c *> synced;
    AudioStore::coverHooks.syncRectRotation = [&](MyAnimController_c *c) { synced << c; };
    MyAnimController_c *rect = store->initRectRotationController();
    // This call finds the controller already there but must still sync, hence the same pointer
    // twice.
    store->initRectRotationController();
    EXPECT_EQ(synced, (QList<MyAnimController_c *>{rect, rect}));
}

TEST_F(AudioStoreControllersTest, OnCloseDisposesTheThreeAndLeavesTheMesh)
{
    store->initCircleRotationController();
    store->initWaveController();
    store->initRectRotationController();
    MyAnimController_c *mesh = store->initMeshController();
    store->onClose();
    EXPECT_EQ(store->circleRotationController(), nullptr);
    EXPECT_EQ(store->waveController(), nullptr);
    EXPECT_EQ(store->rectRotationController(), nullptr);
    EXPECT_EQ(store->meshController(), mesh);
    EXPECT_TRUE(mesh->isAnimating());
    EXPECT_EQ(provider.tickerCount(), 1);
}

TEST_F(AudioStoreControllersTest, ControllerForwardStopsAtTheUpperBoundAndReverseAtTheLower)
{
    MyAnimController_c c(&provider, 1000, 0.0, 1.0);
    c.forward();
    // 500 ms past the end of the 1000 ms run: the value must stop exactly at the bound, so it is
    // compared without tolerance.
    clock.advance(1500);
    EXPECT_DOUBLE_EQ(c.value(), 1.0);
    EXPECT_FALSE(c.isAnimating());
    c.reverse();
    clock.advance(500);
    EXPECT_NEAR(c.value(), 0.5, 0.02);
    clock.advance(1000);
    EXPECT_DOUBLE_EQ(c.value(), 0.0);
    EXPECT_FALSE(c.isAnimating());
    c.dispose();
    // After dispose, forward() must be harmless and start nothing.
    c.forward();
    EXPECT_FALSE(c.isAnimating());
}

TEST_F(AudioStoreControllersTest, WaveCacheHoldsSixtyCapacity)
{
    EXPECT_EQ(store->audioWaveCache.capacity(), 60);
    SnvAudioWaveImage_c wave;
    wave.list = {1, 2, 3};
    store->audioWaveCache.set(u"key"_s, wave);
    EXPECT_EQ(store->audioWaveCache.get(u"key"_s), wave);
    // With "key" that makes 101 different keys, of which at most 60 / 2 + 1 = 31 may remain.
    for (int i = 0; i < 100; ++i)
        store->audioWaveCache.set(QString::number(i), wave);
    EXPECT_LE(store->audioWaveCache.size(), 60 / 2 + 1);
}

} // namespace
