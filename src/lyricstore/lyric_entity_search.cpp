// The server lyric list's search: the local filter, the search sheet "搜索歌词" with its history,
// and the list menu's search flow over the user's created lyrics.
#include "lyricstore/lyric_entity_list.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/loop_clock.h"
#include "core/text/string_util.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/inputs.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "kit/rx_obj.h"
#include "kit/search_history.h"
#include "kit/search_history_row.h"
#include "kit/text_views.h"
#include "lyricstore/lyric_store.h"

#include <QBoxLayout>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// The sheet body holds an input block and a result list. Typed text and history chips both end in
// search(), which filters m_lyrics and hands the hits to the result list's controller. The input
// shares the string behind m_text, so search() reads whatever was typed or set last.
class LyricSearchSheetBody : public QWidget
{
public:
    LyricSearchSheetBody(QList<LyricEntity_c> lyrics, LyricEntityList::ResultListBuilder builder)
        : m_lyrics(std::move(lyrics)), m_history(std::make_shared<MySearchHistory>(MySearchHistory::songRow))
    {
        setObjectName(u"lyricSearchBody"_s);
        const bool column = MyAdaptiveLayout::isColumn();
        // A narrow layout stacks the input block above the results; a wide one puts them side by
        // side.
        auto *box = new QBoxLayout(column ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);

        auto *block = new QWidget;
        auto *col = new QVBoxLayout(block);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        MyInputParams p;
        // The input gets the shared holder, not a copy of its text, which is why search() needs no
        // text argument and ignores the one onSubmitted passes.
        p.value = m_text;
        p.hintText = SnvTranslationExtension::xtr(u"tip_needInputSearchStr"_s);
        p.focusNode = &m_focus;
        p.onSubmitted = [this](const QString &) { search(); };
        MyBtnParams bp;
        bp.text = SnvTranslationExtension::xtr(u"labelText_search"_s);
        bp.shadow = false;
        bp.isLoading = m_busy;
        bp.onTap = [this] { search(); };
        auto *btn = new MyBtn(bp);
        btn->setObjectName(u"searchBtn"_s);
        m_input = new MyInput(p, std::nullopt, false, btn);
        m_input->setObjectName(u"searchInput"_s);
        col->addWidget(m_input);
        // The history (row 1120004, shared with the other song searches): a chip searches its keyword.
        MySearchHistoryRowOptions_c ho;
        // The chip callback must set the text before it searches, because search() takes its
        // keyword from m_text.
        ho.withClear = false;
        col->addWidget(new MySearchHistoryRow(m_history, [this](const QString &k) {
            setText(k);
            search();
        }, ho));
        // The trailing stretch keeps the input and history at the top when the block is as tall as
        // the result list beside it.
        col->addStretch(1);

        // The builder runs once per sheet body. The widget it returns gets its parent when it
        // joins the layout below, and must have a typedController, since search() writes the hits
        // there.
        m_result = builder();
        m_result->setObjectName(u"searchResult"_s);
        // In a column, stretch 0 leaves the input block at its natural height and the results take
        // the rest; in a row, 1 and 1 share the width equally.
        box->addWidget(block, column ? 0 : 1);
        box->addWidget(m_result, 1);

        QPointer<LyricSearchSheetBody> self(this);
        // Detached, so the sheet opens without waiting for the stored history.
        snvDetach(m_history->loadHistorySearchList(), "LyricEntityList.loadHistory");
        // Focus is requested half a second after construction. The guarded pointer covers a sheet
        // closed before then.
        m_focusTimer = LoopClock_c::current().startTimer(std::chrono::milliseconds(500), [self] {
            if (self)
                self->m_focus.requestFocus();
        });
    }

    // Writing through the holder changes the shared string but tells the input nothing, so the
    // input has to be refreshed for the new text to show.
    void setText(const QString &t)
    {
        *m_text = t;
        m_input->base()->refresh();
    }

    void search()
    {
        m_busy->setValue(true);
        m_focus.unfocus();
        // A copy of the keyword, so the history entry and the filter work with the same text even
        // if the shared holder changes.
        const QString keyword = *m_text;
        snvDetach(m_history->add(keyword), "LyricEntityList.addHistory");
        const QList<LyricEntity_c> found = LyricEntityList::searchLyrics(m_lyrics, keyword);
        m_result->typedController->update_list(found);
        m_busy->setValue(false);
    }

private:
    QList<LyricEntity_c> m_lyrics;
    std::shared_ptr<MySearchHistory> m_history;
    std::shared_ptr<MyRxObj_c<bool>> m_busy = std::make_shared<MyRxObj_c<bool>>(false);
    MyTextHolder m_text = std::make_shared<QString>();
    MyFocusNode_c m_focus;
    MyInput *m_input = nullptr;
    MyListWidget<LyricEntity_c> *m_result = nullptr;
    std::unique_ptr<LoopTimer_c> m_focusTimer;
};

using LyricSearchWeak_c = std::weak_ptr<MyListController<LyricEntity_c>>;

// Puts `list` into each live controller (without notifying when `notify` is false).
void lyricSearchPut(const LyricSearchWeak_c &a, const LyricSearchWeak_c &b, const QList<LyricEntity_c> &list, bool notify)
{
    // A weak pointer that is empty or whose controller is gone locks to null and is skipped.
    // Callers can therefore pass a default-constructed one when they have a single list to fill,
    // as the first load in openSearch does.
    for (const LyricSearchWeak_c *weak : {&a, &b})
        if (auto c = weak->lock())
            c->update_list(list, notify);
}

// The items at the checked indexes, from the last checked to the first.
QList<LyricEntity_c> lyricSearchCheckedItems(const LyricSearchWeak_c &result, const QList<int> &checked)
{
    // Each index is tested against the rows held now, so a stale one is dropped instead of read
    // out of range. With 3 rows and checked {0, 2, 5}, the result is row 2, then row 0. The lyrics
    // are copied, so they stay valid once the rows are replaced.
    QList<LyricEntity_c> out;
    auto r = result.lock();
    if (!r)
        return out;
    for (int k = int(checked.size()) - 1; k >= 0; --k)
        if (checked[k] >= 0 && checked[k] < r->list.size())
            out << r->list[checked[k]];
    return out;
}

// The user's created lyrics into both controllers; `fresh` reloads them from the server first
// (after a removal the kept list still holds the removed lyric). False when there are none.
QCoro::Task<bool> lyricSearchReload(LyricSearchWeak_c a, LyricSearchWeak_c b, bool notify, bool fresh = false)
{
    // Held as a guarded pointer because the store may go away while the reload is awaited; it is
    // tested again before the second use.
    QPointer<LyricStore> store = LyricStore::to();
    if (store && fresh) {
        auto reload = store->load_created();
        co_await std::move(reload);
    }
    if (!store)
        co_return false;
    auto load = store->getCreatedLyrics();
    const std::optional<QList<LyricEntity_c>> list = co_await std::move(load);
    // With no list to show, both controllers keep the rows they have.
    if (!list)
        co_return false;
    lyricSearchPut(a, b, *list, notify);
    co_return true;
}

// Removes one lyric, then refills both the result list and the list the search was opened from.
// The lyric is taken by value because the coroutine still needs it after the caller's reference
// may have ended.
QCoro::Task<bool> lyricSearchRemoveOne(LyricSearchWeak_c self, LyricSearchWeak_c result, LyricEntity_c lyric)
{
    QPointer<LyricStore> store = LyricStore::to();
    if (store) {
        auto remove = store->post_remove_created_lyric(lyric);
        co_await std::move(remove);
    }
    auto reload = lyricSearchReload(result, self, true, true);
    co_await std::move(reload);
    // The answer is false whatever the removal gave, as the reload above is what brings the rows
    // up to date here.
    co_return false;
}

QCoro::Task<std::optional<MyListCtrlBehavior_e>> lyricSearchRemoveChecked(LyricSearchWeak_c self, LyricSearchWeak_c result,
                                                                          QList<int> checked)
{
    // The lyrics are collected before the first await. Indexes only mean something against the
    // present rows, which can change while the removals run one after another.
    const QList<LyricEntity_c> targets = lyricSearchCheckedItems(result, checked);
    QPointer<LyricStore> store = LyricStore::to();
    // The store is tested before each removal, so the loop stops if it disappears during an await.
    for (int k = 0; store && k < targets.size(); ++k) {
        auto remove = store->post_remove_created_lyric(targets[k]);
        co_await std::move(remove);
    }
    // Checks are positions, not lyrics, so they must be cleared before the rows are replaced;
    // otherwise they would mark whichever lyrics moved into those places.
    if (auto r = result.lock())
        r->checkIndexList.clear();
    // This refill does not notify; the behaviour returned below is what the calling list gets to
    // act on.
    auto reload = lyricSearchReload(self, result, false, true);
    co_await std::move(reload);
    co_return MyListCtrlBehavior_e::SaveAndUpdate;
}

} // namespace

QList<LyricEntity_c> LyricEntityList::searchLyrics(const QList<LyricEntity_c> &lyrics, const QString &keyword,
                                                   const std::function<void(const QList<LyricEntity_c> &)> &onResult)
{
    QList<LyricEntity_c> out;
    if (keyword.isEmpty()) {
        out = lyrics;
    } else {
        for (const LyricEntity_c &l : lyrics) {
            // Pointers avoid copying three strings per lyric. Empty fields are skipped because
            // matching works in both directions, and an empty text is contained in every keyword.
            // The break adds a lyric once even if several fields match, so the result keeps the
            // input order without repeats.
            for (const QString *t : {&l.name, &l.artist, &l.depict})
                if (!t->isEmpty() && StringUtilzq_c::isIgnoreCaseContainsAny(*t, keyword)) {
                    out << l;
                    break;
                }
        }
    }
    // The callback gets the same list that is returned, also when nothing matched.
    if (onResult)
        onResult(out);
    return out;
}


QWidget *LyricEntityList::buildSearchLyricBody(QList<LyricEntity_c> lyrics, ResultListBuilder builder)
{
    return new LyricSearchSheetBody(std::move(lyrics), std::move(builder));
}

QCoro::Task<> LyricEntityList::showSearchLyric(QList<LyricEntity_c> lyrics, ResultListBuilder builder)
{
    MyBottomSheetOptions_c o;
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxSize(h); };
    // The sheet's builder captures its own copies, so it does not depend on this coroutine's
    // parameters.
    auto show = MyPopup::showBottomSheet([lyrics, builder]() -> QWidget * { return buildSearchLyricBody(lyrics, builder); },
                                         u"搜索歌词"_s, o);
    co_await std::move(show);
}

QCoro::Task<> LyricEntityList::openSearch(Controller controller, LyricEntityListArgs_c args)
{
    // Weak, so the callbacks below do not keep the calling list alive; once it is gone, its refill
    // is simply skipped.
    std::weak_ptr<MyListController<LyricEntity_c>> self = controller;
    MyListControllerOptions_c co;
    // The result list starts in its shimmer state, and the first load turns that off.
    co.isAllShimmer = true;
    // The first load: the user's created lyrics.
    auto result = MyListController<LyricEntity_c>::make({}, co, [](MyListControllerBase &base) {
        auto *c = static_cast<MyListController<LyricEntity_c> *>(&base);
        std::weak_ptr<MyListController<LyricEntity_c>> weak =
            std::static_pointer_cast<MyListController<LyricEntity_c>>(c->shared_from_this());
        // The weak pointer is passed as a parameter, not captured: the lambda object is a
        // temporary that is gone after the first suspension, while parameters live in the
        // coroutine frame.
        snvDetach([](std::weak_ptr<MyListController<LyricEntity_c>> weak) -> QCoro::Task<> {
            auto reload = lyricSearchReload(weak, LyricSearchWeak_c(), true);
            co_await std::move(reload);
            // Cleared whether or not the load found lyrics, so a user without any does not stay on
            // the shimmer.
            if (auto c = weak.lock())
                c->setIsAllShimmer(false);
        }(weak), "LyricEntityList.searchLoad");
    });
    result->initialize();
    std::weak_ptr<MyListController<LyricEntity_c>> weakResult = result;
    LyricStore *store = LyricStore::to();
    LyricEntityListArgs_c ra;
    // The sign-in state is read once, when the search opens.
    ra.onEditOpen = store && store->isSignedIn() ? MyListCtrlBtn_c<MyList::EditOpenFun>::show()
                                                 : MyListCtrlBtn_c<MyList::EditOpenFun>::hide();
    ra.onItemTap = args.onItemTap;
    // The result list offers no search row, so a search sheet cannot be opened from within itself.
    ra.enableSearch = false;
    ra.enableShowEmptyAdd = false;
    ra.onEditSave = args.onEditSave;
    ra.onItemEdit = args.onItemEdit;
    // Removal does not reuse the caller's handlers: these versions refill the result list and the
    // calling list together.
    ra.onItemRemoveDo = [self](LyricEntityCtrl_c r, const LyricEntity_c &lyric, int) {
        return lyricSearchRemoveOne(self, r, lyric);
    };
    ra.onRemoveDo = MyListCtrlBtn_c<MyList::RemoveDoFun>(MyListCtrlBtnState_e::Show, [self, weakResult](QList<int> checked) {
        return lyricSearchRemoveChecked(self, weakResult, std::move(checked));
    });
    // The builder owns the result controller, while the removal callback above holds it weakly.
    auto builder = [result, ra]() { return build(result, ra); };
    auto show = showSearchLyric(controller->list, builder);
    co_await std::move(show);
}
