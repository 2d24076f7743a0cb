#pragma once
// Pages of this module drawn offscreen in both themes, narrow and wide, into
// <build>/renders/librarypages/<name>_<light|night>_<column|row>.png (or another folder under renders/).

#include "core/i18n/snv_langs.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "shell/page_views.h"
#include "shell/theme_store.h"
#include "support/page_song_views.h"
#include "support/render_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <functional>

class LpThemeGuard_c
{
public:
    LpThemeGuard_c()
    {
        QCoro::waitFor(SnvViewStr_e::init(QPair<QString, QString>{QStringLiteral("zh"), QStringLiteral("CN")}));
        MyKit_c::resetForTests();
        store = ThemeStore::buildInstance(false);
        MyStore::put(store);
        MyKit_c::setThemeStore(store);
    }
    ~LpThemeGuard_c()
    {
        MyStore::forget<ThemeStore>();
        MyKit_c::resetForTests();
        delete store;
        // The size a process starts with, so that the next test in it sees what a first one does.
        MyScreen_c::setWindowSize({1920, 1080});
        SnvViewStr_e::resetForTest();
    }
    void night(bool on)
    {
        // No coroutine lambda in a header: GCC 12 emits its frame in a section the linker drops.
        QCoro::waitFor(on ? store->useNight(false) : store->useLight(false));
    }
    ThemeStore *store = nullptr;
    // The pages' player bars show the current song as in the program.
    const sonvia::test::PageSongViews songViews;
};

// Renders what `make` builds in the four looks into renders/<folder>/; answers the images (light
// column, light row, night column, night row).
inline QList<QImage> lpRenderPage(const QString &name, const std::function<QWidget *()> &make, LpThemeGuard_c &theme,
                                  const std::function<void(QWidget *)> &prepare = {},
                                  const QString &folder = QStringLiteral("librarypages"))
{
    const QString dir = QString::fromUtf8(SONVIA_BINARY_DIR) + QStringLiteral("/renders/") + folder;
    QDir().mkpath(dir);
    QList<QImage> out;
    for (bool night : {false, true}) {
        theme.night(night);
        for (const QSize size : {QSize(720, 1280), QSize(1280, 720)}) {
            MyScreen_c::setWindowSize(size);
            QWidget *page = make();
            page->resize(size);
            page->show();
            if (auto *vh = qobject_cast<MyPageBaseVH *>(page))
                vh->adaptive()->relayout();
            if (prepare)
                prepare(page);
            QTest::qWait(50);
            QCoreApplication::processEvents();
            const QImage img = page->grab().toImage();
            EXPECT_FALSE(img.isNull());
            const QString file = QStringLiteral("%1/%2_%3_%4.png")
                                     .arg(dir, name, night ? QStringLiteral("night") : QStringLiteral("light"),
                                          size.width() < size.height() ? QStringLiteral("column") : QStringLiteral("row"));
            EXPECT_TRUE(sonvia::test::saveRender(img, file));
            out << img;
            delete page;
        }
    }
    return out;
}
