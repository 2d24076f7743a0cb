/*
 * Builds the theme settings page from static block builders and carries out the choices made on
 * it. The blocks read ThemeStore when they are built. The mode block and the two theme cards sit
 * in holders that build their content again when the store or the app's rebuild event reports a
 * change, so a tap handler changes the store and leaves the widgets alone. Handlers that open a
 * sheet, an alert or a file picker start a detached coroutine. A background picture goes through
 * the picker into a fixed file per slot, then into the store's record, and is saved from there.
 */
#include "shell/theme_setting_page.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/my_global_store_base.h"
#include "kit/rebuilding_holder.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/popup/my_popup.h"
#include "kit/switches.h"
#include "kit/text_views.h"
#include "playback/src_store.h"
#include "shell/my_image.h"
#include "shell/shell_page_asks.h"
#include "shell/snv_route.h"
#include "shell/store_setting_rows.h"
#include "shell/theme_store.h"
#include "shell/time_wheel_picker.h"

#include <QHBoxLayout>
#include <QPixmapCache>
#include <QTimer>

#include <qcoro/qcorotimer.h>

using namespace Qt::StringLiterals;

namespace {

// The now-playing background kinds by stored code.
QString themeBackgroundName(int code)
{
    // Code 5 has no case of its own: it is the automatic kind and lands in the default branch, as
    // does a code outside 1 to 5.
    switch (code) {
    case 1: return SnvLangs::labelText_musicWarpBackgroundType_none();
    case 2: return SnvLangs::labelText_musicWarpBackgroundType_MaskStaticColorful();
    case 3: return SnvLangs::labelText_musicWarpBackgroundType_WeatherAuto();
    case 4: return SnvLangs::labelText_musicWarpBackgroundType_MaskDynamicColorful();
    default: return SnvLangs::labelText_musicWarpBackgroundType_auto();
    }
}

// Describes the kinds under the same codes as themeBackgroundName, so a new kind needs a case in
// both functions or it shows the automatic texts.
QString themeBackgroundDepict(int code)
{
    switch (code) {
    case 1: return u"• 性能负担小"_s;
    case 2: return u"• 渐变色；性能负担较小"_s;
    case 3: return u"• 跟随白昼、夜间主题随机使用多种动态明、暗天气\n• 安装插件『天气背景』可扩展选择更多天气类型\n• 性能负担较大"_s;
    case 4: return u"• 性能负担较大"_s;
    default: return u"• 根据当前主题和设置随机调整播放页面样式"_s;
    }
}

// Wraps a block so that its build function runs again on each store notice. The function must
// therefore read the store itself each time; a value captured from outside would stay as it was at
// the first build.
QWidget *themeRebuilding(std::function<QWidget *()> build)
{
    // Within this function r is the holder's result and hides the unit function r() used elsewhere
    // in the file.
    const SnvRebuildingHolder_c r = snvRebuildingHolder(std::move(build));
    QWidget *holder = r.holder;
    const auto &refresh = r.refresh;
    StreamzqSubscription_c::keepWhileAlive(holder, ThemeStore::to().addWatcher(refresh));
    // Saving a background image asks for a whole-app rebuild, not a store update.
    StreamzqSubscription_c::keepWhileAlive(holder, MyGlobalStoreBase::rebuildAppEvent().watch([refresh](const std::monostate &) { refresh(); }));
    return holder;
}

// The time is read once per build. A newly confirmed time shows because this row sits inside the
// rebuilding block of buildModelSelect.
QWidget *themeTimeRow(bool night)
{
    const ThemeStore &t = ThemeStore::to();
    const QTime time = night ? t.nightStartTime : t.lightStartTime;
    auto *row = new QWidget;
    row->setFixedHeight(int(r(200)));
    auto *lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(int(r(30)));
    lay->addStretch(1);
    MyBtnParams timeBtn;
    // The numbers are not padded: 07:05 reads as "7时,5分".
    timeBtn.text = u"%1时,%2分"_s.arg(time.hour()).arg(time.minute());
    timeBtn.onTap = [night] { snvDetach(ThemeSettingPage::showTimeSheet(night), "ThemeSettingPage.time"); };
    lay->addWidget(new MyBtn(timeBtn));
    lay->addWidget(new MyTextMain(night ? u"时切换夜间模式"_s : u"时切换白昼模式"_s));
    lay->addStretch(1);
    return row;
}

// Rows of one theme's card: choose and remove for the page background, then the same pair for the
// now-playing background. The handlers capture the night flag and look the record up when they
// run, so they work on the store's present state.
QList<MySettingListItemData_c> themeCardRows(bool night)
{
    ThemeStore *t = &ThemeStore::to();
    auto record = [night]() -> MyThemeBackgroundImg_c & {
        ThemeStore &s = ThemeStore::to();
        return night ? s.nightBackground : s.lightBackground;
    };
    // Saves the whole record of this theme, both pictures in one row, so the record must be
    // changed before this is called.
    auto save = [night] {
        ThemeStore &s = ThemeStore::to();
        night ? s.saveNightBackgroundImg() : s.saveLightBackgroundImg();
    };
    // Tells only whether the slot holds a value; it does not look for the picture file.
    auto chosen = [](const std::optional<QString> &v) { return v ? u"已选择"_s : u"『无』"_s; };
    const QString removeAsk = night ? u"是否移除自定义背景图片"_s : u"是否移除自定义背景图"_s;
    auto removeRow = [removeAsk, record, save, t](QString title, bool musicWarp) {
        return SnvStoreRows_c::linkRow(std::move(title), [removeAsk, record, save, musicWarp] {
            MyAlertOptions_c o;
            o.onConfirm = [record, save, musicWarp] {
                // The alert closes first, then the slot is emptied and the record saved. The
                // picture file itself is not touched here.
                MyPopup::closeTop();
                (musicWarp ? record().musicWarpImg : record().img) = std::nullopt;
                save();
                return QVariant();
            };
            // The coroutine lambda takes title and options as parameters by value instead of
            // capturing them. Parameters are copied into the coroutine's frame, while captures
            // would die with the temporary lambda at the first suspension.
            snvDetach([](QString title, MyAlertOptions_c o) -> QCoro::Task<> { co_await MyPopup::showAlert(title, o); }(removeAsk, o),
                      "ThemeSettingPage.remove");
        });
    };
    MySettingListItemData_c img;
    img.title = SnvLangs::labelText_customBackgroundImg();
    img.normalAction = [record, chosen] { return new MyTextCross(chosen(record().img)); };
    img.onItemTap = [night](MySettingList *, const MySettingListItemData_c &, int) {
        snvDetach(ThemeSettingPage::chooseBackground(night, false), "ThemeSettingPage.choose");
    };
    // Starts as a copy of the row above, so a field set on img before this point carries over
    // unless it is replaced below.
    MySettingListItemData_c warp = img;
    warp.title = SnvLangs::labelText_customMusicWarpBackgroundImg();
    warp.normalAction = [record, chosen] { return new MyTextCross(chosen(record().musicWarpImg)); };
    warp.onItemTap = [night](MySettingList *, const MySettingListItemData_c &, int) {
        snvDetach(ThemeSettingPage::chooseBackground(night, true), "ThemeSettingPage.choose");
    };
    Q_UNUSED(t);
    return {img, removeRow(SnvLangs::labelText_removeCustomBackgroundImg(), false), warp,
            removeRow(SnvLangs::labelText_removeCustomMusicWarpBackgroundImg(), true)};
}

QWidget *themeCard(bool night)
{
    return themeRebuilding([night] {
        MyTitleBlockOptions_c o;
        o.titleSvgImg = night ? u"moon"_s : u"sun"_s;
        return new MySettingTitleContentBlock(night ? SnvLangs::labelText_darkTheme() : SnvLangs::labelText_lightTheme(),
                                              new MySettingList(themeCardRows(night), true), o);
    });
}

} // namespace

QString ThemeSettingPage::modelExplanation(MyThemeUseModel_e m)
{
    switch (m) {
    case MyThemeUseModel_e::Light: return u"• 固定使用白昼模式主题"_s;
    case MyThemeUseModel_e::Night: return u"• 固定使用夜间模式主题"_s;
    case MyThemeUseModel_e::followSystem: return u"• 跟随系统切换白昼和夜间模式"_s;
    case MyThemeUseModel_e::followTime: return u"• 跟随时间切换白昼和夜间模式，这可能有1分钟左右的延迟"_s;
    }
    // Reached by a value that matches no case above; the explanation is then a null string.
    return {};
}

// Each slot has one fixed name, so picking a second picture for a slot leads to the same path as
// the first. applyBackground depends on knowing this: the path alone does not show that the
// picture changed.
QString ThemeSettingPage::slotFileName(bool night, bool musicWarp)
{
    if (night)
        return musicWarp ? u"nightMusicWarpBackgroundImg"_s : u"nightBackgroundImg"_s;
    return musicWarp ? u"lightMusicWarpBackgroundImg"_s : u"lightBackgroundImg"_s;
}

QWidget *ThemeSettingPage::buildModelSelect()
{
    return themeRebuilding([] {
        const ThemeStore &t = ThemeStore::to();
        const QList<MyThemeUseModel_e> models{MyThemeUseModel_e::followSystem, MyThemeUseModel_e::followTime,
                                              MyThemeUseModel_e::Light, MyThemeUseModel_e::Night};
        auto *col = new QWidget;
        auto *lay = new QVBoxLayout(col);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(int(r(30)));
        auto *dd = new MyDropdownButton<MyThemeUseModel_e>([](MyThemeUseModel_e m) { ThemeStore::to().setUseModel(m); },
                                                           t.useModel,
                                                           [](const MyThemeUseModel_e &m) { return MyThemeUseModel_c::toName(m); },
                                                           models);
        lay->addWidget(dd, 0, Qt::AlignLeft);
        // The start times matter only when the theme follows the clock. Since the block is rebuilt
        // on store notices, the two rows come and go with the chosen mode.
        if (t.useModel == MyThemeUseModel_e::followTime) {
            lay->addWidget(themeTimeRow(false));
            lay->addWidget(themeTimeRow(true));
        }
        MyTitleBlockOptions_c o;
        o.info = modelExplanation(t.useModel);
        return new MySettingTitleContentBlock(SnvLangs::labelText_themeSwitchMode(), col, o);
    });
}

// This list is not in a rebuilding holder: what is decided here holds until the function is called
// again.
QWidget *ThemeSettingPage::buildList()
{
    ThemeStore *t = &ThemeStore::to();
    QList<MySettingListItemData_c> rows;
    MySettingListItemData_c font = SnvStoreRows_c::linkRow(SnvLangs::labelText_fontFamily(), [] {
        snvDetach(MyPopup::showLaunchUrl(u"『汉仪旗黑 • HarmonyOS Sans』字体官网"_s, QUrl(u"https://developer.huawei.com/consumer/cn/design/resource/"_s)),
                  "ThemeSettingPage.font");
    }, u"正在使用的字体是『汉仪旗黑 • HarmonyOS Sans』"_s, u"textSize"_s);
    rows << font;
    // Asked once per build, so enabling the plugin later does not add the row to a list already
    // shown.
    if (ShellPageAsks::pluginEnabled(u"enableMusicBgWeather"_s))
        rows << SnvStoreRows_c::linkRow(SnvLangs::plugin_musicBgWeather(), [] { SnvRoute_c::open(u"/plugins/musicBgWeather"_s); });
    rows << createMusicWarpBackSelect();
    rows << SnvStoreRows_c::switchRow(
        t, SnvLangs::labelText_darkImgForegroundColor(), [] { return ThemeStore::to().enableNightImageForegroundColor; },
        [] {
            // The new value is the opposite of the store's flag at the moment of the tap, not of
            // the flag at build time.
            ThemeStore &s = ThemeStore::to();
            snvDetach(s.setEnableNightImageForegroundColor(!s.enableNightImageForegroundColor), "ThemeSettingPage.dim");
        },
        u"夜间模式时降低大部分图片的亮度，更护眼"_s, u"picture_d"_s);
    return MySettingContentBlock::inContent(new MySettingList(rows, true));
}

MySettingListItemData_c ThemeSettingPage::createMusicWarpBackSelect()
{
    // The automatic kind, 5, is listed first and is also the default. These are the same codes
    // ThemeStore accepts when it reads the stored row, so a code added here must be let through
    // there too.
    SnvStoreRows_c::Choice_c<int> bg{
        .values = {5, 1, 2, 3, 4},
        .defaultValue = 5,
        .value = [] { return ThemeStore::to().musicWarpBackgroundType; },
        .name = [](const int &c) { return themeBackgroundName(c); },
        .onChange = [](const int &c) { snvDetach(ThemeStore::to().setMusicWarpBackgroundType(c), "ThemeSetting.background"); },
        .popupDepict = std::nullopt,
        .toDepict = [](const int &c) -> std::optional<QString> { return themeBackgroundDepict(c); },
    };
    return SnvStoreRows_c::choiceRow<int>(&ThemeStore::to(), SnvLangs::labelText_musicWarpBackgroundType(), bg, std::nullopt,
                                          u"colorful_l"_s);
}

// The flag picks the theme: false is light, true is night.
QWidget *ThemeSettingPage::buildSunSelect() { return themeCard(false); }
QWidget *ThemeSettingPage::buildNightSelect() { return themeCard(true); }

QCoro::Task<> ThemeSettingPage::showTimeSheet(bool night)
{
    const ThemeStore &t = ThemeStore::to();
    // Shared by the wheels and the confirm handler. The wheels write each change into it and
    // confirming reads the last one: opened at 07:00 and turned to 07:30, it stores 07:30. Closing
    // the sheet without confirming leaves the store as it was.
    auto picked = std::make_shared<QTime>(night ? t.nightStartTime : t.lightStartTime);
    MyBottomSheetOptions_c o;
    o.textConfirm = u" "_s + SnvLangs::btn_dialog_defaultConfirm() + u" "_s;
    o.onConfirm = [night, picked] {
        MyPopup::closeTop();
        ThemeStore &s = ThemeStore::to();
        snvDetach(night ? s.setFollowingTimeToNightTime(*picked) : s.setFollowingTimeToLightTime(*picked), "ThemeSettingPage.timeSet");
    };
    auto sheet = MyPopup::showBottomSheet(
        [picked] {
            // The wheels start from the shared time, so building them again would keep what was
            // already turned.
            auto *wheels = new TimeWheelPicker(*picked);
            wheels->onChange = [picked](QTime v) { *picked = v; };
            return wheels;
        },
        night ? u"切换夜间模式时间"_s : u"切换白昼模式时间"_s, o);
    co_await std::move(sheet);
}

QCoro::Task<> ThemeSettingPage::applyBackground(bool night, bool musicWarp, QString path)
{
    const std::function<std::optional<QString> &()> slot = [night, musicWarp]() -> std::optional<QString> & {
        ThemeStore &s = ThemeStore::to();
        MyThemeBackgroundImg_c &rec = night ? s.nightBackground : s.lightBackground;
        return musicWarp ? rec.musicWarpImg : rec.img;
    };
    // Only the record in memory is emptied. The stored row keeps its earlier text until the save
    // at the end.
    slot() = std::nullopt;
    MyGlobalStoreBase::appRebuild(true);
    // QPixmapCache may still hold the picture that was at this path before. With the slot empty
    // and the cache cleared, the pause lets the views drop the old picture before the same path
    // returns.
    QPixmapCache::clear();
    co_await QCoro::sleepFor(std::chrono::milliseconds(500));
    slot() = MySrcImage_c(path, MySrcType_e::Local).toString();
    ThemeStore &s = ThemeStore::to();
    night ? s.saveNightBackgroundImg() : s.saveLightBackgroundImg();
}

QCoro::Task<> ThemeSettingPage::chooseBackground(bool night, bool musicWarp)
{
    const QString path = SrcStore::getSaveToPrivateDirectoryFilePath(slotFileName(night, musicWarp));
    const ThemeStore &t = ThemeStore::to();
    // Width over height as the crop ratio: 1600 by 800 gives 2.0. A window without a height yet
    // gives a square instead of a division by zero.
    const double ratio = t.windowHeight() > 0 ? t.windowWidth() / t.windowHeight() : 1.0;
    // The picker writes the cropped picture to `path` (a failure is its toast).
    auto pick = MyImage::localImagePicker(false, path, ratio, u"• 支持动态图片gif、高清jpg等。\n• 如果图片太大可能会导致卡顿。"_s);
    const MyImage::Picked picked = co_await std::move(pick);
    // Without a picked picture the slot and its row stay as they are.
    if (!picked.first)
        co_return;
    auto apply = applyBackground(night, musicWarp, path);
    co_await std::move(apply);
}

// The column layout stacks all four blocks; the row layout puts mode and list on one side and the
// two theme cards on the other. The builders are static and capture nothing, which matters because
// the base is constructed from them before this object is complete.
ThemeSettingPage::ThemeSettingPage(QWidget *parent)
    : MyPageBaseVH(
          MyPageBaseVHParams_c{
              .title = SnvLangs::labelText_setting_theme(),
              .padding = std::nullopt,
              .columnBody = [] { return new MyPageContent({buildModelSelect(), buildList(), buildSunSelect(), buildNightSelect()}); },
              .rowBody = [] { return new MyPageContent({buildModelSelect(), buildList()}); },
              .rowSBody = [] { return new MyPageContent({buildSunSelect(), buildNightSelect()}); },
              .enableAnimated = std::nullopt,
          },
          parent)
{
}
