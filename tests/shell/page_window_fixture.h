#pragma once
// The theme store bound to the kit and a window of a chosen size, for the page frame's views.

#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "shell/theme_store.h"

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

class PageWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MyKit_c::resetForTests();
        store = ThemeStore::buildInstance(false);  // no rows written
        MyStore::put(store);
        MyKit_c::setThemeStore(store);
    }
    void TearDown() override
    {
        MyStore::forget<ThemeStore>();
        MyKit_c::resetForTests();
        delete store;
        MyScreen_c::setWindowSize({0, 0});
    }
    // A window of `width` x 1920 pixels (one design unit per pixel) whose usable height is
    // `usable` units and whose usable width is `width` less `cutWidth` units.
    void window(double width, double usable, double cutWidth = 0)
    {
        MyScreen_c::setWindowSize({width, 1920});
        const double cut = (1920 - usable) / 1920;
        const double side = cutWidth / width;
        auto set = [this, cut, side]() -> QCoro::Task<> {
            co_await store->setWindowPadding(MyPadding_c{cut, 0, side, 0}, false);
        };
        QCoro::waitFor(set());
    }
    ThemeStore *store = nullptr;
};
