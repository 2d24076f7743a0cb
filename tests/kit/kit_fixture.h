/*
 * Gives each test the same fresh kit state, and helpers to change it and to draw widgets into
 * images. The kit holds the store and the clock from outside, and both belong to the fixture, so
 * the order of set-up and tear-down matters.
 */
#pragma once
// Shared set-up of the kit tests: a bound theme store on a 1920 x 1080 window, a manual ticker
// clock, and renders of widgets to PNG files under <build>/renders/kit/.

#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"
#include "kit/ticker.h"
#include "support/render_file.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <memory>

using sonvia::test::runTask;

class KitTest : public ::testing::Test
{
protected:
    // Old state is cleared before the window size, the store and the clock are bound, since a
    // later reset would undo them. A derived fixture calls this first.
    void SetUp() override
    {
        MyKit_c::init();
        MyKit_c::resetForTests();
        MyScreen_c::setWindowSize({1920, 1080});
        MyScreen_c::setWindowScale(1.0);
        store = std::make_unique<MyThemeStoreBase>(true);
        store->setReady(true);
        MyKit_c::setThemeStore(store.get());
        clockMs = 100000;
        MyTicker_c::to().setClock([this] { return clockMs; });
    }
    // The clock function captures this fixture and the kit has a raw pointer to the store. Both
    // links are cut before the store is freed, or the kit would be left pointing at dead objects.
    void TearDown() override
    {
        MyTicker_c::to().setClock({});
        MyKit_c::resetForTests();
        store.reset();
    }

    void useTheme(MyThemeIndex_e index) { runTask(store->setIndex(index, false)); }
    void setLevel(MyAnimatedLevel_e level) { store->setEnableAnimatedLevel(level, false); }
    // Time moves only here: advance(16) puts the clock 16 ms on and ticks once, however large the
    // step.
    void advance(qint64 ms)
    {
        clockMs += ms;
        MyTicker_c::to().tick();
    }

    // Renders `w` (sized to its hint unless given) on the theme's page background.
    static QImage grab(QWidget *w, QSize size = {})
    {
        // A default QSize is -1 x -1 and so counts as empty. Growing the hint to at least 1 x 1
        // avoids a null image.
        if (size.isEmpty())
            size = w->sizeHint().expandedTo(QSize(1, 1));
        w->resize(size);
        QImage img(size, QImage::Format_ARGB32_Premultiplied);
        img.fill(MyKit_c::themeData().scaffoldBackgroundColor);
        // DrawWindowBackground is left out so that the page colour filled in above stays behind
        // the widget.
        w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        return img;
    }

    // Writes the widget in the light and the night theme to renders/kit/<name>_light|night.png.
    void renderBoth(const QString &name, const std::function<QWidget *()> &make, QSize size = {})
    {
        const QString dir = QStringLiteral(SONVIA_BINARY_DIR "/renders/kit");
        QDir().mkpath(dir);
        for (auto idx : {MyThemeIndex_e::tavrelLight, MyThemeIndex_e::tavrelNight}) {
            // The theme is set before the widget is made, so colours read during construction are
            // right too. The night theme remains set afterwards.
            useTheme(idx);
            std::unique_ptr<QWidget> w(make());
            const QImage img = grab(w.get(), size);
            const QString file = dir + QLatin1Char('/') + name +
                                 (idx == MyThemeIndex_e::tavrelLight ? QStringLiteral("_light.png") : QStringLiteral("_night.png"));
            EXPECT_TRUE(sonvia::test::saveRender(img, file)) << file.toStdString();
        }
    }

    // Each channel may differ by the tolerance: with 6, a red of 100 matches 94 to 106. Alpha is
    // not compared, so a transparent pixel can match a black colour.
    static bool hasColor(const QImage &img, QColor c, int tolerance = 6)
    {
        const QImage im = img.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < im.height(); ++y)
            for (int x = 0; x < im.width(); ++x) {
                const QColor p = im.pixelColor(x, y);
                if (std::abs(p.red() - c.red()) <= tolerance && std::abs(p.green() - c.green()) <= tolerance &&
                    std::abs(p.blue() - c.blue()) <= tolerance)
                    return true;
            }
        return false;
    }

    std::unique_ptr<MyThemeStoreBase> store;
    qint64 clockMs = 0;
};
