/*
 * Puts widget support on top of LyricStoreTest. SetUp brings up the kit's global state step by
 * step, a test then opens sheets over the root or hands a factory to renderSheet, and TearDown
 * takes the pieces down before the base class goes. The theme store, the settings store and the
 * root are owned here, while the kit is handed plain pointers to them, so the popups have to be
 * closed and the kit let go before the owners are reset.
 */
#pragma once
// The lyric store over a real database with the kit ready for views: a theme store, the settings
// store, a root overlay for popups (1080 x 1920 window), and renders of a view in both themes,
// narrow and wide, to <build>/renders/lyricstore/.

#include "lyricstore_fixture.h"

#include "core/i18n/snv_langs.h"
#include "core/loop_clock.h"
#include "core/my_global_store_base.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/theme.h"
#include "kit/kit_env.h"
#include "kit/list/my_setting_store_base.h"
#include "kit/popup/popup_views.h"
#include "kit/rx_controller.h"
#include "kit/text_views.h"
#include "kit/theme_store_base.h"
#include "kit/ticker.h"
#include "lyrics/lrc_codec.h"
#include "lyricstore/lyric_bottomsheet.h"
#include "lyricstore/lyric_entity_list.h"
#include "lyricstore/lyric_offset_editor.h"
#include "kit/popup/my_popup.h"
#include "kit/route.h"
#include "support/render_file.h"

#include <QCoreApplication>
#include <QImage>

#include <QDir>

using namespace Qt::StringLiterals;

class LyricSheetsTest : public LyricStoreTest
{
protected:
    void SetUp() override
    {
        LyricStoreTest::SetUp();
        // The texts in simplified Chinese (read once per process).
        if (!SnvViewStr_e::locale)
            runTask(SnvViewStr_e::init(QPair<QString, QString>(QStringLiteral("zh"), QStringLiteral("CN"))));
        // The kit, the screen and the controller manager are reached through static calls, so what
        // an earlier test set would carry over into this one without the resets.
        MyKit_c::init();
        MyKit_c::resetForTests();
        MyScreen_c::setWindowSize({1080, 1920});
        MyScreen_c::setWindowScale(1.0);
        MyRxCtrlManager_c::to().resetForTests();
        theme = std::make_unique<MyThemeStoreBase>(true);
        theme->setReady(true);
        MyKit_c::setThemeStore(theme.get());
        settings = std::make_unique<MySettingStoreBase>();
        MyGlobalStoreBase::setSetting_s(settings.get());
        root = std::make_unique<QWidget>();
        root->resize(1080, 1920);
        root->setAttribute(Qt::WA_DontShowOnScreen);
        root->show();
        MyOverlayManager::setRoot(root.get());
        MyPopup::setStyle();
    }
    void TearDown() override
    {
        // closeTop() answers true as long as it closed something, so the loop empties the stack of
        // popups. They have to go while the root and the theme are still alive.
        while (MyPopup::closeTop()) {
        }
        runTask(MyPopup::closeEasy(false));
        drain();
        MyOverlayManager::setRoot(nullptr);
        root.reset();
        drain();
        MyKit_c::resetForTests();
        theme.reset();
        settings.reset();
        LyricStoreTest::TearDown();
    }
    static void drain()
    {
        // processEvents() does not deliver DeferredDelete events, so they are sent by hand first.
        // Deleting one widget can post further events or deletions, hence more than one round.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    // Renders in both themes, narrow (1080 x 1920 window) and wide (1920 x 1080).
    void renderSheet(const QString &name, const std::function<QWidget *()> &make)
    {
        const QString dir = QStringLiteral(SONVIA_BINARY_DIR "/renders/lyricstore");
        QDir().mkpath(dir);
        for (bool wide : {false, true}) {
            const QSize window = wide ? QSize(1920, 1080) : QSize(1080, 1920);
            MyScreen_c::setWindowSize(window);
            for (auto idx : {MyThemeIndex_e::tavrelLight, MyThemeIndex_e::tavrelNight}) {
                runTask(theme->setIndex(idx, false));
                // The view is built after the window size and the theme are set, and anew for each
                // of the four images. The factory therefore runs four times, and state it captures
                // by reference is shared between the runs.
                std::unique_ptr<QWidget> w(make());
                const QSize size = wide ? QSize(1800, 1000) : QSize(1080, 1800);
                w->resize(size);
                w->setAttribute(Qt::WA_DontShowOnScreen);
                w->show();
                drain();
                QImage img(size, QImage::Format_ARGB32_Premultiplied);
                // render() is asked for DrawChildren only, without the window background, and a
                // new QImage starts with undefined pixels, so the theme's background is painted
                // first.
                img.fill(MyKit_c::themeData().scaffoldBackgroundColor);
                w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
                const QString file = dir + u'/' + name + (wide ? u"_wide"_s : u"_narrow"_s) +
                                     (idx == MyThemeIndex_e::tavrelLight ? u"_light.png"_s : u"_night.png"_s);
                EXPECT_TRUE(sonvia::test::saveRender(img, file)) << file.toStdString();
            }
        }
        // Only the window size goes back; the theme stays at the last one set, tavrelNight.
        MyScreen_c::setWindowSize({1080, 1920});
    }

    std::unique_ptr<MyThemeStoreBase> theme;
    std::unique_ptr<MySettingStoreBase> settings;
    std::unique_ptr<QWidget> root;
};

