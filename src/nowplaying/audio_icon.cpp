/*
 * Shows the current song's cover as a circle or rounded box, with optional wave and loading
 * layers, and opens a route on a tap or long press. AudioIconCover renders a hidden picture view
 * into one image, then paints only that image, turned and cross-faded, for each frame. AudioIcon
 * creates the layers and places them again when its size changes. Without a layerBuilder the wave
 * is moved into the parent widget, so it must follow this widget's moves, shows and hides by hand.
 * Rendering can delete the view, so code that continues after it checks a QPointer first.
 */
#include "nowplaying/audio_icon.h"

#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/kit_events.h"
#include "kit/rx_controller.h"
#include "kit/theme.h"
#include "kit/ticker.h"
#include "nowplaying/cover_motion.h"
#include "nowplaying/cover_waves.h"
#include "nowplaying/snv_audio_icon.h"
#include "nowplaying/video_views.h"
#include "playback/audio_store.h"
#include "playback/my_media_player.h"
#include "shell/snv_route.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// 1000 / 33 gives about 30 frames a second for the turn.
constexpr int kTurnFrameMs = 33;
constexpr int kLongPressMs = 500;

} // namespace

// The cover picture with its frame, made once per picture and size and only turned per frame.
// A new icon cross-fades in over 300 ms (animation level Medium).
class AudioIconCover : public QWidget
{
public:
    explicit AudioIconCover(AudioIcon *owner) : QWidget(owner), m_owner(owner)
    {
        setObjectName(u"coverLayer"_s);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        m_fade.setHost(this);
        MyTicker_c::to().setFrameInterval(this, kTurnFrameMs);
        // Only a change of the icon source rebuilds the picture, and it asks for a fade; the first
        // build below does not.
        if (AudioStore *audio = AudioStore::to())
            m_subs << audio->addWatcher([this] { rebuildImage(true); }, {u"iconSrc"_s});
        if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
            m_subs << p->state.addListener([this](const SnvPlayState_e &, std::optional<bool>) {
                AudioIcon::ctrlAnimation();
                syncTicker();
            }, nullptr, false);
        rebuildImage(false);
    }
    // The picture view has no parent that would delete it, so it is deleted here; the QPointer
    // makes this harmless if it has already gone.
    ~AudioIconCover() override
    {
        MyTicker_c::to().unwatch(this);
        delete m_image.data();
    }

    SnvAudioIcon *image() const { return m_image; }
    const QImage &face() const { return m_face; }

    bool turning() const
    {
        // A rotation that has stopped looping can still be easing to rest, and it counts as
        // turning until settleEnd has passed.
        const CoverLoop_c &turn = CoverMotion_c::rotation();
        return m_owner->params().circle && AudioIcon::rotates() &&
               (turn.looping() || turn.settleEnd() > MyTicker_c::to().now());
    }

    // Whether the turn shows: the placeholder (rings about the centre of a plain disc) looks the
    // same at every angle, so it is drawn still and takes no frames for the turn; a picture does.
    bool turnShows() const
    {
        return m_image && m_image->state() == MyImage::State_e::Loaded && !m_image->image().isNull();
    }

    // Decides again whether this widget needs frames. It has to run whenever one of the conditions
    // may have changed, as after a show, a play state change or a new face.
    void syncTicker()
    {
        CoverMotion_c::drive(this, isVisible() && m_owner->params().circle && AudioIcon::rotates() && turnShows());
        // The fade asks for its own frames, because a square or still cover fades too. 300 ms from
        // now covers the full length of a fade.
        if (m_fade.isRunning())
            MyTicker_c::to().wake(this, MyTicker_c::to().now() + 300);
    }

    // The image view of the current icon, sized to the picture inside the frame.
    void rebuildImage(bool fade)
    {
        // Later: this can run while the kit walks every widget (a rebuild of all views).
        if (m_image) {
            // The old view lives on until the event loop deletes it; disconnected, it can no
            // longer trigger a grab through a late imageLoaded.
            m_image->disconnect(this);
            m_image->deleteLater();
        }
        AudioStore *audio = AudioStore::to();
        const std::optional<MySrcImage_c> src = audio ? audio->iconSrc : std::nullopt;
        const double side = pictureSide();
        // A window of its own that is never shown: rendering it lays out only itself, never the
        // window of this cover (whose pending resizes may rebuild a page and delete this cover
        // in the middle of the render).
        m_image = new SnvAudioIcon(src, side, m_owner->params().circle, r(m_owner->params().borderRadius));
        m_image->setAttribute(Qt::WA_DontShowOnScreen);
        m_image->setPalette(palette());
        m_image->setFont(font());
        m_image->hide();
        // The face is grabbed at once with whatever the view shows now, and again when the picture
        // has loaded, so a placeholder can fade into it.
        QObject::connect(m_image, &MyImage::imageLoaded, this, [this] { grabFace(true); });
        grabFace(fade);
    }

    void resizeFace()
    {
        // A render is in progress: the request is only noted, and grabFace queues it when the
        // render is done.
        if (m_grabbing) {
            m_again = true;
            return;
        }
        // The view is made again only when its side is off by a pixel or more. A bordered cover of
        // 100 has a side of 96; at 101 it is 96.96, so a view 96 wide is kept and just rendered
        // again.
        if (m_image && std::abs(m_image->width() - pictureSide()) >= 1)
            rebuildImage(false);
        else
            grabFace(false);
    }

protected:
    void showEvent(QShowEvent *) override { syncTicker(); }
    // A hidden cover takes no frames; showEvent asks for them again.
    void hideEvent(QHideEvent *) override { MyTicker_c::to().unwatch(this); }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (m_owner->params().circle && AudioIcon::rotates() && turnShows()) {
            // The value is a fraction of a full turn: 0.25 becomes 90 degrees.
            const double turn = CoverMotion_c::rotation().value();
            if (turn != 0) {
                // Moves the origin to the centre and back around the rotation; otherwise the
                // picture would swing about its top left corner.
                p.translate(width() / 2.0, height() / 2.0);
                p.rotate(turn * 360.0);
                p.translate(-width() / 2.0, -height() / 2.0);
            }
        }
        const double f = m_fade.value();
        // At a fade value of 0.25 the old face is drawn at 0.75 opacity and the new one over it at
        // 0.25. Both use the rotation set above, so the angle does not jump.
        if (f < 1 && !m_previous.isNull()) {
            p.setOpacity(1 - f);
            p.drawImage(QPointF(0, 0), m_previous);
            p.setOpacity(f);
        }
        p.drawImage(QPointF(0, 0), m_face);
    }

private:
    // A bordered cover 200 wide has an inset of 4 and a picture side of 192. The ring drawn in
    // grabFace is 200 / 35, about 5.7 wide, so it overlaps the picture's edge and leaves no gap.
    double frameInset() const { return m_owner->params().border ? width() / 50.0 : 0.0; }
    // The floor of 1 keeps the picture view from getting a zero or negative side before the cover
    // has a size.
    double pictureSide() const { return std::max(1.0, width() - 2 * frameInset()); }

    QPainterPath shape(const QRectF &box, double radius) const
    {
        QPainterPath path;
        if (m_owner->params().circle)
            path.addEllipse(box);
        else
            path.addRoundedRect(box, radius, radius);
        return path;
    }

    void grabFace(bool fade)
    {
        // Without a width there is nothing to draw yet; the resize that brings one leads back
        // here.
        if (!m_image || width() <= 0)
            return;
        if (m_grabbing) {
            m_again = true;
            return;
        }
        // Images are made in device pixels and marked with the ratio, so painting stays in logical
        // units: a side of 100 at ratio 1.5 has 150 pixels.
        const qreal dpr = devicePixelRatioF();
        QImage picture(m_image->size() * dpr, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(dpr);
        picture.fill(Qt::transparent);
        // A resize of this cover during the render is handled once this picture is done.
        m_grabbing = true;
        // If the render ends with this widget deleted, even resetting m_grabbing would touch freed
        // memory, so the pointer is tested before any member.
        const QPointer<AudioIconCover> self(this);
        m_image->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        if (!self)
            return;
        m_grabbing = false;
        if (!m_image)
            return;
        if (m_again) {
            m_again = false;
            // Queued, so the present face is finished first and the new render does not nest in
            // this one. With this widget as the context, the call is dropped if the widget goes.
            QMetaObject::invokeMethod(this, [this] { resizeFace(); }, Qt::QueuedConnection);
        }

        QImage next(size() * dpr, QImage::Format_ARGB32_Premultiplied);
        next.setDevicePixelRatio(dpr);
        next.fill(Qt::transparent);
        QPainter f(&next);
        f.setRenderHint(QPainter::Antialiasing);
        f.setRenderHint(QPainter::SmoothPixmapTransform);
        const double inset = frameInset();
        const double radius = r(m_owner->params().borderRadius);
        const QRectF inner = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        f.save();
        // The placeholder is a plain box: the shape is cut here for it and the picture alike.
        f.setClipPath(shape(inner, std::max(0.0, radius - inset)));
        f.drawImage(inner.topLeft(), picture);
        f.restore();
        if (m_owner->params().border) {
            const double pen = width() / 35.0;
            // A pen paints half its width on each side of the path. Moving the path in by that
            // half keeps the ring inside the widget: at width 175 the pen is 5 and the shift 2.5.
            const QRectF ring = QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
            f.setPen(QPen(m_owner->params().borderColor.value_or(snvCoverAccent()), pen));
            f.setBrush(Qt::NoBrush);
            f.drawPath(shape(ring, std::max(0.0, radius - pen / 2)));
        }
        f.end();
        // A fade needs an earlier face of the same pixel size, since both are drawn from the same
        // corner without scaling. The first face and one after a resize therefore appear at once.
        if (fade && !m_face.isNull() && m_face.size() == next.size() && myIsAnimated(MyAnimatedLevel_e::Medium)) {
            // The old face must be kept before m_face is overwritten below, and the fade put back
            // to 0 in case an earlier one was still running.
            m_previous = m_face;
            m_fade.jumpTo(0);
            m_fade.animateAlways(1, 300, QEasingCurve::Linear);
        } else {
            // Drops the old image, so paintEvent draws only the new face at full opacity.
            m_previous = QImage();
            m_fade.jumpTo(1);
        }
        m_face = next;
        update();
        // A picture starts the frames of the turn, the placeholder ends them.
        syncTicker();
    }

    AudioIcon *m_owner;
    QPointer<SnvAudioIcon> m_image;
    QImage m_face;
    QImage m_previous;
    MyAnimValue_c m_fade{1};
    bool m_grabbing = false;
    bool m_again = false;
    StreamzqSubscriptions_c m_subs;
};

AudioIcon::AudioIcon(Params params, QWidget *parent) : QWidget(parent), m_p(std::move(params))
{
    setObjectName(u"songCover"_s);
    setAttribute(Qt::WA_NoSystemBackground);
    if (m_p.open) {
        setCursor(Qt::PointingHandCursor);
        m_longPress = new QTimer(this);
        m_longPress->setSingleShot(true);
        m_longPress->setInterval(kLongPressMs);
        connect(m_longPress, &QTimer::timeout, this, [this] {
            // Cleared before opening, so letting go of the button after a long press does not open
            // the screen a second time.
            m_pressed = false;
            openScreen();
        });
    } else {
        // Taps go to the frame around it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_cover = new AudioIconCover(this);
    if (waves() && (m_p.circle || m_p.squareWave))
        m_wave = new CoverWaveLayer(m_p.circle, r(m_p.size), this);
    if (m_p.loading)
        m_loading = new MyVideoLoading(r(m_p.size), m_p.circle, this);
    if (m_p.layerBuilder) {
        // The builder gets the layers made so far, null for those not wanted, and returns the ones
        // to show. Each is raised in turn, so the last in the list lies on top.
        m_built = m_p.layerBuilder(m_wave, m_cover, m_loading);
        for (QWidget *w : m_built) {
            w->setParent(this);
            w->raise();
            w->show();
        }
        // Layers the builder left out go (the cover stays, unseen: it holds the picture).
        if (m_wave && !m_built.contains(m_wave))
            delete m_wave;
        if (m_loading && !m_built.contains(m_loading)) {
            delete m_loading;
            m_loading = nullptr;
        }
        // The cover is hidden rather than deleted because image(), turning() and placeLayers use
        // it without expecting it to be gone.
        if (!m_built.contains(m_cover))
            m_cover->hide();
    } else if (m_wave) {
        // Below the cover, in the parent (placeHalo): the wave reaches past the cover's box.
        m_wave->hide();
    }
    // Comes last, since placing needs the layers to exist and rendering the face can end this
    // view.
    applySize();
}

AudioIcon::~AudioIcon()
{
    // A wave that was moved to the parent widget would outlive this one; as a child it is deleted
    // by Qt.
    if (m_wave && m_wave->parentWidget() != this)
        delete m_wave;
}

SnvAudioIcon *AudioIcon::image() const { return static_cast<AudioIconCover *>(m_cover)->image(); }
QWidget *AudioIcon::coverLayer() const { return m_cover; }
CoverWaveLayer *AudioIcon::waveLayer() const { return m_wave; }
bool AudioIcon::turning() const { return static_cast<AudioIconCover *>(m_cover)->turning(); }

QString AudioIcon::shownPath() const
{
    // Stays empty while the placeholder shows, so a caller learns which picture is really on
    // screen and not merely which one was requested.
    const SnvAudioIcon *img = image();
    if (!img || img->state() != MyImage::State_e::Loaded || img->image().isNull())
        return {};
    return iconPath();
}

QSize AudioIcon::sizeHint() const { return QSize(int(r(m_p.size)), int(r(m_p.size))); }

// Takes design units, which sizeHint turns into whole pixels through r().
void AudioIcon::setSide(double units)
{
    m_p.size = units;
    applySize();
}

void AudioIcon::applySize()
{
    setFixedSize(sizeHint());
    // Called directly as well, because setting an unchanged size sends no resize event, while the
    // layers may still need placing.
    placeLayers();
}

void AudioIcon::placeLayers()
{
    if (!m_cover) // a resize sent while the cover layer is being made
        return;
    const QRect box = rect();
    m_cover->setGeometry(box);
    const QPointer<AudioIcon> self(this);
    static_cast<AudioIconCover *>(m_cover)->resizeFace();
    if (!self) // the face's rendering can end this view's page
        return;
    if (m_loading)
        m_loading->setGeometry(box);
    for (QWidget *w : m_built) {
        if (w == m_cover || w == m_loading)
            continue;
        // The wave is enlarged by its reach factor, other layers take their size hint, and those
        // without a valid hint fill the cover's box.
        const QSize s = w == m_wave ? QSize(int(width() * CoverWaveLayer::reachFactor(m_p.circle)),
                                            int(height() * CoverWaveLayer::reachFactor(m_p.circle)))
                                    : w->sizeHint().isValid() ? w->sizeHint() : size();
        // Centres the layer: one of 40 in a cover of 100 starts at 30, and one of 140 starts at
        // -20.
        w->setGeometry(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
    }
    if (m_wave)
        m_wave->setCoverSide(width());
    placeHalo();
}

// Keeps the wave as a sibling just below this widget, centred on it in the parent's coordinates.
// With a layerBuilder the wave is an ordinary child and placeLayers handles it.
void AudioIcon::placeHalo()
{
    if (!m_wave || m_p.layerBuilder)
        return;
    QWidget *host = parentWidget();
    if (!host) {
        m_wave->hide();
        return;
    }
    // The parent has to be changed first: stackUnder works only between siblings, and setParent
    // hides the widget, which setVisible below makes up for.
    if (m_wave->parentWidget() != host)
        m_wave->setParent(host);
    const double reach = CoverWaveLayer::reachFactor(m_p.circle);
    const QSize s(int(width() * reach), int(height() * reach));
    const QPoint c = geometry().center();
    m_wave->setGeometry(QRect(QPoint(c.x() - s.width() / 2, c.y() - s.height() / 2), s));
    m_wave->stackUnder(this);
    m_wave->setVisible(isVisible());
}

void AudioIcon::resizeEvent(QResizeEvent *) { placeLayers(); }
// The wave is a sibling and does not move along by itself.
void AudioIcon::moveEvent(QMoveEvent *) { placeHalo(); }

void AudioIcon::showEvent(QShowEvent *)
{
    placeHalo();
    static_cast<AudioIconCover *>(m_cover)->syncTicker();
}

void AudioIcon::hideEvent(QHideEvent *)
{
    // A sibling stays visible when this widget hides, so it is hidden here; a wave placed by the
    // builder hides with its parent.
    if (m_wave && !m_p.layerBuilder)
        m_wave->hide();
}

bool AudioIcon::event(QEvent *e)
{
    // A rebuild recomputes the pixel size from the design units and renders the face again. If
    // that deletes this view, the event ends here without reaching the base class.
    if (e->type() == MyKitRebuildEvent_c::type()) {
        const QPointer<AudioIcon> self(this);
        applySize();
        if (!self)
            return true;
    } else if (e->type() == QEvent::ParentChange)
        placeHalo();
    return QWidget::event(e);
}

void AudioIcon::paintEvent(QPaintEvent *)
{
    // Paints a plain disc under round covers, which shows wherever the cover layer leaves pixels
    // transparent. The fixed grey serves when no theme store exists.
    if (!m_p.circle || m_p.layerBuilder)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(MyKit_c::themeStoreOrNull() ? MyKit_c::theme().imageStyle.backgroundColor : QColor(0x9E, 0x9E, 0x9E));
    p.drawEllipse(QRectF(rect()));
}

void AudioIcon::mousePressEvent(QMouseEvent *e)
{
    if (!m_p.open || e->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(e);
    m_pressed = true;
    // The press opens nothing yet: either this timer runs out or the release decides.
    m_longPress->start();
    e->accept();
}

void AudioIcon::mouseReleaseEvent(QMouseEvent *e)
{
    if (!m_p.open || e->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(e);
    // Stopping the timer first leaves the release as the only thing that can still open the
    // screen.
    m_longPress->stop();
    // A release counts as a tap only inside the cover and only if neither the long press nor
    // cancelPress has cleared the flag.
    const bool tap = m_pressed && rect().contains(e->position().toPoint());
    m_pressed = false;
    if (tap)
        openScreen();
    e->accept();
}

// After this neither the timer nor the coming release opens the screen. The timer exists only for
// covers that open, hence the test.
void AudioIcon::cancelPress()
{
    m_pressed = false;
    if (m_longPress)
        m_longPress->stop();
}

void AudioIcon::openScreen()
{
    HapticFeedbackUtil_c::normal();
    SnvRoute_c::open(u"/musicWarp"_s);
}
