/*
 * Shows an upload queue in a bottom sheet and lets the user start, pause or cancel it.
 * showUploadList makes a shared state for the sheet, points the queue's callbacks at that state's
 * streams, and waits until the sheet closes before it takes them off again. In between, buildBody
 * and its helpers subscribe to the queue's own streams and to the two streams of the state, each
 * subscription bound to the life of a widget. Closures that the queue or the widgets keep hold the
 * state weakly, because the state owns the queue. The row widgets pick their form when they are
 * built, so a change of index or queue state has to refresh the list controller.
 */
#include "folders/out_drive_upload_sheet.h"

#include "core/detached_task.h"
#include "core/loop_clock.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/list/list_widget.h"
#include "kit/popup/my_popup.h"
#include "kit/progress/progress_bar.h"
#include "kit/text_views.h"
#include "kit/theme.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using UploadRow = OutDriveUploadEntityPtr;
using UploadCtrl = MyListController<UploadRow>;

// Relies on the order of the enum: Wait to UPloadingFile are 0 to 4 and Success is 5, so Success,
// Faild and Ignore give false. A new working state has to be declared before Success.
bool uploadStateFollows(OutDriveUploadItemState_e s) { return int(s) < int(OutDriveUploadItemState_e::Success); }

// Both conditions matter: a paused queue can still point at a row, and that row then shows its
// artist again instead of a progress bar. The index starts at -1, which matches no row.
bool uploadIsCurrentRow(const OutDriveUploadController_c &q, int index)
{
    return q.state.value() == OutDriveUploadState_e::Uploading && index == q.progressIndex.value();
}

// The current row's second line: the percentage as a tag and a bar of the same value.
QWidget *uploadProgressLine(const std::shared_ptr<OutDriveUploadSheetState_c> &st)
{
    auto *box = new QWidget;
    box->setObjectName(u"uploadProgress"_s);
    auto *lay = new QHBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(int(r(20)));
    // Drawn from the stream's present value, so a row rebuilt in the middle of an upload starts at
    // the percentage already reached.
    const double value = st->itemProgress.value();
    auto *tag = new MyTag(OutDriveBottomSheet::percentText(value));
    tag->setObjectName(u"uploadPercent"_s);
    lay->addWidget(tag);
    MyProgressBar::Params bp;
    bp.length = value;
    bp.enableAnimation = false;
    const QColor accent = MyKit_c::theme().accentColor;
    // Both stops have the same colour, which makes the gradient a plain bar in the theme's accent
    // colour.
    bp.gradient = MyLinearGradient_c{{0, 0.5}, {1, 0.5}, {accent, accent}};
    auto *bar = new MyProgressBar(bp);
    bar->setObjectName(u"uploadBar"_s);
    MyProgressBase::Params base;
    base.direction = MyDirection_e::LeftToRight;
    auto *track = new MyProgressBase(base, {bar});
    track->setFixedHeight(int(r(24)));
    lay->addWidget(track, 1, Qt::AlignVCenter);
    // These become null when the tag or the bar is deleted, so a value that arrives during
    // teardown touches neither.
    QPointer<MyTag> t = tag;
    QPointer<MyProgressBar> b = bar;
    StreamzqSubscription_c::keepWhileAlive(box, st->itemProgress.watch([t, b](const double &v) {
        if (t) {
            // The text field is written directly, so the new width (from "9.9 %" to "10.0 %", for
            // example) and the repaint are requested by hand.
            t->text = OutDriveBottomSheet::percentText(v);
            t->updateGeometry();
            t->update();
        }
        if (b)
            b->setLength(v);
    }));
    return box;
}

// Chooses the second line once, while the row is built. Nothing inside the row swaps it later;
// follow in buildBody refreshes the controller when the current row or the queue state changes.
QWidget *uploadRowInfo(const std::shared_ptr<OutDriveUploadSheetState_c> &st, const UploadRow &row, int index)
{
    auto *box = new QWidget;
    auto *lay = new QVBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(int(r(10)));
    lay->addStretch(1);
    auto *name = new MyTextMain(row ? row->song.name : QString());
    name->setObjectName(u"uploadName"_s);
    lay->addWidget(name);
    if (uploadIsCurrentRow(*st->queue, index)) {
        lay->addWidget(uploadProgressLine(st));
    } else {
        auto *artist = new MyTextCross(row ? row->song.artist : QString());
        artist->setObjectName(u"uploadArtist"_s);
        lay->addWidget(artist);
    }
    lay->addStretch(1);
    return box;
}

// Shows the zero-based index as a position, so index 0 reads 1. The fixed width keeps the names
// aligned whatever the number of digits.
QWidget *uploadRowLeading(int index)
{
    auto *box = new QWidget;
    box->setFixedWidth(int(r(120)));
    auto *lay = new QHBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *n = new MyTextMain(QString::number(index + 1));
    n->setObjectName(u"uploadIndex"_s);
    n->align = Qt::AlignCenter;
    lay->addWidget(n);
    return box;
}

QWidget *uploadRowWord(const std::shared_ptr<OutDriveUploadSheetState_c> &st, const UploadRow &row, int index)
{
    auto *box = new QWidget;
    box->setFixedWidth(int(r(200)));
    auto *lay = new QHBoxLayout(box);
    lay->setContentsMargins(0, 0, int(r(10)), 0);
    const OutDriveUploadItemState_e own = row ? row->state : OutDriveUploadItemState_e::Wait;
    // Unlike the progress line, this does not ask whether the queue is Uploading, so the current
    // row goes on following the stream during a pause, until its item has reached an end state.
    const bool follows = index == st->queue->progressIndex.value() && uploadStateFollows(own);
    MyText *word = nullptr;
    if (follows) {
        word = new MyTextMain(OutDriveBottomSheet::stateWord(st->currentState.value()), MyTextStyle::main(42));
        QPointer<MyText> w = word;
        StreamzqSubscription_c::keepWhileAlive(box, st->currentState.watch([w](const OutDriveUploadItemState_e &s) {
            // An end state leaves this word alone. The final word and its colour come from the
            // item's own state in the other branch, when the row is next built.
            if (w && uploadStateFollows(s))
                w->setText(OutDriveBottomSheet::stateWord(s));
        }));
    } else {
        // Only Faild gets the first colour; a waiting row shares the second one with the finished
        // and the skipped ones.
        const QColor color = QColor::fromRgba(own == OutDriveUploadItemState_e::Faild ? 0xFFEBC2CE : 0xFF66CCFF);
        word = new MyTextMain(OutDriveBottomSheet::stateWord(own), MyTextStyle::main(42, color));
    }
    word->setObjectName(u"uploadState"_s);
    word->align = Qt::AlignRight | Qt::AlignVCenter;
    lay->addWidget(word);
    return box;
}

// The buttons of the queue's state, in a row that scrolls sideways.
QWidget *uploadButtons(const std::shared_ptr<OutDriveUploadSheetState_c> &st)
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"uploadButtons"_s);
    scroll->setFixedHeight(int(r(150)));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    auto *row = new QWidget;
    auto *lay = new QHBoxLayout(row);
    lay->setContentsMargins(int(r(50)), 0, int(r(50)), 0);
    lay->setSpacing(int(r(30)));
    scroll->setWidget(row);
    row->setAutoFillBackground(false); // after setWidget, which turns it on: the sheet shows through
    QPointer<QWidget> rowRef = row;
    std::weak_ptr<OutDriveUploadSheetState_c> weak = st;
    // Empties the row and fills it again for the present queue state. It is passed to a stream of
    // the queue, so it holds the state weakly: a strong pointer could keep queue and state alive
    // through each other.
    auto rebuild = [rowRef, weak] {
        auto s = weak.lock();
        if (!rowRef || !s)
            return;
        auto *l = static_cast<QHBoxLayout *>(rowRef->layout());
        while (QLayoutItem *it = l->takeAt(0)) {
            // The layout item does not own its widget, so both are released separately; the
            // stretches have no widget. Deletion is deferred because a tap can change the queue
            // state and lead back here while the tapped button is still handling that tap.
            if (QWidget *w = it->widget())
                w->deleteLater();
            delete it;
        }
        l->addStretch(1);
        for (const QString &text : OutDriveBottomSheet::buttonTexts(s->queue->state.value())) {
            MyBtnParams p;
            p.text = text;
            p.isInContentBlock = true;
            std::weak_ptr<OutDriveUploadController_c> q = s->queue;
            p.onTap = [q, text] {
                auto queue = q.lock();
                if (!queue)
                    return;
                // The button is told by its text, so these strings must equal those of buttonTexts
                // to the character, including the spaces around them. A text that matches none of
                // the three closes the sheet, which is what the Stop state's button relies on.
                if (text == u" 开始 "_s)
                    queue->start();
                else if (text == u"全部取消"_s)
                    queue->stop();
                else if (text == u" 暂停 "_s)
                    queue->pause();
                else
                    MyPopup::closeTop(); // the sheet is the top popup: back closes it
            };
            auto *b = new MyBtn(p);
            b->setObjectName(u"uploadBtn"_s);
            l->addWidget(b, 0, Qt::AlignVCenter);
        }
        l->addStretch(1);
    };
    rebuild();
    StreamzqSubscription_c::keepWhileAlive(scroll, st->queue->state.watch([rebuild](const OutDriveUploadState_e &) { rebuild(); }));
    return scroll;
}

} // namespace

QString OutDriveBottomSheet::stateWord(OutDriveUploadItemState_e s)
{
    switch (s) {
    case OutDriveUploadItemState_e::Wait: return u"等待中"_s;
    case OutDriveUploadItemState_e::SumHash: return u"预处理"_s;
    case OutDriveUploadItemState_e::UploadingLyric: return u"上传歌词"_s;
    case OutDriveUploadItemState_e::UploadingIcon: return u"上传封面"_s;
    case OutDriveUploadItemState_e::UPloadingFile: return u"上传歌曲"_s;
    case OutDriveUploadItemState_e::Success: return u"成功"_s;
    case OutDriveUploadItemState_e::Faild: return u"失败"_s;
    // A skipped song reads as a success in its row; only tipText tells that it already existed.
    case OutDriveUploadItemState_e::Ignore: return u"成功"_s;
    }
    return QString();
}

// Pause is also the state a queue begins in, so one that was not started yet offers just the start
// button.
QStringList OutDriveBottomSheet::buttonTexts(OutDriveUploadState_e s)
{
    switch (s) {
    case OutDriveUploadState_e::Pause: return {u" 开始 "_s};
    case OutDriveUploadState_e::Uploading: return {u"全部取消"_s, u" 暂停 "_s};
    case OutDriveUploadState_e::Stop: return {u" 已完成 "_s};
    }
    return {};
}

// The fraction is clamped first, so progress beyond the total cannot show more than "100.0 %":
// 0.4567 gives "45.7 %" and 1.2 gives "100.0 %".
QString OutDriveBottomSheet::percentText(double fraction)
{
    return QString::number(std::clamp(fraction, 0.0, 1.0) * 100, 'f', 1) + u" %"_s;
}

QString OutDriveBottomSheet::tipText(const OutDriveUploadController_c &q, OutDriveUploadItemState_e current)
{
    QString line;
    switch (q.state.value()) {
    case OutDriveUploadState_e::Pause:
        line = u"已暂停"_s;
        break;
    case OutDriveUploadState_e::Stop:
        line = u"已全部完成上传"_s;
        break;
    case OutDriveUploadState_e::Uploading: {
        const int at = q.progressIndex.value();
        // Before the first song the index is -1. The break then leaves the outer switch with an
        // empty line, and the tip keeps its fixed sentence followed by a blank one.
        if (at < 0 || at >= q.items.size())
            break;
        const QString name = q.items[at] ? q.items[at]->song.name : QString();
        switch (current) {
        case OutDriveUploadItemState_e::Wait: line = u"正在等待上传"_s; break;
        case OutDriveUploadItemState_e::SumHash: line = u"正在分析文件数据"_s; break;
        case OutDriveUploadItemState_e::UploadingLyric: line = u"正在上传歌词..."_s; break;
        case OutDriveUploadItemState_e::UploadingIcon: line = u"正在上传封面..."_s; break;
        case OutDriveUploadItemState_e::UPloadingFile: line = u"正在上传歌曲..."_s; break;
        case OutDriveUploadItemState_e::Success: line = u"上传成功: "_s + name; break;
        case OutDriveUploadItemState_e::Faild: line = u"上传失败: "_s + name; break;
        case OutDriveUploadItemState_e::Ignore: line = u"已存在，忽略上传: "_s + name; break;
        }
        break;
    }
    }
    return u"请保持应用前台运行上传，等待上传完成\n"_s + line + u"\n"_s;
}

// The closures made here hold the state weakly, so the caller must keep it alive while the body is
// shown; showUploadList does so in its coroutine frame.
QWidget *OutDriveBottomSheet::buildBody(std::shared_ptr<OutDriveUploadSheetState_c> st)
{
    auto *body = new QWidget;
    body->setObjectName(u"uploadSheet"_s);
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    std::weak_ptr<OutDriveUploadSheetState_c> weak = st;
    const std::shared_ptr<OutDriveUploadController_c> queue = st->queue;

    auto *tip = new MyTextCross(tipText(*queue, st->currentState.value()));
    tip->setObjectName(u"uploadTip"_s);
    tip->maxLines = 0;
    tip->elide = false;
    auto *tipBox = new QWidget;
    auto *tipLay = new QVBoxLayout(tipBox);
    tipLay->setContentsMargins(int(r(50)), 0, int(r(50)), int(r(10)));
    tipLay->addWidget(tip);
    col->addWidget(tipBox);
    QPointer<MyText> tipRef = tip;
    auto refreshTip = [tipRef, weak] {
        auto s = weak.lock();
        if (tipRef && s)
            tipRef->setText(tipText(*s->queue, s->currentState.value()));
    };
    // The tip depends on the queue state, the index and the current step, so each of the three
    // triggers a refresh, and each refresh composes the whole text anew.
    StreamzqSubscription_c::keepWhileAlive(tip, queue->state.watch([refreshTip](const OutDriveUploadState_e &) { refreshTip(); }));
    StreamzqSubscription_c::keepWhileAlive(tip, queue->progressIndex.watch([refreshTip](const int &) { refreshTip(); }));
    StreamzqSubscription_c::keepWhileAlive(tip, st->currentState.watch([refreshTip](const OutDriveUploadItemState_e &) { refreshTip(); }));

    MyListWidgetOptions_c<UploadRow> o;
    o.base.enableCheck = false;
    o.onEditOpen = MyListCtrlBtn_c<MyList::EditOpenFun>::hide();
    o.onEditSave = MyListCtrlBtn_c<MyListWidgetOptions_c<UploadRow>::EditSaveFun>::hide();
    o.itemLeading = [](const UploadRow &, int i) -> QWidget * { return uploadRowLeading(i); };
    o.itemActions = [weak](const UploadRow &row, int i) -> QWidget * {
        auto s = weak.lock();
        return s ? uploadRowWord(s, row, i) : nullptr;
    };
    // Marks the row at the queue's index in every queue state, so the song stays marked during a
    // pause.
    o.selected = [weak](const UploadRow &, int i) {
        auto s = weak.lock();
        return s && i == s->queue->progressIndex.value();
    };
    o.positionBtnTitle = u"滚动到正在上传的歌曲"_s;
    o.onPositionTap = MyListCtrlBtn_c<MyList::PositionFun>(MyListCtrlBtnState_e::Show, [weak] {
        if (auto s = weak.lock())
            snvDetach(s->ctrl->scrollToIndex(s->queue->progressIndex.value()), "OutDriveBottomSheet.position");
    });
    auto *list = new MyListWidget<UploadRow>(
        st->ctrl,
        [weak](const UploadRow &row, int i) -> QWidget * {
            auto s = weak.lock();
            return s ? uploadRowInfo(s, row, i) : nullptr;
        },
        o);
    list->setObjectName(u"uploadList"_s);
    col->addWidget(list, 1);
    // Rows follow the queue: the current row moves, its progress shows only while uploading.
    auto follow = [weak](bool scroll) {
        auto s = weak.lock();
        if (!s)
            return;
        // addUploadSongList appends, so a different size is enough to tell that songs were added
        // while the sheet is open. The assignment copies shared pointers, and the rows still refer
        // to the queue's own items.
        if (s->ctrl->list.size() != s->queue->items.size())
            s->ctrl->list = s->queue->items;
        s->ctrl->update();
        if (scroll)
            snvDetach(s->ctrl->scrollToIndex(s->queue->progressIndex.value()), "OutDriveBottomSheet.follow");
    };
    // Only a new index scrolls the list. A pause or a resume refreshes the rows and leaves the
    // user's scroll position as it is.
    StreamzqSubscription_c::keepWhileAlive(list, queue->progressIndex.watch([follow](const int &) { follow(true); }));
    StreamzqSubscription_c::keepWhileAlive(list, queue->state.watch([follow](const OutDriveUploadState_e &) { follow(false); }));
    // Scrolls to the current song half a second after the body is built, for a sheet opened while
    // the queue is already under way.
    auto timer = std::shared_ptr<LoopTimer_c>(LoopClock_c::current().startTimer(std::chrono::milliseconds(500), [weak] {
        if (auto s = weak.lock())
            snvDetach(s->ctrl->scrollToIndex(s->queue->progressIndex.value()), "OutDriveBottomSheet.firstScroll");
    }));
    // The captured pointer keeps the timer object until the list goes, and the cancel stops a
    // scroll that is still pending when the sheet closes early.
    QObject::connect(list, &QObject::destroyed, [timer] { timer->cancel(); });

    col->addWidget(uploadButtons(st));
    return body;
}

QCoro::Task<> OutDriveBottomSheet::showUploadList(std::shared_ptr<OutDriveUploadController_c> queue)
{
    if (!queue || queue->isSheetShown)
        co_return;
    // Set before the first co_await, so a second call returns above while the sheet is open. The
    // queue has one slot for each callback, and a second sheet would take them from the first.
    queue->isSheetShown = true;
    auto st = std::make_shared<OutDriveUploadSheetState_c>();
    st->queue = queue;
    // The rows are the queue's own items (shared), so their states show as the queue sets them.
    st->ctrl = UploadCtrl::make(queue->items);
    st->ctrl->initialize();
    std::weak_ptr<OutDriveUploadSheetState_c> weak = st;
    // The queue stores these callbacks and the state owns the queue, so a strong capture would be
    // a cycle for as long as they are set.
    queue->onItemStart = [weak](int index) {
        if (auto s = weak.lock())
            snvDetach(s->ctrl->scrollToIndex(index), "OutDriveBottomSheet.itemStart");
    };
    queue->onProgress = [weak](int, double value, double total) {
        // A total of 0 is dropped, as it gives no fraction. With 3 of 12 bytes sent the stream
        // gets 0.25. The index is ignored, because songs go one at a time and the value belongs to
        // the current one.
        if (auto s = weak.lock(); s && total > 0)
            s->itemProgress.notify(value / total);
    };
    queue->onItemState = [weak](OutDriveUploadItemState_e state) {
        if (auto s = weak.lock())
            s->currentState.notify(state);
    };
    MyBottomSheetOptions_c o;
    o.enableCloseByNotBtn = false;
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxSize(h); };
    auto show = MyPopup::showBottomSheet([st] { return buildBody(st); }, u"歌曲上传任务"_s, o);
    co_await std::move(show);
    // From here the queue runs on without listeners, and the cleared flag lets the sheet be opened
    // again.
    queue->onItemStart = nullptr;
    queue->onProgress = nullptr;
    queue->onItemState = nullptr;
    queue->isSheetShown = false;
    st->ctrl->deleteCtrl();
}
