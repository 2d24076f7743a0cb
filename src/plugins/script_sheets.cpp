/*
 * Runs the sheets that edit a task set, pick a condition or work, and ask for its value. They are
 * coroutines that open a popup or page, wait until it closes, and then read shared state which the
 * widgets' callbacks have filled. A confirming callback sets a flag before it closes the popup; a
 * dismissal leaves the flag false and gives an empty answer. The two pickers run a value sheet on
 * top of the selection, which puts the value into a data map that later becomes the data of the
 * new condition or work.
 */
#include "plugins/script_sheets.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "kit/rebuilding_holder.h"
#include "kit/switches.h"
#include "kit/text_views.h"
#include "library/play_mode.h"
#include "nowplaying/media_progress.h"
#include "playback/my_media_player.h"
#include "plugins/script_lists.h"
#include "shell/global_pages.h"
#include "shell/snv_route.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

MySizeBuilder scriptSheetMaxSize()
{
    return [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxSize(h); };
}

// The closing stretch takes up spare height, so the views stay together at the top.
QWidget *scriptSheetColumn(QList<QWidget *> views, int gapUnits = 30)
{
    auto *box = new QWidget();
    auto *lay = new QVBoxLayout(box);
    lay->setContentsMargins(int(r(30)), int(r(30)), int(r(30)), int(r(30)));
    lay->setSpacing(int(r(gapUnits)));
    for (QWidget *v : views)
        lay->addWidget(v);
    lay->addStretch(1);
    return box;
}

// The header of the task sheet: a block 150 units high with the centred "添加自动任务" button.
QWidget *scriptSheetHeader(std::function<void()> onAdd)
{
    MyBtnParams p;
    p.svgImg = u"addition"_s;
    p.text = u"添加自动任务"_s;
    p.onTap = std::move(onAdd);
    auto *btn = new MyBtn(p);
    btn->setObjectName(u"scriptAdd"_s);
    auto *box = new QWidget();
    auto *lay = new QHBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addStretch(1);
    lay->addWidget(btn);
    lay->addStretch(1);
    box->setFixedHeight(int(r(150)));
    return box;
}

// Pages live under the popup layer: the popup that opens one steps aside until it closes.
QCoro::Task<QVariant> scriptSheetOpenPage(QString name, QVariant arguments)
{
    // The popup may be destroyed while the page is open; the QPointer then turns null and nothing
    // is shown again.
    QPointer<QWidget> popup = MyPopup::topModal();
    if (popup)
        popup->hide();
    auto open = SnvRoute_c::toNamedRaw(name, arguments);
    const QVariant answer = co_await std::move(open);
    if (popup)
        popup->show();
    co_return answer;
}

// Waits for the add page and appends its task to the sheet's list. The controller is held weakly
// because the sheet may be gone by the time the page answers; the task is then dropped.
QCoro::Task<> scriptSheetAddTask(std::weak_ptr<ScriptItemCtrl> weak, ScriptType_e type)
{
    auto open = scriptSheetOpenPage(u"/script/addscript"_s, QVariant::fromValue(type));
    const QVariant answer = co_await std::move(open);
    auto ctrl = weak.lock();
    // Leaving the page without creating a task gives a variant of another type, such as an empty
    // one, which must not reach the list.
    if (!ctrl || answer.metaType() != QMetaType::fromType<ScriptItemPtr>())
        co_return;
    const ScriptItemPtr task = answer.value<ScriptItemPtr>();
    if (!task)
        co_return;
    ctrl->list.append(task);
    ctrl->update();
}

// The page changes the shared task in place, so its row only needs an update. An empty answer
// converts to false and skips it.
QCoro::Task<> scriptSheetEditTask(std::weak_ptr<ScriptItemCtrl> weak, ScriptItemPtr task)
{
    auto open = scriptSheetOpenPage(u"/script/editscript"_s, QVariant::fromValue(task));
    const QVariant answer = co_await std::move(open);
    if (auto ctrl = weak.lock(); ctrl && answer.toBool())
        ctrl->update();
}

// Offers `confirm` a set made from the controller's current list. If it answers false the sheet
// stays open with the user's list intact.
QCoro::Task<> scriptSheetConfirm(std::shared_ptr<ScriptEntity_c> set, std::weak_ptr<ScriptItemCtrl> weak,
                                 ScriptControlBottomSheet::ConfirmFn confirm, std::shared_ptr<bool> closedByConfirm)
{
    auto ctrl = weak.lock();
    if (!ctrl)
        co_return;
    std::shared_ptr<ScriptEntity_c> next = set->copyWith(ctrl->list);
    auto ask = confirm(next);
    const bool ok = co_await std::move(ask);
    if (ok) {
        *closedByConfirm = true;
        MyPopup::closeTop();
    }
}

// A value sheet over the step buttons: `value` changes by the steps, "确定" confirms it.
QCoro::Task<std::optional<double>> scriptStepSheet(QString title, double start, MySetBtnsOptions options, std::function<double(double)> clamp,
                                                   std::function<QString(double)> label)
{
    // Value and flag are shared because the sheet's callbacks change them while this coroutine
    // waits.
    auto value = std::make_shared<double>(start);
    auto confirmed = std::make_shared<bool>(false);
    MyBottomSheetOptions_c so;
    // The flag must be set before the popup closes, since closing lets the waiting coroutine go on
    // and read it.
    so.onConfirm = [confirmed] {
        *confirmed = true;
        MyPopup::closeTop();
    };
    auto body = [value, options, clamp, label]() -> QWidget * {
        // The holder exists before its widget so that the builder can refer to it. The builder
        // gets only a weak pointer, because a strong one inside a function that the holder itself
        // may keep would never let it go.
        auto holder = std::make_shared<SnvRebuildingHolder_c>();
        std::weak_ptr<SnvRebuildingHolder_c> weak = holder;
        *holder = snvRebuildingHolder([value, options, clamp, label, weak]() -> QWidget * {
            // A step stores the clamped value and then refreshes, so the buttons are rebuilt
            // around the new value. A call without a value goes back to 1.0, the value at which
            // both the volume and the speed sheet start.
            auto onChange = [value, clamp, weak](std::optional<double> v) {
                *value = v ? clamp(*v) : 1.0;
                if (auto h = weak.lock())
                    h->refresh();
            };
            return MyCtrlBtns::buildSetBtns(onChange, label, *value, options);
        });
        holder->holder->setObjectName(u"scriptStepValue"_s);
        // The holder keeps its refresh alive as long as the widget lives.
        QObject::connect(holder->holder, &QObject::destroyed, [holder] {});
        return scriptSheetColumn({holder->holder});
    };
    auto show = MyPopup::showBottomSheet(body, title, so);
    co_await std::move(show);
    // A dismissed sheet discards the steps made in it.
    if (!*confirmed)
        co_return std::nullopt;
    co_return *value;
}

// The current song's progress block and, 30 units below it, the button that takes the position.
QWidget *scriptTimeProgressBlock(std::function<void(qint64)> usePosition)
{
    QWidget *progress = MediaProgressBase::buildAudioProgressHelp();
    progress->setObjectName(u"scriptTimeProgress"_s);
    // The position is read at the tap, not when the block is built, so it is current even after
    // the sheet has been open for a while. Without a player it is 0.
    auto *use = new MyFullBtn([usePosition] {
        MyMediaPlayer_c *p = MyMediaPlayer_c::to();
        usePosition(p ? p->position.value() : 0);
    }, u"使用当前播放位置"_s);
    use->setObjectName(u"scriptUsePosition"_s);
    return scriptSheetColumn({progress, use});
}

// A picked type's value sheet; false keeps the selection sheet open.
QCoro::Task<std::optional<bool>> scriptConditionCheck(std::shared_ptr<JsonNode_c> data, ScriptConditionType_e t)
{
    // Of the condition types, only Seek asks for a value; the other defined types are accepted
    // with the data map unchanged.
    if (t == ScriptConditionType_e::Undefined)
        co_return false;
    if (t == ScriptConditionType_e::Seek) {
        auto pick = ScriptControlBottomSheet::showSelectTimePoint(u"选择触发的时间点"_s);
        const std::optional<qint64> ms = co_await std::move(pick);
        if (!ms)
            co_return false;
        // The value goes into the map before true is returned, because the selection then ends and
        // its caller builds the condition from this same map.
        data->insert(QString::fromUtf16(ScriptDataKey::seek), *ms);
    }
    co_return true;
}

// A picked type's value sheet; false keeps the selection sheet open.
QCoro::Task<std::optional<bool>> scriptWorkCheck(std::shared_ptr<JsonNode_c> data, ScriptWorkType_e t)
{
    // Handles each type that needs a value: a cancelled value sheet returns false before anything
    // is inserted, so the map gets no half-made entry and the user can pick again.
    switch (t) {
    case ScriptWorkType_e::Undefined: co_return false;
    case ScriptWorkType_e::Seek: {
        auto pick = ScriptControlBottomSheet::showSelectTimePoint(u"选择跳转的时间点"_s);
        const std::optional<qint64> ms = co_await std::move(pick);
        if (!ms)
            co_return false;
        data->insert(QString::fromUtf16(ScriptDataKey::seek), *ms);
        co_return true;
    }
    // Both text works ask the same question and differ only in the key under which the text is
    // stored.
    case ScriptWorkType_e::SendAppNotify:
    case ScriptWorkType_e::SendOverlayLyric: {
        auto ask = ScriptControlBottomSheet::showInputText(u"请输入内容"_s);
        const std::optional<QString> text = co_await std::move(ask);
        if (!text || text->isEmpty())
            co_return false;
        data->insert(QString::fromUtf16(t == ScriptWorkType_e::SendAppNotify ? ScriptDataKey::sendAppNotify : ScriptDataKey::sendOverlayLyric),
                     *text);
        co_return true;
    }
    // The list order is the order handed to the selection. What is stored is the mode's code from
    // toCode, not its position in this list.
    case ScriptWorkType_e::PlayLoopModel: {
        const QList<MyPlayMode_e> modes{MyPlayMode_e::Order, MyPlayMode_e::RealRand, MyPlayMode_e::SimulateRand,
                                        MyPlayMode_e::SimulateRandReflush, MyPlayMode_e::Only};
        auto pick = MyPopup::showSelectSimple<MyPlayMode_e>(modes, u"选择播放模式"_s,
                                                            [](const MyPlayMode_e &m) { return MyPlayMode_c::toName(m); });
        const std::optional<MyPlayMode_e> mode = co_await std::move(pick);
        if (!mode)
            co_return false;
        data->insert(QString::fromUtf16(ScriptDataKey::playLoopModel), MyPlayMode_c::toCode(*mode));
        co_return true;
    }
    // Stored as whole percent, unlike the speed below: a volume of 1.3 becomes 130, while a speed
    // of 1.25 stays 1.25.
    case ScriptWorkType_e::SetVolume: {
        auto pick = ScriptControlBottomSheet::showSetVolume(u"调整音量"_s);
        const std::optional<int> v = co_await std::move(pick);
        if (!v)
            co_return false;
        data->insert(QString::fromUtf16(ScriptDataKey::setVolume), *v);
        co_return true;
    }
    case ScriptWorkType_e::SetSpeed: {
        auto pick = ScriptControlBottomSheet::showSetSpeed(u"调整播放速度"_s);
        const std::optional<double> v = co_await std::move(pick);
        if (!v)
            co_return false;
        data->insert(QString::fromUtf16(ScriptDataKey::setSpeed), *v);
        co_return true;
    }
    // The remaining types carry no value and are accepted at once.
    default: co_return true;
    }
}

} // namespace

// The bounds repeat the lower and upper limits set in showSetVolume, and the two places must
// change together. A step from 1.25 to 1.35 ends at 1.3.
double ScriptControlBottomSheet::clampVolume(double v)
{
    return std::clamp(v, 0.0, 1.3);
}

// The same pairing holds with the limits in showSetSpeed: 0.1 becomes 0.25 and 3.2 becomes 3.0.
double ScriptControlBottomSheet::clampSpeed(double v)
{
    return std::clamp(v, 0.25, 3.0);
}

QCoro::Task<> ScriptControlBottomSheet::showControlScript(std::shared_ptr<ScriptEntity_c> set, ScriptType_e type, ConfirmFn confirm)
{
    // A null set is treated as an empty one, so the confirm step can copy from it.
    if (!set)
        set = std::make_shared<ScriptEntity_c>();
    // Additions and removals go to the controller's list and reach a set only on confirm. The task
    // objects are shared with `set`, however, so a change made on the edit page shows in them
    // directly.
    auto ctrl = ScriptItemCtrl::make(set->list);
    ctrl->initialize();
    ctrl->editOpen(false);
    // This coroutine owns the controller for as long as the sheet is open. The callbacks take weak
    // pointers, so one that runs later finds it gone and does nothing.
    std::weak_ptr<ScriptItemCtrl> weak = ctrl;
    auto closedByConfirm = std::make_shared<bool>(false);
    MyBottomSheetOptions_c so;
    so.sizeBuilder = scriptSheetMaxSize();
    // The lambda passes its captures as arguments to a named coroutine, which copies them into its
    // own frame. If the lambda were the coroutine, its captures would be lost once the lambda
    // object was destroyed during the wait.
    so.onConfirmAsync = [set, weak, confirm, closedByConfirm]() -> QCoro::Task<> {
        return scriptSheetConfirm(set, weak, confirm, closedByConfirm);
    };
    auto body = [weak, type]() -> QWidget * {
        auto c = weak.lock();
        if (!c)
            return nullptr;
        MyListWidgetOptions_c<ScriptItemPtr> o;
        o.base.enableCheck = false;
        o.onEditOpen = MyListCtrlBtn_c<MyList::EditOpenFun>::hide();
        o.onEditSave = MyListCtrlBtn_c<MyListWidgetOptions_c<ScriptItemPtr>::EditSaveFun>::hide();
        o.headerBuilder = [weak, type] {
            // Taps cannot wait, so adding and editing run as detached tasks that report back
            // through the weak controller.
            return scriptSheetHeader([weak, type] { snvDetach(scriptSheetAddTask(weak, type), "ScriptSheet.add"); });
        };
        o.onItemTap = [weak](const ScriptItemPtr &task, int) { snvDetach(scriptSheetEditTask(weak, task), "ScriptSheet.edit"); };
        return new ScriptList(c, o);
    };
    auto show = MyPopup::showBottomSheet(body, SnvLangs::plugin_script(), so);
    co_await std::move(show);
    // Reached after a confirm and after a dismissal alike, and only once the sheet no longer uses
    // the controller.
    ctrl->deleteCtrl();
}

QCoro::Task<ScriptConditionPtr> ScriptControlBottomSheet::showSelectCondition(QList<ScriptConditionType_e> types, ScriptType_e taskType)
{
    // One map serves the whole selection: the check writes the value into it and the finished
    // condition takes it over. A new map per call keeps conditions from sharing data.
    auto data = std::make_shared<JsonNode_c>(JsonNode_c::object());
    std::function<QCoro::Task<std::optional<bool>>(const ScriptConditionType_e &)> check = [data](const ScriptConditionType_e &t) {
        return scriptConditionCheck(data, t);
    };
    auto select = MyPopup::showSelectSimple<ScriptConditionType_e>(
        types, u"选择条件"_s, [taskType](const ScriptConditionType_e &t) { return ScriptConditionType_c::toName(t, taskType); },
        std::nullopt, std::nullopt, check, std::nullopt,
        [taskType](const ScriptConditionType_e &t) -> std::optional<QString> { return ScriptConditionType_c::toDepict(t, taskType); });
    const std::optional<ScriptConditionType_e> chosen = co_await std::move(select);
    // Null tells the page that nothing was picked, and it then appends nothing.
    if (!chosen)
        co_return ScriptConditionPtr();
    co_return std::make_shared<ScriptCondition_c>(*chosen, data);
}

QCoro::Task<ScriptWorkPtr> ScriptControlBottomSheet::showSelectWork(QList<ScriptWorkType_e> types)
{
    // Shared between check and result as in showSelectCondition, so the value entered for the
    // chosen type ends up in the work.
    auto data = std::make_shared<JsonNode_c>(JsonNode_c::object());
    std::function<QCoro::Task<std::optional<bool>>(const ScriptWorkType_e &)> check = [data](const ScriptWorkType_e &t) {
        return scriptWorkCheck(data, t);
    };
    auto select = MyPopup::showSelectSimple<ScriptWorkType_e>(
        types, u"选择结果"_s, [](const ScriptWorkType_e &t) { return ScriptWorkType_c::toName(t); }, std::nullopt, std::nullopt, check,
        std::nullopt, [](const ScriptWorkType_e &t) -> std::optional<QString> {
            // An empty description is passed on as no description at all.
            const QString d = ScriptWorkType_c::toDepict(t);
            return d.isEmpty() ? std::nullopt : std::optional<QString>(d);
        });
    const std::optional<ScriptWorkType_e> chosen = co_await std::move(select);
    if (!chosen)
        co_return ScriptWorkPtr();
    co_return std::make_shared<ScriptWork_c>(*chosen, data);
}

QCoro::Task<std::optional<qint64>> ScriptControlBottomSheet::showSelectTimePoint(QString title)
{
    // Confirming without touching the picker therefore answers 0 ms, the start of the song.
    auto chosen = std::make_shared<qint64>(0);
    auto confirmed = std::make_shared<bool>(false);
    // Both buttons end here. The picker's button passes no time and keeps what the picker last
    // wrote; the position button passes its own time, which replaces the picker's.
    auto finish = [chosen, confirmed](std::optional<qint64> ms) {
        if (ms)
            *chosen = *ms;
        *confirmed = true;
        MyPopup::closeTop();
    };
    auto picker = [chosen, finish]() -> QWidget * {
        // The picker counts seconds while the answer is in milliseconds: 1 minute 5 seconds gives
        // 65 * 1000 = 65000.
        auto *p = new MyTimePicker(std::chrono::seconds(0), [chosen](std::chrono::seconds s) { *chosen = qint64(s.count()) * 1000; });
        p->setObjectName(u"scriptTimePicker"_s);
        auto *ok = new MyFullBtn([finish] { finish(std::nullopt); }, u"确定"_s);
        ok->setObjectName(u"scriptTimeConfirm"_s);
        return scriptSheetColumn({p, ok});
    };
    auto progress = [finish]() -> QWidget * { return scriptTimeProgressBlock([finish](qint64 ms) { finish(ms); }); };
    // The adaptive layout receives the stacked column as well as its two parts separately. All of
    // them act on the same `chosen` and `confirmed`, so the answer does not depend on the
    // arrangement.
    auto body = [picker, progress]() -> QWidget * {
        auto column = [picker, progress]() -> QWidget * {
            auto *box = new QWidget();
            auto *lay = new QVBoxLayout(box);
            lay->setContentsMargins(0, 0, 0, 0);
            lay->addWidget(progress());
            lay->addWidget(picker());
            lay->addStretch(1);
            return box;
        };
        return new MyAdaptiveLayout(column, picker, progress);
    };
    MyBottomSheetOptions_c so;
    so.sizeBuilder = scriptSheetMaxSize();
    auto show = MyPopup::showBottomSheet(body, title, so);
    co_await std::move(show);
    if (!*confirmed)
        co_return std::nullopt;
    co_return *chosen;
}

QCoro::Task<std::optional<int>> ScriptControlBottomSheet::showSetVolume(QString title)
{
    MySetBtnsOptions o;
    o.interval = 0.1;
    o.littleInterval = 0.01;
    o.lower = 0;
    o.upper = 1.3;
    o.svgName = u"volume"_s;
    // The label uses the same formula as the result below, so the percentage shown is the one
    // stored.
    auto sheet = scriptStepSheet(title, 1.0, o, &ScriptControlBottomSheet::clampVolume,
                                 [](double v) { return u"%1%"_s.arg(int(std::trunc(v * 100 + 1e-9))); });
    const std::optional<double> v = co_await std::move(sheet);
    if (!v)
        co_return std::nullopt;
    // The small addend makes up for binary fractions before the cut: 0.29 * 100 comes out just
    // under 29 and would be cut to 28, but with 1e-9 added it gives 29.
    co_return int(std::trunc(*v * 100 + 1e-9));
}

QCoro::Task<std::optional<double>> ScriptControlBottomSheet::showSetSpeed(QString title)
{
    MySetBtnsOptions o;
    o.interval = 0.25;
    o.littleInterval = 0.01;
    o.lower = 0.25;
    o.upper = 3.0;
    // The label has two decimals, the same precision to which the answer is rounded.
    auto sheet = scriptStepSheet(title, 1.0, o, &ScriptControlBottomSheet::clampSpeed,
                                 [](double v) { return QString::number(v, 'f', 2); });
    const std::optional<double> v = co_await std::move(sheet);
    if (!v)
        co_return std::nullopt;
    // Steps of 0.01 leave binary noise: the value is kept to two decimals.
    co_return std::round(*v * 100) / 100;
}

QCoro::Task<std::optional<QString>> ScriptControlBottomSheet::showInputText(QString title)
{
    auto confirmed = std::make_shared<bool>(false);
    TextInputPageArg_c arg;
    arg.title = title;
    arg.maxLines = 1;
    arg.minLines = 1;
    // An empty text is refused with a toast and leaves the page open. Otherwise the flag is set
    // before going back, because the page's end resumes the wait below.
    arg.onConfirm = [confirmed](TextInputPageArg_c &a) {
        if (a.bindStr->value().value_or(QString()).isEmpty()) {
            MyPopup::showEasyToast(u"请输入内容"_s);
            return;
        }
        *confirmed = true;
        SnvRoute_c::back();
    };
    // The page gets a copy of `arg` inside a variant. This pointer refers to the same bound string
    // as the copy, so the typed text can be read after the page has closed.
    auto text = arg.bindStr;
    auto open = scriptSheetOpenPage(u"/global/textInput"_s, QVariant::fromValue(arg));
    co_await std::move(open);
    if (!*confirmed)
        co_return std::nullopt;
    const QString t = text->value().value_or(QString());
    // Callers can rely on an answer that is never an empty string, even if the text changed after
    // it was confirmed.
    if (t.isEmpty())
        co_return std::nullopt;
    co_return t;
}
