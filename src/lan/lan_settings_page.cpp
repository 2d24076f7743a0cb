/*
 * Builds the LAN settings page as four tappable rows whose value texts follow the shared settings
 * object. A tap starts a detached coroutine that shows a chooser or the text input page, then
 * copies the current config, changes one field and hands the copy to setLanServerConfig. The
 * changed signal this emits refreshes the value texts, so the rows keep no copy of a setting.
 */
#include "lan/lan_settings_page.h"

#include "lan/lan_settings.h"

#include "core/detached_task.h"
#include "kit/content_blocks.h"
#include "kit/layout_views.h"
#include "kit/popup/choice_row.h"
#include "kit/popup/my_popup.h"
#include "kit/setting_rows.h"
#include "shell/global_pages.h"
#include "shell/snv_route.h"

#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A QPointer turns null when the page is destroyed, so current() needs no reset in a destructor.
QPointer<LanServerSettingPage> g_lanSettingPage;

MyPageBaseParams_c lanSettingParams()
{
    MyPageBaseParams_c p;
    p.title = u"共享与控制设置"_s;
    p.body = new QWidget();
    p.limitWidth = true;
    return p;
}

// The value text at the right of a row, following every change of the settings.
MySettingListItemData_c::ControlBuilder lanSettingValue(std::function<QString(const LanServerConfig_c &)> text)
{
    return [text]() -> QWidget * {
        QWidget *view = my_choice_row_detail::buildChoiceText(text(SnvLanSettings_c::to().config()));
        // With the view as context object the connection ends with it, so the captured pointer is
        // not used after the view is gone.
        QObject::connect(&SnvLanSettings_c::to(), &SnvLanSettings_c::changed, view, [view, text] {
            my_choice_row_detail::setChoiceText(view, text(SnvLanSettings_c::to().config()));
        });
        return view;
    };
}

// Runs one choice from popup to stored setting: the popup gets the values in display order, and
// apply writes the chosen one into a config.
template<typename V>
QCoro::Task<> lanSettingChoose(QList<V> values, QString title, std::function<QString(const V &)> name,
                               std::function<QString(const V &)> depict, V defaultValue, V current,
                               std::function<void(LanServerConfig_c &, const V &)> apply)
{
    // The popup takes an optional info text per value while the depict functions return a plain
    // string, hence the wrapper.
    std::function<std::optional<QString>(const V &)> info = [depict](const V &v) -> std::optional<QString> { return depict(v); };
    auto pick = MyPopup::showSelectSimple<V>(values, title, name, defaultValue, current, {}, std::nullopt, info);
    const std::optional<V> chosen = co_await std::move(pick);
    // Dismissing the popup without a choice leaves the settings and their row untouched.
    if (!chosen)
        co_return;
    // The config is read after the await, so a field that changed while the popup was open is kept
    // rather than overwritten from an older copy.
    LanServerConfig_c c = SnvLanSettings_c::to().config();
    apply(c, *chosen);
    SnvLanSettings_c::to().setLanServerConfig(c);
}

template<typename V>
MySettingListItemData_c lanSettingChoiceRow(QString title, QString info, QList<V> values, V defaultValue,
                                            std::function<V(const LanServerConfig_c &)> get,
                                            std::function<QString(const V &)> name, std::function<QString(const V &)> depict,
                                            std::function<void(LanServerConfig_c &, const V &)> apply)
{
    MySettingListItemData_c row;
    row.title = title;
    row.infoCross = info;
    row.longInfo = MySettingListItemData_c::isLongInfo(row.infoCross);
    row.normalAction = lanSettingValue([get, name](const LanServerConfig_c &c) { return name(get(c)); });
    // The captures are copies because the tap comes after this function has returned; the current
    // value is read at the tap, not when the row was built.
    row.onItemTap = [=](MySettingList *, const MySettingListItemData_c &, int) {
        snvDetach(lanSettingChoose<V>(values, title, name, depict, defaultValue, get(SnvLanSettings_c::to().config()), apply),
                  "LanServerSettingPage.choose");
    };
    return row;
}

} // namespace

LanServerSettingPage *LanServerSettingPage::current() { return g_lanSettingPage; }

LanServerSettingPage::LanServerSettingPage(QWidget *parent) : MyPageBase(lanSettingParams(), parent)
{
    setObjectName(u"LanServerSettingPage"_s);
    g_lanSettingPage = this;
    auto *lay = new QVBoxLayout(body());
    lay->setContentsMargins(0, 0, 0, 0);
    m_list = new MySettingList(items(), true, MyEdgeInsets::all(0));
    m_list->setObjectName(u"lanSettingList"_s);
    auto *card = MySettingContentBlock::inContent(m_list);
    // A window too low for every row scrolls them.
    lay->addWidget(new MyScrollView(MyEdgeInsets{}, Qt::Vertical, {MyPageBase::buildLimitWidth(card)}), 1);
}

std::optional<QString> LanServerSettingPage::nameError(const QString &name)
{
    if (name.isEmpty())
        return u"请输入向其他设备展示的设备名称"_s;
    // size() counts UTF-16 code units: 30 pass, 31 fail, and a character outside the basic plane
    // uses two.
    if (name.size() > 30)
        return u"名称长度需要在1到30之间"_s;
    return std::nullopt;
}

QCoro::Task<> LanServerSettingPage::editName()
{
    TextInputPageArg_c arg;
    arg.title = u"本机名称"_s;
    arg.tip = u"请输入向其他设备展示的设备名称[1,30]"_s;
    arg.maxLines = 1;
    // Shared because the confirm callback travels inside the page's argument, while its result is
    // read here after the page has closed.
    auto accepted = std::make_shared<std::optional<QString>>();
    arg.onConfirm = [accepted](TextInputPageArg_c &a) {
        const QString text = a.bindStr->value().value_or(QString());
        if (const auto error = nameError(text)) {
            MyPopup::showEasyToast(*error);
            return;
        }
        *accepted = text;
        // The name is put in place before going back, since the waiting coroutine reads it once
        // the page is left.
        SnvRoute_c::back();
    };
    auto input = SnvRoute_c::toNamedRaw(u"/global/textInput"_s, QVariant::fromValue(arg));
    co_await std::move(input);
    // Still empty when the page was left without an accepted name.
    if (!*accepted)
        co_return;
    LanServerConfig_c c = SnvLanSettings_c::to().config();
    c.viewName = **accepted;
    SnvLanSettings_c::to().setLanServerConfig(c);
}

QList<MySettingListItemData_c> LanServerSettingPage::items()
{
    QList<MySettingListItemData_c> rows;
    MySettingListItemData_c name;
    name.title = u"本机名称"_s;
    name.normalAction = lanSettingValue([](const LanServerConfig_c &c) { return c.useViewName(); });
    name.onItemTap = [](MySettingList *, const MySettingListItemData_c &, int) {
        snvDetach(editName(), "LanServerSettingPage.name");
    };
    rows << name;
    using Accept = LanServerConfig_AcceptRemoteCtrl_e;
    rows << lanSettingChoiceRow<Accept>(
        u"接受跨设备控制"_s, u"允许局域网内的其他设备控制本机"_s, {Accept::No, Accept::Self, Accept::Public}, Accept::Self,
        [](const LanServerConfig_c &c) { return c.acceptRemoteCtrl; }, &LanServerConfig_c::acceptRemoteCtrlToName,
        &LanServerConfig_c::acceptRemoteCtrlToDepict, [](LanServerConfig_c &c, const Accept &v) { c.acceptRemoteCtrl = v; });
    using Type = MyLanServerType_e;
    // The display order may differ from the enum order: the popup returns the enum value, and the
    // stored code derives from that.
    rows << lanSettingChoiceRow<Type>(
        u"本地歌曲共享"_s, u"允许将本机的本地歌曲和缓存共享给其他设备播放"_s, {Type::InAndOut, Type::OnlyIn, Type::Disable},
        Type::InAndOut, [](const LanServerConfig_c &c) { return c.type; }, &MyLanServerType_c::toName,
        &MyLanServerType_c::toDepict, [](LanServerConfig_c &c, const Type &v) { c.type = v; });
    rows << lanSettingChoiceRow<MyAbilityState_e>(
        u"显示App内通知"_s, u"方便点击通知查看和控制局域网内其他已连接的设备"_s,
        {MyAbilityState_e::Auto, MyAbilityState_e::Enable, MyAbilityState_e::Disable}, MyAbilityState_e::Auto,
        [](const LanServerConfig_c &c) { return c.showNotify; }, &MyAbilityState_c::toName,
        &MyLanServerType_c::showNotifyToDepict, [](LanServerConfig_c &c, const MyAbilityState_e &v) { c.showNotify = v; });
    return rows;
}

QStringList LanServerSettingPage::valueTexts()
{
    // Order and text functions have to match items(), as nothing in the code ties the two
    // together.
    const LanServerConfig_c c = SnvLanSettings_c::to().config();
    return {c.useViewName(), LanServerConfig_c::acceptRemoteCtrlToName(c.acceptRemoteCtrl), MyLanServerType_c::toName(c.type),
            MyAbilityState_c::toName(c.showNotify)};
}
