/*
 * Lets the user start, change or cancel the sleep timer from a bottom sheet. showSetClocking()
 * loads the saved choices into a shared state object, then opens the sheet with the body that
 * buildBody() makes from it. The buttons and the time wheels all lead to
 * SnvClocking_c::setClock(), which gets the switch values of that moment. A switch change goes
 * through onToggle(), which saves it and also applies it to a timer that already exists. The
 * body's widget moves the wheels between two layouts as its width changes.
 */
#include "librarypages/clocking_sheet.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/loop_clock.h"
#include "core/system/app_hooks.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/kit_events.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "kit/rx_obj.h"
#include "kit/setting_rows.h"
#include "kit/switches.h"
#include "kit/text_style.h"
#include "kit/text_views.h"
#include "library/playlist_store.h"
#include "librarypages/clocking.h"
#include "playback/my_media_player.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QResizeEvent>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The values sit behind shared pointers because the switches, the wheels and the button callbacks
// all work on the same ones. With pickedSeconds still at 0, the confirm button gets a refusal from
// setClock().
ClockingSheetState_c::ClockingSheetState_c()
    : waitSongComplete(std::make_shared<MyRxObj_c<bool>>(false)), sleepMode(std::make_shared<MyRxObj_c<bool>>(false)),
      exitApp(std::make_shared<MyRxObj_c<bool>>(false)), pickedSeconds(std::make_shared<qint64>(0))
{
}

namespace {
// The sheet's body: the quick picks and switches (scrolling) beside the time wheels and "确 定"
// where the sheet's own width holds two columns of the design, else the wheels under the
// switches in the scrolling part (as low as their rows allow) and "确 定" under it, always in
// view. Chosen at every resize.
class ClockingBody : public QWidget
{
public:
    // The number of left widgets is also the index at which the wheels go into the scrolling part:
    // with a timer line there are three, so the picker becomes the fourth item.
    ClockingBody(const QList<QWidget *> &left, QWidget *picker, QWidget *confirm) : m_picker(picker), m_leftCount(int(left.size()))
    {
        m_scroll = new MyScrollView(MyEdgeInsets::all(0), Qt::Vertical, left);
        auto *wheels = new QWidget();
        m_wheels = new QVBoxLayout(wheels);
        m_wheels->setContentsMargins(0, 0, 0, 0);
        m_wheels->setSpacing(int(r(30)));
        m_wheels->addWidget(picker);
        m_wheels->addWidget(confirm);
        m_box = new QBoxLayout(QBoxLayout::LeftToRight, this);
        m_box->setContentsMargins(0, 0, 0, 0);
        m_box->addWidget(m_scroll, 1);
        m_box->addWidget(wheels, 1);
        // Until it has a width the body follows the window's layout.
        arrange(MyAdaptiveLayout::isRow());
    }

protected:
    // The side doesn't change here, so resizeEvent() alone would not refresh the height limit that
    // arrange() computes.
    bool event(QEvent *e) override
    {
        // A new design-unit factor: the wheels' least height in pixels follows it.
        if (e->type() == MyKitRebuildEvent_c::type())
            arrange(m_side);
        return QWidget::event(e);
    }
    void resizeEvent(QResizeEvent *e) override
    {
        QWidget::resizeEvent(e);
        // Rearranging only when the side flips spares moving the picker between layouts at every
        // small change of width.
        const bool side = MyAdaptiveLayout::twoColumnsFit(width());
        if (side != m_side)
            arrange(side);
    }

private:
    void arrange(bool side)
    {
        m_side = side;
        m_box->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        // Item 1 holds the confirm button in both layouts. Without stretch when stacked, it takes
        // just its own height and the scrolling part gets the rest.
        m_box->setStretch(1, side ? 1 : 0);
        QBoxLayout *content = m_scroll->contentLayout();
        // The picker may be in either layout, or in the same one as before; removing it from a
        // layout that doesn't hold it does nothing. Both removals come first so that it ends up in
        // exactly one.
        content->removeWidget(m_picker);
        m_wheels->removeWidget(m_picker);
        if (side)
            m_wheels->insertWidget(0, m_picker);
        else
            content->insertWidget(m_leftCount, m_picker);
        // Stacked, the wheels take only the rows they need, so that the low scrolling part can
        // show them whole.
        m_picker->setMaximumHeight(side ? QWIDGETSIZE_MAX : m_picker->minimumSizeHint().height());
    }
    QWidget *m_picker;
    int m_leftCount;
    MyScrollView *m_scroll;
    QVBoxLayout *m_wheels;
    QBoxLayout *m_box;
    bool m_side = true;
};
} // namespace

QCoro::Task<std::shared_ptr<ClockingSheetState_c>> ClockingSheet_c::readRows()
{
    auto s = std::make_shared<ClockingSheetState_c>();
    AppHooks_c &h = AppHooks_c::current();
    const std::optional<QString> custom = co_await h.readSettingRow(SnvClocking_c::rowCustomLength);
    const std::optional<QString> wait = co_await h.readSettingRow(SnvClocking_c::rowWaitSongComplete);
    const std::optional<QString> sleep = co_await h.readSettingRow(SnvClocking_c::rowSleepMode);
    const std::optional<QString> exit = co_await h.readSettingRow(SnvClocking_c::rowExitApp);
    bool ok = false;
    // Only a positive whole number counts: "5400" gives 5400, while a missing row, "abc" or "-60"
    // gives 0, which leaves out the custom button.
    const qint64 c = custom ? custom->toLongLong(&ok) : 0;
    s->customSeconds = ok && c > 0 ? c : 0;
    co_await LoopSleep_c(100ms);
    // A missing row compares unequal to "true", so a switch that was never saved starts off.
    s->waitSongComplete->setValue(wait == u"true"_s);
    s->sleepMode->setValue(sleep == u"true"_s);
    s->exitApp->setValue(exit == u"true"_s);
    co_return s;
}

void ClockingSheet_c::onToggle(int row, bool on)
{
    SnvClocking_c *c = SnvClocking_c::to();
    // Saved even when no timer exists, so the choice is there the next time the sheet reads its
    // rows.
    snvDetach(AppHooks_c::current().writeSettingRow(row, on ? u"true"_s : u"false"_s), "ClockingSheet.toggle");
    if (!c)
        return;
    if (row == SnvClocking_c::rowSleepMode) {
        // The flag has to be set before initSleepSpeedDown(), which reads it to choose between
        // slowing down and restoring. That call starts at 0.9; the next tick moves to the speed
        // for the time left.
        c->isSleepMode = on;
        if (on)
            c->initSleepSpeedDown();
        else
            c->finishSleepSpeedMode();
    } else if (row == SnvClocking_c::rowWaitSongComplete) {
        c->isWaitSongComplete = on;
        PlaylistStore *store = PlaylistStore::to();
        // Switched off while the song's end is awaited: stop now.
        if (!on && store && store->stopAfterSongComplete) {
            if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
                snvDetach(p->pause(), "ClockingSheet.pause");
            MyPopup::showSnackBar(SnvLangs::labelText_setClocking(), SnvLangs::tip_setClocking_doStop());
        }
    } else if (row == SnvClocking_c::rowExitApp) {
        // finishPause() reads this flag when it starts, so a change made while the timer runs or
        // waits for the song still counts.
        c->isExitApp = on;
    }
}

QWidget *ClockingSheet_c::buildBody(std::shared_ptr<ClockingSheetState_c> st, std::function<void()> close)
{
    // The switches are read at the tap, not when the body is built, so later changes count. The
    // sheet closes only if a timer was started; after a refused length it stays open for another
    // choice.
    auto pick = [st, close](std::chrono::seconds len) {
        if (SnvClocking_c::setClock(len, st->waitSongComplete->value().value_or(false), st->sleepMode->value().value_or(false),
                                    st->exitApp->value().value_or(false))
            && close)
            close();
    };
    auto quick = [pick](const QString &text, std::chrono::seconds len) {
        MyBtnParams p;
        p.text = text;
        p.isInContentBlock = true;
        p.onTap = [pick, len] { pick(len); };
        return new MyBtn(p);
    };
    QList<QWidget *> picks{quick(u"1 小时"_s, 3600s), quick(u"30分钟"_s, 1800s)};
    // setClock() doesn't save 1800 or 3600, so a length it stored never repeats one of the two
    // fixed buttons.
    if (st->customSeconds > 0)
        picks << quick(SnvClocking_c::durationText(std::chrono::seconds(st->customSeconds)), std::chrono::seconds(st->customSeconds));
    auto *picksRow = new MyScrollView(MyEdgeInsets::all(20), Qt::Horizontal, picks);

    QList<QWidget *> left{picksRow};
    // This also covers a timer that has stopped ticking and waits for the song to end. The
    // remaining time is the one at building and isn't updated here.
    if (SnvClocking_c *c = SnvClocking_c::to()) {
        const QString remain = SnvClocking_c::durationText(c->remainDuration);
        auto *line = new QWidget();
        auto *h = new QHBoxLayout(line);
        h->setContentsMargins(int(r(50)), 0, int(r(50)), 0);
        h->addWidget(new MyText(u"已有定时: "_s + (remain.isEmpty() ? u"即将停止"_s : u"剩"_s + remain) + u' ', MyTextStyle::main()), 1);
        MyBtnParams p;
        p.text = u" 取消 "_s;
        p.isInContentBlock = true;
        // The timer is looked up again at the tap because it may have ended or been replaced while
        // the sheet was open.
        p.onTap = [close] {
            if (SnvClocking_c *c = SnvClocking_c::to())
                c->cancle();
            if (close)
                close();
        };
        h->addWidget(new MyBtn(p));
        left << line;
    }
    QList<MySettingListItemData_c> rows;
    rows << MySettingListItemData_c::buildSwitchBoolObx(st->waitSongComplete, u"播放完整首歌再停止"_s, std::nullopt,
                                                        [](bool v) { onToggle(SnvClocking_c::rowWaitSongComplete, v); });
    rows << MySettingListItemData_c::buildSwitchBoolObx(st->sleepMode, u"睡眠模式"_s, u"逐渐降低播放速度助眠"_s,
                                                        [](bool v) { onToggle(SnvClocking_c::rowSleepMode, v); });
    rows << MySettingListItemData_c::buildSwitchBoolObx(st->exitApp, u"停止时退出"_s + SnvLangs::appNameEmphasize(),
                                                        std::nullopt, [](bool v) { onToggle(SnvClocking_c::rowExitApp, v); });
    left << MySettingContentBlock::inContent(new MySettingList(rows, true));

    std::shared_ptr<qint64> picked = st->pickedSeconds;
    // The wheels' value is cut down to whole minutes, for example 5430 / 60 * 60 = 5400. The
    // confirm button shares the same number and reads it when tapped.
    auto *picker = new MyTimePicker(0s, [picked](std::chrono::seconds v) { *picked = (v.count() / 60) * 60; }, nullptr, false);
    picker->setObjectName(u"clockingPicker"_s);
    auto *confirm = new MyFullBtn([pick, picked] { pick(std::chrono::seconds(*picked)); }, u"确 定"_s);
    return new ClockingBody(left, picker, confirm);
}

QCoro::Task<> ClockingSheet_c::showSetClocking()
{
    // The rows are awaited before the sheet opens, because buildBody() isn't a coroutine and needs
    // the custom length to decide on its buttons.
    std::shared_ptr<ClockingSheetState_c> st = co_await readRows();
    MyBottomSheetOptions_c o;
    o.enableCloseByNotBtn = true;
    auto sheet = MyPopup::showBottomSheet([st] { return buildBody(st, [] { MyPopup::closeTop(); }); },
                                          SnvLangs::labelText_setClocking(), o);
    co_await std::move(sheet);
}
