// The pick-a-playlist sheets of PlayListsDetail: one playlist, or one playlist per group.
#include "lists/playlist_pick_sheets.h"

#include "account/user_store.h"
#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/loop_clock.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/halves_box.h"
#include "kit/icons.h"
#include "kit/inputs.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "kit/tap_area.h"
#include "kit/text_views.h"
#include "library/playlist_store.h"
#include "lists/lists_search_bar.h"
#include "lists/lists_state.h"
#include "lists/song_bottom_sheet.h"

#include <QBoxLayout>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// A missing user store counts as signed out, so callers need no null check of their own.
bool pickSignedIn()
{
    const UserStore *u = UserStore::to();
    return u && u->isLogin.value();
}

// Reads the store on each call, so callers get the lists as they are now, not as they were when
// the sheet opened. Any kind other than Mine yields the local lists, and a missing store yields an
// empty list.
QList<PlaylistEntity_c> pickListsOf(PlayListContentType_e kind)
{
    const PlaylistStore *s = PlaylistStore::to();
    if (!s)
        return {};
    return kind == PlayListContentType_e::Mine ? s->lists_my : s->lists_local;
}

// The sheet's state while it is open.
struct PickState_c
{
    // Shared with showSelectPlaylist, which reads it after the sheet has closed. It stays empty
    // unless a row or the favourites card is tapped.
    std::shared_ptr<std::optional<PlaylistEntity_c>> chosen;
    PlayListContentType_e kind = PlayListContentType_e::Local;
    MyTextHolder text = std::make_shared<QString>();
    PlaylistListCtrlPtr ctrl;
    // Holds at most one pending delayed search; assigning a new timer destroys the previous one.
    std::unique_ptr<LoopTimer_c> searchTimer;
};

} // namespace

// Builds the whole sheet around one shared PickState_c that the handlers capture, so the search
// bar, kind switch, list and create buttons agree on the kind shown. A pick is delivered by
// writing `chosen` and closing the top popup; nothing is returned through the widget.
QWidget *PlayListsDetail::buildSelectBody(std::shared_ptr<std::optional<PlaylistEntity_c>> chosen, HeaderBuilder headerBuilder)
{
    auto st = std::make_shared<PickState_c>();
    st->chosen = std::move(chosen);
    st->kind = pickSignedIn() ? ListsState_c::musicPageContentType : PlayListContentType_e::Local;
    // Star has no button in the switch below. Left as it is, neither button would be highlighted,
    // and the create action would answer at once without opening a page.
    if (st->kind == PlayListContentType_e::Star)
        st->kind = PlayListContentType_e::Local;
    st->ctrl = PlaylistListCtrl::make(pickListsOf(st->kind), {}, initControllerWorker());
    st->ctrl->initialize();

    // The search block: the field and the search history under it. A search filters the kind
    // shown by the text.
    auto history = std::make_shared<MySearchHistory>(MySearchHistory::listRow);
    // Filters the store's full lists rather than the rows on screen, so shortening the text brings
    // back rows that an earlier search dropped.
    auto *bar = new ListsSearchBar_c(history, [st](const QString &text) {
        *st->text = text;
        st->ctrl->update_list(searchList(pickListsOf(st->kind), text));
    });
    bar->setObjectName(u"pickSearch"_s);
    QPointer<ListsSearchBar_c> barGuard = bar;

    auto *fav = BuildPlaylistFavory::build(false, [st] {
        if (!pickSignedIn()) {
            MyPopup::showEasyToast(SnvLangs::tip_user_needLogin());
            return;
        }
        // The pick is written before the popup closes, because closing it lets showSelectPlaylist
        // go on and read the value. Without a store the sheet still closes, with nothing chosen.
        if (const PlaylistStore *s = PlaylistStore::to())
            *st->chosen = s->playlist_favory.value();
        MyPopup::closeTop();
    });

    // Kind switch: Local, then Mine; the kind shown is the highlighted one.
    auto *kinds = new QWidget;
    kinds->setObjectName(u"pickKinds"_s);
    auto *kl = new QHBoxLayout(kinds);
    kl->setContentsMargins(int(r(50)), int(r(10)), int(r(50)), int(r(10)));
    // Shared because each button's handler must reach both buttons, including the one appended
    // after that handler was made. The entries are guarded pointers; the layout's parent widget
    // owns the buttons.
    auto kindBtns = std::make_shared<QList<std::pair<PlayListContentType_e, QPointer<MyBtn>>>>();
    for (PlayListContentType_e k : {PlayListContentType_e::Local, PlayListContentType_e::Mine}) {
        MyBtnParams kp;
        kp.text = k == PlayListContentType_e::Local ? SnvLangs::btn_localPlaylist() : SnvLangs::btn_createdPlaylist();
        kp.shadow = false;
        kp.selected = st->kind == k;
        // The new kind's full list appears at once, and the search runs again half a second later
        // to apply the text still in the field. Tapping Mine 200 ms after Local replaces the first
        // timer, so a single search runs, 500 ms after the second tap.
        kp.onTap = [st, k, barGuard, kindBtns] {
            st->kind = k;
            for (const auto &[kind, b] : std::as_const(*kindBtns)) {
                if (!b)
                    continue;
                b->painter.params.selected = kind == k;
                b->update();
            }
            st->ctrl->update_list(pickListsOf(k));
            st->searchTimer = LoopClock_c::current().startTimer(std::chrono::milliseconds(500), [barGuard] {
                if (barGuard)
                    barGuard->search();
            });
        };
        auto *b = new MyBtn(kp);
        b->setObjectName(k == PlayListContentType_e::Local ? u"kindLocal"_s : u"kindMine"_s);
        kindBtns->append({k, b});
        kl->addWidget(b);
    }
    kl->addStretch(1);

    PlayListsDetailOptions_c o;
    o.enableDrop = false;
    o.enableCheck = false;
    o.enable_indexBar = true;
    // The list's own search is off because the sheet has its search bar outside the list.
    o.enable_search = false;
    o.onItemMenu = MyListCtrlBtn_c<MyListWidgetOptions_c<PlaylistEntity_c>::ItemMenuFun>::hide();
    o.onEditOpen = MyListCtrlBtn_c<MyList::EditOpenFun>::hide();
    o.selected = [](const PlaylistEntity_c &, int) { return false; };
    if (headerBuilder) {
        auto kindNow = st;
        // The kind is read each time the header is built, not when the sheet opens, so a header
        // rebuilt after a switch matches the list shown.
        o.headerBuilder = [headerBuilder, kindNow]() { return headerBuilder(kindNow->kind); };
    }
    o.onItemTap = [st](const PlaylistEntity_c &l, int) {
        *st->chosen = l;
        MyPopup::closeTop();
    };
    // The add button and the empty list's button create a playlist of the kind shown.
    std::weak_ptr<PlaylistListCtrl> weakCtrl = st->ctrl;
    // The kind is read when the action runs, so one closure serves both kinds and both entry
    // points, the add action and the empty list's button.
    auto create = [st, weakCtrl]() -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
        auto run = createdPlaylist_onAddTap(weakCtrl.lock(), st->kind);
        co_return co_await std::move(run);
    };
    o.onAddTap = MyListCtrlBtn_c<MyList::BehaviorAction>(MyListCtrlBtnState_e::Show, create);
    o.emptyBuilder = [st, weakCtrl, create] {
        MyBtnParams cp;
        cp.svgName = u"addition"_s;
        cp.text = st->kind == PlayListContentType_e::Mine ? SnvLangs::btn_createNetPlaylist() : SnvLangs::btn_createLocalPlaylist();
        cp.shadow = true;
        cp.onTap = [weakCtrl, create] {
            if (auto c = weakCtrl.lock())
                snvDetach(MyListControllerBase::autoSave(c, create), "PlayListsDetail.pickCreate");
        };
        auto *b = new MyBtn(cp);
        b->setObjectName(u"pickCreate"_s);
        auto *centre = new QWidget;
        auto *cl = new QHBoxLayout(centre);
        cl->setContentsMargins(0, 0, 0, 0);
        cl->addWidget(b, 0, Qt::AlignCenter);
        return static_cast<QWidget *>(new MySizedBox(std::nullopt, 400, centre));
    };
    auto *list = new PlayListsDetail(st->ctrl, o);
    list->setObjectName(u"pickList"_s);

    // The search block and the favourites card over, or beside, the kind switch and the list;
    // stacked, the switch and the list keep room for a few rows.
    auto *left = new QWidget;
    auto *lc = new QVBoxLayout(left);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->addWidget(bar);
    lc->addWidget(fav);
    lc->addStretch(1);
    auto *right = new QWidget;
    auto *rc = new QVBoxLayout(right);
    rc->setContentsMargins(0, 0, 0, 0);
    rc->addWidget(kinds);
    rc->addWidget(list, 1);
    auto *body = new MyHalvesBox(left, right, 900);
    body->setObjectName(u"pickPlaylistBody"_s);
    // The search timer ends with the sheet.
    QObject::connect(body, &QObject::destroyed, body, [st] { st->searchTimer.reset(); });
    return body;
}

// Suspends until the sheet closes, then returns the pick, or nullopt when it was dismissed without
// one.
QCoro::Task<std::optional<PlaylistEntity_c>> PlayListsDetail::showSelectPlaylist(std::optional<QString> title, HeaderBuilder headerBuilder)
{
    auto chosen = std::make_shared<std::optional<PlaylistEntity_c>>();
    MyBottomSheetOptions_c o;
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxSize(h); };
    auto show = MyPopup::showBottomSheet([chosen, headerBuilder]() -> QWidget * { return buildSelectBody(chosen, headerBuilder); },
                                         title.value_or(SnvLangs::title_selectPlaylist()), o);
    co_await std::move(show);
    co_return *chosen;
}

// Only composes the confirmation text; it creates nothing. Names are matched against the current
// lists of `kind`, so the same groups can read differently for local and server playlists.
QString PlayListsDetail::groupCreateText(const SnvDirGroups &groups, const QString &groupWord, int songCount, PlayListContentType_e kind)
{
    IgnoreCaseSetzq_c names;
    for (const auto &l : pickListsOf(kind))
        names.insert(l.name);
    QString lines;
    for (int i = 0; i < groups.size(); ++i) {
        const auto &[name, group] = groups[i];
        // With an existing playlist "rock", a first group "Rock" of 12 songs gives "1:
        // Rock（歌单已存在，添加12首）"; without it the middle part reads "创建歌单并添加12首".
        lines += u"     "_s + QString::number(i + 1) + u": "_s + name + u"（"_s +
                 (names.contains(name) ? u"歌单已存在，"_s : u"创建歌单并"_s) + u"添加"_s + QString::number(group.second.size()) + u"首）\n"_s;
    }
    const QString where = kind == PlayListContentType_e::Mine ? u"在线"_s : u"本地"_s;
    return u"• 将"_s + QString::number(songCount) + u"首歌曲按第一级"_s + groupWord + u"分为"_s + QString::number(groups.size()) +
           u"组，创建并添加到"_s + where + u"歌单\n• 自动添加分组到歌单音源，可在歌单内『同步歌单音源』跟随导入新增歌曲\n• 若"_s + groupWord +
           u"名对应的歌单已存在（大小写等价），则添加对应"_s + groupWord + u"的歌曲：\n"_s + lines;
}

// Has three outcomes: a playlist and no kind for a normal pick, no playlist and a kind when group
// creation was confirmed, and both empty on dismissal. The playlists of the groups are not created
// here; the returned kind tells the caller where they belong.
QCoro::Task<std::pair<std::optional<PlaylistEntity_c>, std::optional<PlayListContentType_e>>>
PlayListsDetail::showSelectPlaylistOrMultiCreate(SnvDirGroups groups, QString groupWord, QList<SongEntity_c> songs, QString title)
{
    auto groupKind = std::make_shared<std::optional<PlayListContentType_e>>();
    HeaderBuilder header;
    // Without groups the header stays empty and this is the plain pick sheet.
    if (!groups.isEmpty()) {
        header = [groups, groupWord, songs, groupKind](PlayListContentType_e kind) -> QWidget * {
            auto *inner = new QWidget;
            auto *row = new QHBoxLayout(inner);
            // No margins of the style's own: the card's padding is the only inset.
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(int(r(20)));
            row->addWidget(new MySvg(u"add_circle_l"_s, r(100)));
            auto *col = new QVBoxLayout;
            auto *head = new MyTextMain(u"分组创建"_s);
            head->maxLines = 0;
            head->elide = false;
            col->addWidget(head);
            auto *t = new MyTextCross(u"• 将"_s + QString::number(songs.size()) + u"首歌曲按第一级"_s + groupWord + u"分为"_s +
                                      QString::number(groups.size()) + u"组，创建并添加到"_s +
                                      (kind == PlayListContentType_e::Mine ? u"在线"_s : u"本地"_s) + u"歌单"_s);
            t->maxLines = 0;
            t->elide = false;
            col->addWidget(t);
            row->addLayout(col, 1);
            row->addWidget(new MySvg(u"pointRight"_s, r(50)));
            MyContentBlockOptions_c co;
            co.borderRadius = MyBorderRadius::circular(MyRadius{30});
            // The handler keeps the kind its card was built for, so the alert and the result match
            // the text on the card.
            auto *tap = new MyGestureDetector(new MySettingContentBlock(inner, co), [groups, groupWord, songs, groupKind, kind] {
                MyAlertOptions_c a;
                a.contentStr = groupCreateText(groups, groupWord, int(songs.size()), kind);
                // Closes the alert only. The kind must be set first, since the coroutine waiting
                // on the alert tests it to decide whether to close the sheet too.
                a.onConfirm = [groupKind, kind]() -> QVariant {
                    *groupKind = kind;
                    MyPopup::closeTop();
                    return true;
                };
                // The values are passed as parameters, not captured: parameters are copied into
                // the coroutine frame, while captures would die with the temporary lambda at the
                // first suspension.
                snvDetach([](MyAlertOptions_c a, std::shared_ptr<std::optional<PlayListContentType_e>> groupKind) -> QCoro::Task<> {
                    auto show = MyPopup::showAlert(u"分组创建歌单"_s, a);
                    co_await std::move(show);
                    // Confirming closes the pick sheet as the second popup. A cancelled alert
                    // leaves the kind empty and the sheet open for another choice.
                    if (*groupKind)
                        MyPopup::closeTop();
                }(a, groupKind), "PlayListsDetail.groupAlert");
            });
            tap->setObjectName(u"groupCreate"_s);
            return tap;
        };
    }
    auto pick = showSelectPlaylist(title, header);
    const auto chosen = co_await std::move(pick);
    // A confirmed group creation wins over any playlist, so the two halves are never both set.
    co_return std::make_pair(*groupKind ? std::nullopt : chosen, *groupKind);
}
