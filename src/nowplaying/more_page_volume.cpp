// The more page's volume row and sheet, and its seek-step row.

#include "nowplaying/more_page.h"

#include "core/detached_task.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "kit/progress/progress_bar.h"
#include "kit/tap_area.h"
#include "kit/text_views.h"
#include "nowplaying/more_blocks.h"
#include "nowplaying/more_rows.h"
#include "nowplaying/nowplaying_asks.h"
#include "playback/audio_store.h"
#include "playback/my_media_player.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Fills in only the callbacks that are missing. The row and the sheet can each be opened directly,
// so both call it; a second pass over completed options changes nothing.
MoreBtnWarp::VolumeOptions_c volumeDefaults(MoreBtnWarp::VolumeOptions_c o)
{
    if (!o.onChange)
        o.onChange = &MoreBtnWarp::changeAppVolume;
    if (!o.onGetVolume)
        o.onGetVolume = &MoreBtnWarp::getAppVolume;
    return o;
}

// Calls `cb` whenever the local player's volume changes.
StreamzqSubscription_c volumeListen(std::function<void()> cb)
{
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    // Without a player the subscription is empty and `cb` is never called, so callers must set
    // their first state themselves.
    if (!p)
        return {};
    return p->volumeEvent.addListener([cb](const double &, std::optional<bool>) { cb(); }, nullptr, false);
}

// The percent label of the volume row (a tap opens the sheet).
class MoreVolumeLabel : public QWidget
{
public:
    MoreVolumeLabel(std::function<double()> get, std::function<void()> tap, QWidget *parent)
        : QWidget(parent), m_get(std::move(get)), m_tap(std::move(tap))
    {
        setFixedWidth(int(r(128)));
        setMinimumHeight(int(r(100)));
        setCursor(Qt::PointingHandCursor);
        setObjectName(u"moreVolumeLabel"_s);
    }
    // The value is fetched anew on each call, so after a volume change the label needs only an
    // update() and holds no number that could go stale.
    QString text() const { return MoreBtnWarp::volumeText(m_get()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        MyTextPainter::paint(p, rect(), text(), MyTextStyle::plain(45, MoreMaskColors_c::current().text), Qt::AlignCenter);
    }
    void mouseReleaseEvent(QMouseEvent *) override { m_tap(); }

private:
    std::function<double()> m_get;
    std::function<void()> m_tap;
};

// One stepper block of the volume sheet: its title, the stepper and an optional note, from the
// top (blocks side by side are as high as the higher one: their steppers stay level).
QWidget *volumeSheetBlock(const QString &name, const QString &title, QWidget *stepper, std::optional<QString> note)
{
    auto *block = new MoreBlock;
    block->setObjectName(name);
    auto *col = new QVBoxLayout(block);
    const int pad = int(r(30));
    col->setContentsMargins(pad, pad, pad, pad);
    col->addWidget(new MyTextMain(title));
    col->addWidget(stepper);
    if (note) {
        auto *t = new MyTextCross(*note);
        t->maxLines = 0;
        t->elide = false;
        col->addWidget(t);
    }
    col->addStretch(1);
    return block;
}

// The volume sheet's two blocks: side by side, half and half, in a wide window where each half
// holds its whole stepping row; one above the other otherwise (a row cut at its end would hide
// its plus buttons).
class VolumeSheetBody : public QWidget
{
public:
    explicit VolumeSheetBody(QList<QWidget *> blocks) : m_blocks(std::move(blocks))
    {
        m_box = new QBoxLayout(QBoxLayout::TopToBottom, this);
        m_box->setContentsMargins(0, 0, 0, 0);
        m_box->setSpacing(int(r(50)));
        for (QWidget *b : m_blocks)
            m_box->addWidget(b);
        // This stretch is the layout item at index m_blocks.size(). resizeEvent() relies on that
        // position when it moves the spare room between the blocks and the end.
        m_box->addStretch(1);
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // With two blocks, a width of 1050 and a spacing of 50, each half is (1050 - 50) / 2 = 500
        // wide: rows needing 480 go side by side, rows needing 520 are stacked. A column layout or
        // a single block is always stacked.
        const bool side = !MyAdaptiveLayout::isColumn() && m_blocks.size() > 1
            && rowsNeed() <= (width() - m_box->spacing() * (m_blocks.size() - 1)) / double(m_blocks.size());
        const auto dir = side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        // Acts only when the direction really changes, so ordinary resizes do not make the parent
        // lay everything out again.
        if (m_box->direction() != dir) {
            // Halves share the width; stacked blocks keep their height and the rest stays below.
            m_box->setDirection(dir);
            for (int i = 0; i < m_blocks.size(); ++i)
                m_box->setStretch(i, side ? 1 : 0);
            m_box->setStretch(int(m_blocks.size()), side ? 0 : 1);
            updateGeometry();
        }
    }

private:
    // The widest block's stepping row, whole, with the block's margins.
    double rowsNeed() const
    {
        // Measures the content inside each horizontal scroll view by its size hint, not by the
        // width it has now. The result therefore does not depend on the current direction, and
        // switching cannot itself cause a switch back. A hint of 420 with margins of 30 on both
        // sides needs 480.
        double need = 0;
        for (QWidget *b : m_blocks) {
            const QMargins m = b->layout()->contentsMargins();
            // The search goes through all levels, since the stepping row sits deep inside the
            // stepper. Vertical and empty scroll views do not count.
            for (const MyScrollView *row : b->findChildren<MyScrollView *>())
                if (row->axis == Qt::Horizontal && row->widget())
                    need = std::max(need, double(row->widget()->sizeHint().width() + m.left() + m.right()));
        }
        return need;
    }
    QList<QWidget *> m_blocks;
    QBoxLayout *m_box;
};

// Cuts the fraction where volumeText() rounds: 0.456 gives "45%" here and "46" on the row's label.
QString volumePercent(double v) { return QString::number(qint64(std::trunc(v * 100))) + u'%'; }

} // namespace

QWidget *MoreBtnWarp::buildVolumeCtrl(VolumeOptions_c options)
{
    const VolumeOptions_c o = volumeDefaults(std::move(options));
    auto *row = new QWidget;
    row->setObjectName(u"moreVolumeCtrl"_s);
    auto *lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    // A drag reports at most every 300 ms; a tap or the release reports at once.
    auto lastMove = std::make_shared<QElapsedTimer>();
    MyProgressBase::Params bp;
    bp.direction = MyDirection_e::LeftToRight;
    bp.useMusicWarpMaskStyle = o.useMusicWarpMaskStyle;
    // The timer is shared by pointer because this callback is copied into onMove as well; both
    // copies must count the same 300 ms.
    bp.onChanged = [o, lastMove](double x, double, bool moving) {
        const double v = std::clamp(x, 0.0, 1.0);
        // Moves at 0, 100 and 310 ms report the first and the third: the first finds a timer not
        // yet started, the second comes too early. With `moving` false the value always passes, so
        // the final position is not lost.
        if (moving && lastMove->isValid() && lastMove->elapsed() < 300)
            return;
        // Restarted only on a report. Restarting on dropped moves too would silence a steady drag
        // until it ends.
        lastMove->start();
        o.onChange(v);
    };
    bp.onMove = bp.onChanged;
    MyProgressBar::Params fp;
    // The bar ends at 1.0, so a volume of 1.3 shows as a full bar while the label reads 130.
    fp.length = std::clamp(o.onGetVolume(), 0.0, 1.0);
    fp.useMusicWarpMaskStyle = o.useMusicWarpMaskStyle;
    fp.gradient = o.fillGradient;
    auto *fill = new MyProgressBar(fp);
    auto *bar = new MyProgressBase(bp, {fill}, row);
    bar->setObjectName(u"moreVolumeBar"_s);
    bar->setMinimumHeight(int(r(100)));
    lay->addWidget(bar, 1);
    // The sheet gets the completed options, so it reads and changes the same volume as the bar.
    auto *label = new MoreVolumeLabel(o.onGetVolume, [o] { MoreBtnWarp::showVolumeSheet(o); }, row);
    lay->addWidget(label);
    QPointer<MyProgressBar> fillp = fill;
    QPointer<MoreVolumeLabel> labelp = label;
    // The subscription is tied to the row, and the guarded pointers cover the case that the bar or
    // the label is deleted before it ends. The callback reads the volume through the getter and
    // ignores the event's value.
    StreamzqSubscription_c::keepWhileAlive(row, volumeListen([fillp, labelp, get = o.onGetVolume] {
        if (fillp)
            fillp->setLength(std::clamp(get(), 0.0, 1.0));
        if (labelp)
            labelp->update();
    }));
    return row;
}

void MoreBtnWarp::showVolumeSheet(VolumeOptions_c options)
{
    const VolumeOptions_c o = volumeDefaults(std::move(options));
    // The system volume as last read (0 until the first report), kept while the sheet is open.
    auto system = std::make_shared<Streamzq_c<double>>(NowplayingAsks::systemVolume().value_or(0.0));
    // Everything is captured by value, since the sheet outlives this call. The shared `system`
    // stream carries the system volume between the setter and the stepper.
    auto build = [o, system]() -> QWidget * {
        QList<QWidget *> blocks;
        auto app = [o] {
            MySetBtnsOptions so;
            so.interval = 0.1;
            so.littleInterval = 0.01;
            so.svgName = std::nullopt;
            // No upper bound is set for the app's volume, unlike the system volume below, because
            // it may go above 100%.
            so.svgImg = u"volume"_s;
            return MyCtrlBtns::buildSetBtns(o.onChange, &volumePercent, o.onGetVolume(), so);
        };
        QWidget *appBody = moreStepperBody(app, &volumeListen);
        blocks << volumeSheetBlock(u"volumeAppBlock"_s, u"应用内音量"_s, appBody,
                                   o.enableGran ? std::optional<QString>(u"可超过 100% 音量，增益最高可到 130% ，但太高可能导致破音。"_s)
                                              : std::nullopt);
        if (o.showPopupSystemVolume) {
            auto sys = [system] {
                MySetBtnsOptions so;
                so.interval = 0.1;
                so.littleInterval = 0.01;
                so.lower = 0.0;
                so.upper = 1.0;
                so.svgName = std::nullopt;
                so.svgImg = u"volume"_s;
                return MyCtrlBtns::buildSetBtns(
                    [system](std::optional<double> v) {
                        // An empty value leaves the system volume as it is, whereas
                        // changeAppVolume() turns one into 1.0.
                        if (!v)
                            return;
                        NowplayingAsks::setSystemVolume(*v);
                        // Reads the volume back after setting it, so the stepper shows what the
                        // system took: if 0.55 was asked for and 0.54 is reported, it shows 0.54.
                        // When it cannot be read, the requested value stands in. The notify is
                        // what makes the stepper build again.
                        system->notify(NowplayingAsks::systemVolume().value_or(*v));
                    },
                    &volumePercent, system->value(), so);
            };
            auto listen = [system](std::function<void()> cb) {
                return system->addListener([cb](const double &, std::optional<bool>) { cb(); }, nullptr, false);
            };
            // The note is chosen once, when the sheet's content is built, by whether the system
            // volume can be read then.
            blocks << volumeSheetBlock(u"volumeSystemBlock"_s, u"系统音量"_s, moreStepperBody(sys, listen),
                                       NowplayingAsks::systemVolume() ? std::nullopt
                                                                      : std::optional<QString>(u"无法读取系统音量"_s));
        }
        return new VolumeSheetBody(blocks);
    };
    MyBottomSheetOptions_c so;
    so.sizeBuilder = [](double h) { return MyPopup::bottomSheetAutoHeightLimitWidth(h); };
    snvDetach(MyPopup::showBottomSheet(build, u"音量调节"_s, so), "MoreBtnWarp.volumeSheet");
}

QWidget *moreVolumeRow(MoreBtnWarp::VolumeOptions_c options)
{
    // The tap only tells the player to mute or resume. The icon changes later, when volumeEvent
    // brings `sync` back.
    auto *mute = new MoreIconBtn(u"volume"_s, [] {
        MyMediaPlayer_c *p = MyMediaPlayer_c::to();
        if (!p)
            return;
        if (p->volumeEvent.value() != 0)
            p->muteVolume();
        else
            p->resumeVolume();
    }, r(160), false);
    mute->setObjectName(u"moreMute"_s);
    // A volume above 0 shows the selected speaker, 0 the unselected muted one.
    auto sync = [mp = QPointer<MoreIconBtn>(mute)] {
        if (!mp)
            return;
        const double v = MoreBtnWarp::getAppVolume();
        mp->setIcon(v > 0 ? u"volume"_s : u"volume_zero"_s);
        mp->setSelected(v > 0);
    };
    // Called once by hand so that the button is right from the start, even without a player to
    // listen to.
    sync();
    StreamzqSubscription_c::keepWhileAlive(mute, volumeListen(sync));
    auto *row = new MoreVolumeRow(mute, MoreBtnWarp::buildVolumeCtrl(std::move(options)));
    row->setObjectName(u"moreVolumeRow"_s);
    return row;
}

QWidget *MoreBtnWarp::buildShiftPlayerCurrent(std::function<void(qint64 ms)> onShift, bool expand)
{
    // Read at each tap, so the buttons use a changed step without being rebuilt. The stored
    // seconds become whole milliseconds: 5.0 gives 5000 and 0.1 gives 100.
    auto stepMs = [] {
        AudioStore *a = AudioStore::to();
        return qint64(std::llround((a ? a->forwordRewindStep : 5.0) * 1000));
    };
    // Back and forward share one callback and differ only in sign, so `onShift` gets an offset and
    // not a position.
    auto *back = new MoreIconBtn(u"pointDoubleLeft"_s, [onShift, stepMs] { onShift(-stepMs()); }, r(160), false);
    back->setObjectName(u"moreShiftBack"_s);
    auto *label = moreButton(QString(u"步长："_s), &MoreBtnWarp::onChangeStep);
    label->setObjectName(u"moreShiftStep"_s);
    auto *fwd = new MoreIconBtn(u"pointDoubleRight"_s, [onShift, stepMs] { onShift(stepMs()); }, r(160), false);
    fwd->setObjectName(u"moreShiftForward"_s);
    auto *row = new MoreShiftRow(back, label, fwd, expand);
    row->setObjectName(u"moreShiftRow"_s);
    // The row is arranged after the text is set, because a step such as 10.0 takes more room than
    // 5.0. Both pointers are guarded since the store keeps this callback.
    auto sync = [lp = QPointer<MyBtn>(label), rp = QPointer<MoreShiftRow>(row)] {
        if (!lp)
            return;
        AudioStore *a = AudioStore::to();
        lp->painter.params.text = u"步长："_s + QString::number(a ? a->forwordRewindStep : 5.0, 'f', 1) + u"秒"_s;
        if (rp)
            rp->rearrange();
    };
    sync();
    // The subscription lives as long as the label, whose text it updates.
    if (AudioStore *a = AudioStore::to())
        StreamzqSubscription_c::keepWhileAlive(label, a->addWatcher(sync));
    return row;
}
