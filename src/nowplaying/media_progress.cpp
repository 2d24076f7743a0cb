/*
 * Draws the song's progress bar between two time labels, and turns drags on the bar and taps on
 * the labels into requests to the player. The player's position, duration, loading and cache
 * streams drive syncCache and syncPlay, which set the lengths of two stacked layers. During a
 * drag, onChanging puts the fraction into one static stream shared by the bars, and that value
 * wins over the player's position until it returns to -1. onCommit hands the chosen fraction to
 * the player. The length and waveform helpers are plain arithmetic, so they can be followed
 * without any widget.
 */
#include "nowplaying/media_progress.h"

#include "core/i18n/snv_langs.h"
#include "core/my_store.h"
#include "kit/kit_events.h"
#include "kit/kit_env.h"
#include "kit/progress/progress_bar.h"
#include "kit/text_views.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"
#include "lyrics/lyric_view_asks.h"
#include "nowplaying/media_progress_asks.h"
#include "nowplaying/media_progress_bubble.h"
#include "nowplaying/shift_player_current.h"
#include "nowplaying/warp_audio_wave.h"
#include "playback/my_media_player.h"
#include "shell/music_warp_background.h"
#include "shell/setting_store.h"
#include "shell/shell_page_asks.h"

#include <QHBoxLayout>
#include <QMouseEvent>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The two layers fill the track the kit gives this holder.
class MediaProgressLayers_c : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Reaches just the children present at the time of the resize; a layer added later has to take
    // the holder's rect itself, as syncPlay does.
    void resizeEvent(QResizeEvent *) override
    {
        for (QObject *o : children())
            if (auto *w = qobject_cast<QWidget *>(o))
                w->setGeometry(rect());
    }
};

bool isVertical(MyDirection_e d) { return d == MyDirection_e::TopToBottom || d == MyDirection_e::BottomToTop; }

} // namespace

// ---- MediaProgressBase

Streamzq_c<double> &MediaProgressBase::viewValue()
{
    // A negative value means that no drag preview is on; 0 to 1 is the previewed fraction. Being
    // static, it is shared, so a drag on one bar previews on the others too.
    static Streamzq_c<double> v{-1.0, true};
    return v;
}

EventzqDebounce_c<> &MediaProgressBase::viewDebounce()
{
    // Ends the preview once 300 ms pass without a drag move, which hands the play layer back to
    // the player's position.
    static EventzqDebounce_c<> d(std::chrono::milliseconds(300), [](const std::monostate &) { viewValue().notify(-1.0); });
    return d;
}

double MediaProgressBase::cacheLength(double cached, bool loading)
{
    // Anything above 1 is cut to a full bar. With nothing cached the bar is empty while loading
    // and otherwise rests at 0.77.
    if (cached > 0)
        return std::min(cached, 1.0);
    return loading ? 0.0 : 0.77;
}

double MediaProgressBase::playLength(double view, qint64 positionMs, qint64 durationMs, bool loading)
{
    // The preview comes first, so a drag shows its target even when the duration is still unknown.
    // Zero counts as a preview, hence >= and not >.
    if (view >= 0)
        return std::min(view, 1.0);
    if (durationMs < 1000)
        return loading ? 0.0 : 0.5;
    // Both times are cut to whole seconds before dividing, so the bar moves in one-second steps:
    // 61900 ms of 200500 ms gives 61 / 200 = 0.305. The check above for less than 1000 ms also
    // keeps the divisor from being zero, and the clamp holds a position past the end at 1.
    return std::clamp(double(positionMs / 1000) / double(durationMs / 1000), 0.0, 1.0);
}

double MediaProgressBase::axisFraction(MyDirection_e direction, double x, double y)
{
    // Both vertical directions take y as it comes; nothing is mirrored here for BottomToTop.
    return std::clamp(isVertical(direction) ? y : x, 0.0, 1.0);
}

QString MediaProgressBase::defBuildOnChangeViewStr(MyDirection_e direction, double x, double y)
{
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    const qint64 dur = p ? p->duration.value() : 0;
    // At a quarter of a 200000 ms song this formats 50000 ms. Without a player the duration is 0,
    // so the text is that of zero.
    return Parsezq_c::formatDurationToStr(std::chrono::milliseconds(qint64(double(dur) * axisFraction(direction, x, y))));
}

// Thins the heights to at most one point per 4 pixels of width, and never to more points than
// there are heights. For 1000 heights on 400 pixels, n is 100 and per is 10, so the first point
// averages heights 0 to 9. An empty list or a width under 4 gives an empty result.
QList<double> MediaProgressBase::wavePoints(const QList<int> &heights, double barWidth)
{
    const qsizetype len = heights.size();
    const qsizetype n = std::min<qsizetype>(len, qsizetype(barWidth) / 4);
    QList<double> out;
    if (n <= 0)
        return out;
    out.reserve(n);
    const double per = double(len) / double(n);
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype start = qsizetype(per * double(i));
        const qsizetype end = std::min<qsizetype>(qsizetype(per * double(i + 1)), len - 1);
        // Only a span of two or more heights is averaged. With 150 heights and n = 100, per is
        // 1.5: point 0 covers index 0 alone and is copied below, while point 1 averages indexes 1
        // and 2.
        if (start + 1 < end) {
            double sum = 0;
            for (qsizetype k = start; k < end; ++k)
                sum += heights[k];
            out.append(sum / double(end - start));
        } else {
            out.append(heights[std::min(start, len - 1)]);
        }
    }
    return out;
}

bool MediaProgressBase::useWaveBubble(bool enableWavePreview)
{
    return enableWavePreview && ShellPageAsks::pluginEnabled(u"enableAudioWave"_s) && MediaProgressAsks::showProgressWave();
}

QWidget *MediaProgressBase::defBuildOnChangeWidget(MyDirection_e direction, double x, double y, double pointerX, double,
                                                   double left, double top, double width, double)
{
    const std::optional<SnvAudioWaveImage_c> &wave = _BuildAudioWave::wave().value();
    if (!wave)
        _BuildAudioWave::follow(); // loads the playing song's waveform unless it is known
    std::optional<MediaProgressChart_c::Frame> chart;
    // The chart stays unset while the waveform is unknown or empty, or the bar is too narrow for a
    // single point; the bubble is then given the time text alone.
    if (wave && !wave->list.isEmpty()) {
        MediaProgressChart_c::Frame f;
        f.points = wavePoints(wave->list, width);
        if (!f.points.isEmpty()) {
            MyMediaPlayer_c *p = MyMediaPlayer_c::to();
            f.dot = MediaProgressChart_c::dotIndex(f.points.size(), axisFraction(direction, x, y));
            f.play = MediaProgressChart_c::playIndex(f.points.size(), p ? p->position.value() : 0, p ? p->duration.value() : 0);
            chart = std::move(f);
        }
    }
    return new MediaProgressBubble(defBuildOnChangeViewStr(direction, x, y), std::move(chart), pointerX, left, top, width);
}

// Calls that are not moves leave the preview alone. A move publishes the fraction first and then
// renews the 300 ms wait, so the preview lasts as long as moves keep coming.
void MediaProgressBase::onChanging(MyDirection_e direction, double x, double y, bool moving)
{
    if (!moving)
        return;
    viewValue().notify(axisFraction(direction, x, y));
    viewDebounce().notify();
}

void MediaProgressBase::onCommit(MyDirection_e direction, double x, double y, bool moving)
{
    SnvLyricViewAsks::resumeAutoScroll();
    // The preview is not cleared here: it stays until the debounce runs out, so the bar holds the
    // chosen spot for a moment after the commit.
    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
        p->setCurrentPercent(moving, axisFraction(direction, x, y));
}

MediaProgressBase::MediaProgressBase(Params params, QWidget *parent) : QWidget(parent), m_p(params)
{
    setObjectName(u"mediaProgressBase"_s);
    m_layers = new MediaProgressLayers_c;
    m_layers->setObjectName(u"mediaProgressLayers"_s);
    const MyDirection_e dir = m_p.direction;
    // The callbacks capture the direction by value and call static methods, so they hold no
    // pointer to this widget.
    MyProgressBase::Params bp{dir,
                              [dir](double x, double y, bool moving) { onCommit(dir, x, y, moving); },
                              [dir](double x, double y, bool moving) { onChanging(dir, x, y, moving); },
                              true,
                              std::nullopt,
                              [dir](double x, double y) { return defBuildOnChangeViewStr(dir, x, y); },
                              nullptr,
                              m_p.useMusicWarpMaskStyle};
    // The waveform bubble replaces the kit's text bubble while the plugin's flags allow it (asked
    // at each position: no bubble answers the kit's own).
    if (m_p.enableWavePreview)
        bp.buildPositionView = [dir](double x, double y, double px, double py, double left, double top, double w,
                                     double h) -> QWidget * {
            return useWaveBubble(true) ? defBuildOnChangeWidget(dir, x, y, px, py, left, top, w, h) : nullptr;
        };
    m_base = new MyProgressBase(std::move(bp), {m_layers}, this);

    MyProgressBar::Params cp;
    cp.useMusicWarpMaskStyle = m_p.useMusicWarpMaskStyle;
    if (!m_p.useMusicWarpMaskStyle) {
        MyBoxDecoration_c d;
        d.borderRadius = MyBorderRadius::circular({125});
        MyThemeStoreBase *s = MyKit_c::themeStoreOrNull();
        // Without a theme store the light colours are used, here and for the mask colour in
        // syncPlay.
        d.color = (!s || s->isLight()) ? QColor(102, 204, 255, 70) : QColor(200, 200, 200, 50);
        cp.decoration = d;
    }
    // Built at the current lengths: nothing animates at build.
    MyMediaPlayer_c *player = MyMediaPlayer_c::to();
    // Without a player the cache counts as complete, so the layer is built full.
    cp.length = cacheLength(player ? player->cacheProgress.value() : 1.0, player && player->isLoading.value());
    // Created before the play layer, so the play layer lies on top; one rebuilt later is again the
    // newest child and stays above.
    m_cache = new MyProgressBar(cp, m_layers);
    m_cache->setObjectName(u"mediaProgressCache"_s);
    // Builds the play layer for the first time. It needs m_layers, and runs before the
    // subscriptions so that their callbacks find both layers in place.
    syncPlay();

    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to()) {
        auto onPlay = [this](auto &&...) { syncPlay(); };
        auto onCache = [this](auto &&...) { syncCache(); };
        m_subs << p->position.addListener(onPlay, nullptr, false);
        m_subs << p->duration.addListener(onPlay, nullptr, false);
        // Loading changes the fallback length of both layers, so both are synced.
        m_subs << p->isLoading.addListener([this](const bool &, std::optional<bool>) { syncCache(); syncPlay(); }, nullptr, false);
        m_subs << p->cacheProgress.addListener(onCache, nullptr, false);
    }
    m_subs << viewValue().addListener([this](const double &, std::optional<bool>) { syncPlay(); }, nullptr, false);
}

MediaProgressBase::~MediaProgressBase() = default;

QSize MediaProgressBase::sizeHint() const { return m_base->sizeHint(); }

void MediaProgressBase::resizeEvent(QResizeEvent *) { m_base->setGeometry(rect()); }

void MediaProgressBase::syncCache()
{
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    const double len = cacheLength(p ? p->cacheProgress.value() : 1.0, p && p->isLoading.value());
    if (m_cache->length() != len)
        m_cache->setLength(len);
}

void MediaProgressBase::syncPlay()
{
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    const double view = viewValue().value();
    const double len = playLength(view, p ? p->position.value() : 0, p ? p->duration.value() : 0, p && p->isLoading.value());
    const bool followsDrag = view >= 0;
    // The play layer is replaced just when the bar enters or leaves a preview, because animation
    // is chosen at construction; ordinary updates go straight to setLength below.
    if (!m_play || followsDrag != m_playFollowsDrag) {
        // A drag preview is drawn without animation; the player's position animates by the level.
        const double from = m_play ? m_play->shownLength() : len;
        MyProgressBar::Params pp;
        // After a preview the new layer starts at the length last shown and then moves on from
        // there. If the drag stood at 0.8 and the position is at 0.3, it is built at 0.8 and the
        // setLength(0.3) below takes it back, instead of jumping at build.
        pp.length = followsDrag ? len : from;
        pp.useMusicWarpMaskStyle = m_p.useMusicWarpMaskStyle;
        if (m_p.useMusicWarpMaskStyle) {
            MyThemeStoreBase *s = MyKit_c::themeStoreOrNull();
            pp.maskColor = m_p.playMaskColor.value_or((!s || s->isLight()) ? QColor(60, 60, 60, 200) : QColor(235, 235, 235, 220));
        }
        if (followsDrag)
            pp.enableAnimation = false;
        delete m_play.data();
        m_play = new MyProgressBar(pp, m_layers);
        m_play->setObjectName(u"mediaProgressPlay"_s);
        // The holder gets no resize event for a new child, so the layer is sized and shown by
        // hand.
        m_play->setGeometry(m_layers->rect());
        m_play->show();
        m_playFollowsDrag = followsDrag;
    }
    if (m_play->length() != len)
        m_play->setLength(len);
}

// ---- time labels

FormatzqDurationType_e MediaProgressCurrent::formatDurationType()
{
    // Without a setting store the format with hours is used.
    SettingStore *s = MyStore::tryFind<SettingStore>();
    return s && s->enableMinuteAudioDuration ? FormatzqDurationType_e::MMSS : FormatzqDurationType_e::hhMMSS;
}

QString MediaProgressCurrent::typeToName(bool minuteOnly)
{
    return minuteOnly ? SnvLangs::labelText_min_second() : SnvLangs::labelText_hour_min_second();
}

QString MediaProgressCurrent::typeToDepict(bool minuteOnly)
{
    return minuteOnly ? u"示例『03:07』、『87:37』"_s : u"示例『03:07』、『01:27:37』"_s;
}

MyTextStyle MediaProgressCurrent::defStyle() { return MyTextStyle::main(40, std::nullopt, 400); }

// The public form follows the position; the delegated one lets the duration label switch that off.
MediaProgressCurrent::MediaProgressCurrent(std::optional<MyTextStyle> style, QWidget *parent)
    : MediaProgressCurrent(std::move(style), true, parent)
{
}

MediaProgressCurrent::MediaProgressCurrent(std::optional<MyTextStyle> style, bool followPosition, QWidget *parent)
    : QWidget(parent), m_type(formatDurationType())
{
    setObjectName(u"mediaProgressCurrent"_s);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred); // never narrower than its text
    m_text = new MyText(QString(), style.value_or(defStyle()), this);
    m_text->align = Qt::AlignCenter;
    m_text->elide = false;
    // Clicks on the text have to land on this widget, which holds onTap.
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The duration label installs its own source.
    if (!followPosition)
        return;
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    auto sync = [this](qint64 ms) { setShown(Parsezq_c::formatDurationToStr(std::chrono::milliseconds(ms), m_type)); };
    sync(p ? p->position.value() : 0);
    if (p)
        m_subs << p->position.addListener([sync](const qint64 &v, std::optional<bool>) { sync(v); }, nullptr, false);
}

QString MediaProgressCurrent::text() const { return m_text->text; }

void MediaProgressCurrent::setShown(const QString &text)
{
    // The same text keeps its view untouched.
    if (m_text->text == text)
        return;
    m_text->setText(text);
    // A text such as 01:27:37 is wider than 03:07, so the layout must ask for the size hint again.
    updateGeometry();
}

QSize MediaProgressCurrent::sizeHint() const
{
    const QSize s = m_text->sizeHint();
    return {s.width(), std::max(s.height(), int(r(70)))};
}

void MediaProgressCurrent::resizeEvent(QResizeEvent *)
{
    const QSize s = m_text->sizeHint();
    // The text keeps its own height and is centred: 50 pixels of text in a height of 70 start at y
    // = 10.
    m_text->setGeometry(0, (height() - s.height()) / 2, width(), s.height());
}

// Accepting the press makes Qt deliver the release here; an ignored press would pass on to the
// parent.
void MediaProgressCurrent::mousePressEvent(QMouseEvent *e) { e->accept(); }

void MediaProgressCurrent::mouseReleaseEvent(QMouseEvent *e)
{
    // A release outside the label cancels the tap, and an unset onTap makes it do nothing.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap)
        onTap();
}

// Passing false keeps the base from subscribing to the position, which would otherwise overwrite
// the duration text. The object name set here replaces the base's.
MediaProgressDuration::MediaProgressDuration(std::optional<MyTextStyle> style, QWidget *parent)
    : MediaProgressCurrent(std::move(style), false, parent)
{
    setObjectName(u"mediaProgressDuration"_s);
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    auto sync = [this](qint64 ms) { setShown(Parsezq_c::formatDurationToStr(std::chrono::milliseconds(ms), m_type)); };
    sync(p ? p->duration.value() : 0);
    if (p)
        m_subs << p->duration.addListener([sync](const qint64 &v, std::optional<bool>) { sync(v); }, nullptr, false);
}

// ---- the row

void MediaProgress::onCliekSubProcess()
{
    SnvLyricViewAsks::resumeAutoScroll();
    // The elapsed-time label steps back and the duration label steps forward by the same amount;
    // the sign is the difference between the two handlers.
    BuildShiftPlayerCurrent::defOnShift(-BuildShiftPlayerCurrent::stepMs());
}

void MediaProgress::onCliekAddProcess()
{
    SnvLyricViewAsks::resumeAutoScroll();
    BuildShiftPlayerCurrent::defOnShift(BuildShiftPlayerCurrent::stepMs());
}

MediaProgress::MediaProgress(std::optional<bool> useMaskStyle, std::optional<MyTextStyle> textStyle, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"mediaProgress"_s);
    // Settled first because the default text style, the play colour and the bar all depend on it.
    // An explicit argument wins over the background's own choice.
    const bool mask = useMaskStyle.value_or(MusicWarpBackgroundType_c::useMaskStyle());
    const MyTextStyle style = textStyle.value_or(mask ? MyTextStyle::maskMain(40) : MediaProgressCurrent::defStyle());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *lay = new QHBoxLayout(this);
    lay->setSpacing(0);
    m_current = new MediaProgressCurrent(style);
    m_current->onTap = &MediaProgress::onCliekSubProcess;
    m_current->textView()->align = Qt::AlignLeft | Qt::AlignVCenter;
    // Under the mask style the play layer takes the labels' colour.
    std::optional<QColor> playColor;
    if (mask) {
        QColor c = style.color();
        c.setAlphaF(0.85f);
        playColor = c;
    }
    m_bar = new MediaProgressBase({MyDirection_e::LeftToRight, mask, true, playColor});
    m_duration = new MediaProgressDuration(style);
    m_duration->onTap = &MediaProgress::onCliekAddProcess;
    m_duration->textView()->align = Qt::AlignRight | Qt::AlignVCenter;
    lay->addWidget(m_current);
    // The bar alone has a stretch factor, so it takes the spare width while the labels keep to
    // their minimum.
    lay->addWidget(m_bar, 1);
    lay->addWidget(m_duration);
    // The callback uses the labels and the layout, so it is registered after they exist.
    myKeepUnitSizes(this, [this, lay] {
        setFixedHeight(int(r(70)));
        lay->setContentsMargins(int(r(50)), 0, int(r(50)), 0);
        m_current->setMinimumWidth(int(r(150)));
        m_duration->setMinimumWidth(int(r(150)));
    });
}

QSize MediaProgress::sizeHint() const { return {int(r(900)), int(r(70))}; }
