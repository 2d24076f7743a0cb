/*
 * Shows the saved WebDAV connections, lets the user add, edit and remove them, and offers the one
 * setting for lyrics. The store owns the connections. WebdavListHost watches it and the login
 * state, and replaces the whole list with a new controller when either changes. Taps and menu rows
 * lead to the actions of WebdavPage, which open a page or call the store and then copy the store's
 * list into the controller, so rows are not added or cut by hand. The list and its actions hold
 * each other weakly, because an action often ends after a rebuild has replaced the list that began
 * it.
 */
#include "account/user_store.h"
#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/loop_clock.h"
#include "drives/webdav/webdav_pages.h"
#include "drives/webdav/webdav_folder_list.h"
#include "drives/webdav/webdav_store.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/icons.h"
#include "kit/popup/my_popup.h"
#include "kit/rx_obj.h"
#include "kit/setting_rows.h"
#include "kit/text_style.h"
#include "kit/text_views.h"
#include "shell/page_views.h"
#include "shell/snv_route.h"

#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QWidget *webdavListColumn(QList<QWidget *> views, int spacing = 0, QWidget *parent = nullptr)
{
    auto *w = new QWidget(parent);
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    // Null entries are skipped, so a caller may pass an optional view without testing it. The
    // layout makes the widgets children of the column, which then owns them.
    for (QWidget *v : views)
        if (v)
            l->addWidget(v);
    return w;
}

// The list of the store, rebuilt (with a new controller) whenever the store's list changes.
class WebdavListHost : public QWidget
{
public:
    // The holder must not be null, since rebuild writes through it. The first list is built at
    // once, so the host is never shown without one; later changes go through scheduleRebuild.
    WebdavListHost(WebdavPage::Holder holder, WebdavPage::ItemTap tap) : m_holder(std::move(holder)), m_tap(std::move(tap))
    {
        setObjectName(u"webdavListHost"_s);
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        if (WebdavStore *store = WebdavStore::to())
            m_sub = store->addWatcher([this] { scheduleRebuild(); }, {u"list_my"_s});
        // The login state matters because the view for an empty list differs: it asks for a login
        // or offers to add a connection.
        if (UserStore *u = UserStore::to())
            m_loginSub = u->isLogin.watch([this](const bool &) { scheduleRebuild(); }, false);
        rebuild();
    }

private:
    // Joins several changes into one rebuild: the first call sets the flag and starts a timer, and
    // further calls return until it has fired. If a login and a new list arrive in the same turn,
    // the list is built once. The rebuild also runs after the notifying code has returned, and the
    // timer is dropped if the host is destroyed first.
    void scheduleRebuild()
    {
        if (m_pending)
            return;
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            rebuild();
        });
    }
    void rebuild()
    {
        // Deleted later and not at once, because the old list may still be on the call stack, for
        // example when its own action caused the change.
        if (m_view)
            m_view->deleteLater();
        const WebdavStore *store = WebdavStore::to();
        // Without a store the list is empty, and the empty view below is shown.
        auto ctrl = MyListController<WebdavEntity_c>::make(store ? store->list_my : QList<WebdavEntity_c>());
        // The callbacks below are kept by the list, which also keeps the controller, so a strong
        // pointer here would risk a ring that never frees it. After a rebuild lock() may give
        // null, which the actions of WebdavPage accept: the store is still changed, but no old
        // rows are updated.
        std::weak_ptr<MyListController<WebdavEntity_c>> weak = ctrl;
        MyListWidgetOptions_c<WebdavEntity_c> o;
        // A caller's tap replaces the default, which opens the connection's folders; this is how
        // the same list can serve as a chooser.
        o.onItemTap = m_tap ? m_tap : WebdavPage::ItemTap([](const WebdavEntity_c &w, int) {
            SnvRoute_c::open(u"/webdav/folders"_s, QVariant::fromValue(w));
        });
        o.onAddTap = MyListCtrlBtn_c<MyList::BehaviorAction>(MyListCtrlBtnState_e::Show, [weak]() {
            return WebdavPage::addConnection(weak.lock());
        });
        o.onRemoveDo = MyListCtrlBtn_c<MyList::RemoveDoFun>(MyListCtrlBtnState_e::Show, [weak](QList<int> checked) {
            return WebdavPage::removeChosen(weak.lock(), std::move(checked));
        });
        o.onReflush = MyListEvent_c<MyListBase::ReflushFun>(MyListEventState_e::Enable, [weak]() {
            return WebdavPage::refreshList(weak.lock());
        });
        o.emptyBuilder = [weak]() -> QWidget * {
            // The login state is read each time the empty view is built, not when the callback is
            // made. A missing user store counts as not logged in.
            const UserStore *u = UserStore::to();
            if (!u || !u->isLogin.value()) {
                auto *t = new MyText(SnvLangs::tip_user_needLogin(), MyTextStyle::cross());
                t->align = Qt::AlignCenter;
                t->maxLines = 0;
                t->setObjectName(u"webdavNeedLogin"_s);
                return t;
            }
            auto *t = new MyText(u"空空如也~"_s, MyTextStyle::cross());
            t->align = Qt::AlignCenter;
            t->setObjectName(u"webdavEmpty"_s);
            MyBtnParams p;
            p.text = u"添加连接"_s;
            p.svgName = u"addition"_s;
            p.onTap = [weak] {
                auto c = weak.lock();
                if (!c)
                    return;
                // The tap handler's strong pointer lasts only for this call; the action gets a
                // weak one again, so that waiting on the add page does not keep the controller
                // alive through it.
                std::weak_ptr<MyListController<WebdavEntity_c>> again = c;
                snvDetach(MyListControllerBase::autoSave(c, [again]() { return WebdavPage::addConnection(again.lock()); }),
                          "WebdavList.add");
            };
            auto *btn = new MyBtn(p);
            btn->setObjectName(u"webdavAddBtn"_s);
            auto *box = new QWidget;
            auto *l = new QVBoxLayout(box);
            l->addStretch(1);
            l->addWidget(t);
            l->addWidget(btn, 0, Qt::AlignHCenter);
            l->addStretch(1);
            return box;
        };
        auto onEdit = [weak](WebdavEntity_c w, int) { return WebdavPage::editConnection(weak.lock(), std::move(w)); };
        // Takes the controller from the list that calls it, so it needs no capture. onEdit above
        // gets none passed in and uses the weak pointer instead.
        auto onRemove = [](WebdavListCtrl c, WebdavEntity_c w, int) { return WebdavPage::removeConnection(std::move(c), std::move(w)); };
        auto *list = new WebdavList(ctrl, o, onEdit, onRemove);
        *m_holder = list;
        // The holder now names the new list, so whoever shares it does not keep the one being
        // deleted. m_view remembers the list for the next rebuild and becomes null by itself if
        // the list is destroyed earlier.
        m_view = list;
        m_layout->addWidget(list);
    }

    WebdavPage::Holder m_holder;
    WebdavPage::ItemTap m_tap;
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_view;
    // Both subscriptions are members because their callbacks use this host; they must not outlast
    // it.
    StreamzqSubscription_c m_sub;
    StreamzqSubscription_c m_loginSub;
    bool m_pending = false;
};

// A function of its own, since its parameters live as long as the coroutine while a lambda's
// captures do not. The pointer is looked up when the menu is asked for, and a list that has gone
// gives an empty menu.
QCoro::Task<MyItemMenuAnswer_c> webdavListMenu(std::shared_ptr<QPointer<WebdavList>> self, WebdavEntity_c w, int index)
{
    QPointer<WebdavList> list = self ? *self : nullptr;
    if (!list)
        co_return MyItemMenuAnswer_c{};
    auto menu = list->onItemMenuFun(w, index);
    co_return co_await std::move(menu);
}

// The alert's confirm: the removal, then the alert closes.
QCoro::Task<QVariant> webdavListConfirmRemove(QPointer<WebdavList> self, WebdavEntity_c w, int index,
                                              std::shared_ptr<std::optional<MyListCtrlBehavior_e>> answer)
{
    // With the list gone nothing is removed and the answer stays empty, but the alert is closed
    // all the same.
    if (self) {
        auto run = self->removeOne(w, index);
        *answer = co_await std::move(run);
    }
    // Comes after the removal has been awaited, so the alert stays up while the request runs.
    MyPopup::closeTop(true);
    co_return QVariant(true);
}

// The item menu's removal: asks with the connection's name, then removes.
QCoro::Task<std::optional<MyListCtrlBehavior_e>> webdavListAskRemove(QPointer<WebdavList> self, WebdavEntity_c w, int index)
{
    // Shared with the confirm action, which writes the result here while this coroutine waits for
    // the alert. If the user cancels, nothing is written and the caller receives an empty answer.
    auto answer = std::make_shared<std::optional<MyListCtrlBehavior_e>>();
    MyAlertOptions_c a;
    a.contentStr = w.name;
    a.onConfirmAsync = [self, w, index, answer]() { return webdavListConfirmRemove(self, w, index, answer); };
    const QString title = self && self->o.removeTipTitle && !self->o.removeTipTitle->isEmpty() ? *self->o.removeTipTitle
                                                                                                  : SnvLangs::alert_MyList_remove();
    auto shown = MyPopup::showAlert(title, a);
    co_await std::move(shown);
    co_return *answer;
}

// Loads the store's own list and touches no controller. Callers copy list_my themselves
// afterwards, each in the way its action needs.
QCoro::Task<bool> webdavReload()
{
    WebdavStore *store = WebdavStore::to();
    if (!store)
        co_return false;
    auto load = store->load_createListInfo(MyLoadPlain_e::NetOrCache);
    const bool ok = co_await std::move(load);
    co_return ok;
}

} // namespace

// ---- the list ----

WebdavList::WebdavList(WebdavListCtrl controller, Options options, ItemEditFun onItemEdit, ItemRemoveDoFun onItemRemoveDo,
                       QWidget *parent)
    : WebdavList(std::move(controller), std::move(options), std::move(onItemEdit), std::move(onItemRemoveDo),
                 std::make_shared<QPointer<WebdavList>>(), parent)
{
}

// The item menu needs a pointer to this list, but its callback has to be handed to the base before
// the list exists. The public constructor therefore makes an empty shared pointer, withDefaults
// captures it, and the body fills it in. The base is built before the members, so self is copied
// for withDefaults first and moved into m_self only afterwards.
WebdavList::WebdavList(WebdavListCtrl controller, Options options, ItemEditFun onItemEdit, ItemRemoveDoFun onItemRemoveDo,
                       std::shared_ptr<QPointer<WebdavList>> self, QWidget *parent)
    : MyListWidget<WebdavEntity_c>(controller, [](const WebdavEntity_c &w, int) { return buildItemInfo(w); },
                                   withDefaults(std::move(options), self), parent),
      use_onItemEdit(std::move(onItemEdit)), use_onItemRemoveDo(std::move(onItemRemoveDo)), m_self(std::move(self))
{
    *m_self = this;
    setObjectName(u"webdavList"_s);
}

WebdavList::Options WebdavList::withDefaults(Options o, std::shared_ptr<QPointer<WebdavList>> self)
{
    // Defaults fill only what the caller left unset, so its own tags, names or menu win. Dragging
    // rows is the exception: it is switched off whatever the caller asked for.
    if (!o.itemTags)
        o.itemTags = [](const WebdavEntity_c &w, int) { return buildItemTag(w); };
    if (!o.onRemoveDoItemTip)
        o.onRemoveDoItemTip = [](const WebdavEntity_c &w, int) { return w.name; };
    o.base.enableDrop = false;
    if (!o.onItemMenu) {
        o.onItemMenu = MyListCtrlBtn_c<Options::ItemMenuFun>(
            MyListCtrlBtnState_e::Show,
            [self](const WebdavEntity_c &w, int index, QList<MySettingListItemData_c>) { return webdavListMenu(self, w, index); });
    }
    return o;
}

QWidget *WebdavList::buildItemInfo(const WebdavEntity_c &w)
{
    auto *name = new MyText(w.name, MyTextStyle::main());
    name->maxLines = 1;
    QList<QWidget *> views{name};
    // The second line is left out when there is no description, so such rows are lower and not
    // padded with an empty text.
    if (!w.depict.isEmpty()) {
        auto *depict = new MyText(w.depict, MyTextStyle::cross());
        depict->maxLines = 1;
        views << depict;
    }
    return webdavListColumn(views, 6);
}

// Only the two known values get a tag, 200 as public and 0 as private. Any other value gives none,
// so it is not shown under a wrong label.
std::optional<QString> WebdavList::itemTagText(const WebdavEntity_c &w)
{
    if (w.access == 200)
        return u"公开"_s;
    if (w.access == 0)
        return u"私有"_s;
    return std::nullopt;
}

QWidget *WebdavList::buildItemTag(const WebdavEntity_c &w)
{
    const auto text = itemTagText(w);
    return text ? new MyTag(*text) : nullptr;
}

QCoro::Task<MyItemMenuAnswer_c> WebdavList::onItemMenuFun(WebdavEntity_c w, int index)
{
    QPointer<WebdavList> self(this);
    // A strong copy for the row callbacks: the menu may still be open when the host replaces this
    // list, and the controller has to last until the action ends.
    auto ctrl = typedController;
    QList<MySettingListItemData_c> rows;
    MySettingListItemData_c edit;
    edit.leaderSvgName = u"edit"_s;
    edit.title = SnvLangs::btn_editInfo();
    edit.normalAction = [] { return new MySimpleBtn_pointRight; };
    edit.onItemTap = [self, ctrl, w, index](MySettingList *, const MySettingListItemData_c &, int) {
        // The menu closes before the edit page opens, so that it does not stay above it. The list
        // is tested after that, since closing may take time to show its effects and the list may
        // be gone.
        MyPopup::closeTop();
        if (!self || !self->use_onItemEdit)
            return;
        // The callback is copied out of the list, because it is called from inside autoSave, where
        // the list may no longer exist.
        auto fun = self->use_onItemEdit;
        snvDetach(MyListControllerBase::autoSave(ctrl, [fun, w, index]() { return fun(w, index); }), "WebdavList.edit");
    };
    rows << edit;
    MySettingListItemData_c remove;
    remove.leaderSvgName = u"subtract"_s;
    // An empty title counts like a missing one and gives the usual word for delete.
    // webdavListAskRemove applies the same rule to the alert's title.
    const QString removeTitle = o.removeTipTitle.value_or(QString());
    remove.title = removeTitle.isEmpty() ? SnvLangs::btn_delete() : removeTitle;
    remove.onItemTap = [self, ctrl, w, index, removeTitle](MySettingList *, const MySettingListItemData_c &, int) {
        MyPopup::closeTop();
        auto ask = [self, w, index]() { return webdavListAskRemove(self, w, index); };
        snvDetach(MyListControllerBase::autoSave(ctrl, ask), "WebdavList.remove");
    };
    rows << remove;
    MyItemMenuAnswer_c answer;
    answer.title = w.name;
    answer.rows = rows;
    co_return answer;
}

// Runs the creator's removal, then repairs the checked rows, which are stored as positions and
// would otherwise point one row too far. With rows 1, 3 and 5 checked, removing row 3 leaves 1 and
// 4: row 3 itself is dropped and 5 moves up by one.
QCoro::Task<std::optional<MyListCtrlBehavior_e>> WebdavList::removeOne(WebdavEntity_c w, int index)
{
    QPointer<WebdavList> self(this);
    // Copied before the wait, so the repair below works on the controller even if the list has
    // been destroyed meanwhile.
    auto ctrl = typedController;
    std::optional<MyListCtrlBehavior_e> answer;
    if (use_onItemRemoveDo) {
        auto run = use_onItemRemoveDo(ctrl, w, index);
        answer = co_await std::move(run);
    }
    if (ctrl) {
        QList<int> kept;
        for (int i : ctrl->checkIndexList) {
            if (i == index)
                continue;
            kept << (i > index ? i - 1 : i);
        }
        ctrl->checkIndexList = kept;
    }
    co_return answer;
}

// ---- the home page's wiring ----

QCoro::Task<std::optional<MyListCtrlBehavior_e>> WebdavPage::addConnection(WebdavListCtrl ctrl)
{
    // The add page answers with a bool. Closing it without an answer counts as not saved, and the
    // rows are then left alone.
    auto open = SnvRoute_c::toNamed<bool>(u"/webdav/addwebdav"_s);
    const std::optional<bool> saved = co_await std::move(open);
    // The half second is waited after any return from the page, saved or not, before the rows
    // change and the selection mode ends.
    co_await LoopSleep_c(std::chrono::milliseconds(500));
    if (saved.value_or(false) && ctrl)
        if (const WebdavStore *store = WebdavStore::to())
            ctrl->update_list(store->list_my);
    co_return MyListCtrlBehavior_e::ExitAndUpdate;
}

QCoro::Task<std::optional<MyListCtrlBehavior_e>> WebdavPage::editConnection(WebdavListCtrl ctrl, WebdavEntity_c w)
{
    auto open = SnvRoute_c::toNamed<bool>(u"/webdav/editwebdav"_s, QVariant::fromValue(w));
    const std::optional<bool> saved = co_await std::move(open);
    // Only a page closed without an answer ends here with None. Any answer, even false, goes on to
    // copy the store's list, unlike in addConnection, where false changes nothing.
    if (!saved)
        co_return MyListCtrlBehavior_e::None;
    if (ctrl)
        if (const WebdavStore *store = WebdavStore::to())
            ctrl->update_list(store->list_my);
    co_return MyListCtrlBehavior_e::SaveAndUpdate;
}

QCoro::Task<std::optional<MyListCtrlBehavior_e>> WebdavPage::removeConnection(WebdavListCtrl ctrl, WebdavEntity_c w)
{
    WebdavStore *store = WebdavStore::to();
    if (!store)
        co_return std::nullopt;
    // The result of the request is not looked at here. The list is loaded again afterwards, and
    // the rows are taken from the store rather than cut by position.
    auto remove = store->post_removeCreate(w);
    co_await std::move(remove);
    auto reload = webdavReload();
    co_await std::move(reload);
    // The store is asked for again, because the pointer from the start may be out of date after
    // two waits.
    if (ctrl)
        if (const WebdavStore *s = WebdavStore::to())
            ctrl->update_list(s->list_my, false);
    co_return MyListCtrlBehavior_e::SaveAndUpdate;
}

QCoro::Task<std::optional<MyListCtrlBehavior_e>> WebdavPage::removeChosen(WebdavListCtrl ctrl, QList<int> checked)
{
    WebdavStore *store = WebdavStore::to();
    if (!store || !ctrl)
        co_return std::nullopt;
    // The positions are sorted and made unique, then worked from the last to the first. For [4, 1,
    // 4, 9] in a list of six, the order becomes 1, 4, 9; row 9 is out of range and skipped, then 4
    // and 1 are removed, each once.
    QList<int> order = checked;
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    // A copy of the rows as they were when the user chose. The controller's list may change during
    // the requests, and the positions would then name other connections.
    const QList<WebdavEntity_c> items = ctrl->list;
    for (qsizetype k = order.size() - 1; k >= 0; --k) {
        const int i = order[k];
        if (i < 0 || i >= items.size())
            continue;
        auto remove = store->post_removeCreate(items[i]);
        co_await std::move(remove);
    }
    // One reload after all requests, not one for each, so the rows change in a single step.
    auto reload = webdavReload();
    co_await std::move(reload);
    if (const WebdavStore *s = WebdavStore::to())
        ctrl->update_list(s->list_my, false);
    co_return MyListCtrlBehavior_e::ExitAndUpdate;
}

QCoro::Task<bool> WebdavPage::refreshList(WebdavListCtrl ctrl)
{
    WebdavStore *store = WebdavStore::to();
    if (!store)
        co_return false;
    // The cache has to go before the reload, because the load used there may be answered from it
    // and a refresh would then bring back the old list.
    store->clearCache();
    auto reload = webdavReload();
    const bool ok = co_await std::move(reload);
    // When the load fails the present rows stay, and the false result tells the list that the
    // refresh did not work.
    if (ok && ctrl)
        if (const WebdavStore *s = WebdavStore::to())
            ctrl->update_list(s->list_my);
    co_return ok;
}

QWidget *WebdavPage::buildMyWebdavList(Holder holder, ItemTap onItemTap)
{
    // Returned without a parent; the caller has to put it into a layout or a page, which then owns
    // it. An empty onItemTap means the default tap, which opens the connection's folders.
    return new WebdavListHost(std::move(holder), std::move(onItemTap));
}

QWidget *WebdavPage::buildSetting()
{
    auto *btn = MyFullBtn::inContent([] { SnvRoute_c::open(u"/webdav/setting"_s); }, u"设置"_s);
    btn->setObjectName(u"webdavSettingBtn"_s);
    return MySettingContentBlock::inContent(btn);
}

QWidget *WebdavPage::build()
{
    // Shared by the two builders that make the list, so it names whichever list was built last
    // when the page changes its layout.
    auto holder = std::make_shared<QPointer<WebdavList>>();
    MyPageBaseVHParams_c p;
    p.title = u"webdav连接"_s;
    // The upright layout holds everything in one column, with the list taking the space left below
    // the setting button. In the wide layout the same parts are split: rowBody has the button and
    // a picture, rowSBody has the list.
    p.columnBody = [holder] {
        auto *w = new QWidget;
        auto *l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(buildSetting());
        l->addWidget(buildMyWebdavList(holder), 1);
        return w;
    };
    p.rowBody = [] {
        auto *w = new QWidget;
        auto *l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(buildSetting());
        l->addWidget(new MyPageSvgImg(u"cloud"_s), 1);
        return w;
    };
    p.rowSBody = [holder] { return buildMyWebdavList(holder); };
    auto *page = new MyPageBaseVH(p);
    page->setObjectName(u"webdavPage"_s);
    return page;
}

// ---- the setting page ----

QWidget *WebdavSettingPage::build()
{
    // The switch works on this copy of the store's value and not on the store itself. Without a
    // store it starts as off, and tapping it changes nothing there.
    auto flag = std::make_shared<MyRxObj_c<bool>>(WebdavStore::to() ? WebdavStore::to()->enableReadExtendOutLyric : false);
    auto row = MySettingListItemData_c::buildSwitchBoolObx(
        flag, u"读取外置歌词"_s,
        u"• 默认关闭；建议使用『同步歌曲信息』功能代替\n• 播放时是否读取 WebDAV 歌曲的外置歌词\n• 开启会增加播放时的网络请求频率，部分 WebDAV 服务端可能在较高访问频率时限速或拒绝访问导致播放失败。"_s,
        [flag](bool) {
            if (WebdavStore *store = WebdavStore::to()) {
                // The call takes no value, so the switch's own argument is ignored. The flag is
                // then read back from the store, which makes the row show what the store really
                // holds.
                store->setEnableReadExtendOutLyric();
                flag->setValue(store->enableReadExtendOutLyric);
            }
        });
    auto *list = new MySettingList({row}, true);
    list->setObjectName(u"webdavSettingList"_s);
    auto *content = new MyPageContent({MySettingContentBlock::inContent(list)});
    auto *page = new MyPageBase(u"Webdav设置"_s, content);
    page->setObjectName(u"webdavSettingPage"_s);
    // The row follows the store (a change made elsewhere).
    if (WebdavStore *store = WebdavStore::to()) {
        auto sub = std::make_shared<StreamzqSubscription_c>(store->addWatcher(
            [flag] {
                // Sets the flag only when it differs. After a tap on this page the store's notice
                // may find the flag already right, and the row is then not notified again for
                // nothing.
                if (const WebdavStore *s = WebdavStore::to())
                    if (flag->value() != std::optional<bool>(s->enableReadExtendOutLyric))
                        flag->setValue(s->enableReadExtendOutLyric);
            },
            {u"enableReadExtendOutLyric"_s}));
        // The subscription lives as long as the page.
        struct Keep : QObject
        {
            std::shared_ptr<StreamzqSubscription_c> s;
        };
        // As a child of the page this object is deleted with it, and the subscription it holds
        // goes too, so the watcher does not outlast the row it updates.
        auto *keep = new Keep;
        keep->s = sub;
        keep->setParent(page);
    }
    return page;
}

// ---- routes ----

void WebdavPages_c::registerRoutes()
{
    // These paths must match the ones opened elsewhere, such as "/webdav/addwebdav" in
    // addConnection. The add and edit pages share one builder, told apart by its first argument,
    // and edit expects the connection as the route's argument.
    SnvRoute_c::registerPage(u"/webdav"_s, [](const QVariant &) { return WebdavPage::build(); });
    SnvRoute_c::registerPage(u"/webdav/setting"_s, [](const QVariant &) { return WebdavSettingPage::build(); });
    SnvRoute_c::registerPage(u"/webdav/addwebdav"_s, [](const QVariant &a) { return AddWebdav::build(false, a); });
    SnvRoute_c::registerPage(u"/webdav/editwebdav"_s, [](const QVariant &a) { return AddWebdav::build(true, a); });
    SnvRoute_c::registerPage(u"/webdav/folders"_s, [](const QVariant &a) { return WebdavFileListPage::build(a); });
}
