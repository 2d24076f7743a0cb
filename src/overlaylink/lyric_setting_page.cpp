/*
 * Builds the lyric settings page from cards whose rows read the theme store, the setting store and
 * the functions in LyricSettingHooks_c. The page base gets builder functions for a one-column and
 * a two-column layout, both made of settingLeft and settingRight. A card or row whose hook or
 * plugin is absent is left out. Changes go straight to the stores, the hooks or SnvBarrageOverlay,
 * and the two overlay style rows first make sure that the matching overlay kind is running.
 */
#include "overlaylink/lyric_setting_page.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/my_store.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/markdown_view.h"
#include "kit/popup/choice_row.h"
#include "kit/popup/my_popup.h"
#include "kit/setting_rows.h"
#include "kit/switches.h"
#include "lyrics/mini_lyric.h"
#include "lyricstore/lyric_offset_editor.h"
#include "lyricstore/lyric_source_type.h"
#include "overlaylink/barrage_overlay.h"
#include "overlaylink/lyric_style_controls.h"
#include "overlaylink/lyric_word.h"
#include "shell/shell_asks.h"
#include "shell/page_views.h"
#include "shell/setting_store.h"
#include "shell/snv_route.h"
#include "shell/theme_store.h"

#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include <qcoro/qcorotimer.h>

using namespace Qt::StringLiterals;
namespace C = LyricStyleCtl;

// One instance for the process. settingChoiceRow takes its functions by value, so a hook replaced
// later does not reach a row that is already built; hooks belong in place before the page is.
LyricSettingHooks_c &LyricSettingHooks_c::to()
{
    static LyricSettingHooks_c h;
    return h;
}

namespace {

// Null when no theme store is registered. Tap handlers ask again instead of keeping the pointer
// from build time.
ThemeStore *settingTheme() { return MyStore::tryFind<ThemeStore>(); }
QString settingXtr(const char *key) { return SnvTranslationExtension::xtr(QString::fromLatin1(key)); }

// The switch offers two of the four kinds: index 1 is Desktop, and the other three all show as
// index 0. The text below it describes the kind that was actually stored when the card was built.
QWidget *settingKindCard()
{
    ThemeStore *t = settingTheme();
    const MyLyricOverlayType_e kind = t ? t->lyricOverlayType : MyLyricOverlayType_e::Barrage;
    auto *sw = new MySwitchText({settingXtr("btn_lyricBarrage"), settingXtr("btn_lyricDesktop")},
                                kind == MyLyricOverlayType_e::Desktop ? 1 : 0, [](int i) {
                                    const auto k = i == 1 ? MyLyricOverlayType_e::Desktop : MyLyricOverlayType_e::Barrage;
                                    if (ThemeStore *th = settingTheme())
                                        th->setLyricOverlayType(k);
                                    // Must follow the store's update, because
                                    // sendDesktopAppendInfo returns without sending unless the
                                    // stored kind is already Desktop.
                                    if (k == MyLyricOverlayType_e::Desktop)
                                        SnvBarrageOverlay::sendDesktopAppendInfo();
                                });
    MyTitleBlockOptions_c o;
    o.info = LyricSettingPage::overlayTypeDepict(kind);
    return new MySettingTitleContentBlock(settingXtr("labelText_lyricOverlayType"), sw, o);
}

// The common shape of a row that leads somewhere. Callers may replace the icon or clear the
// actions afterwards, as settingCodecCard does.
MySettingListItemData_c settingArrowRow(const QString &title, const QString &svgImg, std::function<void()> tap)
{
    MySettingListItemData_c row;
    row.title = title;
    row.leaderSvgImg = svgImg;
    row.normalAction = [] { return new MySimpleBtn_pointRight(); };
    row.onItemTap = [tap](MySettingList *, const MySettingListItemData_c &, int) { tap(); };
    return row;
}

bool settingAppAnimate()
{
    const auto &h = LyricSettingHooks_c::to();
    // An unset hook counts as not installed.
    return h.appAnimateInstalled && h.appAnimateInstalled();
}

// A choice row over the codes `values`, reading and writing through the hooks.
MySettingListItemData_c settingChoiceRow(const QString &title, QList<int> values, int def, std::function<int()> get,
                                         std::function<void(int)> set, std::function<QString(const int &)> name,
                                         std::function<std::optional<QString>(const int &)> depict, const QString &info,
                                         const QString &svg)
{
    // Shared with the row, so the controller lives as long as the row's callbacks do.
    auto ctrl = std::make_shared<MyRxControllerBase>();
    MySettingListItemData_c::SwitchTextOptions_c<int> o;
    o.builderId = u"value"_s;
    o.infoCross = info;
    o.toDepict = std::move(depict);
    auto row = MySettingListItemData_c::buildSwitchTextGetBuilder<int>(
        ctrl, std::move(values), def, [get](MyRxControllerBase &) { return get(); }, title,
        [set](MyRxControllerBase &c, const int &v) {
            set(v);
            // The value is written first, then the builder with this id is refreshed and `get`
            // reads the new value. The id has to equal `builderId` above.
            c.update(QStringList{u"value"_s});
        },
        std::move(name), o);
    row.leaderSvgImg = svg;
    return row;
}

MySettingListItemData_c settingNotifyRow()
{
    const auto &h = LyricSettingHooks_c::to();
    // A stored code that matches no kind is treated as None, so the name and description lookups
    // still get a valid value.
    const auto kind = [](int code) { return LyricToNotifyType_c::toEnum(code).value_or(LyricToNotifyType_e::None); };
    auto row = settingChoiceRow(
        settingXtr("labelText_systemNotifyLyric"),
        {int(LyricToNotifyType_e::None), int(LyricToNotifyType_e::Title), int(LyricToNotifyType_e::Artist),
         int(LyricToNotifyType_e::TitleTr)},
        int(LyricToNotifyType_e::None), h.lyricToNotifyType, h.setLyricToNotifyType,
        [kind](const int &v) { return LyricToNotifyType_c::toName(kind(v)); },
        [kind](const int &v) -> std::optional<QString> { return LyricToNotifyType_c::toDepict(kind(v)); },
        u"• 将系统音乐通知中的『歌名』或『歌手』位置显示为『正在播放的歌词』\n• 通用的『车载蓝牙歌词』『其他App展示歌词』方法\n"
        "• 开启会增加性能负担"_s,
        QString());
    // A one-colour icon: there is no picture of that name.
    row.leaderSvgImg.reset();
    row.leaderSvgName = u"comment"_s;
    return row;
}

MySettingListItemData_c settingMiniLyricTypeRow()
{
    const auto &h = LyricSettingHooks_c::to();
    // The stored number is limited before the cast: 7 becomes 2 and -1 becomes 0. The range is
    // wider than the two choices offered, so a stored value may be one that the row does not list.
    const auto kind = [](int v) { return MiniLyricAutoType_e(std::clamp(v, 0, 2)); };
    return settingChoiceRow(
        u"竖屏迷你歌词"_s, {int(MiniLyricAutoType_e::Auto), int(MiniLyricAutoType_e::Mini)}, int(MiniLyricAutoType_e::Mini),
        h.miniLyricType, h.setMiniLyricType, [kind](const int &v) { return MiniLyricAuto::toName(kind(v)); },
        [kind](const int &v) -> std::optional<QString> { return MiniLyricAuto::toDepict(kind(v)); },
        u"调整竖屏时播放页面迷你歌词类型"_s, u"textSize"_s);
}

// The app-animation plugin's mini lyric scale card.
QWidget *settingMiniLyricScaleCard()
{
    const auto &h = LyricSettingHooks_c::to();
    // Both the plugin and its card builder are needed; settingRight skips a null card.
    if (!settingAppAnimate() || !h.miniLyricScaleCard)
        return nullptr;
    return h.miniLyricScaleCard();
}

QWidget *settingListCard()
{
    ThemeStore *t = settingTheme();
    QList<MySettingListItemData_c> rows;
    {
        // Takes the shown state once, when the row is built; without a theme store the switch
        // starts off.
        auto flag = std::make_shared<MyRxObj_c<bool>>(t ? t->lyricOverlayShown : false);
        auto row = MySettingListItemData_c::buildSwitchBoolObx(flag, settingXtr("btn_lyricOverlay"), std::nullopt, [](bool v) {
            // The 700 ms minimum keeps the loading state up long enough to be seen, even though
            // show and close return quickly. The call is detached because the switch callback
            // cannot await it.
            snvDetach(SnvBarrageOverlay::showLyricOverlay(v, 700), "LyricSettingPage.overlay");
        });
        row.leaderSvgImg = u"lyric"_s;
        rows << row;
    }
    // This row and the next one share a handler and differ in the wanted kind and in the prompt
    // shown when that kind is not running.
    rows << settingArrowRow(settingXtr("labelText_lyricBarrageStyle"), u"colorful_l"_s, [] {
        snvDetach(LyricSettingPage::onLyricBarrageStyleTapDo(MyLyricOverlayType_e::Barrage, u"请先开启歌词弹幕"_s,
                                                             u"是否开启歌词弹幕?"_s),
                  "LyricSettingPage.barrageStyle");
    });
    rows << settingArrowRow(settingXtr("labelText_lyricDesktopStyle"), u"colorful_l"_s, [] {
        snvDetach(LyricSettingPage::onLyricBarrageStyleTapDo(MyLyricOverlayType_e::Desktop, u"请先开启桌面歌词"_s,
                                                             u"是否开启桌面歌词?"_s),
                  "LyricSettingPage.desktopStyle");
    });
    rows << settingArrowRow(settingXtr("labelText_lyricScrollStyle"), u"menuRight_d"_s,
                            [] { SnvRoute_c::open(u"/setting/lyric/scrollStyle"_s); });
    if (ShellAsks::hasLyricWordPlugin())
        rows << LyricWordPage::createOverlayWordLyric();
    auto &hooks = LyricSettingHooks_c::to();
    // Both the getter and the setter must be supplied, otherwise the row could not show its state
    // or could not change it.
    if (hooks.autoGetLyric && hooks.setAutoGetLyric) {
        auto row = C::switchRow(settingXtr("labelText_autoGetNetLyric"), hooks.autoGetLyric(), hooks.setAutoGetLyric,
                                u"• 当前播放的歌曲没有绑定歌词、内嵌或外置歌词时，自动根据歌曲名称和歌手尝试匹配云歌词"_s);
        row.leaderSvgImg = u"searchPage"_s;
        rows << row;
    }
    if (SettingStore *s = MyStore::tryFind<SettingStore>()) {
        auto row = C::switchRow(settingXtr("labelText_showMiniLyric"), s->musicWarpMiniLyricShowType, [](bool v) {
            // Looked up again on each change, so the callback holds no pointer to a store that may
            // have gone.
            if (SettingStore *st = MyStore::tryFind<SettingStore>())
                st->setMusicWarpMiniLyricShowType(v);
        }, u"显示播放页面的迷你歌词"_s);
        row.leaderSvgImg = u"textSize"_s;
        rows << row;
    }
    if (settingAppAnimate())
        rows << settingMiniLyricTypeRow();
    if (hooks.lyricToNotifyType && hooks.setLyricToNotifyType)
        rows << settingNotifyRow();
    {
        auto row = settingArrowRow(settingXtr("labelText_clearLyricCache"), u"cube"_s, [] {
            MyAlertOptions_c o;
            o.closeOnConfirm = true;
            o.onConfirmAsync = []() -> QCoro::Task<QVariant> {
                // The cache may not exist, in which case confirming simply clears nothing.
                if (SnvDataBase::lyricCache)
                    co_await SnvDataBase::lyricCache->clear();
                co_return QVariant(true);
            };
            // The options are passed as a parameter and not captured: a coroutine copies its
            // parameters into its own frame, while this temporary lambda is destroyed at the end
            // of the statement.
            snvDetach([](MyAlertOptions_c o) -> QCoro::Task<> { co_await MyPopup::showAlert(u"是否清理歌词缓存?"_s, o); }(o),
                      "LyricSettingPage.clearCache");
        });
        row.infoCross = u"• 清理内嵌、外置歌词缓存\n• 如果您的歌曲更换了内嵌或外置歌词，可以点击清理缓存，让"_s
                        + settingXtr("appNameEmphasize") + u"重新读取得到正确的歌词\n• 歌词缓存占用空间很小"_s;
        row.longInfo = true;
        rows << row;
    }
    return MySettingContentBlock::inContent(new MySettingList(rows, true));
}

// The two hooks only decide whether the card appears. Neither is called here, since the editor
// works on the lyric store itself.
QWidget *settingOffsetCard()
{
    auto &hooks = LyricSettingHooks_c::to();
    if (!hooks.offsetSeconds || !hooks.setOffsetSeconds)
        return nullptr;
    MyTitleBlockOptions_c o;
    o.info = u"歌词整体的偏移时间，对每一首歌、滚动歌词、悬浮歌词都有影响"_s;
    // The lyric store's own editor: it follows the store's updates.
    return new MySettingTitleContentBlock(settingXtr("labelText_lyricOffset"), LyricOffsetEditor::buildStoreOffset(), o);
}

QWidget *settingCodecCard()
{
    auto *md = new MyMarkdown(u"- Sonvia歌词编解码器『rovur_ad』\n- 支持多种标准和非标准LRC格式\n- 支持逐字歌词、逐行歌词和混合\n"
                    "- 支持同时间戳/无时间戳的翻译歌词\n- 允许歌词行乱序、前后置时间戳、一行多时间戳、一行多句歌词等\n"_s, std::nullopt, true);
    md->setMinimumHeight(int(r(420)));
    // The address is read again on each tap, and an invalid one opens nothing.
    auto row = settingArrowRow(u"前往『rovur_ad』"_s, QString(), [] {
        const QUrl url = LyricSettingHooks_c::to().codecRepository;
        if (url.isValid())
            snvDetach(MyPopup::showLaunchUrl(u"GitHub rovur_ad"_s, url), "LyricSettingPage.codecRepository");
    });
    // settingArrowRow always sets a picture, so it is reset before the named icon is used.
    row.leaderSvgImg.reset();
    row.leaderSvgName = u"github"_s;
    row.infoCross = u"GitHub 开源项目"_s;
    // No address supplied by the deployment: the row is listed with nothing to open.
    if (LyricSettingHooks_c::to().codecRepository.isEmpty()) {
        // Removes the arrow and the tap handler that settingArrowRow installed, leaving a plain
        // text row.
        row.normalAction = nullptr;
        row.onItemTap = nullptr;
    }
    auto *card = new MySettingTitleContentBlock(settingXtr("labelText_lyriczq"), md);
    card->contentLayout()->addWidget(new MySettingList({row}, true));
    return card;
}

QList<QWidget *> settingLeft()
{
    return {settingKindCard(), settingListCard()};
}

// The scale and offset cards are optional, so this column may hold the codec card alone.
QList<QWidget *> settingRight()
{
    QList<QWidget *> out;
    if (QWidget *w = settingMiniLyricScaleCard())
        out << w;
    if (QWidget *w = settingOffsetCard())
        out << w;
    out << settingCodecCard();
    return out;
}

} // namespace

// Each text has the performance note, at most one line for the kind, and the closing hints on
// full-screen games and screens. Gradient adds no line of its own.
QString LyricSettingPage::overlayTypeDepict(MyLyricOverlayType_e type)
{
    QString s = u"• 该功能会增加性能负担\n"_s;
    switch (type) {
    case MyLyricOverlayType_e::Barrage: s += u"• 歌词弹幕；让歌词以弹幕形式从屏幕飘过\n"_s; break;
    case MyLyricOverlayType_e::StatuBar: s += u"• 状态栏歌词；在状态栏上显示歌词\n"_s; break;
    case MyLyricOverlayType_e::Desktop: s += u"• 桌面歌词\n"_s; break;
    case MyLyricOverlayType_e::Gradient: break;
    }
    s += u"• 若在全屏游戏中没有显示悬浮歌词，可按下 Alt+Enter 使其窗口化\n"
         "• 悬浮歌词会显示在开启时鼠标所在的屏幕，将Sonvia窗口拖动到目标屏幕内重新打开悬浮歌词即可跟随"_s;
    return s;
}

QString LyricSettingPage::miniLyricScaleLabel(double value)
{
    // Rounds down to whole percent. The small addition makes up for binary fractions: 0.29 * 100
    // comes out just below 29 and would otherwise be shown as 28.
    return QString::number(int(std::floor(value * 100 + 1e-9))) + u" %"_s;
}

// Gradient has no style page; the caller then opens nothing.
QString LyricSettingPage::styleRoute(MyLyricOverlayType_e type)
{
    switch (type) {
    case MyLyricOverlayType_e::Barrage: return u"/setting/lyric/barrageStyle"_s;
    case MyLyricOverlayType_e::StatuBar: return u"/setting/lyric/statuBarStyle"_s;
    case MyLyricOverlayType_e::Desktop: return u"/setting/lyric/desktopStyle"_s;
    case MyLyricOverlayType_e::Gradient: return QString();
    }
    return QString();
}

// Opens the style page only while an overlay of the wanted kind is showing, and otherwise offers
// to start one. With Barrage running and Desktop asked for, confirming switches the kind without a
// restart, and the page opens after the second check. The strings are taken by value because the
// coroutine outlives the caller's temporaries.
QCoro::Task<> LyricSettingPage::onLyricBarrageStyleTapDo(MyLyricOverlayType_e type, QString title, QString text)
{
    const std::function<bool()> ready = [type] {
        ThemeStore *t = settingTheme();
        return t && SnvBarrageOverlay::isShowOverlay().value() && t->lyricOverlayType == type;
    };
    if (!ready()) {
        MyAlertOptions_c o;
        o.contentStr = text;
        o.textConfirm = u" "_s + settingXtr("btn_open") + u" "_s;
        o.closeOnConfirm = true;
        // The captured `type` is read only before the first co_await, so the rest of the coroutine
        // does not depend on the lambda still existing.
        o.onConfirmAsync = [type]() -> QCoro::Task<QVariant> {
            ThemeStore *t = settingTheme();
            // The kind is set before the overlay starts, so that the initial messages are built
            // for the wanted kind.
            if (t && t->lyricOverlayType != type)
                t->setLyricOverlayType(type);
            if (!SnvBarrageOverlay::isShowOverlay().value()) {
                auto show = SnvBarrageOverlay::showLyricOverlay(true);
                co_await std::move(show);
            }
            // Gives a newly started child time to fail: a program that cannot be launched resets
            // isShowOverlay, and the check after the alert then stops the navigation.
            co_await QCoro::sleepFor(std::chrono::seconds(1));
            co_return QVariant(true);
        };
        co_await MyPopup::showAlert(title, o);
        // Also the way out when the user dismisses the alert, since nothing has been started or
        // switched.
        if (!ready())
            co_return;
    }
    const QString route = styleRoute(type);
    if (!route.isEmpty())
        SnvRoute_c::open(route);
}

QWidget *LyricSettingPage::build()
{
    MyPageBaseVHParams_c p;
    p.title = settingXtr("lyric_btn_text");
    p.bodyRatio = 0.5;
    // The single column shows the left cards followed by the right ones; the two row bodies below
    // split the same lists into halves. The cards are created inside these functions, so hooks and
    // stores are read when a body is built and not when build() runs.
    p.columnBody = [] { return new LyricStyleLiveBody_c([] { return settingLeft() + settingRight(); }); };
    p.rowBody = [] { return new LyricStyleLiveBody_c(&settingLeft); };
    p.rowSBody = [] { return new LyricStyleLiveBody_c(&settingRight); };
    return new MyPageBaseVH(p);
}
