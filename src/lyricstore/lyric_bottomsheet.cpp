/*
 * Builds two bottom sheets: one to choose, remove or disable the lyric bound to a song, and one to
 * shift that lyric's timing. The choose sheet keeps its choices in a shared LyricSelectState_c;
 * taps change that state first and refresh() then redraws the widgets from it. Its offset button
 * opens the second sheet, which edits a separate binding and hands it back only when confirmed.
 * Store calls and popups are awaited in coroutines that hold a QPointer to the sheet's body,
 * because the user can close the sheet while they wait.
 */
#include "lyricstore/lyric_bottomsheet.h"

#include "core/detached_task.h"
#include "core/loop_clock.h"
#include "core/system/app_hooks.h"
#include "data/src_infos.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/inputs.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "kit/text_views.h"
#include "lyrics/lyric_line_search.h"
#include "lyrics/lyric_list_base.h"
#include "lyrics/lyric_scroll_controller.h"
#include "lyrics/word_lyric_controller.h"
#include "lyricstore/lyric_entity_list.h"
#include "lyricstore/lyric_list_view.h"
#include "lyricstore/lyric_offset_editor.h"
#include "lyricstore/lyric_store.h"
#include "lyricstore/lyricstore_asks.h"
#include "playback/my_media_player.h"

#include <QBoxLayout>
#include <QPointer>
#include <QStackedWidget>

#include <chrono>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// ---------------------------------------------------------------- state

LyricSelectState_c LyricSelectState_c::open(const MySrc_c &binding, const QString &searchText)
{
    LyricSelectState_c s;
    s.binding = binding;
    // Text of up to 50 units is kept whole; anything longer is cut to 45, so 60 units become 45.
    s.searchText = searchText.size() > 50 ? searchText.left(45) : searchText;
    bool ok = false;
    const qint64 id = binding.src.toLongLong(&ok);
    // A binding whose src is a number selects that id, so "42" gives lrcid 42. Any other src gives
    // -1, and the rest of the state treats ids below 1 as no selection.
    s.selected.lrcid = ok ? id : -1;
    s.selected.type = 200;
    if (binding.type() == MySrcType_e::Local || binding.type() == MySrcType_e::LocalCache) {
        s.selected.type = 101;
        s.selected.src_info = LyricSrcInfo_c(MySrcType_e::Local);
        s.selected.src_info.src_position = binding.src;
    }
    return s;
}

// Moves selected and binding together, in one of three ways. Null disables lyrics, an entry with
// the id already selected clears the selection, and any other entry becomes the selection. The
// binding is rebuilt in each case, so an offset stored in the old binding's info is not carried
// over to the new one.
void LyricSelectState_c::onItemTap(const LyricEntity_c *lyric)
{
    auto undefined = [] { return MySrc_c(QString(), std::make_shared<SongAppendLyricInfo_c>(MySrcType_e::Undefined)); };
    if (!lyric) {
        selected = LyricEntity_c();
        selected.lrcid = -1;
        selected.srcAvailable = false;
        binding = MySrc_c(QString(), std::make_shared<SongAppendLyricInfo_c>(MySrcType_e::Disable));
        return;
    }
    if (lyric->lrcid == selected.lrcid) {
        selected = LyricEntity_c();
        selected.lrcid = -1;
        binding = undefined();
        return;
    }
    selected = *lyric;
    // Undefined is the starting point, and it stays for entry types not named below. Type 101
    // binds by its stored position, while 200 and -1 bind by id: an entry of type 200 with id 42
    // gives the src "42" and the type MyId.
    binding = undefined();
    if (lyric->type == 101)
        binding = MySrc_c(lyric->src_info.src_position.value_or(QString()),
                          std::make_shared<SongAppendLyricInfo_c>(MySrcType_e::Local));
    else if (lyric->type == 200 || lyric->type == -1)
        binding = MySrc_c(QString::number(lyric->lrcid), std::make_shared<SongAppendLyricInfo_c>(MySrcType_e::MyId));
}

// Type and id must both match, so entries of type 101 and 200 that happen to share a number are
// not both marked in the list.
bool LyricSelectState_c::isSelect(const LyricEntity_c &item) const
{
    return item.type == selected.type && item.lrcid == selected.lrcid;
}

LyricSelectState_c::BtnType_e LyricSelectState_c::btnType() const
{
    // A selected id is tested before the Disable binding, so it wins if both are present. Remove
    // is what is left: neither a selection nor a disabled binding.
    if (selected.lrcid >= 1)
        return BtnType_e::Enable;
    if (binding.type() == MySrcType_e::Disable)
        return BtnType_e::Disable;
    return BtnType_e::Remove;
}

QString LyricSelectState_c::label() const
{
    if (selected.lrcid < 1)
        return binding.type() == MySrcType_e::Disable ? u"『已禁用歌词』不加载任何歌词"_s
                                                       : u"『未选择歌词』尝试内置/外置/自动匹配歌词"_s;
    // open() sets the id but no name, so a sheet opened on an existing binding shows the number
    // until an entry is picked from a list.
    return selected.name.isEmpty() ? QString::number(selected.lrcid) : selected.name;
}

// The offset is kept in the binding's info, not in the selected entry. Info of another type, or
// info without an offset, reads as 0.
double LyricSelectState_c::offset() const
{
    if (auto *info = binding.infoAs<SongAppendLyricInfo_c>())
        return info->offset.value_or(0);
    return 0;
}

QString LyricSelectState_c::offsetText() const
{
    return u"调整时间 "_s + QString::number(offset(), 'f', 1);
}

// ---------------------------------------------------------------- the choose sheet

namespace {

// Widget and stretch are paired by index, and items past the end of stretch get 0. The layout
// makes the returned widget the parent of the items, so they are deleted along with it.
QWidget *sheetPane(QBoxLayout::Direction dir, QList<QWidget *> items, QList<int> stretch = {})
{
    auto *w = new QWidget;
    auto *l = new QBoxLayout(dir, w);
    l->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < items.size(); ++i)
        l->addWidget(items[i], i < stretch.size() ? stretch[i] : 0);
    return w;
}

MyBtn *sheetBtn(const QString &text, std::function<void()> onTap, bool selected = false, std::optional<QString> svg = {})
{
    MyBtnParams p;
    p.text = text;
    p.onTap = std::move(onTap);
    p.selected = selected;
    p.svgName = svg;
    p.shadow = false;
    return new MyBtn(p);
}

// The body of the choose sheet. It changes m_state and then calls refresh(), which rebuilds the
// selector row and the selected block and updates both lists. Callbacks held by its own child
// widgets capture this directly; the coroutines check a QPointer after waiting, before they touch
// members again.
class LyricSelectBody : public QWidget
{
public:
    LyricSelectBody(std::shared_ptr<LyricSelectState_c> state, Streamzq_c<qint64> *position,
                    LyricBottomsheet::OnConfirm onConfirm, std::optional<SongEntity_c> song)
        : m_state(std::move(state)), m_position(position), m_onConfirm(std::move(onConfirm)), m_song(std::move(song))
    {
        const bool column = MyAdaptiveLayout::isColumn();
        auto *root = new QBoxLayout(column ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
        root->setContentsMargins(int(r(30)), int(r(20)), int(r(30)), int(r(20)));
        root->setSpacing(int(r(30)));

        m_selector = new QWidget;
        m_selectorLayout = new QHBoxLayout(m_selector);
        m_selectorLayout->setContentsMargins(0, 0, 0, 0);

        MyInputParams ip;
        ip.value = std::make_shared<QString>(m_state->searchText);
        // The input and this body share one string, and loadSearch() reads the typed text from it.
        m_text = ip.value;
        ip.hintText = u"搜索歌词"_s;
        ip.onSubmitted = [this](const QString &) { search(); };
        ip.onChanged = [this](const QString &t) { m_state->searchText = t; };
        m_input = new MyInput(ip, std::nullopt, false, sheetBtn(u"搜索"_s, [this] { search(); }, true));

        m_selectedBlock = new QWidget;
        m_selectedLayout = new QVBoxLayout(m_selectedBlock);
        m_selectedLayout->setContentsMargins(0, 0, 0, 0);

        m_lists = new QStackedWidget;
        m_mineCtrl = MyListController<LyricEntity_c>::make();
        m_searchCtrl = MyListController<LyricEntity_c>::make();
        // The order of insertion matters: refresh() shows page 0 for the user's own lyrics and
        // page 1 for the search results.
        m_lists->addWidget(LyricEntityList::build(m_mineCtrl, listArgs(false)));
        LyricEntityListArgs_c sa = listArgs(true);
        // results stays unset until a search has brought an answer, so the empty list first asks
        // for input and says that nothing was found only after an answer without entries.
        sa.emptyBuilder = [this]() -> QWidget * {
            auto *w = new QWidget;
            w->setMinimumHeight(int(r(400)));
            auto *l = new QVBoxLayout(w);
            l->addStretch(1);
            l->addWidget(new MyTextCross(m_state->results ? u"『空空如也』"_s : u"请输入搜索内容"_s), 0, Qt::AlignHCenter);
            l->addStretch(1);
            return w;
        };
        m_lists->addWidget(LyricEntityList::build(m_searchCtrl, sa));

        auto *confirm = MyFullBtn::loading([this]() -> QCoro::Task<> { co_await confirmTap(); }, u"确定"_s);
        if (column) {
            root->addWidget(m_selector);
            root->addWidget(m_input);
            root->addWidget(m_selectedBlock);
            root->addWidget(m_lists, 1);
            root->addWidget(confirm);
        } else {
            // The selector, the search line and the selected block scroll together above the
            // confirm button, which stays in view.
            auto *upper = sheetPane(QBoxLayout::TopToBottom, {m_selector, m_input, m_selectedBlock, new QWidget}, {0, 0, 0, 1});
            auto *left = sheetPane(QBoxLayout::TopToBottom, {myFillOrScroll(upper), confirm}, {1, 0});
            root->addWidget(left, 1);
            root->addWidget(m_lists, 1);
        }
        // Has to follow the creation of the layouts, the stack and both controllers, since
        // refresh() uses all of them.
        refresh();
        QPointer<LyricSelectBody> self(this);
        // The first search starts by itself half a second after the sheet is built. Empty text is
        // skipped here, because loadSearch() would otherwise greet the user with the "enter
        // something" toast.
        m_startTimer = LoopClock_c::current().startTimer(500ms, [self] {
            if (self && !self->m_state->searchText.isEmpty())
                snvDetach(self->loadSearch(), "LyricBottomsheet.search");
        });
    }

    // Rebuilds everything that depends on m_state, so it must be called after each change to the
    // selection, the binding or the shown tab.
    void refresh()
    {
        // Selector.
        while (QLayoutItem *it = m_selectorLayout->takeAt(0)) {
            delete it->widget();
            delete it;
        }
        m_selectorLayout->addWidget(sheetBtn(u"我的"_s, [this] { setShowType(LyricSelectState_c::ShowType_e::Mine); },
                                             m_state->showType == LyricSelectState_c::ShowType_e::Mine));
        m_selectorLayout->addWidget(sheetBtn(u"搜索"_s, [this] { setShowType(LyricSelectState_c::ShowType_e::Search); },
                                             m_state->showType == LyricSelectState_c::ShowType_e::Search));
        m_selectorLayout->addStretch(1);
        // Selected block.
        while (QLayoutItem *it = m_selectedLayout->takeAt(0)) {
            // takeAt() hands over the item but deletes neither it nor its widget. The row with the
            // menu and offset buttons is a nested layout, and deleting a layout leaves its widgets
            // alive, so its children are deleted one by one before the row itself.
            if (QLayout *sub = it->layout())
                while (QLayoutItem *c = sub->takeAt(0)) {
                    delete c->widget();
                    delete c;
                }
            delete it->widget();
            delete it;
        }
        m_selectedLayout->addWidget(new MyTextMain(u"已选"_s));
        auto *label = new MyTextCross(m_state->label());
        label->setObjectName(u"selectedLabel"_s);
        m_selectedLayout->addWidget(label);
        const auto btn = m_state->btnType();
        // The binding is checked before the button type: a disabled binding offers "enable", no
        // selection offers "disable", and a selected lyric gets the menu and the offset button.
        if (m_state->binding.type() == MySrcType_e::Disable) {
            m_selectedLayout->addWidget(sheetBtn(u"启用歌词"_s, [this] {
                // The id -1 equals the one that disabling left in selected, so onItemTap() takes
                // its same-id branch and the binding changes from Disable to Undefined.
                LyricEntity_c none;
                none.lrcid = -1;
                m_state->onItemTap(&none);
                refresh();
            }, true, u"right"_s));
        } else if (btn != LyricSelectState_c::BtnType_e::Enable) {
            m_selectedLayout->addWidget(sheetBtn(u"禁用歌词"_s, [this] {
                m_state->onItemTap(nullptr);
                refresh();
            }, true, u"cancel"_s));
        } else {
            auto *row = new QHBoxLayout;
            row->addWidget(sheetBtn(QString(), [this] { snvDetach(menu(), "LyricBottomsheet.menu"); }, false, u"menu"_s));
            row->addStretch(1);
            auto *offsetBtn = sheetBtn(m_state->offsetText(), [this] { snvDetach(adjustTime(), "LyricBottomsheet.adjustTime"); }, true);
            offsetBtn->setObjectName(u"offsetButton"_s);
            row->addWidget(offsetBtn);
            m_selectedLayout->addLayout(row);
        }
        m_lists->setCurrentIndex(m_state->showType == LyricSelectState_c::ShowType_e::Mine ? 0 : 1);
        // Both lists ask isSelect() which entry to mark, so they are updated even when only the
        // selection has changed.
        m_mineCtrl->update();
        m_searchCtrl->update();
    }

private:
    // Both lists share these options; searchList only decides which controller scrolls to the
    // selected entry. The controller is looked up when the button is tapped, not when the options
    // are built.
    LyricEntityListArgs_c listArgs(bool searchList)
    {
        LyricEntityListArgs_c a;
        a.enableCheck = false;
        a.enableSearch = false;
        a.onItemMenu = MyListCtrlBtn_c<MyListWidgetOptions_c<LyricEntity_c>::ItemMenuFun>::hide();
        a.selected = [this](const LyricEntity_c &l, int) { return m_state->isSelect(l); };
        a.onItemTap = [this](const LyricEntity_c &l, int) {
            m_state->onItemTap(&l);
            refresh();
        };
        a.onPositionTap = MyListCtrlBtn_c<MyList::PositionFun>(MyListCtrlBtnState_e::Show, [this, searchList] {
            auto ctrl = searchList ? m_searchCtrl : m_mineCtrl;
            ctrl->scrollToFirstWhen([this](const LyricEntity_c &l, int) { return m_state->isSelect(l); });
        });
        return a;
    }

    void setShowType(LyricSelectState_c::ShowType_e t)
    {
        m_state->showType = t;
        refresh();
        if (t == LyricSelectState_c::ShowType_e::Mine && !m_mineLoaded) {
            // Set before the load starts, so switching tabs back and forth does not start a second
            // one. It also stays set when the load brings nothing; the search button still loads
            // the list again.
            m_mineLoaded = true;
            snvDetach(loadMine(QString()), "LyricBottomsheet.mine");
        }
    }

    // The filter is taken by value because the coroutine still needs it after the wait, when the
    // caller's string may have changed. It is applied here to the full list of created lyrics, and
    // an empty filter shows them all. If the store returns no list, the entries already shown
    // stay.
    QCoro::Task<void> loadMine(QString filter)
    {
        QPointer<LyricSelectBody> self(this);
        LyricStore *store = LyricStore::to();
        if (!store)
            co_return;
        auto list = co_await store->getCreatedLyrics();
        if (!self || !list)
            co_return;
        m_mineCtrl->update_list(filter.isEmpty() ? *list : LyricEntityList::searchLyrics(*list, filter));
    }

    void search() { snvDetach(loadSearch(), "LyricBottomsheet.search"); }

    // One button serves both tabs. On the search tab the text is sent to the store and must not be
    // empty; on the other tab the user must be signed in, and the text only filters their own
    // lyrics, so it may be empty.
    QCoro::Task<void> loadSearch()
    {
        QPointer<LyricSelectBody> self(this);
        if (m_text)
            m_state->searchText = *m_text;
        LyricStore *store = LyricStore::to();
        if (m_state->showType == LyricSelectState_c::ShowType_e::Search) {
            if (m_state->searchText.isEmpty()) {
                AppHooks_c::current().showEasyToast(u"请输入搜索内容"_s);
                co_return;
            }
            if (!store)
                co_return;
            auto results = co_await store->load_search(m_state->searchText);
            if (!self)
                co_return;
            // The empty-list text depends on results, so it is stored before the list is replaced.
            // A search without an answer shows an empty list and leaves results unset.
            m_state->results = results;
            m_searchCtrl->update_list(results.value_or(QList<LyricEntity_c>()));
            co_return;
        }
        if (!store || !store->isSignedIn()) {
            AppHooks_c::current().showEasyToast(u"请先登录Sonvia账号"_s);
            co_return;
        }
        co_await loadMine(m_state->searchText);
    }

    QCoro::Task<void> menu()
    {
        QPointer<LyricSelectBody> self(this);
        const std::function<QString(const int &)> text = [](const int &v) {
            return v == 0 ? QStringLiteral("禁用歌词") : QStringLiteral("移除已选歌词");
        };
        auto task = MyPopup::showSelectSimple<int>(QList<int>{0, 1}, QStringLiteral("已选"), text);
        auto pick = co_await std::move(task);
        // Closing the menu without a choice gives no value and leaves the selection as it was.
        if (!self || !pick)
            co_return;
        if (*pick == 0) {
            m_state->onItemTap(nullptr);
        } else {
            const LyricEntity_c cur = m_state->selected;
            // Tapping the entry that is already selected is how onItemTap() clears a selection, so
            // "remove" repeats that tap with a copy of the current one.
            m_state->onItemTap(&cur);
        }
        refresh();
    }

    QCoro::Task<void> adjustTime()
    {
        QPointer<LyricSelectBody> self(this);
        LyricStore *store = LyricStore::to();
        // An entry may be selected with only its id known, but the offset sheet needs the timed
        // lines. They are loaded once and kept in selected, so opening the sheet again for the
        // same selection skips the load. If loading fails, the sheet does not open.
        if (!m_state->selected.srcAvailable || !m_state->selected.src) {
            if (!store)
                co_return;
            LyricLoaded_c loaded = co_await store->load_lyric_src(m_state->selected);
            if (!self || !loaded.lyric)
                co_return;
            m_state->selected.src = std::make_shared<LyricSrcRef_c>(*loaded.lyric);
            m_state->selected.srcAvailable = true;
        }
        const LyricSrcEntity_c lyric = LyricSrcRef_c::lyricOf(*m_state->selected.src);
        // The offset sheet writes into the info object of the binding it is given, so it gets the
        // result of copySrcItem() and not m_state->binding itself. The state takes the new binding
        // only when an answer comes back.
        auto answer = co_await LyricBottomsheet::showChangeItemOffset(m_position, lyric,
                                                                      SongAppendLyricInfo_c::copySrcItem(m_state->binding),
                                                                      LyricStore::flushSlyricHasTranslate(lyric), m_song);
        if (!self)
            co_return;
        if (answer)
            m_state->binding = *answer;
        refresh();
    }

    QCoro::Task<void> confirmTap()
    {
        // A copy held by the coroutine, so taps made while onConfirm is still running do not alter
        // the choice being confirmed.
        const LyricSelectState_c s = *m_state;
        LyricStore *store = LyricStore::to();
        // The use of a lyric is reported only for a positive id that is not of type 101, and only
        // when the song has at least one audio source. The report is detached, so it does not hold
        // up the confirm callback.
        if (store && s.selected.lrcid > 0 && s.selected.type != 101 && m_song && !m_song->audio.isEmpty()) {
            const MySrc_c &audio = m_song->audio.first();
            auto *info = audio.infoAs<SongAudioSrcInfo_c>();
            snvDetach(store->post_addUseLyric(audio, s.binding, m_song->info, info ? info->hash_md5 : std::nullopt,
                                              info ? info->hash_sha1 : std::nullopt),
                      "LyricBottomsheet.addUse");
        }
        if (m_onConfirm) {
            auto run = m_onConfirm(s.selected, s.binding);
            co_await std::move(run);
        }
    }

    std::shared_ptr<LyricSelectState_c> m_state;
    // Not owned: the caller's stream has to outlive the sheet, because adjustTime() passes it on
    // to the offset sheet.
    Streamzq_c<qint64> *m_position;
    LyricBottomsheet::OnConfirm m_onConfirm;
    std::optional<SongEntity_c> m_song;
    QWidget *m_selector;
    QHBoxLayout *m_selectorLayout;
    MyTextHolder m_text;
    MyInput *m_input;
    QWidget *m_selectedBlock;
    QVBoxLayout *m_selectedLayout;
    QStackedWidget *m_lists;
    std::shared_ptr<MyListController<LyricEntity_c>> m_mineCtrl;
    std::shared_ptr<MyListController<LyricEntity_c>> m_searchCtrl;
    bool m_mineLoaded = false;
    std::unique_ptr<LoopTimer_c> m_startTimer;
};

// ---------------------------------------------------------------- the time-adjust sheet

class LyricOffsetBody : public QWidget
{
public:
    LyricOffsetBody(Streamzq_c<qint64> *position, std::shared_ptr<const LyricSrcEntity_c> lyric,
                    std::shared_ptr<MySrc_c> binding, bool hasTranslate, std::function<void()> onConfirm,
                    std::optional<SongEntity_c> song)
        : m_lyric(std::move(lyric)), m_binding(std::move(binding)), m_hasTr(hasTranslate), m_index(m_lyric->lrc)
    {
        // The controller gets a function instead of a number, so it reads the offset that is
        // current at the time of the call.
        m_words = std::make_unique<WordLyricController>([this] { return offset(); });
        m_words->bind(position);
        m_scroll = std::make_unique<LyricScrollController>(m_words.get(), [this]() -> std::optional<int> {
            return int(m_lyric->lrc.size());
        });
        const bool column = MyAdaptiveLayout::isColumn();
        auto *root = new QBoxLayout(column ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
        root->setContentsMargins(int(r(30)), int(r(20)), int(r(30)), int(r(20)));
        m_offsetBlock = new QWidget;
        m_offsetLayout = new QVBoxLayout(m_offsetBlock);
        QWidget *listView;
        if (m_lyric->lrc.isEmpty()) {
            listView = new MyTextCross(u"『空空如也』"_s);
        } else {
            m_list = new LyricListBase(m_scroll.get());
            m_list->setLyric(m_lyric);
            m_list->setLyricScrollStyle(snvLyricViewStyle());
            m_list->seek = [](qint64 ms) {
                if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
                    p->setCurrent(ms);
            };
            m_list->speed = [] {
                MyMediaPlayer_c *p = MyMediaPlayer_c::to();
                return p ? p->speedEvent.value() : 1.0;
            };
            listView = m_list;
        }
        auto *confirm = new MyFullBtn(std::move(onConfirm), u"确定"_s);
        // The song's progress block (seeks too) heads the column or the left pane.
        QWidget *progress = LyricStoreAsks::audioProgressHelp(std::move(song));
        if (progress)
            progress->setObjectName(u"lyricOffsetProgress"_s);
        if (column) {
            if (progress)
                root->addWidget(progress);
            root->addWidget(m_offsetBlock);
            root->addWidget(listView, 1);
            root->addWidget(confirm);
        } else {
            QList<QWidget *> pane{new QWidget, m_offsetBlock, new QWidget, confirm};
            // This list runs parallel to pane, so the progress block has to be prepended to both.
            // The two blank widgets with stretch 1 keep the offset block centred between the
            // progress block and the confirm button.
            QList<int> stretch{1, 0, 1, 0};
            if (progress) {
                pane.prepend(progress);
                stretch.prepend(0);
            }
            root->addWidget(sheetPane(QBoxLayout::TopToBottom, pane, stretch), 1);
            root->addWidget(listView, 1);
        }
        refreshOffset();
        // setByIndex() accepts -1 up to the last line and ignores an unchanged index. Since -2 is
        // none of these, the first position is applied even when it lies before the first line and
        // gives -1.
        m_current = -2;
        // Positions arrive in milliseconds while the line lookup works in seconds: 12500 becomes
        // 12.5.
        if (position)
            setByTime(double(position->value()) / 1000.0);
        if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
            m_positionSub = p->position.addListener([this](const qint64 &ms, std::optional<bool>) {
                setByTime(double(ms) / 1000.0);
            });
    }

    double offset() const
    {
        if (auto *info = m_binding->infoAs<SongAppendLyricInfo_c>())
            return info->offset.value_or(0);
        return 0;
    }

    // Stores the offset rounded to tenths, so 1.24 becomes 1.2, and repeated steps do not pile up
    // floating-point remainders. No value clears the offset, which then reads as 0. A binding
    // without lyric info first gets a fresh one of the same type; the binding shares ownership of
    // it, so the raw pointer stays valid.
    void setOffset(std::optional<double> v)
    {
        auto *info = m_binding->infoAs<SongAppendLyricInfo_c>();
        if (!info) {
            auto fresh = std::make_shared<SongAppendLyricInfo_c>(m_binding->type());
            m_binding->info = fresh;
            info = fresh.get();
        }
        info->offset = v ? std::optional<double>(std::round(*v * 10) / 10) : std::nullopt;
        refreshOffset();
        setByIndex(std::nullopt);
    }

    void setByTime(double t)
    {
        if (m_lyric->lrc.isEmpty())
            return;
        setByIndex(m_index.find(t, offset()));
    }

    void setByIndex(std::optional<int> i)
    {
        const int n = int(m_lyric->lrc.size());
        if (n == 0) {
            m_current = -1;
            return;
        }
        const int shift = m_hasTr ? -1 : 0;
        QPointer<LyricOffsetBody> self(this);
        auto onShown = [self](int shown) {
            if (self && self->m_list)
                self->m_list->setSlrcShowIndex(shown);
        };
        if (!i) {
            const int at = m_current >= 0 && m_current < n ? m_current : 0;
            snvDetach(m_scroll->listScrollToIndex(at, shift, std::nullopt, false, onShown), "LyricOffset.scroll");
            return;
        }
        if (*i != m_current && *i >= -1 && *i < n) {
            // Saved before m_current is overwritten, because the scroll call takes both the new
            // line and the one it comes from.
            const int before = m_current;
            m_current = *i;
            if (m_list)
                m_list->setSlrcShowIndex(*i);
            if (*i >= 0)
                snvDetach(m_scroll->listScrollToIndex(*i, shift, before, true, onShown), "LyricOffset.scroll");
        }
    }

    void refreshOffset()
    {
        // Called from a tap of the control being replaced: the old one goes on a later loop turn.
        while (QLayoutItem *it = m_offsetLayout->takeAt(0)) {
            if (QWidget *w = it->widget()) {
                // Deletion waits for the event loop, so the old control is hidden at once;
                // otherwise it would stay visible beside its replacement.
                w->hide();
                w->deleteLater();
            }
            delete it;
        }
        const double v = offset();
        m_offsetLayout->addWidget(LyricOffsetEditor::build(v, [this](std::optional<double> next) { setOffset(next); }));
        if (m_list)
            m_list->offsetTime = v;
    }

    // m_index is built from m_lyric, because the constructor's parameter has already been moved
    // from. Members are initialised in the order of declaration, so m_lyric has to stay above
    // m_index.
    std::shared_ptr<const LyricSrcEntity_c> m_lyric;
    std::shared_ptr<MySrc_c> m_binding;
    bool m_hasTr;
    LyricTimeIndex_c m_index;
    int m_current = 0;
    std::unique_ptr<WordLyricController> m_words;
    // Holds a raw pointer to m_words. Being declared after it, this is destroyed first.
    std::unique_ptr<LyricScrollController> m_scroll;
    LyricListBase *m_list = nullptr;
    QWidget *m_offsetBlock;
    QVBoxLayout *m_offsetLayout;
    StreamzqSubscription_c m_positionSub;
};

} // namespace

QWidget *LyricBottomsheet::buildSelectBody(std::shared_ptr<LyricSelectState_c> state, Streamzq_c<qint64> *position,
                                           OnConfirm onConfirm, std::optional<SongEntity_c> song)
{
    return new LyricSelectBody(std::move(state), position, std::move(onConfirm), std::move(song));
}

// The binding is edited in place through the shared pointer, also when the user never confirms. A
// caller that wants to drop unconfirmed edits has to pass a copy and note the confirm itself, as
// showChangeItemOffset() does.
QWidget *LyricBottomsheet::buildOffsetBody(Streamzq_c<qint64> *position, std::shared_ptr<const LyricSrcEntity_c> lyric,
                                           std::shared_ptr<MySrc_c> binding, bool hasTranslate,
                                           std::function<void()> onConfirm, std::optional<SongEntity_c> song)
{
    return new LyricOffsetBody(position, std::move(lyric), std::move(binding), hasTranslate, std::move(onConfirm),
                               std::move(song));
}

QCoro::Task<void> LyricBottomsheet::showSelectLyric(Streamzq_c<qint64> *position, MySrc_c binding, OnConfirm onConfirm,
                                                    std::optional<SongEntity_c> song, QString searchText)
{
    // Created outside the builder and shared with it, so the selection does not depend on the
    // lifetime of a single body widget.
    auto state = std::make_shared<LyricSelectState_c>(LyricSelectState_c::open(binding, searchText));
    MyBottomSheetOptions_c o;
    o.sizeBuilder = [](double h) { return MyPopup::bottomSheetMaxSize(h); };
    auto sheet = MyPopup::showBottomSheet([=]() -> QWidget * { return buildSelectBody(state, position, onConfirm, song); },
                                          u"选择歌词"_s, o);
    co_await std::move(sheet);
}

QCoro::Task<std::optional<MySrc_c>> LyricBottomsheet::showChangeItemOffset(Streamzq_c<qint64> *position,
                                                                            LyricSrcEntity_c lyric, MySrc_c binding,
                                                                            bool hasTranslate,
                                                                            std::optional<SongEntity_c> song)
{
    auto edited = std::make_shared<MySrc_c>(binding);
    // The wait below ends in the same way whether the sheet is confirmed or dismissed; this flag
    // tells the two apart. The confirm callback sets it before closing the sheet, as it is read
    // once the wait is over.
    auto confirmed = std::make_shared<bool>(false);
    auto shared = std::make_shared<const LyricSrcEntity_c>(std::move(lyric));
    MyBottomSheetOptions_c o;
    o.sizeBuilder = [](double h) { return MyPopup::bottomSheetMaxSize(h); };
    auto sheet = MyPopup::showBottomSheet(
        [=]() -> QWidget * {
            return buildOffsetBody(
                position, shared, edited, hasTranslate,
                [confirmed] {
                    *confirmed = true;
                    MyPopup::closeTop();
                },
                song);
        },
        u"调整歌词时间"_s, o);
    co_await std::move(sheet);
    // No value means dismissed, and the caller keeps its old binding. A confirmed sheet returns
    // the binding even if the offset was not changed.
    if (!*confirmed)
        co_return std::nullopt;
    const MySrc_c answer = *edited;
    co_return answer;
}
