// PlayListsDetail, MyListIcon and the favourites card.
#include "lists/playlist_pick_sheets.h"

#include "account/user_store.h"
#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/loop_clock.h"
#include "core/parsezq.h"
#include "core/text/string_util.h"
#include "kit/buttons.h"
#include "kit/icons.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "kit/list/my_setting_store_base.h"
#include "kit/popup/my_popup.h"
#include "kit/route.h"
#include "kit/tap_area.h"
#include "kit/text_views.h"
#include "kit/theme_store_base.h"
#include "library/playlist_store.h"
#include "lists/favory_background.h"
#include "lists/lists_asks.h"
#include "lists/my_song_icon.h"
#include "lists/song_append.h"
#include "lists/song_bottom_sheet.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The uid of the logged-in user, or none without a user store or login. Callers use it both as a
// login test and to recognise the user's own lists.
std::optional<qint64> plUid()
{
    const UserStore *u = UserStore::to();
    if (!u || !u->isLogin.value())
        return std::nullopt;
    return u->user.value().uid;
}

// Builds one menu row. The tap closes the menu first and runs the action after that; the other way
// round, closeTop() would hit whatever sheet the action had just opened. An empty `tap` gives a
// row that just closes the menu.
MySettingListItemData_c plRow(const QString &title, std::optional<QString> icon, std::optional<QString> img,
                              std::optional<QString> info, std::function<void()> tap)
{
    MySettingListItemData_c r;
    r.title = title;
    r.leaderSvgName = std::move(icon);
    r.leaderSvgImg = std::move(img);
    r.infoCross = std::move(info);
    r.onItemTap = [tap](MySettingList *, const MySettingListItemData_c &, int) {
        MyPopup::closeTop();
        if (tap)
            tap();
    };
    return r;
}

// Copies the options that the generic list handles itself. The rest, such as onItemTap, selected,
// onItemEdit or the enable_ switches, are read from `po` by PlayListsDetail, so a new option of
// the generic list has no effect until it is copied here.
MyListWidgetOptions_c<PlaylistEntity_c> plKitOptions(const PlayListsDetailOptions_c &po)
{
    MyListWidgetOptions_c<PlaylistEntity_c> o;
    o.emptyBuilder = po.emptyBuilder;
    o.headerBuilder = po.headerBuilder;
    o.removeTipTitle = po.removeTipTitle;
    o.positionBtnTitle = po.positionBtnTitle;
    o.onItemMenu = po.onItemMenu;
    o.onReflush = po.onReflush;
    o.onAddTap = po.onAddTap;
    o.onRemoveDo = po.onRemoveDo;
    o.onEditOpen = po.onEditOpen;
    o.onEditSave = po.onEditSave;
    o.base.enableCheck = po.enableCheck;
    o.base.enableDrop = po.enableDrop;
    return o;
}

// Plays `songs` as the content of `list`, starting with the first. The parameters are taken by
// value because callers detach this task and their own variables may be gone while it is
// suspended.
QCoro::Task<> plPlaySongs(PlaylistEntity_c list, QList<SongEntity_c> songs)
{
    PlaylistStore *store = PlaylistStore::to();
    // Also guards songs.first(), which must not be called on an empty list.
    if (!store || songs.isEmpty())
        co_return;
    list.setSongs(songs);
    auto play = store->play_ssong(list, songs.first(), true);
    co_await std::move(play);
}

// The automatic tasks of a playlist (or the favourites): "work", the number of its tasks and the
// arrow; the sheet saves the list, and `onSaved` takes the saved list.
MySettingListItemData_c plScriptRow(const PlaylistEntity_c &list, std::function<void(PlaylistEntity_c)> onSaved)
{
    auto row = plRow(SnvLangs::plugin_script(), std::nullopt, u"work"_s, std::nullopt, [list, onSaved] {
        // The list and handler are passed as arguments, not captured: arguments are copied into
        // the coroutine's frame, while captures would die with this temporary lambda at the first
        // suspension. The other detached lambdas with parameters in this file rely on the same
        // thing.
        snvDetach([](PlaylistEntity_c l, std::function<void(PlaylistEntity_c)> done) -> QCoro::Task<> {
            auto sheet = ListsAsks::showControlListScript(l);
            const std::optional<PlaylistEntity_c> saved = co_await std::move(sheet);
            // The favourites menu passes an empty handler; then the sheet's result needs no
            // further step here.
            if (saved && done)
                done(*saved);
        }(list, onSaved), "PlayListsDetail.tasks");
    });
    // Counted once when the row is built. The number shown does not follow later changes to the
    // script.
    const int n = ListsAsks::scriptTaskCount(list.script.get());
    row.normalAction = [n]() -> QWidget * {
        auto *w = new QWidget;
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new MyTextCross(QString::number(n)));
        l->addWidget(new MySvg(u"pointRight"_s, r(50)));
        return w;
    };
    return row;
}

} // namespace

// ---- MyListIcon

MyListIcon::MyListIcon(std::optional<MySrcImage_c> src, double size, double radius, QWidget *parent)
    : QWidget(parent), src(std::move(src)), boxSize(size), radius(radius)
{
    // Lets clicks pass through to the row or card that holds the icon.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(int(std::ceil(r(size))), int(std::ceil(r(size))));
    setObjectName(u"listIcon"_s);
}

// Gives an icon without a source its own picture on a plain ground instead of the song
// placeholder. A 120-unit picture in a 160-unit icon leaves 20 units above and below.
void MyListIcon::setEmptyPicture(const QString &name, double pictureHeight, const QString &objectName)
{
    // What counts is whether a source was given, not whether it loads: an icon whose file is
    // unreadable still gets the song placeholder.
    if (src)
        return;
    m_emptyPicture = true;
    auto *picture = new MySvgImage(name, r(pictureHeight), MyBoxFit_e::contain, std::nullopt, this);
    picture->setObjectName(objectName);
    picture->move((width() - picture->width()) / 2, (height() - picture->height()) / 2);
}

// The prefix differs from the one MySongIcon uses, so a playlist and a song with the same tag and
// source get different tags.
std::optional<QString> MyListIcon::getAnimationTag(const std::optional<QString> &tag, const std::optional<MySrcImage_c> &src)
{
    if (!tag || !src)
        return std::nullopt;
    return u"playlist_icon_"_s + *tag + src->toString();
}

void MyListIcon::paintEvent(QPaintEvent *)
{
    // Loaded at the first paint, in device pixels of the widget's size. The flag is set whatever
    // the outcome, so an unreadable file is tried once and not at every paint.
    if (!m_loaded) {
        m_loaded = true;
        if (src)
            if (const auto file = MySongIcon::localFileOf(*src))
                m_image = MySongIcon::loadCover(*file, (QSizeF(size()) * devicePixelRatioF()).toSize());
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double rad = std::trunc(r(radius));
    // Comes before the placeholder test, because an icon with its own empty picture has no image
    // either. Just the ground is painted here; the picture is a child widget and draws itself on
    // top.
    if (m_image.isNull() && m_emptyPicture) {
        const MyThemeStoreBase *t = MyKit_c::themeStoreOrNull();
        // Translucent white, alpha 77 of 255 in the light theme and 0x33 = 51 in the dark one.
        // Without a theme store the light value is used.
        const QColor ground = (!t || t->isLight()) ? QColor(255, 255, 255, 77) : QColor::fromRgba(0x33FFFFFF);
        QPainterPath box;
        box.addRoundedRect(rect(), rad, rad);
        p.fillPath(box, ground);
        return;
    }
    if (m_image.isNull()) {
        MySongIcon::paintPlaceholder(p, rect(), rad);
        return;
    }
    QPainterPath clip;
    clip.addRoundedRect(rect(), rad, rad);
    p.setClipPath(clip);
    p.drawImage(QRectF(rect()), m_image);
    if (const auto dim = MySvgImage::dimColor(std::nullopt))
        p.fillRect(rect(), *dim);
}

// ---- PlayListsDetail

PlayListsDetail::PlayListsDetail(PlaylistListCtrlPtr controller, PlayListsDetailOptions_c options, QWidget *parent)
    : MyListWidget<PlaylistEntity_c>(controller, {}, plKitOptions(options), parent), po(std::move(options))
{
    // The base class was set up from `options` before they were moved into `po`. From here on `po`
    // is the one to read.
    setObjectName(u"playListsDetail"_s);
    // The watchers below can be called from outside the widget, so they check this pointer before
    // touching it.
    QPointer<PlayListsDetail> self = this;
    if (po.enable_indexBar) {
        // The bar is built from both the categories and the list, so a change to either one
        // rebuilds it.
        m_cateSub = playlistCate.addWatcher([self] {
            if (self)
                self->rebuildBar();
        });
        m_listSub = controller->addWatcher([self] {
            if (self)
                self->rebuildBar();
        });
        // The first bar has to be built by hand, as the watchers are there for later changes.
        rebuildBar();
    }
    if (po.enable_checkFavory)
        m_editSub = controller->editStream.watch([](const bool &edit) {
            // The value has three states: none outside edit mode (the card shows no check box),
            // false for unticked and true for ticked.
            auto &f = BuildPlaylistFavory::isCheckFavory();
            // `!f.value()` asks whether the optional is empty, not whether it is false. A tick
            // that is already set therefore survives another edit signal.
            if (edit && !f.value())
                f.setValue(false);
            else if (!edit)
                f.setValue(std::nullopt);
        });
}

PlayListsDetail::~PlayListsDetail() = default;

void PlayListsDetail::initFunction()
{
    MyListWidget<PlaylistEntity_c>::initFunction();
    // onItemMenuFun() and createSearchPopup() read the removal handler from this member, not from
    // `po`.
    use_onItemRemoveDo = po.onItemRemoveDo;
}

// A handler given in the options replaces the default, which opens the playlist. The item is
// looked up at the tap, and an index with no item behind it is ignored.
MyListBase::IndexHandler PlayListsDetail::onItemTapFun()
{
    if (po.onItemTap)
        return [this](int i) {
            if (const PlaylistEntity_c *l = itemAt(i))
                po.onItemTap(*l, i);
        };
    return [this](int i) {
        if (const PlaylistEntity_c *l = itemAt(i))
            snvDetach(playlist_onItemTap(typedController, *l), "PlayListsDetail.open");
    };
}

// Without a test from the options, the row marked is the playlist whose pid equals the store's
// current list.
MyListBase::IndexTest PlayListsDetail::selectedFun()
{
    if (po.selected)
        return [this](int i) { const PlaylistEntity_c *l = itemAt(i); return l && po.selected(*l, i); };
    return [this](int i) {
        const PlaylistEntity_c *l = itemAt(i);
        const PlaylistStore *s = PlaylistStore::to();
        return l && s && s->currentList.value().pid == l->pid;
    };
}

// The position button scrolls to the store's current playlist. It holds the controller weakly and
// does nothing if that or the store is gone.
MyListCtrlBtn_c<MyList::PositionFun> PlayListsDetail::onPositionTapFun()
{
    std::weak_ptr<PlaylistListCtrl> weak = typedController;
    return MyListCtrlBtn_c<PositionFun>(MyListCtrlBtnState_e::Show, [weak] {
        auto c = weak.lock();
        if (const PlaylistStore *s = PlaylistStore::to(); c && s)
            s_scrollToItem(c, s->currentList.value());
    });
}

QCoro::Task<> PlayListsDetail::onEditSaveDo()
{
    // The index categories were made from the list as it was before the edit, so they are dropped
    // before saving and made again on demand.
    clearSongsCateIndex();
    auto run = MyListWidget<PlaylistEntity_c>::onEditSaveDo();
    co_await std::move(run);
}

std::function<QString(int)> PlayListsDetail::onRemoveDoItemTipFun()
{
    return [this](int i) { const PlaylistEntity_c *l = itemAt(i); return l ? l->name : QString(); };
}

// A menu given in the options is used through the base class. Otherwise the rows are built here:
// play, add and share first, then tasks, edit and delete as far as they are enabled, and the
// generic list's own rows last.
MyListCtrlBtn_c<MyListBase::ItemMenuFun> PlayListsDetail::onItemMenuFun()
{
    if (po.onItemMenu)
        return MyListWidget<PlaylistEntity_c>::onItemMenuFun();
    QPointer<PlayListsDetail> self = this;
    MyListBase::ItemMenuFun f = [self](int index, QList<MySettingListItemData_c> kitRows) -> QCoro::Task<MyItemMenuAnswer_c> {
        if (!self)
            co_return MyItemMenuAnswer_c{};
        const PlaylistEntity_c *lp = self->itemAt(index);
        if (!lp)
            co_return MyItemMenuAnswer_c{};
        // Copied out of the list, because the row actions run later, when the pointer from
        // itemAt() may no longer be valid.
        const PlaylistEntity_c l = *lp;
        QList<MySettingListItemData_c> rows;
        rows.append(plRow(SnvLangs::btn_play(), u"playMedia"_s, std::nullopt, std::nullopt, [l] {
            snvDetach([](PlaylistEntity_c l) -> QCoro::Task<> {
                auto load = showLoadPlaylistSongs(l);
                const auto songs = co_await std::move(load);
                // showLoadPlaylistSongs() has already told the user when there is nothing to play,
                // so no second message is needed.
                if (songs && !songs->isEmpty()) {
                    auto play = plPlaySongs(l, *songs);
                    co_await std::move(play);
                }
            }(l), "PlayListsDetail.play");
        }));
        rows.append(plRow(SnvLangs::btn_addToOtherSonglist(), u"share"_s, std::nullopt, std::nullopt, [l] {
            snvDetach([](PlaylistEntity_c l) -> QCoro::Task<> {
                auto load = showLoadPlaylistSongs(l);
                const auto songs = co_await std::move(load);
                if (songs)
                    co_await SongBottomSheetAppend_c::showAppendSongToList(*songs);
            }(l), "PlayListsDetail.addToList");
        }));
        rows.append(plRow(SnvLangs::btn_addToPlaylist(), u"share"_s, std::nullopt, u"将选择的歌曲添加到播放列表，并且会从下一曲开始播放"_s, [l] {
            snvDetach([](PlaylistEntity_c l) -> QCoro::Task<> {
                auto load = showLoadPlaylistSongs(l);
                const auto songs = co_await std::move(load);
                if (songs)
                    SongBottomSheetAppend_c::appendSongToPlay(*songs);
            }(l), "PlayListsDetail.addToQueue");
        }));
        if (self->po.enable_lanShare && ListsAsks::enableLanServer())
            rows.append(plRow(SnvLangs::plugin_lanServer_shareToOtherDevice(), std::nullopt, u"server"_s, std::nullopt, [l] {
                snvDetach([](PlaylistEntity_c l) -> QCoro::Task<> {
                    auto load = showLoadPlaylistSongs(l);
                    const auto songs = co_await std::move(load);
                    if (!songs)
                        co_return;
                    // `l` is the coroutine's own copy, so filling in the songs does not touch the
                    // playlist the menu was opened for.
                    l.setSongs(*songs);
                    ListsAsks::showLanShare(l, {}, false);
                }(l), "PlayListsDetail.lanShare");
            }));
        if (self->po.enable_itemScript && ListsAsks::enableScript()) {
            // The sheet can stay open for long, so the controller is held weakly and looked up
            // again once the list has been saved.
            std::weak_ptr<PlaylistListCtrl> weak = self->typedController;
            rows.append(plScriptRow(l, [weak](PlaylistEntity_c saved) {
                auto ctrl = weak.lock();
                if (!ctrl)
                    return;
                // The row is searched anew by pid and type, since its index may have changed
                // meanwhile. Only the script is taken over; the other fields keep their current
                // values.
                for (PlaylistEntity_c &x : ctrl->list)
                    if (x.pid == saved.pid && x.type == saved.type)
                        x.script = saved.script;
                ctrl->update();
            }));
        }
        // There are three cases: a hidden button gives no row, a disabled one gives a row with
        // `enable` off and no tap, and an enabled one without a function gives a row with no tap.
        if (self->po.onItemEdit && !self->po.onItemEdit->isHide()) {
            const auto edit = *self->po.onItemEdit;
            auto ctrl = self->typedController;
            auto r = plRow(SnvLangs::btn_editInfo(), std::nullopt, u"edit"_s, std::nullopt, {});
            if (edit.isDisable() || !edit.fun) {
                r.enable = !edit.isDisable();
                r.onItemTap = {};
            } else {
                // This replaces the handler that plRow() made, so it has to close the menu itself.
                r.onItemTap = [edit, ctrl, l, index](MySettingList *, const MySettingListItemData_c &, int) {
                    MyPopup::closeTop();
                    auto fun = edit.fun;
                    // The edit runs inside autoSave, which receives the behavior the handler
                    // answers with, for instance SaveAndUpdate or nothing after a cancelled edit.
                    snvDetach(MyListControllerBase::autoSave(ctrl, [fun, l, index]() -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
                        auto run = fun(l, index);
                        co_return co_await std::move(run);
                    }), "PlayListsDetail.edit");
                };
            }
            rows.append(r);
        }
        if (self->use_onItemRemoveDo) {
            auto removeDo = self->use_onItemRemoveDo;
            auto ctrl = self->typedController;
            auto r = plRow(SnvLangs::btn_delete(), u"subtract"_s, std::nullopt, u"旧的不去，新的不来"_s, [removeDo, ctrl, l, index] {
                snvDetach(MyListControllerBase::autoSave(ctrl, [removeDo, ctrl, l, index]() -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
                    // Shared between the alert's callback and the coroutine waiting for the alert.
                    // If it stays false, the alert was closed without confirming and nothing is
                    // saved.
                    auto confirmed = std::make_shared<bool>(false);
                    MyAlertOptions_c o;
                    o.contentStr = l.name;
                    o.onConfirmAsync = [removeDo, ctrl, l, index, confirmed]() -> QCoro::Task<QVariant> {
                        *confirmed = true;
                        // The removal is awaited before the alert is closed, so SaveAndUpdate is
                        // answered only after the removal has finished.
                        auto run = removeDo(ctrl, l, index);
                        co_await std::move(run);
                        MyPopup::closeTop();
                        co_return QVariant();
                    };
                    auto show = MyPopup::showAlert(u"确认删除？"_s, o);
                    co_await std::move(show);
                    co_return *confirmed ? std::optional<MyListCtrlBehavior_e>(MyListCtrlBehavior_e::SaveAndUpdate) : std::nullopt;
                }), "PlayListsDetail.remove");
            });
            rows.append(r);
        }
        rows.append(kitRows);
        std::optional<QString> depict;
        // The PID line needs a pid of at least 1 and type 100 or 200. A list of type 101 gets
        // none, whatever its pid.
        if (l.pid >= 1 && (l.type == 200 || l.type == 100))
            depict = u"• PID: "_s + QString::number(l.pid);
        co_return MyItemMenuAnswer_c{l.name, depict, rows};
    };
    return MyListCtrlBtn_c<MyListBase::ItemMenuFun>(MyListCtrlBtnState_e::Show, f);
}

MyList::MenuTapFun PlayListsDetail::onMenuTapFun()
{
    QPointer<PlayListsDetail> self = this;
    return [self](MenuRows kitRows, bool isEdit) -> QCoro::Task<std::optional<MenuRows>> {
        // With the widget gone, the generic rows are handed back unchanged.
        if (!self)
            co_return kitRows;
        MenuRows rows;
        // Turns an action on songs into a tap handler: the tap gathers the songs of the ticked
        // playlists and runs `act` on them. If nothing is ticked or no songs are found,
        // showLoadCheckSongList() shows the message and `act` is not called.
        auto withChecked = [self](std::function<void(QList<SongEntity_c>)> act) {
            return [self, act] {
                if (!self)
                    return;
                snvDetach([](QPointer<PlayListsDetail> self, std::function<void(QList<SongEntity_c>)> act) -> QCoro::Task<> {
                    if (!self)
                        co_return;
                    auto pick = self->showLoadCheckSongList();
                    const auto songs = co_await std::move(pick);
                    if (songs)
                        act(*songs);
                }(self, act), "PlayListsDetail.checked");
            };
        };
        if (self->po.enableCheck)
            rows.append(plRow(SnvLangs::btn_play(), u"playMedia"_s, std::nullopt, std::nullopt, withChecked([](QList<SongEntity_c> songs) {
                // The songs may come from several playlists, so there is no single list to play
                // them from; a newly created one stands in for it.
                snvDetach(plPlaySongs(PlaylistPid_e::createPlaylist_ExternalFolder(), songs), "PlayListsDetail.playChecked");
            })));
        if (self->po.enable_search)
            rows.append(plRow(SnvLangs::labelText_search(), std::nullopt, u"search"_s, u"众里寻她千百度，蓦然回首"_s, [self] {
                if (self)
                    snvDetach(self->createSearchPopup(), "PlayListsDetail.search");
            }));
        // The same condition as for the play row above, tested again so that the search row comes
        // between the two groups.
        if (self->po.enableCheck) {
            rows.append(plRow(SnvLangs::btn_addToOtherSonglist(), u"share"_s, std::nullopt, std::nullopt, withChecked([](QList<SongEntity_c> songs) {
                snvDetach(SongBottomSheetAppend_c::showAppendSongToList(songs), "PlayListsDetail.addCheckedToList");
            })));
            rows.append(plRow(SnvLangs::btn_addToPlaylist(), u"share"_s, std::nullopt, u"将选择的歌曲添加到播放列表，并且会从下一曲开始播放"_s,
                              withChecked([](QList<SongEntity_c> songs) { SongBottomSheetAppend_c::appendSongToPlay(songs); })));
            if (self->po.enable_lanShare && ListsAsks::enableLanServer())
                rows.append(plRow(SnvLangs::plugin_lanServer_shareToOtherDevice(), std::nullopt, u"server"_s, std::nullopt,
                                  withChecked([](QList<SongEntity_c> songs) { ListsAsks::showLanShare(std::nullopt, songs, false); })));
        }
        rows.append(kitRows);
        // The owner's handler gets the complete set of rows, generic ones included, and its answer
        // is used in place of them.
        if (self->po.onMenuTap) {
            auto run = self->po.onMenuTap(rows, isEdit);
            co_return co_await std::move(run);
        }
        co_return rows;
    };
}

// The picture at the start of a row, or nullptr for none. In the grid it is 600 units wide and not
// subject to the icon setting; in the other layouts it is 160 units wide and can be switched off.
QWidget *PlayListsDetail::buildItemLeading(int index)
{
    const PlaylistEntity_c *l = itemAt(index);
    if (!l)
        return nullptr;
    const bool grid = controller->useLayoutType() == MyListLayoutType_e::GridBox;
    std::optional<MySrcImage_c> src;
    if (grid) {
        // The playlist's own icon goes first, then that of its first song. If both are missing,
        // the icon paints the placeholder.
        src = l->icon.src.isEmpty() ? l->first_song_icon : std::optional<MySrcImage_c>(l->icon);
        return new MyListIcon(src, 600, 30);
    }
    const MySettingStoreBase *s = MySettingStoreBase::current();
    // Without a settings store the icons are shown.
    if (s && !s->isShowIconInSongs)
        return nullptr;
    src = l->tryGetIcon_96();
    // The small version of the icon is preferred. When it is missing or empty, the choice falls
    // back to the same order as in the grid.
    if (!src || src->src.isEmpty())
        src = l->icon.src.isEmpty() ? l->first_song_icon : std::optional<MySrcImage_c>(l->icon);
    return new MyListIcon(src, 160, 25);
}

QWidget *PlayListsDetail::buildItemInfo(int index)
{
    const PlaylistEntity_c *l = itemAt(index);
    if (!l)
        return nullptr;
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(int(r(30)), 0, 0, 0);
    col->setSpacing(0);
    // Together with the stretch at the end, this centres the name and the tag row vertically.
    col->addStretch(1);
    // A state other than 200 hides the real name behind the "unavailable" text, the same state
    // that playlist_onItemTap() refuses to open.
    auto *name = new MyTextMain(l->state == 200 ? l->name : SnvLangs::tip_playlist_unavailable(),
                                MyTextStyle::main(std::nullopt, std::nullopt, 400));
    name->setObjectName(u"playlistName"_s);
    col->addWidget(name);
    col->addSpacing(int(r(10)));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // Once the songs are loaded their real number is shown, until then the stored one: a list with
    // song_num 34 and nothing loaded shows 34, not 0.
    row->addWidget(buildSongNumTag(l->songAvailable ? l->song.size() : l->song_num));
    if (po.showAccess)
        row->addWidget(buildAccessTag(int(l->access)));
    // Either the pid or a stretch takes up the spare width, so the tags stay at the left.
    if (po.showPid)
        row->addWidget(new MyTextCross(QString::number(l->pid)), 1);
    else
        row->addStretch(1);
    col->addLayout(row);
    col->addStretch(1);
    return w;
}

void PlayListsDetail::clearSongsCateIndex()
{
    // Without the index bar nobody fills or watches the categories. With it, clearing them also
    // rebuilds the bar through the watcher.
    if (po.enable_indexBar)
        playlistCate.setValue(std::nullopt);
}

void PlayListsDetail::rebuildBar()
{
    // Deleted later and not at once, because this can run from inside the old bar's own callback:
    // onEnsureCategories sets the categories, and their watcher calls this method.
    if (m_bar)
        m_bar->deleteLater();
    m_bar = nullptr;
    // Lists with fewer than 5 playlists get no bar. m_bar is null by now, so resizeEvent() skips
    // it.
    if (typedController->list.size() < 5)
        return;
    QPointer<PlayListsDetail> self = this;
    MyIndexBarCategorize<PlaylistEntity_c>::Params p;
    p.controller = typedController;
    p.categories = playlistCate.value();
    // The categories are made when the bar asks for them. Setting them triggers the watcher from
    // the constructor, which replaces this bar by one that knows them.
    p.onEnsureCategories = [self] {
        if (self)
            self->playlistCate.setValue(MyIndexBar::s_createTagListByWord<PlaylistEntity_c>(
                self->typedController->list, [](const PlaylistEntity_c &l) { return l.name; }));
    };
    p.onFocusItem = [self](const PlaylistEntity_c &l, bool tapAfter) -> std::optional<int> {
        if (!self)
            return std::nullopt;
        // Jumps without animation, so the row is in place when it is opened half a second later.
        const std::optional<int> found = s_scrollToItem(self->typedController, l, MyAnimationUseType_e::Disable);
        if (tapAfter && found) {
            const int i = *found;
            self->m_openTimer = LoopClock_c::current().startTimer(std::chrono::milliseconds(500), [self, i] {
                if (!self)
                    return;
                // Goes through the same handler as a real tap, including one set in the options.
                // If the list has shrunk meanwhile, the handler finds no item at `i` and does
                // nothing.
                if (auto tap = self->onItemTapFun())
                    tap(i);
            });
        }
        return found;
    };
    // Without this option onSearch stays unset.
    if (po.enable_search)
        p.onSearch = [self] {
            if (self)
                snvDetach(self->createSearchPopup(), "PlayListsDetail.barSearch");
        };
    p.itemTipName = [](const PlaylistEntity_c &l) { return l.name; };
    p.itemTexts = [](const PlaylistEntity_c &l) {
        return QPair<QString, std::optional<QString>>(l.name, QString::number(l.song_num) + u"首"_s);
    };
    m_bar = MyIndexBarCategorize<PlaylistEntity_c>::build(p);
    m_bar->setParent(this);
    m_bar->setObjectName(u"playlistIndexBar"_s);
    const QRect vp = viewport()->geometry();
    // QRect::right() is the last column inside the rectangle, hence the + 1: for a viewport at x =
    // 0 with width 400 and a bar 30 wide, x is 399 - 30 + 1 = 370. resizeEvent() repeats this
    // calculation, so the two have to change together.
    m_bar->setGeometry(vp.right() - m_bar->width() + 1, vp.top(), m_bar->width(), vp.height());
    m_bar->show();
    m_bar->raise();
}

void PlayListsDetail::resizeEvent(QResizeEvent *e)
{
    MyListWidget<PlaylistEntity_c>::resizeEvent(e);
    if (m_bar) {
        const QRect vp = viewport()->geometry();
        m_bar->setGeometry(vp.right() - m_bar->width() + 1, vp.top(), m_bar->width(), vp.height());
        // Keeps the bar above the viewport that it overlaps.
        m_bar->raise();
    }
}

// Gathers the songs of the ticked playlists, the favourites first and then the others in the order
// of checkIndexList. Songs are not merged, so one that is in two playlists appears twice. The
// answer is nullopt, after a message, when nothing is ticked or no songs were found.
QCoro::Task<std::optional<QList<SongEntity_c>>> PlayListsDetail::showLoadCheckSongList()
{
    QPointer<PlayListsDetail> self = this;
    // Opens edit mode first, so that a user who has ticked nothing yet finds the list ready for
    // ticking after the message.
    controller->ensureEditOpen();
    // The value is an optional; comparing it with true makes "none" count as not ticked.
    const bool favChecked = po.enable_checkFavory && BuildPlaylistFavory::isCheckFavory().value() == true;
    if (controller->checkIndexList.isEmpty() && !favChecked) {
        MyPopup::showEasyToast(u"请选择歌单"_s);
        co_return std::nullopt;
    }
    QList<SongEntity_c> out;
    PlaylistStore *store = PlaylistStore::to();
    if (favChecked && store) {
        if (!store->playlist_favory.value().songAvailable) {
            auto load = store->load_playlist_favory();
            // If the favourites cannot be loaded they are left out, and the ticked playlists are
            // still gathered.
            if (co_await std::move(load))
                out.append(store->playlist_favory.value().song);
        } else {
            out.append(store->playlist_favory.value().song);
        }
    }
    // A copy, because the loop suspends while loading and the ticks may change in that time.
    const QList<int> checked = controller->checkIndexList;
    for (int i : checked) {
        // Tested on every round, since the widget may be deleted during a load and typedController
        // would go with it.
        if (!self || !store)
            break;
        if (i < 0 || i >= typedController->list.size())
            continue;
        PlaylistEntity_c &l = typedController->list[i];
        // Playlists that already have their songs skip both the load and the 300 ms sleep. The
        // others are loaded one after the other, not in parallel.
        if (!l.songAvailable) {
            auto load = store->load_playList_song(l);
            auto pause = LoopSleep_c(std::chrono::milliseconds(300));
            const auto songs = co_await std::move(load);
            co_await std::move(pause);
            // A failed load ends the gathering, but the songs collected up to that point are still
            // used.
            if (!songs)
                break;
        }
        out.append(l.song);
    }
    if (out.isEmpty()) {
        MyPopup::showEasyToast(u"选择的内容中没有歌曲"_s);
        co_return std::nullopt;
    }
    co_return out;
}

QCoro::Task<> PlayListsDetail::createSearchPopup()
{
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::Auto;
    co.autoLayoutTypeByWidth = MyScreen_c::windowSize().width() / 2;
    co.enableAutoDelete = false;
    // The popup gets its own controller over a copy of the lists, so filtering there leaves the
    // page's list as it is. The same copy is the full set the search starts from.
    const QList<PlaylistEntity_c> lists = typedController->list;
    auto ctrl = PlaylistListCtrl::make(lists, co, initControllerWorker());
    ctrl->initialize();
    PlayListsDetailOptions_c o;
    o.enableDrop = false;
    o.enable_search = false;
    o.removeTipTitle = po.removeTipTitle;
    o.onItemMenu = po.onItemMenu;
    o.onItemEdit = po.onItemEdit;
    // Taken from the member that initFunction() fills, unlike the neighbouring options, which come
    // from `po`.
    o.onItemRemoveDo = use_onItemRemoveDo;
    o.showAccess = po.showAccess;
    o.showPid = po.showPid;
    o.onEditSave = MyListCtrlBtn_c<MyListWidgetOptions_c<PlaylistEntity_c>::EditSaveFun>(MyListCtrlBtnState_e::Show);
    o.onReflush = MyListEvent_c<MyList::ReflushFun>(MyListEventState_e::Disable);
    std::weak_ptr<PlaylistListCtrl> weak = ctrl;
    o.onItemTap = [weak](const PlaylistEntity_c &l, int) {
        // The search sheet is closed before the playlist opens. A controller that is gone by then
        // is no problem, as playlist_onItemTap() accepts null.
        MyPopup::closeTop();
        snvDetach(playlist_onItemTap(weak.lock(), l), "PlayListsDetail.searchOpen");
    };
    // The builder holds the controller strongly, while the tap handler stored in the options holds
    // it weakly.
    auto builder = [ctrl, o]() -> QWidget * { return new PlayListsDetail(ctrl, o); };
    auto show = SongBottomSheet::showSearchLists(ctrl, builder, lists);
    co_await std::move(show);
}

// ---- statics

QCoro::Task<> PlayListsDetail::playlist_onItemTap(PlaylistListCtrlPtr ctrl, PlaylistEntity_c list)
{
    // In edit mode a tap must not leave the page. Callers without a list, such as the favourites
    // card, pass null and skip this test.
    if (ctrl && ctrl->isEdit())
        co_return;
    if (list.state != 200) {
        MyPopup::showEasyToast(SnvLangs::tip_playlist_stateError());
        co_return;
    }
    const auto uid = plUid();
    // The owner can open a list whatever its access, others only if the access is not 0. A list
    // with access 0 that belongs to uid 7 opens for user 7, while everyone else gets the alert
    // below.
    if ((uid && *uid == list.uid) || list.access != 0) {
        QVariantMap args;
        // The playlist travels to the page as JSON text without its songs.
        args.insert(u"playlist"_s, QVariant::fromValue(list.toJson_noSong().toJsonText()));
        auto open = MyRoute_c::toNamedRaw(u"/songs"_s, args);
        co_await std::move(open);
        co_return;
    }
    MyAlertOptions_c o;
    o.contentStr = SnvLangs::tip_playlist_accessFaildMsg();
    auto show = MyPopup::showAlert(SnvLangs::tip_playlist_accessFaildTitle(), o);
    co_await std::move(show);
}

MyListControllerBase::Fun PlayListsDetail::initControllerWorker()
{
    return [](MyListControllerBase &base) {
        PlaylistStore *store = PlaylistStore::to();
        // The row marked as playing depends on the store's current list, so the controller has to
        // update when that changes. The watchers refer to `base` and are handed to it through
        // addWorker.
        if (store)
            base.addWorker(store->currentList.watch([&base](const PlaylistEntity_c &) { base.update(); }));
        if (UserStore *u = UserStore::to())
            base.addWorker(u->user.watch([&base](const UserDataEntity_c &) { base.update(); }));
    };
}

std::optional<int> PlayListsDetail::s_scrollToItem(const PlaylistListCtrlPtr &ctrl, const PlaylistEntity_c &list,
                                                   MyAnimationUseType_e useAnimatedType)
{
    if (!ctrl)
        return std::nullopt;
    const qint64 pid = list.pid;
    // Matches by pid and goes to the first hit. The index is none if the playlist is not in the
    // list.
    return ctrl->scrollToFirstWhen([pid](const PlaylistEntity_c &l, int) { return l.pid == pid; }, useAnimatedType).index;
}

// Filters by name and description without regard to case, and by pid when the whole text is a
// number. "123" finds the list with pid 123 and names containing 123, while "12" does not find pid
// 123. Empty text gives all lists. The result is both returned and passed to `onResult`, if that
// is set.
QList<PlaylistEntity_c> PlayListsDetail::searchList(const QList<PlaylistEntity_c> &lists, const QString &text,
                                                    const std::function<void(const QList<PlaylistEntity_c> &)> &onResult)
{
    if (text.isEmpty()) {
        if (onResult)
            onResult(lists);
        return lists;
    }
    bool isNum = false;
    const qint64 n = text.toLongLong(&isNum);
    QList<PlaylistEntity_c> out;
    for (const auto &l : lists)
        if ((isNum && l.pid == n) || (!l.name.isEmpty() && StringUtilzq_c::isIgnoreCaseContainsAny(l.name, text)) ||
            (!l.depict.isEmpty() && StringUtilzq_c::isIgnoreCaseContainsAny(l.depict, text)))
            out.append(l);
    if (onResult)
        onResult(out);
    return out;
}

// Gives callers either a non-empty list or nullopt, so they need no message of their own. Songs
// that are already loaded are used directly; otherwise they are fetched behind a loading popup.
QCoro::Task<std::optional<QList<SongEntity_c>>> PlayListsDetail::showLoadPlaylistSongs(PlaylistEntity_c list)
{
    QList<SongEntity_c> songs = list.song;
    if (!list.songAvailable)
        if (PlaylistStore *store = PlaylistStore::to()) {
            auto load = MyPopup::showEasyLoadingFuture<std::optional<QList<SongEntity_c>>>(u"正在加载..."_s, store->load_playList_song(list));
            const auto got = co_await std::move(load);
            // There are two optionals here: the outer one comes from the loading popup, the inner
            // one from the store. If either is missing, the songs count as empty and the message
            // below is shown.
            songs = got && *got ? **got : QList<SongEntity_c>();
        }
    if (songs.isEmpty()) {
        MyPopup::showEasyToast(SnvLangs::tip_songlist_songsEmpty());
        co_return std::nullopt;
    }
    co_return songs;
}

QWidget *PlayListsDetail::buildSongNumTag(qint64 count)
{
    auto *t = MyTag::leadSvg(u"music"_s, Parsezq_c::formatNumStr(count));
    t->setObjectName(u"songNumTag"_s);
    return t;
}

QWidget *PlayListsDetail::buildListenNumTag(qint64 count)
{
    // A negative count means no tag. An empty box is returned instead of null, so the caller can
    // add the result to a layout untested; buildAccessTag() does the same for an unlisted access
    // value.
    if (count < 0)
        return new MySizedBox(0, 0);
    return MyTag::leadSvg(u"playMedia"_s, Parsezq_c::formatNumStr(count));
}

QWidget *PlayListsDetail::buildAccessTag(int access)
{
    switch (access) {
    case 0:
        return new MyTag(SnvLangs::access_private());
    case 100:
        return new MyTag(SnvLangs::access_protected());
    case 200:
        return new MyTag(SnvLangs::access_public());
    default:
        return new MySizedBox(0, 0);
    }
}

QCoro::Task<MyListCtrlBehavior_e> PlayListsDetail::playlist_onRemoveTap(PlayListContentType_e kind, PlaylistListCtrlPtr ctrl,
                                                                       QList<int> indexes)
{
    PlaylistStore *store = PlaylistStore::to();
    // For the Star kind nothing is removed here; edit mode just ends.
    if (!store || !ctrl || kind == PlayListContentType_e::Star)
        co_return MyListCtrlBehavior_e::ExitAndUpdate;
    // The indexes are sorted and walked from the back, so {4, 1, 3} is handled as 4, 3, 1 and a
    // removal cannot shift a position that is still to come.
    std::sort(indexes.begin(), indexes.end());
    for (int k = int(indexes.size()) - 1; k >= 0; --k) {
        const int i = indexes[k];
        if (i < 0 || i >= ctrl->list.size())
            continue;
        // Copied, because the list may change while the removal is awaited.
        const PlaylistEntity_c l = ctrl->list[i];
        if (kind == PlayListContentType_e::Local) {
            auto run = store->localDB_removeList(l.pid);
            co_await std::move(run);
        } else {
            auto run = store->post_removelist(l);
            co_await std::move(run);
        }
    }
    // After the removals the controller takes its rows from the store: for the Local kind they are
    // read anew from the database, otherwise lists_my is used as it stands.
    if (kind == PlayListContentType_e::Local) {
        auto read = store->localDB_getList();
        store->lists_local = co_await std::move(read);
        ctrl->update_list(store->lists_local, false);
    } else {
        ctrl->update_list(store->lists_my, false);
    }
    co_return MyListCtrlBehavior_e::ExitAndUpdate;
}

QCoro::Task<bool> PlayListsDetail::playlist_onEditSave(PlayListContentType_e kind, QList<PlaylistEntity_c> lists)
{
    // Saving ends the edit, so the tick of the favourites goes back to "none" and its check box
    // disappears. This happens for the Star kind as well.
    BuildPlaylistFavory::isCheckFavory().setValue(std::nullopt);
    PlaylistStore *store = PlaylistStore::to();
    if (!store || kind == PlayListContentType_e::Star)
        co_return true;
    // What is saved is the order: the pids are sent in the sequence of the edited list.
    QList<qint64> pids;
    for (const auto &l : lists)
        pids << l.pid;
    if (kind == PlayListContentType_e::Local) {
        auto set = store->localDB_setListPids(pids);
        co_await std::move(set);
        // Read back so that the store's copy has the new order too.
        auto read = store->localDB_getList();
        store->lists_local = co_await std::move(read);
        co_return true;
    }
    auto post = store->post_setCreatedLists(pids);
    const bool ok = co_await std::move(post);
    // The reload is detached, so the answer to the caller does not wait for it. After a failed
    // post nothing is reloaded and the caller gets false.
    if (ok)
        snvDetach(store->load_playList_create(), "PlayListsDetail.reloadCreated");
    co_return ok;
}

QCoro::Task<MyListCtrlBehavior_e> PlayListsDetail::createdPlaylist_onAddTap(PlaylistListCtrlPtr ctrl, PlayListContentType_e kind)
{
    if (kind == PlayListContentType_e::Star)
        co_return MyListCtrlBehavior_e::ExitAndUpdate;
    auto open = MyRoute_c::toNamedRaw(u"/playlist/addlist"_s, QVariant::fromValue(kind));
    const QVariant answer = co_await std::move(open);
    co_await LoopSleep_c(std::chrono::milliseconds(1000));
    // The type is tested as well, because toBool() would also turn other values, such as the
    // number 1, into true. Anything but a real `true` counts as not added and leaves the list
    // alone.
    if (!(answer.metaType() == QMetaType::fromType<bool>() && answer.toBool()))
        co_return MyListCtrlBehavior_e::None;
    if (PlaylistStore *store = PlaylistStore::to(); store && ctrl)
        ctrl->update_list(kind == PlayListContentType_e::Local ? store->lists_local : store->lists_my, false);
    co_return MyListCtrlBehavior_e::ExitAndUpdate;
}

QCoro::Task<std::optional<MyListCtrlBehavior_e>> PlayListsDetail::createdPlaylist_onItemEdit(PlaylistEntity_c list, int index)
{
    Q_UNUSED(index);
    auto open = MyRoute_c::toNamedRaw(u"/playlist/editlist"_s, QVariant::fromValue(list));
    const QVariant answer = co_await std::move(open);
    // The page signals a saved edit by answering with a playlist. Any other answer, including
    // none, is a cancelled edit.
    if (answer.metaType() != QMetaType::fromType<PlaylistEntity_c>())
        co_return std::nullopt;
    if (PlaylistStore *store = PlaylistStore::to()) {
        // The answered playlist itself is not used. The store reloads its lists instead, from the
        // local database for type 101 and through load_playList_create() for the rest.
        if (list.type == 101) {
            auto read = store->localDB_getList();
            store->lists_local = co_await std::move(read);
        } else {
            auto load = store->load_playList_create();
            co_await std::move(load);
        }
    }
    co_return MyListCtrlBehavior_e::SaveAndUpdate;
}

QCoro::Task<bool> PlayListsDetail::createdPlaylist_onReflush(PlaylistListCtrlPtr ctrl)
{
    PlaylistStore *store = PlaylistStore::to();
    if (!store)
        co_return false;
    auto load = store->load_playList_create(false);
    const bool ok = co_await std::move(load);
    // On failure the rows stay as they are, and the false answer reports it.
    if (ok && ctrl)
        ctrl->update_list(store->lists_my);
    co_return ok;
}

// Fills in the add, edit and refresh handlers that depend on the kind of list. They hold the
// controller weakly and pass on whatever lock() gives; createdPlaylist_onAddTap() and
// createdPlaylist_onReflush() both accept null.
void PlayListsDetail::useKindHandlers(PlayListsDetailOptions_c &o, PlaylistListCtrlPtr ctrl, PlayListContentType_e kind)
{
    std::weak_ptr<PlaylistListCtrl> weak = ctrl;
    o.onAddTap = MyListCtrlBtn_c<MyList::BehaviorAction>(MyListCtrlBtnState_e::Show, [weak, kind]() -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
        auto run = createdPlaylist_onAddTap(weak.lock(), kind);
        co_return co_await std::move(run);
    });
    o.onItemEdit = MyListCtrlBtn_c<PlayListsDetailOptions_c::ItemEditFun>(MyListCtrlBtnState_e::Show, &PlayListsDetail::createdPlaylist_onItemEdit);
    // Only the Mine kind gets a refresh handler. For the others onReflush keeps the value it had.
    if (kind == PlayListContentType_e::Mine)
        o.onReflush = MyListEvent_c<MyList::ReflushFun>(MyListEventState_e::Enable, [weak]() -> QCoro::Task<bool> {
            auto run = createdPlaylist_onReflush(weak.lock());
            co_return co_await std::move(run);
        });
}

// ---- favourites card

MyRxObj_c<bool> &BuildPlaylistFavory::isCheckFavory()
{
    // One value for the whole process. It links the card, which shows and flips the tick, with
    // PlayListsDetail, which sets it when edit mode starts and ends and reads it when gathering
    // songs.
    static MyRxObj_c<bool> v;
    return v;
}

MyMeshTime_c &BuildPlaylistFavory::meshTime()
{
    static MyMeshTime_c t;
    return t;
}

// Builds the favourites card. Its content is not updated piece by piece: `fill` empties the row
// and builds it again whenever the store or the tick changes. The frame around it (background,
// gestures, size) is made once.
QWidget *BuildPlaylistFavory::build(bool showCheck, std::function<void()> onTap)
{
    auto *card = new QWidget;
    card->setObjectName(u"favoryCard"_s);
    card->setFixedHeight(int(r(220)));
    card->setCursor(Qt::PointingHandCursor);
    card->setAutoFillBackground(false);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(int(r(30)), 0, int(r(30)), 0);
    row->setSpacing(0);
    // `fill` is stored in watchers, so it has to notice when the card is gone.
    QPointer<QWidget> guard = card;
    auto fill = [guard, showCheck] {
        if (!guard)
            return;
        QLayout *l = guard->layout();
        // The old parts go out of sight at once: deleted later, they would stay shown over the
        // new ones until the next loop turn.
        while (QLayoutItem *it = l->takeAt(0)) {
            if (QWidget *w = it->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete it;
        }
        const PlaylistStore *store = PlaylistStore::to();
        const PlaylistEntity_c fav = store ? store->playlist_favory.value() : PlaylistEntity_c();
        auto *box = static_cast<QHBoxLayout *>(l);
        // An empty source is passed as none, because setEmptyPicture() works only on an icon
        // without a source. Otherwise the heart would not appear.
        auto *cover = new MyListIcon(fav.icon.src.isEmpty() ? std::nullopt : std::optional<MySrcImage_c>(fav.icon), 160, 25);
        cover->setEmptyPicture(u"heart"_s, 120, u"favoryHeart"_s);
        box->addWidget(cover);
        box->addSpacing(int(r(30)));
        auto *title = new MyTextMain(SnvLangs::labelText_favorySongList(), MyTextStyle::main(54));
        title->setObjectName(u"favoryTitle"_s);
        // A narrow card wraps the title onto a second line (the card holds two) before "…".
        title->maxLines = 2;
        box->addWidget(title, 1);
        box->addWidget(PlayListsDetail::buildSongNumTag(fav.song_num));
        const auto checked = isCheckFavory().value();
        // `checked` being set at all means edit mode; its content is the tick. The box also needs
        // a logged-in user.
        if (showCheck && checked && plUid()) {
            MyBtnParams cp;
            cp.svgName = *checked ? u"checkRect_l"_s : u"checkRect_d"_s;
            cp.shadow = false;
            cp.onTap = [] { isCheckFavory().setValue(!isCheckFavory().value().value_or(false)); };
            box->addWidget(new MyBtn(cp));
        }
        MyBtnParams mp;
        mp.svgName = u"menu"_s;
        mp.shadow = false;
        mp.onTap = [] { snvDetach(showMenu(), "BuildPlaylistFavory.menu"); };
        auto *menu = new MyBtn(mp);
        menu->setObjectName(u"favoryMenu"_s);
        box->addWidget(menu);
    };
    // Filled once by hand before the watchers take over.
    fill();
    std::shared_ptr<StreamzqSubscription_c> sub1, sub2;
    if (PlaylistStore *store = PlaylistStore::to())
        sub1 = std::make_shared<StreamzqSubscription_c>(store->addWatcher(fill));
    // The favourites' own changes (the heart, an edit) are sent to their id only.
    std::shared_ptr<StreamzqSubscription_c> sub3;
    if (PlaylistStore *store = PlaylistStore::to())
        sub3 = std::make_shared<StreamzqSubscription_c>(store->addWatcher(fill, {u"PlaylistFavory"_s}));
    sub2 = std::make_shared<StreamzqSubscription_c>(isCheckFavory().addWatcher(fill));
    // The subscriptions have no other owner: captured here they last as long as the card and are
    // let go when it is destroyed.
    QObject::connect(card, &QObject::destroyed, [sub1, sub2, sub3]() mutable {
        sub1.reset();
        sub2.reset();
        sub3.reset();
    });
    // The first case that applies wins: the caller's own handler, the login message, flipping the
    // tick in edit mode, and last opening the favourites.
    auto tap = [showCheck, onTap] {
        if (onTap) {
            onTap();
            return;
        }
        if (!plUid()) {
            MyPopup::showEasyToast(SnvLangs::tip_user_needLogin());
            return;
        }
        // Tests whether there is a value, not whether it is true, so an unticked box can be ticked
        // this way too. That also makes the dereference in the next line valid.
        if (showCheck && isCheckFavory().value()) {
            isCheckFavory().setValue(!*isCheckFavory().value());
            return;
        }
        // No list controller belongs to the card, so null is passed and the edit-mode test is
        // skipped.
        if (const PlaylistStore *s = PlaylistStore::to())
            snvDetach(PlayListsDetail::playlist_onItemTap(nullptr, s->playlist_favory.value()), "BuildPlaylistFavory.open");
    };
    auto *outer = new MyGestureDetector(nullptr, tap);
    outer->setObjectName(u"favoryCardTap"_s);
    // The background around the content, in the card's box (the margins leave room for the
    // decoration's shadow).
    auto *stack = new FavoryBackground;
    auto *grid = new QGridLayout(stack);
    stack->setContentsMargins(int(r(50)), int(r(20)), int(r(50)), int(r(20)));
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(card, 0, 0);
    auto *ol = new QVBoxLayout(outer);
    ol->setContentsMargins(0, 0, 0, 0);
    ol->addWidget(stack);
    // A long press and a secondary click open the same menu as the menu button.
    outer->onLongPress = [] { snvDetach(showMenu(), "BuildPlaylistFavory.menu"); };
    outer->onSecondaryTap = [] { snvDetach(showMenu(), "BuildPlaylistFavory.menu"); };
    // The card's 220 units plus the margins of 20 above and below.
    outer->setMinimumHeight(int(r(260)));
    outer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return outer;
}

QCoro::Task<> BuildPlaylistFavory::showMenu()
{
    if (!plUid()) {
        MyPopup::showEasyToast(SnvLangs::tip_user_needLogin());
        co_return;
    }
    // Read when a row is tapped, not when the menu opens, so an action works on the favourites as
    // they are at that moment.
    auto favNow = [] {
        const PlaylistStore *s = PlaylistStore::to();
        return s ? s->playlist_favory.value() : PlaylistEntity_c();
    };
    QList<MySettingListItemData_c> rows;
    rows.append(plRow(SnvLangs::btn_play(), u"playMedia"_s, std::nullopt, std::nullopt, [favNow] {
        snvDetach([](PlaylistEntity_c l) -> QCoro::Task<> {
            auto load = PlayListsDetail::showLoadPlaylistSongs(l);
            const auto songs = co_await std::move(load);
            if (songs) {
                auto play = plPlaySongs(l, *songs);
                co_await std::move(play);
            }
        }(favNow()), "BuildPlaylistFavory.play");
    }));
    rows.append(plRow(SnvLangs::btn_addToOtherSonglist(), u"share"_s, std::nullopt, std::nullopt, [favNow] {
        snvDetach([](PlaylistEntity_c l) -> QCoro::Task<> {
            auto load = PlayListsDetail::showLoadPlaylistSongs(l);
            const auto songs = co_await std::move(load);
            if (songs)
                co_await SongBottomSheetAppend_c::showAppendSongToList(*songs);
        }(favNow()), "BuildPlaylistFavory.addToList");
    }));
    rows.append(plRow(SnvLangs::btn_addToPlaylist(), u"share"_s, std::nullopt, u"将选择的歌曲添加到播放列表，并且会从下一曲开始播放"_s, [favNow] {
        snvDetach([](PlaylistEntity_c l) -> QCoro::Task<> {
            auto load = PlayListsDetail::showLoadPlaylistSongs(l);
            const auto songs = co_await std::move(load);
            if (songs)
                SongBottomSheetAppend_c::appendSongToPlay(*songs);
        }(favNow()), "BuildPlaylistFavory.addToQueue");
    }));
    if (ListsAsks::enableLanServer())
        rows.append(plRow(SnvLangs::plugin_lanServer_shareToOtherDevice(), std::nullopt, u"server"_s, std::nullopt,
                          [favNow] { ListsAsks::showLanShare(favNow(), {}, false); }));
    // The exception to favNow: the row shows the number of tasks, so it needs the favourites now,
    // and its sheet works on that same copy.
    if (ListsAsks::enableScript())
        rows.append(plScriptRow(favNow(), {}));
    rows.append(plRow(SnvLangs::btn_editInfo(), std::nullopt, u"edit"_s, std::nullopt, [favNow] {
        snvDetach([](PlaylistEntity_c l) -> QCoro::Task<> {
            auto open = MyRoute_c::toNamedRaw(u"/playlist/editlist"_s, QVariant::fromValue(l));
            const QVariant answer = co_await std::move(open);
            // Reloads the favourites only if the page answered with a playlist, which marks a
            // saved edit.
            if (answer.metaType() != QMetaType::fromType<PlaylistEntity_c>())
                co_return;
            if (PlaylistStore *store = PlaylistStore::to()) {
                auto reload = store->load_playlist_favory();
                co_await std::move(reload);
            }
        }(favNow()), "BuildPlaylistFavory.edit");
    }));
    MySelectOptions_c o;
    o.data = rows;
    o.depict = SnvLangs::labelText_favorySongList_depict();
    auto show = MyPopup::showSelect(SnvLangs::labelText_favorySongList(), o);
    // Ends when the menu closes. The row actions run as detached tasks and do not depend on this
    // coroutine.
    co_await std::move(show);
}
