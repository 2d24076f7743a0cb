#pragma once
// The play controls shared by every screen: the seek bar over the one player with its drag
// preview (MediaProgressBase), the seek bar row whose time labels step the position back and
// forward (MediaProgress), and the time labels themselves.
//
//   auto *row = new MediaProgress(/*useMaskStyle=*/true);

#ifndef Q_MOC_RUN // moc cannot parse the coroutine headers
#include "core/event_shapers.h"
#endif
#include "core/parsezq.h"
#include "core/stream.h"
#include "data/song_entity.h"
#include "kit/design_units.h"
#include "kit/progress/progress_bar.h"
#include "kit/text_style.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class MyText;

class MediaProgressBase : public QWidget
{
    Q_OBJECT
public:
    struct Params
    {
        MyDirection_e direction = MyDirection_e::LeftToRight;
        bool useMusicWarpMaskStyle = false;
        bool enableWavePreview = false;
        // The play layer's colour under the mask style (absent: by the theme).
        std::optional<QColor> playMaskColor;
    };
    explicit MediaProgressBase(Params params, QWidget *parent = nullptr);
    ~MediaProgressBase() override;

    // The fraction being dragged on any seek bar; negative while no drag is in progress.
    static Streamzq_c<double> &viewValue();
    // Sets viewValue back to -1 300 ms after the last drag movement.
    static EventzqDebounce_c<> &viewDebounce();

    // The cache layer's length: the cached fraction when above 0, else 0 while loading, 0.77 not.
    static double cacheLength(double cached, bool loading);
    // The play layer's length: the dragged fraction when 0 or more, else whole seconds of the
    // position over whole seconds of the duration (under 1 s: 0 while loading, 0.5 not).
    static double playLength(double view, qint64 positionMs, qint64 durationMs, bool loading);
    // The fraction along the bar's axis (vertical for TopToBottom and BottomToTop).
    static double axisFraction(MyDirection_e direction, double x, double y);
    // The bubble text: the duration times the fraction of the axis, as hh:mm:ss.
    static QString defBuildOnChangeViewStr(MyDirection_e direction, double x, double y);
    // The waveform chart's points: at most one per 4 px of bar width, each the average of its
    // range of column heights.
    static QList<double> wavePoints(const QList<int> &heights, double barWidth);
    // Whether a bar shows the waveform bubble: its wave-preview flag, the audio-wave plugin
    // enabled and its controller's progress-bar spectrum flag on.
    static bool useWaveBubble(bool enableWavePreview);
    // The preview bubble at the pointer (window coordinates of the pointer and of the bar's
    // track): the time label, with the current song's waveform chart above it when there is one.
    static QWidget *defBuildOnChangeWidget(MyDirection_e direction, double x, double y, double pointerX, double pointerY,
                                           double left, double top, double width, double height);
    // The compact block: a seek bar, then the current time "/" the duration and a play button that
    // plays `song` in the current list when it is not the current song, else plays or pauses.
    static QWidget *buildAudioProgressHelp(std::optional<SongEntity_c> song = std::nullopt);

    // The kit's calls: a drag movement previews; a commit seeks (the end check only for drags).
    static void onChanging(MyDirection_e direction, double x, double y, bool moving);
    static void onCommit(MyDirection_e direction, double x, double y, bool moving);

    const Params &params() const { return m_p; }
    MyProgressBase *base() const { return m_base; }
    MyProgressBar *cacheBar() const { return m_cache; }
    MyProgressBar *playBar() const { return m_play; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void syncCache();
    void syncPlay();

    Params m_p;
    MyProgressBase *m_base = nullptr;
    QWidget *m_layers = nullptr;
    QPointer<MyProgressBar> m_cache;
    QPointer<MyProgressBar> m_play;
    bool m_playFollowsDrag = false;
    StreamzqSubscriptions_c m_subs;
};

// The current position, formatted by the minute-only setting; a tap runs `onTap`.
class MediaProgressCurrent : public QWidget
{
    Q_OBJECT
public:
    explicit MediaProgressCurrent(std::optional<MyTextStyle> style = std::nullopt, QWidget *parent = nullptr);

    // MMSS when the minute-only setting is on, else hhMMSS.
    static FormatzqDurationType_e formatDurationType();
    static QString typeToName(bool minuteOnly);
    static QString typeToDepict(bool minuteOnly);
    // The default label style: main text, weight 400, size 40.
    static MyTextStyle defStyle();

    std::function<void()> onTap;
    MyText *textView() const { return m_text; }
    QString text() const;
    QSize sizeHint() const override;

protected:
    // followPosition false: the subclass shows a value of its own.
    MediaProgressCurrent(std::optional<MyTextStyle> style, bool followPosition, QWidget *parent);
    void setShown(const QString &text);
    void resizeEvent(QResizeEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mousePressEvent(QMouseEvent *) override;

    FormatzqDurationType_e m_type;
    MyText *m_text = nullptr;
    StreamzqSubscriptions_c m_subs;
};

// The duration, formatted as the current position.
class MediaProgressDuration : public MediaProgressCurrent
{
    Q_OBJECT
public:
    explicit MediaProgressDuration(std::optional<MyTextStyle> style = std::nullopt, QWidget *parent = nullptr);
};

// The seek bar row: the current time (a step back), the bar, the duration (a step forward).
class MediaProgress : public QWidget
{
    Q_OBJECT
public:
    explicit MediaProgress(std::optional<bool> useMaskStyle = std::nullopt, std::optional<MyTextStyle> textStyle = std::nullopt,
                           QWidget *parent = nullptr);

    static void onCliekSubProcess();
    static void onCliekAddProcess();

    MediaProgressBase *bar() const { return m_bar; }
    MediaProgressCurrent *current() const { return m_current; }
    MediaProgressDuration *durationLabel() const { return m_duration; }
    QSize sizeHint() const override;

private:
    MediaProgressBase *m_bar = nullptr;
    MediaProgressCurrent *m_current = nullptr;
    MediaProgressDuration *m_duration = nullptr;
};
