#include "plugins/plugins_manager_page.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/loop_clock.h"
#include "core/my_global_store_base.h"
#include "folders/local_folder_list.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/design_units.h"
#include "kit/icons.h"
#include "kit/kit_env.h"
#include "kit/theme.h"
#include "kit/list/list_widget.h"
#include "kit/markdown_view.h"
#include "kit/popup/my_popup.h"
#include "kit/tap_area.h"
#include "kit/text_views.h"
#include "shell/page_frame.h"
#include "shell/snv_route.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString pluginBtnText(const QString &key) { return u" "_s + SnvTranslationExtension::xtr(key) + u" "_s; }

// The item's icon at 85 units in a 150 unit square with corners of 30, on the theme's block colour.
class PluginIconBox_c : public QWidget
{
public:
    explicit PluginIconBox_c(const QString &icon)
    {
        setFixedSize(int(r(150)), int(r(150)));
        auto *lay = new QVBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        auto *svg = new MySvgImage(icon, r(85));
        svg->setFixedSize(int(r(85)), int(r(85)));
        lay->addWidget(svg, 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(MyKit_c::theme().blockColor);
        p.drawRoundedRect(QRectF(rect()), r(30), r(30));
    }
};

// One row's text column: name, version tag and the actions on the first line, the summary below.
// Where that line cannot hold the whole name, the actions take a line of their own under it.
// Its height follows the width the list gives the rows (wrapping summaries).
class PluginRowInfo_c : public QWidget
{
public:
    PluginRowInfo_c(MyPluginItemPtr item, std::function<int()> widthNow, std::function<void()> onTooShort)
        : m_widthNow(std::move(widthNow)), m_onTooShort(std::move(onTooShort))
    {
        auto *v = new QVBoxLayout(this);
        v->setContentsMargins(int(r(30)), 0, int(r(20)), 0);
        v->setSpacing(int(r(10)));
        // The first line has one height whatever its buttons hint before they are polished.
        auto *lineBox = new QWidget;
        lineBox->setFixedHeight(firstLineHeight());
        m_line = new QHBoxLayout(lineBox);
        m_line->setContentsMargins(0, 0, 0, 0);
        m_line->setSpacing(0);
        m_name = new MyTextMain(item->name, MyTextStyle::main());
        m_name->setObjectName(u"pluginName"_s);
        m_name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        m_line->addWidget(m_name, 0, Qt::AlignVCenter);
        m_tag = new MyTag(item->getVersionString(), std::nullopt, nullptr, std::nullopt, std::nullopt, MyEdgeInsets::only(15, 0, 7, 0));
        m_tag->setObjectName(u"pluginVersion"_s);
        m_line->addWidget(m_tag, 0, Qt::AlignVCenter);
        m_line->addStretch(1);
        m_actions = PluginList::buildItemAction(item);
        m_line->addWidget(m_actions, 0, Qt::AlignVCenter);
        v->addWidget(lineBox);
        m_actionLine = new QWidget;
        m_actionLine->setObjectName(u"pluginActionLine"_s);
        m_actionLine->setFixedHeight(firstLineHeight());
        auto *below = new QHBoxLayout(m_actionLine);
        below->setContentsMargins(0, 0, 0, 0);
        below->addStretch(1);
        v->addWidget(m_actionLine);
        // Decided for the width the list gives its rows now: a row built for another width is
        // built again (see resizeEvent).
        const int w = m_widthNow ? m_widthNow() : 0;
        m_builtWidth = w;
        m_below = w > 0 && actionsBelow(w);
        if (m_below)
            below->addWidget(m_actions);
        else
            m_actionLine->hide();
        m_info = new MyTextCross(item->info);
        m_info->maxLines = 0;
        m_info->elide = false;
        m_info->setObjectName(u"pluginInfo"_s);
        v->addWidget(m_info);
        v->addStretch(1);
    }

    static int firstLineHeight() { return int(r(130)); }

    QSize sizeHint() const override
    {
        QSize s = layout()->sizeHint();
        const int w = m_widthNow ? m_widthNow() : 0;
        if (w > 0)
            s.setHeight(heightForWidth(w));
        return s;
    }
    // The first line (and the actions' line under it) and the summary wrapped at `w`.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override
    {
        const QMargins m = layout()->contentsMargins();
        const int infoW = std::max(1, w - m.left() - m.right());
        return m.top() + m.bottom() + linesHeight(m_below) + m_info->heightForWidth(infoW);
    }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        const QMargins m = layout()->contentsMargins();
        const int infoH = m_info->heightForWidth(std::max(1, width() - m.left() - m.right()));
        m_info->setFixedHeight(infoH);
        QWidget::resizeEvent(e);
        // A row measured at another width (the window was resized since) asks the list to build
        // its rows again.
        // So does a row whose actions belong on the other line at this width.
        const int needed = heightForWidth(width());
        const bool otherLine = std::abs(width() - m_builtWidth) > 2 && actionsBelow(width()) != m_below;
        if ((needed > height() + 1 || otherLine) && m_onTooShort)
            m_onTooShort();
    }

private:
    // Whether a row `width` wide leaves the name less than its whole width beside the tag and
    // the actions.
    bool actionsBelow(int width) const
    {
        const QMargins m = layout()->contentsMargins();
        const int room = width - m.left() - m.right();
        // Measured as shown: the buttons' hints before their polish differ.
        m_actions->ensurePolished();
        return m_name->sizeHint().width() + m_tag->sizeHint().width() + m_actions->sizeHint().width() > room;
    }

    int linesHeight(bool below) const
    {
        const int line = firstLineHeight() + layout()->spacing();
        return below ? 2 * line : line;
    }

    std::function<int()> m_widthNow;
    std::function<void()> m_onTooShort;
    QHBoxLayout *m_line = nullptr;
    MyText *m_name = nullptr;
    QWidget *m_tag = nullptr;
    QWidget *m_actions = nullptr;
    QWidget *m_actionLine = nullptr;
    bool m_below = false;
    int m_builtWidth = 0;
    MyText *m_info = nullptr;
};

// The card after the last row: "自定义安装插件".
QWidget *pluginCustomInstallCard()
{
    auto *text = new MyTextMain(u"自定义安装插件"_s);
    text->align = Qt::AlignCenter;
    auto *tap = new MyGestureDetector(text, [] { snvDetach(PluginList::onCustomInstallTap(), "PluginList.customInstall"); });
    tap->setObjectName(u"pluginCustomInstall"_s);
    return MySettingContentBlock::btnInContent(tap, 150, MyEdgeInsets::only(20, 20, 20, 20));
}

MySettingListItemData_c pluginMenuRow(std::optional<QString> svgName, std::optional<QString> svgImg, const QString &text,
                                      std::function<void()> action)
{
    MySettingListItemData_c row;
    row.leaderSvgName = std::move(svgName);
    row.leaderSvgImg = std::move(svgImg);
    row.title = text;
    row.normalAction = [] { return new MySimpleBtn_pointRight(); };
    row.onItemTap = [action = std::move(action)](MySettingList *, const MySettingListItemData_c &, int) {
        MyPopup::closeTop();
        action();
    };
    return row;
}

} // namespace

_PluginItemState_e PluginList::itemState(const MyPluginItem_c &item)
{
    const PluginsStore *s = PluginsStore::to();
    if (s && s->hasInstall(item.tag)) {
        const MyPluginItemPtr installed = s->installedPlugins.at(item.tag);
        return installed->version < item.version ? _PluginItemState_e::UpdateAvailable : _PluginItemState_e::Installed;
    }
    return PluginsStore::isSupport(item.tag) ? _PluginItemState_e::NotInstall : _PluginItemState_e::NotAvailable;
}

QWidget *PluginList::buildItemAction(MyPluginItemPtr item)
{
    auto *box = new QWidget;
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(int(r(10)));
    const _PluginItemState_e state = itemState(*item);
    const std::optional<QString> route = item->route();
    MyBtnParams p;
    p.width = r(250);
    p.size = r(100);
    MyBtn *btn = nullptr;
    switch (state) {
    case _PluginItemState_e::UpdateAvailable:
        p.text = pluginBtnText(u"btn_plugin_update"_s);
        p.selected = true;
        p.onAsyncTap = [item]() -> QCoro::Task<> {
            auto run = onUpdateTap(item);
            co_await std::move(run);
        };
        btn = MyBtn::loading(p);
        break;
    case _PluginItemState_e::Installed:
        if (!route) {
            p.text = pluginBtnText(u"btn_plugin_uninstall"_s);
            p.selected = true;
            p.onTap = [item] { snvDetach(onRemoveTap(item), "PluginList.remove"); };
        } else {
            p.text = pluginBtnText(u"btn_plugin_open"_s);
            p.onTap = [r = *route] { onOpenTap(r); };
        }
        btn = new MyBtn(p);
        // The removal is a red button: the selected look filled red instead of the accent colour.
        if (!route)
            btn->painter.redecorate = [](const MyBtnPainter &, MyBoxDecoration_c themes) {
                themes.color = QColor::fromRgba(0xFFF54133);
                themes.gradient.reset();
                return themes;
            };
        break;
    case _PluginItemState_e::NotInstall:
        p.text = pluginBtnText(u"btn_plugin_install"_s);
        p.selected = true;
        p.onAsyncTap = [item]() -> QCoro::Task<> {
            auto run = onInstallTap(item);
            co_await std::move(run);
        };
        btn = MyBtn::loading(p);
        break;
    case _PluginItemState_e::NotAvailable:
        break;
    }
    if (btn) {
        btn->setObjectName(u"pluginState_%1"_s.arg(item->tag));
        h->addWidget(btn);
    }
    MyBtnParams m;
    m.svgName = u"menu"_s;
    m.shadow = false;
    m.size = MyBtn::defSimpleSize();
    m.onTap = [item] { snvDetach(showMenu(item), "PluginList.menu"); };
    auto *menu = new MyBtn(m);
    menu->setObjectName(u"pluginMenu_%1"_s.arg(item->tag));
    h->addWidget(menu);
    return box;
}

QList<MySettingListItemData_c> PluginList::menuRows(MyPluginItemPtr item)
{
    const _PluginItemState_e state = itemState(*item);
    const std::optional<QString> route = item->route();
    const bool installed = state == _PluginItemState_e::Installed || state == _PluginItemState_e::UpdateAvailable;
    QList<MySettingListItemData_c> rows;
    if (route && installed)
        rows << pluginMenuRow(u"share"_s, std::nullopt, SnvTranslationExtension::xtr(u"btn_plugin_open"_s),
                              [r = *route] { onOpenTap(r); });
    rows << pluginMenuRow(std::nullopt, u"info"_s, SnvTranslationExtension::xtr(u"btn_songInfo"_s),
                          [item] { snvDetach(showDetails(item), "PluginList.details"); });
    if (state == _PluginItemState_e::NotInstall || state == _PluginItemState_e::UpdateAvailable)
        rows << pluginMenuRow(u"addtion"_s, std::nullopt, SnvTranslationExtension::xtr(u"btn_plugin_install"_s),
                              [item] { snvDetach(onInstallTap(item), "PluginList.install"); });
    if (state == _PluginItemState_e::UpdateAvailable)
        rows << pluginMenuRow(std::nullopt, u"reload"_s, SnvTranslationExtension::xtr(u"btn_plugin_update"_s),
                              [item] { snvDetach(onUpdateTap(item), "PluginList.update"); });
    if (installed)
        rows << pluginMenuRow(u"subtract"_s, std::nullopt, SnvTranslationExtension::xtr(u"btn_plugin_uninstall"_s),
                              [item] { snvDetach(onRemoveTap(item), "PluginList.remove"); });
    return rows;
}

QCoro::Task<> PluginList::showMenu(MyPluginItemPtr item)
{
    MySelectOptions_c o;
    o.data = menuRows(item);
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetAutoHeightLimitWidth(h); };
    auto show = MyPopup::showSelect(item->name, o);
    co_await std::move(show);
}

QCoro::Task<> PluginList::showDetails(MyPluginItemPtr item)
{
    const QString depict = item->depict;
    auto sheet = MyPopup::showBottomSheet([depict] { return new MyMarkdown(depict, std::nullopt, true); }, item->name);
    co_await std::move(sheet);
}

QCoro::Task<> PluginList::onInstallTap(MyPluginItemPtr item)
{
    PluginsStore *s = PluginsStore::to();
    if (!s)
        co_return;
    auto install = s->install(item);
    const bool ok = co_await std::move(install);
    if (!ok)
        co_return;
    MyGlobalStoreBase::appRebuild();
    const QString depict = item->depict;
    const QString title = u"『"_s + item->name + u"』"_s + SnvTranslationExtension::xtr(u"tip_plugin_installSuccess"_s);
    auto sheet = MyPopup::showBottomSheet([depict] { return new MyMarkdown(depict, std::nullopt, true); }, title);
    co_await std::move(sheet);
}

QCoro::Task<> PluginList::onUpdateTap(MyPluginItemPtr item)
{
    PluginsStore *s = PluginsStore::to();
    if (!s)
        co_return;
    auto install = s->install(item);
    co_await std::move(install);
    MyGlobalStoreBase::appRebuild();
}

QCoro::Task<> PluginList::onRemoveTap(MyPluginItemPtr item)
{
    MyAlertOptions_c o;
    o.contentStr = u"『"_s + item->name + u"』"_s;
    o.onConfirmAsync = [item]() -> QCoro::Task<QVariant> {
        if (PluginsStore *s = PluginsStore::to()) {
            auto remove = s->remove(item);
            co_await std::move(remove);
        }
        MyPopup::closeTop();
        MyGlobalStoreBase::appRebuild();
        co_return QVariant(true);
    };
    auto alert = MyPopup::showAlert(SnvTranslationExtension::xtr(u"tip_plugin_remove"_s), o);
    co_await std::move(alert);
}

void PluginList::onOpenTap(const QString &route) { SnvRoute_c::open(route); }

std::chrono::seconds PluginList::customInstallWait(std::optional<qint64> size)
{
    if (!size || *size < 0)
        return std::chrono::seconds(0);
    return std::chrono::seconds(std::clamp<qint64>(*size / 1048576, 1, 3));
}

QCoro::Task<> PluginList::onCustomInstallTap()
{
    auto pick = LocalFolderList::showSelectLocalFile(u"选择插件安装包"_s,
                                                     u"• 当前插件平台版本：1.7.20\n• 请选择符合当前插件平台的插件安装包"_s);
    const std::optional<QStringList> files = co_await std::move(pick);
    if (!files || files->size() != 1)
        co_return;
    const QFileInfo info(files->first());
    const std::chrono::seconds wait = customInstallWait(info.exists() ? std::optional<qint64>(info.size()) : std::nullopt);
    if (wait.count() > 0) {
        auto parse = MyPopup::showEasyLoadingFuture<bool>(u"正在解析..."_s, [](std::chrono::seconds w) -> QCoro::Task<bool> {
            co_await LoopSleep_c(std::chrono::duration_cast<std::chrono::milliseconds>(w));
            co_return true;
        }(wait));
        co_await std::move(parse);
    }
    MyPopup::showEasyToast(u"安装包签名验证不通过！可能文件已经损坏"_s);
}

QWidget *PluginList::build(std::shared_ptr<PluginListCtrl> ctrl)
{
    auto listRef = std::make_shared<QPointer<QWidget>>();
    auto widthNow = [listRef]() -> int {
        QWidget *l = listRef->data();
        if (!l)
            return 0;
        auto *body = static_cast<MyListBase *>(l);
        const MyEdgeInsets pad = body->effectivePadding();
        return int(body->viewport()->width() - r(pad.left) - r(pad.right) - r(20) - r(150));
    };
    MyListWidgetOptions_c<MyPluginItemPtr> o;
    o.base.isFixedSize = false;
    o.base.enableCheck = false;
    o.base.enableDrop = false;
    o.itemLeading = [](const MyPluginItemPtr &item, int) -> QWidget * { return new PluginIconBox_c(item->image()); };
    o.footerBuilder = [] { return pluginCustomInstallCard(); };
    std::weak_ptr<PluginListCtrl> weak = ctrl;
    // Once per loop turn however many rows find themselves too short.
    auto pending = std::make_shared<bool>(false);
    auto onTooShort = [weak, pending, listRef] {
        QWidget *l = listRef->data();
        if (*pending || !l)
            return;
        *pending = true;
        QTimer::singleShot(0, l, [weak, pending] {
            *pending = false;
            if (auto c = weak.lock())
                c->update();
        });
    };
    auto *list = new MyListBaseWidget<MyPluginItemPtr>(
        ctrl,
        [widthNow, onTooShort](const MyPluginItemPtr &item, int) -> QWidget * {
            return new PluginRowInfo_c(item, widthNow, onTooShort);
        },
        o);
    list->setObjectName(u"pluginList"_s);
    *listRef = list;
    // Row states follow the registry on every whole-app rebuild.
    StreamzqSubscription_c::keepWhileAlive(list, MyGlobalStoreBase::rebuildAppEvent().watch([weak](const std::monostate &) {
        if (auto c = weak.lock())
            c->update();
    }));
    MyContentBlockOptions_c co;
    co.margin = MyEdgeInsets{0, 0, 0, 0};
    return new MySettingContentBlock(list, co);
}

std::shared_ptr<PluginListCtrl> PluginsManagerPage::createController()
{
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::ListBox;
    co.isAllShimmer = true;
    auto ctrl = PluginListCtrl::make({}, co);
    ctrl->initialize();
    return ctrl;
}

QCoro::Task<> PluginsManagerPage::load(std::weak_ptr<PluginListCtrl> ctrl)
{
    PluginsStore *s = PluginsStore::to();
    QList<MyPluginItemPtr> items;
    if (s) {
        auto get = s->getSupportPluginList();
        items = co_await std::move(get);
    } else {
        for (int tag : PluginsStore::supportPluginTags())
            items << PluginsStore::autoSwitchInitByTag(tag);
    }
    if (auto c = ctrl.lock()) {
        c->list = items;
        c->setIsAllShimmer(false);
    }
}

QWidget *PluginsManagerPage::build()
{
    auto ctrl = createController();
    snvDetach(load(ctrl), "PluginsManagerPage.load");
    QWidget *body = MyPageBase::buildLimitWidth(PluginList::build(ctrl));
    auto *page = new MyPageBase(SnvTranslationExtension::xtr(u"plugin_manager"_s), body);
    page->setObjectName(u"PluginsManagerPage"_s);
    return page;
}

void PluginsManagerPage::registerRoute()
{
    SnvRoute_c::registerPage(u"/plugins/manager"_s, [](const QVariant &) { return build(); });
}
