/*
 * Builds the video page's option sheets and its frame-step panel. Rows are plain data with
 * callbacks: a switch row reads, flips and follows a flag kept elsewhere, and an arrow row closes
 * its sheet before opening the next. The panel's side buttons go through frameStep(), which also
 * brings the page's controls back, while the middle one toggles playback. Popups and playback
 * calls are coroutines, detached where a tap callback cannot wait for them.
 */
#include "nowplaying/full_screen_more.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/popup/my_popup.h"
#include "kit/setting_rows.h"
#include "kit/switches.h"
#include "nowplaying/full_screen_video.h"
#include "nowplaying/more_blocks.h"
#include "playback/audio_store.h"
#include "playback/my_player_mpvlink.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include "nowplaying/warp_icons.h"

#include <cmath>
#include <QPainter>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

MySettingListItemData_c fsvInfoRow(const QString &title, const QString &note)
{
    MySettingListItemData_c d;
    d.title = title;
    d.infoCross = note;
    d.ignoreAction = true;
    return d;
}

MySettingListItemData_c fsvArrowRow(const QString &title, std::function<QCoro::Task<>()> open)
{
    MySettingListItemData_c d;
    d.title = title;
    d.normalAction = [] { return new MySimpleBtn_pointRight; };
    d.onItemTap = [open](MySettingList *, const MySettingListItemData_c &, int) {
        // Closed before open() runs, so that the popup taken away is the one on top now and not
        // the sheet about to appear.
        MyPopup::closeTop();
        snvDetach(open(), "FullScreenVideo.moreRow");
    };
    return d;
}

// The parameters are taken by value because the coroutine frame must own them: the caller's
// temporaries are gone while the sheet is awaited.
QCoro::Task<> fsvShowRows(QString title, QList<std::pair<QString, QString>> rows)
{
    MySelectOptions_c o;
    QList<MySettingListItemData_c> data;
    for (const auto &[t, n] : rows)
        data << fsvInfoRow(t, n);
    o.data = data;
    auto sheet = MyPopup::showSelect(title, std::move(o));
    co_await std::move(sheet);
}

// A switch row following a flag read by `value` (again whenever `listen`'s callback fires); a tap
// on the row or the switch calls `toggle`.
MySettingListItemData_c fsvSwitchRow(const QString &title, std::optional<QString> note, std::function<bool()> value,
                                     std::function<void()> toggle,
                                     std::function<StreamzqSubscription_c(std::function<void()>)> listen)
{
    MySettingListItemData_c d;
    d.title = title;
    d.infoCross = note;
    d.longInfo = MySettingListItemData_c::isLongInfo(note);
    // A factory: the switch is built when this is called and starts from the flag's value at that
    // moment.
    d.normalAction = [value, toggle, listen] {
        // The new position handed over by the switch is ignored. toggle() flips the flag itself,
        // and the listener below sets the switch from the flag, so a change made elsewhere, such
        // as by a key, shows here too.
        auto *sw = new MySwitchBool(value(), [toggle](bool) { toggle(); });
        // Guards against a callback that arrives once the switch is deleted; the subscription is
        // tied to the switch as well.
        QPointer<MySwitchBool> swp = sw;
        StreamzqSubscription_c::keepWhileAlive(sw, listen([swp, value] {
            if (swp)
                swp->setValue(value());
        }));
        return sw;
    };
    d.onItemTap = [toggle](MySettingList *, const MySettingListItemData_c &, int) { toggle(); };
    return d;
}

} // namespace

// "逐帧播放" in the mask style: the picture of what a tap does, white.
class FsvFramePlayBtn : public QWidget
{
public:
    explicit FsvFramePlayBtn(QWidget *parent) : QWidget(parent)
    {
        setMinimumSize(int(r(400)), int(r(160)));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const MoreMaskColors_c c = MoreMaskColors_c::current(true);
        p.setPen(QPen(c.border, 1));
        p.setBrush(c.fill);
        const double rad = std::trunc(height() / 4.0);
        // Inset by half a pixel so that the 1 pixel border lies within the widget instead of being
        // cut at its edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), rad, rad);
        MyMediaPlayer_c *player = MyMediaPlayer_c::to();
        const bool playing = player && player->state.value() == SnvPlayState_e::Play;
        QFont f = p.font();
        f.setPixelSize(std::max(8, int(r(45))));
        p.setFont(f);
        const QString text = u"逐帧播放"_s;
        const double icon = height() * 0.45;
        const double tw = p.fontMetrics().horizontalAdvance(text);
        // Icon, gap and text are centred as one group: at width 400 with a 72 icon, a gap of 20
        // and text of 180, the total is 272 and x is 64.
        const double total = icon + r(20) + tw;
        const double x = (width() - total) / 2;
        snvWarpIcon(p, QRectF(x, (height() - icon) / 2, icon, icon), playing ? u"pauseMedia"_s : u"playMedia"_s, Qt::white);
        p.setPen(Qt::white);
        p.drawText(QRectF(x + icon + r(20), 0, tw + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // Qt sends the release to the widget that was pressed, so letting go outside cancels the
        // tap.
        if (!rect().contains(e->position().toPoint()))
            return;
        if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
            snvDetach(p->playOrPause(), "FullScreenVideo.framePlay");
    }
};

QList<std::pair<QString, QString>> FullScreenVideoMore::gestureRows()
{
    return {{u"单击"_s, u"播放/暂停"_s}, {u"长按"_s, u"倍速播放"_s}};
}

// Text for display: the bindings themselves are in FullScreenVideo::handleKey, and a change there
// has to be repeated here.
QList<std::pair<QString, QString>> FullScreenVideoMore::keyRows()
{
    return {{u"空格"_s, u"播放/暂停"_s},
            {u"ESC"_s, u"退出全屏播放"_s},
            {u"F11"_s, u"进入/退出沉浸模式"_s},
            {u"方向键上 ^"_s, u"上一曲"_s},
            {u"方向键下 v"_s, u"下一曲"_s},
            {u"Ctrl + A"_s, u"启用/关闭 Anime4K 画质提升"_s},
            {u"加号按键 +"_s, u"逐帧播放"_s},
            {u"减号按键 -"_s, u"逐帧回退播放"_s}};
}

QList<MySettingListItemData_c> FullScreenVideoMore::moreRows()
{
    QList<MySettingListItemData_c> rows;
    // Notifying the opposite value reaches the page's listener, which shows or hides the panel, as
    // well as this row's switch.
    rows << fsvSwitchRow(u"显示更多操作"_s, std::nullopt, [] { return FullScreenVideo::isShowMoreBtn().value(); },
                         [] { FullScreenVideo::isShowMoreBtn().notify(!FullScreenVideo::isShowMoreBtn().value()); },
                         [](std::function<void()> cb) {
                             return FullScreenVideo::isShowMoreBtn().addListener(
                                 [cb](const bool &, std::optional<bool>) { cb(); }, nullptr, false);
                         });
    rows << fsvSwitchRow(u"[Anime4K] 实时画质提升"_s, u"显著提升视频画质，显著增加性能负担"_s,
                         [] {
                             // The store is looked up in each callback, not captured. Without one
                             // the flag reads as off, a tap does nothing and the subscription is
                             // empty.
                             const AudioStore *a = AudioStore::to();
                             return a && a->enableMVAnime4K;
                         },
                         [] {
                             if (AudioStore *a = AudioStore::to())
                                 a->setEnableMVAnime4K(!a->enableMVAnime4K);
                         },
                         [](std::function<void()> cb) -> StreamzqSubscription_c {
                             AudioStore *a = AudioStore::to();
                             return a ? a->addWatcher(cb) : StreamzqSubscription_c();
                         });
    rows << fsvArrowRow(u"快捷操作手势"_s, [] { return fsvShowRows(u"快捷操作手势"_s, gestureRows()); });
    rows << fsvArrowRow(SnvLangs::btn_defaultKeyboard(), [] { return fsvShowRows(SnvLangs::btn_defaultKeyboard(), keyRows()); });
    return rows;
}

QCoro::Task<> FullScreenVideoMore::showMoreList()
{
    MySelectOptions_c o;
    // Built anew for this showing; the task ends when the awaited sheet does.
    o.data = moreRows();
    auto sheet = MyPopup::showSelect(u"更多"_s, std::move(o));
    co_await std::move(sheet);
}

void FullScreenVideoMore::frameStep(bool forward)
{
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    // The cast gives null for another kind of player and for no player; then no frame moves, but
    // the controls are still shown below.
    if (auto *mpv = qobject_cast<MyPlayerMpvlink_c *>(p)) {
        if (forward)
            mpv->videoframeStepForward();
        else
            mpv->videoframeStepBack();
    }
    if (p)
        p->isLoading.notify(false);
    FullScreenVideo::setIsHideMax(false);
}

FsvMorePanel::FsvMorePanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"fsvMorePanel"_s);
    auto *row = new QHBoxLayout(this);
    const int gap = int(r(30));
    row->setContentsMargins(gap, gap, gap, gap);
    row->setSpacing(gap);
    auto iconBtn = [this](const QString &icon, std::function<void()> tap) {
        return new MoreIconBtn(icon, std::move(tap), r(160), true, this);
    };
    auto *back = iconBtn(u"pointDoubleLeft"_s, [] { FullScreenVideoMore::frameStep(false); });
    back->setObjectName(u"fsvFrameBack"_s);
    m_play = new FsvFramePlayBtn(this);
    m_play->setObjectName(u"fsvFramePlay"_s);
    auto *fwd = iconBtn(u"pointDoubleRight"_s, [] { FullScreenVideoMore::frameStep(true); });
    fwd->setObjectName(u"fsvFrameForward"_s);
    row->addWidget(back);
    // The stretch gives the spare width to the middle button.
    row->addWidget(m_play, 1);
    row->addWidget(fwd);
    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
        m_subs << p->state.addListener([bp = QPointer<QWidget>(m_play)](const SnvPlayState_e &, std::optional<bool>) {
            if (bp)
                bp->update();
        }, nullptr, false);
    // FullScreenVideo::morePanelRect reads this height to centre the panel.
    setFixedHeight(int(r(200)) + 2 * gap);
}

FsvMorePanel::~FsvMorePanel() = default;

void FsvMorePanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 128));
    p.drawRoundedRect(rect(), r(50), r(50));
}
