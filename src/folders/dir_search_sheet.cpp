// The folder search sheet: the search bar with its history beside (wide) or above (narrow) a
// folder list of the caller's kind; a search filters the entries of the folder that list shows,
// or runs the caller's own search.
#include "folders/dir_list.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/loop_clock.h"
#include "core/text/string_util.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/inputs.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "kit/text_views.h"
#include "kit/search_history.h"
#include "kit/search_history_row.h"
#include "lists/song_bottom_sheet.h"

#include <QBoxLayout>
#include <QPointer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The state one sheet's widgets and searches share. The body's destroyed connection holds it, and
// a running search holds it too, so closing the sheet mid-search leaves the coroutine valid state.
// The two QPointers turn null when their widgets go, so they are checked before use.
struct DirSearchSheet_c
{
    // The same string is handed to the field as its value, so a button tap reads the text from
    // here.
    MyTextHolder text = std::make_shared<QString>();
    // Serves twice: it turns down a second search while one runs and drives the button's loading
    // look.
    std::shared_ptr<MyRxObj_c<bool>> busy = std::make_shared<MyRxObj_c<bool>>(false);
    std::shared_ptr<MySearchHistory> history = std::make_shared<MySearchHistory>(MySearchHistory::songRow);
    MyFocusNode_c focus;
    QPointer<MyDirList> result;
    QPointer<MyInput> input;
    std::unique_ptr<LoopTimer_c> focusTimer;
    MyDirList::SearchFun onSearch;
};
using DirSearchSheetPtr = std::shared_ptr<DirSearchSheet_c>;

bool dirSearchTextMatches(const QString &s, const QString &t) { return !s.isEmpty() && StringUtilzq_c::isIgnoreCaseContainsAny(s, t); }

// Starts a search without waiting for it. Submit, button and history taps all come through here,
// so the busy check covers them together; a request made during a search is dropped, not queued.
void dirSearchRun(const DirSearchSheetPtr &st, const QString &text)
{
    if (st->busy->value().value_or(false))
        return;
    // The lambda captures nothing and takes its values as parameters: those are copied into the
    // coroutine frame, while captures would die with the local closure at the first suspension.
    auto run = [](DirSearchSheetPtr st, QString text) -> QCoro::Task<> {
        st->busy->setValue(true);
        st->focus.unfocus();
        // The word is recorded before the search runs, so it enters the history even when nothing
        // is found.
        auto add = st->history->add(text);
        co_await std::move(add);
        auto search = MyDirList::runSearch(st->result, text, st->onSearch);
        co_await std::move(search);
        st->busy->setValue(false);
    };
    snvDetach(run(st, text), "MyDirList.search");
}

} // namespace

QList<MyDirPtr> MyDirList::searchSongs(const QList<MyDirPtr> &nodes, const QString &text,
                                       const std::function<void(std::optional<QList<MyDirPtr>>)> &onResult)
{
    // Empty text means no filter: the callback gets none, and the nodes come back unchanged. A
    // search without hits gives an empty list instead, so callers can tell the two apart.
    if (text.isEmpty()) {
        if (onResult)
            onResult(std::nullopt);
        return nodes;
    }
    QList<MyDirPtr> out;
    for (const MyDirPtr &n : nodes) {
        // A song node is matched by its song's name or artist, not by the node's own name; other
        // nodes have only that name.
        const bool hit = n->song ? (dirSearchTextMatches(n->song->name, text) || dirSearchTextMatches(n->song->artist, text))
                                 : dirSearchTextMatches(n->name, text);
        if (hit)
            out.append(n);
    }
    if (onResult)
        onResult(out);
    return out;
}

QCoro::Task<> MyDirList::runSearch(QPointer<MyDirList> result, QString text, SearchFun onSearch)
{
    if (result)
        result->clearSongsCateIndex();
    // The caller's search replaces the built-in filter entirely and may be handed a null list.
    if (onSearch) {
        auto run = onSearch(result, text);
        co_await std::move(run);
        co_return;
    }
    if (!result)
        co_return;
    // The filter starts from the open folder's children, not from the rows shown, so a second
    // search isn't limited to the hits of the first.
    const MyDirPtr cur = result->currentFolder();
    const QList<MyDirPtr> all = cur ? cur->children.value_or(QList<MyDirPtr>()) : QList<MyDirPtr>();
    auto ctrl = result->typedController;
    // With 40 children and 3 hits the list shows 3, with no hits it shows 0, and empty text brings
    // all 40 back.
    searchSongs(all, text, [ctrl, all](std::optional<QList<MyDirPtr>> hits) { ctrl->update_list(hits.value_or(all)); });
}

QWidget *MyDirList::buildSearchSongsBody(std::function<MyDirList *()> builder, SearchFun onSearch)
{
    auto st = std::make_shared<DirSearchSheet_c>();
    st->onSearch = std::move(onSearch);
    auto *body = new QWidget;
    body->setObjectName(u"dirSearchBody"_s);
    // The sheet's state lives as long as its body (the widgets hold weak references only).
    QObject::connect(body, &QObject::destroyed, body, [st] { st->focusTimer.reset(); });
    std::weak_ptr<DirSearchSheet_c> weak = st;

    MyInputParams ip;
    ip.value = st->text;
    ip.hintText = SnvLangs::tip_needInputSearchStr();
    // This is a plain pointer into the state, so the state must outlive the field.
    ip.focusNode = &st->focus;
    ip.onSubmitted = [weak](const QString &t) {
        if (auto st = weak.lock())
            dirSearchRun(st, t);
    };
    MyBtnParams bp;
    bp.text = SnvLangs::labelText_search();
    bp.shadow = false;
    bp.isLoading = st->busy;
    bp.onTap = [weak] {
        if (auto st = weak.lock())
            dirSearchRun(st, *st->text);
    };
    auto *btn = new MyBtn(bp);
    btn->setObjectName(u"dirSearchBtn"_s);
    auto *input = new MyInput(ip, std::nullopt, false, btn);
    input->setObjectName(u"dirSearchInput"_s);
    st->input = input;

    auto *barHost = new QWidget;
    auto *barCol = new QVBoxLayout(barHost);
    barCol->setContentsMargins(0, 0, 0, 0);
    barCol->setSpacing(0);
    barCol->addWidget(input);
    // A recent keyword's tap puts it into the field and searches it.
    barCol->addWidget(new MySearchHistoryRow(st->history, [weak](const QString &word) {
        if (auto st = weak.lock()) {
            *st->text = word;
            // The word was written straight into the shared string, so the field has to be
            // refreshed to show it.
            if (st->input)
                st->input->base()->refresh();
            dirSearchRun(st, word);
        }
    }, {u"dirSearchHistory"_s, u"dirSearchHistoryItem"_s, u"dirSearchHistoryClear"_s}));
    barCol->addStretch(1);

    MyDirList *result = builder ? builder() : nullptr;
    // Without a list an empty widget keeps the layout whole; the result stays null, and only a
    // caller's own search then has any effect.
    QWidget *resultView = result ? static_cast<QWidget *>(result) : new QWidget;
    if (resultView->objectName().isEmpty())
        resultView->setObjectName(u"dirSearchResult"_s);
    st->result = result;

    const bool column = MyAdaptiveLayout::isColumn();
    auto *box = new QBoxLayout(column ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, body);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    // Stacked, the bar takes just the height it needs and the list the rest; side by side, equal
    // stretches share the width.
    box->addWidget(barHost, column ? 0 : 1);
    box->addWidget(resultView, 1);

    snvDetach(st->history->loadHistorySearchList(), "MyDirList.searchHistoryLoad");
    // The timer belongs to the state and is reset with the body, so a sheet closed within the 500
    // ms gets no focus request.
    st->focusTimer = LoopClock_c::current().startTimer(500ms, [weak] {
        if (auto st = weak.lock())
            st->focus.requestFocus();
    });
    return body;
}

QCoro::Task<> MyDirList::showSearchSongs(std::function<MyDirList *()> builder, SearchFun onSearch)
{
    MyBottomSheetOptions_c o;
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxSize(h); };
    auto body = [builder, onSearch]() -> QWidget * { return buildSearchSongsBody(builder, onSearch); };
    auto show = MyPopup::showBottomSheet(body, u"搜索歌曲"_s, o);
    co_await std::move(show);
}
