/*
 * Builds the view of a list of lyrics: the text and tag of a row, the page for an empty list, and
 * the menus of a row and of the whole list. Control enters at build, which joins these parts with
 * the caller's args into one list widget and puts in defaults for handlers the caller left out,
 * such as saving a new order through LyricStore. Menu taps close the menu first and then run
 * detached coroutines that ask, act and let the controller save. The closures given to the widget
 * hold the controller weakly and come back empty once it is gone.
 */
#include "lyricstore/lyric_entity_list.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/text/string_util.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/popup/my_popup.h"
#include "kit/setting_rows.h"
#include "kit/text_views.h"
#include "lyricstore/lyric_store.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QWidget *LyricEntityList::buildItemInfo(const LyricEntity_c &lyric)
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(int(r(30)), 0, 0, 0);
    // Equal stretches above and below keep the text centred in height, with one line or with two.
    l->addStretch(1);
    auto *name = new MyTextMain(lyric.name, MyTextStyle::main(std::nullopt, std::nullopt, 400));
    l->addWidget(name);
    if (!lyric.artist.isEmpty())
        l->addWidget(new MyTextCross(lyric.artist));
    l->addStretch(1);
    return w;
}

QWidget *LyricEntityList::buildItemTag(const LyricEntity_c &lyric)
{
    switch (lyric.timeType) {
    case LyricTimeType_e::Line:
        return new MyTag(u"逐行"_s, std::nullopt, nullptr, std::nullopt, QColor::fromRgba(0xFFEBC2CE));
    case LyricTimeType_e::Verbatim:
        return new MyTag(u"逐字"_s);
    case LyricTimeType_e::Unknown:
        break;
    }
    // Reached for an unknown time type; null stands for no tag.
    return nullptr;
}

QWidget *LyricEntityList::buildEmpty(bool enableShowEmptyAdd, bool showAdd, std::function<void()> onAdd)
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    LyricStore *store = LyricStore::to();
    // A missing store is treated like a signed-out user. The page reads this when it is built and
    // does not follow a later login by itself.
    if (store && store->isSignedIn()) {
        w->setMinimumHeight(int(r(600)));
        auto *text = new MyTextCross(u"• 『空空如也』\n• 在这里可以制作歌词，可拖入本地歌词文件上传，或点击右上角三个点上传歌词"_s);
        text->setObjectName(u"lyricListEmptyTip"_s);
        text->maxLines = 0; // both lines, wrapped, never cut
        text->elide = false;
        text->align = Qt::AlignCenter;
        l->addStretch(1);
        l->addWidget(text);
        if (enableShowEmptyAdd && showAdd) {
            MyBtnParams p;
            p.svgName = u"addition"_s;
            p.text = u"添加歌词"_s;
            p.onTap = std::move(onAdd);
            l->addWidget(new MyBtn(p), 0, Qt::AlignHCenter);
        }
        l->addStretch(1);
    } else {
        w->setMinimumHeight(int(r(400)));
        l->addStretch(1);
        l->addWidget(new MyTextCross(u"请先登录Sonvia账号"_s), 0, Qt::AlignHCenter);
        l->addStretch(1);
    }
    return w;
}

namespace {

MySettingListItemData_c entityMenuRow(const QString &icon, const QString &title, std::optional<QString> info, bool arrow,
                                      bool enable, std::function<void()> action)
{
    MySettingListItemData_c row;
    row.leaderSvgName = icon;
    row.title = title;
    row.infoCross = std::move(info);
    row.longInfo = MySettingListItemData_c::isLongInfo(row.infoCross);
    if (arrow)
        row.normalAction = [] { return new MySimpleBtn_pointRight; };
    row.enable = enable;
    // The tap handler is set only for an enabled row that has an action, so a disabled row has
    // nothing to run even if it is tapped.
    if (enable && action)
        row.onItemTap = [action](MySettingList *, const MySettingListItemData_c &, int) { action(); };
    return row;
}

QString entityXtr(const char *key) { return SnvTranslationExtension::xtr(QString::fromLatin1(key)); }

QCoro::Task<> entityEditDo(LyricEntityListArgs_c::ItemEditFun edit, LyricEntity_c lyric, int index)
{
    // closeTop closes whatever popup is on top, so it has to run before edit, which may open one
    // of its own.
    MyPopup::closeTop();
    auto run = edit(lyric, index);
    const bool reload = co_await std::move(run);
    if (!reload)
        co_return;
    // The store is looked up only after the edit has finished, because it may have changed or gone
    // during that wait.
    if (LyricStore *s = LyricStore::to()) {
        auto load = s->load_created();
        co_await std::move(load);
    }
}

QCoro::Task<std::optional<MyListCtrlBehavior_e>> entityRemoveAsk(LyricEntityCtrl_c ctrl, LyricEntityListArgs_c::ItemRemoveDoFun remove,
                                                                 QString title, LyricEntity_c lyric, int index)
{
    // Shared with the confirm callback, which sets it. It stays false when the user cancels, so
    // cancelling and a failed removal both end as "no change".
    auto removed = std::make_shared<bool>(false);
    MyAlertOptions_c o;
    o.contentStr = lyric.name;
    o.onConfirmAsync = [ctrl, remove, lyric, index, removed]() -> QCoro::Task<QVariant> {
        auto run = remove(ctrl, lyric, index);
        *removed = co_await std::move(run);
        // The alert stays open until the removal has finished, and closes whether or not it
        // succeeded.
        MyPopup::closeTop();
        co_return QVariant(*removed);
    };
    auto ask = MyPopup::showAlert(title, o);
    co_await std::move(ask);
    if (!*removed)
        co_return MyListCtrlBehavior_e::None;
    // Checked rows are kept as indexes, so they are shifted only once the removal is certain;
    // doing it earlier would move the marks to wrong rows after a cancel.
    ctrl->checkIndexList = LyricEntityList::checkedAfterRemove(ctrl->checkIndexList, index);
    co_return MyListCtrlBehavior_e::SaveAndUpdate;
}

QCoro::Task<> entityRemoveDo(LyricEntityCtrl_c ctrl, LyricEntityListArgs_c::ItemRemoveDoFun remove, QString title, LyricEntity_c lyric,
                             int index)
{
    MyPopup::closeTop();
    // autoSave gets the question as a callback and acts on the behavior it returns: None leaves
    // the list alone, SaveAndUpdate follows a removal.
    auto run = MyListControllerBase::autoSave(ctrl, [ctrl, remove, title, lyric, index]() {
        return entityRemoveAsk(ctrl, remove, title, lyric, index);
    });
    co_await std::move(run);
}

QCoro::Task<std::optional<MyList::MenuRows>> entityMenuTap(LyricEntityCtrl_c ctrl, LyricEntityListArgs_c args, MyList::MenuRows rows,
                                                           bool isEdit)
{
    MyList::MenuTapFun base = args.onMenuTap ? args.onMenuTap : MyList::defOnMenuTap();
    auto run = base(std::move(rows), isEdit);
    std::optional<MyList::MenuRows> given = co_await std::move(run);
    // Without search the handler's answer is passed on as it is, null included. With search, null
    // becomes an empty list, so the menu then consists of the search row alone.
    if (!args.enableSearch)
        co_return given;
    co_return LyricEntityList::menuRows(ctrl, args, given.value_or(MyList::MenuRows()));
}

} // namespace

QList<int> LyricEntityList::checkedAfterRemove(const QList<int> &checked, int removed)
{
    // Indexes behind the removed row move up by one and the removed one drops out: checked [1, 3,
    // 5] with row 3 removed gives [1, 4].
    QList<int> out;
    for (int i : checked) {
        if (i == removed)
            continue;
        out << (i > removed ? i - 1 : i);
    }
    return out;
}

MyItemMenuAnswer_c LyricEntityList::itemMenu(Controller controller, const LyricEntityListArgs_c &args, const LyricEntity_c &lyric,
                                             int index, QList<MySettingListItemData_c> baseRows)
{
    MyItemMenuAnswer_c answer;
    answer.title = lyric.name;
    QList<MySettingListItemData_c> rows;
    if (args.onItemEdit && !args.onItemEdit->isHide()) {
        // A hidden edit button gives no row at all, while a disabled one, or one without a
        // function, still shows its row but cannot be tapped.
        const bool enable = !args.onItemEdit->isDisable() && args.onItemEdit->fun;
        auto edit = args.onItemEdit->fun;
        rows << entityMenuRow(u"edit"_s, entityXtr("btn_editInfo"), std::nullopt, true, enable, [edit, lyric, index] {
            snvDetach(entityEditDo(edit, lyric, index), "LyricEntityList.edit");
        });
    }
    if (args.onItemRemoveDo) {
        const QString title = args.removeTipTitle.value_or(entityXtr("btn_delete"));
        // A title from the caller serves both the menu row and the alert. Only the defaults
        // differ, a short label for the row and a question for the alert.
        const QString askTitle = args.removeTipTitle.value_or(entityXtr("alert_MyList_remove"));
        auto remove = args.onItemRemoveDo;
        rows << entityMenuRow(u"subtract"_s, title, u"旧的不去，新的不来"_s, false, true, [controller, remove, askTitle, lyric, index] {
            snvDetach(entityRemoveDo(controller, remove, askTitle, lyric, index), "LyricEntityList.remove");
        });
    }
    // The list's own rows come last, after edit and remove.
    rows += baseRows;
    answer.rows = rows;
    return answer;
}

QList<MySettingListItemData_c> LyricEntityList::menuRows(Controller controller, const LyricEntityListArgs_c &args,
                                                         QList<MySettingListItemData_c> baseRows)
{
    QList<MySettingListItemData_c> rows;
    if (args.enableSearch) {
        // The row holds the controller weakly and the args by copy, since it is tapped long after
        // this call has returned. If the controller has gone by then, the tap only closes the
        // menu.
        std::weak_ptr<MyListController<LyricEntity_c>> weak = controller;
        rows << entityMenuRow(u"search"_s, entityXtr("labelText_search"), u"众里寻她千百度，蓦然回首"_s, true, true, [weak, args] {
            MyPopup::closeTop();
            if (auto c = weak.lock())
                snvDetach(openSearch(c, args), "LyricEntityList.search");
        });
    }
    return rows + baseRows;
}

MyListWidget<LyricEntity_c> *LyricEntityList::build(Controller controller, LyricEntityListArgs_c args, QWidget *parent)
{
    MyListWidgetOptions_c<LyricEntity_c> o;
    o.itemTags = [](const LyricEntity_c &l, int) { return buildItemTag(l); };
    o.selected = args.selected;
    o.onItemTap = args.onItemTap;
    o.onPositionTap = args.onPositionTap;
    o.onAddTap = args.onAddTap;
    o.onEditOpen = args.onEditOpen;
    o.onReflush = args.onReflush;
    o.onRemoveDo = args.onRemoveDo;
    o.removeTipTitle = args.removeTipTitle;
    o.onRemoveDoItemTip = [](const LyricEntity_c &l, int) { return l.name; };
    // Taken before the controller is moved into the widget at the end. Strong references in these
    // closures would form a cycle, because the widget that holds the controller also holds them.
    std::weak_ptr<MyListController<LyricEntity_c>> weak = controller;
    if (args.onItemMenu) {
        o.onItemMenu = args.onItemMenu;
    } else {
        o.onItemMenu = MyListCtrlBtn_c<MyListWidgetOptions_c<LyricEntity_c>::ItemMenuFun>(
            MyListCtrlBtnState_e::Show,
            [weak, args](const LyricEntity_c &l, int i, QList<MySettingListItemData_c> rows) -> QCoro::Task<MyItemMenuAnswer_c> {
                auto c = weak.lock();
                co_return c ? itemMenu(c, args, l, i, std::move(rows)) : MyItemMenuAnswer_c{};
            });
    }
    // Not a coroutine itself: it hands its values to entityMenuTap as parameters, so that task
    // does not depend on this closure. The branch for a lost controller likewise uses a lambda
    // without captures.
    o.onMenuTap = [weak, args](MyList::MenuRows rows, bool isEdit) -> QCoro::Task<std::optional<MyList::MenuRows>> {
        auto c = weak.lock();
        if (!c)
            return []() -> QCoro::Task<std::optional<MyList::MenuRows>> { co_return std::nullopt; }();
        return entityMenuTap(c, args, std::move(rows), isEdit);
    };
    if (args.onEditSave) {
        o.onEditSave = args.onEditSave;
    } else {
        o.onEditSave = MyListCtrlBtn_c<MyListWidgetOptions_c<LyricEntity_c>::EditSaveFun>(
            MyListCtrlBtnState_e::Show, [](const QList<LyricEntity_c> &list, bool) -> QCoro::Task<bool> {
                LyricStore *s = LyricStore::to();
                if (!s)
                    co_return false;
                // The new order is sent as the full list of ids in row order. False is returned
                // when there is no store or the server refuses.
                QList<qint64> ids;
                for (const LyricEntity_c &l : list)
                    ids << l.lrcid;
                co_return co_await s->post_order_create(ids);
            });
    }
    if (args.emptyBuilder) {
        o.emptyBuilder = args.emptyBuilder;
    } else {
        const bool showAdd = args.onEditOpen.isShow();
        MyList::BehaviorAction add = args.onAddTap ? args.onAddTap->fun : MyList::BehaviorAction();
        // Stays empty when the caller gave no add action.
        std::function<void()> onAdd;
        if (add)
            onAdd = [weak, add] {
                if (auto c = weak.lock())
                    snvDetach([](LyricEntityCtrl_c c, MyList::BehaviorAction add) -> QCoro::Task<> {
                        auto run = MyListControllerBase::autoSave(c, add);
                        co_await std::move(run);
                    }(c, add), "LyricEntityList.add");
            };
        // buildEmpty runs each time the builder is called, so the sign-in state is read anew,
        // whereas the two flags keep the values they had when build ran.
        o.emptyBuilder = [enableAdd = args.enableShowEmptyAdd, showAdd, onAdd]() { return buildEmpty(enableAdd, showAdd, onAdd); };
    }
    o.base.enableCheck = args.enableCheck;
    return new MyListWidget<LyricEntity_c>(std::move(controller), [](const LyricEntity_c &l, int) { return buildItemInfo(l); },
                                           std::move(o), parent);
}

