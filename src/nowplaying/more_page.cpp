/*
 * Builds the more page once, in the constructor, and from then on only updates it: refresh() reads
 * the player, the audio store and the setting store again and rewrites button texts, the selected
 * state and the format block. The speed, pitch and step buttons open sheets whose setters change
 * only the player or the store. The change comes back through the listeners kept in m_subs, which
 * call refresh(). The widgets must exist before refresh() or rebuildLinks() runs, as both use most
 * of them without a null check.
 */
#include "nowplaying/more_page.h"
#include "nowplaying/shift_player_current.h"

#include "core/detached_task.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/popup/my_popup.h"
#include "kit/text_style.h"
#include "kit/theme.h"
#include "data/src_infos.h"
#include "playback/audio_store.h"
#include "playback/my_player_mpvlink.h"
#include "library/playlist_store.h"
#include "mainpages/mainpages_asks.h"
#include "nowplaying/more_blocks.h"
#include "nowplaying/more_rows.h"
#include "shell/setting_store.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;


QStringList MoreBtnWarp::musicInfoLines(const QString &fileName, const QVariantMap &params, int outputRate,
                                        std::optional<double> bitrate)
{
    // No parameters means the format is not known; refresh() hides the whole block on this empty
    // list.
    if (params.isEmpty())
        return {};
    QString first;
    const QString ext = QFileInfo(fileName).suffix();
    // A name without an extension adds neither text nor a space. "song.flac" with format "s16",
    // samplerate 44100 and output rate 48000 gives "FLAC S16 44100 Hz -> 48000 Hz"; an output rate
    // of 0 ends the line after the first "Hz".
    if (!ext.isEmpty())
        first += ext.toUpper() + u' ';
    first += params.value(u"format"_s).toString().toUpper();
    first += u' ' + QString::number(params.value(u"samplerate"_s).toLongLong()) + u" Hz"_s;
    if (outputRate > 0)
        first += u" -> "_s + QString::number(outputRate) + u" Hz"_s;
    // Without "hr-channels" the plain channel name stands on both sides of the slash: 2 channels
    // named "stereo" give "2:STEREO/STEREO".
    QString second = QString::number(params.value(u"channel-count"_s).toInt()) + u':' +
                     params.value(u"channels"_s).toString().toUpper() + u'/' +
                     params.value(u"hr-channels"_s, params.value(u"channels"_s)).toString().toUpper();
    // The bitrate is cut to whole units by integer division: 320000 / 1024 gives 312. A missing,
    // zero or negative bitrate leaves this part out.
    if (bitrate && *bitrate > 0)
        second += u' ' + QString::number(qint64(*bitrate) / 1024) + u" Kbps"_s;
    return {first, second};
}

QString MoreBtnWarp::volumeText(double volume) { return QString::number(qRound(volume * 100)); }

double MoreBtnWarp::getAppVolume()
{
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    return p ? p->volumeEvent.value() : 1.0;
}

void MoreBtnWarp::changeAppVolume(std::optional<double> value)
{
    // An empty value resets the volume to 1.0, the same number getAppVolume() reports when there
    // is no player.
    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
        p->setVolume(value.value_or(1.0));
}

void MoreBtnWarp::onChangeSpeed()
{
    // Run again on every speed change, so the stepper is made from the player's value at that
    // moment and keeps no copy of its own. It captures nothing of the page, so the open sheet does
    // not depend on the page staying alive.
    auto build = [] {
        MySetBtnsOptions o;
        o.interval = 0.25;
        o.littleInterval = 0.01;
        o.svgName = std::nullopt;
        o.svgImg = u"rate"_s;
        return MyCtrlBtns::buildSetBtns(
            [](std::optional<double> v) {
                if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
                    p->setSpeed(v.value_or(1.0));
            },
            [](double v) { return QString::number(v, 'f', 2); },
            MyMediaPlayer_c::to() ? MyMediaPlayer_c::to()->speedEvent.value() : 1.0, o);
    };
    auto listen = [](std::function<void()> cb) -> StreamzqSubscription_c {
        MyMediaPlayer_c *p = MyMediaPlayer_c::to();
        // Without a player there is nothing to follow, so the sheet keeps the stepper it was first
        // built with.
        if (!p)
            return {};
        return p->speedEvent.addListener([cb](const double &, std::optional<bool>) { cb(); }, nullptr, false);
    };
    snvDetach(MyPopup::showBottomSheet([build, listen] { return moreStepperBody(build, listen); }, u"调整播放速度"_s),
              "MoreBtnWarp.speed");
}

void MoreBtnWarp::onChangePitch()
{
    auto build = [] {
        MySetBtnsOptions o;
        o.interval = 0.05;
        o.littleInterval = 0.01;
        // Shared by the stepper and both preset buttons. Setting the pitch returns a task, unlike
        // setting the speed, so it has to be detached here.
        auto setPitch = [](std::optional<double> v) {
            if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
                snvDetach(p->setPitch(v.value_or(1.0)), "MoreBtnWarp.pitch");
        };
        // The body builder returns a single widget, so the stepper and the presets go into one box
        // and are rebuilt together. A preset only sets the pitch; the number above it follows
        // through pitchEvent.
        auto *box = new QWidget;
        auto *col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(MyCtrlBtns::buildSetBtns(setPitch, [](double v) { return QString::number(v, 'f', 2); },
                                                MyMediaPlayer_c::to() ? MyMediaPlayer_c::to()->pitchEvent.value() : 1.0, o));
        auto *presets = new QHBoxLayout;
        presets->addStretch(1);
        presets->addWidget(moreButton(u"低沉"_s, [setPitch] { setPitch(0.5); }, box));
        presets->addSpacing(int(r(50)));
        presets->addWidget(moreButton(u"尖细"_s, [setPitch] { setPitch(1.5); }, box));
        presets->addStretch(1);
        col->addLayout(presets);
        return box;
    };
    auto listen = [](std::function<void()> cb) -> StreamzqSubscription_c {
        MyMediaPlayer_c *p = MyMediaPlayer_c::to();
        if (!p)
            return {};
        return p->pitchEvent.addListener([cb](const double &, std::optional<bool>) { cb(); }, nullptr, false);
    };
    snvDetach(MyPopup::showBottomSheet([build, listen] { return moreStepperBody(build, listen); }, u"调整音调"_s),
              "MoreBtnWarp.pitch");
}

void MoreBtnWarp::onChangeStep()
{
    auto build = [] {
        MySetBtnsOptions o;
        o.interval = 2.0;
        o.littleInterval = 0.1;
        // A step of 0 would make the back and forward buttons shift by nothing, so the range
        // starts at 0.1.
        o.lower = 0.1;
        AudioStore *a = AudioStore::to();
        return MyCtrlBtns::buildSetBtns(
            [](std::optional<double> v) {
                if (AudioStore *a = AudioStore::to())
                    a->setForwordRewindStep(v.value_or(5.0));
            },
            // A QString, not the builder of one over a temporary.
            [](double v) -> QString { return QString::number(v, 'f', 1) + u" 秒"_s; }, a ? a->forwordRewindStep : 5.0, o);
    };
    auto listen = [](std::function<void()> cb) -> StreamzqSubscription_c {
        AudioStore *a = AudioStore::to();
        if (!a)
            return {};
        // Watches the audio store itself, where speed and pitch each have an event of their own to
        // listen to.
        return a->addWatcher(cb);
    };
    MyBottomSheetOptions_c so;
    so.depict = u"• 点击播放进度条左右的『当前时长』、『总时长』时将后退或前进播放"_s;
    snvDetach(MyPopup::showBottomSheet([build, listen] { return moreStepperBody(build, listen); }, u"调整 前进/后退 步长"_s, so),
              "MoreBtnWarp.step");
}

MoreBtnWarp::MoreBtnWarp(QWidget *parent) : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The second selector steps over the viewport to reach the body, so the screen's background
    // shows through both the area and its content.
    scroll->setStyleSheet(u"QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"_s);
    auto *body = new QWidget;
    body->setObjectName(u"moreBody"_s);
    auto *col = new QVBoxLayout(body);
    const int gap = int(r(50));
    col->setContentsMargins(gap, gap, gap, gap);
    col->setSpacing(gap);
    // Each row is also remembered in m_pairRows, because refresh() has to arrange it again after
    // changing its buttons' texts.
    auto pair = [this, col, body](MyBtn *a, MyBtn *b) {
        auto *row = new MorePairRow(a, b, body);
        m_pairRows << row;
        col->addWidget(row);
    };
    auto *clock = moreButton(u"定时停止"_s, [] { MainPagesAsks::showSetClocking(); }, body);
    clock->setObjectName(u"moreClocking"_s);
    m_wake = moreButton(u"屏幕常亮"_s, [] {
        // The tap only flips the stored setting; the button's selected look follows when the
        // store's watcher calls refresh().
        if (SettingStore *s = MyStore::tryFind<SettingStore>())
            snvDetach(s->setWakelock(!s->isWakelock), "MoreBtnWarp.wake");
    }, body);
    pair(clock, m_wake);
    // Both texts stay empty until the refresh() at the end of the constructor fills them in.
    m_speed = moreButton(QString(), &MoreBtnWarp::onChangeSpeed, body);
    m_pitch = moreButton(QString(), &MoreBtnWarp::onChangePitch, body);
    pair(m_speed, m_pitch);

    auto *ctrl3 = new MoreBlock(body);
    ctrl3->setObjectName(u"moreVolumeBlock"_s);
    auto *c3 = new QVBoxLayout(ctrl3);
    c3->setContentsMargins(gap / 2, gap / 2, gap / 2, gap / 2);
    c3->setSpacing(gap);
    // onChange and onGetVolume stay unset, so the row falls back to the app's own volume.
    VolumeOptions_c vo;
    vo.showPopupSystemVolume = true;
    vo.useMusicWarpMaskStyle = true;
    c3->addWidget(moreVolumeRow(vo));
    c3->addWidget(buildShiftPlayerCurrent(&BuildShiftPlayerCurrent::defOnShift, true));
    col->addWidget(ctrl3);

    m_infoBlock = new MoreBlock(body);
    m_infoBlock->setObjectName(u"moreInfoBlock"_s);
    auto *ib = new QVBoxLayout(m_infoBlock);
    ib->setContentsMargins(gap / 2, gap / 2, gap / 2, gap / 2);
    m_info = new QLabel(m_infoBlock);
    m_info->setObjectName(u"moreMusicInfo"_s);
    ib->addWidget(m_info);
    col->addWidget(m_infoBlock);

    auto *links = new QWidget(body);
    m_links = new QVBoxLayout(links);
    m_links->setContentsMargins(0, 0, 0, 0);
    m_links->setSpacing(gap);
    col->addWidget(links);
    col->addStretch(1);
    scroll->setWidget(body);
    outer->addWidget(scroll);

    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to()) {
        auto again = [this](const double &, std::optional<bool>) { refresh(); };
        m_subs << p->speedEvent.addListener(again, nullptr, false);
        m_subs << p->pitchEvent.addListener(again, nullptr, false);
        // The list of what was updated is ignored: the texts and the links are both redone each
        // time.
        connect(p, &MyMediaPlayer_c::updated, this, [this](const QStringList &) {
            refresh();
            rebuildLinks();
        });
    }
    if (AudioStore *a = AudioStore::to())
        m_subs << a->addWatcher([this] { refresh(); });
    if (SettingStore *s = MyStore::tryFind<SettingStore>()) {
        m_subs << s->addWatcher([this] { refresh(); });
        // The store is passed as a parameter and not captured: a coroutine keeps its parameters in
        // its own frame, while captures live in the lambda object, which is gone after this
        // statement.
        snvDetach([](SettingStore *st) -> QCoro::Task<> {
            auto flush = st->flushIsWakelock();
            co_await std::move(flush);
        }(s), "MoreBtnWarp.flushWakelock");
    }
    if (PlaylistStore *s = PlaylistStore::to())
        m_subs << s->currentSong.addListener([this](const SongEntity_c &, std::optional<bool>) { rebuildLinks(); }, nullptr,
                                             false);
    refresh();
    rebuildLinks();
}

MoreBtnWarp::~MoreBtnWarp() = default;

void MoreBtnWarp::refresh()
{
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    AudioStore *a = AudioStore::to();
    // Writing the painter's text does not repaint by itself, hence the update().
    auto setText = [](MyBtn *b, const QString &t) {
        b->painter.params.text = t;
        b->update();
    };
    setText(m_speed, u"速度 "_s + QString::number(p ? p->speedEvent.value() : 1.0, 'f', 2));
    setText(m_pitch, u"音调 "_s + QString::number(p ? p->pitchEvent.value() : 1.0, 'f', 2));
    // Comes after the new texts are set, so the rows are arranged for what the buttons now say.
    for (const QPointer<MorePairRow> &row : m_pairRows)
        if (row)
            row->rearrange();
    const SettingStore *s = MyStore::tryFind<SettingStore>();
    m_wake->painter.params.selected = s && s->isWakelock;
    m_wake->update();
    QStringList lines;
    // The cast gives null for a missing player as well as for another kind of player. Either way
    // the lines stay empty and the block is hidden; inside the branch p is not null.
    if (auto *mpv = qobject_cast<MyPlayerMpvlink_c *>(p)) {
        QString fileName;
        if (const auto src = p->audioSrc()) {
            // The name stored with the song wins. Only local and cached sources fall back to the
            // last part of their path; for others the name stays empty and the format line starts
            // without an extension.
            if (const auto *info = src->infoAs<SongAudioSrcInfo_c>(); info && info->fileName)
                fileName = *info->fileName;
            else if (src->type() == MySrcType_e::Local || src->type() == MySrcType_e::LocalCache)
                fileName = QFileInfo(src->src).fileName();
        }
        lines = musicInfoLines(fileName, mpv->audioParams, a ? a->audioSamplerate : 0, p->audioBitrate);
    }
    m_infoBlock->setVisible(!lines.isEmpty());
    m_info->setFont(MyTextStyle::plain(42).font());
    const QFontMetrics fm(m_info->font());
    // r(60) covers the block's two side margins of about r(25) each. The floor of 50 keeps the
    // width usable when the block is still very narrow.
    const int w = std::max(50, m_infoBlock->width() - int(r(60)));
    QStringList shown{u"音乐"_s};
    for (const QString &l : lines)
        shown << fm.elidedText(l, Qt::ElideRight, w);
    m_info->setText(lines.isEmpty() ? QString() : shown.join(u'\n'));
    // The colour is read again on each refresh, since it changes with the mask.
    QPalette pal = m_info->palette();
    pal.setColor(QPalette::WindowText, moreText());
    m_info->setPalette(pal);
}
