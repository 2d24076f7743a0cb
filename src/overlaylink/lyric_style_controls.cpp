/*
 * Builds the controls shared by the lyric style pages and the scrolling body that shows them. A
 * control gets the current value and a callback when it is made and does not read the stores
 * itself. What the user does goes out through the callback, and once a watched store notifies,
 * LyricStyleLiveBody_c throws the old views away and builds new ones with the new value. That loop
 * is why callbacks can lead to the deletion of their own control, so rebuilding is posted to the
 * event loop and waits for held mouse buttons.
 */
#include "overlaylink/lyric_style_controls.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/my_store.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/design_units.h"
#include "kit/icons.h"
#include "kit/popup/my_popup.h"
#include "kit/progress/progress_bar.h"
#include "kit/switches.h"
#include "kit/text_views.h"
#include "lyricstore/lyric_store.h"
#include "shell/page_views.h"
#include "shell/snv_route.h"
#include "shell/theme_store.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Calls `onRelease` when the mouse button is let go over the watched widget.
class SliderRelease_c : public QObject
{
public:
    SliderRelease_c(std::function<void()> onRelease, QObject *parent) : QObject(parent), m_onRelease(std::move(onRelease)) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonRelease)
            m_onRelease();
        // The event goes on to the watched widget, which still handles its own release after this.
        return false;
    }

private:
    std::function<void()> m_onRelease;
};

} // namespace

namespace LyricStyleCtl {

QWidget *block(const QString &title, QWidget *control)
{
    // The control goes by its block's title (accessibility, the automation's "ui rect").
    if (control->objectName().isEmpty())
        control->setObjectName(title);
    return new MySettingTitleContentBlock(title, control);
}

QWidget *tip(const QString &text, bool centred)
{
    // The kit's secondary text, wrapped to the block's width.
    auto *label = new MyTextCross(text);
    label->maxLines = 0;
    label->elide = false;
    label->align = centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter);
    if (centred)
        label->setMinimumHeight(int(r(100)));
    return MySettingContentBlock::inContent(label);
}

// `value` is fixed when the row is built: with 14 and a step of 1 the outer buttons report 13 and
// 15 however often they are tapped, until a rebuild brings a row made with the new value. No
// limits are applied here, so the receiver of `onChange` has to bound the number.
QWidget *stepper(double value, double step, std::function<void(std::optional<double>)> onChange, bool wholeNumber)
{
    auto *row = new QWidget();
    row->setMinimumHeight(int(r(200)));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addStretch();
    MyBtnParams minus;
    minus.svgName = u"subtract"_s;
    minus.isInContentBlock = true;
    minus.onTap = [onChange, value, step] { onChange(value - step); };
    h->addWidget(new MyBtn(minus));
    h->addSpacing(int(r(50)));
    MyBtnParams mid;
    mid.svgName = u"textSize"_s;
    // 14 reads "14.0" and 14.25 reads "14.25"; with `wholeNumber` the fraction is cut, not
    // rounded, so 14.6 reads "14".
    mid.text = wholeNumber ? QString::number(qint64(value)) : QString::number(value, 'f', value == std::trunc(value) ? 1 : 2);
    mid.isInContentBlock = true;
    mid.onTap = [onChange] { onChange(std::nullopt); };
    h->addWidget(new MyBtn(mid));
    h->addSpacing(int(r(50)));
    MyBtnParams plus;
    plus.svgName = u"addtion"_s;
    plus.isInContentBlock = true;
    plus.onTap = [onChange, value, step] { onChange(value + step); };
    h->addWidget(new MyBtn(plus));
    h->addStretch();
    return row;
}

QWidget *slider(double fraction, std::function<void(double)> onFraction)
{
    struct SliderState_c
    {
        QElapsedTimer sinceReport;
        std::optional<double> pending;
        QTimer timer;
    };
    auto state = std::make_shared<SliderState_c>();
    state->timer.setSingleShot(true);
    // Holds a plain pointer because the timer lives inside the state: a shared one in the timer's
    // own connection would keep the state alive for good. With nothing pending it reports nothing,
    // so a release after a plain tap adds no second report.
    auto flush = [st = state.get(), onFraction] {
        st->timer.stop();
        if (st->pending) {
            const double v = *st->pending;
            st->pending.reset();
            st->sinceReport.restart();
            onFraction(v);
        }
    };
    QObject::connect(&state->timer, &QTimer::timeout, flush);
    MyProgressBase::Params p;
    p.direction = MyDirection_e::LeftToRight;
    p.onChanged = [onFraction, state](double x, double, bool moving) {
        // A final position drops the waiting drag value first; otherwise the timer would report
        // that older value afterwards and undo this one.
        if (!moving) {
            state->timer.stop();
            state->pending.reset();
            onFraction(std::clamp(x, 0.0, 1.0));
            return;
        }
        // Only the newest position is kept, and a running timer is not restarted. Moves at 0, 100
        // and 200 ms give one report at about 300 ms with the position from 200 ms; restarting
        // would put the report off for as long as the pointer moves.
        state->pending = std::clamp(x, 0.0, 1.0);
        if (!state->timer.isActive())
            state->timer.start(sliderReportMs);
    };
    p.onMove = p.onChanged;
    MyProgressBar::Params fp;
    fp.length = std::clamp(fraction, 0.0, 1.0);
    fp.enableAnimation = false;
    auto *fill = new MyProgressBar(fp);
    auto *bar = new MyProgressBase(p, {fill});
    bar->setMinimumHeight(int(r(200)));
    bar->setProperty("lyricStyleFraction", fp.length);
    // Letting go reports where the drag ended at once, before the page may be built again.
    bar->installEventFilter(new SliderRelease_c(flush, bar));
    // The bar's callbacks own the state (and its timer) and go with the bar.
    return bar;
}

QWidget *alignSwitch(Qt::AlignmentFlag value, std::function<void(Qt::AlignmentFlag)> onChange)
{
    static const QList<Qt::AlignmentFlag> order{Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    int index = int(order.indexOf(value));
    // AlignCenter also carries the vertical flag, so the list lookup misses it and gives -1. Other
    // alignments not in the list stay at -1 and show as left.
    if (value == Qt::AlignCenter)
        index = 1;
    auto *sw = new MySwitchText({u"居左"_s, u"居中"_s, u"居右"_s}, std::max(0, index),
                                [onChange](int i) { onChange(order.value(i, Qt::AlignLeft)); });
    sw->setMinimumHeight(int(r(200)));
    return sw;
}

MySettingListItemData_c colorRow(const QString &title, MyLyricColor value, QColor def, std::function<void(QColor)> onPick)
{
    MySettingListItemData_c row;
    row.title = title;
    const QColor shown = value ? QColor::fromRgba(*value) : def;
    row.normalAction = [shown] { return new MySvg(u"textSize"_s, r(64), shown); };
    row.onItemTap = [title, shown, def, onPick](MySettingList *, const MySettingListItemData_c &, int) {
        snvDetach(MyPopup::showSelectColor(shown, onPick, {def}, title), "LyricStyle.colorRow");
    };
    return row;
}

MySettingListItemData_c switchRow(const QString &title, bool value, std::function<void(bool)> onChange, std::optional<QString> info)
{
    // The flag belongs to this row alone and does not follow the store; a change made elsewhere
    // shows when the body is rebuilt.
    auto flag = std::make_shared<MyRxObj_c<bool>>(value);
    return MySettingListItemData_c::buildSwitchBoolObx(flag, title, info, std::move(onChange));
}

QWidget *settingList(QList<MySettingListItemData_c> rows)
{
    return MySettingContentBlock::inContent(new MySettingList(std::move(rows), true));
}

QWidget *resetButton(std::function<void()> reset)
{
    auto *btn = MyFullBtn::inContent(
        [reset] {
            MyAlertOptions_c o;
            o.contentStr = u"这将放弃当前的所有样式修改，恢复默认的样式"_s;
            o.closeOnConfirm = true;
            o.onConfirm = [reset] {
                reset();
                // Going back waits until this handler has returned, and nothing is popped when
                // only one page is left.
                QTimer::singleShot(0, [] {
                    if (SnvRoute_c::depth() > 1)
                        SnvRoute_c::back();
                });
                return QVariant(true);
            };
            // The options are a parameter, not a capture: a coroutine copies its parameters into
            // its frame, while captures would die with this temporary lambda at the first
            // suspension.
            snvDetach([](MyAlertOptions_c o) -> QCoro::Task<> { co_await MyPopup::showAlert(u"是否恢复默认样式?"_s, o); }(o),
                      "LyricStyle.reset");
        },
        u"恢复默认样式"_s);
    // Inset like the blocks around it.
    auto *box = new QWidget();
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(int(r(50)), int(r(20)), int(r(50)), int(r(20)));
    h->addWidget(btn);
    return box;
}

} // namespace LyricStyleCtl

LyricStyleLiveBody_c::LyricStyleLiveBody_c(std::function<QList<QWidget *>()> build, QWidget *parent)
    : QWidget(parent), m_build(std::move(build)), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_heldTimer.setInterval(50);
    connect(&m_heldTimer, &QTimer::timeout, this, &LyricStyleLiveBody_c::rebuild);
    // The first build runs even while a mouse button is down, since there is no content to protect
    // yet.
    rebuild();
    // The theme store (styles, kind) and the lyric store (offset, automatic lyrics) rebuild it.
    QPointer<LyricStyleLiveBody_c> self = this;
    auto later = [self] {
        // Notifications often start in a control's own callback, so the rebuild is posted rather
        // than run inside it.
        if (self)
            QTimer::singleShot(0, self.data(), [self] {
                if (self)
                    self->rebuild();
            });
    };
    auto subs = std::make_shared<StreamzqSubscriptions_c>();
    if (ThemeStore *t = MyStore::tryFind<ThemeStore>())
        *subs << t->addWatcher(later);
    if (LyricStore *l = MyStore::tryFind<LyricStore>())
        *subs << l->addWatcher(later);
    m_watch = subs;
}

void LyricStyleLiveBody_c::rebuild()
{
    // A control the pointer holds (a slider being dragged, a pressed button) stays until the
    // button is let go; the body is built again then.
    if (m_content && QGuiApplication::mouseButtons() != Qt::NoButton) {
        // One polling timer serves all notifications that arrive during the hold; starting it
        // again each time would push the next check back.
        if (!m_heldTimer.isActive())
            m_heldTimer.start();
        return;
    }
    m_heldTimer.stop();
    // The new views open where the user had scrolled the old ones to.
    QScrollBar *oldBar = m_content ? m_content->scrollView()->verticalScrollBar() : nullptr;
    const int scrolled = oldBar ? oldBar->value() : 0;
    const bool updates = updatesEnabled();
    if (scrolled > 0)
        setUpdatesEnabled(false);
    if (m_content) {
        m_layout->removeWidget(m_content);
        // Hidden at once but deleted later, as code of the old views may still be on the call
        // stack.
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new MyPageContent(m_build());
    m_layout->addWidget(m_content);
    if (scrolled <= 0)
        return;
    QPointer<MyPageContent> content = m_content;
    QPointer<LyricStyleLiveBody_c> self = this;
    auto restore = [content, scrolled] {
        if (content)
            content->scrollView()->verticalScrollBar()->setValue(scrolled);
    };
    // The range grows once the new views are laid out.
    QScrollBar *bar = m_content->scrollView()->verticalScrollBar();
    // The handler needs its own connection to end it, and that exists only after connect()
    // returns, hence the shared holder. A scroll bar cuts values to its range: with 400 wanted and
    // a maximum of 250 it stops at 250, and the handler stays connected until the maximum reaches
    // 400.
    auto conn = std::make_shared<QMetaObject::Connection>();
    *conn = connect(bar, &QScrollBar::rangeChanged, this, [restore, conn, scrolled](int, int max) {
        restore();
        if (max >= scrolled)
            QObject::disconnect(*conn);
    });
    QTimer::singleShot(0, this, [self, restore, conn, updates] {
        restore();
        if (self)
            self->setUpdatesEnabled(updates);
    });
    // Later layout passes (a card that grows late) still land on the same place.
    QTimer::singleShot(500, this, [conn] { QObject::disconnect(*conn); });
}
