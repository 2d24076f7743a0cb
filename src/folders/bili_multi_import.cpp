/*
 * Imports many videos at once: ids become placeholder rows, a loop fetches their details one after
 * another, and the chosen parts become songs. The rows in ctrl->list and the part numbers in
 * selection run in parallel by index, and an empty selection marks a row that still has to be
 * fetched. The loop, the buttons and the row painter share state, busy and current, and a
 * ctrl->update() makes the sheet show changes. Changing the order or size of one list without the
 * other would give videos the wrong parts.
 */
#include "folders/bili_multi_import.h"

#include "bilibili/bili_plugin.h"
#include "core/detached_task.h"
#include "core/loop_clock.h"
#include "folders/song_imports.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/layout_views.h"
#include "kit/list/list_widget.h"
#include "kit/popup/my_popup.h"
#include "kit/text_views.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include "core/parsezq.h"
#include "kit/icons.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

QString BiliMultiImport_c::stateText(LeadMultiBiliSongState_e s)
{
    switch (s) {
    case LeadMultiBiliSongState_e::Loading: return u"_LeadMultiBiliSongState_e.Loading"_s;
    case LeadMultiBiliSongState_e::ShouldToStop: return u"_LeadMultiBiliSongState_e.ShouldToStop"_s;
    case LeadMultiBiliSongState_e::Stop: return u"_LeadMultiBiliSongState_e.Stop"_s;
    }
    return QString();
}

// Starts with placeholder rows, which stay until parse sets the real ones.
std::shared_ptr<BiliMultiImport_c> BiliMultiImport_c::make()
{
    auto m = std::make_shared<BiliMultiImport_c>();
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::ListBox;
    co.isAllShimmer = true;
    m->ctrl = Ctrl::make({}, co);
    m->ctrl->initialize();
    return m;
}

// Shows a row for every id straight away, holding only the id, and then fetches the details in the
// loop.
QCoro::Task<> BiliMultiImport_c::parse(QStringList ids)
{
    QList<BiliVideoInfoEntity_c> rows;
    for (const QString &id : ids)
        rows << BiliVideoInfoEntity_c(id, MySrcImage_c());
    ctrl->list = rows;
    // One empty list per row, which marks all rows as not yet fetched.
    selection = QList<QList<qint64>>(rows.size());
    ctrl->setIsAllShimmer(false);
    // Without rows the loop never runs, so the state and the busy flag are settled here; the back
    // and import buttons ignore taps while busy is true.
    if (rows.isEmpty()) {
        state = LeadMultiBiliSongState_e::Stop;
        busy->setValue(false);
        co_return;
    }
    auto loop = fetchLoop();
    co_await std::move(loop);
}

// Serves both the first run and a continued one. It starts at row 0 each time and passes over rows
// that already have a selection, so it picks up where it stopped and also tries failed rows again.
QCoro::Task<> BiliMultiImport_c::fetchLoop()
{
    // Keeps the object alive across the waits, even if the sheet has let go of it meanwhile.
    auto self = shared_from_this();
    busy->setValue(true);
    state = LeadMultiBiliSongState_e::Loading;
    for (int i = 0; i < ctrl->list.size(); ++i) {
        // The stop request is looked at only between rows; a fetch already under way still
        // finishes and is stored.
        if (state == LeadMultiBiliSongState_e::ShouldToStop)
            break;
        if (i < selection.size() && !selection[i].isEmpty())
            continue;
        current->setValue(i);
        snvDetach(ctrl->scrollToIndex(i), "BiliMultiImport.scroll");
        auto fetch = BiliPlugin_c::to().getBiliVideoInfo(ctrl->list[i].bvid);
        const std::optional<BiliVideoInfoEntity_c> got = co_await std::move(fetch);
        // The list is checked again because it may have changed during the wait. A failed fetch
        // leaves the placeholder in place and the loop moves on.
        if (got && i < ctrl->list.size()) {
            ctrl->list[i] = *got;
            // Only the first part is chosen at the start: a video with parts 1, 2 and 3 gets the
            // selection {1}.
            if (!got->pages.isEmpty() && i < selection.size())
                selection[i] = {got->pages.first().page};
            ctrl->update();
        }
        // Spaces out the requests, after failed ones too.
        co_await LoopSleep_c(100ms);
    }
    // State and busy are set before the update, because the watcher of the pause button reads the
    // state when the update arrives.
    state = LeadMultiBiliSongState_e::Stop;
    busy->setValue(false);
    ctrl->update();
}

void BiliMultiImport_c::pauseOrContinue()
{
    // Pausing only leaves a request. The loop sees it at its next row and then sets Stop itself.
    if (state == LeadMultiBiliSongState_e::Loading) {
        state = LeadMultiBiliSongState_e::ShouldToStop;
        ctrl->update();
        return;
    }
    snvDetach(fetchLoop(), "BiliMultiImport.continue");
}

// Returns how many songs were handed over and how far the target grew. Five songs handed over to a
// list that goes from 10 to 13 give {5, 3}, which the caller reads as a sign of duplicates. Rows
// and parts are walked from last to first, one song per call of cPrevSongs.
std::pair<int, int> BiliMultiImport_c::importInto(QList<SongEntity_c> &target) const
{
    const int before = int(target.size());
    int offered = 0;
    for (int i = int(ctrl->list.size()) - 1; i >= 0; --i) {
        // Rows that were never fetched, or whose fetch failed, have no selection and add nothing.
        if (i >= selection.size() || selection[i].isEmpty())
            continue;
        const BiliVideoInfoEntity_c &v = ctrl->list[i];
        const QList<qint64> &pages = selection[i];
        for (int k = int(pages.size()) - 1; k >= 0; --k) {
            // The selection holds part numbers, not positions, so the part has to be looked up; a
            // number the video doesn't have is skipped.
            const auto part = std::find_if(v.pages.begin(), v.pages.end(), [&](const BiliVideoInfoPagesItem_c &p) { return p.page == pages[k]; });
            if (part == v.pages.end())
                continue;
            // A part's own picture is used only if the video has several parts and this one has a
            // picture; otherwise the video's cover stands in.
            const MySrcImage_c icon = (v.pages.size() == 1 || part->img.src.isEmpty()) ? v.img : part->img;
            PlaylistEntity_c::cPrevSongs(target, {SongBottomSheetImport_c::biliSong(v.bvid, part->page, part->part, v.own, icon,
                                                                                     part->duration, v.created_time)});
            ++offered;
        }
    }
    return {offered, int(target.size()) - before};
}

void BiliMultiImport_c::setSelection(int row, QList<qint64> pages)
{
    if (row < 0 || row >= ctrl->list.size() || row >= selection.size())
        return;
    const BiliVideoInfoEntity_c &v = ctrl->list[row];
    // An empty choice falls back to the first part. Left empty, a fetched row would look
    // unfetched, and the loop would load it again.
    if (pages.isEmpty() && !v.pages.isEmpty())
        pages = {v.pages.first().page};
    selection[row] = pages;
    ctrl->update();
}

// ---- the sheets

namespace {

// Lets the user choose the parts of one video. The choice is worked on in a separate controller
// and reaches the selection only through the confirm button, so cancelling changes nothing.
QCoro::Task<> biliMultiPartPicker(std::shared_ptr<BiliMultiImport_c> m, int row)
{
    if (row < 0 || row >= m->ctrl->list.size())
        co_return;
    // A copy, because the loop may replace the row while the sheet is open.
    const BiliVideoInfoEntity_c v = m->ctrl->list[row];
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::ListBox;
    auto parts = MyListController<BiliVideoInfoPagesItem_c>::make(v.pages, co);
    parts->initialize();
    parts->editOpen(false);
    // Turns part numbers into row positions, keeping the order of the selection. For parts 1, 2, 3
    // the selection {3, 1} gives the checks 2, 0.
    for (qint64 page : m->selection.value(row))
        for (int i = 0; i < v.pages.size(); ++i)
            if (v.pages[i].page == page)
                parts->checkIndexList.append(i);
    auto body = [m, row, parts]() -> QWidget * {
        MyListWidgetOptions_c<BiliVideoInfoPagesItem_c> o;
        o.base.enableDrop = false;
        o.onEditOpen = MyListCtrlBtn_c<MyList::EditOpenFun>::hide();
        std::weak_ptr<MyListController<BiliVideoInfoPagesItem_c>> weak = parts;
        o.onItemTap = [weak](const BiliVideoInfoPagesItem_c &, int i) {
            if (auto c = weak.lock()) {
                if (!c->checkIndexList.removeOne(i))
                    c->checkIndexList.append(i);
                c->update();
            }
        };
        auto *list = new MyListWidget<BiliVideoInfoPagesItem_c>(
            parts,
            [](const BiliVideoInfoPagesItem_c &p, int) {
                auto *w = new QWidget;
                auto *h = new QHBoxLayout(w);
                auto *lead = new MyTextCross(u"P"_s + QString::number(p.page));
                lead->align = Qt::AlignCenter;
                h->addWidget(new MySizedBox(r(120), std::nullopt, lead));
                auto *col = new QVBoxLayout;
                col->addWidget(new MyTextMain(p.part));
                col->addWidget(new MyTextCross(Parsezq_c::formatDurationToStr(std::chrono::milliseconds(p.duration))));
                h->addLayout(col, 1);
                return w;
            },
            o);
        list->setObjectName(u"biliParts"_s);
        auto *w = new QWidget;
        auto *col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(list, 1);
        auto *bar = new QWidget;
        bar->setFixedHeight(int(r(150)));
        auto *h = new QHBoxLayout(bar);
        h->addWidget(new MyFullBtn([] { MyPopup::closeTop(); }, u" 取消 "_s, false, std::nullopt, false), 1);
        auto *ok = new MyFullBtn([m, row, weak] {
            if (auto c = weak.lock()) {
                QList<qint64> pages;
                // The way back from positions to part numbers, in check order; setSelection deals
                // with an empty result.
                for (int i : c->checkIndexList)
                    if (i >= 0 && i < c->list.size())
                        pages << c->list[i].page;
                m->setSelection(row, pages);
            }
            MyPopup::closeTop();
        }, u" 确定 "_s);
        ok->setObjectName(u"biliPartsConfirm"_s);
        h->addWidget(ok, 1);
        col->addWidget(bar);
        return w;
    };
    MyBottomSheetOptions_c so;
    so.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxSize(h); };
    auto sheet = MyPopup::showBottomSheet(body, v.title, so);
    co_await std::move(sheet);
    parts->deleteCtrl();
}

QWidget *biliMultiRow(const std::shared_ptr<BiliMultiImport_c> &m, const BiliVideoInfoEntity_c &v, int i)
{
    const QList<qint64> sel = m->selection.value(i);
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(int(r(30)), 0, int(r(30)), 0);
    auto *col = new QVBoxLayout;
    col->addStretch(1);
    // Without a selection only the id is shown, since the title is not known before the fetch.
    auto *main = new MyTextMain(sel.isEmpty() ? v.bvid : v.title + u" - "_s + v.own);
    main->setObjectName(u"biliMultiTitle"_s);
    col->addWidget(main);
    QStringList pages;
    for (qint64 p : sel)
        pages << QString::number(p);
    auto *sub = new QHBoxLayout;
    // Chosen parts over all parts: one of three shows "1/3", and the line beside it lists the
    // chosen numbers, here "[1]".
    if (!v.pages.isEmpty())
        sub->addWidget(MyTag::leadSvg(u"music"_s, QString::number(sel.size()) + u"/"_s + QString::number(v.pages.size())));
    sub->addWidget(new MyTextCross(u"["_s + pages.join(u", "_s) + u"]"_s), 1);
    col->addLayout(sub);
    col->addStretch(1);
    h->addLayout(col, 1);
    h->addWidget(new MySvg(sel.isEmpty() ? u"refresh"_s : u"pointRight"_s, r(60), QColor::fromRgba(0xFF66CCFF)));
    return w;
}

} // namespace

QCoro::Task<SongBottomSheetImport_c::Behavior> SongBottomSheetImport_c::menuEvent_leadMultiBiliSongs(SongsCtrl target)
{
    auto ask = textInput(u"导入多个Bili歌曲"_s, u"每行输入一个bv号,或是包含一个bv号.\n一行中如果出现多个bv号将只提取第一个."_s, u"请分行输入bv号"_s);
    const std::optional<QString> text = co_await std::move(ask);
    if (!text || text->isEmpty())
        co_return Behavior::None;
    auto m = BiliMultiImport_c::make();
    auto imported = std::make_shared<bool>(false);
    const QStringList ids = biliLineIds(*text);
    auto body = [m, imported, target]() -> QWidget * {
        MyListWidgetOptions_c<BiliVideoInfoEntity_c> o;
        o.base.enableCheck = false;
        o.base.enableDrop = false;
        o.onEditOpen = MyListCtrlBtn_c<MyList::EditOpenFun>::hide();
        // The handlers below hold the import weakly, so leftover widgets can't keep it alive.
        std::weak_ptr<BiliMultiImport_c> weak = m;
        o.onItemTap = [weak](const BiliVideoInfoEntity_c &v, int i) {
            auto m = weak.lock();
            // A row without part details has nothing to choose from, so a tap on it does nothing.
            if (m && !v.pages.isEmpty())
                snvDetach(biliMultiPartPicker(m, i), "BiliMultiImport.parts");
        };
        o.selected = [weak](const BiliVideoInfoEntity_c &, int i) {
            auto m = weak.lock();
            // Marks the row being fetched; -1 matches no row as long as none has been set.
            return m && m->current->value().value_or(-1) == i;
        };
        auto *list = new MyListWidget<BiliVideoInfoEntity_c>(
            m->ctrl,
            [weak](const BiliVideoInfoEntity_c &v, int i) -> QWidget * {
                auto m = weak.lock();
                return m ? biliMultiRow(m, v, i) : nullptr;
            },
            o);
        list->setObjectName(u"biliMultiList"_s);
        auto *bar = new QWidget;
        bar->setFixedHeight(int(r(150)));
        auto *h = new QHBoxLayout(bar);
        // Wraps an action so that busy is checked at the moment of the tap. While the loop runs,
        // going back and importing do nothing, and the user has to pause first.
        auto busyGate = [weak](std::function<void()> act) {
            return [weak, act] {
                auto m = weak.lock();
                if (!m || m->busy->value().value_or(false))
                    return;
                act();
            };
        };
        MyBtnParams bp;
        bp.text = u" 返回 "_s;
        bp.isLoading = m->busy;
        bp.shadow = false;
        bp.onTap = busyGate([] { MyPopup::closeTop(); });
        auto *back = new MyBtn(bp);
        back->setObjectName(u"biliMultiBack"_s);
        MyBtnParams mp;
        mp.text = m->state == LeadMultiBiliSongState_e::Loading ? u" 暂停 "_s : u" 继续 "_s;
        mp.shadow = false;
        mp.onTap = [weak] {
            if (auto m = weak.lock())
                m->pauseOrContinue();
        };
        auto *mid = new MyBtn(mp);
        mid->setObjectName(u"biliMultiPause"_s);
        QPointer<MyBtn> midPtr = mid;
        // Rewrites the button's text on updates of the list controller, which is why changes of
        // the state are followed by ctrl->update().
        auto sub = std::make_shared<StreamzqSubscription_c>(m->ctrl->addWatcher([weak, midPtr] {
            auto m = weak.lock();
            if (!m || !midPtr)
                return;
            midPtr->painter.params.text = m->state == LeadMultiBiliSongState_e::Loading ? u" 暂停 "_s : u" 继续 "_s;
            midPtr->update();
        }));
        // The empty lambda exists for its capture: it holds the subscription for as long as the
        // button exists, and Qt frees it along with the button.
        QObject::connect(mid, &QObject::destroyed, [sub] {});
        MyBtnParams ip;
        ip.text = u" 导入 "_s;
        ip.isLoading = m->busy;
        ip.onTap = busyGate([weak, imported, target] {
            auto m = weak.lock();
            if (!m)
                return;
            if (!m->ctrl->list.isEmpty()) {
                const auto [offered, added] = m->importInto(target->list);
                *imported = true;
                target->setEditChange(false);
                target->update();
                snvDetach(target->scrollToTop(false, MyAnimationUseType_e::Disable), "BiliMultiImport.top");
                snvDetach(MyPopup::showEasySuccess((offered != added ? u"『去重』"_s : QString()) + u"成功添加"_s + QString::number(added) +
                                                   u"首歌曲"_s),
                          "BiliMultiImport.toast");
            }
            MyPopup::closeTop();
        });
        auto *imp = new MyBtn(ip);
        imp->setObjectName(u"biliMultiImport"_s);
        h->addWidget(back, 1);
        h->addWidget(mid, 1);
        h->addWidget(imp, 1);
        auto *w = new QWidget;
        auto *box = new QVBoxLayout(w);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(list, 1);
        box->addWidget(bar);
        return w;
    };
    // Fetching begins half a second later, while the code below goes on to open the sheet.
    auto start = LoopClock_c::current().startTimer(500ms, [m, ids] { snvDetach(m->parse(ids), "BiliMultiImport.parse"); });
    MyBottomSheetOptions_c so;
    so.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxSize(h); };
    auto sheet = MyPopup::showBottomSheet(body, u"导入多个Bili歌曲"_s, so);
    co_await std::move(sheet);
    // A loop still running stops at its next row.
    m->state = LeadMultiBiliSongState_e::ShouldToStop;
    co_return *imported ? Behavior::SaveAndUpdate : Behavior::None;
}
