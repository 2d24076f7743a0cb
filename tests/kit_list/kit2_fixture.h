/*
 * Gives each list, popup and progress test a fresh global state and takes it down again. SetUp
 * fills the process-wide hooks (window size, controller registry, settings store, overlay root,
 * haptics performer), and TearDown closes the popups before it drops the root they stand on, so
 * the order of both matters. Tests build widgets under the root, let queued work run with drain,
 * and look widgets up by object name. Time moves through the manual clock, and render2 writes one
 * picture per theme.
 */
#pragma once
// Set-up shared by the list, popup and progress tests: the kit fixture on a 1080 x 1920 window
// (one design unit = one pixel), a manual loop clock, a root overlay for popups, a bound settings
// store, recorded haptics, and renders to <build>/renders/kit2/.

#include "support/ui_events.h"

#include "kit/kit_fixture.h"

#include "core/loop_clock.h"
#include "core/my_global_store_base.h"
#include "kit/list/my_setting_store_base.h"
#include "kit/popup/my_popup.h"
#include "kit/popup/popup_views.h"
#include "kit/route.h"
#include "kit/rx_controller.h"
#include "support/render_file.h"
#include "support/run_task.h"

#include <QApplication>
#include <QMouseEvent>

using sonvia::test::runTask;

class Kit2Test : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        MyScreen_c::setWindowSize({1080, 1920});
        MyRxCtrlManager_c::to().resetForTests();
        settings = std::make_unique<MySettingStoreBase>();
        MyGlobalStoreBase::setSetting_s(settings.get());
        root = std::make_unique<QWidget>();
        root->resize(1080, 1920);
        root->setAttribute(Qt::WA_DontShowOnScreen);
        root->show();
        MyOverlayManager::setRoot(root.get());
        haptics.clear();
        HapticFeedbackUtil_c::setEnabled(true);
        // The performer captures the fixture, so TearDown must replace it before the fixture goes.
        HapticFeedbackUtil_c::setPerformer([this](HapticFeedbackUtil_c::Kind k) { haptics.append(k); });
        MyPopup::setStyle();
    }
    void TearDown() override
    {
        while (MyPopup::closeTop()) {
        }
        runTask(MyPopup::closeEasy(false));
        for (auto *s : MyPopup::snackBars())
            delete s;
        drain();
        HapticFeedbackUtil_c::setPerformer({});
        MyOverlayManager::setRoot(nullptr);
        root.reset();
        drain();
        KitTest::TearDown();
        settings.reset();
    }
    // Runs posted events (deleteLater, queued calls).
    static void drain()
    {
        // Qt leaves DeferredDelete events out of a plain processEvents call here, so they are sent
        // by name first. Handling one event may post another, hence three rounds.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    template<typename W>
    W *find(const QString &name) const
    {
        return root->findChild<W *>(name);
    }
    // A negative x means no point was given and leaves the choice to the helper. The assertion
    // inside ends only this function, so the calling test runs on after a null widget.
    static void click(QWidget *w, QPointF at = {-1, -1}, Qt::MouseButton b = Qt::LeftButton)
    {
        ASSERT_TRUE(w);
        sonvia::test::click(w, at.x() < 0 ? std::nullopt : std::optional<QPointF>(at), b);
    }
    // Renders `w` in both themes to renders/kit2/<name>_light|night.png.
    void render2(const QString &name, const std::function<QWidget *()> &make, QSize size)
    {
        const QString dir = QStringLiteral(SONVIA_BINARY_DIR "/renders/kit2");
        QDir().mkpath(dir);
        for (auto idx : {MyThemeIndex_e::tavrelLight, MyThemeIndex_e::tavrelNight}) {
            useTheme(idx);
            MyPopup::setStyle();
            QWidget *w = make();
            if (!w->parentWidget()) {
                w->setAttribute(Qt::WA_DontShowOnScreen);
                w->resize(size);
                w->show();
            }
            drain();
            QWidget *target = w->parentWidget() ? root.get() : w;
            QImage img(target->size(), QImage::Format_ARGB32_Premultiplied);
            // DrawChildren alone leaves out the window background, so the theme colour is painted
            // first.
            img.fill(MyKit_c::themeData().scaffoldBackgroundColor);
            target->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
            const QString file = dir + QLatin1Char('/') + name +
                                 (idx == MyThemeIndex_e::tavrelLight ? QStringLiteral("_light.png") : QStringLiteral("_night.png"));
            EXPECT_TRUE(sonvia::test::saveRender(img, file)) << file.toStdString();
            // A direct child of the root, such as a popup, stays; a widget without a parent is
            // this function's to delete.
            if (!w->parentWidget() || w->parentWidget() != root.get())
                delete w;
            drain();
        }
    }

    ManualLoopClockGuard_c clockGuard;
    ManualLoopClock_c &loop = clockGuard.clock;
    std::unique_ptr<MySettingStoreBase> settings;
    std::unique_ptr<QWidget> root;
    QList<HapticFeedbackUtil_c::Kind> haptics;
};
