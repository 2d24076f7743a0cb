#pragma once
// Shared set-up of the lyric view tests: a bound theme store on a 1920 x 1080 window, a manual
// ticker clock and loop clock, lyrics built from (time, text) rows, and renders of widgets in both
// themes under <build>/renders/lyrics/.

#include "core/loop_clock.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"
#include "kit/ticker.h"
#include "lyrics/lyric_src_entity.h"
#include "support/render_file.h"
#include "support/run_task.h"

#include <QDir>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class LyricViewsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MyKit_c::init();
        MyKit_c::resetForTests();
        MyScreen_c::setWindowSize({1920, 1080});
        MyScreen_c::setWindowScale(1.0);
        theme = std::make_unique<MyThemeStoreBase>(true);
        theme->setReady(true);
        MyKit_c::setThemeStore(theme.get());
        tickMs = 100000;
        MyTicker_c::to().setClock([this] { return tickMs; });
    }
    void TearDown() override
    {
        MyTicker_c::to().setClock({});
        MyKit_c::resetForTests();
        theme.reset();
    }

    // Moves both the ticker and the loop clock.
    void advance(qint64 ms)
    {
        tickMs += ms;
        loop.clock.advance(ms);
        MyTicker_c::to().tick();
    }
    void useTheme(MyThemeIndex_e index) { sonvia::test::runTask(theme->setIndex(index, false)); }

    static LyricSrcEntity_c lyricOf(std::initializer_list<std::pair<double, const char16_t *>> rows)
    {
        LyricSrcEntity_c l;
        for (const auto &[t, c] : rows)
            l.lrc.append(LyricSrcItemEntity_c(QString::fromUtf16(c), t));
        l.updateTimeType();
        return l;
    }

    static QImage grab(QWidget *w, QSize size)
    {
        w->resize(size);
        w->show();
        QImage img(size, QImage::Format_ARGB32_Premultiplied);
        img.fill(MyKit_c::themeData().scaffoldBackgroundColor);
        w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        return img;
    }

    // Renders the widget made by `make` in the light and the night theme.
    void renderBoth(const QString &name, const std::function<QWidget *()> &make, QSize size)
    {
        const QString dir = QStringLiteral(SONVIA_BINARY_DIR "/renders/lyrics");
        QDir().mkpath(dir);
        for (auto idx : {MyThemeIndex_e::tavrelLight, MyThemeIndex_e::tavrelNight}) {
            useTheme(idx);
            std::unique_ptr<QWidget> w(make());
            const QImage img = grab(w.get(), size);
            const QString file = dir + QLatin1Char('/') + name +
                                 (idx == MyThemeIndex_e::tavrelLight ? QStringLiteral("_light.png") : QStringLiteral("_night.png"));
            EXPECT_TRUE(sonvia::test::saveRender(img, file)) << file.toStdString();
            lastRender = img;
        }
    }

    // Number of pixels differing from the background.
    static int inkPixels(const QImage &img)
    {
        const QRgb bg = img.pixel(0, 0);
        int n = 0;
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2)
                n += img.pixel(x, y) != bg ? 1 : 0;
        return n;
    }

    ManualLoopClockGuard_c loop;
    std::unique_ptr<MyThemeStoreBase> theme;
    qint64 tickMs = 0;
    QImage lastRender;
};
