/*
 * Shows the user's created lyrics and lets them be added, edited, removed or uploaded from files.
 * The list travels from LyricStore through takeCreated() into a shared list controller, which the
 * list widget displays. Removals change the server first and then take the whole list again, while
 * a lyric saved from an item tap has only its own row reloaded. Coroutines hold the controller
 * weakly and the store by QPointer, and check both after a wait, since either may be gone by then.
 */
#include "lyricstore/lyrics_page.h"

#include "account/user_store.h"
#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "kit/buttons.h"
#include "kit/popup/my_popup.h"
#include "kit/setting_rows.h"
#include "lyricstore/lyric_store.h"
#include "lyrics/lyric_src_binding.h"
#include "shell/no_server_line.h"
#include "shell/page_frame.h"
#include "shell/snv_route.h"

#include <QFileDialog>
#include <QPointer>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using LyricsPageWeak_c = std::weak_ptr<MyListController<LyricEntity_c>>;

// The page's state: its controller and the list view in its holder, rebuilt when the signed-in
// flag changes (the edit-mode and add buttons follow it).
class LyricsPageHolder : public QWidget
{
public:
    explicit LyricsPageHolder(LyricEntityCtrl_c ctrl) : m_ctrl(std::move(ctrl))
    {
        setObjectName(u"lyricsHolder"_s);
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        // The server lyrics need the server.
        if (QWidget *noServer = snvNoServerLine())
            l->addWidget(noServer, 0, Qt::AlignHCenter);
        rebuild();
        // The watchers may fire while the holder is going away, so they reach it through a
        // QPointer.
        QPointer<LyricsPageHolder> self(this);
        if (LyricStore *s = LyricStore::to())
            m_storeSub = s->addWatcher([self] {
                if (self)
                    self->onStoreUpdate();
            });
        if (UserStore *u = UserStore::to())
            m_userSub = u->isLogin.watch(
                [self](const bool &) {
                    if (self)
                        self->onStoreUpdate();
                },
                false);
    }

    LyricEntityCtrl_c controller() const { return m_ctrl; }
    MyListWidget<LyricEntity_c> *list() const { return m_list; }

private:
    // Without a store the user counts as signed out.
    static bool signedIn()
    {
        const LyricStore *s = LyricStore::to();
        return s && s->isSignedIn();
    }

    void rebuild()
    {
        // Remembered before the list is built, because listArgs() depends on it and
        // onStoreUpdate() compares against it.
        m_signedIn = signedIn();
        if (m_list) {
            layout()->removeWidget(m_list);
            m_list->hide();
            // Deleted later, not at once, as a rebuild may be started from code of the old list
            // still on the call stack; hiding it keeps it from showing until then.
            m_list->deleteLater();
        }
        // The new widget gets the same controller, so the lyrics already loaded carry over.
        m_list = LyricEntityList::build(m_ctrl, LyricsPage::listArgs(m_ctrl, m_signedIn));
        m_list->setObjectName(u"lyricsList"_s);
        layout()->addWidget(m_list);
    }

    // Serves both the store's and the login flag's subscription. When both report one sign-in, the
    // first call rebuilds and the second finds the flag unchanged; the lyrics are taken again each
    // time.
    void onStoreUpdate()
    {
        if (signedIn() != m_signedIn)
            rebuild();
        snvDetach(LyricsPage::takeCreated(m_ctrl), "LyricsPage.storeUpdate");
    }

    LyricEntityCtrl_c m_ctrl;
    QPointer<MyListWidget<LyricEntity_c>> m_list;
    bool m_signedIn = false;
    StreamzqSubscription_c m_storeSub;
    StreamzqSubscription_c m_userSub;
};

QCoro::Task<QStringList> lyricsPagePickDialog()
{
    // Owned here until answered.
    auto dialog = std::make_unique<QFileDialog>();
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setNameFilter(u"LRC (*.lrc)"_s);
    dialog->setObjectName(u"pickLyricFiles"_s);
    // open() returns at once and the coroutine then waits for finished, so no nested event loop
    // runs. The event loop gets no turn between the two lines, so the signal cannot be missed.
    dialog->open();
    const int result = co_await qCoro(dialog.get(), &QFileDialog::finished);
    QStringList chosen;
    if (result == QDialog::Accepted)
        chosen = dialog->selectedFiles();
    // The coroutine may be resumed from the dialog's own finished signal, where deleting the
    // sender directly would be unsafe. Until this line the unique_ptr also frees the dialog if the
    // coroutine is dropped.
    dialog.release()->deleteLater();
    co_return chosen;
}

// Opens the maker (with `lyric`, or with nothing) and waits until it closes; its result.
QCoro::Task<QVariant> lyricsPageOpenMaker(std::optional<LyricEntity_c> lyric)
{
    // An empty QVariant makes the maker open without a lyric.
    QVariant arg = lyric ? QVariant::fromValue(*lyric) : QVariant();
    auto open = SnvRoute_c::toNamedRaw(QString::fromLatin1(LyricsPage::makerRoute), std::move(arg));
    co_return co_await std::move(open);
}

// The maker's result is not looked at: the list leaves edit mode and updates even if nothing was
// saved.
QCoro::Task<std::optional<MyListCtrlBehavior_e>> lyricsPageAdd()
{
    auto open = lyricsPageOpenMaker(std::nullopt);
    co_await std::move(open);
    co_return MyListCtrlBehavior_e::ExitAndUpdate;
}

// The store is looked up only after the maker closes, as it may change during that wait. The
// answer is true whether or not the lyric was saved.
QCoro::Task<bool> lyricsPageEdit(LyricEntity_c lyric)
{
    auto open = lyricsPageOpenMaker(lyric);
    co_await std::move(open);
    if (LyricStore *s = LyricStore::to())
        s->update();
    co_return true;
}

// Reloads the store's created lyrics and reports success only; the controller's list is not
// touched here.
QCoro::Task<bool> lyricsPageReflush()
{
    QPointer<LyricStore> s = LyricStore::to();
    if (!s)
        co_return false;
    auto load = s->load_created();
    co_return co_await std::move(load);
}

QCoro::Task<std::optional<MyList::MenuRows>> lyricsPageMenu(MyList::MenuRows rows, bool isEdit)
{
    const MyList::MenuTapFun standard = MyList::defOnMenuTap();
    auto base = standard(std::move(rows), isEdit);
    const std::optional<MyList::MenuRows> given = co_await std::move(base);
    // The upload row comes first in both modes. If the standard menu gives no rows, it is the only
    // one.
    MyList::MenuRows out;
    out << LyricsPage::uploadMenuRow();
    out += given.value_or(MyList::MenuRows());
    co_return out;
}

} // namespace

// Returns a reference to the stored function, so assigning to it replaces the dialog for later
// uploads.
std::function<QCoro::Task<QStringList>()> &LyricsPage::pickLyricFiles()
{
    static std::function<QCoro::Task<QStringList>()> pick = &lyricsPagePickDialog;
    return pick;
}

LyricEntityCtrl_c LyricsPage::newController()
{
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::Auto;
    co.autoLayoutEnableGrid = false;
    // Placeholders are shown until the first load ends.
    co.isAllShimmer = true;
    auto ctrl = MyListController<LyricEntity_c>::make({}, co, [](MyListControllerBase &base) {
        auto *c = static_cast<MyListController<LyricEntity_c> *>(&base);
        // shared_from_this() needs a shared_ptr that already owns the controller, so this callback
        // must not run from the controller's constructor.
        LyricsPageWeak_c weak = std::static_pointer_cast<MyListController<LyricEntity_c>>(c->shared_from_this());
        // The weak pointer is a parameter, not a capture: parameters are copied into the
        // coroutine's frame, while captures would die with the temporary lambda at the first
        // suspension.
        snvDetach([](LyricsPageWeak_c weak) -> QCoro::Task<> {
            auto take = takeCreated(weak);
            co_await std::move(take);
            // Done even when nothing could be loaded; otherwise the placeholders would stay for
            // good.
            if (auto c = weak.lock())
                c->setIsAllShimmer(false);
        }(weak), "LyricsPage.firstLoad");
    });
    ctrl->initialize();
    return ctrl;
}

QCoro::Task<bool> LyricsPage::takeCreated(std::weak_ptr<MyListController<LyricEntity_c>> ctrl, bool notify)
{
    QPointer<LyricStore> s = LyricStore::to();
    if (!s)
        co_return false;
    auto load = s->getCreatedLyrics();
    const std::optional<QList<LyricEntity_c>> list = co_await std::move(load);
    // Locked only after the wait, so a slow load does not keep the controller of a closed page
    // alive.
    auto c = ctrl.lock();
    // No list leaves the shown lyrics as they are, whereas an empty list is a valid answer and
    // clears them.
    if (!list || !c)
        co_return false;
    c->update_list(*list, notify);
    co_return true;
}

LyricEntityListArgs_c LyricsPage::listArgs(LyricEntityCtrl_c ctrl, bool signedIn)
{
    // The callbacks below capture this weak pointer; a shared one could form a cycle if the
    // controller held on to them.
    LyricsPageWeak_c weak = ctrl;
    LyricEntityListArgs_c a;
    a.onEditOpen = signedIn ? MyListCtrlBtn_c<MyList::EditOpenFun>::show() : MyListCtrlBtn_c<MyList::EditOpenFun>::hide();
    a.onItemTap = [weak](const LyricEntity_c &lyric, int index) { snvDetach(onItemTap(weak, lyric, index), "LyricsPage.itemTap"); };
    a.enableShowEmptyAdd = signedIn;
    a.onReflush = MyListEvent_c<MyListBase::ReflushFun>(MyListEventState_e::Enable, &lyricsPageReflush);
    a.onAddTap = MyListCtrlBtn_c<MyList::BehaviorAction>(MyListCtrlBtnState_e::Show, &lyricsPageAdd);
    a.onRemoveDo = MyListCtrlBtn_c<MyList::RemoveDoFun>(MyListCtrlBtnState_e::Show,
                                                       [weak](QList<int> checked) { return removeChecked(weak, std::move(checked)); });
    a.onItemRemoveDo = [weak](LyricEntityCtrl_c, const LyricEntity_c &lyric, int) { return removeOne(weak, lyric); };
    a.onItemEdit = MyListCtrlBtn_c<LyricEntityListArgs_c::ItemEditFun>(
        MyListCtrlBtnState_e::Show, [](const LyricEntity_c &lyric, int) { return lyricsPageEdit(lyric); });
    a.onMenuTap = &lyricsPageMenu;
    return a;
}

QCoro::Task<> LyricsPage::onItemTap(std::weak_ptr<MyListController<LyricEntity_c>> ctrl, LyricEntity_c lyric, int index)
{
    auto open = lyricsPageOpenMaker(lyric);
    const QVariant result = co_await std::move(open);
    // Only a real bool true means saved. The type is checked first because toBool() would also
    // turn other types, such as a non-zero number, into true.
    if (!(result.metaType() == QMetaType::fromType<bool>() && result.toBool()))
        co_return;
    // The saved lyric's text is read again.
    auto applySrc = [&](bool available, std::shared_ptr<LyricSrcEntityBase_c> src) {
        auto c = ctrl.lock();
        // The list may have been replaced during a wait, so the index alone could hit another
        // lyric. If row 3 now has a different lrcid, nothing is changed.
        if (!c || index < 0 || index >= c->list.size() || c->list[index].lrcid != lyric.lrcid)
            return;
        c->list[index].srcAvailable = available;
        if (src)
            c->list[index].src = std::move(src);
        c->update();
    };
    // Marks the row's text as not available while it is read; the old src stays in place because
    // none is passed.
    applySrc(false, nullptr);
    QPointer<LyricStore> s = LyricStore::to();
    if (!s)
        co_return;
    // applySrc() changed only the list's entry, so this coroutine's own copy needs the mark too.
    lyric.srcAvailable = false;
    auto load = s->load_lyric_src(lyric);
    const LyricLoaded_c loaded = co_await std::move(load);
    // If the load fails, the row stays marked as not available.
    if (loaded.lyric)
        applySrc(true, std::make_shared<LyricSrcRef_c>(*loaded.lyric));
}

QCoro::Task<std::optional<MyListCtrlBehavior_e>> LyricsPage::removeChecked(std::weak_ptr<MyListController<LyricEntity_c>> ctrl,
                                                                           QList<int> checked)
{
    // The lyrics named by the checks, taken before any call (the shown list does not change meanwhile).
    QList<LyricEntity_c> targets;
    // Checks are walked from the last to the first and those out of range are skipped: checks 0
    // and 2 of three lyrics give the third lyric, then the first.
    if (auto c = ctrl.lock())
        for (int k = int(checked.size()) - 1; k >= 0; --k)
            if (checked[k] >= 0 && checked[k] < c->list.size())
                targets << c->list[checked[k]];
    QPointer<LyricStore> s = LyricStore::to();
    // One removal at a time. A failed one does not stop the rest, but a store that has gone does.
    for (const LyricEntity_c &l : std::as_const(targets)) {
        if (!s)
            break;
        auto remove = s->post_remove_created_lyric(l);
        co_await std::move(remove);
    }
    // The checks are positions in the old list and would point at other lyrics in the new one.
    if (auto c = ctrl.lock())
        c->checkIndexList.clear();
    // Taken without notifying, as the returned SaveAndUpdate asks the list for the update.
    auto take = takeCreated(ctrl, false);
    co_await std::move(take);
    co_return MyListCtrlBehavior_e::SaveAndUpdate;
}

// The row is not taken out by hand: it disappears only if the newly taken list no longer has the
// lyric. The result is false even after a successful removal.
QCoro::Task<bool> LyricsPage::removeOne(std::weak_ptr<MyListController<LyricEntity_c>> ctrl, LyricEntity_c lyric)
{
    QPointer<LyricStore> s = LyricStore::to();
    if (s) {
        auto remove = s->post_remove_created_lyric(lyric);
        co_await std::move(remove);
    }
    auto take = takeCreated(ctrl);
    co_await std::move(take);
    co_return false;
}

MySettingListItemData_c LyricsPage::uploadMenuRow()
{
    MySettingListItemData_c row;
    row.leaderSvgName = u"upload"_s;
    row.title = u"上传本地歌词文件"_s;
    row.infoCross = u"上传的歌词不会在列表中显示，可以在歌曲绑定歌词时搜索到或自动匹配使用"_s;
    // Worked out from infoCross, so it must come after that text is set.
    row.longInfo = MySettingListItemData_c::isLongInfo(row.infoCross);
    row.onItemTap = [](MySettingList *, const MySettingListItemData_c &, int) {
        // The menu is closed first so that it does not stay open under the file dialog.
        MyPopup::closeTop();
        snvDetach(uploadLocalFiles(), "LyricsPage.upload");
    };
    return row;
}

QCoro::Task<> LyricsPage::uploadLocalFiles()
{
    // The first call gets the replaceable picker, the second runs it.
    auto pick = pickLyricFiles()();
    const QStringList picked = co_await std::move(pick);
    QStringList paths;
    for (const QString &p : picked)
        if (!p.isEmpty())
            paths << p;
    // A cancelled dialog gives no paths and ends here without an upload.
    if (paths.isEmpty())
        co_return;
    auto upload = LyricEntityList::uploadLocalLyricList(paths);
    co_await std::move(upload);
}

namespace {

// The page's holder: `pageOrChild` itself, one of its parents, or its child of that name.
LyricsPageHolder *lyricsPageHolderOf(QWidget *pageOrChild)
{
    // Going up finds the holder from a widget inside the list. LyricsPageHolder has no Q_OBJECT of
    // its own, so dynamic_cast is used instead of qobject_cast.
    for (QWidget *w = pageOrChild; w; w = w->parentWidget())
        if (auto *h = dynamic_cast<LyricsPageHolder *>(w))
            return h;
    // The page frame lies above the holder, so for it the search goes down by object name. Null
    // gives null.
    return pageOrChild ? dynamic_cast<LyricsPageHolder *>(pageOrChild->findChild<QWidget *>(u"lyricsHolder"_s)) : nullptr;
}

} // namespace

LyricEntityCtrl_c LyricsPage::controllerOf(QWidget *pageOrChild)
{
    LyricsPageHolder *h = lyricsPageHolderOf(pageOrChild);
    return h ? h->controller() : nullptr;
}

MyListWidget<LyricEntity_c> *LyricsPage::listOf(QWidget *page)
{
    LyricsPageHolder *h = lyricsPageHolderOf(page);
    return h ? h->list() : nullptr;
}

QWidget *LyricsPage::build(QWidget *parent)
{
    // The holder's shared pointer keeps the controller alive for as long as the page needs it.
    auto *holder = new LyricsPageHolder(newController());
    auto *page = new MyPageBase(SnvTranslationExtension::xtr(u"lyric_btn_text"_s), holder, true, parent);
    page->setObjectName(u"LyricsPage"_s);
    return page;
}
