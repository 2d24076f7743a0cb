/*
 * Builds the four lyric style pages (desktop, status bar, barrage, scrolling) and registers their
 * routes. Each page hands stylePage() two builder functions, which read the live style from the
 * theme store and make controls showing it. A control's callback goes through the matching apply
 * helper, which changes the style in the store, and the store's notification makes the page bodies
 * run their builders again. The pages hold no style of their own, so the store stays the one
 * source of what is shown. Without a theme store they show default styles and changes do nothing.
 */
#include "overlaylink/lyric_style_pages.h"

#include "core/i18n/snv_langs.h"
#include "core/my_store.h"
#include "kit/text_views.h"
#include "overlay/lyric_barrage_style.h"
#include "overlay/lyric_desktop_style.h"
#include "overlay/lyric_scroll_style.h"
#include "overlay/lyric_statu_bar_style.h"
#include "lyricstore/lyric_offset_editor.h"
#include "overlaylink/lyric_setting_page.h"
#include "overlaylink/lyric_style_controls.h"
#include "shell/shell_asks.h"
#include "shell/snv_route.h"
#include "shell/theme_store.h"

using namespace Qt::StringLiterals;
namespace C = LyricStyleCtl;

namespace {

// Null when no theme store is registered. Looked up at each use instead of being kept, so callers
// have to test it every time.
ThemeStore *styleTheme() { return MyStore::tryFind<ThemeStore>(); }

// Shown for a colour the style leaves unset and offered as the default in the colour picker. The
// alpha is 0.7 of 255 rounded to the nearest whole number: 178.5 + 0.5 is cut to 179.
const QColor styleCyan = QColor(0, 180, 210, int(0.7 * 255 + 0.5));
const QColor styleBlue = QColor::fromRgba(0xFF66CCFF);

// Applies a change to the live desktop style.
void desktopApply(const std::function<void(MyLyricDesktopStyle_c &)> &change)
{
    // The change works on a copy, so the store's style stays as it was until the setter takes over
    // the finished one. Several edits inside one `change` therefore reach the store as a single
    // call. The status bar and barrage helpers work the same way.
    if (ThemeStore *t = styleTheme()) {
        MyLyricDesktopStyle_c s = t->lyricDesktopStyle;
        change(s);
        t->setLyricDesktopStyle(s);
    }
}
void statuBarApply(const std::function<void(MyLyricStatuBarStyle_c &)> &change)
{
    if (ThemeStore *t = styleTheme()) {
        MyLyricStatuBarStyle_c s = t->lyricStatuBarStyle;
        change(s);
        t->setLyricStatuBarStyle(s);
    }
}
void barrageApply(const std::function<void(MyLyricBarrageStyle_c &)> &change)
{
    if (ThemeStore *t = styleTheme()) {
        MyLyricBarrageStyle_c s = t->lyricBarrageStyle;
        change(s);
        t->setLyricBarrageStyle(s);
    }
}
void scrollApply(const std::function<void(MyLyricScrollStyle_c &)> &change)
{
    if (ThemeStore *t = styleTheme()) {
        // Unlike the other three helpers, this one edits the store's own object and calls no
        // setter, so update() and the save have to follow by hand. An edit of the scrolling style
        // made outside this helper would need both calls too.
        change(t->lyricScrollStyle);
        t->update();
        t->saveLyricScrollStyle();
    }
}

// rgba() keeps the alpha, which rgb() would replace by full opacity. styleCyan becomes 0xB300B4D2,
// and colorRow() reads it back with fromRgba(), so a translucent colour survives the round trip.
quint32 styleArgb(const QColor &c) { return c.rgba(); }

QWidget *shadowChooser(MyTextShadowStyle_e value, std::function<void(MyTextShadowStyle_e)> onChange, double height)
{
    QWidget *w = MyTextShadowStyle_c::buildSetTextShadowStyle(value, std::move(onChange));
    // `height` is in design units and scaled by r(), so callers pass unscaled numbers such as 180.
    w->setMinimumHeight(int(r(height)));
    return w;
}

// The page frame of the style pages: tip and text blocks | settings list and position blocks.
QWidget *stylePage(const QString &title, std::function<QList<QWidget *>()> left, std::function<QList<QWidget *>()> right)
{
    MyPageBaseVHParams_c p;
    p.title = title;
    p.bodyRatio = 0.5;
    // The single-column form joins both lists in one scrolling body, left part first. The
    // two-column form below gives each list its own body, so each side keeps its own scroll
    // position and is rebuilt separately. The builders run again on every rebuild and have to
    // return new widgets each time, because the body deletes the previous ones.
    p.columnBody = [left, right] {
        return new LyricStyleLiveBody_c([left, right] { return left() + right(); });
    };
    p.rowBody = [left] { return new LyricStyleLiveBody_c(left); };
    p.rowSBody = [right] { return new LyricStyleLiveBody_c(right); };
    return new MyPageBaseVH(p);
}

// These four return copies, so a builder works on one consistent snapshot even if the store
// changes while the views are being made.
MyLyricDesktopStyle_c liveDesktop() { return styleTheme() ? styleTheme()->lyricDesktopStyle : MyLyricDesktopStyle_c(); }
MyLyricStatuBarStyle_c liveStatuBar() { return styleTheme() ? styleTheme()->lyricStatuBarStyle : MyLyricStatuBarStyle_c(); }
MyLyricBarrageStyle_c liveBarrage() { return styleTheme() ? styleTheme()->lyricBarrageStyle : MyLyricBarrageStyle_c(); }
MyLyricScrollStyle_c liveScroll() { return styleTheme() ? styleTheme()->lyricScrollStyle : MyLyricScrollStyle_c(); }

} // namespace

QWidget *LyricStylePages_c::desktopPage()
{
    auto left = [] {
        // Read inside the builder, not once per page: a style captured outside would make every
        // rebuild show the values from when the page was opened.
        const MyLyricDesktopStyle_c s = liveDesktop();
        return QList<QWidget *>{
            C::tip(u"• 在当前页面将会显示桌面歌词的范围提示\n• 注意：悬浮歌词范围越大性能负担越重！"_s),
            C::block(u"字体大小"_s, C::stepper(s.fontSize, 1, [](std::optional<double> v) {
                         // The stepper's middle button sends an empty value, which is passed on as
                         // it is; what it means is up to setFontSize().
                         desktopApply([v](MyLyricDesktopStyle_c &x) { x.setFontSize(v); });
                     })),
            C::block(u"字体描边阴影"_s, shadowChooser(s.textShadowStyle, [](MyTextShadowStyle_e e) {
                         desktopApply([e](MyLyricDesktopStyle_c &x) { x.textShadowStyle = e; });
                     }, 180)),
        };
    };
    auto right = [] {
        const MyLyricDesktopStyle_c s = liveDesktop();
        using D = MyLyricDesktopStyle_c;
        // Turns a pointer to a bool member into a switch callback, so flag(&D::isBlod) yields a
        // function that sets only isBlod and leaves the other fields as the store has them at that
        // moment, not as they were when the row was built.
        auto flag = [](bool D::*field) {
            return [field](bool v) { desktopApply([field, v](D &x) { x.*field = v; }); };
        };
        QList<MySettingListItemData_c> rows{
            C::colorRow(u"字体颜色"_s, s.fontColor, styleCyan,
                        [](QColor c) { desktopApply([c](D &x) { x.fontColor = styleArgb(c); }); }),
            C::colorRow(u"正在播放的字体颜色"_s, s.selectFontColor, styleBlue,
                        [](QColor c) { desktopApply([c](D &x) { x.selectFontColor = styleArgb(c); }); }),
            C::switchRow(u"字体加粗"_s, s.isBlod, flag(&D::isBlod)),
            C::switchRow(u"显示翻译"_s, s.showTranslate, flag(&D::showTranslate)),
            C::switchRow(u"允许换行"_s, s.enableMuiltLine, flag(&D::enableMuiltLine), u"当单句歌词太长时允许自动换行"_s),
            C::switchRow(u"显示歌曲名称和歌手"_s, s.showAppendInfo, flag(&D::showAppendInfo)),
            C::switchRow(u"暂停播放时隐藏"_s, s.hideWhenPause, flag(&D::hideWhenPause)),
            C::switchRow(u"在播放页面时隐藏"_s, s.hideWhenInMusicWarp, flag(&D::hideWhenInMusicWarp)),
        };
        // The reset replaces the whole style by a default-constructed one, so a field added to the
        // style is reset as well without a change here. The four sliders work on plain fractions
        // from 0 to 1, with no conversion between the control and the style.
        return QList<QWidget *>{
            C::settingList(rows),
            C::resetButton([] { if (ThemeStore *t = styleTheme()) t->setLyricDesktopStyle(D()); }),
            C::block(u"行距"_s, C::stepper(s.itemLinePadding, 3, [](std::optional<double> v) {
                         desktopApply([v](D &x) { x.setItemLinePadding(v); });
                     })),
            C::block(u"位置"_s, C::alignSwitch(s.textAlign, [](Qt::AlignmentFlag a) { desktopApply([a](D &x) { x.textAlign = a; }); })),
            C::block(u"歌曲信息位置"_s, C::alignSwitch(s.appendInfoTextAlign, [](Qt::AlignmentFlag a) {
                         desktopApply([a](D &x) { x.appendInfoTextAlign = a; });
                     })),
            C::block(u"横屏 - 上下位置"_s, C::slider(s.hBarrageDy, [](double f) { desktopApply([f](D &x) { x.setHBarrageDy(f); }); })),
            C::block(u"横屏 - 左右位置"_s, C::slider(s.hBarrageDx, [](double f) { desktopApply([f](D &x) { x.setHBarrageDx(f); }); })),
            C::block(u"横屏 - 高度"_s, C::slider(s.hHeight, [](double f) { desktopApply([f](D &x) { x.setHHeight(f); }); })),
            C::block(u"横屏 - 宽度"_s, C::slider(s.hWidth, [](double f) { desktopApply([f](D &x) { x.setHWidth(f); }); })),
        };
    };
    // The title is translated once, when the page is made; rebuilding the bodies does not touch
    // it.
    return stylePage(SnvTranslationExtension::xtr(u"labelText_lyricDesktopStyle"_s), left, right);
}

QWidget *LyricStylePages_c::statuBarPage()
{
    using S = MyLyricStatuBarStyle_c;
    auto left = [] {
        // The font size stepper below asks for whole numbers, so its button shows 14 and not
        // "14.0"; a stored fraction is only hidden from view, and stepping still starts from the
        // exact value.
        const S s = liveStatuBar();
        return QList<QWidget *>{
            C::tip(u"在当前页面将会显示状态栏歌词的范围提示"_s, true),
            C::block(u"字体大小"_s, C::stepper(s.fontSize, 1, [](std::optional<double> v) {
                         // The centre button sets 14 directly.
                         statuBarApply([v](S &x) { x.setFontSize(v.value_or(14)); });
                     }, true)),
            C::block(u"字体描边阴影"_s, shadowChooser(s.textShadowStyle, [](MyTextShadowStyle_e e) {
                         statuBarApply([e](S &x) { x.textShadowStyle = e; });
                     }, 200)),
        };
    };
    auto right = [] {
        const S s = liveStatuBar();
        auto flag = [](bool S::*field) { return [field](bool v) { statuBarApply([field, v](S &x) { x.*field = v; }); }; };
        QList<MySettingListItemData_c> rows{
            C::colorRow(u"字体颜色"_s, s.fontColor, styleBlue, [](QColor c) { statuBarApply([c](S &x) { x.fontColor = styleArgb(c); }); }),
            C::switchRow(u"字体加粗"_s, s.isBlod, flag(&S::isBlod)),
            C::switchRow(u"显示翻译"_s, s.showTranslate, flag(&S::showTranslate)),
            C::switchRow(u"暂停播放时隐藏"_s, s.hideWhenPause, flag(&S::hideWhenPause)),
        };
        // The two vertical positions are kept in pixels, while a slider speaks in fractions, so
        // both directions use a full length of 200 px: a tap at 0.25 passes 50 to the setter, and
        // one at 0.6 passes 120. Changing the 200 in only one direction would make the bar jump
        // after each report. A stored value above 200 shows as a full bar. The horizontal
        // positions and the width are fractions already.
        return QList<QWidget *>{
            C::settingList(rows),
            C::resetButton([] { if (ThemeStore *t = styleTheme()) t->setLyricStatuBarStyle(S()); }),
            C::block(u"竖屏 - 上下位置"_s, C::slider(s.vBarrageDyPx / 200, [](double f) { statuBarApply([f](S &x) { x.setVBarrageDyPx(f * 200); }); })),
            C::block(u"竖屏 - 左右位置"_s, C::slider(s.vBarrageDx, [](double f) { statuBarApply([f](S &x) { x.setVBarrageDx(f); }); })),
            C::block(u"横屏 - 上下位置"_s, C::slider(s.hBarrageDyPx / 200, [](double f) { statuBarApply([f](S &x) { x.setHBarrageDyPx(f * 200); }); })),
            C::block(u"横屏 - 左右位置"_s, C::slider(s.hBarrageDx, [](double f) { statuBarApply([f](S &x) { x.setHBarrageDx(f); }); })),
            C::block(u"宽度"_s, C::slider(s.widthPercent, [](double f) { statuBarApply([f](S &x) { x.setWidthPercent(f); }); })),
        };
    };
    return stylePage(SnvTranslationExtension::xtr(u"labelText_lyricStatuBarStyle"_s), left, right);
}

QWidget *LyricStylePages_c::barragePage()
{
    using B = MyLyricBarrageStyle_c;
    auto left = [] {
        const B s = liveBarrage();
        return QList<QWidget *>{
            C::tip(u"• 在当前页面将会显示歌词弹幕的范围提示\n• 注意：悬浮歌词范围越大性能负担越重！"_s),
            C::block(u"字体大小"_s, C::stepper(s.fontSize, 1, [](std::optional<double> v) {
                         barrageApply([v](B &x) { x.setFontSize(v); });
                     })),
            C::block(u"字体描边阴影"_s, shadowChooser(s.textShadowStyle, [](MyTextShadowStyle_e e) {
                         barrageApply([e](B &x) { x.textShadowStyle = e; });
                     }, 180)),
            C::block(u"歌词弹幕 - 偏移时间"_s, LyricOffsetEditor::build(s.offsetTime, [](std::optional<double> v) {
                         // The offset editor follows the same pattern as the steppers: it gets the
                         // current offset and reports an optional new one, which goes to the
                         // setter unchanged.
                         barrageApply([v](B &x) { x.setOffsetTime(v); });
                     })),
        };
    };
    auto right = [] {
        const B s = liveBarrage();
        auto flag = [](bool B::*field) { return [field](bool v) { barrageApply([field, v](B &x) { x.*field = v; }); }; };
        // The colours of this style go through setters, while the desktop and status bar pages
        // assign the fields directly.
        QList<MySettingListItemData_c> rows{
            C::colorRow(u"字体颜色"_s, s.fontColor, styleCyan, [](QColor c) { barrageApply([c](B &x) { x.setFontColor(styleArgb(c)); }); }),
            C::colorRow(u"正在播放的字体颜色"_s, s.selectFontColor, styleBlue,
                        [](QColor c) { barrageApply([c](B &x) { x.setSelectFontColor(styleArgb(c)); }); }),
            C::switchRow(u"字体加粗"_s, s.isBlod, flag(&B::isBlod)),
            C::switchRow(u"显示翻译"_s, s.showTranslate, flag(&B::showTranslate)),
        };
        return QList<QWidget *>{
            C::settingList(rows),
            C::resetButton([] { if (ThemeStore *t = styleTheme()) t->setLyricBarrageStyle(B()); }),
            C::block(u"横屏 - 上下位置"_s, C::slider(s.hBarrageDy, [](double f) { barrageApply([f](B &x) { x.setHBarrageDy(f); }); })),
            C::block(u"横屏 - 范围高度"_s, C::slider(s.hBarrageHight, [](double f) { barrageApply([f](B &x) { x.setHBarrageHeight(f); }); })),
        };
    };
    return stylePage(SnvTranslationExtension::xtr(u"labelText_lyricBarrageStyle"_s), left, right);
}

QWidget *LyricStylePages_c::scrollPage()
{
    using L = MyLyricScrollStyle_c;
    auto left = [] {
        const L s = liveScroll();
        return QList<QWidget *>{
            C::block(u"字体大小"_s, C::stepper(s.fontSize, 1, [](std::optional<double> v) { scrollApply([v](L &x) { x.setFontSize(v); }); })),
            C::block(u"行距"_s, C::stepper(s.itemLinePadding, 3, [](std::optional<double> v) {
                         scrollApply([v](L &x) { x.setItemLinePadding(v); });
                     })),
            C::block(u"位置"_s, C::alignSwitch(s.textAlign, [](Qt::AlignmentFlag a) { scrollApply([a](L &x) { x.textAlign = a; }); })),
        };
    };
    // The animation row shows when the app-animation plugin is installed as the page is made.
    const auto &hooks = LyricSettingHooks_c::to();
    // The hooks are std::function members that may be empty, and calling an empty one throws, so
    // each is tested before it is used. The result is captured by the builder, which keeps the
    // row's presence the same for as long as this page lives.
    const bool animateRow = hooks.appAnimateInstalled && hooks.appAnimateInstalled() && hooks.scrollLyricAnimateRow;
    auto right = [animateRow] {
        const L s = liveScroll();
        QList<MySettingListItemData_c> rows;
        // Asked for again on every build, so the row is made from what the hook answers at that
        // time.
        if (animateRow)
            rows << LyricSettingHooks_c::to().scrollLyricAnimateRow();
        rows << QList<MySettingListItemData_c>{
            C::switchRow(u"字体加粗"_s, s.isBlod, [](bool v) { scrollApply([v](L &x) { x.isBlod = v; }); }),
            C::switchRow(u"显示翻译歌词"_s, s.showTrLyric, [](bool v) { scrollApply([v](L &x) { x.showTrLyric = v; }); }),
        };
        return QList<QWidget *>{
            C::settingList(rows),
            C::resetButton([] {
                // Both steps belong in one change: the store is updated and saved once, with the
                // finished style. The word animation is set after the default style is assigned,
                // as the assignment would overwrite it; its value depends on whether the word
                // lyric plugin is there, which a default-constructed style is not asked about.
                scrollApply([](L &x) {
                    x = L();
                    x.enableWordAnimate = ShellAsks::hasLyricWordPlugin();
                });
            }),
        };
    };
    return stylePage(SnvTranslationExtension::xtr(u"labelText_lyricScrollStyle"_s), left, right);
}

void LyricStylePages_c::registerRoutes()
{
    // Only the functions are stored here. A page is built when its route is opened, so registering
    // needs neither the theme store nor the hooks to be ready, and the route argument is ignored
    // by all four pages.
    SnvRoute_c::registerPage(u"/setting/lyric/desktopStyle"_s, [](const QVariant &) { return desktopPage(); });
    SnvRoute_c::registerPage(u"/setting/lyric/statuBarStyle"_s, [](const QVariant &) { return statuBarPage(); });
    SnvRoute_c::registerPage(u"/setting/lyric/barrageStyle"_s, [](const QVariant &) { return barragePage(); });
    SnvRoute_c::registerPage(u"/setting/lyric/scrollStyle"_s, [](const QVariant &) { return scrollPage(); });
}
