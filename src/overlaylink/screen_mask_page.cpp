/*
 * Builds the mask's switch, colour, reset and opacity controls from the configuration the store
 * holds. An edit travels as a small function that the store runs on its own object; the store then
 * raises its change counter, and the listener set up here rebuilds both cards. Controls therefore
 * copy what they show at build time and never update one another.
 */
#include "overlaylink/screen_mask_page.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/design_units.h"
#include "kit/icons.h"
#include "kit/popup/my_popup.h"
#include "kit/rebuilding_holder.h"
#include "kit/setting_rows.h"
#include "kit/text_views.h"
#include "overlaylink/lyric_style_controls.h"
#include "overlaylink/screen_mask_store.h"
#include "shell/page_frame.h"
#include "shell/page_views.h"
#include "shell/snv_route.h"

#include <QHBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QColor screenMaskBlack = QColor(0, 0, 0);

// Starts the store's setter and returns without waiting. The change may run later, after the store
// has loaded its row, so it must capture values and no references to locals or widgets.
void screenMaskChange(std::function<void(ScreenMaskConfig_c &)> change, const char *where)
{
    snvDetach(SnvScreenMask_c::setScreenMaskConfig(std::move(change)), where);
}

QColor screenMaskColor()
{
    const auto &c = SnvScreenMask_c::config();
    return c ? c->color : screenMaskBlack;
}

MySettingListItemData_c screenMaskSwitchRow()
{
    const auto &c = SnvScreenMask_c::config();
    // Reads as off while no configuration is held.
    auto flag = std::make_shared<MyRxObj_c<bool>>(c && c->enable);
    auto row = MySettingListItemData_c::buildSwitchBoolObx(flag, u"显示屏幕遮罩"_s, std::nullopt, [](bool) {
        // The new switch value is ignored: the change flips whatever the store holds when it runs.
        // The store may turn the mask off again when no compositor is active, and the rebuild then
        // shows the switch as off.
        screenMaskChange([](ScreenMaskConfig_c &m) { m.enable = !m.enable; }, "ScreenMaskPage.switch");
    });
    row.leaderSvgImg = u"screen"_s;
    return row;
}

MySettingListItemData_c screenMaskColorRow()
{
    MySettingListItemData_c row;
    row.title = u"颜色"_s;
    const QColor shown = screenMaskColor();
    // Comparing rgba() ignores how the colour was specified (RGB or HSV), which QColor's own
    // equality does not. Alpha counts: black at half alpha is not the default and gets the tinted
    // icon instead of the text.
    const bool isDefault = !SnvScreenMask_c::config() || shown.rgba() == screenMaskBlack.rgba();
    row.normalAction = [shown, isDefault]() -> QWidget * {
        if (isDefault)
            return new MyTextCross(ScreenMaskPage::defaultColorText());
        return new MySvg(u"textSize"_s, r(64), shown);
    };
    row.onItemTap = [shown](MySettingList *, const MySettingListItemData_c &, int) {
        // The picker opens on the colour copied at build time; the store changes when a colour is
        // reported back.
        snvDetach(MyPopup::showSelectColor(
                      shown,
                      [](QColor picked) {
                          screenMaskChange([picked](ScreenMaskConfig_c &m) { m.color = picked; }, "ScreenMaskPage.color");
                      },
                      {}, u"选择颜色"_s),
                  "ScreenMaskPage.pickColor");
    };
    return row;
}

MySettingListItemData_c screenMaskResetRow()
{
    MySettingListItemData_c row;
    row.title = u"恢复默认颜色"_s;
    row.normalAction = [] { return new MySimpleBtn_pointRight(); };
    row.onItemTap = [](MySettingList *, const MySettingListItemData_c &, int) {
        MyAlertOptions_c o;
        o.closeOnConfirm = true;
        o.onConfirm = [] {
            // Resets the colour alone; the switch and the opacity keep their values.
            screenMaskChange([](ScreenMaskConfig_c &m) { m.color = screenMaskBlack; }, "ScreenMaskPage.resetColor");
            return QVariant(true);
        };
        // The options go in as a parameter because a coroutine copies its parameters into its
        // frame. A capture would live in the temporary lambda, which is gone once this statement
        // ends.
        snvDetach([](MyAlertOptions_c o) -> QCoro::Task<> { co_await MyPopup::showAlert(u"是否恢复默认颜色"_s, o); }(o),
                  "ScreenMaskPage.reset");
    };
    return row;
}

QWidget *screenMaskRowsCard()
{
    auto *list = new MySettingList({screenMaskSwitchRow(), screenMaskColorRow(), screenMaskResetRow()}, true);
    return MySettingContentBlock::inContent(list, MyEdgeInsets::symmetric(50, 20));
}

QWidget *screenMaskOpacityBox()
{
    auto *box = new QWidget();
    box->setFixedHeight(int(r(200)));
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    // Without a configuration the box stays empty but keeps its fixed height, so the card does not
    // change size when the slider arrives.
    const auto &c = SnvScreenMask_c::config();
    if (!c)
        return box;
    h->addWidget(LyricStyleCtl::slider(c->opacity, [](double v) {
                     // Goes through setOpacity rather than writing the field, as the opacity has
                     // an upper limit and the colour has none.
                     screenMaskChange([v](ScreenMaskConfig_c &m) { m.setOpacity(v); }, "ScreenMaskPage.opacity");
                 }),
                 1, Qt::AlignVCenter);
    return box;
}

QWidget *screenMaskOpacityCard()
{
    MyTitleBlockOptions_c o;
    o.info = u"有最大限制，防止屏幕全黑导致完全看不见"_s;
    return new MySettingTitleContentBlock(u"透明度"_s, screenMaskOpacityBox(), o);
}

// Both cards, built again (after the current event) whenever the mask changes.
QWidget *screenMaskBody()
{
    const SnvRebuildingHolder_c holder =
        snvRebuildingHolder([] { return new MyPageContent({screenMaskRowsCard(), screenMaskOpacityCard()}); });
    // Ties the subscription to the holder's lifetime, so no refresh reaches a closed page. The
    // listener drops its arguments: the counter's value means nothing here, just that it moved.
    StreamzqSubscription_c::keepWhileAlive(holder.holder, SnvScreenMask_c::changed().addListener(
                                                              [refresh = holder.refresh](const int &, std::optional<bool>) {
                                                                  refresh();
                                                              }));
    return holder.holder;
}

} // namespace

QWidget *ScreenMaskPage::build()
{
    // A page opened before the mask's row was read shows the stored mask once it arrives.
    if (!SnvScreenMask_c::config())
        snvDetach(SnvScreenMask_c::initScreenMaskConfig(), "ScreenMaskPage.load");
    // Works whichever comes first: a configuration already held is read as the cards are built,
    // and a later one raises the change counter and rebuilds them.
    return new MyPageBase(SnvTranslationExtension::xtr(u"plugin_screenMask"_s), screenMaskBody());
}

void ScreenMaskPage::registerRoute()
{
    SnvRoute_c::registerPage(u"/plugins/screenMask"_s, [](const QVariant &) { return build(); });
}
