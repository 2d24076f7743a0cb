/*
 * Points the kit's global services at objects this fixture owns and offers helpers to place, drive
 * and picture views inside an off-screen root window. The ticker reads tickMs, so animations
 * advance only when a test raises it and ticks, as settle() does. drain() follows most steps, so
 * that posted events and deferred deletions are done before anything is checked. TearDown goes the
 * other way round: popups first, then the root and its views, then the services, and last the
 * objects behind them.
 */
#pragma once
// The song list tests: a playlist store over a real database (the library fixture), the kit on a
// 1080 x 1920 window with a root overlay for popups and a settings store, a manual loop clock,
// and renders to <build>/renders/lists/.

#include "library_fixture.h"

#include "core/i18n/snv_langs.h"
#include "core/loop_clock.h"
#include "core/my_global_store_base.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/list/my_setting_store_base.h"
#include "kit/popup/my_popup.h"
#include "kit/popup/popup_views.h"
#include "kit/route.h"
#include "kit/rx_controller.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"
#include "kit/ticker.h"
#include "lists/playlist_songs.h"
#include "support/render_file.h"
#include "support/ui_events.h"

#include <QApplication>
#include <QDir>
#include <QImage>

// The texts in simplified Chinese (texts are read once per process).
inline void listsUseChinese()
{
    // The locale stays set for the whole process, so the first test loads the texts and later ones
    // skip it.
    if (!SnvViewStr_e::locale)
        runTask(SnvViewStr_e::init(QPair<QString, QString>(QStringLiteral("zh"), QStringLiteral("CN"))));
}

class ListsTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        listsUseChinese();
        MyKit_c::init();
        MyKit_c::resetForTests();
        MyScreen_c::setWindowSize({1080, 1920});
        MyScreen_c::setWindowScale(1.0);
        theme = std::make_unique<MyThemeStoreBase>(true);
        theme->setReady(true);
        MyKit_c::setThemeStore(theme.get());
        // The lambda captures this fixture while the ticker outlives it, so TearDown has to put an
        // empty clock in its place.
        MyTicker_c::to().setClock([this] { return tickMs; });
        MyRxCtrlManager_c::to().resetForTests();
        settings = std::make_unique<MySettingStoreBase>();
        MyGlobalStoreBase::setSetting_s(settings.get());
        root = std::make_unique<QWidget>();
        root->resize(1080, 1920);
        root->setAttribute(Qt::WA_DontShowOnScreen);
        root->show();
        // Popups are placed in this root, so it must be set before a test opens one.
        MyOverlayManager::setRoot(root.get());
        MyPopup::setStyle();
    }
    void TearDown() override
    {
        // Popups close while the root and the overlay still exist, as their widgets live there.
        while (MyPopup::closeTop()) {
        }
        runTask(MyPopup::closeEasy(false));
        drain();
        MyOverlayManager::setRoot(nullptr);
        // The views go before the theme and the settings they may still read.
        root.reset();
        drain();
        MyTicker_c::to().setClock({});
        // The kit holds a plain pointer to the theme, so it is reset before the theme is freed.
        MyKit_c::resetForTests();
        settings.reset();
        theme.reset();
        LibraryTest::TearDown();
    }
    static void drain()
    {
        for (int i = 0; i < 3; ++i) {
            // Outside a running event loop processEvents() alone leaves objects given to
            // deleteLater() alive, so these deletions are sent explicitly. Several rounds are made
            // because a deletion or an event can post new ones.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    // Runs the kit's animations to their end.
    void settle()
    {
        // 20 steps of 100 ms move the clock on by 2000 ms. An animation longer than that would not
        // have ended.
        for (int i = 0; i < 20; ++i) {
            tickMs += 100;
            MyTicker_c::to().tick();
            drain();
        }
    }
    void useTheme(MyThemeIndex_e index) { runTask(theme->setIndex(index, false)); }

    // A song list over `ctrl` placed in the root window.
    PlaylistSongs *place(SongListCtrlPtr ctrl, PlaylistSongs::GetPlaylist get, PlaylistSongsOptions_c o = {})
    {
        // The root owns the view; a test must not keep the pointer past the root or a deletion of
        // its children.
        auto *w = new PlaylistSongs(std::move(ctrl), std::move(get), std::move(o), root.get());
        w->setGeometry(0, 0, root->width(), root->height());
        w->show();
        drain();
        return w;
    }
    static SongListCtrlPtr makeCtrl(QList<SongEntity_c> songs)
    {
        auto c = SongListCtrl::make(std::move(songs), {}, PlaylistSongs::initControllerWorker());
        c->initialize();
        return c;
    }
    static SongEntity_c named(qint64 sid, const QString &name, const QString &artist = QString(),
                              MySrcType_e type = MySrcType_e::Local)
    {
        auto info = std::make_shared<SongAudioSrcInfo_c>(type);
        // The sid also makes the path unique: sid 7 gives /nowhere/7.mp3.
        return SongEntity_c(name, artist, {MySrc_c(QStringLiteral("/nowhere/%1.mp3").arg(sid), info)}, sid);
    }

    // The folder under <build>/renders/ that renderRoot writes to.
    virtual QString renderFolder() const { return QStringLiteral("lists"); }

    // Renders the root (with whatever it holds) in both themes to renders/<folder>/<name>_<theme>.png;
    // `make` builds the view into the root for each theme.
    void renderRoot(const QString &name, const std::function<void()> &make, QSize size = {1080, 1920})
    {
        const QString dir = QStringLiteral(SONVIA_BINARY_DIR "/renders/") + renderFolder();
        QDir().mkpath(dir);
        theme->setEnableAnimatedLevel(MyAnimatedLevel_e::Disable, false); // sheets at rest
        for (auto idx : {MyThemeIndex_e::tavrelLight, MyThemeIndex_e::tavrelNight}) {
            useTheme(idx);
            MyPopup::setStyle();
            root->resize(size);
            MyScreen_c::setWindowSize(size);
            make();
            drain();
            settle();
            QImage img(root->size(), QImage::Format_ARGB32_Premultiplied);
            // DrawChildren alone does not paint the root's own background, so the theme's colour
            // is laid down first.
            img.fill(MyKit_c::themeData().scaffoldBackgroundColor);
            root->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
            const QString file = dir + QLatin1Char('/') + name +
                                 (idx == MyThemeIndex_e::tavrelLight ? QStringLiteral("_light.png") : QStringLiteral("_night.png"));
            EXPECT_TRUE(sonvia::test::saveRender(img, file)) << file.toStdString();
            while (MyPopup::closeTop()) {
            }
            // The views go after each theme, so that make() starts from an empty root. The overlay
            // layer is spared because popups of the next round need it.
            for (QWidget *c : root->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (c->objectName() != QStringLiteral("overlayLayer"))
                    c->deleteLater();
            drain();
        }
        root->resize(1080, 1920);
        MyScreen_c::setWindowSize({1080, 1920});
    }

    std::unique_ptr<MyThemeStoreBase> theme;
    std::unique_ptr<MySettingStoreBase> settings;
    std::unique_ptr<QWidget> root;
    // The time the ticker sees, in milliseconds. Tests only add to it, so it never runs backwards.
    qint64 tickMs = 100000;
};
