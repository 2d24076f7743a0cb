#include "nowplaying/more_page.h"

#include "core/detached_task.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/popup/my_popup.h"
#include "kit/theme.h"
#include "data/src_infos.h"
#include "playback/audio_store.h"
#include "playback/my_player_mpvlink.h"
#include "shell/setting_store.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A sheet body whose stepper is built again whenever `changed` fires.
QWidget *moreStepperBody(std::function<QWidget *()> build, std::function<StreamzqSubscription_c(std::function<void()>)> listen)
{
    auto *box = new QWidget;
    auto *lay = new QVBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    auto holder = std::make_shared<QPointer<QWidget>>(build());
    lay->addWidget(*holder);
    auto sub = std::make_shared<StreamzqSubscription_c>(listen([box, lay, holder, build] {
        if (*holder)
            (*holder)->deleteLater();
        *holder = build();
        lay->addWidget(*holder);
    }));
    QObject::connect(box, &QObject::destroyed, [sub] { sub->reset(); });
    return box;
}

MyBtn *moreButton(const QString &text, std::function<void()> tap, QWidget *parent)
{
    MyBtnParams bp;
    bp.text = text;
    bp.onTap = std::move(tap);
    bp.size = r(160);
    bp.width = r(420);
    return new MyBtn(bp, parent);
}

} // namespace

QStringList MoreBtnWarp::musicInfoLines(const QString &fileName, const QVariantMap &params, int outputRate,
                                        std::optional<double> bitrate)
{
    if (params.isEmpty())
        return {};
    QString first;
    const QString ext = QFileInfo(fileName).suffix();
    if (!ext.isEmpty())
        first += ext.toUpper() + u' ';
    first += params.value(u"format"_s).toString().toUpper();
    first += u' ' + QString::number(params.value(u"samplerate"_s).toLongLong()) + u" Hz"_s;
    if (outputRate > 0)
        first += u" -> "_s + QString::number(outputRate) + u" Hz"_s;
    QString second = QString::number(params.value(u"channel-count"_s).toInt()) + u':' +
                     params.value(u"channels"_s).toString().toUpper() + u'/' +
                     params.value(u"hr-channels"_s, params.value(u"channels"_s)).toString().toUpper();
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
    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
        p->setVolume(value.value_or(1.0));
}

void MoreBtnWarp::onChangeSpeed()
{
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
        return MyCtrlBtns::buildSetBtns(
            [](std::optional<double> v) {
                if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
                    snvDetach(p->setPitch(v.value_or(1.0)), "MoreBtnWarp.pitch");
            },
            [](double v) { return QString::number(v, 'f', 2); },
            MyMediaPlayer_c::to() ? MyMediaPlayer_c::to()->pitchEvent.value() : 1.0, o);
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
        o.lower = 0.1;
        AudioStore *a = AudioStore::to();
        return MyCtrlBtns::buildSetBtns(
            [](std::optional<double> v) {
                if (AudioStore *a = AudioStore::to())
                    a->setForwordRewindStep(v.value_or(5.0));
            },
            [](double v) { return QString::number(v, 'f', 1) + u" 秒"_s; }, a ? a->forwordRewindStep : 5.0, o);
    };
    auto listen = [](std::function<void()> cb) -> StreamzqSubscription_c {
        AudioStore *a = AudioStore::to();
        if (!a)
            return {};
        return a->addWatcher(cb);
    };
    snvDetach(MyPopup::showBottomSheet([build, listen] { return moreStepperBody(build, listen); }, u"调整 前进/后退 步长"_s),
              "MoreBtnWarp.step");
}

MoreBtnWarp::MoreBtnWarp(QWidget *parent) : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(u"background: transparent;"_s);
    auto *body = new QWidget;
    auto *grid = new QGridLayout(body);
    const int gap = int(r(50));
    grid->setContentsMargins(gap, gap, gap, gap);
    grid->setSpacing(gap);
    m_wake = moreButton(u"屏幕常亮"_s, [] {
        if (SettingStore *s = MyStore::tryFind<SettingStore>())
            snvDetach(s->setWakelock(!s->isWakelock), "MoreBtnWarp.wake");
    }, body);
    m_speed = moreButton(QString(), &MoreBtnWarp::onChangeSpeed, body);
    m_pitch = moreButton(QString(), &MoreBtnWarp::onChangePitch, body);
    m_volume = moreButton(QString(), [] {
        MyMediaPlayer_c *p = MyMediaPlayer_c::to();
        if (!p)
            return;
        if (p->volumeEvent.value() != 0)
            p->muteVolume();
        else
            p->resumeVolume();
    }, body);
    m_step = moreButton(QString(), &MoreBtnWarp::onChangeStep, body);
    grid->addWidget(m_wake, 0, 0);
    grid->addWidget(m_speed, 1, 0);
    grid->addWidget(m_pitch, 1, 1);
    grid->addWidget(m_volume, 2, 0);
    grid->addWidget(m_step, 2, 1);
    m_info = new QLabel(body);
    m_info->setWordWrap(true);
    grid->addWidget(m_info, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    scroll->setWidget(body);
    outer->addWidget(scroll);

    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to()) {
        auto again = [this](const double &, std::optional<bool>) { refresh(); };
        m_subs << p->speedEvent.addListener(again, nullptr, false);
        m_subs << p->pitchEvent.addListener(again, nullptr, false);
        m_subs << p->volumeEvent.addListener(again, nullptr, false);
        connect(p, &MyMediaPlayer_c::updated, this, [this](const QStringList &) { refresh(); });
    }
    if (AudioStore *a = AudioStore::to())
        m_subs << a->addWatcher([this] { refresh(); });
    refresh();
}

MoreBtnWarp::~MoreBtnWarp() = default;

void MoreBtnWarp::refresh()
{
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    AudioStore *a = AudioStore::to();
    const QColor text = MyKit_c::themeStoreOrNull() ? MyKit_c::theme().textMaskMainColor : QColor(0x32, 0x32, 0x32);
    auto setText = [](MyBtn *b, const QString &t) {
        b->painter.params.text = t;
        b->update();
    };
    setText(m_speed, u"速度 "_s + QString::number(p ? p->speedEvent.value() : 1.0, 'f', 2));
    setText(m_pitch, u"音调 "_s + QString::number(p ? p->pitchEvent.value() : 1.0, 'f', 2));
    setText(m_volume, u"音量 "_s + volumeText(getAppVolume()));
    setText(m_step, u"步长："_s + QString::number(a ? a->forwordRewindStep : 5.0, 'f', 1) + u"秒"_s);
    QStringList lines;
    if (auto *mpv = qobject_cast<MyPlayerMpvlink_c *>(p)) {
        QString fileName;
        if (const auto src = p->audioSrc())
            if (const auto *info = src->infoAs<SongAudioSrcInfo_c>(); info && info->fileName)
                fileName = *info->fileName;
        lines = musicInfoLines(fileName, mpv->audioParams, a ? a->audioSamplerate : 0, p->audioBitrate);
    }
    m_info->setVisible(!lines.isEmpty());
    m_info->setText(lines.isEmpty() ? QString() : u"音乐\n"_s + lines.join(u'\n'));
    QPalette pal = m_info->palette();
    pal.setColor(QPalette::WindowText, text);
    m_info->setPalette(pal);
}
