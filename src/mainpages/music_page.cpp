/*
 * Builds the music tab from a favourites card, a bar that switches between local and created
 * playlists, and the playlist view of the chosen kind. The choice lives in a static stream: a tap
 * goes through setPlaylistContentType, which updates the stream, and the bar and the content below
 * rebuild themselves from it. The content also rebuilds when the playlist store or the loading
 * flag changes. Each kind keeps its list controller in a static, so a rebuild replaces the widgets
 * while the controller and its edit state stay. In the row layout the playlists share the width
 * with a pane for the current song and the play controls.
 */
#include "mainpages/music_page.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "data/snv_database.h"
#include "kit/rebuilding_holder.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "kit/tap_area.h"
#include "kit/text_views.h"
#include "kit/theme_store_base.h"
#include "library/playlist_store.h"
#include "lists/lists_state.h"
#include "lists/playlist_pick_sheets.h"
#include "mainpages/music_row_control.h"
#include "shell/shell_asks.h"
#include "shell/snv_route.h"

#include <QHBoxLayout>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Splits a self-refreshing part in two: build makes the current content, and follow decides which
// changes call refresh. The holder is passed to follow so that subscriptions can be tied to its
// lifetime. The holder stays in the layout while its content is replaced.
QWidget *musicRebuilding(std::function<QWidget *()> build, std::function<void(std::function<void()>, QWidget *)> follow)
{
    const SnvRebuildingHolder_c r = snvRebuildingHolder(std::move(build));
    QWidget *holder = r.holder;
    const auto &refresh = r.refresh;
    follow(refresh, holder);
    return holder;
}

// The list controllers of the two kinds, made on first use with the list width of that moment.
PlaylistListCtrlPtr &musicController(bool local)
{
    // Returned by reference so that musicPlaylistsView can fill an empty slot. Until that has
    // happened for a kind, the pointer is null.
    static PlaylistListCtrlPtr localCtrl;
    static PlaylistListCtrlPtr mineCtrl;
    return local ? localCtrl : mineCtrl;
}

// Stands in for an empty list and creates a playlist of the same kind. It is reached through the
// view's emptyBuilder, so the controller for that kind already exists by the time the button can
// be tapped.
QWidget *musicEmptyButton(bool local)
{
    auto *box = new QWidget;
    box->setFixedHeight(int(r(local ? 300 : 400)));
    auto *l = new QHBoxLayout(box);
    // Holds the loading state as it was when the button was built. The button does not follow the
    // stream itself; the content holder rebuilds on a change of the flag and a new button takes
    // the new value.
    auto loading = std::make_shared<MyRxObj_c<bool>>(MusicPage::isLoadingPlaylist().value());
    const PlayListContentType_e kind = local ? PlayListContentType_e::Local : PlayListContentType_e::Mine;
    l->addWidget(new MyBtn(MyBtnParams{.svgImg = u"addition"_s,
                                       .text = SnvTranslationExtension::xtr(local ? u"btn_createLocalPlaylist"_s : u"btn_createNetPlaylist"_s),
                                       // The list bar's add action: the new list shows at once.
                                       .onAsyncTap = [local, kind]() -> QCoro::Task<> {
                                           PlaylistListCtrlPtr ctrl = musicController(local);
                                           // The inner coroutine gets a weak pointer, so the
                                           // callback handed to autoSave does not itself keep the
                                           // controller alive. The strong ctrl in this coroutine
                                           // holds it until the add has finished.
                                           std::weak_ptr<PlaylistListCtrl> weak = ctrl;
                                           auto add = MyListControllerBase::autoSave(
                                               ctrl, [weak, kind]() -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
                                                   auto run = PlayListsDetail::createdPlaylist_onAddTap(weak.lock(), kind);
                                                   co_return co_await std::move(run);
                                               });
                                           co_await std::move(add);
                                       },
                                       .isLoading = loading}),
                 0, Qt::AlignCenter);
    return box;
}

// The playlists of one kind on the song lists' playlist view.
QWidget *musicPlaylistsView(PlayListContentType_e type)
{
    // Every kind except Local uses the created lists and their controller, so Star has to be
    // sorted out before this call, as buildPlaylistManager does.
    const bool local = type == PlayListContentType_e::Local;
    PlaylistStore *store = PlaylistStore::to();
    // Without a playlist store the view gets an empty list and so shows the add button rather than
    // failing.
    const QList<PlaylistEntity_c> lists = store ? (local ? store->lists_local : store->lists_my) : QList<PlaylistEntity_c>();
    PlaylistListCtrlPtr &ctrl = musicController(local);
    // Creation and initialize happen once per kind. Later calls reuse the controller and hand it
    // the current lists through update_list below.
    if (!ctrl) {
        MyListControllerOptions_c opts;
        opts.enableAutoDelete = false;
        ctrl = PlaylistListCtrl::make(lists, opts, PlayListsDetail::initControllerWorker());
        ctrl->initialize();
    }
    // The favourites card's check follows the list's edit mode.
    MyRxObj_c<bool> &check = BuildPlaylistFavory::isCheckFavory();
    // The check has three states: unset outside edit mode, then false or true within it. Entering
    // edit mode turns unset into false, a check already set to true survives a rebuild, and
    // leaving edit mode clears it.
    if (ctrl->isEdit() && !check.value())
        check.setValue(false);
    else if (!ctrl->isEdit())
        check.setValue(std::nullopt);
    ctrl->update_list(lists, false);
    PlayListsDetailOptions_c o;
    o.enable_indexBar = true;
    o.enable_itemScript = true;
    o.enable_checkFavory = true;
    o.showAccess = !local;
    o.enable_lanShare = !local;
    o.emptyBuilder = [local] { return musicEmptyButton(local); };
    // The removal looks the controller up when it runs, by kind, so the closure holds no
    // controller pointer of its own.
    o.onRemoveDo = MyListCtrlBtn_c<MyList::RemoveDoFun>(MyListCtrlBtnState_e::Show, [local, type](QList<int> checked)
                                                          -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
        auto run = PlayListsDetail::playlist_onRemoveTap(type, musicController(local), checked);
        co_return co_await std::move(run);
    });
    o.onEditSave = MyListCtrlBtn_c<MyListWidgetOptions_c<PlaylistEntity_c>::EditSaveFun>(
        MyListCtrlBtnState_e::Show, [type](const QList<PlaylistEntity_c> &l, bool) -> QCoro::Task<bool> {
            auto run = PlayListsDetail::playlist_onEditSave(type, l);
            co_return co_await std::move(run);
        });
    // Runs after the handlers above are set and before the options reach the widget, so whatever
    // it changes in them is part of the view.
    PlayListsDetail::useKindHandlers(o, ctrl, type);
    return new PlayListsDetail(ctrl, o);
}

// The favourites card of the song lists, with its check mark.
QWidget *musicFavoryCard() { return BuildPlaylistFavory::build(true); }

} // namespace

Streamzq_c<PlayListContentType_e> &MusicPage::playlistContentType()
{
    static Streamzq_c<PlayListContentType_e> s{PlayListContentType_e::Mine};
    return s;
}

Streamzq_c<bool> &MusicPage::isLoadingPlaylist()
{
    static Streamzq_c<bool> s{false};
    return s;
}

// True lets the side pane show its lyric. MusicRowControl watches this stream and drops or
// rebuilds the lyric view when it changes.
Streamzq_c<bool> &MusicPage::showSimpleLyric()
{
    static Streamzq_c<bool> s{true};
    return s;
}

void MusicPage::setPlaylistContentType(PlayListContentType_e type)
{
    // The plain copy is set before the stream, so a watcher that rebuilds on the stream finds both
    // values in agreement.
    ListsState_c::musicPageContentType = type;
    playlistContentType().setValue(type);
    // The write is detached, so the switch does not wait for the disk. With the database closed it
    // is skipped, and the choice then holds for this run only.
    if (SnvDataBase::isOpen())
        snvDetach(SnvDataBase::setSingle(SnvSingleValue(qint64(type)), 1300005), "MusicPage.setPlaylistContentType");
}

double MusicPage::getListWidth()
{
    const double w = MyKit_c::themeStoreOrNull() ? MyKit_c::themeStore().windowWidth() : 0;
    // In the row layout 380 units are taken off before halving. With one pixel per unit, a 1380
    // pixel window gives (1380 - 380) / 2 = 500, while the column layout would give the full 1380.
    return MyAdaptiveLayout::isColumn() ? w : (w - r(380)) / 2;
}

// Each half falls back on its own: an empty name with the artist "A" gives the default name
// followed by " - A". Two empty texts, as from a default song, give both defaults.
QString MusicPage::songLine(const QString &name, const QString &artist)
{
    return (name.isEmpty() ? SnvTranslationExtension::xtr(u"songInfo_name_default"_s) : name) + u" - "_s +
           (artist.isEmpty() ? SnvTranslationExtension::xtr(u"songInfo_artist_default"_s) : artist);
}

// The bar and the content sit in separate holders because they depend on different things. A
// changed playlist or loading flag redraws the content alone, while a new kind redraws both.
QWidget *MusicPage::buildPlaylistManager()
{
    auto *col = new QWidget;
    auto *lay = new QVBoxLayout(col);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *bar = musicRebuilding(
        [] {
            const PlayListContentType_e t = playlistContentType().value();
            auto *b = new QWidget;
            b->setFixedHeight(int(r(100)));
            auto *bl = new QHBoxLayout(b);
            bl->setContentsMargins(0, 0, 0, 0);
            auto line = [](const QString &key, PlayListContentType_e type, bool selected) {
                auto *t = new MyGestureDetector;
                t->setObjectName(u"musicTypeLine"_s);
                auto *tl = new QHBoxLayout(t);
                // No margins of the style's own: the line is as tall as its text, inside the bar.
                tl->setContentsMargins(0, 0, 0, 0);
                auto *text = new MyTextMain(SnvTranslationExtension::xtr(key),
                                            selected ? MyTextStyle::main() : MyTextStyle::cross());
                tl->addWidget(text, 0, Qt::AlignVCenter);
                t->onTap = [type] { MusicPage::setPlaylistContentType(type); };
                // Taken after the text is in the layout, since the size hint has to include it.
                t->setMinimumSize(tl->sizeHint());
                return t;
            };
            bl->addStretch(1);
            bl->addWidget(line(u"btn_localPlaylist"_s, PlayListContentType_e::Local, t == PlayListContentType_e::Local));
            bl->addStretch(1);
            bl->addWidget(line(u"btn_createdPlaylist"_s, PlayListContentType_e::Mine, t == PlayListContentType_e::Mine));
            bl->addStretch(1);
            return b;
        },
        [](std::function<void()> refresh, QWidget *holder) {
            StreamzqSubscription_c::keepWhileAlive(holder, playlistContentType().watch([refresh](const PlayListContentType_e &) { refresh(); }, false));
        });
    lay->addWidget(bar);
    auto *content = musicRebuilding(
        [] () -> QWidget * {
            const PlayListContentType_e t = playlistContentType().value();
            // Local playlists need no account, so a guest can still reach them. For any other kind
            // a guest gets the sign-in button, and this test comes before the playlist view so
            // that no controller is made for it.
            if (!ShellAsks::isLogin() && t != PlayListContentType_e::Local) {
                auto *box = new QWidget;
                box->setFixedHeight(int(r(300)));
                auto *l = new QHBoxLayout(box);
                auto loading = std::make_shared<MyRxObj_c<bool>>(isLoadingPlaylist().value());
                l->addWidget(new MyBtn(MyBtnParams{.svgImg = u"addition"_s, .text = u" "_s + SnvTranslationExtension::xtr(u"btn_signIn"_s) + u" "_s,
                                                   .onTap = [] { SnvRoute_c::open(u"/user/login"_s); }, .isLoading = loading}),
                             0, Qt::AlignCenter);
                return box;
            }
            // Star has no line in the bar and no list of its own here. The blank widget keeps it
            // from falling through to the created playlists.
            if (t == PlayListContentType_e::Star)
                return new QWidget;
            return musicPlaylistsView(t);
        },
        [](std::function<void()> refresh, QWidget *holder) {
            StreamzqSubscription_c::keepWhileAlive(holder, playlistContentType().watch([refresh](const PlayListContentType_e &) { refresh(); }, false));
            StreamzqSubscription_c::keepWhileAlive(holder, isLoadingPlaylist().watch([refresh](const bool &) { refresh(); }, false));
            // The watcher is limited to the id for the playlists, so the view is not tied to every
            // change in the store. Its lists are copied on each build, which makes this refresh
            // necessary for an added or removed playlist to appear.
            if (PlaylistStore *s = PlaylistStore::to())
                StreamzqSubscription_c::keepWhileAlive(holder, s->addWatcher(refresh, {PlaylistStore::listSongsId()}));
        });
    lay->addWidget(content, 1);
    return col;
}

QWidget *MusicPage::buildRowControl()
{
    MyContentBlockOptions_c o;
    o.margin = MyEdgeInsets::symmetric(50, 0);
    o.padding = MyEdgeInsets::all(30);
    return new MySettingContentBlock(new MusicRowControl, o);
}

MusicPage::MusicPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"musicPage"_s);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    // The builders are, in order, the single column and the two halves of the row layout. Each
    // makes its own widgets, because a widget can sit in only one parent; the favourites card
    // therefore appears in two of them. The row halves split the playlists from the card and
    // controls.
    lay->addWidget(new MyAdaptiveLayout(
        [] {
            auto *c = new QWidget;
            auto *l = new QVBoxLayout(c);
            l->setContentsMargins(0, 0, 0, 0);
            l->addSpacing(int(r(30)));
            l->addWidget(musicFavoryCard());
            l->addSpacing(int(r(30)));
            l->addWidget(buildPlaylistManager(), 1);
            return c;
        },
        [] {
            auto *c = new QWidget;
            auto *l = new QVBoxLayout(c);
            l->setContentsMargins(0, 0, 0, 0);
            l->addWidget(musicFavoryCard());
            l->addWidget(buildRowControl(), 1);
            return c;
        },
        [] {
            auto *c = new QWidget;
            auto *l = new QVBoxLayout(c);
            l->setContentsMargins(0, 0, 0, int(r(20)));
            l->addWidget(buildPlaylistManager(), 1);
            return c;
        },
        0.5, 0.5, false));
}
