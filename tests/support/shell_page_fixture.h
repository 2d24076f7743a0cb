#pragma once
// Pages over the shell's stores: the theme and settings stores bound to the kit, a database in a
// temp folder, a window of a chosen size, and PNG renders of a page under <build>/renders/<folder>/.
// Header only: the tests that include it link sonvia_shell.
//
//   class MyPagesTest : public sonvia::test::ShellPageFixture {
//   protected: MyPagesTest() : ShellPageFixture(u"mainpages"_qs) {} };

#include "core/i18n/snv_langs.h"
#include "data/snv_database.h"
#include "kit/design_units.h"
#include "kit/icons.h"
#include "kit/kit_env.h"
#include "kit/popup/my_popup.h"
#include "kit/route.h"
#include "shell/global_store.h"
#include "shell/setting_store.h"
#include "shell/theme_store.h"
#include "support/layout_probe.h"
#include "support/render_file.h"
#include "support/settled_grab.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <functional>

namespace sonvia::test {

class ShellPageFixture : public ::testing::Test
{
protected:
    explicit ShellPageFixture(QString renderFolder) : m_renderFolder(std::move(renderFolder)) {}

    void SetUp() override
    {
        MyKit_c::init();
        MyKit_c::resetForTests();
        MySvg::setSvgBaseDir(u":/kit/icons"_qs);
        MySvgImage::setSvgImgBaseDir(u":/kit/icons/img"_qs);
        SnvDataBase::initDataBaseSync(dataDir.path() + u"/Documents"_qs);
        QCoro::waitFor(SnvViewStr_e::init(QPair<QString, QString>{u"zh"_qs, u"CN"_qs}));
        theme = ThemeStore::buildInstance(false);
        MyStore::put(theme);
        MyKit_c::setThemeStore(theme);
        setting = SettingStore::buildInstance();
        MyStore::put(setting);
    }
    void TearDown() override
    {
        MyStore::forget<SettingStore>();
        MyStore::forget<ThemeStore>();
        MyKit_c::resetForTests();
        delete setting;
        delete theme;
        MyScreen_c::setWindowSize({0, 0});
        SnvViewStr_e::resetForTest();
        SnvDataBase::closeForTests();
    }
    void useNight(bool night)
    {
        // No coroutine lambda in a header: GCC 12 emits its frame in a section the linker drops.
        QCoro::waitFor(night ? theme->useNight(false) : theme->useLight(false));
    }
    // Renders the page of `build` in both themes, narrow and wide; answers the images' names.
    QStringList renderBoth(const QString &name, const std::function<QWidget *()> &build)
    {
        const QString dir = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/"_qs + m_renderFolder;
        QDir().mkpath(dir);
        QStringList out;
        for (bool night : {false, true}) {
            useNight(night);
            for (const QSize size : {QSize(540, 960), QSize(1280, 720)}) {
                MyScreen_c::setWindowSize(size);
                QWidget *page = build();
                page->resize(size);
                page->show();
                for (int i = 0; i < 5; ++i)
                    QCoreApplication::processEvents();
                const QImage img = page->grab().toImage();
                const QString file = u"%1/%2_%3_%4.png"_qs.arg(dir, name, night ? u"night"_qs : u"light"_qs,
                                                               size.width() < size.height() ? u"narrow"_qs : u"wide"_qs);
                EXPECT_TRUE(sonvia::test::saveRender(img, file)) << file.toStdString();
                out << file;
                delete page;
            }
        }
        return out;
    }
    // Renders the page of `build` in both themes at the smallest window (400×400), a narrow one
    // (540×960), the default (960×540) and a large one (1920×1080) to <name>_<theme>_<w>x<h>.png; answers what the look
    // at each of the `checked` sizes found: texts drawn cut and children outside their parent
    // ("<size> <theme>: …").
    QStringList renderFits(const QString &name, const std::function<QWidget *()> &build,
                           const QList<QSize> &checked = {QSize(400, 400), QSize(540, 960), QSize(960, 540), QSize(1920, 1080)})
    {
        const QString dir = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/"_qs + m_renderFolder;
        QDir().mkpath(dir);
        QStringList findings;
        for (bool night : {false, true}) {
            useNight(night);
            for (const QSize size : {QSize(400, 400), QSize(540, 960), QSize(960, 540), QSize(1920, 1080)}) {
                MyScreen_c::setWindowSize(size);
                QWidget *page = build();
                page->resize(size);
                page->show();
                for (int i = 0; i < 5; ++i)
                    QCoreApplication::processEvents();
                const QImage img = page->grab().toImage();
                const QString theme = night ? u"night"_qs : u"light"_qs;
                const QString file = u"%1/%2_%3_%4x%5.png"_qs.arg(dir, name, theme).arg(size.width()).arg(size.height());
                EXPECT_TRUE(sonvia::test::saveRender(img, file)) << file.toStdString();
                const QString where = u"%1x%2 %3: "_qs.arg(size.width()).arg(size.height()).arg(theme);
                for (const QString &t : checked.contains(size) ? cutTexts(page) : QStringList())
                    findings << where + u"cut "_qs + t;
                for (const QString &c : checked.contains(size) ? childrenOutside(page) : QStringList())
                    findings << where + u"outside "_qs + c;
                delete page;
            }
        }
        return findings;
    }
    // Renders a popup over an empty window in both themes, narrow and wide: `open` shows it on the
    // window's overlay (without awaiting it); every popup is closed again before the window goes.
    QStringList renderPopupBoth(const QString &name, const std::function<void()> &open)
    {
        const QString dir = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/"_qs + m_renderFolder;
        QDir().mkpath(dir);
        QStringList out;
        for (bool night : {false, true}) {
            useNight(night);
            for (const QSize size : {QSize(540, 960), QSize(1280, 720)}) {
                MyScreen_c::setWindowSize(size);
                auto *host = new QWidget;
                host->setAutoFillBackground(true);
                host->resize(size);
                host->show();
                MyOverlayManager::setRoot(host);
                open();
                const QImage img = settledGrab(host);
                const QString file = u"%1/%2_%3_%4.png"_qs.arg(dir, name, night ? u"night"_qs : u"light"_qs,
                                                               size.width() < size.height() ? u"narrow"_qs : u"wide"_qs);
                EXPECT_TRUE(sonvia::test::saveRender(img, file)) << file.toStdString();
                EXPECT_GT(MyPopup::modalCount(), 0) << name.toStdString();
                out << file;
                while (MyPopup::closeTop()) {
                }
                // Until the closed popups have left the empty window (their closing run to its end,
                // their widgets deleted), and one more turn for what their closing set off.
                for (int i = 0; i < 10 && (i < 2 || !host->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty()); ++i) {
                    QCoreApplication::processEvents();
                    finishAnimations(host);
                    QTest::qWait(20);
                }
                MyOverlayManager::setRoot(nullptr);
                delete host;
            }
        }
        return out;
    }
    sonvia::test::TempDataDir dataDir;
    ThemeStore *theme = nullptr;
    SettingStore *setting = nullptr;

private:
    QString m_renderFolder;
};

} // namespace sonvia::test
